// Mesh export: every carve mesh of every product, placed in model coordinates, with normals, edge flags and material.
#include <algorithm>
#include <deque>
#include <vector>

#include "IfcPlusPlusBackend/ContextData.h"
#include "frontend/MeshFlattening.h"
#include "frontend/ModelConverter.h"

namespace IFCPP {

namespace {

using Mesh = carve::mesh::Mesh<3>;
using Vertex = carve::mesh::Vertex<3>;
using IfcFrontEnd::MeshFlattener;
using IfcFrontEnd::Rows;

constexpr IFCDATA::material kDefaultMaterial{0.78, 0.78, 0.78, 1.0, 0};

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

// Hands one mesh after another to the host; the buffers are kept across the meshes of an export, so that their
// memory is reused.
class MeshBuilder {
 public:
  void exportMesh(const Mesh& mesh, const IFCDATA::material& material, int productId, IFCDATA::MeshCallback callback,
                  void* user) {
    flattener_.flatten(mesh);
    std::vector<std::vector<double>>& normals = normals_.resize(mesh.faces.size());
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
      const auto& n = mesh.faces[f]->plane.N;
      Rows::set(normals[f], n.x, n.y, n.z);
    }
    const std::vector<const Vertex*>& list = flattener_.vertices();
    std::vector<std::vector<double>>& vertices = vertices_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) Rows::set(vertices[i], list[i]->v.x, list[i]->v.y, list[i]->v.z);
    callback(static_cast<long>(vertices.size()), vertices, flattener_.faces(), flattener_.edgeFlags(), normals,
             material, productId, user);
  }

 private:
  MeshFlattener flattener_;
  Rows vertices_, normals_;
};

}  // namespace

void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user) {
  std::deque<IFCDATA::material> materials{kDefaultMaterial};
  auto* data = static_cast<ContextData*>(handle);
  if (!data || !data->converter) return;
  auto* converter = static_cast<ModelConverter*>(data->converter.get());
  auto& products = converter->getShapeInputData();
  if (products.empty()) return;

  // The load moved the geometry into model coordinates for good; copies share that.
  converter->placeGeometryOnce();

  MeshBuilder builder;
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
                for (const Mesh* mesh : meshSet->meshes)
                  builder.exportMesh(*mesh, materials.back(), id, callback, user);
        }
        if (itemMaterial) materials.pop_back();
      }
      if (representationMaterial) materials.pop_back();
    }
    if (productMaterial) materials.pop_back();
  }
}

}  // namespace IFCPP
