// Global settings of the geometry library: the default tolerance.
#pragma once
#include "Ge/GeTol.h"

struct OdGeContext
{
  static OdGeTol gTol;
};
