// Damage in a read model that IFC++'s geometry code would not survive.
#pragma once

#include <string>

#include "IfcPlusPlusBackend/StepFile.h"

class BuildingModel;

namespace IFCPP {

// A cycle of references among the instances of a checked file, named by one instance on it; empty when there is
// none. A valid file has none: IFC++ would recurse over such a cycle without end or never free the instances.
std::wstring FindReferenceCycle(const std::string& content, const StepLayout& layout);

// The first damage found, named by instance and told for an error text; empty for a sound model.
std::wstring FindDamage(const BuildingModel& model);

}  // namespace IFCPP
