// Entity bases: kind hierarchy and the transformations built on transformBy.
#include "GeKinds.h"
#include "Ge/GeEntity2d.h"
#include "Ge/GeEntity3d.h"

namespace
{
  // Gives the immediate parent of each kind. Any kind not listed, including the roots kEntity2d
  // and kEntity3d, maps to itself, and this is what ends the walk in isKindOf.
  OdGe::EntityId parentKind(OdGe::EntityId t)
  {
    using namespace OdGe;
    switch (t)
    {
    case kPointEnt2d: case kCurve2d:
      return kEntity2d;
    case kPosition2d:
      return kPointEnt2d;
    case kPointEnt3d: case kCurve3d: case kSurface:
      return kEntity3d;
    case kPosition3d:
      return kPointEnt3d;
    case kLineSeg2d: case kLine2d: case kRay2d:
      return kLinearEnt2d;
    case kLinearEnt2d: case kCircArc2d: case kEllipArc2d: case kSplineEnt2d: case kCompositeCrv2d:
    case kExternalCurve2d: case kOffsetCurve2d: case kTrimmedCrv2d:
      return kCurve2d;
    case kNurbCurve2d: case kPolyline2d:
      return kSplineEnt2d;
    case kLineSeg3d: case kLine3d: case kRay3d:
      return kLinearEnt3d;
    case kLinearEnt3d: case kCircArc3d: case kEllipArc3d: case kSplineEnt3d: case kCompositeCrv3d:
    case kExternalCurve3d: case kSurfaceCurve2dTo3d: case kOffsetCurve3d: case kEdgeCurve: case kHelix:
      return kCurve3d;
    case kNurbCurve3d: case kPolyline3d:
      return kSplineEnt3d;
    case kPlane: case kBoundedPlane:
      return kPlanarEnt;
    case kPlanarEnt: case kSphere: case kCylinder: case kTorus: case kCone: case kEllipCone: case kEllipCylinder:
    case kNurbSurface: case kExternalSurface: case kExternalBoundedSurface: case kTrimmedSurface: case kOffsetSurface:
      return kSurface;
    default:
      // Returning the input unchanged signals that no parent exists.
      return t;
    }
  }
}

bool GeKinds::isKindOf(OdGe::EntityId type, OdGe::EntityId kind)
{
  // Walks up the chain until it reaches the asked kind or a kind with no parent. For example,
  // kNurbCurve3d goes to kSplineEnt3d and then kCurve3d, so the answer is true for kCurve3d.
  // kCircArc2d goes to kCurve2d and then kEntity2d and stops, so the answer is false for kCurve3d.
  for (;;)
  {
    if (type == kind)
      return true;
    const OdGe::EntityId up = parentKind(type);
    if (up == type)
      return false;
    type = up;
  }
}

// Every entity answers through its own type() and the shared hierarchy, so a derived kind needs no
// override here.
bool OdGeEntity3d::isKindOf(OdGe::EntityId entType) const { return GeKinds::isKindOf(type(), entType); }

// Each of these helpers builds the matching matrix and delegates to transformBy, so a derived
// entity only has to implement transformBy. The returned reference is whatever transformBy
// returns.
OdGeEntity3d& OdGeEntity3d::translateBy(const OdGeVector3d& v) { return transformBy(OdGeMatrix3d::translation(v)); }
OdGeEntity3d& OdGeEntity3d::rotateBy(double angle, const OdGeVector3d& vect, const OdGePoint3d& wrtPoint)
{
  return transformBy(OdGeMatrix3d::rotation(angle, vect, wrtPoint));
}
OdGeEntity3d& OdGeEntity3d::mirror(const OdGePlane& plane) { return transformBy(OdGeMatrix3d::mirroring(plane)); }
OdGeEntity3d& OdGeEntity3d::scaleBy(double scaleFactor, const OdGePoint3d& wrtPoint)
{
  return transformBy(OdGeMatrix3d::scaling(scaleFactor, wrtPoint));
}

bool OdGeEntity2d::isKindOf(OdGe::EntityId entType) const { return GeKinds::isKindOf(type(), entType); }

// The plane versions follow the same delegation; there is no mirror here.
OdGeEntity2d& OdGeEntity2d::translateBy(const OdGeVector2d& v) { return transformBy(OdGeMatrix2d::translation(v)); }
OdGeEntity2d& OdGeEntity2d::rotateBy(double angle, const OdGePoint2d& wrtPoint)
{
  return transformBy(OdGeMatrix2d::rotation(angle, wrtPoint));
}
OdGeEntity2d& OdGeEntity2d::scaleBy(double scaleFactor, const OdGePoint2d& wrtPoint)
{
  return transformBy(OdGeMatrix2d::scaling(scaleFactor, wrtPoint));
}
