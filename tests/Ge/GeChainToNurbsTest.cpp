// Chains of curves converted to NURBS form: exact pieces joined at their own parameters, and no long fit where
// a curve turns a corner.
#include "GeTestUtil.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSurfaceCurve2dTo3d.h"
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
OdGeCurve3dPtr segment(const OdGePoint3d& a, const OdGePoint3d& b) { return OdGeCurve3dPtr(new OdGeLineSeg3d(a, b)); }

OdGeCompositeCurve3d chainOf(std::initializer_list<OdGeCurve3dPtr> pieces)
{
  OdGeCurve3dPtrArray list;
  for (const OdGeCurve3dPtr& p : pieces)
    list.push_back(p);
  return OdGeCompositeCurve3d(list);
}

OdGeKnotVector knotsOf(std::initializer_list<double> values) { return OdGeKnotVector(OdGeDoubleArray(values)); }

struct ChainCase
{
  const char* name;
  std::function<OdGeCompositeCurve3d()> make;
  int degree; // of the exact form
};

class GeChainToNurbs : public ::testing::TestWithParam<ChainCase>
{
};

// Whether the piece at the chain's parameter t is a conic, whose rational form runs at another rate than its angle.
bool onConic(const OdGeCompositeCurve3d& chain, double t)
{
  int seg = 0;
  chain.globalToLocalParam(t, seg);
  OdGeCurve3dPtrArray list;
  chain.getCurveList(list);
  return list[seg]->type() == OdGe::kCircArc3d || list[seg]->type() == OdGe::kEllipArc3d;
}

// The parameters where one piece ends and the next begins.
std::vector<double> jointsOf(const OdGeCompositeCurve3d& chain)
{
  OdGeCurve3dPtrArray list;
  chain.getCurveList(list);
  std::vector<double> joints;
  for (int i = 1; i < int(list.size()); ++i)
  {
    OdGeInterval iv;
    list[i]->getInterval(iv);
    joints.push_back(chain.localToGlobalParam(iv.lowerBound(), i));
  }
  return joints;
}
}  // namespace

TEST_P(GeChainToNurbs, ConvertsExactlyOnTheChainsParameters)
{
  const OdGeCompositeCurve3d chain = GetParam().make();
  OdGeInterval iv;
  chain.getInterval(iv);
  OdGePoint3dArray samples;
  chain.getSamplePoints(50, samples);
  double size = 0.0;
  for (const OdGePoint3d& p : samples)
    size = std::max(size, p.asVector().length());
  const double exact = 1e-12 * size;

  std::unique_ptr<OdGeNurbCurve3d> nurbs(OdGeNurbCurve3d::convertFrom(&chain));
  ASSERT_TRUE(nurbs);
  EXPECT_EQ(GetParam().degree, nurbs->degree());
  EXPECT_EQ(iv.lowerBound(), nurbs->startParam());
  EXPECT_EQ(iv.upperBound(), nurbs->endParam());
  EXPECT_TRUE(near3(chain.evalPoint(iv.lowerBound()), nurbs->startPoint(), 0.0));
  EXPECT_TRUE(near3(chain.evalPoint(iv.upperBound()), nurbs->endPoint(), exact));
  for (double joint : jointsOf(chain))
  {
    EXPECT_TRUE(near3(chain.evalPoint(joint), nurbs->evalPoint(joint), exact)) << "joint at " << joint;
    EXPECT_EQ(nurbs->degree(), nurbs->knots().multiplicityAt(joint)) << "joint at " << joint;
  }
  for (int i = 0; i <= 400; ++i)
  {
    const double t = iv.lowerBound() + iv.length() * i / 400;
    const OdGePoint3d p = nurbs->evalPoint(t);
    if (onConic(chain, t))
      EXPECT_LE(chain.distanceTo(p), exact) << "at " << t;
    else
      EXPECT_TRUE(near3(chain.evalPoint(t), p, exact)) << "at " << t;
  }

  // Keeping the parameter everywhere, conics are fitted piece by piece: within the tolerance where the fit checks
  // it (between its samples), and near it elsewhere.
  std::unique_ptr<OdGeNurbCurve3d> same(OdGeNurbCurve3d::convertFrom(&chain, OdGeTol(1e-9), true));
  ASSERT_TRUE(same);
  for (int i = 0; i <= 400; ++i)
  {
    const double t = iv.lowerBound() + iv.length() * i / 400;
    EXPECT_TRUE(near3(chain.evalPoint(t), same->evalPoint(t), onConic(chain, t) ? 2e-9 : exact)) << "at " << t;
  }
  for (double joint : jointsOf(chain))
    EXPECT_TRUE(near3(chain.evalPoint(joint), same->evalPoint(joint), exact)) << "joint at " << joint;
}

INSTANTIATE_TEST_SUITE_P(
  Table, GeChainToNurbs,
  ::testing::Values(
    ChainCase{"linesWithACorner",
              [] { return chainOf({segment(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0)), segment(OdGePoint3d(3, 0, 0), OdGePoint3d(3, 4, 0))}); },
              1},
    ChainCase{"closedSquare",
              [] {
                const OdGePoint3d a(1, 1, 5), b(3, 1, 5), c(3, 3, 5), d(1, 3, 5);
                return chainOf({segment(a, b), segment(b, c), segment(c, d), segment(d, a)});
              },
              1},
    ChainCase{"polylineAndSegmentAtACorner",
              [] {
                const OdGePolyline3d poly(knotsOf({0.0, 0.5, 2.0}), OdGePoint3dArray({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 2, 0)}));
                return chainOf({OdGeCurve3dPtr(new OdGePolyline3d(poly)), segment(OdGePoint3d(1, 2, 0), OdGePoint3d(-1, 2, 1))});
              },
              1},
    ChainCase{"lineAndTangentArc",
              [] {
                return chainOf({segment(OdGePoint3d(-2, 0, 0), OdGePoint3d(0, 0, 0)),
                                OdGeCurve3dPtr(new OdGeCircArc3d(OdGePoint3d(0, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(0, -1, 0), 1.0, 0.0, kPi))});
              },
              2},
    ChainCase{"lineAndArcAtACorner",
              [] {
                // The arc rises out of the line's plane, square to it.
                return chainOf({segment(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)),
                                OdGeCurve3dPtr(new OdGeCircArc3d(OdGePoint3d(2, 0, 1), OdGeVector3d::kXAxis, OdGeVector3d(0, 0, -1), 1.0, 0.0, 2.5))});
              },
              2},
    ChainCase{"ellipticalArcAndLine",
              [] {
                const OdGeEllipArc3d arc(OdGePoint3d(10, 10, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 4.0, 1.5, 0.3, 2.0);
                return chainOf({OdGeCurve3dPtr(new OdGeEllipArc3d(arc)), segment(arc.endPoint(), OdGePoint3d(0, 0, 0))});
              },
              2},
    ChainCase{"arcAndNurbs",
              [] {
                // A cubic over [2, 5] with an inner knot, starting where the arc ends and turning away from it.
                const OdGeCircArc3d arc(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.0, 0.0, kPi / 2);
                const OdGeNurbCurve3d cubic(3, knotsOf({2, 2, 2, 2, 3.5, 5, 5, 5, 5}),
                                            OdGePoint3dArray({OdGePoint3d(0, 2, 0), OdGePoint3d(1, 3, 0), OdGePoint3d(2, 3, 1),
                                                              OdGePoint3d(3, 1, 1), OdGePoint3d(4, 2, 0)}));
                return chainOf({OdGeCurve3dPtr(new OdGeCircArc3d(arc)), OdGeCurve3dPtr(new OdGeNurbCurve3d(cubic))});
              },
              3},
    ChainCase{"lineAndRationalNurbs",
              [] {
                // The rational piece's weights start at 2: scaled to meet the line's weight at the joint.
                const OdGeNurbCurve3d conic(2, knotsOf({0, 0, 0, 1, 1, 1}),
                                            OdGePoint3dArray({OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)}),
                                            OdGeDoubleArray({2.0, 1.0, 3.0}));
                return chainOf({segment(OdGePoint3d(1, -1, 0), OdGePoint3d(1, 0, 0)), OdGeCurve3dPtr(new OdGeNurbCurve3d(conic))});
              },
              2}),
  [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(GeChainToNurbs, GapBetweenPiecesGivesNothing)
{
  const OdGeCompositeCurve3d broken =
    chainOf({segment(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)), segment(OdGePoint3d(1, 0.001, 0), OdGePoint3d(1, 1, 0))});
  EXPECT_EQ(nullptr, OdGeNurbCurve3d::convertFrom(&broken));
  EXPECT_EQ(nullptr, OdGeNurbCurve3d::convertFrom(&broken, OdGeTol(1e-9), true));
}

namespace
{
// Curves on a plane along a path of its parameters: a zigzag with corners, and a bend with a jump in curvature.
OdGeSurfaceCurve2dTo3d onPlane(const OdGeNurbCurve2d& uv)
{
  static const OdGePlane plane(OdGePoint3d(0, 0, 1), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  return OdGeSurfaceCurve2dTo3d(uv, plane);
}

OdGeNurbCurve2d zigzag(int corners)
{
  OdGePoint2dArray points;
  OdGeDoubleArray knots({0.0});
  for (int i = 0; i <= corners + 1; ++i)
  {
    points.push_back(OdGePoint2d(i, i % 2 * 0.5));
    knots.push_back(i);
  }
  knots.push_back(corners + 1);
  return OdGeNurbCurve2d(1, OdGeKnotVector(knots), points);
}
}  // namespace

TEST(GeNurbsFit, CurvesWithCornersAreFittedBetweenThem)
{
  for (int corners : {1, 2, 10})
  {
    const OdGeSurfaceCurve2dTo3d path = onPlane(zigzag(corners));
    for (bool sameParametrization : {false, true})
    {
      std::unique_ptr<OdGeNurbCurve3d> fit(OdGeNurbCurve3d::convertFrom(&path, OdGeTol(1e-9), sameParametrization));
      ASSERT_TRUE(fit) << corners << " corners";
      EXPECT_EQ(0.0, fit->startParam());
      EXPECT_EQ(corners + 1.0, fit->endParam());
      for (int i = 0; i <= 50 * (corners + 1); ++i)
      {
        const double t = i / 50.0;
        EXPECT_TRUE(near3(path.evalPoint(t), fit->evalPoint(t), 1e-9)) << corners << " corners, at " << t;
      }
    }
  }
}

TEST(GeNurbsFit, JumpInCurvatureGivesUpRatherThanFitOnAndOn)
{
  // A quadratic with a single inner knot: its tangent runs on, its curvature jumps, and no C2 fit within 1e-10
  // reaches it; the errors shrink too slowly long before the last doubling.
  const OdGeNurbCurve2d bend(2, knotsOf({0, 0, 0, 1, 2, 2, 2}),
                             OdGePoint2dArray({OdGePoint2d(0, 0), OdGePoint2d(1, 0), OdGePoint2d(1.5, 1), OdGePoint2d(1.5, 2)}));
  const OdGeSurfaceCurve2dTo3d path = onPlane(bend);
  EXPECT_EQ(nullptr, OdGeNurbCurve3d::convertFrom(&path));
  // Within a looser tolerance the same curve fits.
  std::unique_ptr<OdGeNurbCurve3d> loose(OdGeNurbCurve3d::convertFrom(&path, OdGeTol(1e-4)));
  ASSERT_TRUE(loose);
  EXPECT_TRUE(near3(path.evalPoint(1.0), loose->evalPoint(1.0), 1e-4));
}
