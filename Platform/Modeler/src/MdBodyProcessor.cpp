// Body processing, region assembly and the simple body generators.
#include "MdBodyProcessor.h"

#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlanarEnt.h"
#include "MdTestHooks.h"
#include "OdError.h"

#include <algorithm>
#include <memory>

// Linear search of the option list; an empty list gives false, and an option stored more than once
// still counts as one hit.
bool OdMdBodyProcessorSettings::has(int option) const
{
  return std::find(m_options.begin(), m_options.end(), option) != m_options.end();
}

OdResult OdMdBodyProcessor::run()
{
  // The tolerance comes first and every option follows it in list order, so the recorded values
  // are [equalPoint, o1, o2, ...].
  std::vector<double> values{m_settings.tolerance().equalPoint()};
  for (int o : m_settings.options())
    values.push_back(o);
  MdTestHooks::record("bodyProcessor", values);
  int forced;
  // A forced code is returned before the body is even looked at, so it takes precedence over the
  // input checks below.
  if (MdTestHooks::takeForcedCode("bodyProcessor", forced))
    return OdResult(forced);
  if (!m_pBody)
    return eInvalidInput;
  // The body is valid only if every face has a surface and every edge has a curve; the first one
  // missing either ends the check with eInvalidInput.
  for (const OdMdFace* f : m_pBody->getFaces())
    if (!f->surface())
      return eInvalidInput;
  for (const OdMdEdge* e : m_pBody->getEdges())
    if (!e->curve())
      return eInvalidInput;
  return eOk;
}

OdResult OdMdBodyExt::assembleFacesRegions()
{
  if (!m_pBody)
    return eInvalidInput;
  // Only the face count is recorded; with a body present the result is always eOk.
  MdTestHooks::record("assembleFacesRegions", {double(m_pBody->getFaces().size())});
  return eOk;
}

namespace
{
OdMdVertex* endVertex(OdMdBody& body, const OdGeCurve3d& c, double t)
{
  // Every call adds a new vertex at the curve's point for t; nothing here merges it with an
  // existing vertex.
  return body.addVertex(c.evalPoint(t));
}
}  // namespace

OdMdBody* OdMdSimpleBodyGenerator::createWireBodyFromPoints(const OdGePoint3dArray& points, bool closed)
{
  MdTestHooks::record("createWireBodyFromPoints", {double(points.size()), closed ? 1.0 : 0.0});
  // A single point or an empty array gives no body.
  if (points.size() < 2)
    return nullptr;
  std::unique_ptr<OdMdBody> body(new OdMdBody);
  std::vector<OdMdVertex*> vertices;
  for (const OdGePoint3d& p : points)
    vertices.push_back(body->addVertex(p));
  unsigned n = points.size();
  // A closing segment is added only when closed and there are at least three points: 4 closed
  // points give 4 edges (the last runs 3 to 0), while 2 closed points give 1 edge, never two edges
  // between the same pair.
  unsigned segments = closed && n > 2 ? n : n - 1;
  for (unsigned i = 0; i < segments; ++i)
  {
    OdMdVertex* a = vertices[i];
    // The modulo only wraps on the closing segment, where i + 1 == n.
    OdMdVertex* b = vertices[(i + 1) % n];
    body->addEdge(new OdGeLineSeg3d(a->point(), b->point()), OdGeInterval(0.0, 1.0), a, b);
  }
  // Until this release the unique_ptr deletes the body if anything above throws.
  return body.release();
}

OdMdBody* OdMdSimpleBodyGenerator::createBodyFromCurve(OdGeCurve3d* pCurve, bool flag, const OdGeInterval& interval,
                                                      double tol)
{
  // Ownership is taken at once, so every early return below deletes the curve.
  std::unique_ptr<OdGeCurve3d> curve(pCurve);
  MdTestHooks::record("createBodyFromCurve", {flag ? 1.0 : 0.0, tol});
  if (!curve)
    return nullptr;
  OdGeInterval iv = interval;
  // An unbounded interval falls back to the curve's own; if that is unbounded as well (an infinite
  // line), no body is made.
  if (!iv.isBounded())
    curve->getInterval(iv);
  if (!iv.isBounded())
    return nullptr;
  std::unique_ptr<OdMdBody> body(new OdMdBody);
  OdMdVertex* a = endVertex(*body, *curve, iv.lowerBound());
  // When the end point matches the start within tol (a full circle), both ends share one vertex
  // and the edge is closed.
  OdMdVertex* b = curve->evalPoint(iv.upperBound()).isEqualTo(a->point(), OdGeTol(tol)) ? a
                                                                                          : endVertex(*body, *curve, iv.upperBound());
  body->addEdge(curve.release(), iv, a, b);
  return body.release();
}

OdMdBody* OdMdSimpleBodyGenerator::createBodyFromSplitCurve(OdGeCurve3d* pCurve, const OdArray<OdGeInterval>& intervals,
                                                           bool flag, double tol)
{
  std::unique_ptr<OdGeCurve3d> curve(pCurve);
  MdTestHooks::record("createBodyFromSplitCurve", {double(intervals.size()), flag ? 1.0 : 0.0, tol});
  // A null curve or an empty interval list gives null, and the curve is deleted on return.
  if (!curve || intervals.isEmpty())
    return nullptr;
  OdGeInterval whole;
  curve->getInterval(whole);
  std::unique_ptr<OdMdBody> body(new OdMdBody);
  OdMdVertex* prev = nullptr;
  for (const OdGeInterval& given : intervals)
  {
    // An open side takes the curve's own bound: given (-inf, 3] on a curve over [0, 10], the piece
    // is [0, 3].
    double lo = given.isBoundedBelow() ? given.lowerBound() : whole.lowerBound();
    double hi = given.isBoundedAbove() ? given.upperBound() : whole.upperBound();
    // Consecutive pieces that meet share the previous end vertex; the end vertex b is always new,
    // so the last piece never joins the first.
    OdMdVertex* a = prev && prev->point().isEqualTo(curve->evalPoint(lo), OdGeTol(tol)) ? prev
                                                                                         : endVertex(*body, *curve, lo);
    OdMdVertex* b = endVertex(*body, *curve, hi);
    // Each edge gets its own copy; the curve passed in is deleted when this function returns.
    body->addEdge(static_cast<OdGeCurve3d*>(curve->copy()), OdGeInterval(lo, hi), a, b);
    prev = b;
  }
  return body.release();
}

OdMdBody* OdMdSimpleBodyGenerator::createBodyFromSurface(OdGeSurface* pSurface, bool flag, const OdGeUvBox& box,
                                                        double tol, const OdGeVector3d* pDirection)
{
  std::unique_ptr<OdGeSurface> surface(pSurface);
  MdTestHooks::record("createBodyFromSurface", {flag ? 1.0 : 0.0, tol, pDirection ? 1.0 : 0.0});
  // Only planar surfaces with a bounded box are accepted; anything else gives null and deletes the
  // surface.
  if (!surface || !surface->isKindOf(OdGe::kPlanarEnt) || !box.isBounded())
    return nullptr;
  const OdGeInterval& u = box.intervals[0];
  const OdGeInterval& v = box.intervals[1];
  // Both ranges must be longer than tol, and the surface must accept the box as its envelope.
  if (!(u.length() > tol && v.length() > tol) || !surface->setEnvelope(u, v))
    return nullptr;
  const OdGePoint2d corners[4] = {{u.lowerBound(), v.lowerBound()}, {u.upperBound(), v.lowerBound()},
                                  {u.upperBound(), v.upperBound()}, {u.lowerBound(), v.upperBound()}};
  const bool reversed =
      pDirection && static_cast<const OdGePlanarEnt*>(surface.get())->normal().dotProduct(*pDirection) < 0;
  std::unique_ptr<OdMdBody> body(new OdMdBody);
  OdMdVertex* vertices[4];
  for (int i = 0; i < 4; ++i)
    vertices[i] = body->addVertex(surface->evalPoint(corners[i]));
  OdMdFace* face = body->addComplex()->addShell()->addFace(surface.release(), reversed);
  OdMdLoop* loop = face->addLoop();
  // Counter-clockwise in the parameters (clockwise for a turned face): the face lies to the left along its normal.
  OdMdEdge* edges[4];
  for (int i = 0; i < 4; ++i)
    edges[i] = body->addEdge(new OdGeLineSeg3d(vertices[i]->point(), vertices[(i + 1) % 4]->point()),
                             OdGeInterval(0.0, 1.0), vertices[i], vertices[(i + 1) % 4]);
  for (int k = 0; k < 4; ++k)
  {
    // When reversed, the edges are taken 3, 2, 1, 0, each used backwards: k = 0 uses edge 3
    // (corner 3 to 0) run from 0 to 3, so the loop goes 0, 3, 2, 1.
    const int i = reversed ? 3 - k : k;
    // The parameter line follows the edge from corners[i] to corners[i + 1]; the reversed flag
    // gives the coedge's direction.
    loop->addCoedge(edges[i], reversed, new OdGeLineSeg2d(corners[i], corners[(i + 1) % 4]));
  }
  return body.release();
}
