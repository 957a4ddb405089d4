// Drawing an IFC file: each product with composed geometry draws its meshes as shells, with the colour
// and transparency its appearances give; the layout set-up hands the products to the device.
#include "IfcDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationContext.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationSubContext.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRepresentationContext.h>
#include <ifcpp/model/BuildingModel.h>

#include "IfcEntity.h"
#include "IfcFaultHooks.h"
#include "IfcppSchema.h"
#include "RxObjectImpl.h"
#include "frontend/ModelConverter.h"

// Registers the context class with a constructor, so it can be made through the runtime's
// createObject.
ODRX_CONS_DEFINE_MEMBERS(OdGiContextForIfcDatabase, OdRxObject, RXIMPL_CONSTR)

namespace {

// The colour and opacity an appearance that applies to surfaces gives; false for none.
bool appearanceOf(const std::vector<shared_ptr<AppearanceData>>& appearances, OdCmEntityColor& color, double& opacity) {
  // Takes the first appearance meant for surfaces or for any geometry. Each component is clamped
  // to 0..1 and rounded, so a diffuse red of 0.5 gives lround(127.5) = 128.
  for (const auto& appearance : appearances) {
    if (!appearance || (appearance->m_apply_to_geometry_type != AppearanceData::GEOM_TYPE_SURFACE &&
                        appearance->m_apply_to_geometry_type != AppearanceData::GEOM_TYPE_ANY))
      continue;
    auto byte = [](double c) { return OdUInt8(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    const vec4& c = appearance->m_color_diffuse;
    color = OdCmEntityColor(byte(c.r()), byte(c.g()), byte(c.b()));
    opacity = appearance->m_transparency;
    return true;
  }
  return false;
}

struct Material {
  OdCmEntityColor color = OdCmEntityColor(199, 199, 199);  // 0.78 grey, as the IFC++ backend's default
  double opacity = 1.0;
};

// An item whose colour is black keeps the colour it inherits and takes only the opacity.
Material inherit(const Material& outer, const std::vector<shared_ptr<AppearanceData>>& appearances, bool item) {
  // Starts from the outer material, so whatever the appearances do not set is inherited; without a
  // matching appearance, the outer material comes back whole.
  Material material = outer;
  OdCmEntityColor color;
  double opacity = 1.0;
  if (!appearanceOf(appearances, color, opacity)) return material;
  // An item appearance of (0,0,0) keeps the representation's colour, while the same black on a
  // product or a representation replaces it.
  if (!item || color.red() + color.green() + color.blue() > 0) material.color = color;
  material.opacity = opacity;
  return material;
}

// One flattened mesh as a shell: vertices in first-use order, faces with their normals, an edge shared by two
// faces that are coplanar and face the same way hidden on both sides. The buffers are kept per thread across
// meshes, so that their memory is reused.
void drawMesh(const IfcFrontEnd::FlatMesh& mesh, OdGiWorldDraw& draw) {
  struct Buffers {
    std::vector<OdGePoint3d> points;
    std::vector<OdInt32> faces;
    std::vector<OdGeVector3d> normals;
  };
  // thread_local gives draws on different threads their own buffers.
  thread_local Buffers buffers;
  buffers.points.clear();
  // Coordinates come flat, three per point; one or two leftover values that make no full point are
  // dropped, so 7 numbers give 2 points.
  for (size_t i = 0; i + 2 < mesh.points.size(); i += 3)
    buffers.points.emplace_back(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
  // The face list is copied unchanged; its indices refer to the points just built.
  buffers.faces.assign(mesh.faces.begin(), mesh.faces.end());
  buffers.normals.clear();
  for (size_t i = 0; i + 2 < mesh.normals.size(); i += 3)
    buffers.normals.emplace_back(mesh.normals[i], mesh.normals[i + 1], mesh.normals[i + 2]);
  OdGiEdgeData edgeData;
  // Edge visibility and normals are passed as pointers into mesh and buffers, which stay alive
  // until shell returns.
  edgeData.setVisibility(mesh.edgeFlags.data());
  OdGiFaceData faceData;
  faceData.setNormals(buffers.normals.data());
  draw.geometry().shell(static_cast<OdInt32>(buffers.points.size()), buffers.points.data(),
                        static_cast<OdInt32>(buffers.faces.size()), buffers.faces.data(), &edgeData, &faceData);
}

// An empty selection draws everything; otherwise a representation is left out when its context has
// expired or its entity id is not listed.
bool selected(const std::vector<int>& contexts, const RepresentationData& representation) {
  if (contexts.empty()) return true;
  const shared_ptr<IfcRepresentationContext> context = representation.m_ifc_representation_context.lock();
  return context && std::find(contexts.begin(), contexts.end(), context->m_entity_id) != contexts.end();
}

}  // namespace

bool OdIfc::OdIfcEntity::worldDraw(OdGiWorldDraw* worldDraw) const {
  // With the drawableThrows hook on, drawing fails before anything is emitted.
  if (odIfcFaultHooks().drawableThrows) throw OdError(eInvalidInput);
  const OdDAIObjectId self = id();
  // A missing draw target, an instance without an id, or a file without composed geometry draws
  // nothing and still answers true.
  if (!worldDraw || self.isNull()) return true;
  const OdIfcStandIn::ModelData& data = self.model()->data();
  if (!data.geometry) return true;
  // The geometry of a composed file is the front end's, flattened.
  const auto& geometry = static_cast<const IfcFrontEnd::ModelConverter&>(*data.geometry);
  const auto& products = data.geometry->getShapeInputData();
  // Products are keyed by IFC++ entity id, which is the instance handle narrowed back to int.
  auto found = products.find(static_cast<int>(self.getHandle()));
  if (found == products.end() || !found->second) return true;
  ProductShapeData& product = *found->second;
  // Materials cascade from product to representation to item; only the item level treats black as
  // unset.
  const Material productMaterial = inherit(Material(), product.getAppearances(), false);
  for (const auto& representation : product.m_vec_representations) {
    if (!representation || !selected(data.contexts, *representation)) continue;
    const Material representationMaterial =
        inherit(productMaterial, representation->m_vec_representation_appearances, false);
    for (const auto& item : representation->m_vec_item_data) {
      if (!item) continue;
      const Material material = inherit(representationMaterial, item->m_vec_item_appearances, true);
      worldDraw->subEntityTraits().setTrueColor(material.color);
      // Opacity 0..1 becomes 0..255 with rounding: 0.5 gives 128, and values outside the range are
      // clamped first.
      worldDraw->subEntityTraits().setTransparency(
          OdCmTransparency(OdUInt8(std::lround(std::clamp(material.opacity, 0.0, 1.0) * 255.0))));
      if (const IfcFrontEnd::FlatItem* flat = geometry.flatItem(*item))
        for (const IfcFrontEnd::FlatMesh& mesh : flat->meshes) drawMesh(mesh, *worldDraw);
      // Curves are drawn after the item's meshes, with the same colour and transparency; indices
      // outside the point list are skipped, and a line left with fewer than two points is not
      // drawn.
      for (const auto& polylines : item->m_polylines) {
        if (!polylines) continue;
        for (const auto& line : polylines->polylines) {
          std::vector<OdGePoint3d> points;
          for (int i : line.second)
            if (i >= 0 && static_cast<size_t>(i) < polylines->points.size())
              points.emplace_back(polylines->points[i].x, polylines->points[i].y, polylines->points[i].z);
          if (points.size() >= 2)
            worldDraw->geometry().polyline(static_cast<OdInt32>(points.size()), points.data());
        }
      }
    }
  }
  return true;
}

// Only a vectorizing device can take views and drawables here; a null context is refused with the
// same error.
OdRxObjectPtr OdIfcGsManager::setupActiveLayoutViews(OdGsDevice* device, OdGiContextForIfcDatabase* context) {
  auto* vectorizing = dynamic_cast<OdGsBaseVectorizeDevice*>(device);
  if (!vectorizing || !context)
    throw OdError_NotThatKindOfClass(device ? device->isA() : nullptr, OdGsDevice::desc());
  // The view gets the context before it is added; then every product in the composed geometry is
  // opened by id and added as a drawable, and ids that do not open are skipped.
  OdGsBaseVectorizeViewDefPtr view = vectorizing->createView();
  view->setContext(context);
  vectorizing->addView(view.get());
  // A context whose database is not an IFC file, or whose file has no model or no composed
  // geometry, gets the view but no drawables.
  if (auto* file = dynamic_cast<OdIfcFile*>(context->database())) {
    OdDAI::ModelPtr model = file->getModel(1);
    const auto* geometry = model.isNull() ? nullptr : model->data().geometry.get();
    if (geometry)
      for (const auto& [id, product] : const_cast<GeometryConverter*>(geometry)->getShapeInputData()) {
        OdDAI::ApplicationInstancePtr instance = model->getEntityInstance(static_cast<OdUInt32>(id)).openObject();
        if (!instance.isNull()) vectorizing->addDrawable(instance.get());
      }
  }
  if (odIfcFaultHooks().layoutHelperNoDevice) return OdRxObjectPtr(view.get());
  // The helper holds the device through a smart pointer, so the device stays alive as long as the
  // returned object does.
  OdSmartPtr<OdRxObjectImpl<OdGsIfcLayoutHelper>> helper(new OdRxObjectImpl<OdGsIfcLayoutHelper>, kOdRxObjAttach);
  helper->attach(vectorizing);
  return OdRxObjectPtr(helper.get());
}

// The second argument is ignored. The result is empty for a null file or for a file without a
// parsed model.
OdArray<OdDAIObjectId> OdIfc::Utils::getDefaultRepresentationContextsSelection(const OdIfcFile* file, bool) {
  OdArray<OdDAIObjectId> contexts;
  if (!file) return contexts;
  OdDAI::ModelPtr model = file->getModel(1);
  if (model.isNull() || !model->data().model) return contexts;
  // Contexts are few among the entities: they are picked by class name first, so that the casts run on them only.
  static const std::string kPrefix = "IfcGeometricRepresentation";
  std::vector<std::pair<int, const BuildingEntity*>> candidates;
  for (const auto& [id, entity] : model->data().model->getMapIfcEntities())
    if (entity && std::strncmp(entity->className(), kPrefix.c_str(), kPrefix.size()) == 0)
      candidates.emplace_back(id, entity.get());
  std::vector<int> models;
  // First pass: top-level contexts whose ContextType is exactly "Model", compared
  // case-sensitively; subcontexts are skipped here because their class also passes the context
  // cast.
  for (const auto& [id, entity] : candidates) {
    auto context = dynamic_cast<const IfcGeometricRepresentationContext*>(entity);
    if (!context || dynamic_cast<const IfcGeometricRepresentationSubContext*>(entity)) continue;
    if (context->m_ContextType && context->m_ContextType->m_value == L"Model") models.push_back(id);
  }
  // Second pass keeps entity-map order: a top-level context is taken when the first pass listed
  // it, a subcontext when its parent was listed; a subcontext's own ContextType is never looked
  // at.
  for (const auto& [id, entity] : candidates) {
    bool take = std::find(models.begin(), models.end(), id) != models.end();
    if (auto sub = dynamic_cast<const IfcGeometricRepresentationSubContext*>(entity))
      take = sub->m_ParentContext && std::find(models.begin(), models.end(), sub->m_ParentContext->m_entity_id) != models.end();
    if (take) contexts.push_back(model->getEntityInstance(static_cast<OdUInt32>(id)));
  }
  return contexts;
}
