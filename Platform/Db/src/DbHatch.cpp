// Hatches: their plane, pattern and loops of 2D curves, the area the loops enclose.
#include "DbClassMembers.h"
#include "DbHatch.h"
#include "DbPlainMembers.h"

#include "Ge/GeCurve2d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GePlane.h"
#include "OdError.h"

#include <cmath>
#include <memory>

DB_CONS_DEFINE_MEMBERS(OdDbHatch, OdDbEntity)

OdDbHatch::~OdDbHatch()
{
  clearLoops();
}

void OdDbHatch::clearLoops()
{
  for (Loop& loop : m_loops)
    for (OdGeCurve2d* c : loop.edges)
      delete c;
  m_loops.clear();
}

DB_PLAIN_GET(OdDbHatch, OdGeVector3d, normal, m_normal)
DB_PLAIN_PROPERTY(OdDbHatch, double, elevation, setElevation, m_elevation)
DB_PLAIN_PROPERTY(OdDbHatch, bool, associative, setAssociative, m_associative)
DB_PLAIN_GET(OdDbHatch, OdDbHatch::HatchPatternType, patternType, m_patternType)
DB_PLAIN_GET(OdDbHatch, OdString, patternName, m_patternName)
DB_PLAIN_PROPERTY(OdDbHatch, double, patternAngle, setPatternAngle, m_patternAngle)
DB_PLAIN_PROPERTY(OdDbHatch, double, patternScale, setPatternScale, m_patternScale)
DB_PLAIN_PROPERTY(OdDbHatch, double, patternSpace, setPatternSpace, m_patternSpace)

void OdDbHatch::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  if (normal.isZeroLength())
    throw OdError(eInvalidInput);
  m_normal = normal.normal();
}

OdGeMatrix3d OdDbHatch::planeToWorld() const
{
  const OdGeVector3d x = m_normal.perpVector();
  const OdGeVector3d y = m_normal.crossProduct(x).normal();
  return OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin + m_normal * m_elevation, x, y, m_normal);
}

OdResult OdDbHatch::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  planeToWorld().getCoordSystem(origin, x, y, z);
  plane.set(origin, x, y);
  planarity = OdDb::kPlanar;
  return eOk;
}

void OdDbHatch::setPattern(HatchPatternType patType, const OdString& patName)
{
  assertWriteEnabled();
  m_patternType = patType;
  m_patternName = patName;
}

bool OdDbHatch::isSolidFill() const
{
  assertReadEnabled();
  return m_patternType == kPreDefined && m_patternName.iCompare(L"SOLID") == 0;
}

namespace
{
bool ends(const OdGeCurve2d& c, OdGePoint2d& start, OdGePoint2d& end)
{
  OdGeInterval range;
  c.getInterval(range);
  if (!range.isBounded())
    return false;
  start = c.evalPoint(range.lowerBound());
  end = c.evalPoint(range.upperBound());
  return true;
}

void checkEdges(const OdDbHatch::EdgeArray& edges)
{
  if (edges.isEmpty())
    throw OdError(eInvalidInput);
  for (const OdGeCurve2d* c : edges)
    if (!c)
      throw OdError(eInvalidInput);
}
}  // namespace

void OdDbHatch::appendOrderedLoop(OdInt32 loopType, const EdgeArray& edgePtrs)
{
  assertWriteEnabled();
  checkEdges(edgePtrs);
  m_loops.push_back(Loop{loopType, edgePtrs});
}

void OdDbHatch::appendLoop(OdInt32 loopType, const EdgeArray& edgePtrs)
{
  assertWriteEnabled();
  checkEdges(edgePtrs);
  const double tol = OdGeContext::gTol.equalPoint();
  struct End
  {
    OdGePoint2d start, end;
  };
  OdArray<End> endsOf;
  for (const OdGeCurve2d* c : edgePtrs)
  {
    End e;
    if (!ends(*c, e.start, e.end))
      throw OdError(eInvalidInput);
    endsOf.push_back(e);
  }
  // Each next curve is the first unused one starting where the chain ends, else one ending there (turned round).
  EdgeArray chain;
  OdArray<bool> turn, used;
  used.resize(edgePtrs.size(), false);
  chain.push_back(edgePtrs[0]);
  turn.push_back(false);
  used[0] = true;
  OdGePoint2d at = endsOf[0].end;
  for (unsigned n = 1; n < edgePtrs.size(); ++n)
  {
    int found = -1;
    bool back = false;
    for (unsigned i = 0; i < edgePtrs.size() && found < 0; ++i)
      if (!used[i] && endsOf[i].start.isEqualTo(at, OdGeTol(tol)))
        found = int(i);
    for (unsigned i = 0; i < edgePtrs.size() && found < 0; ++i)
      if (!used[i] && endsOf[i].end.isEqualTo(at, OdGeTol(tol)))
      {
        found = int(i);
        back = true;
      }
    if (found < 0)
      throw OdError(eInvalidInput);
    used[found] = true;
    chain.push_back(edgePtrs[found]);
    turn.push_back(back);
    at = back ? endsOf[found].start : endsOf[found].end;
  }
  if (!at.isEqualTo(endsOf[0].start, OdGeTol(tol)))
    throw OdError(eInvalidInput);
  for (unsigned i = 0; i < chain.size(); ++i)
    if (turn[i])
      chain[i]->reverseParam();
  m_loops.push_back(Loop{loopType, chain});
}

int OdDbHatch::numLoops() const
{
  assertReadEnabled();
  return int(m_loops.size());
}

const OdDbHatch::Loop& OdDbHatch::loopAt(int loopIndex) const
{
  assertReadEnabled();
  if (loopIndex < 0 || loopIndex >= int(m_loops.size()))
    throw OdError(eInvalidIndex);
  return m_loops[loopIndex];
}

OdInt32 OdDbHatch::loopTypeAt(int loopIndex) const
{
  return loopAt(loopIndex).type;
}

void OdDbHatch::getLoopAt(int loopIndex, OdInt32& loopType, EdgeArray& edgePtrs) const
{
  const Loop& loop = loopAt(loopIndex);
  loopType = loop.type;
  edgePtrs = loop.edges;
}

namespace
{
// Points along the loop, 32 per curve that is not a segment.
OdGePoint2dArray loopPolygon(const OdDbHatch::EdgeArray& edges)
{
  OdGePoint2dArray points;
  for (const OdGeCurve2d* c : edges)
  {
    OdGeInterval range;
    c->getInterval(range);
    if (!range.isBounded())
      continue;
    const int n = c->type() == OdGe::kLineSeg2d ? 1 : 32;
    for (int k = 0; k < n; ++k)
      points.push_back(c->evalPoint(range.lowerBound() + range.length() * k / n));
  }
  return points;
}

// Twice the signed area swept by the curve about the origin (x dy - y dx), by Gauss-Legendre quadrature.
double sweptArea(const OdGeCurve2d& c)
{
  OdGeInterval range;
  c.getInterval(range);
  if (!range.isBounded())
    return 0.0;
  static const double kNodes[4] = {0.3399810435848563, 0.8611363115940526, -0.3399810435848563, -0.8611363115940526};
  static const double kWeights[4] = {0.6521451548625461, 0.3478548451374538, 0.6521451548625461, 0.3478548451374538};
  const int pieces = c.type() == OdGe::kLineSeg2d ? 1 : 64;
  const double h = range.length() / pieces;
  double sum = 0.0;
  for (int p = 0; p < pieces; ++p)
    for (int k = 0; k < 4; ++k)
    {
      const double t = range.lowerBound() + h * (p + 0.5 + 0.5 * kNodes[k]);
      OdGeVector2dArray d;
      const OdGePoint2d q = c.evalPoint(t, 1, d);
      sum += kWeights[k] * 0.5 * h * (q.x * d[0].y - q.y * d[0].x);
    }
  return sum;
}

bool inside(const OdGePoint2d& p, const OdGePoint2dArray& polygon)
{
  bool in = false;
  for (unsigned i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
  {
    const OdGePoint2d& a = polygon[i];
    const OdGePoint2d& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}
}  // namespace

OdResult OdDbHatch::getArea(double& area) const
{
  assertReadEnabled();
  OdArray<OdGePoint2dArray> polygons;
  OdArray<double> areas;
  for (const Loop& loop : m_loops)
  {
    double twice = 0.0;
    for (const OdGeCurve2d* c : loop.edges)
      twice += sweptArea(*c);
    areas.push_back(std::fabs(0.5 * twice));
    polygons.push_back(loopPolygon(loop.edges));
  }
  area = 0.0;
  for (unsigned i = 0; i < m_loops.size(); ++i)
  {
    if (polygons[i].isEmpty())
      continue;
    int around = 0;
    for (unsigned j = 0; j < m_loops.size(); ++j)
      if (j != i && polygons[j].size() > 2 && inside(polygons[i][0], polygons[j]))
        ++around;
    area += around % 2 ? -areas[i] : areas[i];
  }
  return eOk;
}

OdResult OdDbHatch::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdGeMatrix3d from = planeToWorld();
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  from.getCoordSystem(o, x, y, z);
  const OdGePoint3d o2 = xform * o;
  const OdGeVector3d x2 = xform * x, y2 = xform * y;
  const OdGeVector3d n2 = x2.crossProduct(y2);
  if (n2.isZeroLength())
    return eInvalidInput;
  OdGeVector3d normal = n2.normal();
  const OdGeMatrix3d to = OdGeMatrix3d().setCoordSystem(OdGePoint3d::kOrigin + normal * (o2 - OdGePoint3d::kOrigin).dotProduct(normal),
                                                        normal.perpVector(), normal.crossProduct(normal.perpVector()).normal(),
                                                        normal);
  // Old plane coordinates to new plane coordinates.
  const OdGeMatrix3d m = to.inverse() * xform * from;
  OdGeMatrix2d m2;
  m2.setCoordSystem(OdGePoint2d(m(0, 3), m(1, 3)), OdGeVector2d(m(0, 0), m(1, 0)), OdGeVector2d(m(0, 1), m(1, 1)));
  for (Loop& loop : m_loops)
    for (OdGeCurve2d* c : loop.edges)
      c->transformBy(m2);
  m_normal = normal;
  m_elevation = (o2 - OdGePoint3d::kOrigin).dotProduct(normal);
  return eOk;
}

OdResult OdDbHatch::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  const OdGeMatrix3d toWorld = planeToWorld();
  for (const Loop& loop : m_loops)
    for (const OdGePoint2d& p : loopPolygon(loop.edges))
      extents.addPoint(toWorld * OdGePoint3d(p.x, p.y, 0.0));
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

void OdDbHatch::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const OdDbHatch* source = static_cast<const OdDbHatch*>(pSource);
  if (source == this)
    return;
  m_normal = source->m_normal;
  m_elevation = source->m_elevation;
  m_associative = source->m_associative;
  m_patternType = source->m_patternType;
  m_patternName = source->m_patternName;
  m_patternAngle = source->m_patternAngle;
  m_patternScale = source->m_patternScale;
  m_patternSpace = source->m_patternSpace;
  clearLoops();
  for (const Loop& loop : source->m_loops)
  {
    Loop copy{loop.type, EdgeArray()};
    for (const OdGeCurve2d* c : loop.edges)
      copy.edges.push_back(static_cast<OdGeCurve2d*>(c->copy()));
    m_loops.push_back(copy);
  }
}
