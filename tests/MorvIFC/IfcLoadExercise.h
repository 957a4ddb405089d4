// An IFC load through IFC::Context and everything the host may ask after it, for the fuzz targets and for the
// inputs they found: whatever loads is exported (meshes, hierarchy) and every product and instance id is
// queried. A load must succeed or fail with an error text; what is handed to the host must be well formed, and
// no number of it, nor any text that reads as one, may be other than finite.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Context/IfcContext.h"

namespace ifcexercise {

// Told what was wrong; the fuzz targets abort, the tests fail.
using Fail = void (*)(const char* what);

struct Outcome {
  bool loaded = false;
  std::wstring error;  // the error text after the load
  size_t meshes = 0;
};

namespace detail {

inline bool finite(std::initializer_list<double> values) {
  for (double value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

// A text that reads as a number that is not finite, as printing one writes it: nan, -inf, INF, nan(0x1) ...
inline bool readsNotFinite(const std::wstring& text) {
  std::string word;
  for (wchar_t c : text)
    if (!std::iswspace(static_cast<wint_t>(c))) word += static_cast<char>(std::tolower(static_cast<int>(c & 0x7F)));
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.erase(0, 1);
  return word == "nan" || word == "inf" || word == "infinity" || word.rfind("nan(", 0) == 0;
}

struct Seen {
  Fail fail;
  std::set<int> ids;
  size_t meshes = 0;
};

inline void onMesh(long vertexCount, std::vector<std::vector<double>>& vertices, std::vector<long>& faces,
                   std::vector<unsigned char>& edges, std::vector<std::vector<double>>& normals,
                   const IFCDATA::material& material, int productId, void* user) {
  auto& seen = *static_cast<Seen*>(user);
  ++seen.meshes;
  if (vertexCount < 0 || static_cast<size_t>(vertexCount) != vertices.size()) return seen.fail("mesh: vertex count");
  for (const auto& v : vertices) {
    if (v.size() != 3) return seen.fail("mesh: a vertex of other than three coordinates");
    if (!finite({v[0], v[1], v[2]})) return seen.fail("mesh: a vertex that is not finite");
  }
  size_t faceCount = 0, edgeCount = 0;
  for (size_t i = 0; i < faces.size(); i += static_cast<size_t>(faces[i]) + 1) {
    if (faces[i] < 0 || static_cast<size_t>(faces[i]) >= faces.size() - i) return seen.fail("mesh: a face runs past the list");
    for (long k = 1; k <= faces[i]; ++k) {
      const long index = faces[i + static_cast<size_t>(k)];
      if (index < 0 || index >= vertexCount) return seen.fail("mesh: a face index outside the vertices");
    }
    ++faceCount;
    edgeCount += static_cast<size_t>(faces[i]);
  }
  if (edges.size() != edgeCount) return seen.fail("mesh: edge flags do not match the faces' edges");
  if (normals.size() != faceCount) return seen.fail("mesh: normals do not match the faces");
  for (const auto& n : normals) {
    if (n.size() != 3) return seen.fail("mesh: a normal of other than three coordinates");
    if (!finite({n[0], n[1], n[2]})) return seen.fail("mesh: a normal that is not finite");
  }
  if (!finite({material.r, material.g, material.b})) return seen.fail("mesh: a colour that is not finite");
  if (!(material.a >= 0.0 && material.a <= 1.0)) return seen.fail("mesh: opacity outside 0 to 1");
  seen.ids.insert(productId);
}

inline void onObject(int parentId, int id, const std::wstring&, const std::wstring&, void* user) {
  auto& seen = *static_cast<Seen*>(user);
  seen.ids.insert(parentId);
  seen.ids.insert(id);
}

// The ids written as #N at the start of a line, a few hundred at most.
inline void instanceIds(const std::string& text, std::set<int>& ids) {
  for (size_t i = 0; i + 1 < text.size() && ids.size() < 300; ++i) {
    if (text[i] != '#' || (i > 0 && text[i - 1] != '\n')) continue;
    long id = 0;
    size_t k = i + 1;
    while (k < text.size() && k < i + 10 && text[k] >= '0' && text[k] <= '9') id = id * 10 + (text[k++] - '0');
    if (k > i + 1) ids.insert(static_cast<int>(id));
  }
}

inline void query(IFC::Context& context, int id, Fail fail) {
  IFC::PropertyGroups groups;
  context.GetProductProperties(id, groups);
  for (const auto& [group, entries] : groups)
    for (const auto& [key, value] : entries)
      if (readsNotFinite(value)) fail("properties: a value that is not finite");
  IFCDATA::point2d start{}, end{};
  double depth = 0;
  if (context.GetWallStraightPoints(id, start, end, depth) && !finite({start.x, start.y, end.x, end.y, depth}))
    fail("wall straight points: a number that is not finite");
  bool axis = false, box = false;
  depth = 0;
  if (context.GetSlabBase(id, axis, box, depth) && !finite({depth})) fail("slab base: a depth that is not finite");
  IFCDATA::SWallData wall{};
  if (context.GetWallData(id, wall) && !finite({wall.height, wall.baseElevation, wall.thickness, wall.start.x,
                                                 wall.start.y, wall.end.x, wall.end.y}))
    fail("wall data: a number that is not finite");
  std::wstring name;
  context.GetProductTypeName(id, name);
  IFCDATA::SSlabData slab{};
  if (context.GetSlabData(id, slab)) {
    bool outlineFinite = true;
    for (const IFCDATA::point2d& p : slab.outline) outlineFinite = outlineFinite && finite({p.x, p.y});
    if (!outlineFinite || !finite({slab.slopeAxisStart.x, slab.slopeAxisStart.y, slab.slopeAxisEnd.x,
                                   slab.slopeAxisEnd.y, slab.elevation, slab.depth, slab.slopeAngle}))
      fail("slab data: a number that is not finite");
  }
  std::vector<IFCDATA::opening2d> openings;
  context.GetWallOpenings(id, openings);
  for (const IFCDATA::opening2d& opening : openings)
    if (!finite({opening.offset, opening.elevation, opening.width, opening.height, opening.position.x,
                 opening.position.y}))
      fail("wall openings: a number that is not finite");
  context.GetWallRepresentationType(id);
  context.GetEntityTypeName(id, name);
}

}  // namespace detail

// Loads the file at path (whose text is text) through a new context of the backend, then exports and queries
// what loaded. IFC::Init must have been called.
inline Outcome exerciseLoad(IFC::Context::Type backend, const std::wstring& path, const std::string& text, Fail fail) {
  Outcome outcome;
  std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(backend);
  int units = 0;
  outcome.loaded = context->LoadIFC(path.c_str(), units);
  context->GetError(outcome.error);
  if (!outcome.loaded) {
    // The IFC++ backend says why; the other has no error text.
    if (backend == IFC::Context::IfcPlusPlus && outcome.error.empty()) fail("a failed load without an error text");
    return outcome;
  }
  const double progress = context->GetIFCProgress();
  if (!(progress >= 0.0 && progress <= 100.0)) fail("progress outside 0 to 100");
  context->GetProjectUnits();
  std::wstring schema;
  context->GetSchemaName(schema);

  detail::Seen seen{fail, {}};
  context->ExportIFC(&detail::onMesh, &seen);
  context->ExportHierarchy(&detail::onObject, &seen);
  detail::instanceIds(text, seen.ids);
  for (int id : {-1, 0, 1, 0x7fffffff}) seen.ids.insert(id);
  for (int id : seen.ids) detail::query(*context, id, fail);
  outcome.meshes = seen.meshes;
  return outcome;
}

// What a load through one backend keeps: the products drawn and the objects of the tree, by id.
struct Kept {
  bool loaded = false;
  std::wstring error;
  std::set<int> drawn, tree;
};

inline Kept keptBy(IFC::Context::Type backend, const std::wstring& path) {
  Kept kept;
  auto context = IFC::Context::CreateContext(backend);
  int units = 0;
  kept.loaded = context->LoadIFC(path.c_str(), units);
  context->GetError(kept.error);
  if (!kept.loaded) return kept;
  context->ExportIFC([](long, std::vector<std::vector<double>>&, std::vector<long>&, std::vector<unsigned char>&,
                        std::vector<std::vector<double>>&, const IFCDATA::material&, int id,
                        void* user) { static_cast<std::set<int>*>(user)->insert(id); },
                     &kept.drawn);
  context->ExportHierarchy([](int, int id, const std::wstring&, const std::wstring&,
                              void* user) { static_cast<std::set<int>*>(user)->insert(id); },
                           &kept.tree);
  return kept;
}

}  // namespace ifcexercise
