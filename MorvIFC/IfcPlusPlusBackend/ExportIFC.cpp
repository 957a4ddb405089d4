// Mesh export: every mesh of every product, placed in model coordinates, with normals, edge flags and material.
#include <algorithm>
#include <deque>
#include <vector>

#include "IfcPlusPlusBackend/ContextData.h"
#include "frontend/MeshFlattening.h"
#include "frontend/ModelConverter.h"

namespace IFCPP {

namespace {

using IfcFrontEnd::FlatMesh;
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

// Hands one mesh after another to the host, as copies, since the host may change what it is handed; the buffers
// are kept across the meshes of an export, so that their memory is reused.
class MeshBuilder {
 public:
  void exportMesh(const FlatMesh& mesh, const IFCDATA::material& material, int productId,
                  IFCDATA::MeshCallback callback, void* user) {
    std::vector<std::vector<double>>& vertices = vertices_.assign(mesh.points);
    std::vector<std::vector<double>>& normals = normals_.assign(mesh.normals);
    faces_.assign(mesh.faces.begin(), mesh.faces.end());
    edgeFlags_ = mesh.edgeFlags;
    callback(static_cast<long>(vertices.size()), vertices, faces_, edgeFlags_, normals, material, productId, user);
  }

 private:
  Rows vertices_, normals_;
  std::vector<long> faces_;
  std::vector<unsigned char> edgeFlags_;
};

}  // namespace

void ExportIFC(void* handle, IFCDATA::MeshCallback callback, void* user) {
  std::deque<IFCDATA::material> materials{kDefaultMaterial};
  auto* data = static_cast<ContextData*>(handle);
  if (!data || !data->converter) return;
  auto* converter = static_cast<ModelConverter*>(data->converter.get());
  auto& products = converter->getShapeInputData();
  if (products.empty()) return;

  // The load placed the geometry in model coordinates and flattened it for good; copies share that.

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
        if (const IfcFrontEnd::FlatItem* flat = converter->flatItem(*item); flat && callback)
          for (const FlatMesh& mesh : flat->meshes) builder.exportMesh(mesh, materials.back(), id, callback, user);
        if (itemMaterial) materials.pop_back();
      }
      if (representationMaterial) materials.pop_back();
    }
    if (productMaterial) materials.pop_back();
  }
}

}  // namespace IFCPP
