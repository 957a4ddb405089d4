// Advanced breps, which IFC++ does not draw, turned into triangulated face sets before the conversion.
#pragma once

#include <string>

class BuildingModel;

namespace IfcFrontEnd {

struct ModelCensus;

// Replaces every IfcAdvancedBrep (with its voids, if any) of a read model by an IfcTriangulatedFaceSet of its
// faces, in every shape representation that holds it; the face sets get fresh ids above the model's largest.
// Surfaces: planes, cylinders, spheres, tori, B-spline surfaces (also rational), surfaces of linear extrusion
// and of revolution of profile curves; edges: polylines, lines, circles, ellipses, B-spline curves (also
// rational), and trimmed curves of these. A brep that cannot be built stays as it is (IFC++ leaves it
// undrawn): answers one line for the error text naming how many and the first of them with its reason, or
// nothing when every brep was replaced. The breps are built on `threads` threads, on as many as pay off when 0.
std::wstring TriangulateAdvancedBreps(BuildingModel& model, const ModelCensus& census, unsigned threads);

// Draws the faces of products shown by a topology representation (structural surface members, as analysis
// models write them), which IFC++ leaves undrawn: each such representation gets a body beside it, a triangulated
// face set of its faces meshed as advanced brep faces are (faces on surfaces, edges along curves or straight
// between vertices). Answers one line naming how many could not be drawn and the first with its reason. The
// faces are meshed on `threads` threads, on as many as pay off when 0.
std::wstring TriangulateFaceRepresentations(BuildingModel& model, const ModelCensus& census, unsigned threads);

}  // namespace IfcFrontEnd
