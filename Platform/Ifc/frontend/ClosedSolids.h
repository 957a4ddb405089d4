// The check every converted item passes: what the file makes a closed solid of comes out closed, each edge used
// once each way, enclosing a positive volume; otherwise it is healed, or the reason is told.
#pragma once

#include <string>

#include <ifcpp/geometry/Carve/GeometryInputData.h>

class IfcRepresentationItem;

namespace IfcFrontEnd {

// Whether the file makes a closed solid of the item: solid models (extrusions, revolutions, sweeps, breps, CSG
// solids), Boolean results, CSG primitives, face sets that say they are closed and shell based surface models
// of closed shells.
bool IsClosedSolid(const IfcRepresentationItem& item);

// The item's meshes left as they are when each is closed and encloses a positive volume (or is a void: turned
// inwards inside another's box). Otherwise they are healed into one closed mesh set: points within a millionth of
// the item's size welded, faces left without area dropped, a point lying on another face's side put into that
// side, shells turned consistently and outwards. Answers empty when the item is a closed solid so (or has no
// mesh), otherwise why not, its meshes then left as they were.
std::string CloseSolid(ItemShapeData& item);

}  // namespace IfcFrontEnd
