// The backend's geometry converter: IFC++'s converter plus a conversion that runs over several threads.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

#include "frontend/MeshFlattening.h"
#include "frontend/ProductConversion.h"

namespace IfcFrontEnd {

class Reports;
struct ModelCensus;

class ModelConverter : public GeometryConverter {
 public:
  explicit ModelConverter(shared_ptr<BuildingModel>& model) : GeometryConverter(model) {}

  // Does what GeometryConverter::convertGeometry does, with the products spread over threadCount threads
  // (0: chosen from the cores and the number of products). Each thread converts with a converter of its own over the shared, read-only model;
  // the results are merged here, and the steps that link products to each other run afterwards on this thread.
  // reports, when given, hears the number of products and then, on this thread, how many were converted.
  // With flatten, a product that no later step of the load changes (neither a part of an element with openings,
  // which IFC++ cuts afterwards, nor the body of a clipping chain that may be cut again) is placed and flattened
  // as soon as it is converted, so that the carve meshes of all products never take memory at once.
  // census, when given, is one taken of this converter's model.
  void convertGeometryParallel(unsigned threadCount, Reports* reports = nullptr, bool flatten = false,
                               const ModelCensus* census = nullptr);

  // The geometry is built in the model's lengths as the unit converter gives them (metres, which IFC++'s fixed
  // tolerances are made for, whatever the unit a host asks for) and multiplied by scale as it is placed.
  void setOutputScale(double scale) { outputScale_ = scale; }

  // Moves every product's item geometry by its placement into model coordinates, once for this converter's
  // geometry, whichever handle sharing it asks first; later calls find it done. The load asks, on threadCount
  // threads (0: as for the conversion), so that exports and queries find the geometry placed.
  void placeGeometryOnce(unsigned threadCount = 1);

  // Puts flat meshes in place of the carve meshes of every item, once the geometry is placed and final, and
  // releases carve's; on threadCount threads (0: as for the conversion).
  void flattenGeometry(unsigned threadCount);
  // The item's flat meshes; null before flattenGeometry, or for an item of no product of this converter.
  const FlatItem* flatItem(const ItemShapeData& item) const;

  // The class an instance had in the file, where the load rewrote it into another before IFC++ read it;
  // otherwise the class IFC++ holds it as.
  const char* fileClassName(const BuildingEntity& entity) const;
  void setRewrittenClasses(std::unordered_map<int, std::string> classes) { rewrittenClasses_ = std::move(classes); }
  const std::unordered_map<int, std::string>& rewrittenClasses() const { return rewrittenClasses_; }

  // The products with a body representation that came out without any mesh: one line for the error text with
  // their number and the first of them, empty when there is none; after flattenGeometry. IFC++ does not always say why it drew
  // nothing, nor for which product.
  std::wstring undrawnProducts();

  // The representation items of the last conversion that came out without a shape though their kind has one (a
  // solid, a Boolean, a curve ... that lacks what IFC++ needs to draw it, or of a kind IFC++ does not draw; text,
  // points and placements rightly have none), also operands of Booleans and mapped items that map nothing: one
  // line for the error text with their number and the first ten by id, empty when there is none. IFC++ leaves
  // such an item out without a word.
  std::wstring shapelessItems() const;

  // Parts of items of the last conversion that IFC++ left out without a word, one line for the error text for
  // each kind with their number and the first ten by id: faces of face lists and face sets (a face without
  // bounds, a bound without a loop, a loop of fewer than three distinct points, indices missing or beyond the
  // point list), profiles of extrusions with a curve that gave no loop; also the surface curve swept solids
  // swept as IFC++ sweeps them.
  std::vector<std::wstring> partsLeftOut() const;

  // The cuts of the last conversion that could not be made (an operand not a closed solid, a Boolean OpenCASCADE
  // could not compute), whose shapes were kept uncut: one line for the error text with their number and the first
  // ten, each as the product and the operand it keeps; empty when there is none.
  std::wstring uncutShapes() const;

  // The products of the last conversion with an item the file makes a closed solid of that came out open or inside
  // out and could not be healed: one line for the error text with their number and the first ten, each with the
  // item and why; empty when there is none.
  std::wstring openSolids() const;

  // The products whose meshes left a double's range once placed, or lay farther than kFarthestPlaced from the
  // origin: their meshes are left out.
  const std::set<int>& farAway() const { return farAway_; }

  // Every message of the load's conversion comes here, from the workers too; errors are counted per thread, so
  // that a conversion can tell whether it reported one.
  using GeometryConverter::messageCallback;
  void messageCallback(shared_ptr<Message> message) override;

  // One thread per core, but at least kProductsPerThread products for each: below that, starting a worker
  // costs more than it saves (eight workers for a model of 400 products took longer than four).
  static unsigned defaultThreadCount(size_t productCount);
  static constexpr size_t kProductsPerThread = 100;

 private:
  bool hasMesh(const ProductShapeData& product) const;
  // What GeometryConverter::resolveProjectStructure does, its cast told from the vtable.
  void resolveStructure(shared_ptr<ProductShapeData>& product);
  // The product's placement, scaled to the output's unit.
  carve::math::Matrix outputPlacementOf(const ProductShapeData& product) const;
  // With shared, the product's items listed there are left unmoved (unshared first when the placement mirrors).
  // Answers the placement, outputPlacementOf(product).
  carve::math::Matrix place(ProductShapeData& product, std::vector<SharedMeshes>* shared = nullptr);
  // Flattens the product's items and releases their carve meshes; those listed in shared moved as they flatten,
  // by its placement, known when given (what place answered).
  void flatten(ProductShapeData& product, MeshFlattener& flattener, const std::vector<SharedMeshes>& shared = {},
               MeshFlattener::MovedCopies* copies = nullptr, const carve::math::Matrix* known = nullptr);
  // ids.size() and what, then the first ten ids with their classes; empty for no id.
  std::wstring namedLine(const std::set<int>& ids, const char* what) const;
  // An id with its class as the file names it, "#12=IfcWall".
  std::string named(int id) const;

  std::once_flag placed_;
  double outputScale_ = 1.0;
  // Products placed and flattened by the conversion's threads, which the later steps leave alone.
  std::unordered_set<const ProductShapeData*> finished_;
  std::unordered_map<const ItemShapeData*, FlatItem> flat_;
  std::mutex flatLock_;
  std::unordered_map<int, std::string> rewrittenClasses_;
  std::set<int> shapeless_;
  std::set<int> facesLeftOut_;
  std::set<int> incompleteProfiles_;
  std::set<int> voidsLeftOut_;
  std::set<int> sweptAsIfcpp_;
  std::set<std::pair<int, int>> uncut_;
  std::set<std::tuple<int, int, std::string>> openSolids_;
  std::set<int> farAway_;
};

}  // namespace IfcFrontEnd
