// The plane and writing direction of texts.
#include "DbTextPlane.h"

#include "DbChecks.h"
#include "DbDatabase.h"

OdGeVector3d DbTextPlane::xDirection() const { return normal.perpVector().rotateBy(rotation, normal); }

OdGeVector3d DbTextPlane::yDirection() const { return normal.crossProduct(xDirection()); }

void DbTextPlane::setNormal(const OdGeVector3d& n)
{
  DbChecks::input(DbChecks::isFinite(n) && !n.isZeroLength());
  normal = n.normal();
}

void DbTextPlane::setRotation(double angle)
{
  DbChecks::input(DbChecks::isFinite(angle));
  rotation = angle;
}

void DbTextPlane::transformBy(const OdGeMatrix3d& xform)
{
  const OdGeVector3d x = (xform * xDirection()).normal();
  normal = (xform * normal).normal();
  rotation = normal.perpVector().angleTo(x, normal);
}

OdDbObjectId DbTextPlane::style(const OdDbObjectId& styleId, const OdDbDatabase* pDb)
{
  return styleId.isNull() && pDb ? pDb->getTextStyleStandardId() : styleId;
}
