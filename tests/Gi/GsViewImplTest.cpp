// The view's arithmetic: world to eye to device coordinates.
#include <gtest/gtest.h>

#include "GsViewImpl.h"
#include "RxObjectImpl.h"

namespace {

OdGePoint3d toScreen(const OdGsViewImpl& view, OdGePoint3d p) {
  return p.transformBy(view.worldToEyeMatrix()).transformBy(view.eyeToScreenMatrix());
}

void expectPoint(const OdGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// The mesh export's set-up: camera on its target at the origin, up along y, a 1000 x 1000 field in a
// 1920 x 1080 viewport: p goes to 1.08 p + (960, 540, 0).
TEST(GsViewImpl, APlanViewFitsTheFieldIntoTheViewportKeepingItsAspect) {
  OdStaticRxObject<OdGsViewImpl> view;
  view.setViewport(OdGsDCRectDouble(OdGePoint2d(0, 0), OdGePoint2d(1920, 1080)));
  view.setView(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 1000.0, 1000.0);
  expectPoint(toScreen(view, OdGePoint3d(0, 0, 0)), 960, 540, 0);
  expectPoint(toScreen(view, OdGePoint3d(10, -20, 5)), 960 + 10.8, 540 - 21.6, 5.4);
  EXPECT_NEAR(view.eyeToScreenMatrix().scale(), 1.08, 1e-12);
}

TEST(GsViewImpl, ACameraLooksAtItsTargetWithItsUpVectorUp) {
  OdStaticRxObject<OdGsViewImpl> view;
  view.setViewport(OdGsDCRectDouble(OdGePoint2d(0, 0), OdGePoint2d(100, 100)));
  // From +x towards the origin, z up: world y runs to the left on screen... seen from +x, y points right.
  view.setView(OdGePoint3d(10, 0, 0), OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 100.0, 100.0);
  expectPoint(toScreen(view, OdGePoint3d(0, 1, 0)), 51, 50, 0);
  expectPoint(toScreen(view, OdGePoint3d(0, 0, 1)), 50, 51, 0);
  expectPoint(toScreen(view, OdGePoint3d(1, 0, 0)), 50, 50, 1);
  // An up vector along the line of sight falls back to world y.
  view.setView(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 100.0, 100.0);
  expectPoint(toScreen(view, OdGePoint3d(0, 1, 0)), 50, 51, 0);
}

}  // namespace
