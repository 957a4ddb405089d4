// Hierarchy, property, wall and slab queries of the IFC++ backend: not built yet; until then they answer as
// for an id that the model does not hold.
#include "IfcPlusPlusBackend/ContextData.h"

namespace IFCPP {

void ExportHierarchy(void*, IFCDATA::HierarchyCallback, void*) {}

void GetProductProperties(void*, int, std::map<std::wstring, std::map<std::wstring, std::wstring>>&) {}

bool GetSlabBase(void*, int, bool&, bool&, double&) { return false; }

bool GetWallOpenings(void*, int, std::vector<IFCDATA::opening2d>& openings) { return !openings.empty(); }

IFCDATA::WallRepresentationType GetWallRepresentationType(void*, int) { return IFCDATA::Undefined; }

bool GetWallStraightPoints(void*, int, IFCDATA::point2d&, IFCDATA::point2d&, double&) { return false; }

}  // namespace IFCPP
