// Hatches: loops of 2D curves in a plane (normal and elevation), filled with a pattern or solid.
#ifndef OD_DB_HATCH_H
#define OD_DB_HATCH_H

#include "DbEntity.h"
#include "Ge/GeVector3d.h"

class OdGeCurve2d;

// A new hatch lies in the plane z = 0 with normal (0, 0, 1), is not associative, has no loops and the user-defined
// pattern "" at angle 0, scale 1 and spacing 1. Loop curves are in the hatch's plane coordinates: the plane's x
// axis is the normal's perpVector, its y axis normal x x, its origin the normal times the elevation.
class OdDbHatch : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbHatch);
  OdDbHatch() = default;
  ~OdDbHatch() override;

  enum HatchPatternType
  {
    kUserDefined = 0,
    kPreDefined = 1,
    kCustomDefined = 2
  };
  // Loop type bits.
  enum HatchLoopType
  {
    kDefault = 0,
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 0x10
  };
  // The curves of a loop; a hatch owns the curves of its loops.
  typedef OdArray<OdGeCurve2d*> EdgeArray;

  OdGeVector3d normal() const;
  // Stored normalised; a zero vector throws OdError(eInvalidInput).
  void setNormal(const OdGeVector3d& normal);
  double elevation() const;
  void setElevation(double elevation);
  bool associative() const;
  void setAssociative(bool isAssociative);
  // The hatch's plane with the axes of its loop coordinates; always planar.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;

  HatchPatternType patternType() const;
  OdString patternName() const;
  void setPattern(HatchPatternType patType, const OdString& patName);
  // The predefined pattern "SOLID" (any case).
  bool isSolidFill() const;
  double patternAngle() const;
  void setPatternAngle(double angle);
  double patternScale() const;
  void setPatternScale(double scale);
  double patternSpace() const;
  void setPatternSpace(double space);

  // Takes the curves over in the order given. A loop without curves or with a null one throws
  // OdError(eInvalidInput) and takes none of them.
  void appendOrderedLoop(OdInt32 loopType, const EdgeArray& edgePtrs);
  // The same, after putting the curves head to tail (each next one the curve that starts, or turned round ends,
  // where the last ended): OdError(eInvalidInput) when they do not make one chain.
  void appendLoop(OdInt32 loopType, const EdgeArray& edgePtrs);
  int numLoops() const;
  OdInt32 loopTypeAt(int loopIndex) const;
  // The loop's curves, still owned by the hatch; OdError(eInvalidIndex) for an index out of range.
  void getLoopAt(int loopIndex, OdInt32& loopType, EdgeArray& edgePtrs) const;
  // The area inside the loops, in the plane: a loop inside an odd number of other loops is a hole.
  OdResult getArea(double& area) const;

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  struct Loop
  {
    OdInt32 type;
    EdgeArray edges;
  };
  void clearLoops();
  // OdError(eInvalidIndex) for an index out of range.
  const Loop& loopAt(int loopIndex) const;
  OdGeMatrix3d planeToWorld() const;

  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_elevation = 0.0;
  bool m_associative = false;
  HatchPatternType m_patternType = kUserDefined;
  OdString m_patternName;
  double m_patternAngle = 0.0;
  double m_patternScale = 1.0;
  double m_patternSpace = 1.0;
  OdArray<Loop> m_loops;
};

typedef OdSmartPtr<OdDbHatch> OdDbHatchPtr;

#endif
