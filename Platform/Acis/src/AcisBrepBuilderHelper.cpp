// AcisBrepBuilderHelper: Ge geometry to ACIS geometry, and the vertices, edges and coedges of a brep build.
#include "AcisBrepBuilderHelper.h"
#include "AcisArena.h"
#include "AcisFileImpl.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GePlane.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ACIS
{
namespace
{
// Used for the quarter-turn shift of swapped ellipses and to wrap angles into [0, 2π).
const double kPi = 3.14159265358979323846;

// Copies a point or vector into the three-double arrays of the ACIS entities.
void put(double out[3], const OdGePoint3d& p)
{
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

void put(double out[3], const OdGeVector3d& v)
{
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

// An ellipse as ACIS keeps it: minor radius at most the major one, minor axis = normal x major axis. A longer
// minor axis becomes the major one, which moves the parameter back a quarter turn.
struct EllipseForm
{
  // Unit normal of the ellipse's plane, majorDir × minorDir.
  OdGeVector3d normal;
  OdGeVector3d major;
  // Minor over major radius, so at most 1.
  double ratio;
  // Added to Ge parameters to get ACIS ones: 0, or -π/2 when the axes are swapped.
  double paramShift;
};

// Example: major radius 2 along x, minor 3 along y gives major = 3y, ratio 2/3, shift -π/2, normal
// z; ACIS's minor axis is then z × y = -x, and at s = t - π/2 the point 3 cos s y - 2 sin s x
// equals Ge's 2 cos t x + 3 sin t y.
EllipseForm ellipseForm(const OdGeVector3d& majorDir, const OdGeVector3d& minorDir, double majorRadius,
                        double minorRadius)
{
  EllipseForm form;
  form.normal = majorDir.crossProduct(minorDir).normal();
  // Equal radii keep the Ge axes and need no shift.
  if (minorRadius <= majorRadius)
  {
    form.major = majorDir.normal() * majorRadius;
    form.ratio = minorRadius / majorRadius;
    form.paramShift = 0;
  }
  else
  {
    form.major = minorDir.normal() * minorRadius;
    form.ratio = majorRadius / minorRadius;
    form.paramShift = -kPi / 2;
  }
  return form;
}

NurbsCurveData nurbsData(const OdGeNurbCurve3d& nurb)
{
  int degree;
  bool rational, periodic;
  OdGeKnotVector knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  nurb.getDefinitionData(degree, rational, periodic, knots, points, weights);
  NurbsCurveData data;
  data.degree = degree;
  // Control points are flattened to x, y, z triples, so the dimension is 3; weights are copied
  // only for rational curves.
  data.dim = 3;
  data.rational = rational;
  data.periodic = periodic;
  data.closed = nurb.isClosed();
  for (int i = 0; i < knots.length(); ++i)
    data.knots.push_back(knots[i]);
  for (const OdGePoint3d& p : points)
  {
    data.points.push_back(p.x);
    data.points.push_back(p.y);
    data.points.push_back(p.z);
  }
  if (rational)
    data.weights.assign(weights.begin(), weights.end());
  return data;
}

NurbsSurfaceData nurbsData(const OdGeNurbSurface& nurb)
{
  int degreeU, degreeV, propsU, propsV, countU, countV;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotVector knotsU, knotsV;
  nurb.getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, points, weights, knotsU, knotsV);
  NurbsSurfaceData data;
  data.degree[0] = degreeU;
  data.degree[1] = degreeV;
  // Rational in either direction makes the whole surface rational, and then all weights are
  // copied.
  data.rational = nurb.isRationalInU() || nurb.isRationalInV();
  // Closure is stored as 0 or 1 per direction.
  data.closure[0] = nurb.isClosedInU() ? 1 : 0;
  data.closure[1] = nurb.isClosedInV() ? 1 : 0;
  data.count[0] = countU;
  data.count[1] = countV;
  for (int i = 0; i < knotsU.length(); ++i)
    data.knots[0].push_back(knotsU[i]);
  for (int i = 0; i < knotsV.length(); ++i)
    data.knots[1].push_back(knotsV[i]);
  // Both forms run over v fastest.
  for (const OdGePoint3d& p : points)
  {
    data.points.push_back(p.x);
    data.points.push_back(p.y);
    data.points.push_back(p.z);
  }
  if (data.rational)
    data.weights.assign(weights.begin(), weights.end());
  return data;
}
} // namespace

// m_tol's equal-point tolerance of 0.001 is the floor for checkDegeneracy and, scaled by 1e-3, for
// curve approximation.
AcisBrepBuilderHelper::AcisBrepBuilderHelper() : m_pFile(new File), m_pArena(new EntityArena(0, true)), m_tol(0.001)
{
}

AcisBrepBuilderHelper::~AcisBrepBuilderHelper()
{
  // After getAcisData(true) m_pFile is null and the caller owns the file, so this delete does
  // nothing.
  delete m_pFile;
}

File* AcisBrepBuilderHelper::getAcisData(bool bGiveUp)
{
  File* pFile = m_pFile;
  // Giving the file up drops every record and index, since they point into that file; from then on
  // file() throws eNullFile.
  if (bGiveUp)
  {
    m_pFile = nullptr;
    m_surfaces.clear();
    m_curves.clear();
    m_curveIndex.clear();
    m_surfaceIndex.clear();
    m_lastCoedge.clear();
  }
  return pFile;
}

void AcisBrepBuilderHelper::reserve(size_t faces, size_t loops, size_t edges, size_t coedges)
{
  // A face and its surface, its loops and coedges; an edge, its curve, and about a vertex and its point.
  File& f = file();
  // Example: an empty file with 10 faces, 10 loops, 24 edges and 48 coedges reserves 0 + 20 + 10 +
  // 48 + 96 + 8 = 182 entities.
  FileImpl::reserve(f, f.entities().size() + 2 * faces + loops + coedges + 4 * edges + 8);
  m_surfaces.reserve(m_surfaces.size() + faces);
  m_curves.reserve(m_curves.size() + edges);
}

File& AcisBrepBuilderHelper::file() const
{
  if (!m_pFile)
    throw OdError(eNullFile);
  return *m_pFile;
}

// Each made surface is recorded with its Ge source, either kept or copied, so that geSurface can
// find it later; unsupported types give eInvalidInput and leave no record. The tolerance is
// ignored.
Surface* AcisBrepBuilderHelper::createACISSurface(const OdGeSurface* pSurface, double, OdResult& res)
{
  res = eOk;
  if (!pSurface)
  {
    res = eInvalidInput;
    return nullptr;
  }
  // Reversed Ge normals stay reversed: planes turn their normal, cones and cylinders negate the half angle's
  // sine and cosine, spheres and tori negate their (minor) radius, splines carry the flag.
  const bool reversed = pSurface->isNormalReversed();
  // -1 when the Ge normal is reversed; it flips the cone angle terms and the sphere and torus
  // radii.
  const double sense = reversed ? -1.0 : 1.0;
  Surface* pMade = nullptr;
  switch (pSurface->type())
  {
  case OdGe::kPlane:
  {
    const OdGePlane& plane = static_cast<const OdGePlane&>(*pSurface);
    OdGePoint3d origin;
    OdGeVector3d uAxis, vAxis;
    plane.getCoordSystem(origin, uAxis, vAxis);
    PlaneSurface* s = file().add(new (*m_pArena) PlaneSurface);
    OdGeVector3d normal = plane.normal();
    put(s->root, origin);
    put(s->normal, normal);
    put(s->uDir, uAxis.normal());
    // reverseV is set when Ge's v axis opposes normal × u. Example: normal z, u x, v -y gives z ×
    // x = y, whose dot with -y is negative, so reverseV is true.
    s->reverseV = normal.crossProduct(uAxis).dotProduct(vAxis) < 0;
    pMade = s;
    break;
  }
  case OdGe::kCylinder:
  {
    const OdGeCylinder& cyl = static_cast<const OdGeCylinder&>(*pSurface);
    ConeSurface* s = file().add(new (*m_pArena) ConeSurface);
    put(s->centre, cyl.origin());
    put(s->normal, cyl.axisOfSymmetry().normal());
    // A cylinder is a cone with sine 0: the major axis is the reference axis scaled by the radius,
    // ratio 1 makes it circular, and the cosine carries the reversal.
    put(s->major, cyl.refAxis().normal() * cyl.radius());
    s->ratio = 1;
    s->sine = 0;
    s->cosine = sense;
    s->uScale = cyl.radius();
    pMade = s;
    break;
  }
  case OdGe::kEllipCylinder:
  {
    const OdGeEllipCylinder& cyl = static_cast<const OdGeEllipCylinder&>(*pSurface);
    EllipseForm form = ellipseForm(cyl.majorAxis(), cyl.minorAxis(), cyl.majorRadius(), cyl.minorRadius());
    ConeSurface* s = file().add(new (*m_pArena) ConeSurface);
    put(s->centre, cyl.origin());
    put(s->normal, cyl.axisOfSymmetry().normal());
    put(s->major, form.major);
    s->ratio = form.ratio;
    s->sine = 0;
    s->cosine = sense;
    s->uScale = form.major.length();
    pMade = s;
    break;
  }
  case OdGe::kCone:
  {
    const OdGeCone& cone = static_cast<const OdGeCone&>(*pSurface);
    double cosine, sine;
    cone.getHalfAngle(cosine, sine);
    OdGeVector3d axis = cone.axisOfSymmetry().normal();
    OdGePoint3d base = cone.baseCenter();
    double radius = cone.baseRadius();
    // ACIS needs a base circle: a cone based at its apex is based one unit of radius further along.
    if (radius < 1e-10 && std::fabs(sine) > 1e-12)
    {
      // Example: half angle 30° (cosine 0.866, sine 0.5) moves the base 1.732 along the axis,
      // where the radius is 1.732 × tan 30° = 1.
      base += axis * (cosine / sine);
      radius = 1;
    }
    ConeSurface* s = file().add(new (*m_pArena) ConeSurface);
    put(s->centre, base);
    put(s->normal, axis);
    put(s->major, cone.refAxis().normal() * radius);
    s->ratio = 1;
    s->sine = sine * sense;
    s->cosine = cosine * sense;
    s->uScale = radius;
    pMade = s;
    break;
  }
  case OdGe::kEllipCone:
  {
    const OdGeEllipCone& cone = static_cast<const OdGeEllipCone&>(*pSurface);
    double cosine, sine;
    cone.getHalfAngle(cosine, sine);
    EllipseForm form = ellipseForm(cone.majorAxis(), cone.minorAxis(), cone.majorRadius(), cone.minorRadius());
    // With the axes swapped, the tangent of the half angle is scaled by minor over major. Example:
    // tangent 0.5, radii 1 and 2 give tangent 1, so cosine and sine are both about 0.7071.
    if (form.paramShift != 0)
    {
      // The half angle is measured along the major axis, which is now the shorter one.
      double tangent = sine / cosine * cone.minorRadius() / cone.majorRadius();
      double norm = std::sqrt(1 + tangent * tangent);
      cosine = 1 / norm;
      sine = tangent / norm;
    }
    ConeSurface* s = file().add(new (*m_pArena) ConeSurface);
    put(s->centre, cone.baseCenter());
    put(s->normal, cone.axisOfSymmetry().normal());
    put(s->major, form.major);
    s->ratio = form.ratio;
    s->sine = sine * sense;
    s->cosine = cosine * sense;
    s->uScale = form.major.length();
    pMade = s;
    break;
  }
  case OdGe::kSphere:
  {
    const OdGeSphere& sphere = static_cast<const OdGeSphere&>(*pSurface);
    SphereSurface* s = file().add(new (*m_pArena) SphereSurface);
    put(s->centre, sphere.center());
    // A reversed sphere is stored with a negative radius.
    s->radius = sphere.radius() * sense;
    put(s->uDir, sphere.refAxis().normal());
    put(s->pole, sphere.northAxis().normal());
    pMade = s;
    break;
  }
  case OdGe::kTorus:
  {
    const OdGeTorus& torus = static_cast<const OdGeTorus&>(*pSurface);
    TorusSurface* s = file().add(new (*m_pArena) TorusSurface);
    put(s->centre, torus.center());
    put(s->normal, torus.axisOfSymmetry().normal());
    s->majorRadius = torus.majorRadius();
    // A reversed torus negates only its minor radius.
    s->minorRadius = torus.minorRadius() * sense;
    put(s->uDir, torus.refAxis().normal());
    pMade = s;
    break;
  }
  case OdGe::kNurbSurface:
  {
    SplineSurface* s = file().add(new (*m_pArena) SplineSurface);
    s->setNurbs(nurbsData(static_cast<const OdGeNurbSurface&>(*pSurface)));
    // Splines keep the reversal as a flag, not in their data.
    s->reversed = reversed;
    pMade = s;
    break;
  }
  default:
    res = eInvalidInput;
    return nullptr;
  }
  // The record pairs the ACIS surface with its Ge geometry. With m_bGeometryKept it points at the
  // caller's surface, which must outlive its use here; otherwise the record owns a copy.
  m_surfaces.emplace_back();
  SurfaceRecord& record = m_surfaces.back();
  record.pSurface = pMade;
  if (m_bGeometryKept)
    record.pGe = pSurface;
  else
  {
    record.pOwned.reset(static_cast<OdGeSurface*>(pSurface->copy()));
    record.pGe = record.pOwned.get();
  }
  return pMade;
}

// Cylinders, elliptic cylinders, cones and elliptic cones all map to kCone; null and unsupported
// types give 0.
int AcisBrepBuilderHelper::getACISSurfaceType(const OdGeSurface* pSurface) const
{
  if (!pSurface)
    return 0;
  switch (pSurface->type())
  {
  case OdGe::kPlane:
    return OdGe::kPlane;
  case OdGe::kCylinder:
  case OdGe::kEllipCylinder:
  case OdGe::kCone:
  case OdGe::kEllipCone:
    return OdGe::kCone;
  case OdGe::kSphere:
    return OdGe::kSphere;
  case OdGe::kTorus:
    return OdGe::kTorus;
  case OdGe::kNurbSurface:
    return OdGe::kNurbSurface;
  default:
    return 0;
  }
}

// The 2D curves and surfaces are ignored. Lines and circular and elliptic arcs stay analytic, and
// every other curve becomes a NURBS IntCurve. tol may be raised on return, and unbounded curves
// give eInvalidInput.
Curve* AcisBrepBuilderHelper::createACISCurve(const OdGeCurve3d* pCurve, const OdGeCurve2d*, Surface*,
                                              const OdGeCurve2d*, Surface*, double& tol, OdResult& res)
{
  res = eOk;
  if (!pCurve)
  {
    res = eInvalidInput;
    return nullptr;
  }
  OdGeInterval interval;
  pCurve->getInterval(interval);
  if (!interval.isBounded())
  {
    res = eInvalidInput;
    return nullptr;
  }
  CurveRecord made;
  switch (pCurve->type())
  {
  case OdGe::kLineSeg3d:
  {
    // A line is parameterised by arc length. Example: (0,0,0) to (3,4,0) gives direction (0.6,
    // 0.8, 0) over [0, 5].
    OdGePoint3d start = pCurve->evalPoint(interval.lowerBound());
    OdGeVector3d dir = pCurve->evalPoint(interval.upperBound()) - start;
    double length = dir.length();
    // A zero-length segment gives eDegenerateGeometry and adds nothing to the file.
    if (length <= 0)
    {
      res = eDegenerateGeometry;
      return nullptr;
    }
    StraightCurve* c = file().add(new (*m_pArena) StraightCurve);
    put(c->root, start);
    put(c->dir, dir / length);
    made.pCurve = c;
    made.start = 0;
    made.end = length;
    keep(made, pCurve);
    break;
  }
  case OdGe::kCircArc3d:
  {
    const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(*pCurve);
    EllipseCurve* c = file().add(new (*m_pArena) EllipseCurve);
    put(c->centre, arc.center());
    put(c->normal, arc.normal().normal());
    put(c->major, arc.refVec().normal() * arc.radius());
    c->ratio = 1;
    made.pCurve = c;
    // The major axis is the reference vector scaled by the radius, so Ge's arc parameters carry
    // over unchanged.
    made.start = interval.lowerBound();
    made.end = interval.upperBound();
    keep(made, pCurve);
    break;
  }
  case OdGe::kEllipArc3d:
  {
    const OdGeEllipArc3d& arc = static_cast<const OdGeEllipArc3d&>(*pCurve);
    EllipseForm form = ellipseForm(arc.majorAxis(), arc.minorAxis(), arc.majorRadius(), arc.minorRadius());
    EllipseCurve* c = file().add(new (*m_pArena) EllipseCurve);
    put(c->centre, arc.center());
    put(c->normal, form.normal);
    put(c->major, form.major);
    c->ratio = form.ratio;
    made.pCurve = c;
    // Example: with the axes swapped, Ge's range [0, π] becomes [-π/2, π/2].
    made.start = interval.lowerBound() + form.paramShift;
    made.end = interval.upperBound() + form.paramShift;
    keep(made, pCurve);
    break;
  }
  default:
  {
    std::unique_ptr<OdGeNurbCurve3d> nurb;
    if (pCurve->type() == OdGe::kNurbCurve3d)
      nurb.reset(static_cast<OdGeNurbCurve3d*>(pCurve->copy()));
    else
    {
      // The approximation is never tighter than equalPoint × 1e-3, which is 1e-6 at the default
      // tolerance; tol is raised to what was used, so tol 0 comes back as 1e-6.
      double approxTol = std::max(tol, m_tol.equalPoint() * 1e-3);
      nurb.reset(OdGeNurbCurve3d::convertFrom(pCurve, OdGeTol(approxTol), true));
      if (!nurb)
      {
        res = eInvalidInput;
        return nullptr;
      }
      tol = std::max(tol, approxTol);
    }
    IntCurve* c = file().add(new (*m_pArena) IntCurve);
    c->setNurbs(nurbsData(*nurb));
    OdGeInterval nurbInterval;
    nurb->getInterval(nurbInterval);
    made.pCurve = c;
    made.start = nurbInterval.lowerBound();
    made.end = nurbInterval.upperBound();
    // The record always owns its NURBS, even with m_bGeometryKept, because the parameter range
    // comes from that NURBS; get() is read before the move, and the pointer stays the same through
    // it.
    made.pGe = nurb.get();
    made.pOwned = std::move(nurb);
    break;
  }
  }
  // The pointer is read before made is moved into m_curves.
  Curve* pMade = made.pCurve;
  m_curves.push_back(std::move(made));
  return pMade;
}

void AcisBrepBuilderHelper::keep(CurveRecord& record, const OdGeCurve3d* pCurve) const
{
  if (m_bGeometryKept)
    record.pGe = pCurve;
  else
  {
    record.pOwned.reset(static_cast<OdGeCurve3d*>(pCurve->copy()));
    record.pGe = record.pOwned.get();
  }
}

// True only when both ends are the same vertex and the bounded curve's length is at most max(tol,
// equalPoint). Example: a unit circle closed on one vertex has length 2π > 0.001, so it is not
// degenerate.
bool AcisBrepBuilderHelper::checkDegeneracy(const OdGeCurve3d* pCurve, Vertex* pStart, Vertex* pEnd, double tol) const
{
  if (!pCurve || !pStart || pStart != pEnd)
    return false;
  OdGeInterval interval;
  pCurve->getInterval(interval);
  if (!interval.isBounded())
    return false;
  return pCurve->length(interval.lowerBound(), interval.upperBound()) <= std::max(tol, m_tol.equalPoint());
}

// The Ge curve and tolerance are ignored and flag always comes back false. A non-degenerate edge
// needs a curve made by this helper, whose record gives the parameter range; a degenerate one gets
// no curve and the range [0, 0].
Edge* AcisBrepBuilderHelper::createACISEdge(const OdGeCurve3d*, Curve* pCurve, Vertex* pStart, Vertex* pEnd,
                                            bool bDegenerate, double, OdResult& res, bool& flag)
{
  res = eOk;
  flag = false;
  if (!pStart || !pEnd)
  {
    res = eNullEntityPointer;
    return nullptr;
  }
  const CurveRecord* known = bDegenerate ? nullptr : curveRecord(pCurve);
  if (!bDegenerate && !known)
  {
    res = eInvalidInput;
    return nullptr;
  }
  Edge* pEdge = file().add(new (*m_pArena) Edge);
  pEdge->SetVertices(pStart, pEnd);
  if (bDegenerate)
    pEdge->setParams(0, 0);
  else
  {
    pEdge->SetCurve(pCurve);
    pEdge->setParams(known->start, known->end);
  }
  // A vertex keeps the first edge it was given.
  if (!pStart->GetEdge())
    pStart->SetEdge(pEdge);
  if (!pEnd->GetEdge())
    pEnd->SetEdge(pEdge);
  return pEdge;
}

Coedge* AcisBrepBuilderHelper::createACISCoedge(Edge* pEdge, const OdGeCurve2d*, Surface*, const OdGeSurface*,
                                                bool bReversed, bool flag)
{
  if (!pEdge)
    return nullptr;
  Coedge* pCoedge = file().add(new (*m_pArena) Coedge);
  pCoedge->SetEdge(pEdge);
  // The stored sense is bReversed exclusive-or flag.
  pCoedge->setReversed(bReversed != flag);
  // The partners of an edge form a ring in the order the coedges were made.
  Coedge* pFirst = pEdge->GetCoedge();
  // The first coedge of an edge has no partner.
  if (!pFirst)
  {
    pEdge->SetCoedge(pCoedge);
    return pCoedge;
  }
  // The second becomes the first one's partner, and the first becomes its partner.
  if (!pFirst->GetPartner())
  {
    pFirst->SetPartner(pCoedge);
    pCoedge->SetPartner(pFirst);
    return pCoedge;
  }
  // A ring of two ends at the first coedge's partner; longer rings remember their last.
  auto known = m_lastCoedge.find(pEdge);
  // From the third on, the new coedge goes after the last one and points back to the first.
  // Example: c1, c2 and c3 give the ring c1 → c2 → c3 → c1.
  Coedge* pLast = known != m_lastCoedge.end() ? known->second : pFirst->GetPartner();
  pLast->SetPartner(pCoedge);
  pCoedge->SetPartner(pFirst);
  m_lastCoedge[pEdge] = pCoedge;
  return pCoedge;
}

// A Point, then a Vertex on it; the tolerance is ignored, and the vertex has no edge until
// createACISEdge or createNonmanifoldVertices gives it one.
Vertex* AcisBrepBuilderHelper::createAcisVertex(const OdGePoint3d& position, double)
{
  Point* pPoint = file().add(new (*m_pArena) Point);
  put(pPoint->pos, position);
  Vertex* pVertex = file().add(new (*m_pArena) Vertex);
  pVertex->SetPoint(pPoint);
  return pVertex;
}

// Every vertex still without an edge gets the first edge, in file order, that starts or ends at
// it.
void AcisBrepBuilderHelper::createNonmanifoldVertices()
{
  for (Entity* pEntity : file().entities())
  {
    Edge* pEdge = kind_cast<Edge>(pEntity);
    if (!pEdge)
      continue;
    if (pEdge->GetStart() && !pEdge->GetStart()->GetEdge())
      pEdge->GetStart()->SetEdge(pEdge);
    if (pEdge->GetEnd() && !pEdge->GetEnd()->GetEdge())
      pEdge->GetEnd()->SetEdge(pEdge);
  }
}

const OdGeSurface* AcisBrepBuilderHelper::geSurface(const Surface* pSurface) const
{
  // Records are only appended or all cleared, so a size mismatch means the index is stale; it is
  // rebuilt whole.
  if (m_surfaceIndex.size() != m_surfaces.size())
  {
    m_surfaceIndex.clear();
    for (size_t i = 0; i < m_surfaces.size(); ++i)
      m_surfaceIndex.emplace(m_surfaces[i].pSurface, i);
  }
  auto it = m_surfaceIndex.find(pSurface);
  return it == m_surfaceIndex.end() ? nullptr : m_surfaces[it->second].pGe;
}

const AcisBrepBuilderHelper::CurveRecord* AcisBrepBuilderHelper::curveRecord(const Curve* pCurve) const
{
  if (!pCurve)
    return nullptr;
  // A shortcut for the common case of an edge made right after its curve.
  if (!m_curves.empty() && m_curves.back().pCurve == pCurve)
    return &m_curves.back();
  if (m_curveIndex.size() != m_curves.size())
  {
    m_curveIndex.clear();
    for (size_t i = 0; i < m_curves.size(); ++i)
      m_curveIndex.emplace(m_curves[i].pCurve, i);
  }
  auto it = m_curveIndex.find(pCurve);
  return it == m_curveIndex.end() ? nullptr : &m_curves[it->second];
}

const OdGeCurve3d* AcisBrepBuilderHelper::geCurve(const Curve* pCurve) const
{
  const CurveRecord* record = curveRecord(pCurve);
  return record ? record->pGe : nullptr;
}

// Reorders an edge's partner ring by the angle at which each face leaves the edge about its
// tangent. It fails and leaves the ring unchanged when a curve, surface or usable direction is
// missing.
bool AcisBrepBuilderHelper::sortCoedgeAroundEdge(Edge* pEdge)
{
  if (!pEdge || !pEdge->GetCoedge())
    return false;
  std::vector<Coedge*> ring;
  Coedge* pCoedge = pEdge->GetCoedge();
  do
  {
    ring.push_back(pCoedge);
    pCoedge = pCoedge->GetPartner();
  } while (pCoedge && pCoedge != pEdge->GetCoedge() && ring.size() <= file().entities().size());
  // One or two coedges have only one cyclic order.
  if (ring.size() < 3)
    return true;
  const OdGeCurve3d* pCurve = geCurve(pEdge->GetCurve());
  if (!pCurve)
    return false;
  OdGeInterval interval;
  pCurve->getInterval(interval);
  OdGeVector3dArray derivs;
  // The tangent is taken from the first derivative at the middle of the curve's interval.
  OdGePoint3d mid = pCurve->evalPoint(0.5 * (interval.lowerBound() + interval.upperBound()), 1, derivs);
  OdGeVector3d tangent = derivs[0].normal();
  if (tangent.isZeroLength())
    return false;
  // Where each face leaves the edge, seen along the edge: left of its coedge, looking against the face normal.
  std::vector<std::pair<double, Coedge*>> byAngle;
  OdGeVector3d reference;
  for (Coedge* c : ring)
  {
    Loop* pLoop = c->GetLoop();
    Face* pFace = pLoop ? pLoop->GetFace() : nullptr;
    const OdGeSurface* pSurface = pFace ? geSurface(pFace->GetSurface()) : nullptr;
    if (!pSurface)
      return false;
    OdGeVector3dArray sd;
    OdGeVector3d normal;
    // The face normal is taken at the surface parameter of the mid point and flipped for reversed
    // faces.
    pSurface->evalPoint(pSurface->paramOf(mid), 1, sd, normal);
    if (pFace->isReversed())
      normal = -normal;
    OdGeVector3d along = c->isReversed() ? -tangent : tangent;
    OdGeVector3d into = normal.crossProduct(along);
    // Removing the tangent component leaves a direction across the edge into the face; a zero
    // result means the face is tangent there and cannot be ordered.
    into -= tangent * into.dotProduct(tangent);
    if (into.length() < 1e-12)
      return false;
    into.normalize();
    if (byAngle.empty())
      reference = into;
    // Signed angle from the first coedge's direction about the tangent, wrapped into [0, 2π), so
    // the first coedge sits at 0.
    double angle = std::atan2(reference.crossProduct(into).dotProduct(tangent), reference.dotProduct(into));
    if (angle < 0)
      angle += 2 * kPi;
    byAngle.emplace_back(angle, c);
  }
  // A stable sort keeps ring order among equal angles.
  std::stable_sort(byAngle.begin(), byAngle.end(),
                   [](const std::pair<double, Coedge*>& a, const std::pair<double, Coedge*>& b) { return a.first < b.first; });
  // The ring is relinked in angle order, and m_lastCoedge is updated so that later coedges go
  // after the highest angle.
  for (size_t i = 0; i < byAngle.size(); ++i)
    byAngle[i].second->SetPartner(byAngle[(i + 1) % byAngle.size()].second);
  pEdge->SetCoedge(byAngle.front().second);
  m_lastCoedge[pEdge] = byAngle.back().second;
  return true;
}

} // namespace ACIS
