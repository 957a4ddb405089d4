// What curves measure and make: lengths along them, enclosed areas, intersections through their Ge curves, offset
// curves of arcs, circles, ellipses, splines and lightweight polylines, and the widths and transformation of lightweight polylines.
#include <cmath>
#include <memory>

#include "DbArc.h"
#include "DbBulgeOutline.h"
#include "DbChecks.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeCurve3dPtrArray.h"
#include "Ge/GeCurveCurveInt3d.h"
#include "Ge/GePlane.h"

namespace
{
const double kTurn = 6.28318530717958647692;

// Takes ownership of the curve that getOdGeCurve allocates, so each return path frees it; on a
// failed call it holds nothing and res carries the error the callers hand back.
std::unique_ptr<OdGeCurve3d> geCurveOf(const OdDbCurve& curve, OdResult& res)
{
  OdGeCurve3d* pCurve = nullptr;
  res = curve.getOdGeCurve(pCurve);
  return std::unique_ptr<OdGeCurve3d>(res == eOk ? pCurve : nullptr);
}

// The counter-clockwise sweep from the start angle to the end angle, raised by whole turns into [0, 2 pi).
double sweepOf(double start, double end)
{
  // For example start 3 pi/2 and end pi/2 give fmod(-pi, 2 pi) = -pi, lifted to a sweep of pi;
  // equal angles give 0.
  double sweep = std::fmod(end - start, kTurn);
  return sweep < 0.0 ? sweep + kTurn : sweep;
}
}  // namespace

// ---- every curve

OdResult OdDbCurve::getDistAtParam(double param, double& dist) const
{
  OdResult res = eOk;
  std::unique_ptr<OdGeCurve3d> curve = geCurveOf(*this, res);
  if (!curve)
    return res;
  OdGeInterval interval;
  curve->getInterval(interval);
  // The finiteness test comes first so a NaN or infinite parameter fails with eInvalidInput before
  // the interval test; a parameter outside the interval fails the same way.
  if (!std::isfinite(param) || !interval.contains(param))
    return eInvalidInput;
  // Distance runs from the start of the interval, so it is 0 at the start parameter.
  dist = curve->length(interval.lowerBound(), param);
  return eOk;
}

// Curves with no area of their own answer eNotApplicable and leave the output untouched.
OdResult OdDbCurve::getArea(double&) const
{
  assertReadEnabled();
  return eNotApplicable;
}

// Only curve pairs are handled: the intersect mode is ignored, a null or non-curve entity gives
// eNotImplemented, and points are appended after whatever points already holds.
OdResult OdDbCurve::intersectWith(const OdDbEntity* pEntity, OdDb::Intersect, OdGePoint3dArray& points) const
{
  assertReadEnabled();
  const auto* other = dynamic_cast<const OdDbCurve*>(pEntity);
  if (!other)
    return eNotImplemented;
  OdResult res = eOk;
  std::unique_ptr<OdGeCurve3d> mine = geCurveOf(*this, res);
  if (!mine)
    return res;
  std::unique_ptr<OdGeCurve3d> theirs = geCurveOf(*other, res);
  if (!theirs)
    return res;
  OdGeCurveCurveInt3d meeting(*mine, *theirs);
  for (int i = 0; i < meeting.numIntPoints(); ++i)
    points.push_back(meeting.intPoint(i));
  return eOk;
}

// ---- arcs and circles

OdResult OdDbArc::getArea(double& area) const
{
  assertReadEnabled();
  if (m_radius <= 0.0)
    return eDegenerateGeometry;
  const double sweep = sweepOf(m_startAngle, m_endAngle);
  // The area between arc and chord, r^2 (theta - sin theta) / 2: radius 2 with a sweep of pi gives
  // 2 pi, half the disc; past pi the negative sine adds the triangle to the center.
  area = m_radius * m_radius * (sweep - std::sin(sweep)) / 2.0;
  return eOk;
}

OdResult OdDbArc::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  if (!std::isfinite(offsetDist))
    return eInvalidInput;
  // The negated comparison also refuses a NaN sum; the offset radius must stay positive, so radius
  // 1 with offset -1 is degenerate, while a positive offset moves outward.
  if (!(m_radius + offsetDist > 0.0) || m_radius <= 0.0)
    return eDegenerateGeometry;
  // The clone keeps center, normal, angles, thickness and entity properties; only the radius
  // changes.
  OdDbArcPtr offset = OdDbArc::cast(clone().get());
  offset->m_radius = m_radius + offsetDist;
  offsetCurves.push_back(OdRxObjectPtr(offset.get()));
  return eOk;
}

OdResult OdDbCircle::getArea(double& area) const
{
  assertReadEnabled();
  // Unlike the arc, a zero radius is not refused here and gives an area of 0.
  area = M_PI * m_radius * m_radius;
  return eOk;
}

OdResult OdDbCircle::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  if (!std::isfinite(offsetDist))
    return eInvalidInput;
  if (!(m_radius + offsetDist > 0.0) || m_radius <= 0.0)
    return eDegenerateGeometry;
  OdDbCirclePtr offset = OdDbCircle::cast(clone().get());
  offset->m_radius = m_radius + offsetDist;
  offsetCurves.push_back(OdRxObjectPtr(offset.get()));
  return eOk;
}

// ---- ellipses and splines: offset as splines

namespace
{
// The offset in the plane of the normal as splines within 1e-6 of the true offset, given the curve's properties
// by the curve.
template <class CopyProperties>
OdResult offsetAsSplines(const OdDbCurve& curve, const OdGeVector3d& normal, double offsetDist,
                         OdRxObjectPtrArray& offsetCurves, CopyProperties copyProperties)
{
  if (!std::isfinite(offsetDist))
    return eInvalidInput;
  OdResult res = eOk;
  const std::unique_ptr<OdGeCurve3d> ge = geCurveOf(curve, res);
  if (!ge)
    return res;
  OdGeCurve3dPtrArray pieces;
  // Ge offsets in the plane of the given normal within 1e-6; no pieces at all counts as
  // degenerate.
  ge->getTrimmedOffset(offsetDist, normal, pieces, OdGeTol(1e-6));
  if (pieces.isEmpty())
    return eDegenerateGeometry;
  // Splines gather here and are appended only once all are made, so an eOutOfMemory return leaves
  // offsetCurves as it was.
  OdRxObjectPtrArray made;
  for (const OdGeCurve3dPtr& piece : pieces)
  {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    if (!spline->dataObject())
      return eOutOfMemory;
    // Properties are copied before the geometry; each piece is taken as an OdGeNurbCurve3d by the
    // static_cast.
    copyProperties(*spline);
    spline->dataObject()->m_curve = static_cast<const OdGeNurbCurve3d&>(*piece);
    made.push_back(OdRxObjectPtr(spline.get()));
  }
  offsetCurves.append(made);
  return eOk;
}
}  // namespace

OdResult OdDbEllipse::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  return offsetAsSplines(*this, normal(), offsetDist, offsetCurves,
                         [this](OdDbEntity& made) { copyEntityPropertiesTo(made); });
}

OdResult OdDbSpline::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  // Only a non-planar spline is refused; a linear one passes with the plane getPlane reports.
  if (const OdResult res = getPlane(plane, planarity); res != eOk)
    return res;
  if (planarity == OdDb::kNonPlanar)
    return eNonPlanarEntity;
  OdGeVector3d n = plane.normal();
  // Flips the normal so z is positive, or y when z is 0, or x when both are 0: (0,0,-1) becomes
  // (0,0,1), so the offset side follows the plane, not the sign getPlane gives.
  if (n.z < 0.0 || (n.z == 0.0 && (n.y < 0.0 || (n.y == 0.0 && n.x < 0.0))))
    n = -n;
  return offsetAsSplines(*this, n, offsetDist, offsetCurves,
                         [this](OdDbEntity& made) { copyEntityPropertiesTo(made); });
}

// ---- lightweight polylines

namespace
{
void checkWidth(double width) { DbChecks::input(std::isfinite(width) && width >= 0.0); }
}  // namespace

void OdDbPolyline::setPointAt(unsigned int index, const OdGePoint2d& point)
{
  assertWriteEnabled();
  Vertex& vertex = m_vertices[index];
  DbChecks::input(std::isfinite(point.x) && std::isfinite(point.y));
  vertex.point = point;
}

void OdDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const
{
  assertReadEnabled();
  const Vertex& vertex = m_vertices[index];
  startWidth = vertex.startWidth;
  endWidth = vertex.endWidth;
}

void OdDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth)
{
  assertWriteEnabled();
  Vertex& vertex = m_vertices[index];
  // Both widths are checked before either is written, so a bad end width leaves the vertex as it
  // was.
  checkWidth(startWidth);
  checkWidth(endWidth);
  vertex.startWidth = startWidth;
  vertex.endWidth = endWidth;
}

double OdDbPolyline::getConstantWidth() const
{
  assertReadEnabled();
  return m_constantWidth;
}

void OdDbPolyline::setConstantWidth(double width)
{
  assertWriteEnabled();
  checkWidth(width);
  m_constantWidth = width;
  // Overwrites every vertex's widths, so widths set per vertex are lost; vertices added later with
  // a negative width take this value.
  for (Vertex& vertex : m_vertices)
    vertex.startWidth = vertex.endWidth = width;
}

bool OdDbPolyline::hasPlinegen() const
{
  assertReadEnabled();
  return m_plinegen;
}

void OdDbPolyline::setPlinegen(bool plinegen)
{
  assertWriteEnabled();
  m_plinegen = plinegen;
}

// Carries only the 2D points, bulges and closed flag; widths, normal and elevation do not reach
// the outline.
DbBulgeOutline OdDbPolyline::outline() const
{
  DbBulgeOutline outline;
  outline.closed = m_closed;
  outline.vertices.reserve(m_vertices.size());
  for (const Vertex& v : m_vertices)
    outline.vertices.push_back({v.point, v.bulge});
  return outline;
}

OdResult OdDbPolyline::getDistAtParam(double param, double& dist) const
{
  assertReadEnabled();
  const DbBulgeOutline outline = this->outline();
  return outline.lengthAt(param, dist) ? eOk : eInvalidInput;
}

OdResult OdDbPolyline::getArea(double& area) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  const DbBulgeOutline outline = this->outline();
  area = outline.area();
  return eOk;
}

OdResult OdDbPolyline::getOffsetCurves(double offsetDist, OdRxObjectPtrArray& offsetCurves) const
{
  assertReadEnabled();
  if (!std::isfinite(offsetDist))
    return eInvalidInput;
  const DbBulgeOutline outline = this->outline();
  const DbBulgeOutline moved = outline.offset(offsetDist);
  if (moved.vertices.size() < 2)
    return eDegenerateGeometry;
  // The clone keeps closed flag, normal, elevation, thickness and properties; its vertices are
  // replaced, each taking the constant width, so per-vertex widths are not carried over.
  OdDbPolylinePtr offset = OdDbPolyline::cast(clone().get());
  offset->m_vertices.clear();
  offset->m_vertices.reserve(static_cast<unsigned>(moved.vertices.size()));
  for (const DbBulgeOutline::Vertex& v : moved.vertices)
    offset->m_vertices.push_back(Vertex{v.point, v.bulge, m_constantWidth, m_constantWidth});
  offsetCurves.push_back(OdRxObjectPtr(offset.get()));
  return eOk;
}

OdResult OdDbPolyline::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Only similarities keep the vertices in one plane with bulges valid and widths scaled
  // uniformly.
  if (!DbChecks::isSimilarity(xform))
    return eInvalidInput;
  const OdGeVector3d normal = (xform * m_normal).normal();
  // planeToWorld lifts a 2D point at the elevation into world space, xform moves it, and
  // worldToPlane of the new normal brings it into the new plane's coordinates.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(normal) * xform * OdGeMatrix3d::planeToWorld(m_normal);
  const double scale = xform.scale();
  const bool reflected = xform.det() < 0.0;
  OdArray<Vertex> moved = m_vertices;
  double elevation = m_elevation;
  for (Vertex& v : moved)
  {
    const OdGePoint3d p = toPlane * OdGePoint3d(v.point.x, v.point.y, m_elevation);
    v.point.set(p.x, p.y);
    // The old plane maps onto one plane square to the new normal, so every vertex gives the same
    // z, which becomes the elevation.
    elevation = p.z;
    v.startWidth *= scale;
    v.endWidth *= scale;
    // A mirror reverses the turning sense, so each bulge changes sign.
    if (reflected)
      v.bulge = -v.bulge;
  }
  // With no vertices the elevation comes from the image of the plane's own point.
  if (m_vertices.isEmpty())
    elevation = (toPlane * OdGePoint3d(0.0, 0.0, m_elevation)).z;
  m_vertices = moved;
  m_normal = normal;
  m_elevation = elevation;
  m_thickness *= scale;
  m_constantWidth *= scale;
  return eOk;
}
