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

}  // namespace morvbench
