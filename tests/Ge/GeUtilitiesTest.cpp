// Free helpers: planes of point sets, signed areas and volumes, triangulation, region properties, bound blocks.
#include "GeTestUtil.h"
#include "Ge/GeBoundBlock3d.h"
#include "Ge/GeBoundingUtils.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeExternalCurve3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeMesh.h"
#include "Ge/GeModeler.h"
#include "Ge/GePlane.h"
#include "Ge/GeUtils.h"
#include <cmath>
#include <memory>
#include <string>

TEST(GeCalculatePlane, PointsGiveTheirPlaneWithTheWindingNormal)
{
  // Counter-clockwise as seen from +z, in the plane z = 1; the normal follows this winding.
  const OdGePoint3dArray square({OdGePoint3d(0, 0, 1), OdGePoint3d(2, 0, 1), OdGePoint3d(2, 2, 1), OdGePoint3d(0, 2, 1)});
  OdGePlane plane;
  ASSERT_EQ(OdGe::kOk, geCalculatePlane(square, plane));
  EXPECT_TRUE(near3(plane.normal(), OdGeVector3d::kZAxis));
  EXPECT_NEAR(0.0, plane.signedDistanceTo(OdGePoint3d(5, 5, 1)), 1e-12);
  OdGePoint3dArray reversed = square;
  reversed.reverse();
  ASSERT_EQ(OdGe::kOk, geCalculatePlane(reversed, plane));
  EXPECT_TRUE(near3(plane.normal(), -OdGeVector3d::kZAxis));

  OdGePoint3dArray bent = square;
  // Lifting one corner by 0.5 breaks coplanarity under the default tolerance. A tolerance of 1.0,
  // or passing false as the fourth argument, accepts the same points.
  bent[2].z = 1.5;
  EXPECT_EQ(OdGe::kNonCoplanarGeometry, geCalculatePlane(bent, plane));
  EXPECT_EQ(OdGe::kOk, geCalculatePlane(bent, plane, OdGeTol(1.0)));
  EXPECT_EQ(OdGe::kOk, geCalculatePlane(bent, plane, OdGeContext::gTol, false));
  // Collinear points span no plane, which is a different error from coincident or missing points.
  EXPECT_EQ(OdGe::kDegenerateGeometry,
            geCalculatePlane(OdGePoint3dArray({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(3, 3, 3)}), plane));
  EXPECT_EQ(OdGe::kSingularPoint, geCalculatePlane(OdGePoint3dArray({OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1)}), plane));
  EXPECT_EQ(OdGe::kSingularPoint, geCalculatePlane(OdGePoint3dArray(), plane));
}

TEST(GeCalculatePlane, CurvesGiveTheirPlane)
{
  // Normal (0, 1, 0) puts the circle in the plane y = 0, the same plane as line but not off (y =
  // 1).
  OdGeCircArc3d circle(OdGePoint3d(0, 0, 3), OdGeVector3d(0, 1, 0), 2.0);
  OdGeLineSeg3d line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)), off(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0));
  OdGePlane plane;
  ASSERT_EQ(OdGe::kOk, geCalculatePlane(OdArray<OdGeCurve3d*>({&circle}), plane));
  EXPECT_TRUE(near3(plane.normal(), OdGeVector3d(0, 1, 0)));
  // A single straight segment fixes no plane.
  EXPECT_EQ(OdGe::kDegenerateGeometry, geCalculatePlane(OdArray<OdGeCurve3d*>({&line}), plane));
  EXPECT_EQ(OdGe::kNonCoplanarGeometry, geCalculatePlane(OdArray<OdGeCurve3d*>({&circle, &off}), plane));
  EXPECT_EQ(OdGe::kOk, geCalculatePlane(OdArray<OdGeCurve3d*>({&circle, &line}), plane));
}

TEST(GeUtils, SignedAreaAndVolume)
{
  const OdGePoint2dArray ccw({OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 1), OdGePoint2d(0, 1)});
  // The rectangle is 2 by 1, so its area is 2 with the counter-clockwise order and -2 reversed.
  EXPECT_NEAR(2.0, getSignedArea(ccw), 1e-15);
  OdGePoint2dArray cw = ccw;
  cw.reverse();
  EXPECT_NEAR(-2.0, getSignedArea(cw), 1e-15);

  // The unit cube as twelve outward triangles.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  // Bit pattern of the index: x = 1 for 1, 2, 5, 6; y = 1 for 2, 3, 6, 7; z = 1 for 4..7. Corners
  // 0..3 form the bottom ring counter-clockwise from above, and 4..7 the top.
  OdGePoint3d corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = OdGePoint3d((i == 1 || i == 2 || i == 5 || i == 6) ? 1 : 0, (i == 2 || i == 3 || i == 6 || i == 7) ? 1 : 0, i >= 4 ? 1 : 0);
  OdGePoint3dArray tris;
  // Each quad is fanned into (f0, f1, f2) and (f0, f2, f3): 6 faces times 2 give 12 triangles, 36
  // points.
  for (const auto& f : faces)
    for (int t : {1, 2})
    {
      tris.push_back(corner[f[0]]);
      tris.push_back(corner[f[t]]);
      tris.push_back(corner[f[t + 1]]);
    }
  double volume = 0.0;
  ASSERT_EQ(eOk, geSolidSignedVolume(tris, volume));
  EXPECT_NEAR(1.0, volume, 1e-15);
  const OdGePoint3d base(-5, 2, 7);
  // A closed surface's volume does not depend on the reference point. The result stays 1, with a
  // looser tolerance for the rounding a distant base adds.
  ASSERT_EQ(eOk, geSolidSignedVolume(tris, volume, &base));
  EXPECT_NEAR(1.0, volume, 1e-12);
  // 35 points do not form whole triangles, so the input is refused.
  tris.removeLast();
  EXPECT_EQ(eInvalidInput, geSolidSignedVolume(tris, volume));
}

TEST(GeMesh, TriangulatesSimpleProfilesAndRefusesCrossingOnes)
{
  // An L shape among other vertices: the profile picks its corners by index.
  const OdGePoint2dArray verts({OdGePoint2d(9, 9), OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 1),
                                OdGePoint2d(1, 1), OdGePoint2d(1, 2), OdGePoint2d(0, 2)});
  OdArray<GeMesh::OdGeTriangle> tris;
  // Index 0, (9, 9), is not in the profile, and the check on k below ensures no triangle uses it.
  // A six-corner simple polygon gives 6 - 2 = 4 triangles.
  ASSERT_TRUE(GeMesh::triangulateProfile(verts, OdArray<OdInt32>({1, 2, 3, 4, 5, 6}), tris, 1e-10));
  ASSERT_EQ(4u, tris.size());
  double area = 0.0;
  for (const auto& t : tris)
  {
    const double a = getSignedArea(OdGePoint2dArray({verts[t.tr[0]], verts[t.tr[1]], verts[t.tr[2]]}));
    EXPECT_GT(a, 0.0);
    area += a;
    for (int k : t.tr)
      EXPECT_NE(0, k);
  }
  // The L is a 2 by 2 square minus a 1 by 1 corner, area 3. Every triangle has positive signed
  // area, so the triangles keep the counter-clockwise order.
  EXPECT_NEAR(3.0, area, 1e-12);
  // A repeated corner is skipped; a bow-tie has no ears.
  EXPECT_TRUE(GeMesh::triangulateProfile(verts, OdArray<OdInt32>({1, 2, 2, 3, 4, 5, 6, 1}), tris, 1e-10));
  EXPECT_EQ(4u, tris.size());
  const OdGePoint2dArray bow({OdGePoint2d(0, 0), OdGePoint2d(2, 2), OdGePoint2d(2, 0), OdGePoint2d(0, 2)});
  EXPECT_FALSE(GeMesh::triangulateProfile(bow, OdArray<OdInt32>({0, 1, 2, 3}), tris, 1e-10));
  // On failure the output array is left empty, not holding the previous four triangles.
  EXPECT_TRUE(tris.isEmpty());
  // Two indices are too few for a polygon, and 42 lies beyond the seven vertices; both are
  // refused.
  EXPECT_FALSE(GeMesh::triangulateProfile(verts, OdArray<OdInt32>({1, 2}), tris, 1e-10));
  EXPECT_FALSE(GeMesh::triangulateProfile(verts, OdArray<OdInt32>({1, 2, 42}), tris, 1e-10));
}

TEST(GeBoundingUtils, RegionWithAHole)
{
  // A 4 by 2 rectangle in the plane z = 1: area 8, centroid (2, 1, 1), perimeter 12.
  OdGeLineSeg3d s0(OdGePoint3d(0, 0, 1), OdGePoint3d(4, 0, 1)), s1(OdGePoint3d(4, 0, 1), OdGePoint3d(4, 2, 1)),
    s2(OdGePoint3d(4, 2, 1), OdGePoint3d(0, 2, 1)), s3(OdGePoint3d(0, 2, 1), OdGePoint3d(0, 0, 1));
  // A hole of radius 0.5 about (3, 1), running clockwise.
  OdGeCircArc3d hole(OdGePoint3d(3, 1, 1), -OdGeVector3d::kZAxis, 0.5);
  const OdGePlane plane(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis);
  OdArray<OdArray<OdGeCurve3d*> > loops;
  loops.push_back(OdArray<OdGeCurve3d*>({&s0, &s1, &s2, &s3}));
  OdGeRegionProps props;
  ASSERT_EQ(eOk, OdGeBoundingUtils::calcRegionProps(loops, plane, OdGeTol(1e-6), props));
  EXPECT_NEAR(8.0, props.area, 1e-12);
  EXPECT_TRUE(near3(props.centroid, OdGePoint3d(2, 1, 1), 1e-12));
  EXPECT_NEAR(12.0, props.perimeter, 1e-12);

  // The hole's area pi/4, about 0.785, is taken away. The centroid x is the area-weighted
  // difference (16 - 0.785 * 3) / (8 - 0.785), about 1.891. The perimeter gains the circle's 2 *
  // pi * 0.5 = pi.
  loops.push_back(OdArray<OdGeCurve3d*>({&hole}));
  ASSERT_EQ(eOk, OdGeBoundingUtils::calcRegionProps(loops, plane, OdGeTol(1e-6), props));
  const double holeArea = kPi * 0.25;
  EXPECT_NEAR(8.0 - holeArea, props.area, 1e-9);
  EXPECT_NEAR((8.0 * 2 - holeArea * 3) / (8.0 - holeArea), props.centroid.x, 1e-9);
  EXPECT_NEAR(1.0, props.centroid.y, 1e-9);
  EXPECT_NEAR(12.0 + kPi, props.perimeter, 1e-9);

  OdGeLineSeg3d off(OdGePoint3d(0, 0, 5), OdGePoint3d(1, 0, 5));
  // A loop at z = 5 is off the plane, so the whole call is refused; an empty loop list is refused
  // as well.
  loops.push_back(OdArray<OdGeCurve3d*>({&off}));
  EXPECT_EQ(eInvalidInput, OdGeBoundingUtils::calcRegionProps(loops, plane, OdGeTol(1e-6), props));
  EXPECT_EQ(eInvalidInput, OdGeBoundingUtils::calcRegionProps(OdArray<OdArray<OdGeCurve3d*> >(), plane, OdGeTol(), props));
}

TEST(GeBoundBlock3d, CornersInEitherOrder)
{
  // The corners are given mixed; the block sorts each axis, giving min (1, -1, 0) and max (3, 4,
  // 2).
  OdGeBoundBlock3d block(OdGePoint3d(3, -1, 2), OdGePoint3d(1, 4, 0));
  OdGePoint3d lo, hi;
  block.getMinMaxPoints(lo, hi);
  EXPECT_TRUE(near3(lo, OdGePoint3d(1, -1, 0)));
  EXPECT_TRUE(near3(hi, OdGePoint3d(3, 4, 2)));
  EXPECT_TRUE(block.contains(OdGePoint3d(2, 0, 1)));
  block.transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  EXPECT_TRUE(near3(block.minPoint(), OdGePoint3d(11, -1, 0)));
}

TEST(GeExternalCurve3d, CarriesItsNativeCurve)
{
  const OdGeCircArc3d circle(OdGePoint3d(1, 1, 1), OdGeVector3d::kZAxis, 2.0);
  const OdGeExternalCurve3d ext(circle);
  EXPECT_EQ(OdGe::kExternalCurve3d, ext.type());
  OdGeCurve3d* native = nullptr;
  // The returned curve is new and owned by the caller, hence the unique_ptr on the next line.
  ASSERT_TRUE(ext.isNativeCurve(native));
  std::unique_ptr<OdGeCurve3d> owned(native);
  EXPECT_TRUE(native->isEqualTo(circle));
  EXPECT_TRUE(near3(ext.evalPoint(1.0), circle.evalPoint(1.0)));
  EXPECT_NEAR(1.0, ext.paramOf(circle.evalPoint(1.0)), 1e-12);
  // A full turn of a radius-2 circle has length 2 * pi * 2 = 4 * pi.
  EXPECT_NEAR(4 * kPi, ext.length(0.0, 2 * kPi), 1e-9);
  // A default external curve carries no native curve, and the out pointer is reset to null.
  EXPECT_FALSE(OdGeExternalCurve3d().isNativeCurve(native));
  EXPECT_EQ(nullptr, native);
}

TEST(GeIsDir2dOnSurfCoincide3d, ComparesTheDirections)
{
  const OdGePlane plane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  const OdGeLineSeg3d edge(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 0));
  const OdGeLineSeg2d same(OdGePoint2d(0, 0), OdGePoint2d(2, 1)), against(OdGePoint2d(2, 1), OdGePoint2d(0, 0));
  bool coincide = false;
  // The 2D segment runs in the plane's parameter space. With axes x and y it maps onto the edge in
  // the same direction; against maps onto it reversed.
  ASSERT_EQ(eOk, geIsDir2dOnSurfCoincide3d(&plane, &edge, &same, coincide));
  EXPECT_TRUE(coincide);
  ASSERT_EQ(eOk, geIsDir2dOnSurfCoincide3d(&plane, &edge, &against, coincide));
  EXPECT_FALSE(coincide);
  const OdGeLineSeg2d elsewhere(OdGePoint2d(5, 5), OdGePoint2d(6, 5));
  // A 2D curve that does not lie along the edge is degenerate input, not a "no".
  EXPECT_EQ(eDegenerateGeometry, geIsDir2dOnSurfCoincide3d(&plane, &edge, &elsewhere, coincide, OdGeTol(1e-6)));
  EXPECT_EQ(eInvalidInput, geIsDir2dOnSurfCoincide3d(nullptr, &edge, &same, coincide));
}

namespace
{
  // Holds the last text the sink received, so the test can tell whether output reached it.
  std::string g_lastDbg;
  void captureDbg(const char* text) { g_lastDbg = text; }
  // Packs its variadic arguments into a va_list for GeDbg and passes on GeDbg's return value.
  int dbg(const char* format, ...)
  {
    va_list args;
    va_start(args, format);
    const int n = OdGeModeler::GeDbg(format, args);
    va_end(args);
    return n;
  }
}

TEST(GeModeler, DebugTextGoesToTheSink)
{
  const OdGeModeler::DbgSink previous = OdGeModeler::setDbgSink(captureDbg);
  // "edge 42: bad" is 12 characters, the count returned while the capturing sink is installed.
  EXPECT_EQ(12, dbg("edge %d: %s", 42, "bad"));
  EXPECT_EQ("edge 42: bad", g_lastDbg);
  // Once the previous sink is restored, text no longer reaches captureDbg. The count is still
  // returned, and g_lastDbg keeps the old text.
  OdGeModeler::setDbgSink(previous);
  EXPECT_EQ(2, dbg("%d", 17));
  EXPECT_EQ("edge 42: bad", g_lastDbg);
}
