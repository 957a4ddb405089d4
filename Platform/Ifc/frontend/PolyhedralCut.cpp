#include "frontend/PolyhedralCut.h"

#include "frontend/FlatFaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include <carve/triangulator.hpp>

namespace IfcFrontEnd {

namespace {

using MeshSet = carve::mesh::MeshSet<3>;
using Vec3 = std::array<double, 3>;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scaled(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 unit(const Vec3& a) {
  const double l = length(a);
  return l > 0 ? scaled(a, 1 / l) : Vec3{0, 0, 0};
}

template <typename Loop>
Vec3 newellNormal(const Loop& loop) {
  Vec3 normal{0, 0, 0};
  for (size_t k = 0; k < loop.size(); ++k) {
    const Vec3& p = loop[k];
    const Vec3& q = loop[(k + 1) % loop.size()];
    normal = add(normal, {(p[1] - q[1]) * (p[2] + q[2]), (p[2] - q[2]) * (p[0] + q[0]), (p[0] - q[0]) * (p[1] + q[1])});
  }
  return normal;
}

// Two axes of a plane, turning about its normal.
std::pair<Vec3, Vec3> axesOf(const Vec3& normal) {
  const Vec3 x = unit(cross(std::abs(normal[0]) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, normal));
  return {x, cross(normal, x)};
}

// Declined by throwing, from as deep as the work goes.
struct Declined {};

struct Plane {
  Vec3 normal;
  double offset;  // normal . p on the plane
};

// The planes of the polygons, each met once: faces within the tolerance of one plane share it, either way round,
// so that their coplanarity is told by number. An id is twice the plane's number, plus one when turned over.
class Planes {
 public:
  explicit Planes(double tolerance, double size) : tolerance_(tolerance), turn_(tolerance / size) {}

  int idOf(const Plane& plane) {
    for (size_t k = 0; k < planes_.size(); ++k) {
      const Plane& other = planes_[k];
      for (int way = 0; way < 2; ++way) {
        const double sign = way ? -1 : 1;
        if (length(sub(plane.normal, scaled(other.normal, sign))) <= turn_ &&
            std::abs(plane.offset - sign * other.offset) <= tolerance_)
          return static_cast<int>(2 * k) + way;
      }
    }
    if (planes_.size() >= 1500) throw Declined{};
    planes_.push_back(plane);
    return static_cast<int>(2 * planes_.size() - 2);
  }

  Plane operator[](int id) const {
    Plane plane = planes_[static_cast<size_t>(id / 2)];
    if (id & 1) plane = {scaled(plane.normal, -1), -plane.offset};
    return plane;
  }

 private:
  std::vector<Plane> planes_;
  double tolerance_, turn_;
};

// A polygon's corners, kept in place up to a few: the pieces split, clipped and sorted are mostly triangles and
// quadrilaterals, which then cost no allocation each.
class Corners {
 public:
  Corners() = default;
  Corners(std::initializer_list<Vec3> points) {
    for (const Vec3& p : points) push_back(p);
  }
  explicit Corners(const std::vector<Vec3>& points) {
    reserve(points.size());
    for (const Vec3& p : points) push_back(p);
  }
  Corners(const Corners& other) { assign(other); }
  Corners(Corners&& other) noexcept { take(other); }
  Corners& operator=(const Corners& other) {
    if (this != &other) assign(other);
    return *this;
  }
  Corners& operator=(Corners&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~Corners() { release(); }

  void push_back(const Vec3& p) {
    if (size_ == capacity_) reserve(2 * capacity_);
    data_[size_++] = p;
  }
  size_t size() const { return size_; }
  Vec3& operator[](size_t k) { return data_[k]; }
  const Vec3& operator[](size_t k) const { return data_[k]; }
  Vec3* begin() { return data_; }
  Vec3* end() { return data_ + size_; }
  const Vec3* begin() const { return data_; }
  const Vec3* end() const { return data_ + size_; }

  friend bool operator<(const Corners& a, const Corners& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr size_t kInPlace = 6;

  void reserve(size_t n) {
    if (n <= capacity_) return;
    Vec3* grown = new Vec3[n];
    std::copy(data_, data_ + size_, grown);
    if (data_ != inPlace_) delete[] data_;
    data_ = grown;
    capacity_ = n;
  }
  void assign(const Corners& other) {
    size_ = 0;
    reserve(other.size_);
    std::copy(other.begin(), other.end(), data_);
    size_ = other.size_;
  }
  void release() {
    if (data_ != inPlace_) delete[] data_;
    data_ = inPlace_;
    capacity_ = kInPlace;
    size_ = 0;
  }
  // Other's corners taken over, other left empty.
  void take(Corners& other) {
    if (other.data_ == other.inPlace_) {
      std::copy(other.begin(), other.end(), inPlace_);
    } else {
      data_ = other.data_;
      capacity_ = other.capacity_;
      other.data_ = other.inPlace_;
      other.capacity_ = kInPlace;
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  Vec3* data_ = inPlace_;
  size_t size_ = 0, capacity_ = kInPlace;
  Vec3 inPlace_[kInPlace];
};

// A convex polygon turning about its plane's normal.
struct Polygon {
  Corners points;
  int plane;
};

// A BSP tree of a solid's polygons as csg.js builds it: what lies behind every plane on a path is inside.
struct Node {
  int plane = -1;
  std::vector<Polygon> polygons;
  std::unique_ptr<Node> front, back;
};

class Bsp {
 public:
  Bsp(const Planes& planes, double tolerance) : planes_(planes), tolerance_(tolerance) {}

  void build(Node& node, std::vector<Polygon> polygons) {
    if (polygons.empty()) return;
    if (node.plane < 0) node.plane = polygons.front().plane;
    std::vector<Polygon> front = spare(), back = spare();
    for (Polygon& polygon : polygons) split(polygon, node.plane, node.polygons, node.polygons, front, back);
    recycle(polygons);
    if (!front.empty()) {
      if (!node.front) node.front = std::make_unique<Node>();
      build(*node.front, std::move(front));
    }
    if (!back.empty()) {
      if (!node.back) node.back = std::make_unique<Node>();
      build(*node.back, std::move(back));
    }
    recycle(front);
    recycle(back);
  }

  static void invert(Node& node) {
    for (Polygon& polygon : node.polygons) {
      std::reverse(polygon.points.begin(), polygon.points.end());
      polygon.plane ^= 1;
    }
    if (node.plane >= 0) node.plane ^= 1;
    std::swap(node.front, node.back);
    if (node.front) invert(*node.front);
    if (node.back) invert(*node.back);
  }

  // The parts of polygons outside the solid of node's tree.
  std::vector<Polygon> clip(const Node& node, std::vector<Polygon> polygons) {
    if (node.plane < 0) return polygons;
    std::vector<Polygon> front = spare(), back = spare();
    for (Polygon& polygon : polygons) split(polygon, node.plane, front, back, front, back);
    recycle(polygons);
    if (node.front) front = clip(*node.front, std::move(front));
    if (node.back) back = clip(*node.back, std::move(back));
    else back.clear();
    front.insert(front.end(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
    recycle(back);
    return front;
  }

  void clipTo(Node& node, const Node& by) {
    node.polygons = clip(by, std::move(node.polygons));
    if (node.front) clipTo(*node.front, by);
    if (node.back) clipTo(*node.back, by);
  }

  static void gather(const Node& node, std::vector<Polygon>& into) {
    into.insert(into.end(), node.polygons.begin(), node.polygons.end());
    if (node.front) gather(*node.front, into);
    if (node.back) gather(*node.back, into);
  }

  // a minus b, and a and b, as csg.js makes them: each clipped by the other's tree, first inside out for a
  // difference; b's coplanar faces clipped twice, so that a face on both is kept once or not at all.
  std::vector<Polygon> subtract(std::vector<Polygon> a, std::vector<Polygon> b) { return combine(a, b, true); }
  std::vector<Polygon> intersect(std::vector<Polygon> a, std::vector<Polygon> b) { return combine(a, b, false); }

 private:
  // Where a point of an edge crosses a plane, worked from the edge's lesser end, so that the edge of two
  // neighbouring polygons is cut at the same point.
  Vec3 crossing(const Vec3& p, const Vec3& q, const Plane& plane) const {
    const Vec3& a = std::min(p, q);
    const Vec3& b = std::max(p, q);
    const double sa = dot(plane.normal, a) - plane.offset, sb = dot(plane.normal, b) - plane.offset;
    return add(a, scaled(sub(b, a), sa / (sa - sb)));
  }

  void split(Polygon& polygon, int planeId, std::vector<Polygon>& coplanarFront, std::vector<Polygon>& coplanarBack,
             std::vector<Polygon>& front, std::vector<Polygon>& back) {
    enum { on = 0, ahead = 1, behind = 2, spanning = 3 };
    if (polygon.plane / 2 == planeId / 2) {
      (polygon.plane == planeId ? coplanarFront : coplanarBack).push_back(std::move(polygon));
      return;
    }
    const Plane plane = planes_[planeId];
    const size_t n = polygon.points.size();
    std::vector<int>& types = types_;
    types.resize(n);
    int all = on;
    for (size_t k = 0; k < n; ++k) {
      const double s = dot(plane.normal, polygon.points[k]) - plane.offset;
      types[k] = s < -tolerance_ ? behind : s > tolerance_ ? ahead : on;
      all |= types[k];
    }
    if (all == on) {
      (dot(planes_[polygon.plane].normal, plane.normal) > 0 ? coplanarFront : coplanarBack).push_back(std::move(polygon));
    } else if (all == ahead) {
      front.push_back(std::move(polygon));
    } else if (all == behind) {
      back.push_back(std::move(polygon));
    } else {
      // Pieces that split without end are a shape too intricate for this.
      if (++splits_ > 100000) throw Declined{};
      Polygon f{{}, polygon.plane}, b{{}, polygon.plane};
      for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec3& p = polygon.points[i];
        if (types[i] != behind) f.points.push_back(p);
        if (types[i] != ahead) b.points.push_back(p);
        if ((types[i] | types[j]) == spanning) {
          const Vec3 c = crossing(p, polygon.points[j], plane);
          f.points.push_back(c);
          b.points.push_back(c);
        }
      }
      if (f.points.size() >= 3) front.push_back(std::move(f));
      if (b.points.size() >= 3) back.push_back(std::move(b));
    }
  }

  std::vector<Polygon> combine(std::vector<Polygon>& a, std::vector<Polygon>& b, bool difference) {
    Node first, second;
    build(first, std::move(a));
    build(second, std::move(b));
    invert(first);
    if (difference) {
      clipTo(first, second);
      clipTo(second, first);
      invert(second);
      clipTo(second, first);
      invert(second);
    } else {
      clipTo(second, first);
      invert(second);
      clipTo(first, second);
      clipTo(second, first);
    }
    std::vector<Polygon> rest, out;
    gather(second, rest);
    build(first, std::move(rest));
    invert(first);
    gather(first, out);
    return out;
  }

  // A list emptied before, which keeps what it had room for: the lists of every node's split are short-lived.
  std::vector<Polygon> spare() {
    if (spares_.empty()) return {};
    std::vector<Polygon> list = std::move(spares_.back());
    spares_.pop_back();
    return list;
  }
  void recycle(std::vector<Polygon>& list) {
    if (list.capacity() == 0) return;
    list.clear();
    spares_.push_back(std::move(list));
    list = std::vector<Polygon>();
  }

  const Planes& planes_;
  double tolerance_;
  size_t splits_ = 0;
  std::vector<int> types_;  // of the polygon being split, each corner's side
  std::vector<std::vector<Polygon>> spares_;
};

// A polygon's convex pieces on the plane numbered id: itself, or the triangles of its ear clipping.
void addConvex(const std::vector<Vec3>& points, int id, const Plane& plane, std::vector<Polygon>& into) {
  const size_t n = points.size();
  bool convex = true;
  for (size_t k = 0; k < n && convex; ++k) {
    const Vec3& a = points[(k + n - 1) % n];
    const Vec3& b = points[k];
    const Vec3& c = points[(k + 1) % n];
    convex = dot(cross(sub(b, a), sub(c, b)), plane.normal) >= 0;
  }
  if (convex) {
    into.push_back({Corners(points), id});
    return;
  }
  const auto [x, y] = axesOf(plane.normal);
  std::vector<carve::geom2d::P2> flat;
  for (const Vec3& p : points) flat.push_back(carve::geom::VECTOR(dot(p, x), dot(p, y)));
  std::vector<carve::triangulate::tri_idx> triangles;
  carve::triangulate::triangulate(flat, triangles);
  for (const auto& t : triangles) {
    Polygon triangle{{points[t.a], points[t.b], points[t.c]}, id};
    if (dot(newellNormal(triangle.points), plane.normal) < 0) std::swap(triangle.points[1], triangle.points[2]);
    into.push_back(std::move(triangle));
  }
}

// The faces of a closed mesh moved by -shift as convex polygons on planes of the table; declined for a face whose
// corners stray from its plane.
std::vector<Polygon> polygonsOf(const carve::mesh::Mesh<3>& mesh, const Vec3& shift, Planes& planes, double tolerance) {
  std::vector<Polygon> polygons;
  std::vector<Vec3> points;
  for (const auto* face : mesh.faces) {
    points.clear();
    const auto* edge = face->edge;
    for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next)
      points.push_back(sub(Vec3{edge->vert->v.x, edge->vert->v.y, edge->vert->v.z}, shift));
    const Vec3 normal = unit(newellNormal(points));
    if (length(normal) == 0) continue;  // a face without area leaves no gap
    Vec3 centre{0, 0, 0};
    for (const Vec3& p : points) centre = add(centre, scaled(p, 1.0 / static_cast<double>(points.size())));
    const int id = planes.idOf({normal, dot(normal, centre)});
    const Plane plane = planes[id];
    for (const Vec3& p : points)
      if (std::abs(dot(plane.normal, p) - plane.offset) > tolerance) throw Declined{};
    std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
    addConvex(points, id, plane, polygons);
  }
  std::sort(polygons.begin(), polygons.end(),
            [](const Polygon& a, const Polygon& b) { return a.points < b.points; });
  return polygons;
}

// A box's faces: corner, its three edges (the first two turning about the third by the right hand).
std::vector<Polygon> boxOf(const Vec3& corner, const std::array<Vec3, 3>& edges, Planes& planes) {
  std::vector<Polygon> faces;
  auto at = [&](int i, int j, int k) {
    return add(corner, add(scaled(edges[0], i), add(scaled(edges[1], j), scaled(edges[2], k))));
  };
  // Each face: its fixed axis, the side, and the two others in the order that turns outwards.
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const int u = side ? (axis + 1) % 3 : (axis + 2) % 3, v = side ? (axis + 2) % 3 : (axis + 1) % 3;
      std::vector<Vec3> corners;
      for (const auto& [s, t] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        int index[3];
        index[axis] = side, index[u] = s, index[v] = t;
        corners.push_back(at(index[0], index[1], index[2]));
      }
      const Vec3 normal = unit(side ? edges[static_cast<size_t>(axis)] : scaled(edges[static_cast<size_t>(axis)], -1));
      faces.push_back({Corners(corners), planes.idOf({normal, dot(normal, corners[0])})});
    }
  return faces;
}

// What a half space cuts away, within reach of everything within size of the origin, as the polygons of a solid.
std::vector<Polygon> toolOf(const HalfSpaceCut& cut, double size, Planes& planes, Bsp& bsp) {
  const Vec3 normal = unit(cut.normal);
  if (length(normal) == 0) throw Declined{};
  const double reach = 4 * (size + length(cut.point) + length(cut.origin));
  const auto [x, y] = axesOf(normal);
  const Vec3 corner = sub(cut.point, add(scaled(x, reach), scaled(y, reach)));
  std::vector<Polygon> beyond = boxOf(corner, {scaled(x, 2 * reach), scaled(y, 2 * reach), scaled(normal, reach)}, planes);
  // The plane's face lies exactly on the cut's plane.
  beyond[4].plane = planes.idOf({scaled(normal, -1), -dot(normal, cut.point)});
  if (!cut.bounded) return beyond;

  // The prism of the boundary along the frame's z, both ways as far as reach.
  std::vector<std::array<double, 2>> boundary;
  for (const auto& p : cut.boundary)
    if (boundary.empty() || p != boundary.back()) boundary.push_back(p);
  while (boundary.size() > 1 && boundary.front() == boundary.back()) boundary.pop_back();
  if (boundary.size() < 3) throw Declined{};
  double area = 0;
  for (size_t i = 0, j = boundary.size() - 1; i < boundary.size(); j = i++)
    area += boundary[j][0] * boundary[i][1] - boundary[i][0] * boundary[j][1];
  if (area == 0) throw Declined{};
  if (area < 0) std::reverse(boundary.begin(), boundary.end());
  const Vec3 z = unit(cut.z);
  auto pointAt = [&](const std::array<double, 2>& p, double along) {
    return add(cut.origin, add(add(scaled(cut.x, p[0]), scaled(cut.y, p[1])), scaled(z, along)));
  };
  std::vector<Polygon> prism;
  const size_t n = boundary.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& a = boundary[i];
    const auto& b = boundary[(i + 1) % n];
    std::vector<Vec3> side{pointAt(a, -reach), pointAt(b, -reach), pointAt(b, reach), pointAt(a, reach)};
    const Vec3 outwards = unit(cross(sub(side[1], side[0]), z));
    if (length(outwards) == 0) continue;
    prism.push_back({Corners(side), planes.idOf({outwards, dot(outwards, side[0])})});
  }
  std::vector<Vec3> top, bottom;
  for (const auto& p : boundary) top.push_back(pointAt(p, reach));
  for (size_t i = n; i-- > 0;) bottom.push_back(pointAt(boundary[i], -reach));
  const Vec3 up = unit(newellNormal(top));
  if (dot(up, z) <= 0) throw Declined{};
  const Vec3 down = scaled(up, -1);
  const int topId = planes.idOf({up, dot(up, top[0])}), bottomId = planes.idOf({down, dot(down, bottom[0])});
  addConvex(top, topId, planes[topId], prism);
  addConvex(bottom, bottomId, planes[bottomId], prism);
  return bsp.intersect(std::move(beyond), std::move(prism));
}

// The volume the polygons enclose, and their area.
std::pair<double, double> measuresOf(const std::vector<Polygon>& polygons, const Planes& planes) {
  double volume = 0, area = 0;
  for (const Polygon& polygon : polygons) {
    const Plane plane = planes[polygon.plane];
    const double twice = dot(newellNormal(polygon.points), plane.normal);
    volume += plane.offset * twice / 6;
    area += std::abs(twice) / 2;
  }
  return {volume, area};
}

using Loop = std::vector<size_t>;

// The points of the pieces, those within the tolerance of one another made one, in the order met.
class Welder {
 public:
  explicit Welder(double tolerance) : tolerance_(tolerance), cell_(2 * tolerance) {}

  size_t numberOf(const Vec3& p) {
    const std::array<long long, 3> at = cellOf(p);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          auto found = cells_.find(keyOf({at[0] + dx, at[1] + dy, at[2] + dz}));
          if (found == cells_.end()) continue;
          for (size_t k : found->second) {
            const Vec3 d = sub(points[k], p);
            if (std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])}) <= tolerance_) return k;
          }
        }
    points.push_back(p);
    cells_[keyOf(at)].push_back(points.size() - 1);
    return points.size() - 1;
  }

  std::vector<Vec3> points;

 private:
  std::array<long long, 3> cellOf(const Vec3& p) const {
    return {std::llround(std::floor(p[0] / cell_)), std::llround(std::floor(p[1] / cell_)),
            std::llround(std::floor(p[2] / cell_))};
  }
  static unsigned long long keyOf(const std::array<long long, 3>& c) {
    return static_cast<unsigned long long>(c[0]) * 73856093ULL ^ static_cast<unsigned long long>(c[1]) * 19349663ULL ^
           static_cast<unsigned long long>(c[2]) * 83492791ULL;
  }
  double tolerance_, cell_;
  std::unordered_map<unsigned long long, std::vector<size_t>> cells_;
};

// Whether b lies on the straight run from a to c, within the tolerance.
bool straight(const Vec3& a, const Vec3& b, const Vec3& c, double tolerance) {
  const Vec3 ac = sub(c, a), ab = sub(b, a);
  const double l = length(ac);
  if (l == 0) return false;
  const double along = dot(ab, ac) / l;
  return along > 0 && along < l && length(cross(ab, ac)) / l <= tolerance;
}

// The pieces of a solid's boundary as a mesh set of triangles moved by shift, the pieces on one plane joined into
// faces with their holes; declined when they do not join so.
std::shared_ptr<MeshSet> meshOf(const std::vector<Polygon>& pieces, const Planes& planes, double tolerance,
                                const Vec3& shift) {
  // Points made one, and the points lying on a piece's side put into it, so that the pieces meet corner to corner.
  Welder welder(tolerance);
  std::vector<std::pair<int, Loop>> loops;
  loops.reserve(pieces.size());
  for (const Polygon& piece : pieces) {
    Loop loop;
    loop.reserve(piece.points.size());
    for (const Vec3& p : piece.points) {
      const size_t k = welder.numberOf(p);
      if (loop.empty() || loop.back() != k) loop.push_back(k);
    }
    while (loop.size() > 1 && loop.front() == loop.back()) loop.pop_back();
    if (loop.size() >= 3) loops.emplace_back(piece.plane, std::move(loop));
  }
  const std::vector<Vec3>& points = welder.points;
  std::vector<std::pair<double, size_t>> byX;
  byX.reserve(points.size());
  for (size_t k = 0; k < points.size(); ++k) byX.emplace_back(points[k][0], k);
  std::sort(byX.begin(), byX.end());
  std::vector<std::pair<double, size_t>> inside;  // the points on one side, by their distance along it
  for (auto& [plane, loop] : loops) {
    Loop full;
    full.reserve(loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
      const Vec3& a = points[loop[i]];
      const Vec3& b = points[loop[(i + 1) % loop.size()]];
      full.push_back(loop[i]);
      inside.clear();
      auto from = std::lower_bound(byX.begin(), byX.end(), std::pair{std::min(a[0], b[0]) - tolerance, size_t{0}});
      for (auto at = from; at != byX.end() && at->first <= std::max(a[0], b[0]) + tolerance; ++at) {
        const Vec3& p = points[at->second];
        if (at->second == loop[i] || at->second == loop[(i + 1) % loop.size()]) continue;
        if (straight(a, p, b, tolerance)) inside.emplace_back(dot(sub(p, a), sub(b, a)), at->second);
      }
      std::sort(inside.begin(), inside.end());
      for (const auto& [t, k] : inside) full.push_back(k);
    }
    loop = std::move(full);
  }

  // The pieces of each plane joined: the sides two pieces share (run both ways) cancel, the rest chain into loops.
  std::map<int, std::vector<const Loop*>> byPlane;
  for (const auto& [plane, loop] : loops) byPlane[plane].push_back(&loop);
  std::vector<std::pair<int, std::vector<Loop>>> outlines;
  for (const auto& [id, members] : byPlane) {
    std::set<std::pair<size_t, size_t>> sides;
    for (const Loop* loop : members)
      for (size_t i = 0; i < loop->size(); ++i) {
        const size_t a = (*loop)[i], b = (*loop)[(i + 1) % loop->size()];
        if (!sides.erase({b, a}) && !sides.emplace(a, b).second) throw Declined{};
      }
    std::map<size_t, size_t> next;
    for (const auto& side : sides)
      if (!next.emplace(side.first, side.second).second) throw Declined{};
    outlines.emplace_back(id, std::vector<Loop>());
    while (!next.empty()) {
      Loop outline;
      const size_t start = next.begin()->first;
      for (size_t at = start;;) {
        auto step = next.find(at);
        if (step == next.end()) throw Declined{};
        outline.push_back(at);
        at = step->second;
        next.erase(step);
        if (at == start) break;
      }
      outlines.back().second.push_back(std::move(outline));
    }
  }

  // A point where no outline turns is left out of every outline.
  std::vector<bool> corner(points.size(), false);
  for (const auto& [id, group] : outlines)
    for (const Loop& loop : group)
      for (size_t i = 0, n = loop.size(); i < n; ++i)
        if (!straight(points[loop[(i + n - 1) % n]], points[loop[i]], points[loop[(i + 1) % n]], tolerance))
          corner[loop[i]] = true;

  std::vector<std::vector<FaceTriangle>> faces;
  for (const auto& [id, group] : outlines) {
    const Plane plane = planes[id];
    struct Outline {
      std::vector<Vec3> points;
      double area;
    };
    std::vector<Outline> outers, holes;
    for (const Loop& loop : group) {
      std::vector<Vec3> outline;
      for (size_t k : loop)
        if (corner[k]) outline.push_back(points[k]);
      if (outline.size() < 3) throw Declined{};
      // Started from the least point, so that the loop does not follow the numbering.
      std::rotate(outline.begin(), std::min_element(outline.begin(), outline.end()), outline.end());
      const double area = dot(newellNormal(outline), plane.normal) / 2;
      if (area == 0) throw Declined{};
      (area > 0 ? outers : holes).push_back({std::move(outline), area});
    }
    // Each hole goes to the least outer loop around it.
    const auto [x, y] = axesOf(plane.normal);
    auto around = [&](const std::vector<Vec3>& outline, const Vec3& p) {
      const double u = dot(p, x), v = dot(p, y);
      bool in = false;
      for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const double ui = dot(outline[i], x), vi = dot(outline[i], y), uj = dot(outline[j], x), vj = dot(outline[j], y);
        if ((vi > v) != (vj > v) && u < (uj - ui) * (v - vi) / (vj - vi) + ui) in = !in;
      }
      return in;
    };
    std::vector<std::vector<std::vector<Vec3>>> grouped(outers.size());
    for (size_t o = 0; o < outers.size(); ++o) grouped[o].push_back(outers[o].points);
    for (Outline& hole : holes) {
      const Vec3 probe = scaled(add(hole.points[0], hole.points[1]), 0.5);
      size_t best = outers.size();
      for (size_t o = 0; o < outers.size(); ++o)
        if (around(outers[o].points, probe) && (best == outers.size() || outers[o].area < outers[best].area)) best = o;
      if (best == outers.size()) throw Declined{};
      grouped[best].push_back(std::move(hole.points));
    }
    for (auto& face : grouped) {
      for (auto& loop : face) {
        for (Vec3& p : loop) p = add(p, shift);
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
      }
      faces.emplace_back();
      TrianglesOfFlatFace(face, shift, scaled(plane.normal, plane.offset), x, y, plane.normal, faces.back());
    }
  }
  std::shared_ptr<MeshSet> meshes;
  if (!MeshSetOfFaces(faces, meshes) || !meshes) throw Declined{};
  for (const auto* mesh : meshes->meshes)
    if (mesh->volume() <= 0) throw Declined{};
  return meshes;
}

// The box of a mesh set's points: its centre, to work near the origin, and the length of its diagonal.
std::pair<Vec3, double> centreAndSizeOf(const MeshSet& meshes) {
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (const auto& vertex : meshes.vertex_storage)
    for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], vertex.v[k]), high[k] = std::max(high[k], vertex.v[k]);
  return {Vec3{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2},
          std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2])};
}

}  // namespace

std::shared_ptr<MeshSet> HealedMeshSet(const MeshSet& meshes) {
  if (meshes.meshes.empty()) return nullptr;
  const auto [centre, extent] = centreAndSizeOf(meshes);
  const Vec3 shift = centre;
  const double size = extent;
  if (!(size > 0) || !std::isfinite(size)) return nullptr;
  const double tolerance = 1e-6 * size;
  try {
    Planes planes(tolerance, size);
    std::vector<Polygon> pieces;
    double before = 0;
    for (const auto* mesh : meshes.meshes) {
      std::vector<Polygon> polygons = polygonsOf(*mesh, shift, planes, tolerance);
      before += measuresOf(polygons, planes).first;
      pieces.insert(pieces.end(), std::make_move_iterator(polygons.begin()), std::make_move_iterator(polygons.end()));
    }
    std::sort(pieces.begin(), pieces.end(), [](const Polygon& a, const Polygon& b) { return a.points < b.points; });
    const double area = measuresOf(pieces, planes).second;
    std::shared_ptr<MeshSet> made = meshOf(pieces, planes, tolerance, shift);
    double after = 0;
    for (const auto* mesh : made->meshes) after += mesh->volume();
    // Points moved by up to the tolerance move the faces by no more.
    if (!(before > 0) || std::abs(after - before) > tolerance * area) return nullptr;
    return made;
  } catch (const Declined&) {
    return nullptr;
  }
}

bool CutPolyhedra(const MeshSet& first, const std::vector<std::shared_ptr<MeshSet>>& tools,
                  const std::vector<HalfSpaceCut>& halfSpaces, carve::csg::CSG::OP operation,
                  std::shared_ptr<MeshSet>& result) {
  if (operation != carve::csg::CSG::A_MINUS_B || first.meshes.empty()) return false;
  size_t faces = 0;
  for (const auto* mesh : first.meshes) {
    if (!mesh->isClosed()) return false;
    faces += mesh->faces.size();
  }
  for (const auto& set : tools)
    for (const auto* mesh : set ? set->meshes : std::vector<carve::mesh::Mesh<3>*>()) {
      if (!mesh->isClosed()) return false;
      faces += mesh->faces.size();
    }
  if (faces > 2000) return false;
  try {
    // Worked near the origin: the first operand's box centred on it.
    const auto box = centreAndSizeOf(first);
    const Vec3 shift = box.first;
    const double size = box.second;
    if (!(size > 0) || !std::isfinite(size)) return false;
    const double tolerance = 1e-9 * size;

    Planes planes(tolerance, size);
    Bsp bsp(planes, tolerance);
    // The solids in an order told by their faces (polygonsOf sorts them), whatever order the meshes come in.
    auto byFaces = [](const std::vector<Polygon>& a, const std::vector<Polygon>& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](const Polygon& p, const Polygon& q) { return p.points < q.points; });
    };
    std::vector<std::vector<Polygon>> lumps, cutters;
    double before = 0, toolsVolume = 0;  // of the closed meshes; what half spaces cut away is not bounded
    for (const auto* mesh : first.meshes) {
      lumps.push_back(polygonsOf(*mesh, shift, planes, tolerance));
      before += measuresOf(lumps.back(), planes).first;
    }
    // Meshes of the first operand are cut one by one where their boxes keep them apart.
    std::vector<std::array<Vec3, 2>> boxes;
    for (const auto& lump : lumps) {
      std::array<Vec3, 2> box{Vec3{1e300, 1e300, 1e300}, Vec3{-1e300, -1e300, -1e300}};
      for (const Polygon& polygon : lump)
        for (const Vec3& p : polygon.points)
          for (size_t k = 0; k < 3; ++k) box[0][k] = std::min(box[0][k], p[k]), box[1][k] = std::max(box[1][k], p[k]);
      for (const auto& other : boxes)
        if (!(box[0][0] > other[1][0] + tolerance || other[0][0] > box[1][0] + tolerance ||
              box[0][1] > other[1][1] + tolerance || other[0][1] > box[1][1] + tolerance ||
              box[0][2] > other[1][2] + tolerance || other[0][2] > box[1][2] + tolerance))
          return false;
      boxes.push_back(box);
    }
    std::sort(lumps.begin(), lumps.end(), byFaces);
    for (const auto& set : tools)
      for (const auto* mesh : set ? set->meshes : std::vector<carve::mesh::Mesh<3>*>()) {
        cutters.push_back(polygonsOf(*mesh, shift, planes, tolerance));
        toolsVolume += measuresOf(cutters.back(), planes).first;
      }
    std::sort(cutters.begin(), cutters.end(), byFaces);
    for (HalfSpaceCut cut : halfSpaces) {
      for (size_t k = 0; k < 3; ++k) cut.point[k] -= shift[k], cut.origin[k] -= shift[k];
      cutters.push_back(toolOf(cut, size, planes, bsp));
    }
    std::vector<Polygon> shape;
    for (std::vector<Polygon>& lump : lumps) {
      for (const auto& cutter : cutters) {
        lump = bsp.subtract(std::move(lump), cutter);
        if (lump.size() > 20000) return false;
      }
      shape.insert(shape.end(), std::make_move_iterator(lump.begin()), std::make_move_iterator(lump.end()));
    }
    // What is left is no more than the shape and no less than the shape without every tool; the mesh made of it
    // encloses what its pieces enclose, but for points made one within the tolerance.
    const auto [after, area] = measuresOf(shape, planes);
    const double slack = 1e-9 * before;
    if (shape.empty() || !(after > 0) || after > before + slack) return false;
    if (halfSpaces.empty() && after < before - toolsVolume - slack) return false;
    std::shared_ptr<MeshSet> made = meshOf(shape, planes, tolerance, shift);
    double volume = 0;
    for (const auto* mesh : made->meshes) volume += mesh->volume();
    if (std::abs(volume - after) > slack + tolerance * area) return false;
    result = std::move(made);
    return true;
  } catch (const Declined&) {
    return false;
  }
}

}  // namespace IfcFrontEnd
