// The do-nothing draw keeps traits and model transforms; the capturing draw keeps primitives in world coordinates
// with the traits in effect.
#include "GiDummyGeometry.h"

#include "Ge/GeNurbCurve3d.h"

#include <gtest/gtest.h>

// A fresh capturing draw starts with no colour method, no mapper and a context that has no
// database.
TEST(CaptureDraw, KeepsPrimitivesWithTheirTraits)
{
  OdGiCaptureDraw draw;
  OdGiWorldDraw& wd = draw;
  EXPECT_EQ(OdCmEntityColor::kNone, wd.subEntityTraits().trueColor().colorMethod());
  EXPECT_EQ(nullptr, wd.subEntityTraits().mapper());
  EXPECT_EQ(nullptr, wd.context()->database());

  wd.subEntityTraits().setTrueColor(OdCmEntityColor(1, 2, 3));
  wd.subEntityTraits().setSelectionMarker(5);
  OdGiMapper mapper;
  wd.subEntityTraits().setMapper(&mapper);
  wd.geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  // Pushed transforms nest with the inner one applied first: the shell's vertex (1,0,0) is scaled
  // to (2,0,0) and then moved to (12,0,0), as checked below.
  wd.geometry().pushModelTransform(OdGeMatrix3d::scaling(2.0));
  const OdGePoint3d pts[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  const OdInt32 faces[] = {3, 0, 1, 2};
  wd.geometry().shell(3, pts, 4, faces);
  EXPECT_TRUE(wd.geometry().getWorldToModelTransform().isEqualTo(wd.geometry().getModelToWorldTransform().inverse()));
  // After one pop only the translation is left, so the polyline's point (1,0,0) lands at (11,0,0).
  wd.geometry().popModelTransform();
  wd.geometry().polyline(2, pts);
  wd.geometry().popModelTransform();
  wd.geometry().popModelTransform();  // one too many: ignored
  // This circle is drawn with no transform left, so every captured point of it lies at radius 2
  // from the origin.
  wd.geometry().circle(OdGePoint3d(0, 0, 0), 2, OdGeVector3d(0, 0, 1));

  ASSERT_EQ(1u, draw.shells.size());
  EXPECT_TRUE(draw.shells[0].vertices[1].isEqualTo(OdGePoint3d(12, 0, 0)));
  EXPECT_EQ(OdCmEntityColor(1, 2, 3).color(), draw.shells[0].color.color());
  // The colour, marker and mapper are the traits set before the shell was drawn, kept with that
  // shell.
  EXPECT_EQ(5, draw.shells[0].marker);
  EXPECT_TRUE(draw.shells[0].hasMapper);
  ASSERT_EQ(2u, draw.curves.size());
  EXPECT_TRUE(draw.curves[0].points[1].isEqualTo(OdGePoint3d(11, 0, 0)));
  EXPECT_EQ(1, draw.curves[1].kind);
  for (const OdGePoint3d& p : draw.curves[1].points)
    EXPECT_NEAR(2.0, p.distanceTo(OdGePoint3d(0, 0, 0)), 1e-12);
}
