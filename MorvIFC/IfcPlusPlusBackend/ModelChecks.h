// Input that IFC++ would not survive: damaged files and nesting deeper than its recursion goes.
#pragma once

#include <string>

#include "IfcPlusPlusBackend/StepFile.h"

class BuildingModel;

namespace IFCPP {

// A cycle of references among the instances of a checked file, or a chain of references nested deeper than
// IFC++'s recursion over them survives, named by one instance on it; empty when there is none. IFC++ would
// recurse over a cycle without end and never free its instances.
std::wstring FindBadReferences(const std::string& content, const StepLayout& layout);

// The first damage found in a read model, or a chain of parts nested too deep, named by instance and told for
// an error text; empty for a sound model.
std::wstring FindDamage(const BuildingModel& model);

}  // namespace IFCPP
