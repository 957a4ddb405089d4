// IFC++'s STEP reader with its DATA section read on several threads.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ifcpp/reader/ReaderSTEP.h>

#include "frontend/DirectReaders.h"
#include "frontend/StepFile.h"

namespace IfcFrontEnd {

// Reads a checked file through IFC++ (loadModelFromString), taking the DATA section from the instances
// already found in the file's text instead of splitting it again: the entities are made and then their
// arguments read by IFC++'s own entity classes, both on `threads` threads (0: as many as pay off), which is
// sound since reading one entity's arguments only looks up others in the finished map. The arguments are
// fitted as IFC++ fits them (attributes unset or dropped to its count outside IFC4, a colour without its name
// given one); what cannot be read is reported as IFC++ reports it.
class StepReader : public ReaderSTEP {
 public:
  explicit StepReader(unsigned threads) : threads_(threads) {}

  // The instances of the text that the next load reads, in file order, and where its DATA section begins;
  // they must outlive the load. Without them (null) the reader reads as IFC++'s does.
  void setInstances(const std::vector<StepInstance>* instances, size_t dataBegin) {
    instances_ = instances;
    dataBegin_ = dataBegin;
  }

  // Comments were skipped when the instances were found; the header's are taken out of its own copy.
  void loadModelFromString(std::string& content, shared_ptr<BuildingModel>& model) override;
  void removeComments(std::string& buffer) override;
  void readHeader(const std::string& in, shared_ptr<BuildingModel>& model) override;
  using ReaderSTEP::readData;
  void readData(std::string& in, const BuildingModel::SchemaVersion& version,
                std::map<int, shared_ptr<BuildingEntity>>& map) override;

  // Why the last load's model is unusable: the first reference it read that the model cannot do without
  // (missing or of the wrong type), named; empty when there is none.
  const std::wstring& refusal() const { return refusal_; }

  // The ids of the last load's instances that held a number that is not finite, in file order.
  const std::vector<long long>& damaged() const { return damaged_; }

  // The entities of the last load in the order of their ids, as the model's map holds them, for the steps after
  // the reading that go over them all; null when the map held others before or the ids lie too far apart for a
  // table of them. forgetEntityOrder lets them go.
  using EntityOrder = std::vector<const shared_ptr<BuildingEntity>*>;
  const EntityOrder* entityOrder() const { return orderKnown_ ? &entityOrder_ : nullptr; }
  void forgetEntityOrder() {
    entityOrder_ = EntityOrder();
    orderKnown_ = false;
  }

  // Instances per thread below which another thread costs more than it saves (starting and joining one costs
  // tens of microseconds, about what reading two thousand instances does).
  static constexpr size_t kInstancesPerThread = 4000;

 private:
  const std::vector<StepInstance>* instances_ = nullptr;
  size_t dataBegin_ = 0;
  unsigned threads_;
  std::wstring refusal_;
  std::vector<long long> damaged_;
  EntityOrder entityOrder_;
  bool orderKnown_ = false;
};

}  // namespace IfcFrontEnd
