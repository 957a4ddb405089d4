// Instances a conversion notes on its way, by id.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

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

// Cuts a conversion could not make, each as the product and the operand it could not cut away, shared by its
// threads.
class NotedCuts {
 public:
  void add(int product, int operand) {
    std::lock_guard<std::mutex> guard(lock_);
    cuts_.insert({product, operand});
  }
  std::set<std::pair<int, int>> take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::move(cuts_);
  }

 private:
  std::mutex lock_;
  std::set<std::pair<int, int>> cuts_;
};

// Items that came out otherwise than the file makes them, each as the product, the item and why, shared by the
// conversion's threads.
class NotedFaults {
 public:
  void add(int product, int item, std::string why) {
    std::lock_guard<std::mutex> guard(lock_);
    faults_.insert({product, item, std::move(why)});
  }
  std::set<std::tuple<int, int, std::string>> take() {
    std::lock_guard<std::mutex> guard(lock_);
    return std::move(faults_);
  }

 private:
  std::mutex lock_;
  std::set<std::tuple<int, int, std::string>> faults_;
};

}  // namespace IfcFrontEnd
