// Construction lines: offsets, transformations, endless extents.
#include <cmath>
#include <limits>

#include "DbTestSupport.h"
#include "DbXline.h"

namespace {

TEST(Xline, OffsetsRunParallelToTheRightOfItsDirection) {
  OdDbXlinePtr xline = OdDbXline::createObject();
  xline->setBasePoint(OdGePoint3d(1, 1, 0));
  // setUnitDir stores unit length, so (0,3,0) becomes (0,1,0) and the second point is base plus
  // that unit, (1,2,0).
  xline->setUnitDir(OdGeVector3d(0, 3, 0));
  EXPECT_EQ(xline->unitDir(), OdGeVector3d(0, 1, 0));
  EXPECT_EQ(xline->secondPoint(), OdGePoint3d(1, 2, 0));
  xline->setColorIndex(4);
  // Looking along +Y the right side is +X: distance 2 moves the base to (3,1,0), -2 to (-1,1,0);
  // the colour index is carried over.
  for (double distance : {2.0, -2.0}) {
    OdRxObjectPtrArray offsets;
    ASSERT_EQ(xline->getOffsetCurves(distance, offsets), eOk);
    ASSERT_EQ(offsets.size(), 1u);
    OdDbXlinePtr offset = OdDbXline::cast(offsets[0].get());
    EXPECT_EQ(offset->basePoint(), OdGePoint3d(1 + distance, 1, 0));
    EXPECT_EQ(offset->unitDir(), OdGeVector3d(0, 1, 0));
    EXPECT_EQ(offset->colorIndex(), 4);
  }
  OdRxObjectPtrArray none;
  EXPECT_EQ(xline->getOffsetCurves(std::numeric_limits<double>::quiet_NaN(), none), eInvalidInput);
  xline->setUnitDir(OdGeVector3d(0, 0, 1));
  // With the direction along Z no offset is made and nothing is appended.
  EXPECT_EQ(xline->getOffsetCurves(1.0, none), eDegenerateGeometry);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(thrownCode([&] { xline->setUnitDir(OdGeVector3d()); }), eInvalidInput);
}

TEST(Xline, MovesAndTurnsButHasNoExtents) {
  OdDbXlinePtr xline = OdDbXline::createObject();
  // The product applies the translation first: the base goes to (1,0,0), then a quarter turn about
  // Z takes it to (0,1,0).
  ASSERT_EQ(xline->transformBy(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis) *
                               OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))),
            eOk);
  EXPECT_TRUE(xline->basePoint().isEqualTo(OdGePoint3d(0, 1, 0)));
  EXPECT_TRUE(xline->unitDir().isEqualTo(OdGeVector3d(0, 1, 0)));
  OdGeMatrix3d squash;
  squash(1, 1) = 0.5;
  // A scale of y alone is refused, and an endless line reports no extents.
  EXPECT_EQ(xline->transformBy(squash), eInvalidInput);
  OdGeExtents3d extents;
  EXPECT_EQ(xline->getGeomExtents(extents), eInvalidExtents);
  OdDbXlinePtr copy = OdDbXline::cast(xline->clone().get());
  EXPECT_EQ(copy->basePoint(), xline->basePoint());
}

}  // namespace
