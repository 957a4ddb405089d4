// Input that IFC++ would not survive: damaged files and nesting deeper than its recursion goes.
#pragma once

#include <string>
#include <vector>

#include "frontend/StepFile.h"

class BuildingModel;

namespace IfcFrontEnd {

// An instance that is not closed (it would take in the instances after it), a cycle of references among the
// instances of a checked file, or a chain of references nested deeper than IFC++'s recursion over them
// survives, named by one instance on it; empty when there is none. IFC++ would recurse over a cycle without
// end and never free its instances.
// instances, when given, are the file's (ReadStepInstances). The references are found on `threads` threads
// (0: one per core).
std::wstring FindBadReferences(const std::string& content, const StepLayout& layout,
                               const std::vector<StepInstance>* instances = nullptr, unsigned threads = 0);

// The first damage found in a read model, or a chain of parts nested too deep, named by instance and told for
// an error text; empty for a sound model.
// The entities are checked on `threads` threads (0: one per core). told, when given, gets one line for the error
// text naming the instances of a sound model that lack an attribute IFC++ then takes as zero (a placement's
// location, a swept disk's radius), empty for none.
std::wstring FindDamage(const BuildingModel& model, unsigned threads = 0, std::wstring* told = nullptr);

}  // namespace IfcFrontEnd
