// The plane and writing direction of single-line and multiline texts.
#ifndef OD_DB_TEXT_PLANE_H
#define OD_DB_TEXT_PLANE_H

#include "DbObjectId.h"
#include "Ge/GeMatrix3d.h"

class OdDbDatabase;

// A unit normal and the rotation of the writing direction from the plane's x axis (the normal's perpVector).
struct DbTextPlane
{
  OdGeVector3d normal{0.0, 0.0, 1.0};
  double rotation = 0.0;

  OdGeVector3d xDirection() const;
  OdGeVector3d yDirection() const;
  // A finite normal that is not zero, kept unit; a finite rotation (OdError(eInvalidInput) otherwise).
  void setNormal(const OdGeVector3d& n);
  void setRotation(double angle);
  // The plane and direction that a similarity carries them to.
  void transformBy(const OdGeMatrix3d& xform);
  // The style of a text: a null id stands for the database's "Standard".
  static OdDbObjectId style(const OdDbObjectId& styleId, const OdDbDatabase* pDb);
};

#endif
