// What curves measure and make: areas and lengths (bulges included), offsets of arcs, circles, polylines, ellipses and
// splines,
// widths and transformations of lightweight polylines, intersections of curves.
#include <cmath>
#include <limits>
#include <tuple>

#include "Db2dPolyline.h"
#include "DbArc.h"
#include "DbBlockTable.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "DbTestSupport.h"
#include "DbText.h"
#include "Ge/GePlane.h"
#include "Ge/GeScale3d.h"

namespace {

// A quiet NaN, which offset and setter calls must refuse with eInvalidInput rather than turn into
// geometry.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each vertex is added at index i, and i counts up, so the vertices land in list order. The closed
// flag is set after all of them are in place.
OdDbPolylinePtr polyline(std::initializer_list<std::pair<OdGePoint2d, double>> vertices, bool closed) {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  unsigned i = 0;
  for (const auto& [point, bulge] : vertices) p->addVertexAt(i++, point, bulge);
  p->setClosed(closed);
  return p;
}

// The arc keeps its default centre. Angles are in radians, and the arc runs from start to end.
OdDbArcPtr arc(double radius, double start, double end) {
  OdDbArcPtr a = OdDbArc::createObject();
  a->setRadius(radius);
  a->setStartAngle(start);
  a->setEndAngle(end);
  return a;
}

// One row of the parameterised test. make builds a fresh curve for each run. result is the code
// expected from getArea, and area and length are checked only when it is eOk.
struct AreaCase {
  const char* label;
  std::function<OdDbCurvePtr()> make;
  OdResult result;
  double area, length;
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.label; }

class CurveMeasure : public testing::TestWithParam<AreaCase> {};

// The whole length is read as the distance at the end parameter. Area and length start at -1 so
// that an output left untouched fails the comparison.
TEST_P(CurveMeasure, AreaAndLength) {
  const AreaCase& c = GetParam();
  OdDbCurvePtr curve = c.make();
  double area = -1;
  ASSERT_EQ(curve->getArea(area), c.result);
  // For refused cases only the code is checked, so their zero area and length fields are never
  // compared.
  if (c.result != eOk) return;
  EXPECT_NEAR(area, c.area, 1e-9);
  double end = 0, length = -1;
  ASSERT_EQ(curve->getEndParam(end), eOk);
  ASSERT_EQ(curve->getDistAtParam(end, length), eOk);
  EXPECT_NEAR(length, c.length, 1e-9);
}

// For the two-bulge circle: bulge 1 on each of the two vertices makes two half circles on the
// chord from -3 to 3, so the area is 9π and the length is 6π.
const double r = 3.0;

// Worked values: the open square's area closes it back to its start (4), but its length counts
// only three sides (6). A clockwise square still has area +4. The half disc's bulge -1 gives area
// π/2 and length π+2, which includes the closing chord. An arc's area is the segment
// r²/2·(θ−sinθ): 2·(π/2−1) for a quarter of radius 2. The arc from 350° to 10° sweeps the 20°
// across zero, so its length is 2·20°.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveMeasure,
    testing::Values(
        AreaCase{"TwoBulgeCircle",
                 [] { return OdDbCurvePtr(polyline({{{-r, 0}, 1.0}, {{r, 0}, 1.0}}, true)); }, eOk, M_PI * r * r,
                 2 * M_PI * r},
        AreaCase{"OpenSquareClosedBackToItsStart",
                 [] { return OdDbCurvePtr(polyline({{{0, 0}, 0}, {{2, 0}, 0}, {{2, 2}, 0}, {{0, 2}, 0}}, false)); },
                 eOk, 4, 6},
        AreaCase{"ClockwiseSquare",
                 [] { return OdDbCurvePtr(polyline({{{0, 0}, 0}, {{0, 2}, 0}, {{2, 2}, 0}, {{2, 0}, 0}}, true)); },
                 eOk, 4, 8},
        AreaCase{"HalfDisc", [] { return OdDbCurvePtr(polyline({{{-1, 0}, -1.0}, {{1, 0}, 0}}, true)); }, eOk,
                 M_PI / 2, M_PI + 2},
        AreaCase{"QuarterArc", [] { return OdDbCurvePtr(arc(2, 0, M_PI / 2)); }, eOk, 2 * (M_PI / 2 - 1), M_PI},
        AreaCase{"ArcOverAngleZero",
                 [] { return OdDbCurvePtr(arc(2, 350 * M_PI / 180, 10 * M_PI / 180)); }, eOk,
                 2 * (20 * M_PI / 180 - std::sin(20 * M_PI / 180)), 2 * 20 * M_PI / 180},
        AreaCase{"ArcOfNoRadius", [] { return OdDbCurvePtr(arc(0, 0, 1)); }, eDegenerateGeometry, 0, 0},
        AreaCase{"Circle",
                 [] {
                   // With radius 2, the area πr² and the circumference 2πr are both 4π.
                   OdDbCirclePtr c = OdDbCircle::createObject();
                   c->setRadius(2);
                   return OdDbCurvePtr(c);
                 },
                 eOk, 4 * M_PI, 4 * M_PI},
        AreaCase{"EmptyPolyline", [] { return OdDbCurvePtr(OdDbPolyline::createObject()); }, eDegenerateGeometry, 0,
                 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Returns the vertex by value so it can be compared directly. The result code of getPointAt is not
// checked.
OdGePoint2d pointOf(const OdDbPolyline& p, unsigned i) {
  OdGePoint2d point;
  p.getPointAt(i, point);
  return point;
}

TEST(PolylineOffset, EachSegmentMovesRightAndNeighboursMeet) {
  // An open L: (0,0) -> (10,0) -> (10,10); to the right of it (outside the corner) at distance 1.
  OdDbPolylinePtr l = polyline({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}}, false);
  // Distance 1 moves each segment to the right of its direction. The +x segment goes to y=-1 and
  // the +y segment goes to x=11, and the new corner is where the two meet, at (11,-1).
  OdRxObjectPtrArray offsets;
  ASSERT_EQ(l->getOffsetCurves(1.0, offsets), eOk);
  ASSERT_EQ(offsets.size(), 1u);
  OdDbPolylinePtr moved = OdDbPolyline::cast(offsets[0].get());
  ASSERT_EQ(moved->numVerts(), 3u);
  EXPECT_TRUE(pointOf(*moved, 0).isEqualTo(OdGePoint2d(0, -1)));
  EXPECT_TRUE(pointOf(*moved, 1).isEqualTo(OdGePoint2d(11, -1)));
  EXPECT_TRUE(pointOf(*moved, 2).isEqualTo(OdGePoint2d(11, 10)));
  // The other side, inside the corner.
  offsets.clear();
  // A negative distance takes the left side, inside the corner, where the moved segments meet at
  // (9,1).
  ASSERT_EQ(l->getOffsetCurves(-1.0, offsets), eOk);
  moved = OdDbPolyline::cast(offsets[0].get());
  EXPECT_TRUE(pointOf(*moved, 1).isEqualTo(OdGePoint2d(9, 1)));
}

TEST(PolylineOffset, ABulgedClosedOutlineGrowsAndAShrunkArcIsDropped) {
  // Two half circles on the chord (-2,0)-(2,0) form a circle of radius 2. Offset by 1 outwards it
  // becomes radius 3, with area 9π.
  OdDbPolylinePtr circle = polyline({{{-2, 0}, 1.0}, {{2, 0}, 1.0}}, true);
  OdRxObjectPtrArray offsets;
  ASSERT_EQ(circle->getOffsetCurves(1.0, offsets), eOk);  // counter-clockwise: the right is outwards
  double area = 0;
  OdDbPolyline::cast(offsets[0].get())->getArea(area);
  EXPECT_NEAR(area, M_PI * 9, 1e-9);
  offsets.clear();
  // Moving 2.5 inwards would take the radius of 2 below zero, so the call refuses and adds nothing
  // to the array.
  EXPECT_EQ(circle->getOffsetCurves(-2.5, offsets), eDegenerateGeometry);
  EXPECT_TRUE(offsets.empty());
  EXPECT_EQ(circle->getOffsetCurves(kNaN, offsets), eInvalidInput);
}

TEST(PolylineWidths, AddedVerticesTakeTheConstantWidthWhenNoneIsGiven) {
  OdDbPolylinePtr p = polyline({{{0, 0}, 0}}, false);
  double s = -1, e = -1;
  // A new vertex with no widths given starts at width 0.
  p->getWidthsAt(0, s, e);
  EXPECT_EQ(s, 0.0);
  p->setConstantWidth(0.5);
  // A start width of -1 counts as none given, so the start takes the constant width of 0.5 while
  // the given end width of 2 is kept.
  p->addVertexAt(1, OdGePoint2d(1, 0), 0.0, -1.0, 2.0);
  p->getWidthsAt(1, s, e);
  EXPECT_EQ(s, 0.5);
  EXPECT_EQ(e, 2.0);
  EXPECT_EQ(thrownCode([&] { p->setWidthsAt(1, -1.0, 1.0); }), eInvalidInput);
  // With two vertices, index 2 is already past the end. 0xFFFFFFFF is refused as well; it is not
  // wrapped round to a valid index.
  EXPECT_EQ(thrownCode([&] { p->setWidthsAt(2, 1.0, 1.0); }), eInvalidIndex);
  EXPECT_EQ(thrownCode([&] { p->setWidthsAt(0xFFFFFFFFu, 1.0, 1.0); }), eInvalidIndex);
  // Index 2 would append, so 3 leaves a gap and is refused.
  EXPECT_EQ(thrownCode([&] { p->addVertexAt(3, OdGePoint2d(2, 0)); }), eInvalidIndex);
  EXPECT_EQ(thrownCode([&] { p->setPointAt(0, OdGePoint2d(kNaN, 0)); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { p->setBulgeAt(0, kNaN); }), eInvalidInput);
  // The refused calls must leave the vertex count and the first point as they were.
  EXPECT_EQ(p->numVerts(), 2u);
  EXPECT_EQ(pointOf(*p, 0), OdGePoint2d(0, 0));
}

TEST(PolylineTransform, SimilaritiesMoveTheOutlineAndReflectionsTurnBulgesRound) {
  OdDbPolylinePtr p = polyline({{{0, 0}, 1.0}, {{2, 0}, 0}}, false);
  p->setConstantWidth(1.0);
  // The product applies the translation first, then the scaling. The second vertex (2,0,0) goes to
  // (3,1,3) and then to (6,2,6), which gives the point (6,2) and elevation 6. The width of 1
  // doubles to 2.
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::scaling(2.0) * OdGeMatrix3d::translation(OdGeVector3d(1, 1, 3))), eOk);
  EXPECT_TRUE(pointOf(*p, 1).isEqualTo(OdGePoint2d(6, 2)));
  EXPECT_NEAR(p->elevation(), 6.0, 1e-12);
  double s = 0, e = 0;
  p->getWidthsAt(0, s, e);
  EXPECT_EQ(s, 2.0);
  OdGePlane mirror(OdGePoint3d::kOrigin, OdGeVector3d(1, 0, 0));
  // Mirroring in the plane x=0 reverses the orientation, so the bulge's sign relative to the
  // normal's z must turn.
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::mirroring(mirror)), eOk);
  EXPECT_LT(p->getBulgeAt(0) * p->normal().z, 0.0);
  OdGeMatrix3d stretch;
  stretch(0, 0) = 3.0;
  // Stretching x alone by 3 is not a similarity. Arcs would become elliptical, so the polyline
  // refuses the transform.
  EXPECT_EQ(p->transformBy(stretch), eInvalidInput);
}

TEST(ArcOffset, RadiusGrowsToTheRightAndCannotVanish) {
  OdDbArcPtr a = arc(2, 0, M_PI);
  a->setCenter(OdGePoint3d(1, 1, 0));
  OdRxObjectPtrArray offsets;
  // The arc runs counter-clockwise from 0 to π, so its right is outwards. Offsetting by 0.5 makes
  // the radius 2.5 and keeps the centre and the angles.
  ASSERT_EQ(a->getOffsetCurves(0.5, offsets), eOk);
  OdDbArcPtr moved = OdDbArc::cast(offsets[0].get());
  EXPECT_EQ(moved->radius(), 2.5);
  EXPECT_EQ(moved->center(), OdGePoint3d(1, 1, 0));
  EXPECT_EQ(moved->endAngle(), M_PI);
  offsets.clear();
  // Moving -2 would shrink the radius of 2 to zero. An arc with zero radius cannot be offset at
  // all, and neither refusal adds an entry.
  EXPECT_EQ(a->getOffsetCurves(-2.0, offsets), eDegenerateGeometry);
  EXPECT_EQ(arc(0, 0, 1)->getOffsetCurves(1.0, offsets), eDegenerateGeometry);
  EXPECT_TRUE(offsets.empty());
}

// Ellipses and splines offset as splines at the distance, with the curve's properties; refusals add nothing.
TEST(SplineOffset, EllipsesAndPlanarSplinesGiveASplineAtTheDistance) {
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  // The major axis is 3 along x and the ratio is 0.5, so the minor axis is 1.5. The ellipse starts
  // at (4,1), and offsets of ±0.5 start at (4.5,1) and (3.5,1).
  ellipse->set(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(3, 0, 0), 0.5);
  ellipse->setColorIndex(3);
  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 5), OdGePoint3d(1, 2, 5), OdGePoint3d(3, 2, 5), OdGePoint3d(4, 0, 5)})
    points.append(p);
  OdGeKnotVector knots;
  // A cubic with four control points and the knots 0,0,0,0,1,1,1,1 is a single Bezier piece at
  // z=5. Its first tangent is (1,2), whose right normal is (2,-1)/√5, and that gives the offset
  // start.
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  spline->dataObject()->m_curve = OdGeNurbCurve3d(3, knots, points);
  const struct {
    const OdDbCurve* curve;
    double distance;
    OdGePoint3d start;
  } cases[] = {{ellipse.get(), 0.5, OdGePoint3d(4.5, 1, 0)},
               {ellipse.get(), -0.5, OdGePoint3d(3.5, 1, 0)},
               {spline.get(), 1, OdGePoint3d(2 / std::sqrt(5.0), -1 / std::sqrt(5.0), 5)}};
  for (const auto& c : cases) {
    OdRxObjectPtrArray offsets;
    ASSERT_EQ(c.curve->getOffsetCurves(c.distance, offsets), eOk);
    ASSERT_EQ(offsets.size(), 1u);
    OdDbSplinePtr made = OdDbSpline::cast(offsets[0].get());
    ASSERT_FALSE(made.isNull());
    OdGePoint3d start;
    ASSERT_EQ(made->getStartPoint(start), eOk);
    EXPECT_TRUE(start.isEqualTo(c.start, OdGeTol(1e-6))) << c.distance;
    // The made spline carries the source curve's properties; colour index 3 is the one checked.
    EXPECT_EQ(made->colorIndex(), c.curve->colorIndex());
    OdGeCurve3d* basis = nullptr;
    // getOdGeCurve hands out a new Ge curve, and it is deleted after the samples are taken.
    ASSERT_EQ(c.curve->getOdGeCurve(basis), eOk);
    for (double t : {0.1, 0.37, 0.5, 0.9}) {
      OdGePoint3d at;
      double from = 0, to = 0;
      made->getStartParam(from);
      made->getEndParam(to);
      made->getPointAtParam(from + t * (to - from), at);
      // At each sampled fraction of the parameter range, the made spline must lie at the offset
      // distance from the source curve, within 2e-6.
      EXPECT_NEAR(basis->distanceTo(at), std::fabs(c.distance), 2e-6);
    }
    delete basis;
  }
  OdRxObjectPtrArray none;
  EXPECT_EQ(ellipse->getOffsetCurves(kNaN, none), eInvalidInput);
  // The smallest radius of curvature of this ellipse is b²/a = 1.5²/3 = 0.75, so going 2 inwards
  // is refused.
  EXPECT_EQ(ellipse->getOffsetCurves(-2.0, none), eDegenerateGeometry);  // past the smallest radius of curvature
  // Lifting the last control point to z=9 takes the spline out of any plane.
  points[3].z = 9;
  spline->dataObject()->m_curve = OdGeNurbCurve3d(3, knots, points);
  EXPECT_EQ(spline->getOffsetCurves(1.0, none), eNonPlanarEntity);
  EXPECT_EQ(OdDbSpline::createObject()->getOffsetCurves(1.0, none), eDegenerateGeometry);
  EXPECT_TRUE(none.empty());
}

// The box of a spline touches the curve, not its control points: a cubic Bezier (0,0) (1,2) (2,-2) (3,0) has
// y = 6t(1-t)(1-2t), extreme at t = (3 -+ sqrt 3)/6 where y = +-sqrt(3)/3; the rational quadratic full circle of
// nine control points (weights 1 and sqrt(2)/2) of radius 2 about (1, 1, 4) has the box of the circle.
TEST(SplineExtents, TouchTheCurveWhereItsCoordinatesTurn) {
  struct Case {
    const char* label;
    OdGeNurbCurve3d curve;
    OdGePoint3d low, high;
  };
  auto knotsOf = [](std::initializer_list<double> values) {
    OdGeKnotVector knots;
    for (double k : values) knots.append(k);
    return knots;
  };
  auto pointsOf = [](std::initializer_list<OdGePoint3d> values) {
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : values) points.append(p);
    return points;
  };
  OdGePoint3dArray ring;
  OdGeDoubleArray weights;
  // The entries alternate between points on the unit circle and corners of the square around it.
  // Scaled by 2 and shifted to (1,1), they become the control points, and the corners get weight
  // √0.5, so that each quadratic piece is an exact quarter circle.
  const double corner[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i) {
    ring.append(OdGePoint3d(1 + 2 * corner[i][0], 1 + 2 * corner[i][1], 4));
    weights.append(i % 2 ? std::sqrt(0.5) : 1.0);
  }
  // The Bezier's y extremes are ±√3/3 ≈ 0.577, well inside the control points' ±2, which is why a
  // box of the control points would fail the check.
  const double turn = std::sqrt(3.0) / 3;
  const Case cases[] = {
      {"cubic Bezier",
       OdGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}),
                       pointsOf({{0, 0, 0}, {1, 2, 0}, {2, -2, 0}, {3, 0, 0}})),
       {0, -turn, 0}, {3, turn, 0}},
      {"full circle", OdGeNurbCurve3d(2, knotsOf({0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}), ring, weights),
       {-1, -1, 4}, {3, 3, 4}},
      {"straight", OdGeNurbCurve3d(1, knotsOf({0, 0, 1, 2, 2}), pointsOf({{0, 0, 0}, {2, 1, 0}, {-1, 5, 3}})),
       {-1, 0, 0}, {2, 5, 3}},
  };
  for (const Case& c : cases) {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    spline->dataObject()->m_curve = c.curve;
    OdGeExtents3d box;
    ASSERT_EQ(spline->getGeomExtents(box), eOk) << c.label;
    // The 1e-12 tolerance requires the extremes themselves, not a box sampled along the curve.
    EXPECT_TRUE(box.minPoint().isEqualTo(c.low, OdGeTol(1e-12))) << c.label << ": " << box.minPoint().y;
    EXPECT_TRUE(box.maxPoint().isEqualTo(c.high, OdGeTol(1e-12))) << c.label << ": " << box.maxPoint().y;
  }
  OdGeExtents3d none;
  // An empty spline has no extents, and the call says so with eInvalidExtents instead of returning
  // a box.
  EXPECT_EQ(OdDbSpline::createObject()->getGeomExtents(none), eInvalidExtents);
}

TEST(Polyline2d, AreaLengthAndOffsetFollowItsVertices) {
  OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
  for (const OdGePoint3d& at : {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0)}) {
    OdDb2dVertexPtr v = OdDb2dVertex::createObject();
    v->setPosition(at);
    p->appendVertex(v.get());
  }
  double area = 0, length = 0;
  // The open triangle (0,0) (4,0) (4,3) is closed for its area: 4·3/2 = 6.
  ASSERT_EQ(p->getArea(area), eOk);
  EXPECT_NEAR(area, 6.0, 1e-12);
  // Parameter 2 is the last vertex, so the distance is 4 + 3.
  ASSERT_EQ(p->getDistAtParam(2.0, length), eOk);
  EXPECT_NEAR(length, 7.0, 1e-12);
  OdRxObjectPtrArray offsets;
  ASSERT_EQ(p->getOffsetCurves(1.0, offsets), eOk);
  OdDb2dPolylinePtr moved = OdDb2dPolyline::cast(offsets[0].get());
  std::vector<OdGePoint3d> at;
  for (OdDbObjectIteratorPtr it = moved->vertexIterator(); !it->done(); it->step())
    at.push_back(OdDb2dVertexPtr(it->entity())->position());
  ASSERT_EQ(at.size(), 3u);
  // Moving to the right by 1 turns the corner (4,0) into (5,-1).
  EXPECT_TRUE(at[1].isEqualTo(OdGePoint3d(5, -1, 0)));
}

TEST(Polyline2d, FollowsSimilarityTransformationsAndTurnsItsBulgesOverInAMirror) {
  OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
  for (const OdGePoint3d& at : {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)}) {
    OdDb2dVertexPtr v = OdDb2dVertex::createObject();
    v->setPosition(at);
    v->setBulge(0.5);
    p->appendVertex(v.get());
  }
  p->setElevation(1);
  // The points come out in world coordinates from vertexPosition, so the elevation and the normal
  // are applied. The bulges are read as stored.
  auto points = [&] {
    std::vector<OdGePoint3d> world;
    std::vector<double> bulges;
    for (OdDbObjectIteratorPtr it = p->vertexIterator(); !it->done(); it->step()) {
      OdDb2dVertexPtr v = it->entity();
      world.push_back(p->vertexPosition(*v));
      bulges.push_back(v->bulge());
    }
    return std::make_pair(world, bulges);
  };
  double before = 0;
  ASSERT_EQ(p->getArea(before), eOk);
  // The translation applies first: (0,0,1) goes to (1,2,4). A quarter turn about x sends (y,z) to
  // (-z,y), so the point becomes (1,-4,2), and the normal z becomes (0,-1,0).
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kXAxis) *
                           OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))),
            eOk);
  auto [world, bulges] = points();
  EXPECT_TRUE(p->normal().isEqualTo(OdGeVector3d(0, -1, 0)));
  EXPECT_TRUE(world[0].isEqualTo(OdGePoint3d(1, -4, 2)));
  EXPECT_TRUE(world[1].isEqualTo(OdGePoint3d(5, -4, 2)));
  // A rotation keeps the orientation, so the bulge stays 0.5 and the area is unchanged.
  EXPECT_EQ(bulges[0], 0.5);
  double after = 0;
  ASSERT_EQ(p->getArea(after), eOk);
  EXPECT_NEAR(after, before, 1e-9);
  // The mirror x→-x sends (5,-4,2) to (-5,-4,2) and flips the bulge to -0.5.
  ASSERT_EQ(p->transformBy(OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis))), eOk);
  std::tie(world, bulges) = points();
  EXPECT_TRUE(world[1].isEqualTo(OdGePoint3d(-5, -4, 2)));
  EXPECT_EQ(bulges[0], -0.5);
  OdGeMatrix3d stretch;
  stretch.setToScaling(OdGeScale3d(2, 1, 1));
  // A non-uniform scaling is refused with eNotApplicable, and the vertices must stay where the
  // mirror put them.
  EXPECT_EQ(p->transformBy(stretch), eNotApplicable);
  std::tie(world, bulges) = points();
  EXPECT_TRUE(world[1].isEqualTo(OdGePoint3d(-5, -4, 2)));
}

TEST(CurveIntersection, CurvesMeetThroughTheirGeCurves) {
  OdDbCirclePtr c = OdDbCircle::createObject();
  c->setRadius(1);
  OdDbLinePtr l = OdDbLine::createObject();
  l->setStartPoint(OdGePoint3d(-2, 0, 0));
  l->setEndPoint(OdGePoint3d(2, 0, 0));
  OdGePoint3dArray points;
  // The unit circle meets the x axis between -2 and 2 at x=±1. Their order is not fixed, hence the
  // absolute value.
  ASSERT_EQ(c->intersectWith(l.get(), OdDb::kOnBothOperands, points), eOk);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(std::fabs(points[0].x), 1.0, 1e-9);
  OdDbCurvePtr notACurve;
  // A text entity is not a curve, so there is no Ge curve to intersect with.
  EXPECT_EQ(c->intersectWith(OdDbText::createObject().get(), OdDb::kOnBothOperands, points), eNotImplemented);
}

}  // namespace

TEST(ArcAngles, AreKeptWithinOneTurnWhateverTheirSize) {
  // Angles are brought into one turn: -π/2 becomes 3π/2, and 5π less two turns is π.
  OdDbArcPtr a = arc(1, -M_PI / 2, 5 * M_PI);
  EXPECT_NEAR(a->startAngle(), 1.5 * M_PI, 1e-12);
  EXPECT_NEAR(a->endAngle(), M_PI, 1e-12);
  // Even 1e300 is reduced into [0, 2π), and the arc still yields extents.
  a->setStartAngle(1e300);
  EXPECT_GE(a->startAngle(), 0.0);
  EXPECT_LT(a->startAngle(), 2 * M_PI);
  OdGeExtents3d box;
  EXPECT_EQ(a->getGeomExtents(box), eOk);
}

TEST(PolylineErasure, TheVerticesGoAndComeBackWithTheirPolyline) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbObjectId id;
  std::vector<OdDbObjectId> vertices;
  {
    OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
    for (double x : {0.0, 1.0, 2.0}) {
      OdDb2dVertexPtr v = OdDb2dVertex::createObject();
      v->setPosition(OdGePoint3d(x, 0, 0));
      p->appendVertex(v.get());
    }
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(p.get());
    // The vertex ids are read only after the polyline is appended to model space. The scope then
    // closes the polyline and the block record.
    for (OdDbObjectIteratorPtr it = p->vertexIterator(); !it->done(); it->step()) vertices.push_back(it->objectId());
  }
  ASSERT_EQ(vertices.size(), 3u);
  // The middle vertex is erased on its own before its polyline.
  vertices[1].safeOpenObject(OdDb::kForWrite)->erase();
  ASSERT_EQ(id.safeOpenObject(OdDb::kForWrite)->erase(), eOk);
  for (const OdDbObjectId& v : vertices) EXPECT_TRUE(v.isErased());
  // The polyline is opened even though it is erased, then unerased. Every vertex comes back,
  // including the middle one that was erased before it.
  ASSERT_EQ(id.safeOpenObject(OdDb::kForWrite, true)->erase(false), eOk);
  for (const OdDbObjectId& v : vertices) EXPECT_FALSE(v.isErased());
}
