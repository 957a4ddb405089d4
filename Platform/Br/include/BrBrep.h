// OdBrBrep: the handle of a whole set of bodies, the start of every traversal.
#pragma once

#include "BrEntity.h"

class OdGeMatrix3d;

class OdBrBrep : public OdBrEntity
{
public:
  OdBrBrep() = default;
  OdBrBrep(const OdBrBrep&) = default;
  OdBrBrep& operator=(const OdBrBrep&) = default;

  // Attaches the data (null empties the handle).
  void set(OdIBrFile* pFile);
  // The placement of the bodies; false when they carry none.
  bool getTransformation(OdGeMatrix3d& xfm) const;

protected:
  int handleType() const override { return 0; }
};
