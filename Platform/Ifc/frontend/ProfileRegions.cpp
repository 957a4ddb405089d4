// The loops of a profile grouped into outlines, each with its holes.
#include "frontend/ProfileRegions.h"

#include <algorithm>
#include <cmath>

namespace IfcFrontEnd {

namespace {

// Where a point lies against a loop: 1 inside, -1 outside, 0 on it (within tolerance).
int sideOf(const vec2& point, const std::vector<vec2>& loop, double tolerance) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const vec2 &a = loop[j], &b = loop[i];
    const vec2 along = b - a, to = point - a;
    const double length2 = along.x * along.x + along.y * along.y;
    const double t = length2 > 0 ? std::clamp((to.x * along.x + to.y * along.y) / length2, 0.0, 1.0) : 0.0;
    if (std::hypot(to.x - t * along.x, to.y - t * along.y) <= tolerance) return 0;
    if ((a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) / (b.y - a.y) * along.x) in = !in;
  }
  return in ? 1 : -1;
}

struct LoopBox {
  double area;  // unsigned
  vec2 low, high;
};

// Whether loop a lies inside loop b: none of its points outside, and one inside (or, all on b, its centre).
bool liesInside(const std::vector<vec2>& a, const LoopBox& boxA, const std::vector<vec2>& b, const LoopBox& boxB,
                double tolerance) {
  if (boxA.area >= boxB.area) return false;
  if (boxA.low.x < boxB.low.x - tolerance || boxA.low.y < boxB.low.y - tolerance ||
      boxA.high.x > boxB.high.x + tolerance || boxA.high.y > boxB.high.y + tolerance)
    return false;
  bool inside = false;
  vec2 centre = carve::geom::VECTOR(0.0, 0.0);
  for (const vec2& point : a) {
    const int side = sideOf(point, b, tolerance);
    if (side < 0) return false;
    inside = inside || side > 0;
    centre = centre + point / static_cast<double>(a.size());
  }
  return inside || sideOf(centre, b, tolerance) > 0;
}

}  // namespace

std::vector<std::vector<std::vector<vec2>>> RegionsOf(const std::vector<std::vector<vec2>>& loops) {
  std::vector<std::vector<std::vector<vec2>>> regions;
  std::vector<LoopBox> boxes;
  double size = 0;
  for (const std::vector<vec2>& loop : loops) {
    if (loop.size() < 3) return {loops};  // a curve, swept as IFC++ sweeps it
    LoopBox box{std::abs(carve::geom2d::signedArea(loop)), loop[0], loop[0]};
    for (const vec2& point : loop) {
      box.low = carve::geom::VECTOR(std::min(box.low.x, point.x), std::min(box.low.y, point.y));
      box.high = carve::geom::VECTOR(std::max(box.high.x, point.x), std::max(box.high.y, point.y));
    }
    size = std::max({size, box.high.x - box.low.x, box.high.y - box.low.y});
    boxes.push_back(box);
  }
  const double tolerance = 1e-9 * size;
  const size_t n = loops.size();
  std::vector<std::vector<bool>> within(n, std::vector<bool>(n, false));
  std::vector<size_t> depth(n, 0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (i != j && liesInside(loops[i], boxes[i], loops[j], boxes[j], tolerance)) within[i][j] = true, ++depth[i];
  std::vector<size_t> regionOf(n, n);
  for (size_t i = 0; i < n; ++i)
    if (depth[i] % 2 == 0) regionOf[i] = regions.size(), regions.push_back({loops[i]});
  for (size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) continue;
    size_t owner = n;  // the least outline around the hole
    for (size_t j = 0; j < n; ++j)
      if (within[i][j] && depth[j] + 1 == depth[i] && (owner == n || boxes[j].area < boxes[owner].area)) owner = j;
    if (owner < n) regions[regionOf[owner]].push_back(loops[i]);
  }
  return regions;
}

}  // namespace IfcFrontEnd
