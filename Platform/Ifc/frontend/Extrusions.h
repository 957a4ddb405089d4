// Extruded and revolved area solids made into meshes as IFC++ makes them, the mesh made by MakeMeshSet and moved to
// the solid's position with its faces refitted by RefitFace (IFC++'s own steps fit every face's plane through a
// vector of its own, twice).
#pragma once

#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcRevolvedAreaSolid.h>
#include <ifcpp/geometry/Carve/GeometryConverter.h>

namespace IfcFrontEnd {

class NotedItems;

// What SolidModelConverter::convertIfcSolidModel does with an extruded area solid (convertIfcExtrudedAreaSolid,
// Sweeper::extrude, the solid's position applied to into), its messages sent as theirs. A profile with a curve
// that gave no loop to sweep (of three points or more; the first, the outline) is noted in incomplete when given:
// IFC++ sweeps the others, or nothing.
void ConvertExtrudedAreaSolid(SolidModelConverter& solids, const shared_ptr<IfcExtrudedAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into, NotedItems* incomplete = nullptr);

// What convertIfcSolidModel does with a revolved area solid, but a profile of several outlines (a composite one)
// revolved outline by outline, each with the holes inside it.
void ConvertRevolvedAreaSolid(SolidModelConverter& solids, const shared_ptr<IfcRevolvedAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into);

}  // namespace IfcFrontEnd
