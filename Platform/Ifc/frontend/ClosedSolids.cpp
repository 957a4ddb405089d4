// Closed solids checked and healed: exporters write shells whose points miss each other by rounding, slivers of
// no area, points on the sides of other faces and faces turned the wrong way, and IFC++ draws them as they come.
#include "frontend/ClosedSolids.h"

#include "frontend/MeshBuilding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcCsgPrimitive3D.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcShellBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcSolidModel.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>

namespace IfcFrontEnd {

namespace {

using MeshSet = carve::mesh::MeshSet<3>;
using Mesh = carve::mesh::Mesh<3>;
using Vec = carve::geom::vector<3>;

double coneVolume(const Vec& a, const Vec& b, const Vec& c) { return carve::geom::dot(a, carve::geom::cross(b, c)) / 6; }

// The volume the mesh's faces enclose, signed by their turn, measured from its first point: from the origin,
// coordinates far from it would cancel away a small volume.
double signedVolume(const Mesh& mesh) {
  if (mesh.faces.empty() || !mesh.faces[0]->edge) return 0;
  const Vec origin = mesh.faces[0]->edge->vert->v;
  double volume = 0;
  for (const auto* face : mesh.faces) {
    const auto* first = face->edge;
    if (!first) continue;
    const Vec a = first->vert->v - origin;
    for (const auto* edge = first->next; edge->next != first; edge = edge->next)
      volume += coneVolume(a, edge->vert->v - origin, edge->next->vert->v - origin);
  }
  return volume;
}

double areaOf(const carve::mesh::Face<3>& face) {
  const auto* first = face.edge;
  double twice = 0;
  for (const auto* edge = first->next; edge->next != first; edge = edge->next)
    twice += carve::geom::cross(edge->vert->v - first->vert->v, edge->next->vert->v - first->vert->v).length();
  return twice / 2;
}

struct Box {
  Vec low = carve::geom::VECTOR(1e300, 1e300, 1e300), high = carve::geom::VECTOR(-1e300, -1e300, -1e300);
  void add(const Vec& p) {
    for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
  }
  bool within(const Box& outer) const {
    for (int k = 0; k < 3; ++k)
      if (low[k] < outer.low[k] || high[k] > outer.high[k]) return false;
    return true;
  }
};

Box boxOf(const Mesh& mesh) {
  Box box;
  for (const auto* face : mesh.faces) {
    const auto* edge = face->edge;
    do {
      box.add(edge->vert->v);
      edge = edge->next;
    } while (edge != face->edge);
  }
  return box;
}

// The measures of a closed mesh: its signed volume, its area and its box.
struct Measures {
  double volume = 0, area = 0;
  Box box;
  // Thinner than a millionth of its size: a sheet met from both sides, which encloses nothing.
  bool sheet() const { return !(std::abs(volume) > 1e-6 * (box.high - box.low).length() * area / 2); }
};

Measures measuresOf(const Mesh& mesh) {
  Measures measures;
  measures.volume = signedVolume(mesh);
  measures.box = boxOf(mesh);
  for (const auto* face : mesh.faces) measures.area += areaOf(*face);
  return measures;
}

// Whether each mesh of the item is closed and encloses a positive volume, or is a void: turned inwards inside
// the box of one that is not.
bool alreadySolid(const ItemShapeData& item) {
  for (const auto& meshes : item.m_meshsets_open)
    if (meshes && !meshes->meshes.empty()) return false;
  for (const auto& meshes : item.m_meshsets) {
    if (!meshes) continue;
    std::vector<Measures> measures;
    for (const Mesh* mesh : meshes->meshes) {
      if (!mesh->isClosed()) return false;
      measures.push_back(measuresOf(*mesh));
      if (measures.back().sheet()) return false;
    }
    for (const Measures& inward : measures) {
      if (!(inward.volume < 0)) continue;
      bool inside = false;
      for (const Measures& other : measures) inside = inside || (other.volume > 0 && inward.box.within(other.box));
      if (!inside) return false;
    }
  }
  return true;
}

// The item's faces as polygons over welded points.
class Soup {
 public:
  std::vector<Vec> points;
  std::vector<std::vector<uint32_t>> polygons;

  // Points closer than tolerance along every axis become the first of them met.
  Soup(const ItemShapeData& item, const Box& box, double tolerance) : low_(box.low), tolerance_(tolerance) {
    std::unordered_map<const void*, uint32_t> welded;
    for (const auto* sets : {&item.m_meshsets, &item.m_meshsets_open})
      for (const auto& meshes : *sets)
        for (const Mesh* mesh : meshes ? meshes->meshes : std::vector<Mesh*>()) {
          for (const auto* face : mesh->faces) {
            std::vector<uint32_t> polygon;
            const auto* edge = face->edge;
            do {
              auto [slot, fresh] = welded.try_emplace(edge->vert, 0);
              if (fresh) slot->second = weld(edge->vert->v);
              polygon.push_back(slot->second);
              edge = edge->next;
            } while (edge != face->edge);
            polygons.push_back(std::move(polygon));
          }
        }
  }

 private:
  using Cell = std::array<long long, 3>;
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return static_cast<size_t>(c[0] * 73856093LL ^ c[1] * 19349663LL ^ c[2] * 83492791LL);
    }
  };

  Cell cellOf(const Vec& p) const {
    return {static_cast<long long>(std::floor((p.x - low_.x) / tolerance_)),
            static_cast<long long>(std::floor((p.y - low_.y) / tolerance_)),
            static_cast<long long>(std::floor((p.z - low_.z) / tolerance_))};
  }

  uint32_t weld(const Vec& p) {
    const Cell cell = cellOf(p);
    uint32_t found = UINT32_MAX;
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto at = cells_.find({cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (at == cells_.end()) continue;
          for (uint32_t k : at->second)
            if (k < found && std::abs(points[k].x - p.x) <= tolerance_ && std::abs(points[k].y - p.y) <= tolerance_ &&
                std::abs(points[k].z - p.z) <= tolerance_)
              found = k;
        }
    if (found != UINT32_MAX) return found;
    points.push_back(p);
    cells_[cell].push_back(static_cast<uint32_t>(points.size() - 1));
    return static_cast<uint32_t>(points.size() - 1);
  }

  Vec low_;
  double tolerance_;
  std::unordered_map<Cell, std::vector<uint32_t>, CellHash> cells_;
};

using Edge = std::pair<uint32_t, uint32_t>;

// Points met twice in a row go; a polygon of fewer than three points, or narrower than the tolerance, goes too.
void dropFacesWithoutArea(Soup& soup, double tolerance) {
  std::vector<std::vector<uint32_t>> kept;
  for (std::vector<uint32_t>& polygon : soup.polygons) {
    std::vector<uint32_t> clean;
    for (uint32_t k : polygon)
      if (clean.empty() || clean.back() != k) clean.push_back(k);
    while (clean.size() > 1 && clean.front() == clean.back()) clean.pop_back();
    if (clean.size() < 3) continue;
    Vec normal = carve::geom::VECTOR(0.0, 0.0, 0.0);
    double longest = 0;
    for (size_t i = 0; i < clean.size(); ++i) {
      const Vec& a = soup.points[clean[i]];
      const Vec& b = soup.points[clean[(i + 1) % clean.size()]];
      normal += carve::geom::cross(a - soup.points[clean[0]], b - soup.points[clean[0]]);
      longest = std::max(longest, (b - a).length());
    }
    // Twice the area over the longest side: the polygon's width across it.
    if (!(normal.length() > tolerance * longest)) continue;
    kept.push_back(std::move(clean));
  }
  soup.polygons.swap(kept);
}

uint64_t keyOf(uint32_t a, uint32_t b) { return static_cast<uint64_t>(a) << 32 | b; }

// Every side of every polygon from its start to its end, sorted: a side used n times one way is met n times.
std::vector<uint64_t> directedUses(const Soup& soup) {
  std::vector<uint64_t> uses;
  for (const auto& polygon : soup.polygons)
    for (size_t i = 0; i < polygon.size(); ++i) uses.push_back(keyOf(polygon[i], polygon[(i + 1) % polygon.size()]));
  std::sort(uses.begin(), uses.end());
  return uses;
}

// Sides used more one way than the other, each once.
std::vector<Edge> unmatched(const std::vector<uint64_t>& uses) {
  std::vector<Edge> found;
  for (size_t i = 0, next = 0; i < uses.size(); i = next) {
    for (next = i + 1; next < uses.size() && uses[next] == uses[i];) ++next;
    const uint32_t a = static_cast<uint32_t>(uses[i] >> 32), b = static_cast<uint32_t>(uses[i]);
    const auto back = std::equal_range(uses.begin(), uses.end(), keyOf(b, a));
    if (next - i > static_cast<size_t>(back.second - back.first)) found.push_back({a, b});
  }
  return found;
}

// A point of an unmatched side that lies on another unmatched side is put into that side: a face cut along a
// line that its neighbour was not.
void putPointsIntoSides(Soup& soup, double tolerance) {
  const std::vector<Edge> open = unmatched(directedUses(soup));
  std::vector<uint32_t> ends;
  for (const Edge& edge : open) ends.push_back(edge.first), ends.push_back(edge.second);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  if (open.empty() || open.size() * ends.size() > 4'000'000) return;
  std::map<Edge, std::vector<std::pair<double, uint32_t>>> inserts;
  for (const Edge& edge : open) {
    const Vec& a = soup.points[edge.first];
    const Vec d = soup.points[edge.second] - a;
    const double length2 = carve::geom::dot(d, d);
    if (!(length2 > 0)) continue;
    for (uint32_t k : ends) {
      if (k == edge.first || k == edge.second) continue;
      const double t = carve::geom::dot(soup.points[k] - a, d) / length2;
      if (!(t > 0 && t < 1)) continue;
      if ((soup.points[k] - (a + d * t)).length() <= tolerance) inserts[edge].push_back({t, k});
    }
  }
  if (inserts.empty()) return;
  for (auto& polygon : soup.polygons) {
    std::vector<uint32_t> made;
    for (size_t i = 0; i < polygon.size(); ++i) {
      made.push_back(polygon[i]);
      auto found = inserts.find({polygon[i], polygon[(i + 1) % polygon.size()]});
      if (found == inserts.end()) continue;
      std::sort(found->second.begin(), found->second.end());
      for (const auto& [t, k] : found->second) made.push_back(k);
    }
    polygon.swap(made);
  }
}

// Turns the polygons alike across every side two of them share, then each shell outwards unless it lies in
// another's box turned inwards (a void); a shell thinner than the tolerance (a sheet met from both sides) goes.
// False when the polygons cannot be turned alike.
bool turnAlike(Soup& soup, double tolerance) {
  // Each side of each polygon by its ends, lower number first, with the polygon and the way it runs along the side
  // (true: from the lower number); sorted, so that the polygons using a side come together.
  struct Use {
    uint64_t side;
    uint32_t polygon;
    bool rising;
    bool operator<(const Use& other) const {
      return side != other.side ? side < other.side : polygon != other.polygon ? polygon < other.polygon : rising < other.rising;
    }
  };
  std::vector<Use> uses;
  for (uint32_t p = 0; p < soup.polygons.size(); ++p) {
    const auto& polygon = soup.polygons[p];
    for (size_t i = 0; i < polygon.size(); ++i) {
      const uint32_t a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      uses.push_back({keyOf(std::min(a, b), std::max(a, b)), p, a < b});
    }
  }
  std::sort(uses.begin(), uses.end());
  std::vector<std::vector<std::pair<uint32_t, bool>>> neighbours(soup.polygons.size());
  // Polygons with a side not shared by exactly two: their shell is not closed.
  std::vector<bool> unpaired(soup.polygons.size(), false);
  for (size_t i = 0, next = 0; i < uses.size(); i = next) {
    for (next = i + 1; next < uses.size() && uses[next].side == uses[i].side;) ++next;
    if (next - i != 2 || uses[i].polygon == uses[i + 1].polygon) {
      for (size_t k = i; k < next; ++k) unpaired[uses[k].polygon] = true;
      continue;
    }
    // Alike when they run the side opposite ways: then neither is turned relative to the other.
    const Use& first = uses[i];
    const Use& second = uses[i + 1];
    const bool opposite = first.rising != second.rising;
    neighbours[first.polygon].push_back({second.polygon, !opposite});
    neighbours[second.polygon].push_back({first.polygon, !opposite});
  }
  std::vector<int> turned(soup.polygons.size(), -1);
  std::vector<uint32_t> shellOf(soup.polygons.size(), 0);
  std::vector<std::vector<uint32_t>> shells;
  for (uint32_t seed = 0; seed < soup.polygons.size(); ++seed) {
    if (turned[seed] >= 0) continue;
    shells.emplace_back();
    turned[seed] = 0;
    std::deque<uint32_t> queue{seed};
    while (!queue.empty()) {
      const uint32_t p = queue.front();
      queue.pop_front();
      shells.back().push_back(p);
      shellOf[p] = static_cast<uint32_t>(shells.size() - 1);
      for (const auto& [q, flip] : neighbours[p]) {
        const int want = turned[p] ^ (flip ? 1 : 0);
        if (turned[q] < 0) {
          turned[q] = want;
          queue.push_back(q);
        } else if (turned[q] != want) {
          return false;
        }
      }
    }
  }
  for (uint32_t p = 0; p < soup.polygons.size(); ++p)
    if (turned[p]) std::reverse(soup.polygons[p].begin(), soup.polygons[p].end());

  std::vector<double> volumes;
  std::vector<Box> boxes;
  std::vector<bool> sheet(shells.size(), false);
  for (size_t s = 0; s < shells.size(); ++s) {
    const Vec origin = soup.points[soup.polygons[shells[s][0]][0]];
    double volume = 0, area = 0;
    bool closed = true;
    Box box;
    for (uint32_t p : shells[s]) {
      const auto& polygon = soup.polygons[p];
      closed = closed && !unpaired[p];
      for (uint32_t k : polygon) box.add(soup.points[k]);
      for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Vec a = soup.points[polygon[0]] - origin, b = soup.points[polygon[i]] - origin,
                  c = soup.points[polygon[i + 1]] - origin;
        volume += coneVolume(a, b, c);
        area += carve::geom::cross(b - a, c - a).length() / 2;
      }
    }
    volumes.push_back(volume);
    boxes.push_back(box);
    sheet[s] = closed && !(std::abs(volume) > tolerance * area / 2);
  }
  for (size_t s = 0; s < shells.size(); ++s) {
    if (sheet[s] || !(volumes[s] < 0)) continue;
    bool inside = false;
    for (size_t o = 0; o < shells.size(); ++o) inside = inside || (o != s && volumes[o] > 0 && boxes[s].within(boxes[o]));
    if (inside) continue;
    for (uint32_t p : shells[s]) std::reverse(soup.polygons[p].begin(), soup.polygons[p].end());
  }
  std::vector<bool> dropped(soup.polygons.size(), false);
  for (size_t s = 0; s < shells.size(); ++s)
    if (sheet[s])
      for (uint32_t p : shells[s]) dropped[p] = true;
  std::vector<std::vector<uint32_t>> kept;
  for (uint32_t p = 0; p < soup.polygons.size(); ++p)
    if (!dropped[p]) kept.push_back(std::move(soup.polygons[p]));
  soup.polygons.swap(kept);
  return true;
}

// The polygon started at its least point, as it is found whichever corner it starts at.
std::vector<uint32_t> startedAtLeast(std::vector<uint32_t> polygon) {
  std::rotate(polygon.begin(), std::min_element(polygon.begin(), polygon.end()), polygon.end());
  return polygon;
}

shared_ptr<MeshSet> meshSetOf(const Soup& soup) {
  carve::input::PolyhedronData data;
  data.points = soup.points;
  // carve's addFace reserves room for the one face it adds: room for all is made first.
  size_t indices = 0;
  for (const auto& polygon : soup.polygons) indices += polygon.size() + 1;
  data.faceIndices.reserve(indices);
  for (const auto& polygon : soup.polygons) data.addFace(polygon.begin(), polygon.end());
  return MakeMeshSet(data);
}

std::string counted(size_t count, const char* what) { return std::to_string(count) + what; }

}  // namespace

bool IsClosedSolid(const IfcRepresentationItem& item) {
  enum Kind { other, solid, faceSet, shells };
  thread_local std::unordered_map<const char*, Kind> kinds;
  auto [slot, fresh] = kinds.try_emplace(item.className(), other);
  if (fresh) {
    const IfcRepresentationItem* p = &item;
    if (dynamic_cast<const IfcSolidModel*>(p) || dynamic_cast<const IfcBooleanResult*>(p) ||
        dynamic_cast<const IfcCsgPrimitive3D*>(p))
      slot->second = solid;
    else if (dynamic_cast<const IfcTriangulatedFaceSet*>(p) || dynamic_cast<const IfcPolygonalFaceSet*>(p))
      slot->second = faceSet;
    else if (dynamic_cast<const IfcShellBasedSurfaceModel*>(p))
      slot->second = shells;
  }
  switch (slot->second) {
    case solid:
      return true;
    case faceSet: {
      const shared_ptr<IfcBoolean>& closed = dynamic_cast<const IfcTriangulatedFaceSet*>(&item)
                                                 ? static_cast<const IfcTriangulatedFaceSet&>(item).m_Closed
                                                 : static_cast<const IfcPolygonalFaceSet&>(item).m_Closed;
      return closed && closed->m_value;
    }
    case shells: {
      const auto& boundary = static_cast<const IfcShellBasedSurfaceModel&>(item).m_SbsmBoundary;
      return !boundary.empty() && std::all_of(boundary.begin(), boundary.end(), [](const shared_ptr<IfcShell>& shell) {
        return dynamic_cast<const IfcClosedShell*>(shell.get()) != nullptr;
      });
    }
    case other:
      break;
  }
  return false;
}

std::string CloseSolid(ItemShapeData& item) {
  if (alreadySolid(item)) return {};
  Box box;
  size_t faces = 0;
  for (const auto* sets : {&item.m_meshsets, &item.m_meshsets_open})
    for (const auto& meshes : *sets)
      for (const Mesh* mesh : meshes ? meshes->meshes : std::vector<Mesh*>()) {
        const Box meshBox = boxOf(*mesh);
        box.add(meshBox.low);
        box.add(meshBox.high);
        faces += mesh->faces.size();
      }
  if (!faces) return {};
  const double size = (box.high - box.low).length();
  if (!(size > 0) || !std::isfinite(size)) return "it has no extent";
  const double tolerance = 1e-6 * size;

  Soup soup(item, box, tolerance);
  dropFacesWithoutArea(soup, tolerance);
  putPointsIntoSides(soup, tolerance);
  if (soup.polygons.empty()) return "no face of it has an area";
  if (!turnAlike(soup, tolerance)) return "its faces cannot be turned alike";
  if (soup.polygons.empty()) return "it encloses no volume";
  const std::vector<Edge> open = unmatched(directedUses(soup));
  if (!open.empty()) return counted(open.size(), " side(s) of its faces meet no other face");

  shared_ptr<MeshSet> made = meshSetOf(soup);
  // Closed meshes thinner than the tolerance (sheets met from both sides, sharing sides with the solid) go. Their
  // polygons are found again in the soup, which keeps its order whatever order carve's meshes come in.
  std::map<std::vector<uint32_t>, size_t> sheetPolygons;  // with how many times a sheet has each
  for (const Mesh* mesh : made->meshes) {
    if (!mesh->isClosed() || !measuresOf(*mesh).sheet()) continue;
    for (const auto* face : mesh->faces) {
      std::vector<uint32_t> polygon;
      const auto* edge = face->edge;
      do {
        polygon.push_back(static_cast<uint32_t>(edge->vert - made->vertex_storage.data()));
        edge = edge->next;
      } while (edge != face->edge);
      ++sheetPolygons[startedAtLeast(std::move(polygon))];
    }
  }
  if (!sheetPolygons.empty()) {
    std::vector<std::vector<uint32_t>> kept;
    for (std::vector<uint32_t>& polygon : soup.polygons) {
      const auto found = sheetPolygons.find(startedAtLeast(polygon));
      if (found != sheetPolygons.end() && found->second > 0) {
        --found->second;  // each polygon of a sheet drops one of the soup's
        continue;
      }
      kept.push_back(std::move(polygon));
    }
    soup.polygons.swap(kept);
    if (soup.polygons.empty()) return "it encloses no volume";
    made = meshSetOf(soup);
  }
  ItemShapeData healed;
  healed.m_meshsets.push_back(made);
  if (!alreadySolid(healed)) return "it encloses no volume";
  item.m_meshsets = {made};
  item.m_meshsets_open.clear();
  return {};
}

}  // namespace IfcFrontEnd
