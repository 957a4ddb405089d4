// Module start and end of the library: registers its runtime classes and loads the modules it needs.
#ifndef SOLIDANE_H
#define SOLIDANE_H

#include "SolidaneExport.h"

class SOLIDANE_EXPORT Solidane
{
public:
  static void initialize();
  static void uninitialize();

  Solidane& operator=(const Solidane&) { return *this; }
  Solidane& operator=(Solidane&&) { return *this; }
};

#endif
