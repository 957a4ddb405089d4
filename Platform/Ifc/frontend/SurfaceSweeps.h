// Surface curve swept area solids swept as the IFC standard places their profile, which IFC++ does not: the
// profile's origin on the directrix, its plane normal to the directrix's tangent and its x-axis along the
// reference surface's normal, the directrix trimmed by the solid's start and end parameters.
#pragma once

#include <string>

#include <ifcpp/IFC4/include/IfcFixedReferenceSweptAreaSolid.h>
#include <ifcpp/IFC4/include/IfcSurfaceCurveSweptAreaSolid.h>
#include <ifcpp/geometry/Carve/GeometryConverter.h>

namespace IfcFrontEnd {

// Sweeps the solid into `into`, built in metres and moved by its position. Reference surfaces: planes and
// cylindrical surfaces; directrices: polylines, circles and ellipses, trimmed curves of lines, circles and
// ellipses and composite curves of these. Answers false and adds nothing when the solid has a part of another kind or cannot
// be swept (a tangent along the surface's normal, no profile), why saying what.
bool SweepSurfaceCurveSolid(SolidModelConverter& solids, const shared_ptr<IfcSurfaceCurveSweptAreaSolid>& solid,
                            const shared_ptr<ItemShapeData>& into, std::string& why);

// The same for a fixed reference swept solid: its profile's x-axis along the fixed reference made normal to the
// directrix's tangent, which IFC++ does not take (a straight directrix gave it no plane, and points of no value).
bool SweepFixedReferenceSolid(SolidModelConverter& solids, const shared_ptr<IfcFixedReferenceSweptAreaSolid>& solid,
                              const shared_ptr<ItemShapeData>& into, std::string& why);

}  // namespace IfcFrontEnd
