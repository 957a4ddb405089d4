// Parallel geometry conversion over one read-only IFC++ model.
//
// IFC++'s own parallel loop needs OpenMP compiled into IFC++, and the distribution's build has none; turning it
// on in our code alone would change the layout of classes that the compiled library shares with us. So each
// worker thread gets a GeometryConverter of its own (own representation converter, profile cache and style
// cache) and reads the model, which nothing writes during the conversion. carve's one piece of global mutable
// state, the tag epoch of carve::tagable, is advanced only by carve's old polyhedron API, which this
// conversion does not reach (a test checks that the epoch stays put).
#include "frontend/ModelConverter.h"
#include "frontend/ReadValues.h"

#include "frontend/BooleanOperands.h"
#include "frontend/EntityCast.h"
#include "frontend/MeshBuilding.h"
#include "frontend/ModelCensus.h"
#include "frontend/ProductConversion.h"
#include "frontend/Parallel.h"
#include "frontend/Reading.h"

#include <algorithm>
#include <cwctype>
#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>

namespace IfcFrontEnd {

namespace {

// Runs one step of the conversion; what it throws, other than running out of memory, becomes an error report
// through the given converter, as IFC++'s own loop does it.
template <typename Step>
void reportingFailures(StatusCallback& reporter, Step&& step, int productId = -1) {
  std::string error;
  try {
    step();
  } catch (OutOfMemoryException&) {
    throw;
  } catch (BuildingException& e) {
    error = e.what();
  } catch (carve::exception& e) {
    error = e.str();
  } catch (std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "undefined error";
    if (productId >= 0) error += ", product id " + std::to_string(productId);
  }
  if (!error.empty()) reporter.messageCallback(error, StatusCallback::MESSAGE_TYPE_ERROR, __FUNC__);
}

// The product's transforms composed so that the first stored acts first (carve applies matrices as M * p).
carve::math::Matrix placementOf(const ProductShapeData& product) {
  carve::math::Matrix placement;  // identity
  for (const auto& transform : product.m_vec_transforms)
    if (transform) placement = transform->m_matrix * placement;
  return placement;
}

// Whether a later step of the load may change the product's meshes: IFC++ cuts the openings of an element out
// of its aggregated parts once all products are converted, and clipping chains carve left uncut are cut again.
bool changedLater(const ProductShapeData& product, double lengthFactor) {
  if (auto definition = product.m_ifc_object_definition.lock())
    for (const auto& weak : definition->m_Decomposes_inverse) {
      auto aggregates = weak.lock();
      auto element = aggregates ? EntityPointerCast<IfcElement>(aggregates->m_RelatingObject) : nullptr;
      if (element && !element->m_HasOpenings_inverse.empty()) return true;
    }
  return HasClippingChain(product, lengthFactor);
}

}  // namespace

namespace {

using Vector = carve::geom::vector<3>;

}  // namespace

namespace {

const SharedMeshes* sharedEntry(const std::vector<SharedMeshes>& shared, const ItemShapeData* item) {
  for (const SharedMeshes& use : shared)
    if (use.item == item) return &use;
  return nullptr;
}

}  // namespace

carve::math::Matrix ModelConverter::outputPlacementOf(const ProductShapeData& product) const {
  return outputScale_ == 1.0 ? placementOf(product)
                             : carve::math::Matrix::SCALE(outputScale_, outputScale_, outputScale_) * placementOf(product);
}

carve::math::Matrix ModelConverter::place(ProductShapeData& product, std::vector<SharedMeshes>* shared) {
  // Each product's geometry is its own, but for the mesh sets of mapped items that share their map's: those are
  // moved as they are flattened.
  const carve::math::Matrix placement = outputPlacementOf(product);
  if (GeomUtils::isMatrixIdentity(placement)) return placement;
  if (shared && !shared->empty() && Mirrors(placement)) Unshare(*shared);
  thread_local std::vector<Vector> points;
  for (auto& representation : product.m_vec_representations)
    if (representation)
      for (auto& item : representation->m_vec_item_data)
        if (item && !(shared && sharedEntry(*shared, item.get()))) TransformItem(*item, placement, points);
  return placement;
}

void ModelConverter::flatten(ProductShapeData& product, MeshFlattener& flattener, const std::vector<SharedMeshes>& shared,
                             MeshFlattener::MovedCopies* copies, const carve::math::Matrix* known) {
  std::optional<carve::math::Matrix> placement;
  if (!shared.empty())
    if (carve::math::Matrix matrix = known ? *known : outputPlacementOf(product); !GeomUtils::isMatrixIdentity(matrix))
      placement = matrix;
  // A product whose meshes leave a double's range once placed, or lie too far for a length in one, is left out.
  const double farthest = kFarthestPlaced * outputScale_;
  bool within = true;
  for (const auto& representation : product.m_vec_representations)
    for (const auto& item : representation ? representation->m_vec_item_data : std::vector<shared_ptr<ItemShapeData>>()) {
      if (!item) continue;
      const SharedMeshes* use = shared.empty() ? nullptr : sharedEntry(shared, item.get());
      FlatItem flat = use && copies ? flattener.flatten(*item, use->moves ? &use->mapping : nullptr,
                                                        placement ? &*placement : nullptr, *copies)
                                    : flattener.flatten(*item);
      if (use && use->lastUse && copies)
        for (const auto* sets : {&item->m_meshsets, &item->m_meshsets_open})
          for (const auto& meshes : *sets) copies->release(meshes.get());
      std::vector<shared_ptr<carve::mesh::MeshSet<3>>>().swap(item->m_meshsets);
      std::vector<shared_ptr<carve::mesh::MeshSet<3>>>().swap(item->m_meshsets_open);
      within = within && PlacedWithin(flat, farthest);
      std::lock_guard<std::mutex> lock(flatLock_);
      flat_[item.get()] = std::move(flat);
    }
  if (within) return;
  std::lock_guard<std::mutex> lock(flatLock_);
  for (const auto& representation : product.m_vec_representations)
    for (const auto& item : representation ? representation->m_vec_item_data : std::vector<shared_ptr<ItemShapeData>>())
      if (item) flat_[item.get()] = FlatItem();
  farAway_.insert(product.m_entity_id);
}

void ModelConverter::placeGeometryOnce(unsigned threadCount) {
  std::call_once(placed_, [this, threadCount] {
    std::vector<ProductShapeData*> products;
    products.reserve(m_product_shape_data.size());
    for (auto& [id, product] : m_product_shape_data)
      if (product && !finished_.count(product.get())) products.push_back(product.get());
    const unsigned threads = threadCount ? threadCount : defaultThreadCount(products.size());
    ForEachOnThreads(products.size(), threads, [&](unsigned, size_t i) { place(*products[i]); });
  });
}

void ModelConverter::flattenGeometry(unsigned threadCount) {
  std::vector<ProductShapeData*> products;
  for (auto& [id, product] : m_product_shape_data)
    if (product && !finished_.count(product.get())) products.push_back(product.get());
  const unsigned threads = std::max(1u, threadCount ? threadCount : defaultThreadCount(products.size()));
  std::vector<MeshFlattener> flatteners(threads);
  ForEachOnThreads(products.size(), threads, [&](unsigned worker, size_t i) {
    flatten(*products[i], flatteners[worker]);
  });
  for (ProductShapeData* product : products) finished_.insert(product);
}

void ModelConverter::resolveStructure(shared_ptr<ProductShapeData>& product) {
  if (!product || product->m_ifc_object_definition.expired()) return;
  shared_ptr<IfcObjectDefinition> definition(product->m_ifc_object_definition);
  product->m_added_to_spatial_structure = true;
  auto addChild = [&](int id) {
    auto found = m_product_shape_data.find(id);
    if (found == m_product_shape_data.end() || !found->second) return;
    product->addChildProduct(found->second, product);
    resolveStructure(found->second);
  };
  for (const weak_ptr<IfcRelAggregates>& weak : definition->m_IsDecomposedBy_inverse) {
    if (weak.expired()) continue;
    shared_ptr<IfcRelAggregates> aggregates(weak);
    for (const shared_ptr<IfcObjectDefinition>& part : aggregates->m_RelatedObjects)
      if (part) addChild(part->m_entity_id);
  }
  if (auto* spatial = EntityCast<IfcSpatialStructureElement>(definition.get()))
    for (const weak_ptr<IfcRelContainedInSpatialStructure>& weak : spatial->m_ContainsElements_inverse) {
      if (weak.expired()) continue;
      shared_ptr<IfcRelContainedInSpatialStructure> contained(weak);
      for (const shared_ptr<IfcProduct>& element : contained->m_RelatedElements)
        if (element) addChild(element->m_entity_id);
    }
}

void ModelConverter::messageCallback(shared_ptr<Message> message) {
  if (message && message->m_message_type == MESSAGE_TYPE_ERROR) ++ConversionStores::errorsOnThisThread();
  GeometryConverter::messageCallback(message);
}

const FlatItem* ModelConverter::flatItem(const ItemShapeData& item) const {
  auto found = flat_.find(&item);
  return found == flat_.end() ? nullptr : &found->second;
}

const char* ModelConverter::fileClassName(const BuildingEntity& entity) const {
  auto found = rewrittenClasses_.find(entity.m_entity_id);
  return found == rewrittenClasses_.end() ? entity.className() : found->second.c_str();
}

unsigned ModelConverter::defaultThreadCount(size_t productCount) {
  const unsigned cores = CoreCount();
  const size_t useful = std::max<size_t>(1, productCount / kProductsPerThread);
  return static_cast<unsigned>(std::min<size_t>(cores, useful));
}

void ModelConverter::convertGeometryParallel(unsigned threadCount, Reports* reports, bool flatten,
                                             const ModelCensus* census) {
  progressTextCallback(L"Creating geometry...");
  progressValueCallback(0, "geometry");
  m_product_shape_data.clear();
  m_map_outside_spatial_structure.clear();
  shapeless_.clear();
  facesLeftOut_.clear();
  incompleteProfiles_.clear();
  voidsLeftOut_.clear();
  sweptAsIfcpp_.clear();
  uncut_.clear();
  openSolids_.clear();
  farAway_.clear();
  finished_.clear();
  flat_.clear();
  m_representation_converter->clearCache();
  if (!m_ifc_model) return;

  double lengthFactor = 1.0;
  if (m_ifc_model->getUnitConverter()) lengthFactor = m_ifc_model->getUnitConverter()->getLengthInMeterFactor();
  carve::setEpsilon(1.5e-05 * lengthFactor);

  // Product records are made here, in entity order, so that the workers only fill them in.
  std::optional<ModelCensus> ownCensus;
  if (!census) census = &ownCensus.emplace(*m_ifc_model);
  std::vector<shared_ptr<ProductShapeData>> products;
  products.reserve(census->shaped.size());
  shared_ptr<ProductShapeData> projectData;
  for (const shared_ptr<IfcObjectDefinition>& objectDef : census->shaped) {
    auto data = std::make_shared<ProductShapeData>(objectDef->m_entity_id);
    data->m_ifc_object_definition = objectDef;
    if (objectDef.get() == census->project) projectData = data;
    products.push_back(data);
  }

  // A cut (a Boolean result, an element's openings) costs OpenCASCADE about what a thread's share of plain
  // products costs, so a small model with cuts spreads them over the cores.
  if (threadCount == 0)
    threadCount = defaultThreadCount(products.size() + kProductsPerThread * (census->booleanResults.size() + census->openings));
  threadCount = std::max(1u, std::min<unsigned>(threadCount, static_cast<unsigned>(products.size())));

  // Workers are made on this thread: their constructors point the model's messages at themselves, which is
  // put back below before any worker starts.
  std::vector<std::unique_ptr<GeometryConverter>> workers;
  if (threadCount > 1) {
    for (unsigned i = 0; i < threadCount; ++i) {
      workers.push_back(std::make_unique<GeometryConverter>(m_ifc_model));
      workers.back()->setMessageTarget(this);
    }
  }
  m_ifc_model->setMessageTarget(this);

  // Products are counted as the threads finish them and told from the calling thread, worker 0.
  std::atomic<size_t> converted{0};
  size_t told = 0;
  auto tell = [&] {
    const size_t now = converted.load();
    if (now > told) reports->converted(now - told);
    told = now;
  };
  if (reports) reports->converting(products.size());
  std::vector<MeshFlattener> flatteners(flatten ? threadCount : 0);
  std::vector<std::vector<SharedMeshes>> sharedOf(flatten ? threadCount : 0);
  MeshFlattener::MovedCopies movedCopies;
  ConversionStores stores;
  ForEachOnThreads(products.size(), threadCount, [&](unsigned worker, size_t i) {
    GeometryConverter& converter = workers.empty() ? *this : *workers[worker];
    shared_ptr<ProductShapeData> product = products[i];
    // Mapped items share their map's meshes only while this thread flattens the product at once.
    std::vector<SharedMeshes>* shared = flatten ? &sharedOf[worker] : nullptr;
    if (shared) shared->clear();
    reportingFailures(converter, [&] { ConvertProductShape(converter, product, stores, shared); }, product->m_entity_id);
    if (flatten && !changedLater(*product, lengthFactor)) {
      const carve::math::Matrix placement = place(*product, shared);
      this->flatten(*product, flatteners[worker], *shared, &movedCopies, &placement);
      shared->clear();
      std::lock_guard<std::mutex> lock(flatLock_);
      finished_.insert(product.get());
    } else if (shared) {
      Unshare(*shared);
    }
    ++converted;
    if (reports && worker == 0) tell();
  });
  workers.clear();
  if (reports) tell();

  for (auto& data : products) m_product_shape_data.insert(std::make_pair(data->m_entity_id, data));
  progressValueCallback(0.9, "geometry");

  // Openings of aggregated parts, the spatial structure and the products outside it, as IFC++ does them.
  for (auto& [id, data] : m_product_shape_data) {
    shared_ptr<ProductShapeData> product = data;
    reportingFailures(*this, [&] { SubtractOpeningsFromParts(*this, product, m_product_shape_data, stores); });
  }
  reportingFailures(*this, [&] {
    if (projectData) resolveStructure(projectData);
    for (auto& [id, data] : m_product_shape_data) {
      if (!data || data->m_added_to_spatial_structure || data->m_ifc_object_definition.expired()) continue;
      shared_ptr<IfcObjectDefinition> objectDef(data->m_ifc_object_definition);
      m_map_outside_spatial_structure[objectDef->m_entity_id] = objectDef;
    }
  });

  shapeless_ = stores.shapeless.take();
  facesLeftOut_ = stores.facesLeftOut.take();
  incompleteProfiles_ = stores.incompleteProfiles.take();
  voidsLeftOut_ = stores.voidsLeftOut.take();
  sweptAsIfcpp_ = stores.sweptAsIfcpp.take();
  uncut_ = stores.uncut.take();
  openSolids_ = stores.openSolids.take();
  m_representation_converter->getProfileCache()->clearProfileCache();
  progressTextCallback(L"Loading file done");
  progressValueCallback(1.0, "geometry");
}

namespace {

// A body to draw: a representation named Body, as every exporter names the 3D shape of a product; also one that
// holds no item, which a file must not write and which lost its items to the reading.
bool hasBody(const IfcProduct& product) {
  if (!product.m_Representation || EntityCast<const IfcFeatureElementSubtraction>(&product)) return false;
  for (const auto& representation : product.m_Representation->m_Representations) {
    if (!representation || !representation->m_RepresentationIdentifier) continue;
    std::wstring identifier = representation->m_RepresentationIdentifier->m_value;
    for (wchar_t& c : identifier) c = static_cast<wchar_t>(std::towlower(c));
    if (identifier == L"body") return true;
  }
  return false;
}

}  // namespace

bool ModelConverter::hasMesh(const ProductShapeData& product) const {
  for (const auto& representation : product.m_vec_representations)
    for (const auto& item : representation ? representation->m_vec_item_data : std::vector<shared_ptr<ItemShapeData>>())
      if (const FlatItem* flat = item ? flatItem(*item) : nullptr; flat && !flat->meshes.empty()) return true;
  return false;
}

std::wstring ModelConverter::undrawnProducts() {
  size_t count = 0;
  std::string first;
  for (const auto& [id, data] : m_product_shape_data) {
    if (!data || hasMesh(*data)) continue;
    auto product = EntityPointerCast<IfcProduct>(data->m_ifc_object_definition.lock());
    if (!product || !hasBody(*product)) continue;
    if (!count++) first = "#" + std::to_string(id) + "=" + product->className();
  }
  if (!count) return {};
  const std::string text = std::to_string(count) + " product(s) with a body representation came out without a shape, the first " + first;
  return std::wstring(text.begin(), text.end());
}

std::wstring ModelConverter::shapelessItems() const {
  return namedLine(shapeless_, " representation item(s) of kinds that have a shape came out without one (IFC++ does not"
                               " draw the kind, or an attribute it needs is missing or unusable):");
}

std::vector<std::wstring> ModelConverter::partsLeftOut() const {
  std::vector<std::wstring> lines;
  for (const auto& [ids, what] :
       {std::pair<const std::set<int>*, const char*>{
            &facesLeftOut_, " face(s) were left out or drawn without one of their bounds (a face without bounds, a"
                            " bound without a loop, a loop of fewer than three distinct points, or indices missing or"
                            " beyond the point list; a triangulated set is named for its triangles):"},
        {&incompleteProfiles_, " profile(s) of extruded solids have a curve that gave no loop of three points or"
                               " more, so the solids were left out or drawn without it:"},
        {&voidsLeftOut_, " faceted brep(s) with voids were drawn without their voids (IFC++ draws the outer shell"
                         " only):"},
        {&sweptAsIfcpp_, " surface curve swept solid(s) have a directrix or reference surface of a kind not read"
                         " here (read: polylines, circles, ellipses, trimmed curves and composite curves on planes and"
                         " cylindrical surfaces) or could not be swept (fixed reference swept solids counted with"
                         " them), and were left to IFC++, which turns the profile by the plane of the directrix's"
                         " points:"}})
    if (std::wstring line = namedLine(*ids, what); !line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string ModelConverter::named(int id) const {
  std::string text = "#" + std::to_string(id);
  const auto& entities = m_ifc_model->getMapIfcEntities();
  auto found = entities.find(id);
  if (found != entities.end() && found->second) text += std::string("=") + fileClassName(*found->second);
  return text;
}

std::wstring ModelConverter::namedLine(const std::set<int>& ids, const char* what) const {
  if (ids.empty() || !m_ifc_model) return {};
  constexpr size_t shown = 10;
  std::string text = std::to_string(ids.size()) + what;
  size_t told = 0;
  for (int id : ids) {
    if (told++ == shown) {
      text += ", ...";
      break;
    }
    text += (told > 1 ? ", " : " ") + named(id);
  }
  return std::wstring(text.begin(), text.end());
}

std::wstring ModelConverter::uncutShapes() const {
  if (uncut_.empty() || !m_ifc_model) return {};
  constexpr size_t shown = 10;
  std::string text = std::to_string(uncut_.size()) +
                     " cut(s) could not be made (an operand is not a closed solid, or OpenCASCADE could not compute "
                     "the Boolean) and the shapes were kept uncut:";
  size_t told = 0;
  for (const auto& [product, operand] : uncut_) {
    if (told++ == shown) {
      text += ", ...";
      break;
    }
    text += (told > 1 ? ", " : " ") + named(product) + " by " + named(operand);
  }
  return std::wstring(text.begin(), text.end());
}

std::wstring ModelConverter::openSolids() const {
  if (openSolids_.empty() || !m_ifc_model) return {};
  std::set<int> products;
  for (const auto& [product, item, why] : openSolids_) products.insert(product);
  constexpr size_t shown = 10;
  std::string text = std::to_string(products.size()) +
                     " product(s) have an item the file makes a closed solid of that came out open or inside out,"
                     " and could not be healed:";
  size_t told = 0;
  for (const auto& [product, item, why] : openSolids_) {
    if (told++ == shown) {
      text += ", ...";
      break;
    }
    text += (told > 1 ? ", " : " ") + named(product) + " item " + named(item) + " (" + why + ")";
  }
  return std::wstring(text.begin(), text.end());
}

}  // namespace IfcFrontEnd
