// Files of the later IFC4 schemas (IFC4X1 to IFC4X3, the infrastructure extensions) read through IFC++,
// which knows IFC2X3 and IFC4 only.
#pragma once

#include <string>

#include "IfcPlusPlusBackend/StepFile.h"

namespace IFCPP {

// True for the schemas that are read as IFC4 after fitting: IFC4X1, IFC4X2, IFC4X3 and their addenda.
bool IsLaterIfc4Schema(const std::string& schema);

// Rewrites a checked file of a later IFC4 schema, in place, into an IFC4 file that IFC++ reads:
// - the header names IFC4;
// - a product of a type IFC4 lacks becomes an IfcBuilding (a facility: bridge, road, railway, marine
//   facility), an IfcBuildingStorey (a facility part) or an IfcBuildingElementProxy (anything else that has
//   a global id, a placement and a shape), keeping its id, names, placement and shape, so that its geometry
//   and place in the hierarchy survive;
// - any other instance of a type IFC4 lacks is left out, and references to it are taken out of lists or
//   unset;
// - an instance with more attributes than IFC4 gives its type loses the trailing ones, one with fewer gets
//   them unset.
// The layout follows the change. Answers one line saying what changed, empty when nothing did.
std::wstring FitToIfc4(std::string& content, StepLayout& layout);

}  // namespace IFCPP
