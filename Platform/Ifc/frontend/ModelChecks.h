// Input that IFC++ would not survive: damaged files and nesting deeper than its recursion goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/StepFile.h"

class BuildingEntity;
class BuildingModel;

namespace IfcFrontEnd {

// An instance that is not closed (it would take in the instances after it), a cycle of references among the
// instances of a checked file, or a chain of references nested deeper than IFC++'s recursion over them
// survives, named by one instance on it; empty when there is none. IFC++ would recurse over a cycle without
// end and never free its instances.
// instances, when given, are the file's (ReadStepInstances), and references, when given too, the ids their scan
// listed; otherwise the references are found in the text on `threads` threads (0: one per core).
std::wstring FindBadReferences(const std::string& content, const StepLayout& layout,
                               const std::vector<StepInstance>* instances = nullptr, unsigned threads = 0,
                               const std::vector<long long>* references = nullptr);

// The ids of the instances that refer to one of `ids`, directly or through others, and of those themselves,
// sorted; the references are found in the text on `threads` threads (0: one per core).
std::vector<long long> DependentsOf(const std::string& content, const std::vector<StepInstance>& instances,
                                    const std::vector<long long>& ids, unsigned threads = 0);

class EntityIndex;

// The references of one instance's arguments, split as IFC++ splits them, against the entities read.
struct ArgumentReferences {
  struct Reference {
    size_t argument;
    long long id;  // -1: not an id (#-5, #x)
    bool single;  // the whole argument, not a member of a list
    std::string written = {};  // as the file writes a reference that is not an id
  };
  // References to ids the file lacks or that name no id, taken out of the arguments: a single one unset, a member
  // of a list left out.
  std::vector<Reference> missing;
  // References to entities the file has.
  std::vector<Reference> present;
};

// Takes the references to missing ids out of the arguments (IFC++ would stop reading the instance at the first)
// and lists them and the others.
ArgumentReferences TakeOutMissingReferences(std::vector<std::string>& arguments, const EntityIndex& entities);

// What became of an instance's references once IFC++ read its other arguments into `entity`: the missing ones,
// and those of the wrong type, which IFC++ leaves unset or empty; those in lists are dropped with dropEmpty
// (null: the list stays as it is). Each goes to `told`, one line naming the instance, attribute and reference,
// when the instance can do without it; otherwise the first goes to `refusal`, for the load to turn the file
// away: a reference of the project, of a placement or of a representation item, a product's placement, a
// representation's items, and a list left with an empty entry.
void CheckReadReferences(BuildingEntity& entity, const ArgumentReferences& references, const EntityIndex& entities,
                         void (*dropEmpty)(BuildingEntity&), std::vector<std::string>& told, std::string& refusal);

// The first damage found in a read model, or a chain of parts nested too deep, named by instance and told for
// an error text; empty for a sound model.
// The entities are checked on `threads` threads (0: one per core). told, when given, gets one line for the error
// text naming the instances of a sound model that lack an attribute IFC++ then takes as zero (a placement's
// location, a swept disk's radius), empty for none.
// listsChecked: the lists' entries were checked as the entities were read (CheckReadReferences).
// inIdOrder, when given, holds the model's entities in the order of its map, which is then not walked.
std::wstring FindDamage(const BuildingModel& model, unsigned threads = 0, std::wstring* told = nullptr,
                        bool listsChecked = false,
                        const std::vector<const std::shared_ptr<BuildingEntity>*>* inIdOrder = nullptr);

}  // namespace IfcFrontEnd
