// The backend's geometry converter: IFC++'s converter plus a conversion that runs over several threads.
#pragma once

#include <memory>
#include <mutex>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

namespace IFCPP {

class ModelConverter : public GeometryConverter {
 public:
  explicit ModelConverter(shared_ptr<BuildingModel>& model) : GeometryConverter(model) {}

  // Does what GeometryConverter::convertGeometry does, with the products spread over threadCount threads
  // (0: chosen from the cores and the number of products). Each thread converts with a converter of its own over the shared, read-only model;
  // the results are merged here, and the steps that link products to each other run afterwards on this thread.
  void convertGeometryParallel(unsigned threadCount);

  // Runs placeOnce exactly once for this converter's geometry, whichever handle sharing it asks first.
  template <typename Fn>
  void placeGeometryOnce(Fn&& place) {
    std::call_once(placed_, std::forward<Fn>(place));
  }

  // One thread per core, but at least kProductsPerThread products for each: below that, starting a worker
  // costs more than it saves.
  static unsigned defaultThreadCount(size_t productCount);
  static constexpr size_t kProductsPerThread = 64;

 private:
  std::once_flag placed_;
};

}  // namespace IFCPP
