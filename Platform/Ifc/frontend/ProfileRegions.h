// The loops of a profile grouped into outlines, each with the holes straight inside it.
#pragma once

#include <ifcpp/geometry/Carve/IncludeCarveHeaders.h>

#include <vector>

namespace IfcFrontEnd {

// The profile's loops as regions, each an outline followed by the holes straight inside it: a profile made of
// several (a composite one, or one whose outline the file lists after a hole) is swept region by region, where
// IFC++ would take every loop after the first for a hole of the first. Loops in no other are outlines, loops in
// an outline its holes, loops in a hole islands, and so on; the order of the file is kept within each rank.
std::vector<std::vector<std::vector<vec2>>> RegionsOf(const std::vector<std::vector<vec2>>& loops);

}  // namespace IfcFrontEnd
