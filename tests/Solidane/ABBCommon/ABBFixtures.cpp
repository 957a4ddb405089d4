// Brep-builder input of the test bodies, and counting what the ACIS builds made of it.
#include "ABBFixtures.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GeNurbsBuilder.h"
#include "Ge/GePlane.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "RxVoidStore.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace abbtest
{
namespace
{
const double kPi = 3.14159265358979323846;

// Short names for the builder's forward and reversed directions of faces and coedges.
typedef OdBrepBuilder::EntityDirection Dir;
const Dir kFwd = OdBrepBuilder::kForward;
const Dir kRev = OdBrepBuilder::kReversed;

// Line edges between numbered points, made once for both faces that use them.
class LineEdges
{
public:
  // Keeps references to the builder and the points, so both must outlive this object.
  LineEdges(OdBrepBuilder& bb, const std::vector<OdGePoint3d>& points) : m_bb(bb), m_points(points) {}
  // The edge between a and b (from the lower number to the higher); reversed tells a coedge from a to b runs
  // against it.
  BRepBuilderGeometryId get(int a, int b, bool& reversed)
  {
    // Sorting the pair gives each edge one key, for example get(3, 1): reversed is true, the key
    // is (1, 3) and the line runs from point 1 to point 3.
    reversed = a > b;
    std::pair<int, int> key(std::min(a, b), std::max(a, b));
    auto it = m_ids.find(key);
    // A second request for the same pair returns the same id, so the two faces that share a side
    // share one edge.
    if (it != m_ids.end())
      return it->second;
    OdGeLineSeg3d line(m_points[key.first], m_points[key.second]);
    BRepBuilderGeometryId id = m_bb.addEdge(&line);
    m_ids[key] = id;
    return id;
  }
  const OdGePoint3d& point(int i) const { return m_points[i]; }

private:
  OdBrepBuilder& m_bb;
  const std::vector<OdGePoint3d>& m_points;
  std::map<std::pair<int, int>, BRepBuilderGeometryId> m_ids;
};

// Clamped cubic knots: four equal knots at each end give a single span over [0, 1] for four
// control points.
OdGeKnotVector cubicKnots()
{
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  return OdGeKnotVector(8, knots);
}

// Bicubic patch with control point (i, j) at corner(i, j).
template <class Corner> OdGeNurbSurface bicubic(Corner corner)
{
  OdGePoint3dArray points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      points.append(corner(i, j));
  return OdGeNurbSurface(3, 3, 0, 0, 4, 4, points, OdGeDoubleArray(), cubicKnots(), cubicKnots());
}

// Cubic NURBS through the four control points.
OdGeNurbCurve3d cubicCurve(const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3)
{
  OdGePoint3dArray points;
  points.append(p0);
  points.append(p1);
  points.append(p2);
  points.append(p3);
  return OdGeNurbCurve3d(3, cubicKnots(), points);
}

// A coedge with the parametric line from a to b (in the edge's direction) over [0, 1].
void addCoedgeWithLine(OdBrepBuilder& bb, BRepBuilderGeometryId loop, BRepBuilderGeometryId edge, Dir dir,
                       const OdGePoint2d& a, const OdGePoint2d& b)
{
  // The parametric line spans [0, 1] from a to b and is freed when this function returns.
  std::unique_ptr<OdGeNurbCurve2d> line(OdGeNurbsBuilder::createLineSegment2d(a, b, OdGeInterval(0.0, 1.0)));
  bb.addCoedge(loop, edge, dir, line.get());
}
} // namespace

// Takes ownership of pFile first, so a preset m_answer other than eOk deletes the file and is
// returned as it is. On success the store holds the raw pointer while m_pFile keeps ownership.
OdResult TestBrepBuilder::makeResult(ACIS::File* pFile, OdRxObjectPtr& result)
{
  std::unique_ptr<ACIS::File> file(pFile);
  if (m_answer != eOk)
    return m_answer;
  OdRxVoidStorePtr store = OdRxVoidStore::createNew();
  store->setData(pFile);
  result = store;
  m_pFile = std::move(file);
  return eOk;
}

void fillBox(OdBrepBuilder& bb, double dx, double dy, double dz, bool nurbsTop)
{
  std::vector<OdGePoint3d> p(8);
  for (int i = 0; i < 8; ++i)
    p[i].set(i & 1 ? dx : 0, i & 2 ? dy : 0, i & 4 ? dz : 0);
  LineEdges edges(bb, p);
  BRepBuilderGeometryId complex = bb.addComplex();
  BRepBuilderGeometryId shell = bb.addShell(complex);
  // Corners counterclockwise about the outward normal.
  const struct
  {
    int ring[4];
    OdGeVector3d normal;
  } faces[] = {
      {{0, 2, 3, 1}, -OdGeVector3d::kZAxis}, {{4, 5, 7, 6}, OdGeVector3d::kZAxis},
      {{0, 1, 5, 4}, -OdGeVector3d::kYAxis}, {{2, 6, 7, 3}, OdGeVector3d::kYAxis},
      {{0, 4, 6, 2}, -OdGeVector3d::kXAxis}, {{1, 3, 7, 5}, OdGeVector3d::kXAxis},
  };
  // Six faces of four coedges give 24 coedges over 12 shared edges and 8 corners.
  for (int f = 0; f < 6; ++f)
  {
    const int* ring = faces[f].ring;
    const bool nurbs = nurbsTop && f == 1;
    BRepBuilderGeometryId face;
    // The bottom is given as an upward plane with a reversed face, which points outward the same
    // way as a downward plane, so the reversed direction gets tested.
    if (f == 0)
    {
      OdGePlane inward(p[0], OdGeVector3d::kZAxis);
      face = bb.addFace(&inward, kRev, shell);
    }
    else if (nurbs)
    {
      // Control points on a grid, all at height dz, so the patch is flat and spans x in [0, dx]
      // and y in [0, dy].
      OdGeNurbSurface top = bicubic([&](int i, int j) { return OdGePoint3d(dx * i / 3, dy * j / 3, dz); });
      face = bb.addFace(&top, kFwd, shell);
    }
    else
    {
      OdGePlane plane(p[ring[0]], faces[f].normal);
      face = bb.addFace(&plane, kFwd, shell);
    }
    BRepBuilderGeometryId loop = bb.addLoop(face);
    for (int k = 0; k < 4; ++k)
    {
      bool reversed;
      int a = ring[k], b = ring[(k + 1) % 4];
      BRepBuilderGeometryId edge = edges.get(a, b, reversed);
      // Plane faces need only the edge and its direction; the NURBS face also needs each coedge's
      // curve in its parameter space.
      if (!nurbs)
      {
        bb.addCoedge(loop, edge, reversed ? kRev : kFwd);
        continue;
      }
      // The parametric line runs in the edge's direction, from the lower numbered point to the
      // higher, at (x/dx, y/dy); for example edge 4 to 5 maps from (0, 0) to (1, 0).
      const OdGePoint3d& s = p[std::min(a, b)];
      const OdGePoint3d& e = p[std::max(a, b)];
      addCoedgeWithLine(bb, loop, edge, reversed ? kRev : kFwd, OdGePoint2d(s.x / dx, s.y / dy),
                        OdGePoint2d(e.x / dx, e.y / dy));
    }
    bb.finishLoop(loop);
    bb.finishFace(face);
  }
  bb.finishShell(shell);
  bb.finishComplex(complex);
}

void fillCylinder(OdBrepBuilder& bb, double r, double h)
{
  const OdGePoint3d base(0, 0, 0), top(0, 0, h);
  // Full circles starting on +X; each is one closed edge, used once by a cap and once by the side.
  OdGeCircArc3d bottomCircle(base, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, r);
  OdGeCircArc3d topCircle(top, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, r);
  BRepBuilderGeometryId e0 = bb.addEdge(&bottomCircle);
  BRepBuilderGeometryId e1 = bb.addEdge(&topCircle);
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());

  OdGePlane bottomPlane(base, -OdGeVector3d::kZAxis);
  BRepBuilderGeometryId f = bb.addFace(&bottomPlane, kFwd, shell);
  // The bottom cap faces down, so its loop runs the circle against the edge.
  bb.addCoedge(bb.addLoop(f), e0, kRev);
  OdGePlane topPlane(top, OdGeVector3d::kZAxis);
  f = bb.addFace(&topPlane, kFwd, shell);
  bb.addCoedge(bb.addLoop(f), e1, kFwd);
  OdGeCylinder side(r, base, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, h), 0, 2 * kPi);
  f = bb.addFace(&side, kFwd, shell);
  bb.addCoedge(bb.addLoop(f), e0, kFwd);
  // The side gets two loops, one per circle, so the body has four loops and four coedges.
  bb.addCoedge(bb.addLoop(f), e1, kRev);
}

void fillCone(OdBrepBuilder& bb, double r, double h)
{
  const OdGePoint3d base(0, 0, 0), apex(0, 0, h);
  OdGeCircArc3d circle(base, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, r);
  // A line of zero length at the apex stands for the point the cone closes to, giving the second
  // edge.
  OdGeLineSeg3d point(apex, apex);
  BRepBuilderGeometryId e0 = bb.addEdge(&circle);
  BRepBuilderGeometryId e1 = bb.addEdge(&point);
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());

  OdGePlane bottomPlane(base, -OdGeVector3d::kZAxis);
  BRepBuilderGeometryId f = bb.addFace(&bottomPlane, kFwd, shell);
  bb.addCoedge(bb.addLoop(f), e0, kRev);
  // The angle pair has cosine h/slant and sine -r/slant, so its tangent is r/h; with r = 1 and h =
  // 3 the slant is √10 and the tangent 1/3.
  const double slant = std::sqrt(r * r + h * h);
  OdGeCone side(h / slant, -r / slant, base, r, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, OdGeInterval(0.0, h), 0,
                2 * kPi);
  f = bb.addFace(&side, kFwd, shell);
  bb.addCoedge(bb.addLoop(f), e0, kFwd);
  bb.addCoedge(bb.addLoop(f), e1, kFwd);
}

void fillSphere(OdBrepBuilder& bb, double r)
{
  OdGeSphere sphere(r, OdGePoint3d::kOrigin);
  // A closed surface needs no loops, so the sphere and the torus count 0 loops, coedges, edges and
  // vertices.
  bb.addFace(&sphere, kFwd, bb.addShell(bb.addComplex()));
}

void fillTorus(OdBrepBuilder& bb, double majorRadius, double minorRadius)
{
  OdGeTorus torus(majorRadius, minorRadius, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  bb.addFace(&torus, kFwd, bb.addShell(bb.addComplex()));
}

void fillNurbsFace(OdBrepBuilder& bb, double size)
{
  // Only the four inner control points rise by a quarter of size; each boundary row stays in the
  // plane z = 0.
  OdGeNurbSurface s = bicubic([size](int i, int j) {
    bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
    return OdGePoint3d(size * i / 3, size * j / 3, inner ? 0.25 * size : 0);
  });
  std::unique_ptr<OdGeCurve3d> bottom(s.makeIsoparamCurve(false, 0)), right(s.makeIsoparamCurve(true, 1)),
      top(s.makeIsoparamCurve(false, 1)), left(s.makeIsoparamCurve(true, 0));
  BRepBuilderGeometryId face = bb.addFace(&s, kFwd, bb.addShell(bb.addComplex()));
  BRepBuilderGeometryId loop = bb.addLoop(face);
  // Bottom and right run forward, top and left reversed, so the loop goes round (0, 0), (1, 0),
  // (1, 1), (0, 1); each parametric line is still given in its edge's direction.
  addCoedgeWithLine(bb, loop, bb.addEdge(bottom.get()), kFwd, OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  addCoedgeWithLine(bb, loop, bb.addEdge(right.get()), kFwd, OdGePoint2d(1, 0), OdGePoint2d(1, 1));
  addCoedgeWithLine(bb, loop, bb.addEdge(top.get()), kRev, OdGePoint2d(0, 1), OdGePoint2d(1, 1));
  addCoedgeWithLine(bb, loop, bb.addEdge(left.get()), kRev, OdGePoint2d(0, 0), OdGePoint2d(0, 1));
}

void fillThreeFacesOnEdge(OdBrepBuilder& bb)
{
  // Point 0 is the origin and point 1 lies above it; for each k, points 2 + 2k and 3 + 2k sit one
  // unit out from them at 120° steps, making three sheets on the edge from 0 to 1.
  std::vector<OdGePoint3d> p = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 1)};
  for (int k = 0; k < 3; ++k)
  {
    OdGeVector3d d(std::cos(2 * kPi * k / 3), std::sin(2 * kPi * k / 3), 0);
    p.push_back(p[1] + d);
    p.push_back(p[0] + d);
  }
  LineEdges edges(bb, p);
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  for (int k = 0; k < 3; ++k)
  {
    // Corners A, B, C, D; every other sheet runs the other way round.
    int ring[4] = {0, 1, 2 + 2 * k, 3 + 2 * k};
    // For k = 1 the ring becomes {1, 0, 5, 4}, the reverse of 0, 1, 4, 5, so the shared edge is
    // used forward by two sheets and backward by one.
    if (k == 1)
      std::swap(ring[0], ring[1]), std::swap(ring[2], ring[3]);
    // The normal from the first two sides makes the ring run counterclockwise about it, whichever
    // way the ring goes.
    OdGeVector3d normal = (p[ring[1]] - p[ring[0]]).crossProduct(p[ring[2]] - p[ring[1]]).normal();
    OdGePlane plane(p[ring[0]], normal);
    BRepBuilderGeometryId face = bb.addFace(&plane, kFwd, shell);
    BRepBuilderGeometryId loop = bb.addLoop(face);
    for (int i = 0; i < 4; ++i)
    {
      bool reversed;
      BRepBuilderGeometryId edge = edges.get(ring[i], ring[(i + 1) % 4], reversed);
      bb.addCoedge(loop, edge, reversed ? kRev : kFwd);
    }
  }
}

// A grid of (n + 1)² points and n² unit squares; for n = 3 that gives 9 faces, 16 vertices and
// 2·3·4 = 24 edges.
void fillSheet(OdBrepBuilder& bb, int n)
{
  std::vector<OdGePoint3d> p;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      p.push_back(OdGePoint3d(i, j, 0));
  // Index of grid point (i, j), row by row; for example at(1, 2) = 2·4 + 1 = 9 when n = 3.
  auto at = [n](int i, int j) { return j * (n + 1) + i; };
  LineEdges edges(bb, p);
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  for (int j = 0; j < n; ++j)
  {
    for (int i = 0; i < n; ++i)
    {
      int ring[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      OdGePlane plane(p[ring[0]], OdGeVector3d::kZAxis);
      BRepBuilderGeometryId face = bb.addFace(&plane, kFwd, shell);
      BRepBuilderGeometryId loop = bb.addLoop(face);
      for (int k = 0; k < 4; ++k)
      {
        bool reversed;
        BRepBuilderGeometryId edge = edges.get(ring[k], ring[(k + 1) % 4], reversed);
        bb.addCoedge(loop, edge, reversed ? kRev : kFwd);
      }
    }
  }
}

void fillNurbsGrid(OdBrepBuilder& bb, int n)
{
  // Control points on a smooth height field, so that neighbours share their boundary rows exactly.
  auto point = [](double x, double y) { return OdGePoint3d(x, y, 0.1 * std::sin(x) * std::cos(y)); };
  // The side from (i, j) along x (or along y), made once for both patches that use it.
  std::map<std::tuple<bool, int, int>, BRepBuilderGeometryId> sides;
  // A side keyed by (alongX, i, j) runs one unit from point (i, j); patch (i, j) uses hEdge(i, j +
  // 1) on top, the same edge as the bottom of patch (i, j + 1).
  auto side = [&](bool alongX, int i, int j) {
    auto key = std::make_tuple(alongX, i, j);
    auto it = sides.find(key);
    if (it != sides.end())
      return it->second;
    auto at = [&](double t) { return alongX ? point(i + t, j) : point(i, j + t); };
    // The edge uses the same four points as the boundary row of each patch beside it, so edge and
    // boundaries match exactly.
    OdGeNurbCurve3d c = cubicCurve(at(0), at(1.0 / 3), at(2.0 / 3), at(1));
    return sides[key] = bb.addEdge(&c);
  };
  auto hEdge = [&](int i, int j) { return side(true, i, j); };
  auto vEdge = [&](int i, int j) { return side(false, i, j); };
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  for (int j = 0; j < n; ++j)
  {
    for (int i = 0; i < n; ++i)
    {
      // Control points at thirds of the unit cell; for n = 2 there are 4 faces, 12 edges and 9
      // vertices.
      OdGeNurbSurface s = bicubic([&](int a, int b) { return point(i + a / 3.0, j + b / 3.0); });
      BRepBuilderGeometryId face = bb.addFace(&s, kFwd, shell);
      BRepBuilderGeometryId loop = bb.addLoop(face);
      addCoedgeWithLine(bb, loop, hEdge(i, j), kFwd, OdGePoint2d(0, 0), OdGePoint2d(1, 0));
      addCoedgeWithLine(bb, loop, vEdge(i + 1, j), kFwd, OdGePoint2d(1, 0), OdGePoint2d(1, 1));
      addCoedgeWithLine(bb, loop, hEdge(i, j + 1), kRev, OdGePoint2d(0, 1), OdGePoint2d(1, 1));
      addCoedgeWithLine(bb, loop, vEdge(i, j), kRev, OdGePoint2d(0, 0), OdGePoint2d(0, 1));
    }
  }
}

std::string TopologyCounts::text() const
{
  char buffer[160];
  // The format matches the counts strings of the test bodies, and 160 bytes hold it with room to
  // spare.
  std::snprintf(buffer, sizeof(buffer), "lumps %d shells %d faces %d loops %d coedges %d edges %d vertices %d", lumps,
                shells, faces, loops, coedges, edges, vertices);
  return buffer;
}

// Faces, loops and coedges are counted each time they appear. Edges and vertices go into pointer
// sets, so an edge shared by several coedges counts once.
TopologyCounts countTopology(const ACIS::File& file)
{
  TopologyCounts counts;
  std::set<const ACIS::Edge*> edges;
  std::set<const ACIS::Vertex*> vertices;
  const ACIS::Body* body = file.GetBody();
  for (const ACIS::Lump* lump = body ? body->GetLump() : nullptr; lump; lump = lump->GetNext())
  {
    ++counts.lumps;
    for (const ACIS::Shell* shell = lump->GetShell(); shell; shell = shell->GetNext())
    {
      ++counts.shells;
      for (const ACIS::Face* face = shell->GetFace(); face; face = face->GetNext())
      {
        ++counts.faces;
        for (const ACIS::Loop* loop = face->GetLoop(); loop; loop = loop->GetNext())
        {
          ++counts.loops;
          const ACIS::Coedge* start = loop->GetStart();
          const ACIS::Coedge* c = start;
          int guard = 0;
          do
          {
            ++counts.coedges;
            if (const ACIS::Edge* e = c->GetEdge())
            {
              edges.insert(e);
              vertices.insert(e->GetStart());
              vertices.insert(e->GetEnd());
            }
            c = c->GetNext();
          } while (c && c != start && ++guard < 1000000);
        }
      }
    }
  }
  // Edges with no vertex at an end add null to the set, and it is removed here so that it is not
  // counted.
  vertices.erase(nullptr);
  counts.edges = int(edges.size());
  counts.vertices = int(vertices.size());
  return counts;
}

// One line per record, as code|message, with each wide character cut down to a char; no records
// give an empty text.
std::string recordsText(const BrepBuilderErrorsHolderArray& records)
{
  std::string text;
  for (const BrepBuilderErrorsHolder& r : records)
  {
    text += std::to_string(r.errorCode) + "|";
    for (wchar_t ch : r.errorMessage.str())
      text += char(ch);
    text += "\n";
  }
  return text;
}

} // namespace abbtest
