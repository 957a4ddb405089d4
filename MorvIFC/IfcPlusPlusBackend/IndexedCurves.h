// IfcIndexedPolyCurve, which IFC++ neither reads whole nor turns into geometry, rewritten as the polyline it
// describes before IFC++ reads the file.
#pragma once

#include <string>

#include "IfcPlusPlusBackend/StepFile.h"

namespace IFCPP {

// Rewrites every IfcIndexedPolyCurve of a checked file, in place, as an IfcPolyline under the same id through
// new IfcCartesianPoint instances: line segments pass through their points, arc segments are divided as
// IFC++ divides circles (14 vertices per full turn, at least 6 per arc); without segments the curve runs
// through all its points. A curve whose points or segments cannot be read stays as it is. The layout
// follows the change. Answers the number of curves rewritten.
size_t ReplaceIndexedPolyCurves(std::string& content, StepLayout& layout);

}  // namespace IFCPP
