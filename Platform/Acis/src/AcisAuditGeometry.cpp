// The audit's look at geometry: vertices on the curves of the edges they bound, edges on the surfaces of the faces
// they bound, within the tolerance the data gives each.
#include "AcisEntityExtra.h"
#include "AcisFileImpl.h"

#include "Ge/GeCurve3d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GeSurface.h"
#include "Ge/GeVector3dArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace ACIS
{

const io::PackedTokens* FileImpl::tailOf(const Entity* e)
{
  return e && e->extras() ? &e->extras()->tail : nullptr;
}

namespace
{
// Points of an edge tried against its faces' surfaces, as fractions of its range.
const double kEdgeSamples[] = {0.25, 0.5, 0.75};
// The least tolerance, relative to the size of the data (the box of its vertices): healed files of other producers
// leave gaps of a ten-thousandth of their size between vertices, curves and surfaces that their headers' absolute
// resolution does not cover.
const double kRelativeTolerance = 1e-3;
// Nodes of the grid each way from which a spline surface's nearest point is sought.
const int kGridCuts = 16;

// The tolerance of a tolerant vertex, edge or coedge ("tvertex-vertex", "tedge-edge", "tcoedge-coedge"): the first
// number after what the library reads of its type. 0 for others.
double ownTolerance(const Entity* e)
{
  if (!e)
    return 0;
  const std::string_view name = FileImpl::typeNameOf(e);
  if (name.size() < 2 || name[0] != 't' || name.find('-') == std::string_view::npos)
    return 0;
  const io::PackedTokens* tail = FileImpl::tailOf(e);
  double tolerance = 0;
  bool found = false;
  if (tail)
    tail->forEach([&](const io::Token& t) {
      if (!found && t.kind == io::Kind::Double)
      {
        tolerance = std::fabs(t.d[0]);
        found = true;
      }
    });
  return std::isfinite(tolerance) ? tolerance : 0;
}

// How far the curve's evaluable form may stray from the curve: the fit of a procedural curve's spline.
double fitOf(const Curve* c)
{
  const IntCurve* ic = dynamic_cast<const IntCurve*>(c);
  NurbsCurveData d;
  if (!ic || ic->nurbs(d) || !ic->approximation(d))
    return 0;
  return std::isfinite(d.fitTolerance) ? d.fitTolerance : 0;
}

OdGePoint3d pointOf(const Vertex* v)
{
  const double* p = v->GetPoint()->pos;
  return OdGePoint3d(p[0], p[1], p[2]);
}

std::string describe(const char* what, double gap, double tolerance)
{
  char text[160];
  std::snprintf(text, sizeof text, "%s by %.6g (tolerance %.3g)", what, gap, tolerance);
  return text;
}

// A surface and, for a spline, a grid of its points: the distance of a point to it from the nearest node by Newton's
// steps, the library's own projection (a search of its own each time) only where that leaves a gap.
class SurfaceDistance
{
public:
  explicit SurfaceDistance(OdGeSurface* surface) : m_surface(surface)
  {
    if (!surface || surface->type() != OdGe::kNurbSurface)
      return;
    surface->getEnvelope(m_u, m_v);
    if (!m_u.isBounded() || !m_v.isBounded())
      return;
    for (int i = 0; i <= kGridCuts; ++i)
      for (int j = 0; j <= kGridCuts; ++j)
      {
        const OdGePoint2d uv(m_u.lowerBound() + m_u.length() * i / kGridCuts,
                             m_v.lowerBound() + m_v.length() * j / kGridCuts);
        m_grid.push_back({uv, surface->evalPoint(uv)});
      }
  }

  // The distance from the point to the surface; within `enough`, any bound on it will do.
  double to(const OdGePoint3d& p, double enough) const
  {
    if (m_grid.empty())
      return m_surface->distanceTo(p);
    OdGePoint2d uv = m_grid.front().first;
    double best = p.distanceTo(m_grid.front().second);
    for (const auto& node : m_grid)
      if (p.distanceTo(node.second) < best)
      {
        best = p.distanceTo(node.second);
        uv = node.first;
      }
    for (int step = 0; step < 12 && best > enough; ++step)
    {
      OdGeVector3dArray d;
      const OdGePoint3d at = m_surface->evalPoint(uv, 1, d);
      if (d.size() < 2)
        break;
      const OdGeVector3d r = p - at;
      const double a = d[0].dotProduct(d[0]), b = d[0].dotProduct(d[1]), c = d[1].dotProduct(d[1]);
      const double det = a * c - b * b;
      if (!(std::fabs(det) > 1e-300))
        break;
      const double x = r.dotProduct(d[0]), y = r.dotProduct(d[1]);
      uv.x = std::min(std::max(uv.x + (c * x - b * y) / det, m_u.lowerBound()), m_u.upperBound());
      uv.y = std::min(std::max(uv.y + (a * y - b * x) / det, m_v.lowerBound()), m_v.upperBound());
      best = std::min(best, p.distanceTo(m_surface->evalPoint(uv)));
    }
    return best <= enough ? best : std::min(best, m_surface->distanceTo(p));
  }

  bool valid() const { return m_surface != nullptr; }

private:
  std::unique_ptr<OdGeSurface> m_surface;
  OdGeInterval m_u, m_v;
  std::vector<std::pair<OdGePoint2d, OdGePoint3d>> m_grid;
};

// The size of the data: the diagonal of the box of its vertices.
double sizeOf(const File& f)
{
  OdGeExtents3d box;
  for (const Entity* e : f.entities())
    if (const Vertex* v = kind_cast<Vertex>(e))
      if (!v->isDeleted() && v->GetPoint())
        box.addPoint(pointOf(v));
  const double size = box.isValidExtents() ? box.diagonal().length() : 0.0;
  return std::isfinite(size) ? size : 0.0;
}

class GapFinder
{
public:
  GapFinder(const File& f, std::vector<FileImpl::GeometryGap>& gaps)
      : m_file(f), m_gaps(gaps), m_limit(f.entities().size() + 1),
        m_base(std::max(std::isfinite(FileImpl::resabs(f)) ? std::fabs(FileImpl::resabs(f)) : 0.0,
                        sizeOf(f) * kRelativeTolerance))
  {
  }

  void run()
  {
    for (const Entity* e : m_file.entities())
      if (const Edge* edge = kind_cast<Edge>(e))
        if (!edge->isDeleted())
          checkEdge(edge);
  }

private:
  // Gaps up to the tolerance pass; a factor over it leaves room for the rounding of the numbers written.
  bool beyond(double gap, double tolerance) const { return !(gap <= tolerance * 1.01); }

  void checkEdge(const Edge* edge)
  {
    const Curve* curve = edge->GetCurve();
    if (!curve)
      return;
    std::unique_ptr<OdGeCurve3d> whole(curve->getGeCurve());
    if (!whole)
      return;
    const double edgeTolerance = std::max({m_base, ownTolerance(edge), fitOf(curve)});
    const Vertex* ends[2] = {edge->GetStart(), edge->GetEnd() != edge->GetStart() ? edge->GetEnd() : nullptr};
    for (const Vertex* v : ends)
    {
      if (!v || !v->GetPoint())
        continue;
      const double tolerance = std::max(edgeTolerance, ownTolerance(v));
      const double gap = whole->distanceTo(pointOf(v));
      if (beyond(gap, tolerance))
        m_gaps.push_back({v, describe("vertex lies off the curve of its edge", gap, tolerance)});
    }
    if (!edge->hasParams())
      return;
    std::unique_ptr<OdGeCurve3d> part(edge->getGeCurve());
    OdGeInterval range;
    if (!part)
      return;
    part->getInterval(range);
    if (!range.isBounded())
      return;
    OdGePoint3d samples[sizeof kEdgeSamples / sizeof kEdgeSamples[0]];
    for (size_t i = 0; i < sizeof kEdgeSamples / sizeof kEdgeSamples[0]; ++i)
      samples[i] = part->evalPoint(range.lowerBound() + range.length() * kEdgeSamples[i]);
    // Each face that the edge bounds, once.
    const Coedge* first = edge->GetCoedge();
    const Coedge* c = first;
    const Face* last = nullptr;
    for (size_t n = 0; c && n < m_limit; ++n)
    {
      const Loop* loop = c->GetEdge() == edge ? kind_cast<Loop>(c->GetOwner()) : nullptr;
      const Face* face = loop ? loop->GetFace() : nullptr;
      if (face && face != last && !face->isDeleted())
      {
        last = face;
        if (const SurfaceDistance* surface = surfaceOf(face->GetSurface()))
        {
          const double tolerance = std::max(edgeTolerance, ownTolerance(c));
          double worst = 0;
          for (const OdGePoint3d& p : samples)
            worst = std::max(worst, surface->to(p, tolerance));
          if (beyond(worst, tolerance))
            m_gaps.push_back({edge, describe("edge lies off the surface of its face", worst, tolerance)});
        }
      }
      c = c->GetPartner();
      if (c == first)
        break;
    }
  }

  // The surface's evaluable form, made once; null for surfaces without one (procedural splines).
  const SurfaceDistance* surfaceOf(const Surface* s)
  {
    if (!s)
      return nullptr;
    auto found = m_surfaces.find(s);
    if (found == m_surfaces.end())
      found = m_surfaces.emplace(s, std::unique_ptr<SurfaceDistance>(new SurfaceDistance(s->getGeSurface()))).first;
    return found->second->valid() ? found->second.get() : nullptr;
  }

  const File& m_file;
  std::vector<FileImpl::GeometryGap>& m_gaps;
  size_t m_limit;
  double m_base;
  std::unordered_map<const Surface*, std::unique_ptr<SurfaceDistance>> m_surfaces;
};
}  // namespace

void FileImpl::findGeometryGaps(const File& f, std::vector<GeometryGap>& gaps)
{
  GapFinder(f, gaps).run();
}

}  // namespace ACIS
