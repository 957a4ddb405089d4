// Curves that IFC++ reads or draws wrongly, rewritten before IFC++ reads the file as the polylines they
// describe.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/StepFile.h"

namespace IfcFrontEnd {

// Rewrites curves of a checked file, in place, each as an IfcPolyline under the same id through new
// IfcCartesianPoint instances:
// - IfcIndexedPolyCurve, which IFC++ neither reads whole nor draws: line segments pass through their points,
//   arc segments are divided as IFC++ divides circles (14 vertices per full turn, at least 6 per arc);
//   without segments the curve runs through all its points;
// - IfcBSplineCurveWithKnots and IfcRationalBSplineCurveWithKnots, which IFC++ evaluates wrongly: sampled
//   evenly over their parameter range, four points per control point as IFC++ samples them; a curve trimmed
//   by an IfcTrimmedCurve keeps its form, since its trimming parameters are its own, and so does the curve of
//   an IfcEdgeCurve, which advanced breps are built from.
// A curve whose data cannot be read stays as it is. The layout follows the change. Answers the number of
// curves rewritten; fileClasses, when given, receives the id of each with the class it had in the file, as
// IFC++ spells class names. instances, when given, are the file's (ReadStepInstances), used instead of reading
// them again, and follow the change.
size_t RewriteCurvesAsPolylines(std::string& content, StepLayout& layout,
                                std::unordered_map<int, std::string>* fileClasses = nullptr,
                                std::vector<StepInstance>* instances = nullptr);

}  // namespace IfcFrontEnd
