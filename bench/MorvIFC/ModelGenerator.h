// IFC4 building models of any number of products, for measuring loads and exports as models grow.
#pragma once

#include <cstddef>
#include <string>

namespace morvbench {

// A model in metres of `products` products on storeys of up to 1,000 each, laid out on a grid, the kinds taking
// turns: walls with an opening each (extruded rectangles, the opening cut out), slabs (extruded rectangles),
// columns extruded from a polyline profile, furniture drawn through one shared mapped representation, and
// proxies whose bodies are closed triangulated face sets. Its size and triangles grow in proportion to the
// products.
std::string GenerateModel(size_t products);

// An IFC2X3 model in metres, as a design tool that instances its families writes it: `instances` furnishing
// elements, each drawn through a mapped item of one of 20 shared representation maps, every map a faceted brep
// of polygon-loop faces on shared points (prisms of 12 to 88 sides, quadrilateral sides and caps fanned into
// triangles: 3,000 faces in all, 4,000 triangles per instance of every map). The triangles grow in proportion
// to the instances; the file's size grows by a few lines per instance.
std::string GenerateMappedBrepModel(size_t instances);

// An IFC4X1 model in metres of one terrain: a geographic element drawn by one open triangulated face set of about
// `triangles` triangles over a square grid of points they share by index, every second triangle wound the other
// way (as terrains of some exporters come), so that no two neighbours agree in their winding.
std::string GenerateTerrainModel(size_t triangles);

}  // namespace morvbench
