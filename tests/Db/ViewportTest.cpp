// Viewports and their view extension: eye coordinates, setting the view (fitted to the viewport's aspect,
// checked, the replaced views kept), zooming to a box and to what model space holds.
#include <cmath>
#include <limits>

#include "AbstractViewPE.h"
#include "DbTestSupport.h"
#include "DbViewport.h"

namespace {

OdAbstractViewPEPtr viewOf(const OdDbViewport* vp) { return OdAbstractViewPE::cast(vp); }

void expectNear(const OdGePoint3d& a, const OdGePoint3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

// A new viewport answers the default view: target at the origin, looking down +Z with +Y up, and a
// parallel field 16 wide and 9 high. Asking the extension about an object that is not a viewport
// throws eNotThatKindOfClass.
TEST(Viewport, AnswersItsViewThroughTheExtension) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  OdAbstractViewPEPtr pe = viewOf(vp.get());
  ASSERT_FALSE(pe.isNull());
  EXPECT_EQ(pe->target(vp.get()), OdGePoint3d::kOrigin);
  EXPECT_EQ(pe->direction(vp.get()), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(pe->upVector(vp.get()), OdGeVector3d(0, 1, 0));
  // These 16 and 9 give the 16:9 aspect that setView fits fields into below, and the height 9 that
  // a refused view must leave.
  EXPECT_DOUBLE_EQ(pe->fieldHeight(vp.get()), 9.0);
  EXPECT_DOUBLE_EQ(pe->fieldWidth(vp.get()), 16.0);
  EXPECT_FALSE(pe->isPerspective(vp.get()));
  OdDbLinePtr notAViewport = OdDbLine::createObject();
  EXPECT_EQ(thrownCode([&] { pe->target(notAViewport.get()); }), eNotThatKindOfClass);
  // The cast yields a null pointer for an object without the extension, which is why each test
  // reaches the view through viewOf on a viewport.
  EXPECT_TRUE(OdAbstractViewPE::cast(notAViewport.get()).isNull());
}

TEST(Viewport, EyeCoordinatesHaveTheTargetAtTheOriginAndLookDownTheDirection) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  OdAbstractViewPEPtr pe = viewOf(vp.get());
  // Looking along -X from +X: eye x is world -Y... x = up x direction.
  pe->setView(vp.get(), OdGePoint3d(5, 5, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 16, 9, false);
  // For target (5,5,0), direction +X and up +Z the eye frame has its origin at the target, y along
  // up, z along the direction and x = up × direction = (0,1,0); each check below steps one unit
  // along one eye axis.
  const OdGeMatrix3d toWorld = pe->eyeToWorld(vp.get());
  const OdGeMatrix3d toEye = pe->worldToEye(vp.get());
  expectNear(toWorld * OdGePoint3d::kOrigin, OdGePoint3d(5, 5, 0));
  expectNear(toWorld * OdGePoint3d(0, 1, 0), OdGePoint3d(5, 5, 1));  // up
  expectNear(toWorld * OdGePoint3d(0, 0, 1), OdGePoint3d(6, 5, 0));  // towards the eye
  expectNear(toWorld * OdGePoint3d(1, 0, 0), OdGePoint3d(5, 6, 0));  // right
  // The round trip returns the point, so worldToEye undoes eyeToWorld.
  expectNear(toEye * (toWorld * OdGePoint3d(1, 2, 3)), OdGePoint3d(1, 2, 3));
}

// One row of setView input and its outcome; shownHeight and target are only read when expected is
// eOk.
struct SetViewCase {
  const char* label;
  OdGeVector3d direction;
  OdGeVector3d up;
  double width, height;
  // Shifts the target in the view plane; with direction +Z and up +Y eye x and y run along world x
  // and y, so (3,-1) moves the target (1,2,0) to (4,1,0).
  OdGeVector2d offset;
  OdResult expected;
  double shownHeight;    // when accepted
  OdGePoint3d target;    // when accepted
};

void PrintTo(const SetViewCase& c, std::ostream* os) { *os << c.label; }

class ViewportSetView : public testing::TestWithParam<SetViewCase> {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const OdGeVector3d kZ(0, 0, 1), kY(0, 1, 0);

TEST_P(ViewportSetView, FitsTheFieldIntoTheViewportOrChangesNothing) {
  const SetViewCase& c = GetParam();
  OdDbViewportPtr vp = OdDbViewport::createObject();
  OdAbstractViewPEPtr pe = viewOf(vp.get());
  EXPECT_EQ(thrownCode([&] {
              pe->setView(vp.get(), OdGePoint3d(1, 2, 0), c.direction, c.up, c.width, c.height, false, c.offset);
            }),
            c.expected);
  // An accepted view stores the fitted height, keeps the replaced default as the one previous
  // view, and leaves up square to the direction even when the given up was not, as in UpNotSquare.
  if (c.expected == eOk) {
    EXPECT_DOUBLE_EQ(vp->viewHeight(), c.shownHeight);
    expectNear(vp->viewTarget(), c.target);
    EXPECT_EQ(vp->previousViewCount(), 1);
    EXPECT_NEAR(vp->viewUp().dotProduct(vp->viewDirection()), 0.0, 1e-12);
  } else {
    // A refused view leaves the default height, the default target and an empty history.
    EXPECT_EQ(vp->viewHeight(), 9.0);
    EXPECT_EQ(vp->viewTarget(), OdGePoint3d::kOrigin);
    EXPECT_EQ(vp->previousViewCount(), 0);
  }
}

// The field is fitted to the 16:9 viewport by its side that needs more room: 64 by 18 needs 64 ×
// 9/16 = 36 of height, so 36 is shown; 1 by 20 keeps its 20; a height of 0 is taken from the
// width, 16 × 9/16 = 9.
INSTANTIATE_TEST_SUITE_P(
    Views, ViewportSetView,
    testing::Values(
        SetViewCase{"SameAspect", kZ, kY, 32, 18, OdGeVector2d::kIdentity, eOk, 18, OdGePoint3d(1, 2, 0)},
        SetViewCase{"WiderThanTheViewport", kZ, kY, 64, 18, OdGeVector2d::kIdentity, eOk, 36, OdGePoint3d(1, 2, 0)},
        SetViewCase{"TallerThanTheViewport", kZ, kY, 1, 20, OdGeVector2d::kIdentity, eOk, 20, OdGePoint3d(1, 2, 0)},
        SetViewCase{"OnlyAWidth", kZ, kY, 16, 0, OdGeVector2d::kIdentity, eOk, 9, OdGePoint3d(1, 2, 0)},
        SetViewCase{"UpNotSquare", kZ, OdGeVector3d(0, 1, 1), 16, 9, OdGeVector2d::kIdentity, eOk, 9,
                    OdGePoint3d(1, 2, 0)},
        SetViewCase{"Offset", kZ, kY, 16, 9, OdGeVector2d(3, -1), eOk, 9, OdGePoint3d(4, 1, 0)},
        SetViewCase{"NoField", kZ, kY, 0, 0, OdGeVector2d::kIdentity, eInvalidInput, 0, {}},
        SetViewCase{"NegativeField", kZ, kY, -1, 5, OdGeVector2d::kIdentity, eInvalidInput, 0, {}},
        SetViewCase{"NaNField", kZ, kY, kNaN, 5, OdGeVector2d::kIdentity, eInvalidInput, 0, {}},
        SetViewCase{"ZeroDirection", OdGeVector3d(), kY, 16, 9, OdGeVector2d::kIdentity, eInvalidInput, 0, {}},
        SetViewCase{"UpAlongTheDirection", kZ, OdGeVector3d(0, 0, -2), 16, 9, OdGeVector2d::kIdentity, eInvalidInput,
                    0, {}},
        SetViewCase{"NaNOffset", kZ, kY, 16, 9, OdGeVector2d(kNaN, 0), eInvalidInput, 0, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Viewport, KeepsItsCustomScaleAndRefusesOneThatIsNoSize) {
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  EXPECT_EQ(viewport->customScale(), 1.0);
  viewport->setCustomScale(0.25);
  // Zero, negative and NaN scales are refused and leave the 0.25, which the clone then carries.
  for (double refused : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(thrownCode([&] { viewport->setCustomScale(refused); }), eInvalidInput) << refused;
  EXPECT_EQ(OdDbViewportPtr(OdDbViewport::cast(viewport->clone().get()))->customScale(), 0.25);
}

TEST(Viewport, MovesAndScalesItsWindowButDoesNotTurnIt) {
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  viewport->setCenterPoint(OdGePoint3d(10, 8, 0));
  viewport->setWidth(6);
  viewport->setHeight(4);
  // The move takes the center from (10,8) to (11,10); scaling by 2 about that center turns the 6
  // by 4 window into 12 by 8. A turn, a mirror and a zero scale return eNotApplicable and change
  // nothing.
  ASSERT_EQ(viewport->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 0))), eOk);
  EXPECT_TRUE(viewport->centerPoint().isEqualTo(OdGePoint3d(11, 10, 0)));
  ASSERT_EQ(viewport->transformBy(OdGeMatrix3d::scaling(2.0, OdGePoint3d(11, 10, 0))), eOk);
  EXPECT_NEAR(viewport->width(), 12, 1e-12);
  EXPECT_NEAR(viewport->height(), 8, 1e-12);
  for (const OdGeMatrix3d& refused : {OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis),
                                      OdGeMatrix3d::scaling(-1.0), OdGeMatrix3d::scaling(0.0)})
    EXPECT_EQ(viewport->transformBy(refused), eNotApplicable);
  EXPECT_TRUE(viewport->centerPoint().isEqualTo(OdGePoint3d(11, 10, 0)));
  EXPECT_NEAR(viewport->width(), 12, 1e-12);
}

TEST(Viewport, KeepsTheTenViewsItReplacedLast) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  OdAbstractViewPEPtr pe = viewOf(vp.get());
  // Each call keeps the view it replaces: the default, then heights and targets 1 to 11. Only the
  // newest ten, 2 to 11, stay, and restoring pops them newest first. With width 0 the height i
  // sets the field.
  for (int i = 1; i <= 12; ++i) pe->setView(vp.get(), OdGePoint3d(i, 0, 0), kZ, kY, 0, i, false);
  EXPECT_EQ(vp->previousViewCount(), 10);
  for (int i = 11; i >= 2; --i) {
    ASSERT_TRUE(vp->restorePreviousView());
    EXPECT_EQ(vp->viewTarget(), OdGePoint3d(i, 0, 0));
    EXPECT_EQ(vp->viewHeight(), i);
  }
  // With the history empty restorePreviousView returns false and the view stays at height 2.
  EXPECT_FALSE(vp->restorePreviousView());
  EXPECT_EQ(vp->viewHeight(), 2);
}

TEST(Viewport, ZoomsToABoxInEyeCoordinatesWithItsMargin) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  OdAbstractViewPEPtr pe = viewOf(vp.get());
  pe->setView(vp.get(), OdGePoint3d(100, 100, 0), kZ, kY, 16, 9, false);
  // Eye x runs from -10 to 30 and y from -2 to 2, centred on eye (10,0), which is world
  // (110,100,0). Width 40 outweighs height 4 at 16:9, so the field width is 40 × 1.02 = 40.8.
  const OdGeBoundBlock3d box(OdGePoint3d(-10, -2, 0), OdGePoint3d(30, 2, 0));  // around eye (10, 0)
  ASSERT_TRUE(pe->zoomExtents(vp.get(), &box, 1.02));
  expectNear(vp->viewTarget(), OdGePoint3d(110, 100, 0));
  EXPECT_NEAR(pe->fieldWidth(vp.get()), 40 * 1.02, 1e-9);
  // Corners that differ only along the direction show nothing: the view stays.
  const int views = vp->previousViewCount();
  const OdGeBoundBlock3d flat(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 5));
  EXPECT_FALSE(pe->zoomExtents(vp.get(), &flat, 1.02));
  EXPECT_EQ(vp->previousViewCount(), views);
  expectNear(vp->viewTarget(), OdGePoint3d(110, 100, 0));
}

TEST(Viewport, ZoomsToWhatModelSpaceHolds) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbViewportPtr vp = OdDbViewport::createObject();
  {
    OdDbBlockTableRecordPtr paper = db->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    paper->appendOdDbEntity(vp.get());
  }
  OdAbstractViewPEPtr pe = viewOf(vp.get());
  // Without a box the extents come from the model space of the viewport's database; with nothing
  // drawn there zoomExtents returns false.
  EXPECT_FALSE(pe->zoomExtents(vp.get(), nullptr));
  appendLine(db.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(10, 4, 0));
  appendLine(db.get(), OdGePoint3d(-10, 0, 0), OdGePoint3d(-10, 1, 0));
  // The lines span x from -10 to 10 and y from 0 to 4: centre (0,2,0), width 20. Width 20 needs 20
  // × 9/16 = 11.25 of height, more than 4, so 11.25 is shown.
  ASSERT_TRUE(pe->zoomExtents(vp.get(), nullptr, 1.0));
  expectNear(vp->viewTarget(), OdGePoint3d(0, 2, 0));
  EXPECT_NEAR(pe->fieldWidth(vp.get()), 20, 1e-9);
  EXPECT_NEAR(vp->viewHeight(), 20 * 9.0 / 16.0, 1e-9);
  EXPECT_EQ(thrownCode([&] { pe->zoomExtents(vp.get(), nullptr, 0.0); }), eInvalidInput);
}

TEST(Viewport, HoldsTheGraphicsViewItIsGiven) {
  OdDbViewportPtr vp = OdDbViewport::createObject();
  EXPECT_EQ(vp->gsView(), nullptr);
  OdGeExtents3d extents;
  ASSERT_EQ(vp->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(16, 9, 0));
  // Refused widths, view heights and a zero direction leave the default width 16 in place.
  for (double bad : {0.0, -3.0, kNaN}) {
    EXPECT_EQ(thrownCode([&] { vp->setWidth(bad); }), eInvalidInput);
    EXPECT_EQ(thrownCode([&] { vp->setViewHeight(bad); }), eInvalidInput);
  }
  EXPECT_EQ(thrownCode([&] { vp->setViewDirection(OdGeVector3d()); }), eInvalidInput);
  EXPECT_EQ(vp->width(), 16.0);
}

}  // namespace
