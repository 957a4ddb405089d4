// Face sets used as operands of Boolean results, which IFC++ does not take, turned into faceted breps it takes.
#pragma once

#include <string>

#include <map>
#include <memory>
#include <optional>

#include "frontend/OpenCascadeCut.h"

class IfcHalfSpaceSolid;

class BuildingModel;
class ProductShapeData;

namespace IfcFrontEnd {

struct ModelCensus;

// Replaces each closed IfcTriangulatedFaceSet or IfcPolygonalFaceSet that is an operand of an IfcBooleanResult
// of a read model by an IfcFacetedBrep of the same faces (holes of faces kept as inner bounds), so that IFC++
// cuts with it instead of leaving the other operand whole. Answers one line for the error text naming those
// that cannot stand in for a solid (not closed, or with indices out of range), empty when there is none.
std::wstring FaceSetOperandsAsBreps(const ModelCensus& census);

// The products whose body, a chain of Boolean results cutting away half spaces, came out of the conversion with
// points still inside what a half space cuts away: carve failed the cut and IFC++ kept the uncut shape without a
// word. Their closed meshes are cut again through OpenCASCADE and the result put in their place; those it cannot
// cut either keep their shape. Looked at before the geometry is placed, in the products' own coordinates;
// lengthFactor turns the file's lengths into the geometry's. One line for the error text with the number of
// products left uncut and the first, empty for none.
std::wstring RecutUncutClippings(std::map<int, std::shared_ptr<ProductShapeData>>& products, double lengthFactor);

// What the half space cuts away, from its own values (lengths times lengthFactor): beyond its plane, against its
// agreement flag, and for a polygonal bounded one inside its boundary's prism; a boxed one as its plane alone.
// Nothing for one whose base is not a plane or whose values cannot be used.
std::optional<HalfSpaceCut> HalfSpaceCutOf(const IfcHalfSpaceSolid& halfSpace, double lengthFactor);

// Whether RecutUncutClippings looks at the product: one of its representations is such a chain.
bool HasClippingChain(const ProductShapeData& product, double lengthFactor);

}  // namespace IfcFrontEnd
