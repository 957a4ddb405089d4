// Face sets used as operands of Boolean results, which IFC++ does not take, turned into faceted breps it takes.
#pragma once

#include <string>

class BuildingModel;

namespace IFCPP {

// Replaces each closed IfcTriangulatedFaceSet or IfcPolygonalFaceSet that is an operand of an IfcBooleanResult
// of a read model by an IfcFacetedBrep of the same faces (holes of faces kept as inner bounds), so that IFC++
// cuts with it instead of leaving the other operand whole. Answers one line for the error text naming those
// that cannot stand in for a solid (not closed, or with indices out of range), empty when there is none.
std::wstring FaceSetOperandsAsBreps(BuildingModel& model);

}  // namespace IFCPP
