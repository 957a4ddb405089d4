// Advanced breps built as OpenCASCADE solids, meshed, and put into the model as triangulated face sets.
#include "frontend/AdvancedBreps.h"

#include "frontend/EntityCast.h"
#include "frontend/ModelCensus.h"
#include "frontend/Parallel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/IFC4/include/IfcAdvancedBrep.h>
#include <ifcpp/IFC4/include/IfcEdge.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcAdvancedBrepWithVoids.h>
#include <ifcpp/IFC4/include/IfcArbitraryClosedProfileDef.h>
#include <ifcpp/IFC4/include/IfcArbitraryOpenProfileDef.h>
#include <ifcpp/IFC4/include/IfcAxis1Placement.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBSplineSurfaceWithKnots.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcCircle.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcCylindricalSurface.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcEdgeCurve.h>
#include <ifcpp/IFC4/include/IfcEdgeLoop.h>
#include <ifcpp/IFC4/include/IfcEllipse.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcFaceSurface.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLine.h>
#include <ifcpp/IFC4/include/IfcOrientedEdge.h>
#include <ifcpp/IFC4/include/IfcParameterValue.h>
#include <ifcpp/IFC4/include/IfcPlane.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPresentationLayerAssignment.h>
#include <ifcpp/IFC4/include/IfcRationalBSplineCurveWithKnots.h>
#include <ifcpp/IFC4/include/IfcRationalBSplineSurfaceWithKnots.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcShapeRepresentation.h>
#include <ifcpp/IFC4/include/IfcSphericalSurface.h>
#include <ifcpp/IFC4/include/IfcStyledItem.h>
#include <ifcpp/IFC4/include/IfcSurfaceOfLinearExtrusion.h>
#include <ifcpp/IFC4/include/IfcSurfaceOfRevolution.h>
#include <ifcpp/IFC4/include/IfcToroidalSurface.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcTrimmedCurve.h>
#include <ifcpp/IFC4/include/IfcVector.h>
#include <ifcpp/IFC4/include/IfcVertexPoint.h>
#include <ifcpp/model/BuildingModel.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis.hxx>
#include <ShapeExtend.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "OdHeapRoom.h"

namespace IfcFrontEnd {

namespace {

// Coordinates beyond this are damage, not geometry; OpenCASCADE's precision is lost long before.
constexpr double kMaxCoordinate = 1e9;
// Trimmed curves of trimmed curves: files nest them a level or two.
constexpr int kMaxCurveNesting = 8;
// IFC++ divides a full circle into 14 segments; the meshes of breps should look alike. OpenCASCADE's angle is
// the one between a chord and the curve's tangent, which reaches twice the segment's angle.
// Below this many breps per thread, starting another costs more than it saves.
constexpr size_t kBrepsPerThread = 8;
// The value works out to 2 × 2π / 14 ≈ 0.898 rad. It is the angular deflection handed to
// BRepMesh_IncrementalMesh in meshShell, next to a linear deflection that depends on size.
constexpr double kAngularDeflection = 2 * 6.283185307179586 / 14;

// Why a brep is not drawn; thrown while it is built.
struct Refusal {
  // A readable cause, such as "a degree out of range in #12=IfcBSplineCurveWithKnots".
  // madeSideBySide catches it for each piece, and the caller puts the first one into the message
  // it returns.
  std::string reason;
};

// Each check made while building ends here, so a bad input unwinds the whole brep or product at
// once. The result slot is only filled after meshing returns, so a refused piece leaves nothing
// partly built behind.
[[noreturn]] void refuse(std::string reason) { throw Refusal{std::move(reason)}; }

// Names an instance in refusal texts as "#id=Class", for example "#42=IfcCircle". A null pointer
// reads as "a missing instance", so building a refusal text never dereferences null.
std::string named(const BuildingEntity* entity) {
  if (!entity) return "a missing instance";
  return "#" + std::to_string(entity->m_entity_id) + "=" + entity->className();
}

// Refuses NaN, infinities and magnitudes above kMaxCoordinate: 1e9 passes, while 1.0000001e9 and
// -2e9 are refused. Every measure read through valueOf passes here, so radii, knots and weights
// are bounded as well as coordinates.
double checked(double value) {
  if (!std::isfinite(value) || std::abs(value) > kMaxCoordinate) refuse("a value out of range");
  return value;
}

// Works for any IFC++ measure wrapper that holds its number in m_value. A null wrapper is refused
// and named after its owner; a present one goes through checked.
template <typename Measure>
double valueOf(const shared_ptr<Measure>& measure, const BuildingEntity* owner) {
  if (!measure) refuse("a missing value in " + named(owner));
  return checked(measure->m_value);
}

// Zero and negative lengths are refused. The test is written as !(value > 0), so a NaN would fail
// it too.
double positive(double value, const BuildingEntity* owner) {
  if (!(value > 0)) refuse("a length that is not positive in " + named(owner));
  return value;
}

// Takes two or three coordinates; a 2D point gets z = 0, so (3, 4) becomes (3, 4, 0). Each
// coordinate goes through valueOf, so one null or out-of-range coordinate refuses the whole brep.
gp_Pnt pointOf(const shared_ptr<IfcCartesianPoint>& point) {
  if (!point || point->m_Coordinates.size() < 2 || point->m_Coordinates.size() > 3)
    refuse("a point that is missing or not two- or three-dimensional: " + named(point.get()));
  double xyz[3] = {0, 0, 0};
  for (size_t i = 0; i < point->m_Coordinates.size(); ++i) xyz[i] = valueOf(point->m_Coordinates[i], point.get());
  return gp_Pnt(xyz[0], xyz[1], xyz[2]);
}

// A missing direction takes the given default. A present one needs two or three ratios, and a 2D
// one gets z = 0. A vector shorter than 1e-12 is refused here rather than left for gp_Dir to
// normalise.
gp_Dir directionOf(const shared_ptr<IfcDirection>& direction, const gp_Dir& otherwise) {
  if (!direction) return otherwise;
  const auto& ratios = direction->m_DirectionRatios;
  if (ratios.size() < 2 || ratios.size() > 3) refuse("a direction of wrong dimension: " + named(direction.get()));
  double xyz[3] = {0, 0, 0};
  for (size_t i = 0; i < ratios.size(); ++i) xyz[i] = valueOf(ratios[i], direction.get());
  const gp_Vec vector(xyz[0], xyz[1], xyz[2]);
  if (vector.Magnitude() < 1e-12) refuse("a direction of no length: " + named(direction.get()));
  return gp_Dir(vector);
}

// When the reference is parallel to the axis (within 1e-9 rad), it cannot fix the X direction. The
// one-direction gp_Ax2 constructor then picks X itself, instead of the three-argument constructor
// failing.
gp_Ax2 axes(const gp_Pnt& origin, const gp_Dir& axis, const gp_Dir& reference) {
  if (axis.IsParallel(reference, 1e-9)) return gp_Ax2(origin, axis);
  return gp_Ax2(origin, axis, reference);
}

// A missing location puts the origin at (0,0,0). A missing Axis or RefDirection falls back to
// global Z or X.
gp_Ax2 placementOf(const shared_ptr<IfcAxis2Placement3D>& placement) {
  if (!placement) refuse("a missing placement");
  const gp_Pnt origin = placement->m_Location ? pointOf(placement->m_Location) : gp_Pnt();
  return axes(origin, directionOf(placement->m_Axis, gp::DZ()), directionOf(placement->m_RefDirection, gp::DX()));
}

// A 3D placement goes to the overload above. A 2D one lies in the XY plane with Z as its axis and
// its RefDirection, read with z = 0, as X. Anything else, null included, is refused.
gp_Ax2 placementOf(const shared_ptr<IfcAxis2Placement>& placement) {
  if (auto in3d = dynamic_pointer_cast<IfcAxis2Placement3D>(placement)) return placementOf(in3d);
  auto in2d = dynamic_pointer_cast<IfcAxis2Placement2D>(placement);
  if (!in2d) refuse("a missing placement");
  const gp_Pnt origin = in2d->m_Location ? pointOf(in2d->m_Location) : gp_Pnt();
  return axes(origin, gp::DZ(), directionOf(in2d->m_RefDirection, gp::DX()));
}

// The knots of a B-spline with their multiplicities, checked against the degree and the number of poles as
// OpenCASCADE needs them.
struct Knots {
  // Distinct knot values, indexed from 1 as OpenCASCADE's arrays are, strictly increasing.
  TColStd_Array1OfReal values;
  // How often each knot value repeats; knotsOf makes their sum equal poles + degree + 1.
  TColStd_Array1OfInteger multiplicities;
};

Knots knotsOf(const std::vector<shared_ptr<IfcParameterValue>>& values,
              const std::vector<shared_ptr<IfcInteger>>& multiplicities, int degree, size_t poles,
              const BuildingEntity* owner) {
  // At least two distinct knots are needed, with exactly one multiplicity for each knot.
  if (values.size() < 2 || values.size() != multiplicities.size()) refuse("knots that do not fit in " + named(owner));
  Knots knots{TColStd_Array1OfReal(1, static_cast<int>(values.size())),
              TColStd_Array1OfInteger(1, static_cast<int>(values.size()))};
  size_t sum = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double value = valueOf(values[i], owner);
    // A missing multiplicity reads as 0, which the check below refuses.
    const int times = multiplicities[i] ? multiplicities[i]->m_value : 0;
    // Only the first and last knot may repeat degree + 1 times; inner knots may repeat at most
    // degree times.
    const bool end = i == 0 || i + 1 == values.size();
    // knots.values(i) is the knot written in the previous round, because the arrays are 1-based
    // and slot i + 1 is filled just below. A value equal to or below it is refused.
    if (times < 1 || times > degree + (end ? 1 : 0) || (i && !(value > knots.values(static_cast<int>(i)))))
      refuse("knots that do not fit in " + named(owner));
    knots.values(static_cast<int>(i) + 1) = value;
    knots.multiplicities(static_cast<int>(i) + 1) = times;
    sum += static_cast<size_t>(times);
  }
  // Example: degree 2 with four poles, and knots 0, 1, 2 with multiplicities 3, 1, 3, sums to 7 =
  // 4 + 2 + 1 and passes. Multiplicities 3, 2, 3 sum to 8 and are refused.
  if (sum != poles + static_cast<size_t>(degree) + 1) refuse("knots that do not fit in " + named(owner));
  return knots;
}

// The degree must lie from 1 to OpenCASCADE's largest B-spline degree. A missing degree reads as 0
// and is refused.
int degreeOf(const shared_ptr<IfcInteger>& degree, const BuildingEntity* owner) {
  const int value = degree ? degree->m_value : 0;
  if (value < 1 || value > Geom_BSplineCurve::MaxDegree()) refuse("a degree out of range in " + named(owner));
  return value;
}

double weightOf(const shared_ptr<IfcReal>& weight, const BuildingEntity* owner) {
  const double value = valueOf(weight, owner);
  if (!(value > 0)) refuse("a weight that is not positive in " + named(owner));
  return value;
}

Handle(Geom_Curve) bsplineCurveOf(const IfcBSplineCurveWithKnots& curve) {
  // A curve needs more control points than its degree: degree 3 needs at least four.
  const int degree = degreeOf(curve.m_Degree, &curve);
  const size_t count = curve.m_ControlPointsList.size();
  if (count <= static_cast<size_t>(degree)) refuse("too few control points in " + named(&curve));
  const Knots knots = knotsOf(curve.m_Knots, curve.m_KnotMultiplicities, degree, count, &curve);
  TColgp_Array1OfPnt poles(1, static_cast<int>(count));
  TColStd_Array1OfReal weights(1, static_cast<int>(count));
  auto rational = dynamic_cast<const IfcRationalBSplineCurveWithKnots*>(&curve);
  // A rational curve needs exactly one weight per control point. A plain curve gets every weight
  // equal to 1, which gives the same curve as an unweighted B-spline.
  if (rational && rational->m_WeightsData.size() != count) refuse("weights that do not fit in " + named(&curve));
  for (size_t i = 0; i < count; ++i) {
    poles(static_cast<int>(i) + 1) = pointOf(curve.m_ControlPointsList[i]);
    weights(static_cast<int>(i) + 1) = rational ? weightOf(rational->m_WeightsData[i], &curve) : 1.0;
  }
  return new Geom_BSplineCurve(poles, weights, knots.values, knots.multiplicities, degree);
}

// The points of a polyline as a curve of degree one, for the surfaces swept from profiles.
Handle(Geom_Curve) polylineCurve(const std::vector<gp_Pnt>& points) {
  // Each point is a pole and a knot: the knots are 1..n, with multiplicity 2 at both ends and 1
  // inside, at degree 1. The curve therefore runs straight through every point in order; three
  // points give multiplicities 2, 1, 2, which sum to 5 = 3 + 1 + 1. curveOf has already refused
  // polylines of fewer than two points.
  const int count = static_cast<int>(points.size());
  TColgp_Array1OfPnt poles(1, count);
  TColStd_Array1OfReal knots(1, count);
  TColStd_Array1OfInteger multiplicities(1, count);
  for (int i = 1; i <= count; ++i) {
    poles(i) = points[static_cast<size_t>(i) - 1];
    knots(i) = i;
    multiplicities(i) = i == 1 || i == count ? 2 : 1;
  }
  return new Geom_BSplineCurve(poles, knots, multiplicities, 1);
}

// The geometry of an edge: a polyline's points or a curve, and whether it runs as its IFC curve does.
struct CurveGeometry {
  // Filled only for an IfcPolyline, and then `curve` stays null. edgesOf branches on that null.
  std::vector<gp_Pnt> polyline;
  Handle(Geom_Curve) curve;
  // False when an odd number of trimmed-curve levels reverse their basis curve.
  bool sense = true;
};

// Dispatches on the IFC class name. On return exactly one of `polyline` and `curve` is set.
// `depth` counts trimmed-curve nesting: the ninth nested level is refused.
CurveGeometry curveOf(const shared_ptr<IfcCurve>& curve, int depth = 0) {
  if (!curve) refuse("a missing curve");
  if (depth > kMaxCurveNesting) refuse("curves nested too deep at " + named(curve.get()));
  CurveGeometry geometry;
  const std::string kind = curve->className();
  if (kind == "IfcPolyline") {
    // The points are kept in file order; edgesOf reverses them when the edge runs against them.
    for (const auto& point : static_cast<const IfcPolyline&>(*curve).m_Points) geometry.polyline.push_back(pointOf(point));
    if (geometry.polyline.size() < 2) refuse("a polyline of fewer than two points: " + named(curve.get()));
  } else if (kind == "IfcLine") {
    const auto& line = static_cast<const IfcLine&>(*curve);
    if (!line.m_Dir || !line.m_Dir->m_Orientation) refuse("a line without direction: " + named(curve.get()));
    // Only the orientation of the line's vector is used, not its magnitude. The resulting curve is
    // unbounded, and the edge's vertices cut it.
    geometry.curve = new Geom_Line(pointOf(line.m_Pnt), directionOf(line.m_Dir->m_Orientation, gp::DX()));
  } else if (kind == "IfcCircle") {
    const auto& circle = static_cast<const IfcCircle&>(*curve);
    // The circle's placement may be 2D or 3D. The radius must be finite, within range and
    // positive.
    geometry.curve = new Geom_Circle(placementOf(circle.m_Position),
                                     positive(valueOf(circle.m_Radius, &circle), &circle));
  } else if (kind == "IfcEllipse") {
    const auto& ellipse = static_cast<const IfcEllipse&>(*curve);
    const gp_Ax2 position = placementOf(ellipse.m_Position);
    const double first = positive(valueOf(ellipse.m_SemiAxis1, &ellipse), &ellipse);
    const double second = positive(valueOf(ellipse.m_SemiAxis2, &ellipse), &ellipse);
    // OpenCASCADE wants the major axis first.
    if (first >= second) geometry.curve = new Geom_Ellipse(position, first, second);
    else geometry.curve = new Geom_Ellipse(gp_Ax2(position.Location(), position.Direction(), position.YDirection()),
                                           second, first);
  } else if (kind == "IfcBSplineCurveWithKnots" || kind == "IfcRationalBSplineCurveWithKnots") {
    // Both kinds share bsplineCurveOf, which checks the dynamic type to decide whether weights are
    // read.
    geometry.curve = bsplineCurveOf(static_cast<const IfcBSplineCurveWithKnots&>(*curve));
  } else if (kind == "IfcTrimmedCurve") {
    // An edge is bounded by its vertices; of the trimmed curve only its sense counts.
    const auto& trimmed = static_cast<const IfcTrimmedCurve&>(*curve);
    // The trim parameters are not read. Each level whose SenseAgreement is false flips the sense,
    // so two reversing levels cancel out.
    geometry = curveOf(trimmed.m_BasisCurve, depth + 1);
    if (trimmed.m_SenseAgreement && !trimmed.m_SenseAgreement->m_value) geometry.sense = !geometry.sense;
  } else {
    refuse("a curve of a kind not drawn: " + named(curve.get()));
  }
  return geometry;
}

// The curve of a profile, placed in 3D by the swept surface's position.
Handle(Geom_Curve) profileCurveOf(const shared_ptr<IfcProfileDef>& profile) {
  shared_ptr<IfcCurve> curve;
  // An open profile gives its curve and a closed one its outer curve. Any other profile kind is
  // refused.
  if (auto open = dynamic_pointer_cast<IfcArbitraryOpenProfileDef>(profile)) curve = open->m_Curve;
  else if (auto closed = dynamic_pointer_cast<IfcArbitraryClosedProfileDef>(profile)) curve = closed->m_OuterCurve;
  else refuse("a swept profile of a kind not drawn: " + named(profile.get()));
  CurveGeometry geometry = curveOf(curve);
  // A polyline profile becomes a degree-1 B-spline, because the swept surfaces below need a
  // Geom_Curve.
  return geometry.curve.IsNull() ? polylineCurve(geometry.polyline) : geometry.curve;
}

Handle(Geom_Surface) bsplineSurfaceOf(const IfcBSplineSurfaceWithKnots& surface) {
  const int uDegree = degreeOf(surface.m_UDegree, &surface);
  const int vDegree = degreeOf(surface.m_VDegree, &surface);
  const auto& rows = surface.m_ControlPointsList;
  const size_t uCount = rows.size();
  // The v count comes from the first row. An empty control-point list gives 0 and is refused just
  // below.
  const size_t vCount = uCount ? rows.front().size() : 0;
  if (uCount <= static_cast<size_t>(uDegree) || vCount <= static_cast<size_t>(vDegree))
    refuse("too few control points in " + named(&surface));
  const Knots uKnots = knotsOf(surface.m_UKnots, surface.m_UMultiplicities, uDegree, uCount, &surface);
  const Knots vKnots = knotsOf(surface.m_VKnots, surface.m_VMultiplicities, vDegree, vCount, &surface);
  auto rational = dynamic_cast<const IfcRationalBSplineSurfaceWithKnots*>(&surface);
  // A rational surface needs one row of weights per row of control points. The loop below checks
  // the length of each row.
  if (rational && rational->m_WeightsData.size() != uCount) refuse("weights that do not fit in " + named(&surface));
  TColgp_Array2OfPnt poles(1, static_cast<int>(uCount), 1, static_cast<int>(vCount));
  TColStd_Array2OfReal weights(1, static_cast<int>(uCount), 1, static_cast<int>(vCount));
  for (size_t u = 0; u < uCount; ++u) {
    // Every row must be exactly as long as the first, and so must its weight row, so that the
    // poles form a full uCount × vCount grid.
    if (rows[u].size() != vCount || (rational && rational->m_WeightsData[u].size() != vCount))
      refuse("control points that do not form a grid in " + named(&surface));
    for (size_t v = 0; v < vCount; ++v) {
      poles(static_cast<int>(u) + 1, static_cast<int>(v) + 1) = pointOf(rows[u][v]);
      weights(static_cast<int>(u) + 1, static_cast<int>(v) + 1) =
          rational ? weightOf(rational->m_WeightsData[u][v], &surface) : 1.0;
    }
  }
  // Rows of the IFC list run along u and their entries along v, matching the (u, v) indices of the
  // OpenCASCADE arrays.
  return new Geom_BSplineSurface(poles, weights, uKnots.values, vKnots.values, uKnots.multiplicities,
                                 vKnots.multiplicities, uDegree, vDegree);
}

Handle(Geom_Surface) surfaceOf(const shared_ptr<IfcSurface>& surface) {
  if (!surface) refuse("a face without surface");
  const std::string kind = surface->className();
  // The plane, cylinder, sphere and torus are all placed by their position's axes, and each radius
  // must be positive.
  if (kind == "IfcPlane") return new Geom_Plane(gp_Ax3(placementOf(static_cast<const IfcPlane&>(*surface).m_Position)));
  if (kind == "IfcCylindricalSurface") {
    const auto& cylinder = static_cast<const IfcCylindricalSurface&>(*surface);
    return new Geom_CylindricalSurface(gp_Ax3(placementOf(cylinder.m_Position)),
                                       positive(valueOf(cylinder.m_Radius, &cylinder), &cylinder));
  }
  if (kind == "IfcSphericalSurface") {
    const auto& sphere = static_cast<const IfcSphericalSurface&>(*surface);
    return new Geom_SphericalSurface(gp_Ax3(placementOf(sphere.m_Position)),
                                     positive(valueOf(sphere.m_Radius, &sphere), &sphere));
  }
  if (kind == "IfcToroidalSurface") {
    const auto& torus = static_cast<const IfcToroidalSurface&>(*surface);
    return new Geom_ToroidalSurface(gp_Ax3(placementOf(torus.m_Position)),
                                    positive(valueOf(torus.m_MajorRadius, &torus), &torus),
                                    positive(valueOf(torus.m_MinorRadius, &torus), &torus));
  }
  if (kind == "IfcBSplineSurfaceWithKnots" || kind == "IfcRationalBSplineSurfaceWithKnots")
    return bsplineSurfaceOf(static_cast<const IfcBSplineSurfaceWithKnots&>(*surface));
  if (kind == "IfcSurfaceOfLinearExtrusion" || kind == "IfcSurfaceOfRevolution") {
    // Swept surfaces are made in their position's coordinates and then placed.
    const auto& swept = static_cast<const IfcSweptSurface&>(*surface);
    // Without a position the identity transform stays, and the surface is left in the coordinates
    // it was made in.
    gp_Trsf place;
    if (swept.m_Position) place.SetTransformation(gp_Ax3(placementOf(swept.m_Position)), gp_Ax3());
    const Handle(Geom_Curve) profile = profileCurveOf(swept.m_SweptCurve);
    Handle(Geom_Surface) local;
    if (kind == "IfcSurfaceOfLinearExtrusion") {
      const auto& extrusion = static_cast<const IfcSurfaceOfLinearExtrusion&>(swept);
      // The extrusion direction defaults to Z. The resulting surface is unbounded along it, and
      // the face's bounds cut it.
      local = new Geom_SurfaceOfLinearExtrusion(profile, directionOf(extrusion.m_ExtrudedDirection, gp::DZ()));
    } else {
      const auto& axis = static_cast<const IfcSurfaceOfRevolution&>(swept).m_AxisPosition;
      // Unlike a missing location, a missing axis placement is refused.
      if (!axis) refuse("a surface of revolution without axis: " + named(&swept));
      const gp_Pnt origin = axis->m_Location ? pointOf(axis->m_Location) : gp_Pnt();
      local = new Geom_SurfaceOfRevolution(profile, gp_Ax1(origin, directionOf(axis->m_Axis, gp::DZ())));
    }
    // Transformed returns a transformed copy as general geometry, so it is cast back to a surface.
    return Handle(Geom_Surface)::DownCast(local->Transformed(place));
  }
  // refuse never returns, so the function ends here without a value.
  refuse("a surface of a kind not drawn: " + named(surface.get()));
}

// Builds the faces of one brep; vertices and edges shared by faces are made once.
class ShellBuilder {
 public:
  // `precision` sets the tolerance of the vertices and faces made here. It is also the distance
  // within which polyline points merge, and 1000 × precision is the furthest a vertex may be
  // widened.
  explicit ShellBuilder(double precision) : precision_(precision) {}

  TopoDS_Face face(const IfcFace& ifcFace) {
    auto surfaceFace = dynamic_cast<const IfcFaceSurface*>(&ifcFace);
    if (!surfaceFace) refuse("a face without surface: " + named(&ifcFace));
    // A missing SameSense counts as agreeing with the surface.
    const bool sameSense = !surfaceFace->m_SameSense || surfaceFace->m_SameSense->m_value;
    const Handle(Geom_Surface) surface = surfaceOf(surfaceFace->m_FaceSurface);
    if (ifcFace.m_Bounds.empty()) refuse("a face without bounds: " + named(&ifcFace));
    std::vector<TopoDS_Wire> wires;
    // A bound whose edges all have no length bounds nothing.
    for (const auto& bound : ifcFace.m_Bounds)
      if (TopoDS_Wire wire = wireOf(bound); TopoDS_Iterator(wire).More()) wires.push_back(wire);
    // Each remaining wire has at least one edge; if every bound was of zero length the face is
    // refused.
    if (wires.empty()) refuse("a face whose bounds have no length: " + named(&ifcFace));
    // Bounds turn counter-clockwise about the face's normal; the face is made on its surface and turned. Some
    // exporters turn the bounds of faces against their surface about the surface's normal instead, which
    // leaves a face of everything but its bound: such bounds are turned back, and the face still follows the
    // sense its surface is given.
    TopoDS_Face fixed = faceOn(surface, wires, !sameSense);
    // When the outer wire of the first attempt does not bound the face on its surface, the face is
    // built again with the wires the other way round.
    if (!ShapeAnalysis::IsOuterBound(fixed)) fixed = faceOn(surface, wires, sameSense);
    // Reversing the face turns its normal to follow the IFC face when SameSense is false.
    if (!sameSense) fixed.Reverse();
    return fixed;
  }

 private:
  // The face is put on the whole unbounded surface and the wires, reversed if asked, are added to
  // it. ShapeFix_Face then repairs the face and its wires, allowing tolerances up to 1000 ×
  // precision: with precision 1e-6 that is 1e-3.
  TopoDS_Face faceOn(const Handle(Geom_Surface)& surface, const std::vector<TopoDS_Wire>& wires, bool reversed) {
    BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, surface, precision_);
    for (const TopoDS_Wire& wire : wires) builder.Add(face, reversed ? TopoDS::Wire(wire.Reversed()) : wire);
    ShapeFix_Face fix(face);
    fix.SetPrecision(precision_);
    fix.SetMaxTolerance(precision_ * 1000);
    fix.Perform();
    return fix.Face();
  }

  TopoDS_Wire wireOf(const shared_ptr<IfcFaceBound>& bound) {
    if (!bound) refuse("a missing face bound");
    auto loop = dynamic_pointer_cast<IfcEdgeLoop>(bound->m_Bound);
    // Only edge loops are accepted as bounds; a poly loop or a vertex loop is refused.
    if (!loop) refuse("a bound that is not an edge loop: " + named(bound->m_Bound.get()));
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const auto& oriented : loop->m_EdgeList) {
      if (!oriented) refuse("a missing edge in " + named(loop.get()));
      const std::vector<TopoDS_Edge>& edges = edgesOf(oriented->m_EdgeElement, *oriented);
      // A missing Orientation counts as forward.
      const bool forward = !oriented->m_Orientation || oriented->m_Orientation->m_value;
      if (forward) {
        for (const TopoDS_Edge& part : edges) builder.Add(wire, part);
      } else {
        // A reversed oriented edge takes its pieces in reverse order and reverses each piece, so
        // the wire still runs from one piece's end to the next piece's start.
        for (auto part = edges.rbegin(); part != edges.rend(); ++part) builder.Add(wire, part->Reversed());
      }
    }
    // A bound with Orientation false reverses the whole wire after it is built.
    if (bound->m_Orientation && !bound->m_Orientation->m_value) wire.Reverse();
    return wire;
  }

  // Vertices on one point are one vertex: exporters give an edge of no length two vertices on the same point,
  // and the edges beside it one each.
  TopoDS_Vertex vertexOf(const shared_ptr<IfcVertex>& vertex) {
    // The first cache is keyed by IFC instance. The second one, keyed by exact coordinates, makes
    // instances at bitwise-equal points share one vertex. Points 1e-12 apart stay separate
    // vertices.
    auto found = vertices_.find(vertex.get());
    if (found != vertices_.end()) return found->second;
    auto point = dynamic_pointer_cast<IfcVertexPoint>(vertex);
    auto geometry = point ? dynamic_pointer_cast<IfcCartesianPoint>(point->m_VertexGeometry) : nullptr;
    if (!geometry) refuse("a vertex that is not a point: " + named(vertex.get()));
    const gp_Pnt at = pointOf(geometry);
    auto [slot, fresh] = verticesAt_.try_emplace({at.X(), at.Y(), at.Z()});
    if (fresh) BRep_Builder().MakeVertex(slot->second, at, precision_);
    // Later lookups of this instance go straight to the shared vertex.
    return vertices_[vertex.get()] = slot->second;
  }

  // A vertex is widened to reach its edge's curve when it is near it, as files round their points.
  void reach(const TopoDS_Vertex& vertex, const gp_Pnt& onCurve, const IfcEdgeCurve& edge) {
    // The vertex's tolerance grows to distance × 1.01, so the point on the curve falls inside it.
    // Example with precision 1e-6: a vertex 5e-4 off gets tolerance 5.05e-4, and one 2e-3 off is
    // refused.
    const double distance = BRep_Tool::Pnt(vertex).Distance(onCurve);
    if (distance <= BRep_Tool::Tolerance(vertex)) return;
    if (distance > precision_ * 1000) refuse("a vertex far from its edge's curve: " + named(&edge));
    BRep_Builder().UpdateVertex(vertex, distance * 1.01);
  }

  double parameterOn(const Handle(Geom_Curve)& curve, const TopoDS_Vertex& vertex, const IfcEdgeCurve& edge) {
    // Of all projections the nearest is taken. On a periodic curve its parameter lies within one
    // period, and edgesOf moves it as needed. The vertex is widened to reach the projected point.
    GeomAPI_ProjectPointOnCurve projection(BRep_Tool::Pnt(vertex), curve);
    if (projection.NbPoints() == 0) refuse("a vertex that does not project onto its edge's curve: " + named(&edge));
    const double parameter = projection.LowerDistanceParameter();
    reach(vertex, curve->Value(parameter), edge);
    return parameter;
  }

  // The edges of an edge from its start to its end: along its curve, or straight for an edge without one.
  const std::vector<TopoDS_Edge>& edgesOf(const shared_ptr<IfcEdge>& edge, const IfcOrientedEdge& oriented) {
    // Edge curves have their own overload. Of the other kinds only a plain IfcEdge is accepted;
    // any other subclass, or a null edge, is refused.
    if (auto curve = dynamic_pointer_cast<IfcEdgeCurve>(edge)) return edgesOf(*curve);
    if (!edge || edge->className() != std::string_view("IfcEdge"))
      refuse("an oriented edge without edge curve: " + named(&oriented));
    // Caching by instance means two faces that use one IFC edge get the same TopoDS edges, which
    // sewing then sees as shared.
    auto found = straightEdges_.find(edge.get());
    if (found != straightEdges_.end()) return found->second;
    const TopoDS_Vertex start = vertexOf(edge->m_EdgeStart), end = vertexOf(edge->m_EdgeEnd);
    // An edge of no length leaves its loop, which closes over it.
    if (start.IsSame(end)) return straightEdges_[edge.get()] = {};
    BRepBuilderAPI_MakeEdge straight(start, end);
    if (!straight.IsDone()) refuse("an edge that cannot be made: " + named(edge.get()));
    return straightEdges_[edge.get()] = {straight.Edge()};
  }

  // The edges of an edge curve from its start to its end.
  const std::vector<TopoDS_Edge>& edgesOf(const IfcEdgeCurve& edge) {
    // An edge used by two faces is built once; the second face takes the cached pieces and
    // reverses them as its loop needs.
    auto found = edges_.find(&edge);
    if (found != edges_.end()) return found->second;
    const TopoDS_Vertex start = vertexOf(edge.m_EdgeStart);
    const TopoDS_Vertex end = vertexOf(edge.m_EdgeEnd);
    CurveGeometry geometry = curveOf(edge.m_EdgeGeometry);
    // True when the trimmed curve's sense and the edge's SameSense agree. For example, a reversing
    // trimmed curve used with SameSense false runs forward.
    const bool sense = geometry.sense == (!edge.m_SameSense || edge.m_SameSense->m_value);
    std::vector<TopoDS_Edge> made;
    if (geometry.curve.IsNull()) {
      std::vector<gp_Pnt>& points = geometry.polyline;
      if (!sense) std::reverse(points.begin(), points.end());
      // Both ends of the edge are widened to reach the polyline's first and last points, so the
      // segments start and end on the shared vertices.
      reach(start, points.front(), edge);
      reach(end, points.back(), edge);
      TopoDS_Vertex from = start;
      // Each inner point gets a vertex of its own, and an inner point within precision of the
      // current start is skipped. The last segment always ends on `end`, so the run joins the
      // shared vertices.
      for (size_t i = 1; i < points.size(); ++i) {
        TopoDS_Vertex to = end;
        if (i + 1 < points.size()) {
          if (points[i].Distance(BRep_Tool::Pnt(from)) <= precision_) continue;
          BRep_Builder().MakeVertex(to, points[i], precision_);
        }
        // A segment whose ends lie within precision of each other is skipped unless they are the
        // same vertex. `from` then stays where it was.
        if (BRep_Tool::Pnt(from).Distance(BRep_Tool::Pnt(to)) <= precision_ && !from.IsSame(to)) continue;
        BRepBuilderAPI_MakeEdge segment(from, to);
        if (segment.IsDone()) made.push_back(segment.Edge());
        from = to;
      }
    } else {
      // The edge is made along its curve, from the vertex it starts at in the curve's direction.
      const TopoDS_Vertex& first = sense ? start : end;
      const TopoDS_Vertex& last = sense ? end : start;
      double from = parameterOn(geometry.curve, first, edge);
      double to = parameterOn(geometry.curve, last, edge);
      // A non-periodic curve whose ends meet, such as a closed B-spline, with both of its ends on
      // one vertex. That edge covers the curve's whole parameter range.
      const bool closedCurve = !geometry.curve->IsPeriodic() && first.IsSame(last) &&
                               geometry.curve->Value(geometry.curve->FirstParameter())
                                       .Distance(geometry.curve->Value(geometry.curve->LastParameter())) <= precision_;
      if (closedCurve) {
        // A closed curve from its vertex round to it again.
        from = geometry.curve->FirstParameter();
        to = geometry.curve->LastParameter();
        reach(first, geometry.curve->Value(from), edge);
      } else if (first.IsSame(last) && !geometry.curve->IsPeriodic()) {
        // Both ends on one point of an open curve: an edge of no length, which leaves its loop.
        return edges_[&edge] = {};
      }
      // A periodic curve is unwrapped. For a circle of period 2π, from = 5.5 and to = 0.5 gives to
      // = 0.5 + 2π ≈ 6.78, an arc across parameter 0. With both ends on one vertex the edge takes
      // the full circle.
      if (geometry.curve->IsPeriodic()) {
        const double period = geometry.curve->Period();
        if (first.IsSame(last)) to = from + period;
        else {
          while (to <= from) to += period;
          while (to > from + period) to -= period;
        }
      }
      // Only a non-periodic curve gets here with its end projecting at or before its start.
      if (!(to > from)) refuse("an edge that runs against its curve: " + named(&edge));
      BRepBuilderAPI_MakeEdge along(geometry.curve, first, last, from, to);
      if (!along.IsDone()) refuse("an edge that cannot be made: " + named(&edge));
      // The reversed edge keeps the same geometry and only turns its orientation, so it runs from
      // `start` to `end` as the loop expects.
      made.push_back(sense ? along.Edge() : TopoDS::Edge(along.Edge().Reversed()));
    }
    // No pieces are allowed only when both ends are the same vertex; then the loop closes over the
    // edge.
    if (made.empty() && !start.IsSame(end)) refuse("an edge of no length between two points: " + named(&edge));
    return edges_[&edge] = std::move(made);
  }

  double precision_;
  // Keyed by IFC vertex instance, for quick repeat lookups.
  std::unordered_map<const IfcVertex*, TopoDS_Vertex> vertices_;
  // Keyed by exact coordinates, so separate instances at the same point share one vertex.
  std::map<std::array<double, 3>, TopoDS_Vertex> verticesAt_;
  // Pieces of each edge curve, from its start to its end, shared by every face that uses it.
  std::unordered_map<const IfcEdgeCurve*, std::vector<TopoDS_Edge>> edges_;
  // The same for plain straight edges.
  std::unordered_map<const IfcEdge*, std::vector<TopoDS_Edge>> straightEdges_;
};

// The size of a brep, from the points of its vertices.
double extentOf(const std::vector<shared_ptr<IfcClosedShell>>& shells) {
  // Uses the diagonal of the box around all vertex points: a unit cube gives √3 ≈ 1.732. Null
  // links and non-point vertices are skipped here, because face building refuses them later with a
  // clearer reason.
  Bnd_Box box;
  for (const auto& shell : shells)
    for (const auto& face : shell->m_CfsFaces)
      for (const auto& bound : face ? face->m_Bounds : std::vector<shared_ptr<IfcFaceBound>>())
        if (auto loop = bound ? dynamic_pointer_cast<IfcEdgeLoop>(bound->m_Bound) : nullptr)
          for (const auto& oriented : loop->m_EdgeList)
            if (auto edge = oriented ? dynamic_pointer_cast<IfcEdge>(oriented->m_EdgeElement) : nullptr)
              for (const auto& vertex : {edge->m_EdgeStart, edge->m_EdgeEnd})
                if (auto point = dynamic_pointer_cast<IfcVertexPoint>(vertex))
                  if (auto geometry = dynamic_pointer_cast<IfcCartesianPoint>(point->m_VertexGeometry))
                    box.Add(pointOf(geometry));
  if (box.IsVoid()) refuse("no vertices");
  return std::sqrt(box.SquareExtent());
}

// Triangles of a mesh, over vertices merged by position.
struct Mesh {
  // Positions by index; triangles refer to them from 0.
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<int, 3>> triangles;
  // Exact position to index, so a point met by several faces becomes one vertex.
  std::map<std::array<double, 3>, int> index;

  // Returns the index of an equal position already stored, and otherwise appends the position and
  // returns the new index.
  int vertex(const gp_Pnt& p) {
    const std::array<double, 3> key{p.X(), p.Y(), p.Z()};
    auto [slot, fresh] = index.try_emplace(key, static_cast<int>(vertices.size()));
    if (fresh) vertices.push_back(key);
    return slot->second;
  }
};

// Meshes one sewn shell into `mesh`, turned so that it faces outwards (or, for a void, inwards).
// Surfaces keep the sense of their faces; solids are turned as a whole.
enum class Facing { outwards, inwards, asFaced };

void meshShell(const TopoDS_Shape& shell, Facing facing, Mesh& mesh) {
  // Curves reach beyond the vertices: the deflection follows the whole shell's size, so that the angle decides
  // for curves as large as the shell and the distance for the small ones.
  Bnd_Box box;
  BRepBndLib::Add(shell, box);
  if (box.IsVoid()) refuse("an empty shell");
  // The linear deflection is 1% of the shell's diagonal: a shell 10 units across is meshed to
  // within 0.1. The two false arguments make that deflection absolute and the meshing sequential.
  BRepMesh_IncrementalMesh(shell, std::sqrt(box.SquareExtent()) * 0.01, false, kAngularDeflection, false);
  // Only the triangles added by this call are turned at the end, so earlier shells in the same
  // mesh keep their facing.
  const size_t firstTriangle = mesh.triangles.size();
  double volume = 0;
  for (TopExp_Explorer explorer(shell, TopAbs_FACE); explorer.More(); explorer.Next()) {
    const TopoDS_Face& face = TopoDS::Face(explorer.Current());
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
    // A face without triangulation adds nothing here; meshOf checks each face afterwards.
    if (triangulation.IsNull()) continue;
    const gp_Trsf place = location.Transformation();
    // Slot 0 stays unused, because OpenCASCADE numbers nodes from 1.
    std::vector<int> nodes(static_cast<size_t>(triangulation->NbNodes()) + 1);
    std::vector<gp_Pnt> points(nodes.size());
    for (int i = 1; i <= triangulation->NbNodes(); ++i) {
      // The face's location is applied, so nodes come out in the shell's coordinates.
      points[static_cast<size_t>(i)] = triangulation->Node(i).Transformed(place);
      nodes[static_cast<size_t>(i)] = mesh.vertex(points[static_cast<size_t>(i)]);
    }
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= triangulation->NbTriangles(); ++i) {
      int a = 0, b = 0, c = 0;
      triangulation->Triangle(i).Get(a, b, c);
      // Swapping two corners of a reversed face makes its triangles wind the way the face is
      // oriented.
      if (reversed) std::swap(b, c);
      const int ia = nodes[static_cast<size_t>(a)], ib = nodes[static_cast<size_t>(b)], ic = nodes[static_cast<size_t>(c)];
      // A triangle that collapsed when its vertices merged by position is dropped.
      if (ia == ib || ib == ic || ia == ic) continue;
      mesh.triangles.push_back({ia, ib, ic});
      const gp_XYZ pa = points[static_cast<size_t>(a)].XYZ(), pb = points[static_cast<size_t>(b)].XYZ(),
                   pc = points[static_cast<size_t>(c)].XYZ();
      // This is the signed volume of the tetrahedron between the origin and the triangle. Summed
      // over a closed shell it gives the enclosed volume, positive when the triangles wind
      // outwards.
      volume += pa.Dot(pb.Crossed(pc)) / 6;
    }
  }
  // Outwards needs a positive volume and inwards a negative one; when the sign disagrees, every
  // triangle of this shell is flipped. asFaced never flips.
  if (facing != Facing::asFaced && (volume < 0) != (facing == Facing::inwards))
    for (size_t i = firstTriangle; i < mesh.triangles.size(); ++i) std::swap(mesh.triangles[i][1], mesh.triangles[i][2]);
}

// Each edge of the triangles from `first` on is met once in each direction.
bool closed(const Mesh& mesh, size_t first) {
  // Counts uses of each directed edge. The key puts `from` in the high 32 bits and `to` in the low
  // 32.
  std::unordered_map<unsigned long long, int> uses;
  auto key = [](int from, int to) {
    return (static_cast<unsigned long long>(static_cast<unsigned>(from)) << 32) | static_cast<unsigned>(to);
  };
  for (size_t i = first; i < mesh.triangles.size(); ++i)
    for (size_t k = 0; k < 3; ++k) ++uses[key(mesh.triangles[i][k], mesh.triangles[i][(k + 1) % 3])];
  for (const auto& [edge, count] : uses) {
    // Looks up the same edge in the other direction by swapping the two halves of the key.
    auto back = uses.find(key(static_cast<int>(edge & 0xffffffffu), static_cast<int>(edge >> 32)));
    // A closed, consistently wound mesh uses every directed edge exactly once, and its reverse
    // exactly once. A single triangle (0,1,2) fails because 1→0 is never used.
    if (count != 1 || back == uses.end() || back->second != 1) return false;
  }
  return true;
}

Mesh meshOf(const IfcAdvancedBrep& brep) {
  // The outer shell comes first and any voids follow, so s > 0 below marks a void, which is meshed
  // facing inwards.
  std::vector<shared_ptr<IfcClosedShell>> shells{brep.m_Outer};
  if (auto withVoids = dynamic_cast<const IfcAdvancedBrepWithVoids*>(&brep))
    shells.insert(shells.end(), withVoids->m_Voids.begin(), withVoids->m_Voids.end());
  for (const auto& shell : shells)
    if (!shell || shell->m_CfsFaces.empty()) refuse("a missing or empty shell");
  const double extent = extentOf(shells);
  if (!(extent > 0)) refuse("no extent");
  // Example: an extent of 100 gives a precision of 1e-5, while an extent of 0.001 would give 1e-10
  // and is raised to 1e-9.
  const double precision = std::max(extent * 1e-7, 1e-9);

  Mesh mesh;
  // One builder serves every shell, so its vertex and edge caches are shared across the outer
  // shell and the voids.
  ShellBuilder builder(precision);
  for (size_t s = 0; s < shells.size(); ++s) {
    // The sewing tolerance is 1e-4 of the extent: 0.01 for a brep 100 across.
    BRepBuilderAPI_Sewing sewing(extent * 1e-4);
    std::vector<std::pair<TopoDS_Face, const IfcFace*>> faces;
    for (const auto& face : shells[s]->m_CfsFaces) {
      if (!face) refuse("a missing face in " + named(shells[s].get()));
      faces.emplace_back(builder.face(*face), face.get());
      sewing.Add(faces.back().first);
    }
    sewing.Perform();
    // The triangles of this shell start here, for the closure test below.
    const size_t firstTriangle = mesh.triangles.size();
    meshShell(sewing.SewedShape(), s > 0 ? Facing::inwards : Facing::outwards, mesh);
    // A brep comes out closed or not at all: a face left without triangles would leave a hole.
    size_t unmeshed = 0;
    const IfcFace* first = nullptr;
    for (const auto& [face, ifcFace] : faces) {
      // Sewing may replace a face; its result is looked up so that the triangulation checked is
      // the one meshShell made.
      const TopoDS_Shape& sewn = sewing.IsModified(face) ? sewing.Modified(face) : face;
      TopLoc_Location location;
      const Handle(Poly_Triangulation) triangulation =
          !sewn.IsNull() && sewn.ShapeType() == TopAbs_FACE ? BRep_Tool::Triangulation(TopoDS::Face(sewn), location)
                                                            : nullptr;
      if (triangulation.IsNull() || triangulation->NbTriangles() == 0)
        if (!unmeshed++) first = ifcFace;
    }
    if (unmeshed)
      refuse(std::to_string(unmeshed) + " of " + std::to_string(faces.size()) + " faces could not be meshed, the first " +
             named(first));
    if (!closed(mesh, firstTriangle)) refuse("a shell that does not close: " + named(shells[s].get()));
  }
  // A brep whose shells all mesh but leave no triangles is refused.
  if (mesh.triangles.empty()) refuse("no triangles");
  return mesh;
}

// Its ids are given when it goes into the model.
shared_ptr<IfcTriangulatedFaceSet> faceSetOf(const Mesh& mesh, bool closed = true) {
  // IFC indices count from 1, so each triangle's 0-based indices get 1 added below.
  auto points = std::make_shared<IfcCartesianPointList3D>();
  points->m_CoordList.reserve(mesh.vertices.size());
  for (const auto& vertex : mesh.vertices)
    points->m_CoordList.push_back({std::make_shared<IfcLengthMeasure>(vertex[0]),
                                   std::make_shared<IfcLengthMeasure>(vertex[1]),
                                   std::make_shared<IfcLengthMeasure>(vertex[2])});
  auto faceSet = std::make_shared<IfcTriangulatedFaceSet>();
  faceSet->m_Coordinates = points;
  // Breps are marked closed by default. Face representations pass false, because their faces need
  // not enclose anything.
  faceSet->m_Closed = std::make_shared<IfcBoolean>(closed);
  faceSet->m_CoordIndex.reserve(mesh.triangles.size());
  for (const auto& triangle : mesh.triangles)
    faceSet->m_CoordIndex.push_back({std::make_shared<IfcPositiveInteger>(triangle[0] + 1),
                                     std::make_shared<IfcPositiveInteger>(triangle[1] + 1),
                                     std::make_shared<IfcPositiveInteger>(triangle[2] + 1)});
  return faceSet;
}

// The face set takes the brep's place, its styles and its layers.
void putInPlace(const shared_ptr<IfcAdvancedBrep>& brep, const shared_ptr<IfcTriangulatedFaceSet>& faceSet,
                const std::vector<IfcShapeRepresentation*>& representations) {
  // Each listed representation that holds the brep gets the face set in its place.
  for (IfcShapeRepresentation* representation : representations)
    for (auto& item : representation->m_Items)
      if (item == brep) item = faceSet;
  for (const auto& weak : brep->m_StyledByItem_inverse)
    if (auto styled = weak.lock()) {
      // Each style that pointed at the brep now points at the face set. The brep's own inverse
      // lists are left as they are.
      styled->m_Item = faceSet;
      faceSet->m_StyledByItem_inverse.push_back(styled);
    }
  for (const auto& weak : brep->m_LayerAssignment_inverse)
    if (auto layer = weak.lock()) faceSet->m_LayerAssignment_inverse.push_back(layer);
}

// Makes each of count pieces through make(i) on `threads` threads (on as many as pay off when 0), the pieces
// reading only their own parts of the model; answers for each piece why it was not made, empty when it was.
template <typename Make>
std::vector<std::string> madeSideBySide(size_t count, unsigned threads, Make&& make) {
  // Each piece writes only its own slot, so the threads never write the same element.
  std::vector<std::string> reasons(count);
  // Shape healing loads its message texts into a shared table on first use: that happens here, before the threads.
  ShapeExtend::Init();
  odrxMakeHeapRoom();
  if (threads == 0)
    threads = static_cast<unsigned>(std::min<size_t>(CoreCount(), std::max<size_t>(1, count / kBrepsPerThread)));
  ForEachOnThreads(count, threads, [&](unsigned, size_t i) {
    try {
      make(i);
    } catch (const Refusal& refusal) {
      reasons[i] = refusal.reason;
    } catch (const Standard_Failure& error) {
      reasons[i] = std::string("OpenCASCADE failed: ") + error.GetMessageString();
    } catch (const std::bad_alloc&) {
      // An allocation failure is rethrown instead of being recorded as one piece's reason.
      throw;
    } catch (const std::exception& error) {
      reasons[i] = error.what();
    }
  });
  return reasons;
}

}  // namespace

std::wstring TriangulateAdvancedBreps(BuildingModel& model, const ModelCensus& census, unsigned threads) {
  const std::vector<shared_ptr<IfcAdvancedBrep>>& breps = census.advancedBreps;
  const std::vector<IfcShapeRepresentation*>& representations = census.shapeRepresentations;
  // With no breps there is no work, and the empty string means nothing went undrawn.
  if (breps.empty()) return {};

  // The breps are built side by side, each reading only its own part of the model; the model changes after.
  std::vector<shared_ptr<IfcTriangulatedFaceSet>> faceSets(breps.size());
  // A brep's slot stays null when it was refused, and the loop below uses that null to find the
  // undrawn ones.
  const std::vector<std::string> reasons =
      madeSideBySide(breps.size(), threads, [&](size_t i) { faceSets[i] = faceSetOf(meshOf(*breps[i])); });

  // New ids follow the model's highest. With 500 as the highest, the first face set's point list
  // gets 501 and the face set gets 502.
  int nextId = model.getMaxUsedEntityId() + 1;
  size_t undrawn = 0;
  std::string first;
  for (size_t i = 0; i < breps.size(); ++i) {
    const auto& faceSet = faceSets[i];
    if (!faceSet) {
      if (!undrawn++) first = named(breps[i].get()) + ": " + reasons[i];
      continue;
    }
    // Ids are given in order here, after the threads have finished, so they do not depend on which
    // thread finished first.
    faceSet->m_Coordinates->m_entity_id = nextId++;
    faceSet->m_entity_id = nextId++;
    model.insertEntity(faceSet->m_Coordinates, false, false);
    model.insertEntity(faceSet, false, false);
    putInPlace(breps[i], faceSet, representations);
  }
  // An empty string means every brep was drawn. Otherwise the message gives the count and the
  // first reason.
  if (!undrawn) return {};
  const std::string text = std::to_string(undrawn) + " of " + std::to_string(breps.size()) +
                           " advanced breps were not drawn; the first, " + first;
  return std::wstring(text.begin(), text.end());
}

std::wstring TriangulateFaceRepresentations(BuildingModel& model, const ModelCensus& census, unsigned threads) {
  // The products with a topology representation of faces, and those faces.
  struct Candidate {
    // The product that receives a new representation when its faces mesh.
    IfcProduct* product;
    // Its context is copied onto the new representation.
    shared_ptr<IfcRepresentation> representation;
    std::vector<shared_ptr<IfcFace>> faces;
  };
  std::vector<Candidate> candidates;
  for (IfcProduct* product : census.products) {
    if (!product->m_Representation) continue;
    for (const auto& representation : product->m_Representation->m_Representations) {
      // Only IfcTopologyRepresentation is taken, matched on the exact class name.
      if (!representation || representation->className() != std::string_view("IfcTopologyRepresentation")) continue;
      Candidate candidate{product, representation, {}};
      for (const auto& item : representation->m_Items)
        if (auto face = EntityPointerCast<IfcFace>(item)) candidate.faces.push_back(face);
      if (!candidate.faces.empty()) candidates.push_back(std::move(candidate));
    }
  }
  if (candidates.empty()) return {};

  // The faces are meshed side by side, each reading only its own part of the model; the model changes after.
  std::vector<Mesh> meshes(candidates.size());
  const std::vector<std::string> reasons = madeSideBySide(candidates.size(), threads, [&](size_t i) {
    const Candidate& candidate = candidates[i];
    // A temporary shell, made only so that extentOf can measure these faces. It never enters the
    // model.
    auto shell = std::make_shared<IfcClosedShell>();
    shell->m_CfsFaces = candidate.faces;
    const double extent = extentOf({shell});
    if (!(extent > 0)) refuse("no extent");
    ShellBuilder builder(std::max(extent * 1e-7, 1e-9));
    BRepBuilderAPI_Sewing sewing(extent * 1e-4);
    for (const auto& face : candidate.faces) sewing.Add(builder.face(*face));
    sewing.Perform();
    // The faces are left as they are facing, because open faces have no enclosed volume whose sign
    // could pick a side.
    meshShell(sewing.SewedShape(), Facing::asFaced, meshes[i]);
    if (meshes[i].triangles.empty()) refuse("no triangles");
    decltype(meshes[i].index)().swap(meshes[i].index);  // only the meshing looks points up
  });

  int nextId = model.getMaxUsedEntityId() + 1;
  size_t undrawn = 0;
  std::string first;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& candidate = candidates[i];
    // Here the reason decides, rather than a null result, because every mesh slot exists.
    if (!reasons[i].empty()) {
      if (!undrawn++) first = named(candidate.product) + ": " + reasons[i];
      continue;
    }
    // Drawn as a body of open triangles beside the faces, which IFC++ leaves undrawn.
    shared_ptr<IfcTriangulatedFaceSet> faceSet = faceSetOf(meshes[i], false);
    // The mesh is freed as soon as its face set exists.
    meshes[i] = Mesh();
    auto drawn = std::make_shared<IfcShapeRepresentation>();
    drawn->m_ContextOfItems = candidate.representation->m_ContextOfItems;
    drawn->m_RepresentationIdentifier = std::make_shared<IfcLabel>(L"Body");
    drawn->m_RepresentationType = std::make_shared<IfcLabel>(L"Tessellation");
    drawn->m_Items.push_back(faceSet);
    faceSet->m_Coordinates->m_entity_id = nextId++;
    faceSet->m_entity_id = nextId++;
    // Each drawn product uses three ids: the point list, the face set and the new representation.
    drawn->m_entity_id = nextId++;
    model.insertEntity(faceSet->m_Coordinates, false, false);
    model.insertEntity(faceSet, false, false);
    model.insertEntity(drawn, false, false);
    // The new representation is added next to the topology representation, which stays as it was.
    candidate.product->m_Representation->m_Representations.push_back(drawn);
  }
  if (!undrawn) return {};
  const std::string text = std::to_string(undrawn) + " of " + std::to_string(candidates.size()) +
                           " face-based representations were not drawn; the first, of " + first;
  return std::wstring(text.begin(), text.end());
}

}  // namespace IfcFrontEnd
