// The curve protocol of drawing curves, and circles, arcs, ellipses and lightweight polylines.
#include "DbArc.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbLine.h"
#include "DbPolyline.h"
#include "Db3dPolyline.h"
#include "Db3dPolylineVertex.h"

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCurve3dPtrArray.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeVector3dArray.h"
#include "OdError.h"

#include <cmath>
#include <functional>
#include <memory>

DB_CONS_DEFINE_MEMBERS(OdDbCircle, OdDbCurve)
DB_CONS_DEFINE_MEMBERS(OdDbArc, OdDbCurve)
DB_CONS_DEFINE_MEMBERS(OdDbEllipse, OdDbCurve)
DB_CONS_DEFINE_MEMBERS(OdDbPolyline, OdDbCurve)

namespace
{
const double kTwoPi = 6.28318530717958647692;

// Refuses non-finite or zero-length normals with eInvalidInput and returns unit length: (0,0,5)
// becomes (0,0,1).
OdGeVector3d checkedNormal(const OdGeVector3d& normal)
{
  if (!DbChecks::isFinite(normal) || normal.isZeroLength())
    throw OdError(eInvalidInput);
  return normal.normal();
}

// Numbers and points that are no number or endless throw OdError(eInvalidInput).
double checkedValue(double value)
{
  DbChecks::input(DbChecks::isFinite(value));
  return value;
}

OdGePoint3d checkedPoint(const OdGePoint3d& point)
{
  DbChecks::input(DbChecks::isFinite(point));
  return point;
}

// The angle raised or lowered by whole turns into [from, from + 2pi), in one step whatever its size.
double turnedInto(double angle, double from)
{
  // For example angle -pi/2 with from 0: fmod gives -pi/2, lifted to 3 pi/2, so the result is from
  // + 4.712.
  double offset = std::fmod(angle - from, kTwoPi);
  if (offset < 0.0)
    offset += kTwoPi;
  // A tiny negative offset plus 2 pi can round to exactly 2 pi; that case returns from itself so
  // the result stays below from + 2 pi.
  return offset < kTwoPi ? from + offset : from;
}

// Box of center + cos t * u + sin t * v for t in [t0, t1] (t1 above t0 by at most a turn).
void conicExtents(const OdGePoint3d& c, const OdGeVector3d& u, const OdGeVector3d& v, double t0, double t1,
                  OdGeExtents3d& extents)
{
  auto at = [&](double t) { return c + u * std::cos(t) + v * std::sin(t); };
  extents = OdGeExtents3d();
  // The two ends always belong to the box.
  extents.addPoint(at(t0));
  extents.addPoint(at(t1));
  // On axis k the coordinate c[k] + u[k] cos t + v[k] sin t is extreme where tan t = v[k] / u[k],
  // at atan2(v[k], u[k]) and half a turn later; each candidate is turned into [t0, t0 + 2 pi) and
  // kept only when not past t1. For u = (1,0,0) and v = (0,1,0), axis 0 gives t = 0 and pi, the
  // points of greatest and least x.
  for (int k = 0; k < 3; ++k)
  {
    double t = std::atan2(v[k], u[k]);
    for (int half = 0; half < 2; ++half, t += kTwoPi / 2)
    {
      const double s = turnedInto(t, t0);
      if (s <= t1)
        extents.addPoint(at(s));
    }
  }
}

// Similarity part of a transformation: its uniform scale, or 0 when it is not one.
double similarityScale(const OdGeMatrix3d& xform)
{
  // Callers take 0 as not a similarity and refuse the transformation.
  return xform.isUniScaledOrtho() ? xform.scale() : 0.0;
}

// Runs the callback only when getOdGeCurve succeeds, so outputs written inside it stay untouched
// on failure; the allocated curve is freed on return.
OdResult withGeCurve(const OdDbCurve& curve, const std::function<void(const OdGeCurve3d&)>& use)
{
  OdGeCurve3d* pCurve = nullptr;
  OdResult res = curve.getOdGeCurve(pCurve);
  if (res != eOk)
    return res;
  std::unique_ptr<OdGeCurve3d> hold(pCurve);
  use(*pCurve);
  return eOk;
}
}  // namespace

// ---- the protocol of every curve

OdResult OdDbEntity::getPlane(OdGePlane&, OdDb::Planarity&) const
{
  // Entities with no plane of their own answer eNotApplicable and leave both outputs untouched.
  return eNotApplicable;
}

OdResult OdDbCurve::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  // With no Ge form, each base query below that goes through withGeCurve answers eNotApplicable,
  // and isClosed answers false.
  pGeCurve = nullptr;
  return eNotApplicable;
}

bool OdDbCurve::isClosed() const
{
  bool closed = false;
  withGeCurve(*this, [&](const OdGeCurve3d& c) { closed = c.isClosed(); });
  return closed;
}

OdResult OdDbCurve::getStartParam(double& param) const
{
  return withGeCurve(*this, [&](const OdGeCurve3d& c) {
    OdGeInterval i;
    c.getInterval(i);
    param = i.lowerBound();
  });
}

OdResult OdDbCurve::getEndParam(double& param) const
{
  return withGeCurve(*this, [&](const OdGeCurve3d& c) {
    OdGeInterval i;
    c.getInterval(i);
    param = i.upperBound();
  });
}

OdResult OdDbCurve::getStartPoint(OdGePoint3d& point) const
{
  double p;
  // The Ge curve is built twice, once for the parameter and once for the point; a failure at
  // either step is returned.
  OdResult res = getStartParam(p);
  return res == eOk ? getPointAtParam(p, point) : res;
}

OdResult OdDbCurve::getEndPoint(OdGePoint3d& point) const
{
  double p;
  OdResult res = getEndParam(p);
  return res == eOk ? getPointAtParam(p, point) : res;
}

OdResult OdDbCurve::getPointAtParam(double param, OdGePoint3d& point) const
{
  return withGeCurve(*this, [&](const OdGeCurve3d& c) { point = c.evalPoint(param); });
}

OdResult OdDbCurve::getFirstDeriv(double param, OdGeVector3d& firstDeriv) const
{
  return withGeCurve(*this, [&](const OdGeCurve3d& c) {
    OdGeVector3dArray d;
    // Asks for one derivative; d[0] holds the first derivative at param.
    c.evalPoint(param, 1, d);
    firstDeriv = d[0];
  });
}

OdResult OdDbCurve::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  return withGeCurve(*this, [&](const OdGeCurve3d& c) {
    OdGeLine3d line;
    // Linearity is tested first since a line lies in many planes: the plane chosen holds the line,
    // with a normal perpendicular to its direction; isPlanar fills plane itself.
    if (c.isLinear(line))
    {
      planarity = OdDb::kLinear;
      plane = OdGePlane(line.pointOnLine(), line.direction().perpVector());
    }
    else if (c.isPlanar(plane))
      planarity = OdDb::kPlanar;
    else
      planarity = OdDb::kNonPlanar;
  });
}

OdResult OdDbLine::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  // The caller owns the new segment.
  pGeCurve = new OdGeLineSeg3d(m_start, m_end);
  return eOk;
}

OdResult OdDb3dPolyline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  OdGePoint3dArray points;
  for (OdDbObjectIteratorPtr it = vertexIterator(); !it->done(); it->step())
    points.push_back(OdDb3dPolylineVertexPtr(it->entity())->position());
  // Fewer than two positions form no polyline, so no curve is made.
  if (points.size() < 2)
  {
    pGeCurve = nullptr;
    return eDegenerateGeometry;
  }
  if (m_closed)
    points.push_back(points[0]);
  pGeCurve = new OdGePolyline3d(points);
  return eOk;
}

// ---- OdDbCircle

OdDbCircle::OdDbCircle() : m_normal(0.0, 0.0, 1.0) {}

OdGePoint3d OdDbCircle::center() const
{
  assertReadEnabled();
  return m_center;
}

void OdDbCircle::setCenter(const OdGePoint3d& center)
{
  assertWriteEnabled();
  m_center = checkedPoint(center);
}

double OdDbCircle::radius() const
{
  assertReadEnabled();
  return m_radius;
}

void OdDbCircle::setRadius(double radius)
{
  assertWriteEnabled();
  // The negated test also refuses NaN; a radius of 0 is allowed.
  if (!(radius >= 0.0) || !std::isfinite(radius))
    throw OdError(eInvalidInput);
  m_radius = radius;
}

OdGeVector3d OdDbCircle::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbCircle::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  m_normal = checkedNormal(normal);
}

double OdDbCircle::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void OdDbCircle::setThickness(double thickness)
{
  assertWriteEnabled();
  m_thickness = checkedValue(thickness);
}

OdResult OdDbCircle::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  pGeCurve = new OdGeCircArc3d(m_center, m_normal, m_radius);
  return eOk;
}

OdResult OdDbCircle::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  plane = OdGePlane(m_center, m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbCircle::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  double s = similarityScale(xform);
  // Only uniformly scaled orthogonal transforms are taken, since others generally turn a circle
  // into an ellipse; the circle is then left unchanged.
  if (s == 0.0)
    return eNotApplicable;
  // The transform scales the normal by s, so its image is made unit length again.
  OdGeVector3d n = xform * m_normal;
  m_center = xform * m_center;
  m_radius *= s;
  m_thickness *= s;
  m_normal = n.normal();
  return eOk;
}

OdResult OdDbCircle::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeVector3d u = m_normal.perpVector(), v = m_normal.crossProduct(u);
  // The whole turn from 0 to 2 pi is passed, so each axis gets both extreme points of the circle.
  conicExtents(m_center, u * m_radius, v * m_radius, 0.0, kTwoPi, extents);
  return eOk;
}

void OdDbCircle::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  // pSource must be an OdDbCircle, as the static_cast assumes.
  const auto* s = static_cast<const OdDbCircle*>(pSource);
  m_center = s->m_center;
  m_radius = s->m_radius;
  m_normal = s->m_normal;
  m_thickness = s->m_thickness;
}

// ---- OdDbArc

OdDbArc::OdDbArc() : m_normal(0.0, 0.0, 1.0) {}

OdGePoint3d OdDbArc::center() const
{
  assertReadEnabled();
  return m_center;
}

void OdDbArc::setCenter(const OdGePoint3d& center)
{
  assertWriteEnabled();
  m_center = checkedPoint(center);
}

double OdDbArc::radius() const
{
  assertReadEnabled();
  return m_radius;
}

void OdDbArc::setRadius(double radius)
{
  assertWriteEnabled();
  if (!(radius >= 0.0) || !std::isfinite(radius))
    throw OdError(eInvalidInput);
  m_radius = radius;
}

double OdDbArc::startAngle() const
{
  assertReadEnabled();
  return m_startAngle;
}

void OdDbArc::setStartAngle(double angle)
{
  assertWriteEnabled();
  // Stored angles lie in [0, 2 pi): setting -pi/2 stores 3 pi/2, and 5 pi/2 stores pi/2.
  m_startAngle = turnedInto(checkedValue(angle), 0.0);
}

double OdDbArc::endAngle() const
{
  assertReadEnabled();
  return m_endAngle;
}

void OdDbArc::setEndAngle(double angle)
{
  assertWriteEnabled();
  m_endAngle = turnedInto(checkedValue(angle), 0.0);
}

OdGeVector3d OdDbArc::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbArc::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  m_normal = checkedNormal(normal);
}

double OdDbArc::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void OdDbArc::setThickness(double thickness)
{
  assertWriteEnabled();
  m_thickness = checkedValue(thickness);
}

OdResult OdDbArc::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  // Angles are measured from perpVector of the normal; transformBy and OdDbPolyline::explode
  // measure from the same axis, so stored angles and the Ge arc agree.
  pGeCurve = new OdGeCircArc3d(m_center, m_normal, m_normal.perpVector(), m_radius, m_startAngle, m_endAngle);
  return eOk;
}

OdResult OdDbArc::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  plane = OdGePlane(m_center, m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbArc::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  double s = similarityScale(xform);
  if (s == 0.0)
    return eNotApplicable;
  // The world end points are taken before any field changes, because the angles are measured again
  // about the new normal, whose perpVector need not be the image of the old reference direction.
  OdGeCircArc3d arc(m_center, m_normal, m_normal.perpVector(), m_radius, m_startAngle, m_endAngle);
  OdGePoint3d start = xform * arc.startPoint(), end = xform * arc.endPoint();
  OdGeVector3d n = xform * m_normal;
  if (xform.det() < 0.0)
  {
    // A mirrored arc runs clockwise about the image of its normal: keep the normal and swap the ends.
    std::swap(start, end);
  }
  m_center = xform * m_center;
  m_radius *= s;
  m_thickness *= s;
  m_normal = n.normal();
  OdGeVector3d x = m_normal.perpVector(), y = m_normal.crossProduct(x);
  auto angleOf = [&](const OdGePoint3d& p) {
    OdGeVector3d d = p - m_center;
    double a = std::atan2(d.dotProduct(y), d.dotProduct(x));
    // atan2 gives (-pi, pi]; negative angles are lifted by a turn so stored angles stay in [0, 2
    // pi).
    return a < 0.0 ? a + kTwoPi : a;
  };
  m_startAngle = angleOf(start);
  m_endAngle = angleOf(end);
  return eOk;
}

OdResult OdDbArc::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeVector3d u = m_normal.perpVector(), v = m_normal.crossProduct(u);
  // The end is placed in [start, start + 2 pi) so the sweep runs forward: start 3 pi/2 and end
  // pi/2 give end 5 pi/2; equal angles give a one-point box.
  const double end = turnedInto(m_endAngle, m_startAngle);
  conicExtents(m_center, u * m_radius, v * m_radius, m_startAngle, end, extents);
  return eOk;
}

void OdDbArc::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  // pSource must be an OdDbArc, as the static_cast assumes.
  const auto* s = static_cast<const OdDbArc*>(pSource);
  m_center = s->m_center;
  m_radius = s->m_radius;
  m_startAngle = s->m_startAngle;
  m_endAngle = s->m_endAngle;
  m_normal = s->m_normal;
  m_thickness = s->m_thickness;
}

// ---- OdDbEllipse

OdDbEllipse::OdDbEllipse() : m_normal(0.0, 0.0, 1.0), m_majorAxis(1.0, 0.0, 0.0) {}

OdGePoint3d OdDbEllipse::center() const
{
  assertReadEnabled();
  return m_center;
}

OdGeVector3d OdDbEllipse::normal() const
{
  assertReadEnabled();
  return m_normal;
}

OdGeVector3d OdDbEllipse::majorAxis() const
{
  assertReadEnabled();
  return m_majorAxis;
}

OdGeVector3d OdDbEllipse::minorAxis() const
{
  assertReadEnabled();
  // The minor axis lies square to the major one in the plane, ratio times as long, since set and
  // transformBy keep the normal unit and square to the major axis.
  return m_normal.crossProduct(m_majorAxis) * m_ratio;
}

double OdDbEllipse::radiusRatio() const
{
  assertReadEnabled();
  return m_ratio;
}

double OdDbEllipse::startAngle() const
{
  assertReadEnabled();
  return m_start;
}

double OdDbEllipse::endAngle() const
{
  assertReadEnabled();
  return m_end;
}

void OdDbEllipse::set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis,
                      double radiusRatio, double startAngle, double endAngle)
{
  assertWriteEnabled();
  OdGeVector3d n = checkedNormal(normal);
  // The component along the normal is removed: normal (0,0,1) and major axis (2,0,1) give (2,0,0).
  OdGeVector3d major = majorAxis - n * n.dotProduct(majorAxis);
  // The ratio must lie in (0, 1], which also refuses NaN, and the projected axis must be finite
  // and not zero.
  if (major.isZeroLength() || !(radiusRatio > 0.0 && radiusRatio <= 1.0) || !DbChecks::isFinite(major))
    throw OdError(eInvalidInput);
  m_center = checkedPoint(center);
  m_normal = n;
  m_majorAxis = major;
  m_ratio = radiusRatio;
  // Start and end are stored as given, not turned into a range as arc angles are.
  m_start = startAngle;
  m_end = endAngle;
}

OdResult OdDbEllipse::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  double major = m_majorAxis.length();
  pGeCurve = new OdGeEllipArc3d(m_center, m_majorAxis, m_normal.crossProduct(m_majorAxis), major, major * m_ratio,
                                m_start, m_end);
  return eOk;
}

bool OdDbEllipse::isClosed() const
{
  assertReadEnabled();
  double span = m_end - m_start;
  // Closed when the span is a full turn or zero, each within 1e-10: start 0 with end 2 pi is
  // closed.
  return std::fabs(span - kTwoPi) < 1e-10 || std::fabs(span) < 1e-10;
}

OdResult OdDbEllipse::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  plane = OdGePlane(m_center, m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbEllipse::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (similarityScale(xform) == 0.0)
    return eNotApplicable;
  // The minor direction's image is taken from the axes before they change.
  OdGeVector3d minor = xform * m_normal.crossProduct(m_majorAxis);
  m_center = xform * m_center;
  // Each point center + major cos t + minor sin t maps to the same form in the images, so ratio,
  // start and end stay valid unchanged.
  m_majorAxis = xform * m_majorAxis;
  // The normal keeps the minor axis at a quarter turn counter-clockwise from the major one.
  m_normal = m_majorAxis.crossProduct(minor).normal();
  return eOk;
}

OdResult OdDbEllipse::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // A lower end is lifted by a turn: start 5 and end 1 give end 7.283.
  double end = m_end < m_start ? turnedInto(m_end, m_start) : m_end;
  conicExtents(m_center, m_majorAxis, m_normal.crossProduct(m_majorAxis) * m_ratio, m_start, end, extents);
  return eOk;
}

void OdDbEllipse::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  // pSource must be an OdDbEllipse, as the static_cast assumes.
  const auto* s = static_cast<const OdDbEllipse*>(pSource);
  m_center = s->m_center;
  m_normal = s->m_normal;
  m_majorAxis = s->m_majorAxis;
  m_ratio = s->m_ratio;
  m_start = s->m_start;
  m_end = s->m_end;
}

// ---- OdDbPolyline

OdDbPolyline::OdDbPolyline() : m_normal(0.0, 0.0, 1.0) {}

unsigned int OdDbPolyline::numVerts() const
{
  assertReadEnabled();
  return m_vertices.size();
}

void OdDbPolyline::addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge, double startWidth,
                               double endWidth, int)
{
  assertWriteEnabled();
  // index may equal the size, which appends.
  if (index > m_vertices.size())
    throw OdError(eInvalidIndex);
  DbChecks::input(std::isfinite(point.x) && std::isfinite(point.y));
  checkedValue(bulge);
  checkedValue(startWidth);
  // Every value is checked before the insert, so a bad one leaves the vertices as they were.
  checkedValue(endWidth);
  // A negative width is none given.
  m_vertices.insertAt(index, Vertex{point, bulge, startWidth < 0.0 ? m_constantWidth : startWidth,
                                    endWidth < 0.0 ? m_constantWidth : endWidth});
}

void OdDbPolyline::removeVertexAt(unsigned int index)
{
  assertWriteEnabled();
  m_vertices.removeAt(index);
}

void OdDbPolyline::getPointAt(unsigned int index, OdGePoint2d& point) const
{
  assertReadEnabled();
  point = m_vertices[index].point;
}

void OdDbPolyline::getPointAt(unsigned int index, OdGePoint3d& point) const
{
  assertReadEnabled();
  const OdGePoint2d& p = m_vertices[index].point;
  // The 2D point is lifted to the elevation in the plane's coordinates, then placed in world space
  // by planeToWorld of the normal.
  point = OdGeMatrix3d::planeToWorld(m_normal) * OdGePoint3d(p.x, p.y, m_elevation);
}

double OdDbPolyline::getBulgeAt(unsigned int index) const
{
  assertReadEnabled();
  return m_vertices[index].bulge;
}

void OdDbPolyline::setBulgeAt(unsigned int index, double bulge)
{
  assertWriteEnabled();
  m_vertices[index].bulge = checkedValue(bulge);
}

bool OdDbPolyline::isClosed() const
{
  assertReadEnabled();
  return m_closed;
}

void OdDbPolyline::setClosed(bool closed)
{
  assertWriteEnabled();
  m_closed = closed;
}

OdGeVector3d OdDbPolyline::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbPolyline::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  m_normal = checkedNormal(normal);
}

double OdDbPolyline::elevation() const
{
  assertReadEnabled();
  return m_elevation;
}

void OdDbPolyline::setElevation(double elevation)
{
  assertWriteEnabled();
  m_elevation = checkedValue(elevation);
}

double OdDbPolyline::thickness() const
{
  assertReadEnabled();
  return m_thickness;
}

void OdDbPolyline::setThickness(double thickness)
{
  assertWriteEnabled();
  m_thickness = checkedValue(thickness);
}

OdDbPolyline::SegType OdDbPolyline::segType(unsigned int index) const
{
  assertReadEnabled();
  unsigned n = m_vertices.size();
  if (index >= n)
    return kEmpty;
  // Vertex i starts segment i, and an open polyline's last vertex starts none: with three open
  // vertices index 2 is kPoint, while closed it runs back to vertex 0.
  if (n == 1 || (index == n - 1 && !m_closed))
    return kPoint;
  const Vertex& a = m_vertices[index];
  const Vertex& b = m_vertices[(index + 1) % n];
  // Equal end points give kCoincident whatever the bulge; otherwise a bulge beyond 1e-10 in size
  // makes an arc.
  if (a.point.isEqualTo(b.point))
    return kCoincident;
  return std::fabs(a.bulge) > 1e-10 ? kArc : kLine;
}

OdResult OdDbPolyline::getLineSegAt(unsigned int index, OdGeLineSeg3d& segment) const
{
  // segType asserts read access for this and getArcSegAt.
  if (segType(index) != kLine)
    return eInvalidInput;
  OdGePoint3d a, b;
  getPointAt(index, a);
  getPointAt((index + 1) % m_vertices.size(), b);
  segment.set(a, b);
  return eOk;
}

namespace
{
// The arc of a bulged segment between two points of the plane of the normal, running from the first to the second.
OdGeCircArc3d bulgeArc(const OdGePoint3d& a, const OdGePoint3d& b, double bulge, const OdGeVector3d& normal)
{
  // The bulge is the tangent of a quarter of the included angle, its sign the turning sense.
  double theta = 4.0 * std::atan(bulge);
  OdGeVector3d chord = b - a;
  double c = chord.length();
  OdGeVector3d left = normal.crossProduct(chord).normal();
  // Bulge 1 between points 2 apart: theta = pi, the centre offset 0.5 * 2 / tan(pi/2) is about 0,
  // so the centre is the chord's midpoint, and r = |1 / sin(pi/2)| = 1; a negative theta puts the
  // centre right of the chord.
  OdGePoint3d centre = a + chord * 0.5 + left * (0.5 * c / std::tan(0.5 * theta));
  double r = std::fabs(0.5 * c / std::sin(0.5 * theta));
  // A clockwise arc runs counter-clockwise about the reversed normal.
  OdGeVector3d n = theta > 0.0 ? normal : -normal;
  // The reference vector points at a, so the arc starts at a at angle 0 and reaches b at angle
  // |theta|.
  return OdGeCircArc3d(centre, n, a - centre, r, 0.0, std::fabs(theta));
}
}  // namespace

OdResult OdDbPolyline::getArcSegAt(unsigned int index, OdGeCircArc3d& arc) const
{
  if (segType(index) != kArc)
    return eInvalidInput;
  OdGePoint3d a, b;
  getPointAt(index, a);
  getPointAt((index + 1) % m_vertices.size(), b);
  arc = bulgeArc(a, b, m_vertices[index].bulge, m_normal);
  return eOk;
}

OdResult OdDbPolyline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  pGeCurve = nullptr;
  OdGeCurve3dPtrArray pieces;
  // Point and coincident segments add no piece; the pieces are held by OdGeCurve3dPtr.
  for (unsigned i = 0; i < m_vertices.size(); ++i)
  {
    SegType t = segType(i);
    if (t == kLine)
    {
      OdGeLineSeg3d* s = new OdGeLineSeg3d;
      getLineSegAt(i, *s);
      pieces.push_back(OdGeCurve3dPtr(s));
    }
    else if (t == kArc)
    {
      OdGeCircArc3d* a = new OdGeCircArc3d;
      getArcSegAt(i, *a);
      pieces.push_back(OdGeCurve3dPtr(a));
    }
  }
  // A single vertex, or segments that are all coincident, leave no piece.
  if (pieces.isEmpty())
    return eDegenerateGeometry;
  pGeCurve = new OdGeCompositeCurve3d(pieces);
  return eOk;
}

OdResult OdDbPolyline::getStartParam(double& param) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  param = 0.0;
  return eOk;
}

OdResult OdDbPolyline::getEndParam(double& param) const
{
  assertReadEnabled();
  if (m_vertices.isEmpty())
    return eDegenerateGeometry;
  // Vertex i sits at parameter i and a closed polyline's closing segment adds one more: four
  // vertices end at 3 open, 4 closed.
  param = m_closed ? m_vertices.size() : m_vertices.size() - 1;
  return eOk;
}

OdResult OdDbPolyline::getStartPoint(OdGePoint3d& point) const
{
  if (numVerts() == 0)
    return eDegenerateGeometry;
  getPointAt(0, point);
  return eOk;
}

OdResult OdDbPolyline::getEndPoint(OdGePoint3d& point) const
{
  if (numVerts() == 0)
    return eDegenerateGeometry;
  // A closed polyline ends where it starts, at vertex 0.
  getPointAt(m_closed ? 0 : m_vertices.size() - 1, point);
  return eOk;
}

namespace
{
// The segment of a polyline parameter and the fraction along it.
bool segmentOf(double param, unsigned n, bool closed, unsigned& index, double& fraction)
{
  double end = closed ? n : n - 1.0;
  // Parameters may stray 1e-12 past either end.
  if (n == 0 || param < -1e-12 || param > end + 1e-12)
    return false;
  index = (unsigned)std::floor(std::min(std::max(param, 0.0), end));
  // A parameter at the very end has no segment of its own and goes to the last one with fraction
  // 1: four open vertices and param 3 give index 2, fraction 1; a single vertex keeps index 0.
  if (index >= (closed ? n : n - 1))
    index = (closed ? n : n - 1) - (n > 1 ? 1 : 0);
  // The fraction uses the unclamped parameter, so a value just under 0 yields a tiny negative
  // fraction.
  fraction = param - index;
  return true;
}
}  // namespace

OdResult OdDbPolyline::getPointAtParam(double param, OdGePoint3d& point) const
{
  assertReadEnabled();
  unsigned i;
  double f;
  if (!segmentOf(param, m_vertices.size(), m_closed, i, f))
    return eInvalidInput;
  switch (segType(i))
  {
  case kArc:
  {
    OdGeCircArc3d a;
    getArcSegAt(i, a);
    // An arc segment runs from angle 0 to |theta|, so the fraction scales the angle and the
    // parameter advances evenly with angle.
    point = a.evalPoint(f * a.endAng());
    return eOk;
  }
  case kLine:
  {
    OdGeLineSeg3d s;
    getLineSegAt(i, s);
    point = s.evalPoint(f);
    return eOk;
  }
  default:
    // Point and coincident segments give the vertex itself.
    getPointAt(i, point);
    return eOk;
  }
}

OdResult OdDbPolyline::getFirstDeriv(double param, OdGeVector3d& firstDeriv) const
{
  assertReadEnabled();
  unsigned i;
  double f;
  if (!segmentOf(param, m_vertices.size(), m_closed, i, f))
    return eInvalidInput;
  OdGeVector3dArray d;
  switch (segType(i))
  {
  case kArc:
  {
    OdGeCircArc3d a;
    getArcSegAt(i, a);
    a.evalPoint(f * a.endAng(), 1, d);
    // The point depends on f * |theta|, so its derivative in f is |theta| times the derivative in
    // angle.
    firstDeriv = d[0] * a.endAng();
    return eOk;
  }
  case kLine:
  {
    OdGeLineSeg3d s;
    getLineSegAt(i, s);
    s.evalPoint(f, 1, d);
    firstDeriv = d[0];
    return eOk;
  }
  default:
    firstDeriv = OdGeVector3d::kIdentity;
    return eOk;
  }
}

OdResult OdDbPolyline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  // The plane passes through the world image of the point at the elevation on the normal's axis.
  plane = OdGePlane(OdGeMatrix3d::planeToWorld(m_normal) * OdGePoint3d(0.0, 0.0, m_elevation), m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbPolyline::explode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  // Appends one line per line segment and one arc per arc segment; point and coincident segments
  // give nothing, and entitySet is not cleared first.
  for (unsigned i = 0; i < m_vertices.size(); ++i)
  {
    SegType t = segType(i);
    if (t == kLine)
    {
      OdGeLineSeg3d s;
      getLineSegAt(i, s);
      OdDbLinePtr line = odDbCreateObject<OdDbLine>();
      copyEntityPropertiesTo(*line);
      line->setStartPoint(s.startPoint());
      line->setEndPoint(s.endPoint());
      line->setNormal(m_normal);
      entitySet.push_back(OdRxObjectPtr(line.get()));
    }
    else if (t == kArc)
    {
      OdGeCircArc3d a;
      getArcSegAt(i, a);
      // Drawing arcs run counter-clockwise about the polyline's normal.
      OdGePoint3d from = a.startPoint(), to = a.endPoint();
      // A negative bulge gives a Ge arc about the reversed normal from a to b, so about the
      // polyline's normal it runs from b to a.
      if (m_vertices[i].bulge < 0.0)
        std::swap(from, to);
      OdDbArcPtr arc = odDbCreateObject<OdDbArc>();
      copyEntityPropertiesTo(*arc);
      arc->setNormal(m_normal);
      arc->setCenter(a.center());
      arc->setRadius(a.radius());
      // The same axes as OdDbArc::getOdGeCurve, so the new arc's angles reproduce this segment.
      OdGeVector3d x = m_normal.perpVector(), y = m_normal.crossProduct(x);
      auto angleOf = [&](const OdGePoint3d& p) {
        OdGeVector3d d = p - a.center();
        double ang = std::atan2(d.dotProduct(y), d.dotProduct(x));
        return ang < 0.0 ? ang + kTwoPi : ang;
      };
      arc->setStartAngle(angleOf(from));
      arc->setEndAngle(angleOf(to));
      entitySet.push_back(OdRxObjectPtr(arc.get()));
    }
  }
  return eOk;
}

OdResult OdDbPolyline::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // An empty polyline has no extents.
  if (m_vertices.isEmpty())
    return eInvalidExtents;
  extents = OdGeExtents3d();
  for (unsigned i = 0; i < m_vertices.size(); ++i)
  {
    OdGePoint3d p;
    getPointAt(i, p);
    extents.addPoint(p);
    // Arc segments can bulge past their end vertices, so each adds the box of its own sweep from 0
    // to |theta|.
    if (segType(i) == kArc)
    {
      OdGeCircArc3d a;
      getArcSegAt(i, a);
      OdGeExtents3d e;
      OdGeVector3d u = a.refVec() * a.radius(), v = a.normal().crossProduct(a.refVec()) * a.radius();
      conicExtents(a.center(), u, v, a.startAng(), a.endAng(), e);
      extents.addExt(e);
    }
  }
  return eOk;
}

void OdDbPolyline::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  // pSource must be an OdDbPolyline, as the static_cast assumes.
  const auto* s = static_cast<const OdDbPolyline*>(pSource);
  m_vertices = s->m_vertices;
  m_closed = s->m_closed;
  m_normal = s->m_normal;
  m_elevation = s->m_elevation;
  m_thickness = s->m_thickness;
  m_constantWidth = s->m_constantWidth;
  m_plinegen = s->m_plinegen;
}
