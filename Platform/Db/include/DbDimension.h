// Dimensions: measurements of lengths, angles, radii and ordinates, drawn by an anonymous block.
#ifndef OD_DB_DIMENSION_H
#define OD_DB_DIMENSION_H

#include <cmath>

#include "DbEntity.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

class OdDbDimStyleTableRecord;
class OdDbBlockTableRecord;

// The class has no pseudo-constructor: createObject of it answers null. Points are world points; measurements
// are taken in the plane of the normal (the points projected onto it), whose x axis is the normal's arbitrary
// axis (OdGeVector3d::perpVector). Points, angles and lengths must be finite and the normal not zero
// (OdError(eInvalidInput) otherwise, nothing changed); the normal is kept unit.
//
// A new dimension lies in the XY plane with no style until it gets the database defaults (the drawing's DIMSTYLE)
// and no block until recomputeDimBlock makes one: an anonymous block "*D<n>" of the drawing holding the dimension
// and extension lines (or arcs) and the measurement written as its style writes it, at the text position.
class OdDbDimension : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDimension);

  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  // A record of the drawing's dimension style table, or the null id (drawn as "Standard").
  OdDbObjectId dimensionStyle() const;
  void setDimensionStyle(OdDbObjectId styleId);
  // Where the text goes; until one is set, the place the block computes (the middle of the dimension line).
  OdGePoint3d textPosition() const;
  void setTextPosition(const OdGePoint3d& position);
  bool isUsingDefaultTextPosition() const;
  // The anonymous block that draws the dimension; null until recomputeDimBlock.
  OdDbObjectId dimBlockId() const;

  // A length in drawing units or an angle in radians.
  virtual double measurement() const = 0;
  // Makes the block anew from the points (the entities of a block made before are erased), in the drawing the
  // dimension is in or got its defaults from (OdError(eNoDatabase) when there is none); forceUpdate is accepted
  // and the block always made.
  void recomputeDimBlock(bool forceUpdate = true);

  // Any transformation that keeps the normal's direction from vanishing (a singular one answers eInvalidInput,
  // nothing changed); the points follow it and a block made before is made anew.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The defining points and the entities of the block.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  // The block draws this dimension alone: erased, its entities and the block go with the dimension; brought
  // back, the block comes back drawn anew.
  OdResult subErase(bool erasing) override;
  // The points the dimension is defined by, for transformations and extents.
  virtual void definingPoints(OdArray<OdGePoint3d*>& points) = 0;
  // Whatever else follows a transformation (a direction kept as an angle); runs before the points move.
  virtual void transformRest(const OdGeMatrix3d& xform, const OdGeVector3d& newNormal);

  // What a block is drawn with.
  struct Drawing
  {
    OdDbBlockTableRecord* block;
    const OdDbDimStyleTableRecord* style;
    OdGeVector3d normal;
    void line(const OdGePoint3d& from, const OdGePoint3d& to) const;
    // The arc about the centre from one direction counter-clockwise about the normal through the angle.
    void arc(const OdGePoint3d& center, double radius, const OdGeVector3d& from, double angle) const;
    void text(const OdString& text, const OdGePoint3d& at) const;
  };
  // Draws the lines and answers the default place of the text; the text is written at the text position.
  virtual OdGePoint3d draw(const Drawing& drawing) const = 0;
  // The measurement as the style writes it: a length here; angles override.
  virtual OdString measurementText(const OdDbDimStyleTableRecord& style) const;

  // The plane's axes and the projection of a vector onto the plane.
  OdGeVector3d xAxis() const;
  OdGeVector3d yAxis() const;
  OdGeVector3d inPlane(const OdGeVector3d& v) const;
  // The direction at the angle from the plane's x axis, and the angle a direction kept so has after a
  // transformation.
  OdGeVector3d turned(double angle) const;
  static double angleAfter(const OdGeVector3d& direction, const OdGeMatrix3d& xform, const OdGeVector3d& newNormal,
                           double before);

  void subSetDatabaseDefaults(OdDbDatabase* pDb, bool doSubents) override;

private:
  OdDbDatabase* drawingDatabase() const;

  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  OdDbObjectId m_style;
  OdGePoint3d m_textPosition;
  bool m_textPositionSet = false;
  OdDbObjectId m_block;
  OdDbDatabase* m_pDefaultsDb = nullptr;
};

typedef OdSmartPtr<OdDbDimension> OdDbDimensionPtr;

// The distance between the extension-line points, the dimension line through the dimension-line point parallel
// to them.
class OdDbAlignedDimension : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbAlignedDimension);
  OdGePoint3d xLine1Point() const;
  void setXLine1Point(const OdGePoint3d& point);
  OdGePoint3d xLine2Point() const;
  void setXLine2Point(const OdGePoint3d& point);
  OdGePoint3d dimLinePoint() const;
  void setDimLinePoint(const OdGePoint3d& point);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;
  // The dimension line's direction in the plane; the null vector when it has none.
  virtual OdGeVector3d direction() const;

  OdGePoint3d m_xLine1;
  OdGePoint3d m_xLine2;
  OdGePoint3d m_dimLine;
};

typedef OdSmartPtr<OdDbAlignedDimension> OdDbAlignedDimensionPtr;

// The distance between the extension-line points along the direction of the rotation: the plane's x axis
// turned by the rotation about the normal.
class OdDbRotatedDimension : public OdDbAlignedDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRotatedDimension);
  double rotation() const;
  void setRotation(double rotation);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdGeVector3d direction() const override;
  void transformRest(const OdGeMatrix3d& xform, const OdGeVector3d& newNormal) override;

private:
  double m_rotation = 0.0;
};

typedef OdSmartPtr<OdDbRotatedDimension> OdDbRotatedDimensionPtr;

// The angle between two lines, on the side of the arc point: of the four sectors the lines make about the
// point where they meet, the one the arc point lies in. Parallel lines measure 0.
class OdDb2LineAngularDimension : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDb2LineAngularDimension);
  OdGePoint3d xLine1Start() const;
  void setXLine1Start(const OdGePoint3d& point);
  OdGePoint3d xLine1End() const;
  void setXLine1End(const OdGePoint3d& point);
  OdGePoint3d xLine2Start() const;
  void setXLine2Start(const OdGePoint3d& point);
  OdGePoint3d xLine2End() const;
  void setXLine2End(const OdGePoint3d& point);
  OdGePoint3d arcPoint() const;
  void setArcPoint(const OdGePoint3d& point);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;
  OdString measurementText(const OdDbDimStyleTableRecord& style) const override;

private:
  // The vertex, the direction the sector starts from and its angle; false for parallel lines.
  bool sector(OdGePoint3d& vertex, OdGeVector3d& from, double& angle) const;

  OdGePoint3d m_line1Start, m_line1End, m_line2Start, m_line2End, m_arcPoint;
};

typedef OdSmartPtr<OdDb2LineAngularDimension> OdDb2LineAngularDimensionPtr;

// The angle at the centre between the rays to the two extension-line points, on the side of the arc point.
class OdDb3PointAngularDimension : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDb3PointAngularDimension);
  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& point);
  OdGePoint3d xLine1Point() const;
  void setXLine1Point(const OdGePoint3d& point);
  OdGePoint3d xLine2Point() const;
  void setXLine2Point(const OdGePoint3d& point);
  OdGePoint3d arcPoint() const;
  void setArcPoint(const OdGePoint3d& point);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;
  OdString measurementText(const OdDbDimStyleTableRecord& style) const override;
  // The direction the sector starts from and its angle.
  void sector(OdGeVector3d& from, double& angle) const;

  OdGePoint3d m_center, m_xLine1, m_xLine2, m_arcPoint;
};

typedef OdSmartPtr<OdDb3PointAngularDimension> OdDb3PointAngularDimensionPtr;

// The length of the arc about the centre from the first extension-line point's ray to the second's on the side
// of the arc point, at the first point's distance from the centre.
class OdDbArcDimension : public OdDb3PointAngularDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbArcDimension);
  double measurement() const override;

protected:
  OdString measurementText(const OdDbDimStyleTableRecord& style) const override;
};

typedef OdSmartPtr<OdDbArcDimension> OdDbArcDimensionPtr;

// The chord from the chord point to the far chord point.
class OdDbDiametricDimension : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDiametricDimension);
  OdGePoint3d chordPoint() const;
  void setChordPoint(const OdGePoint3d& point);
  OdGePoint3d farChordPoint() const;
  void setFarChordPoint(const OdGePoint3d& point);
  // Any finite length.
  double leaderLength() const;
  void setLeaderLength(double length);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;

private:
  OdGePoint3d m_chord, m_farChord;
  double m_leaderLength = 0.0;
};

typedef OdSmartPtr<OdDbDiametricDimension> OdDbDiametricDimensionPtr;

// The distance from the centre to the chord point.
class OdDbRadialDimension : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRadialDimension);
  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& point);
  OdGePoint3d chordPoint() const;
  void setChordPoint(const OdGePoint3d& point);
  double leaderLength() const;
  void setLeaderLength(double length);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;

private:
  OdGePoint3d m_center, m_chord;
  double m_leaderLength = 0.0;
};

typedef OdSmartPtr<OdDbRadialDimension> OdDbRadialDimensionPtr;

// The distance from the centre to the chord point, drawn from the chord point through a jog to an overriding
// centre.
class OdDbRadialDimensionLarge : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRadialDimensionLarge);
  OdGePoint3d center() const;
  void setCenter(const OdGePoint3d& point);
  OdGePoint3d chordPoint() const;
  void setChordPoint(const OdGePoint3d& point);
  OdGePoint3d overrideCenter() const;
  void setOverrideCenter(const OdGePoint3d& point);
  OdGePoint3d jogPoint() const;
  void setJogPoint(const OdGePoint3d& point);
  // Radians; a new dimension jogs at 45 degrees.
  double jogAngle() const;
  void setJogAngle(double angle);
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;

private:
  OdGePoint3d m_center, m_chord, m_overrideCenter, m_jog;
  double m_jogAngle = M_PI / 4.0;
};

typedef OdSmartPtr<OdDbRadialDimensionLarge> OdDbRadialDimensionLargePtr;

// The defining point's x or y coordinate, taken from the origin (its size: the text shows no sign), along the
// dimension's own axes: the plane's axes until a transformation turns them. A new dimension measures along x from
// the world origin.
class OdDbOrdinateDimension : public OdDbDimension
{
public:
  ODRX_DECLARE_MEMBERS(OdDbOrdinateDimension);
  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& point);
  OdGePoint3d definingPoint() const;
  void setDefiningPoint(const OdGePoint3d& point);
  OdGePoint3d leaderEndPoint() const;
  void setLeaderEndPoint(const OdGePoint3d& point);
  bool isUsingXAxis() const;
  bool isUsingYAxis() const;
  void useXAxis();
  void useYAxis();
  double measurement() const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  void definingPoints(OdArray<OdGePoint3d*>& points) override;
  OdGePoint3d draw(const Drawing& drawing) const override;

private:
  OdGePoint3d m_origin, m_defining, m_leaderEnd;
  bool m_xAxis = true;
  double m_axesRotation = 0.0;  // of the dimension's x axis from the plane's

  void transformRest(const OdGeMatrix3d& xform, const OdGeVector3d& newNormal) override;
};

typedef OdSmartPtr<OdDbOrdinateDimension> OdDbOrdinateDimensionPtr;

#endif
