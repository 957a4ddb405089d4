// Sculpting: solids of the space bounding sheets and solids enclose, the settings the modeler gets, the modeler's
// codes mapped, limiting entities without bodies refused, and the geometry left as it was on every failure.
#include "AssertCapture.h"
#include "OperationTestSupport.h"

#include "DbCircle.h"
#include "DbSweepOptions.h"
#include "ModelerGeometry/MvModelerGeometry.h"

using namespace solidanetest;

namespace
{
using Sculpt = WithOperationTarget;

template <class Entity>
OdDbEntityPtr holding(const ImplPtr& g)
{
  OdSmartPtr<Entity> e = odDbCreateObject<Entity>();
  e->setBody(OdModelerGeometryPtr(g.get()));
  return e;
}

// A 4 x 4 square centred on the origin in the plane z = 0, then placed.
OdDbEntityPtr square(const OdGeMatrix3d& placement)
{
  return holding<OdDbSurface>(implOf(newRectangle(-2, -2, 4, 4), placement));
}

// The six planes of a box from -1 to 1 on each axis, as squares reaching beyond it.
OdArray<OdDbEntityPtr> sixSheets()
{
  OdArray<OdDbEntityPtr> sheets;
  for (double side : {-1.0, 1.0})
  {
    sheets.append(square(OdGeMatrix3d::translation(OdGeVector3d(0, 0, side))));
    sheets.append(square(OdGeMatrix3d::translation(OdGeVector3d(side, 0, 0)) *
                         OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kYAxis)));
    sheets.append(square(OdGeMatrix3d::translation(OdGeVector3d(0, side, 0)) *
                         OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kXAxis)));
  }
  return sheets;
}
}  // namespace

TEST_F(Sculpt, SixSheetsEncloseABox)
{
  OdArray<OdDbEntityPtr> sheets = sixSheets();
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSculptedSolid(sheets, OdArray<OdInt32>()));
  EXPECT_EQ(2, g->bodyType());
  expectSoundResult(*g, {8, 24, 1e-6, 1, 0, 6});
  // The tolerance, the drawing's mode, no validation, six bodies; each transferred as a sheet.
  EXPECT_EQ((std::vector<double>{1e-6, 1, 0, 6}), MdTestHooks::lastCall("sculpt")->values);
  for (const MdTestHooks::Call& c : MdTestHooks::calls())
  {
    if (c.op == "initMDBrepBuilder")
    {
      EXPECT_EQ(0.0, c.values[0]);
    }
  }
}

TEST_F(Sculpt, TubeAndTwoPlanesEncloseACylinder)
{
  // The side of a cylinder of radius 1 from z = 0 to 4, made as an extruded sheet.
  OdDbCirclePtr c = odDbCreateObject<OdDbCircle>();
  c->setRadius(1);
  OdDbSweepOptions options;
  ImplPtr tube = target();
  ASSERT_EQ(eOk, tube->createExtrudedSolid(c.get(), OdGeVector3d(0, 0, 4), options, false));
  OdArray<OdDbEntityPtr> limits;
  limits.append(holding<OdDbSurface>(tube));
  limits.append(square(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1))));
  limits.append(square(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 3))));
  ImplPtr g = target();
  ASSERT_EQ(eOk, g->createSculptedSolid(limits, OdArray<OdInt32>()));
  expectSoundResult(*g, {2 * kPi, 6 * kPi, 1e-6, 1, 0, 3});
}

TEST_F(Sculpt, SolidsGoAsSolidsAndFlagsAreReportedAndIgnored)
{
  OdArray<OdDbEntityPtr> limits;
  limits.append(holding<OdDb3dSolid>(implOf(newBox(2, 2, 2))));
  limits.append(square(OdGeMatrix3d::kIdentity));
  OdArray<OdInt32> flags;
  flags.append(1);
  ImplPtr g = target();
  AssertCapture asserts;
  ASSERT_EQ(eOk, g->createSculptedSolid(limits, flags));
  ASSERT_EQ(1u, asserts.reports().size());
  EXPECT_EQ("limitingFlags.empty()", asserts.reports()[0].expression);
  std::vector<double> kinds;
  for (const MdTestHooks::Call& c : MdTestHooks::calls())
    if (c.op == "initMDBrepBuilder")
      kinds.push_back(c.values[0]);
  EXPECT_EQ((std::vector<double>{1, 0}), kinds);
  // The box split by the square in its middle: the whole box again.
  expectSoundResult(*g, {8, 24, 1e-6, 1, 0, 6});
}

TEST_F(Sculpt, UnusableLimitsAndTheirCodes)
{
  ImplPtr g = target();
  OdArray<OdDbEntityPtr> none;
  EXPECT_EQ(eInvalidInput, g->createSculptedSolid(none, OdArray<OdInt32>()));
  EXPECT_EQ(nullptr, MdTestHooks::lastCall("sculpt"));

  OdArray<OdDbEntityPtr> withNull = sixSheets();
  withNull.append(OdDbEntityPtr());
  EXPECT_EQ(eInvalidInput, g->createSculptedSolid(withNull, OdArray<OdInt32>()));
  OdArray<OdDbEntityPtr> withEmpty = sixSheets();
  withEmpty.insertAt(0, odDbCreateObject<OdDbSurface>());
  EXPECT_EQ(eInvalidInput, g->createSculptedSolid(withEmpty, OdArray<OdInt32>()));
  OdArray<OdDbEntityPtr> notAModelerEntity;
  notAModelerEntity.append(odDbCreateObject<OdDbCircle>());
  EXPECT_EQ(eInvalidInput, g->createSculptedSolid(notAModelerEntity, OdArray<OdInt32>()));
  EXPECT_EQ(nullptr, MdTestHooks::lastCall("sculpt"));

  // Two parallel sheets enclose nothing.
  OdArray<OdDbEntityPtr> parallel;
  parallel.append(square(OdGeMatrix3d::kIdentity));
  parallel.append(square(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 1))));
  EXPECT_EQ(eInvalidInput, g->createSculptedSolid(parallel, OdArray<OdInt32>()));
  expectUnchanged(g);
}

TEST_F(Sculpt, ModelerCodesAreMappedAndTheBodyStays)
{
  const ForcedCode codes[] = {
    {1, eNotImplemented}, {2, eInvalidInput}, {5, eInvalidInput}, {6, eInvalidInput}, {7, eInvalidContext}};
  OdArray<OdDbEntityPtr> sheets = sixSheets();
  expectForcedCodes("sculpt", codes,
                    [&](OdModelerGeometryImpl& g) { return g.createSculptedSolid(sheets, OdArray<OdInt32>()); });
  ImplPtr g = target();
  MdTestHooks::forceBody("sculpt", true);
  EXPECT_EQ(eNullResult, g->createSculptedSolid(sheets, OdArray<OdInt32>()));
  MdTestHooks::forceBody("sculpt", false);
  EXPECT_EQ(eInvalidContext, g->createSculptedSolid(sheets, OdArray<OdInt32>()));
  expectUnchanged(g);
}

TEST_F(Sculpt, TheExportedGeometrySculptsButKeepsItsBody)
{
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  MvModelerGeometryImpl* impl = host->implementation();
  OdArray<OdDbEntityPtr> sheets = sixSheets();
  EXPECT_EQ(eNotImplemented, impl->createSculptedSolid(sheets, OdArray<OdInt32>()));
  EXPECT_NE(nullptr, MdTestHooks::lastCall("sculpt")) << "the sculpt ran in full";
  EXPECT_TRUE(impl->isNull());
}
