// Mesh export: every carve mesh of every product, placed in model coordinates, with normals, edge flags and material.
#include <algorithm>
#include <deque>
#include <vector>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/ModelConverter.h"

namespace IFCPP {

namespace {

using Mesh = carve::mesh::Mesh<3>;
using Face = carve::mesh::Face<3>;
using Edge = carve::mesh::Edge<3>;
using Vertex = carve::mesh::Vertex<3>;

constexpr IFCDATA::material kDefaultMaterial{0.78, 0.78, 0.78, 1.0, 0};
constexpr double kCoplanarDot = 0.9995;

// The first appearance that applies to surfaces or to any geometry.
const AppearanceData* firstCountingAppearance(const std::vector<shared_ptr<AppearanceData>>& appearances) {
  for (const auto& appearance : appearances) {
    if (!appearance) continue;
    if (appearance->m_apply_to_geometry_type == AppearanceData::GEOM_TYPE_SURFACE ||
        appearance->m_apply_to_geometry_type == AppearanceData::GEOM_TYPE_ANY)
      return appearance.get();
  }
  return nullptr;
}

IFCDATA::material toMaterial(const AppearanceData& appearance) {
  const vec4& colour = appearance.m_color_diffuse;
  return {colour.r(), colour.g(), colour.b(), appearance.m_transparency, appearance.m_step_style_id};
}

// Pushes the material of the first counting appearance; answers whether it pushed.
bool pushMaterial(std::deque<IFCDATA::material>& stack, const std::vector<shared_ptr<AppearanceData>>& appearances) {
  const AppearanceData* appearance = firstCountingAppearance(appearances);
  if (!appearance) return false;
  stack.push_back(toMaterial(*appearance));
  return true;
}

// An item whose colour is black keeps the colour it inherits and takes only opacity and style id.
bool pushItemMaterial(std::deque<IFCDATA::material>& stack, const std::vector<shared_ptr<AppearanceData>>& appearances) {
  const AppearanceData* appearance = firstCountingAppearance(appearances);
  if (!appearance) return false;
  IFCDATA::material material = toMaterial(*appearance);
  if (material.r + material.g + material.b < 1e-6) {
    material.r = stack.back().r;
    material.g = stack.back().g;
    material.b = stack.back().b;
  }
  stack.push_back(material);
  return true;
}

// Position of edge in its face's ring, found from the face's first edge.
size_t positionInFace(const Face* face, const Edge* edge) {
  const Edge* walk = face->edge;
  for (size_t k = 0; k < face->n_edges; ++k, walk = walk->next)
    if (walk == edge) return k;
  return face->n_edges;
}

void exportMesh(const Mesh& mesh, const IFCDATA::material& material, int productId, IFCDATA::MeshCallback callback,
                void* user) {
  const size_t faceCount = mesh.faces.size();
  std::vector<std::vector<unsigned char>> faceFlags(faceCount);
  for (size_t f = 0; f < faceCount; ++f) faceFlags[f].assign(mesh.faces[f]->n_edges, 1);

  std::vector<const Vertex*> vertexList;
  std::vector<long> faceList;
  std::vector<std::vector<double>> normals;
  normals.reserve(faceCount);

  for (size_t f = 0; f < faceCount; ++f) {
    const Face* face = mesh.faces[f];
    faceList.push_back(static_cast<long>(face->n_edges));
    normals.push_back({face->plane.N.x, face->plane.N.y, face->plane.N.z});
    const Edge* edge = face->edge;
    for (size_t k = 0; k < face->n_edges; ++k, edge = edge->next) {
      // Vertices are told apart by identity; two at equal coordinates stay two.
      size_t index = 0;
      while (index < vertexList.size() && vertexList[index] != edge->vert) ++index;
      if (index == vertexList.size()) vertexList.push_back(edge->vert);
      faceList.push_back(static_cast<long>(index));

      // A shared edge is looked at once, from the half that is not in the closed-edge list, and is hidden on
      // both sides when its two faces are coplanar and face the same way.
      const Vertex* start = edge->v1();
      const Vertex* end = edge->v2();
      if (std::any_of(mesh.closed_edges.begin(), mesh.closed_edges.end(),
                      [&](const Edge* closed) { return closed->v1() == start && closed->v2() == end; }))
        continue;
      for (const Edge* other : mesh.closed_edges) {
        if (other->v1() != end || other->v2() != start) continue;
        const Face* otherFace = other->face;
        if (carve::geom::dot(face->plane.N, otherFace->plane.N) > kCoplanarDot) {
          faceFlags[f][k] = 0;
          auto found = std::find(mesh.faces.begin(), mesh.faces.end(), otherFace);
          if (found != mesh.faces.end()) {
            const size_t otherIndex = static_cast<size_t>(found - mesh.faces.begin());
            const size_t position = positionInFace(otherFace, other);
            if (position < faceFlags[otherIndex].size()) faceFlags[otherIndex][position] = 0;
          }
        }
        break;
      }
    }
  }

  std::vector<std::vector<double>> vertices;
  vertices.reserve(vertexList.size());
  for (const Vertex* vertex : vertexList) vertices.push_back({vertex->v.x, vertex->v.y, vertex->v.z});
  std::vector<unsigned char> edgeFlags;
  for (const auto& flags : faceFlags) edgeFlags.insert(edgeFlags.end(), flags.begin(), flags.end());

  callback(static_cast<long>(vertices.size()), vertices, faceList, edgeFlags, normals, material, productId, user);
}

}  // namespace

void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user) {
  std::deque<IFCDATA::material> materials{kDefaultMaterial};
  auto* data = static_cast<ContextData*>(handle);
  if (!data || !data->converter) return;
  auto* converter = static_cast<ModelConverter*>(data->converter.get());
  auto& products = converter->getShapeInputData();
  if (products.empty()) return;

  // The first export of a model moves its geometry into model coordinates for good; copies share that.
  converter->placeGeometryOnce();

  const size_t count = products.size();
  size_t position = 0;
  for (auto& [id, product] : products) {
    data->progress = 0.8 + 0.2 * static_cast<double>(position++) / static_cast<double>(count);
    if (!product) continue;
    const bool productMaterial = pushMaterial(materials, product->getAppearances());
    for (const auto& representation : product->m_vec_representations) {
      if (!representation) continue;
      const bool representationMaterial = pushMaterial(materials, representation->m_vec_representation_appearances);
      for (const auto& item : representation->m_vec_item_data) {
        if (!item) continue;
        const bool itemMaterial = pushItemMaterial(materials, item->m_vec_item_appearances);
        if (callback) {
          for (const auto* sets : {&item->m_meshsets, &item->m_meshsets_open})
            for (const auto& meshSet : *sets)
              if (meshSet)
                for (const Mesh* mesh : meshSet->meshes) exportMesh(*mesh, materials.back(), id, callback, user);
        }
        if (itemMaterial) materials.pop_back();
      }
      if (representationMaterial) materials.pop_back();
    }
    if (productMaterial) materials.pop_back();
  }
}

}  // namespace IFCPP
