// Instances a conversion notes on its way, by id.
#pragma once

#include <mutex>
#include <set>

namespace IfcFrontEnd {

// Instances a conversion noted, by id, shared by its threads: IFC++ leaves out without a word an item that lacks an
// attribute it looks for, or a part of an item it cannot draw.
class NotedItems {
 public:
  void add(int id) {
    std::lock_guard<std::mutex> guard(lock_);
    ids_.insert(id);
  }
  std::set<int> take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::move(ids_);
  }

 private:
  std::mutex lock_;
  std::set<int> ids_;
};

}  // namespace IfcFrontEnd
