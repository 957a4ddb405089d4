// Section geometry over the B-rep modeler: parts, boundary curves and fill of solids, regions and surfaces against
// closed forms (each part written, read back, audited and checked through OpenCASCADE), the section volume, the
// Boolean set-ups, the styles of the settings, and every failure.
#include "AssertCapture.h"
#include "CreatorTestSupport.h"
#include "Operations/MGImplAttribs.h"
#include "Operations/MGImplBaseHelper.h"
#include "Operations/MGImplDbSectionHelper.h"
#include "SectionTestSupport.h"

#include "AcisFile.h"
#include "BrBrep.h"
#include "BrTraversers.h"
#include "DbCurve.h"
#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbLine.h"
#include "DbSection.h"
#include "DbTestHooks.h"
#include "Ge/GeLineSeg3d.h"
#include "MdOperators.h"
#include "MdTestHooks.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace solidanetest;

namespace
{
// Pi to double precision, used by the closed-form volumes, areas and lengths of the round bodies
// below.
const double kPi = 3.14159265358979323846;

// Wraps the ACIS file in a new modeler geometry; the placement is applied only when it differs
// from the identity, so the default leaves the body where the file put it.
OdSmartPtr<OdModelerGeometryImpl> implOf(ACIS::File* file, const OdGeMatrix3d& placement = OdGeMatrix3d::kIdentity)
{
  OdSmartPtr<OdModelerGeometryImpl> g = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
  g->setAcisFile(file);
  if (!placement.isEqualTo(OdGeMatrix3d::kIdentity))
    g->transformBy(placement);
  return g;
}

// A 2 x 3 x 4 box from the origin.
ACIS::File* box234()
{
  ACIS::File* f = newBox(2, 3, 4);
  return f;
}

// Half of each side of the 2 x 3 x 4 box; the tests below expect the placed box to span [0, 2] x
// [0, 3] x [0, 4], so a cut at x = 1 halves it along its 2-long side.
const OdGeMatrix3d kBox234Placement = OdGeMatrix3d::translation(OdGeVector3d(1, 1.5, 2));

// What a part holds, written as SAT and read back: its audit and OpenCASCADE's view of it.
struct PartCheck
{
  // read means the part gave back a body; audited needs the audit to succeed and to record no
  // findings; valid needs OpenCASCADE to convert the body and accept it.
  bool read = false, audited = false, valid = false;
  // Filled only when the OpenCASCADE check is built in; otherwise these stay zero and expectPart
  // does not compare them.
  double volume = 0, area = 0;
  // The tightest box: minimum x, y, z, then maximum.
  double box[6] = {0, 0, 0, 0, 0, 0};
};

// Returns every flag false when the entity yields no body, so each EXPECT in expectPart then
// fails.
PartCheck checkPart(const OdDbEntity* pPart)
{
  PartCheck c;
  std::unique_ptr<ACIS::File> file = bodyOfEntity(pPart);
  if (!file)
    return c;
  c.read = true;
  acistest::RecordingAuditInfo info;
  c.audited = file->audit(&info) && info.found == 0;
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck occt = acistest::checkWithOcct(*file);
  c.valid = occt.converted && occt.valid;
  c.volume = occt.volume;
  c.area = occt.area;
  std::copy(occt.box, occt.box + 6, c.box);
#else
  // Without OpenCASCADE there is nothing to judge validity by, so valid is set to let the read and
  // audit checks stand alone.
  c.valid = true;
#endif
  return c;
}

// Expects exactly one part of the class. A negative volume or area skips that comparison, as
// regions and surfaces pass volume -1. The tolerance is 1e-6 of the value, never under 1e-6:
// volume 12 allows 1.2e-5.
void expectPart(const OdArray<OdDbEntityPtr>& parts, OdRxClass* cls, double volume, double area = -1)
{
  // An ASSERT in a void helper returns from the helper, so parts[0] is never read from an empty
  // array.
  ASSERT_EQ(1u, parts.size());
  EXPECT_TRUE(parts[0]->isKindOf(cls));
  PartCheck c = checkPart(parts[0].get());
  EXPECT_TRUE(c.read);
  EXPECT_TRUE(c.audited);
  EXPECT_TRUE(c.valid);
#ifdef MORV_HAVE_OCCT_CHECK
  if (volume >= 0)
  {
    EXPECT_NEAR(volume, c.volume, 1e-6 * std::max(1.0, volume));
  }
  if (area >= 0)
  {
    EXPECT_NEAR(area, c.area, 1e-6 * std::max(1.0, area));
  }
#endif
}

// The length is the distance along the curve at its end parameter; -1 when the entity is not a
// curve or any of the three queries fails.
double curveLength(const OdDbEntity* pEntity)
{
  const OdDbCurve* curve = OdDbCurve::cast(pEntity).get();
  double start = 0, end = 0, length = 0;
  if (!curve || curve->getStartParam(start) != eOk || curve->getEndParam(end) != eOk ||
      curve->getDistAtParam(end, length) != eOk)
    return -1;
  return length;
}

// A non-curve adds -1, so a wrong entity shows up as a wrong total instead of being skipped.
double totalLength(const OdArray<OdDbEntityPtr>& curves)
{
  double sum = 0;
  for (const OdDbEntityPtr& c : curves)
    sum += curveLength(c.get());
  return sum;
}

// area keeps -1 unless the entity is a hatch whose getArea writes it.
double hatchArea(const OdDbEntityPtr& entity)
{
  double area = -1;
  OdDbHatchPtr hatch = OdDbHatch::cast(entity.get());
  if (!hatch.isNull())
    hatch->getArea(area);
  return area;
}

// Keeps the recorded calls of one operation in recorded order, values only; the tests index the
// result, so run order matters.
std::vector<std::vector<double>> booleanCalls(const char* op)
{
  std::vector<std::vector<double>> out;
  for (const MdTestHooks::Call& c : MdTestHooks::calls())
    if (c.op == op)
      out.push_back(c.values);
  return out;
}
}  // namespace

// Registers the modeler geometry class and clears the hooks at both ends, so recorded calls and
// forced codes never leak from one test into the next.
class SectionGeometry : public WithCreatorService
{
protected:
  void SetUp() override
  {
    WithCreatorService::SetUp();
    OdModelerGeometryImpl::rxInit();
    MdTestHooks::reset();
  }
  void TearDown() override
  {
    MdTestHooks::reset();
    OdModelerGeometryImpl::rxUninit();
    WithCreatorService::TearDown();
  }
};

// Cutting [0, 2] x [0, 3] x [0, 4] at x = 1 gives two 1 x 3 x 4 halves of volume 12; part 2's area
// is 2 x (3·4 + 1·4 + 1·3) = 38.
TEST_F(SectionGeometry, ABoxCutInHalfGivesTwoPartsFourSegmentsAndOneHatch)
{
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(box234(), kBox234Placement);
  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  // The plane passes through (1, 0, 0) and is viewed along +x, so part 2 is the half with x from 1
  // to 2.
  SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
  ASSERT_EQ(eOk, s.run(*g, solid.get()));

  expectPart(s.part2, OdDb3dSolid::desc(), 12.0, 2 * (12 + 4 + 3));
  expectPart(s.part1, OdDb3dSolid::desc(), 12.0);
#ifdef MORV_HAVE_OCCT_CHECK
  // The part on the side the viewing direction points to.
  const PartCheck beyond = checkPart(s.part2[0].get());
  EXPECT_NEAR(1.0, beyond.box[0], 1e-6);
  EXPECT_NEAR(2.0, beyond.box[3], 1e-6);
#endif

  // The cut face is the 3 x 4 rectangle: four segments of lengths 3, 4, 3, 4, totalling 14, and a
  // single-loop hatch of area 12.
  ASSERT_EQ(4u, s.boundary.size());
  EXPECT_NEAR(14.0, totalLength(s.boundary), 1e-9);
  ASSERT_EQ(1u, s.fill.size());
  OdDbHatchPtr hatch = OdDbHatch::cast(s.fill[0].get());
  ASSERT_FALSE(hatch.isNull());
  EXPECT_EQ(1, hatch->numLoops());
  EXPECT_NEAR(12.0, hatchArea(s.fill[0]), 1e-9);
  EXPECT_NEAR(1.0, std::fabs(hatch->normal().x), 1e-12);
  // Elevation times the normal's x is 1 whichever way the normal points: with normal -x the
  // elevation is -1.
  EXPECT_NEAR(1.0, hatch->elevation() * hatch->normal().x, 1e-12);

  // The entity keeps its own geometry.
  EXPECT_EQ(g.get(), getModelerGeometry(solid.get()).get());
}

TEST_F(SectionGeometry, TheSectionVolumeReachesBeyondTheExtentsAndTheBooleansAreSetUpInOrder)
{
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(box234(), kBox234Placement);
  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
  ASSERT_EQ(eOk, s.run(*g, solid.get()));

  // In the plane's frame (x along world y, y along world z) the extents [0, 3] x [0, 4] x [-1, 1] grow by half
  // their size, at least 1: the box is 6 x 8 x 10 (depth 10 at least), its face in the plane centred on the cut.
  const MdTestHooks::Call* box = MdTestHooks::lastCall("createBox");
  ASSERT_NE(nullptr, box);
  const std::vector<double> expected = {6, 1.5, 2, 3, 4, 5};
  ASSERT_EQ(expected.size(), box->values.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(expected[i], box->values[i], 1e-9) << i;

  // Part 2 (common), part 1 (subtraction), then the sheet's common, in the modeler's own operation types; the
  // source is pre-processed as input 0 of the parts and input 1 of the cut.
  const std::vector<std::vector<double>> runs = booleanCalls("boolean");
  // Exactly three Booleans: part 2, part 1, then the cut, in that order.
  ASSERT_EQ(3u, runs.size());
  // The expected tolerance sits in the second slot of each recorded run.
  const double tol = 1e-6;
  const std::vector<double> part2 = {2, tol, 0, 0, 0, 0, 0, 0, 0, -1, 5, 19, -1, -1, 13, 23, 25, 20};
  const std::vector<double> part1 = {1, tol, 0, 0, 0, 0, 0, 0, 0, -1, 5, 19, -1, -1, 13, 23, 25, 20};
  // Part 2 and part 1 differ only in their first value; the cut differs from them in its fourth
  // value and in where its -1 entries sit.
  const std::vector<double> cut = {2, tol, 0, 3, 0, 0, 0, 0, 0, -1, -1, 5, 19, -1, 13, 23, 25, 20};
  EXPECT_EQ(part2, runs[0]);
  EXPECT_EQ(part1, runs[1]);
  EXPECT_EQ(cut, runs[2]);
  // Both parts asked for: the box is lent to the first Boolean and handed to the second; the source is lent to both
  // and handed, with the sheet, to the cut.
  const std::vector<std::vector<double>> inputs = booleanCalls("booleanInputs");
  ASSERT_EQ(3u, inputs.size());
  EXPECT_EQ((std::vector<double>{0, 0}), inputs[0]);
  EXPECT_EQ((std::vector<double>{0, 1}), inputs[1]);
  EXPECT_EQ((std::vector<double>{1, 1}), inputs[2]);

  // Only part 2: the box goes to its Boolean at once.
  MdTestHooks::reset();
  // Both parts and cut off, then only part 2 switched back on.
  SectionRun only(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0), false, false);
  only.request.m_bMakePart2 = true;
  ASSERT_EQ(eOk, only.run(*g, solid.get()));
  EXPECT_EQ(1u, only.part2.size());
  EXPECT_TRUE(only.part1.isEmpty());
  ASSERT_EQ(1u, booleanCalls("booleanInputs").size());
  EXPECT_EQ((std::vector<double>{0, 1}), booleanCalls("booleanInputs")[0]);

  // Only boundary curves: the volume is still built, the cut alone runs and only curves come.
  MdTestHooks::reset();
  SectionRun curves(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0), false, false);
  curves.request.m_bMakeBoundary = true;
  ASSERT_EQ(eOk, curves.run(*g, solid.get()));
  // One Boolean, the cut, yet createBox is still recorded, so the section volume is built even
  // when no part is asked for.
  EXPECT_EQ(1u, booleanCalls("boolean").size());
  EXPECT_NE(nullptr, MdTestHooks::lastCall("createBox"));
  EXPECT_EQ(4u, curves.boundary.size());
  EXPECT_TRUE(curves.fill.isEmpty() && curves.part1.isEmpty() && curves.part2.isEmpty());
}

// The frustum of height 4 and both radii 1 is a cylinder of volume 4π, so each half holds 2π,
// whichever way it is cut.
TEST_F(SectionGeometry, CylinderCutAcrossGivesADiscAndAlongItsAxisARectangle)
{
  // A cylinder of radius 1 along z from -2 to 2.
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(newFile([](ACIS::File& f) { f.CreateFrustum(4, 1, 1, 1); }));
  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  OdGeExtents3d ext;
  ASSERT_EQ(eOk, solid->getGeomExtents(ext));
  // The middle is taken from the extents, so the cut lands halfway whatever the frustum's
  // placement.
  const double zMid = 0.5 * (ext.minPoint().z + ext.maxPoint().z);
  {
    SCOPED_TRACE("across");
    SectionRun s(OdGePoint3d(0, 0, zMid), OdGeVector3d(0, 0, 1));
    ASSERT_EQ(eOk, s.run(*g, solid.get()));
    expectPart(s.part2, OdDb3dSolid::desc(), 2 * kPi);
    expectPart(s.part1, OdDb3dSolid::desc(), 2 * kPi);
    ASSERT_EQ(1u, s.fill.size());
    // Across the axis the cut is the unit disc: area π, boundary 2π.
    EXPECT_NEAR(kPi, hatchArea(s.fill[0]), 1e-6);
    EXPECT_NEAR(2 * kPi, totalLength(s.boundary), 1e-6);
  }
  {
    SCOPED_TRACE("along");
    SectionRun s(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
    ASSERT_EQ(eOk, s.run(*g, solid.get()));
    expectPart(s.part2, OdDb3dSolid::desc(), 2 * kPi);
    expectPart(s.part1, OdDb3dSolid::desc(), 2 * kPi);
    ASSERT_EQ(1u, s.fill.size());
    // Through the axis at x = 0 the cut is a 2 x 4 rectangle: area 8, perimeter 12, in four
    // segments.
    EXPECT_NEAR(8.0, hatchArea(s.fill[0]), 1e-6);
    EXPECT_EQ(4u, s.boundary.size());
    EXPECT_NEAR(12.0, totalLength(s.boundary), 1e-6);
  }
}

TEST_F(SectionGeometry, ABoxWithAThroughHoleGivesAHatchOfTwoLoops)
{
  // A 4 x 4 x 2 box less a cylinder of radius 1 through it along z, made by the modeler and written as ACIS data.
  OdSmartPtr<OdModelerGeometryImpl> box = implOf(newBox(4, 4, 2));
  // The drill's height 4 is longer than the box's 2, so the hole runs through.
  OdSmartPtr<OdModelerGeometryImpl> drill = implOf(newFile([](ACIS::File& f) { f.CreateFrustum(4, 1, 1, 1); }));
  OdBrBrep boxBrep, drillBrep;
  ASSERT_TRUE(box->brep(boxBrep));
  ASSERT_TRUE(drill->brep(drillBrep));
  OdMdBody* a = nullptr;
  OdMdBody* b = nullptr;
  ASSERT_EQ(eOk, MdBodyFromBrep(&boxBrep, true, false, nullptr, nullptr).run(a));
  ASSERT_EQ(eOk, MdBodyFromBrep(&drillBrep, true, false, nullptr, nullptr).run(b));
  OdMdBooleanSettings settings;
  settings.setOperationType(1);
  OdMdBoolean subtract(settings);
  subtract.setInputBody(0, a);
  subtract.setInputBody(1, b);
  ASSERT_TRUE(subtract.run());
  // The released result is taken into a unique_ptr, which deletes it at the end of the test.
  std::unique_ptr<OdMdBody> holed(subtract.releaseResult());
  OdRxObjectPtr made;
  ASSERT_EQ(eOk, MdBodyToGeometry(holed.get(), true, OdGeTol(1e-6, 1e-6), false, nullptr).run(made));
  // Only a HostModelerGeometry can hand its body over through bodyOf; the body goes into a fresh
  // geometry for the section.
  HostModelerGeometry* host = dynamic_cast<HostModelerGeometry*>(made.get());
  ASSERT_NE(nullptr, host);
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(bodyOf(*host).release());

  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  SectionRun s(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  ASSERT_EQ(eOk, s.run(*g, solid.get()));
  // The box less the drill holds 32 - 2π; the cut at z = 0 halves it to 16 - π each.
  expectPart(s.part2, OdDb3dSolid::desc(), 16 - kPi);
  expectPart(s.part1, OdDb3dSolid::desc(), 16 - kPi);
  ASSERT_EQ(1u, s.fill.size());
  // The cut face is the 4 x 4 square with the unit disc removed: an outer loop and the hole's
  // loop, area 16 - π, boundary 16 + 2π.
  EXPECT_EQ(2, OdDbHatch::cast(s.fill[0].get())->numLoops());
  EXPECT_NEAR(16 - kPi, hatchArea(s.fill[0]), 1e-6);
  EXPECT_NEAR(16 + 2 * kPi, totalLength(s.boundary), 1e-6);
}

TEST_F(SectionGeometry, ARegionAndASurfaceSplitAsSheetsAndTheirCutIsALine)
{
  // The same rectangle and cut are run once as a region and once as a surface; hooks are cleared
  // per class so each counts its own three Booleans.
  for (OdRxClass* cls : {OdDbRegion::desc(), OdDbSurface::desc()})
  {
    SCOPED_TRACE(cls->name().c_str());
    MdTestHooks::reset();
    const OdGePoint3d a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0);
    OdArray<OdGeCurve3d*> curves;
    OdGeLineSeg3d ab(a, b), bc(b, c), cd(c, d), da(d, a);
    curves.push_back(&ab);
    curves.push_back(&bc);
    curves.push_back(&cd);
    curves.push_back(&da);
    ACIS::File* file = new ACIS::File;
    ASSERT_TRUE(file->CreateFromCurves(curves, false));
    OdSmartPtr<OdModelerGeometryImpl> g = implOf(file);
    OdDbEntityPtr sheet = entityOf(cls, g.get());
    SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
    ASSERT_EQ(eOk, s.run(*g, sheet.get()));
    // The 4 x 3 rectangle cut at x = 1 leaves 3 x 3 = 9 beyond the plane and 1 x 3 = 3 before it;
    // sheets have no volume, so only area is compared.
    expectPart(s.part2, cls, -1, 9.0);
    expectPart(s.part1, cls, -1, 3.0);
    // The parts ran in mode 3 (a sheet and the box), the cut in mode 1 and not regularised: a segment, no fill.
    const std::vector<std::vector<double>> runs = booleanCalls("boolean");
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ(3, runs[0][3]);
    EXPECT_EQ(3, runs[1][3]);
    EXPECT_EQ(1, runs[2][3]);
    EXPECT_EQ(1, runs[2][2]);
    ASSERT_EQ(1u, s.boundary.size());
    // The cut through the sheet is the single segment across it, of length 3.
    EXPECT_NEAR(3.0, totalLength(s.boundary), 1e-9);
    EXPECT_TRUE(s.fill.isEmpty());
  }
}

TEST_F(SectionGeometry, StylesComeFromTheSettingsAndPartOneLosesColours)
{
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(box234(), kBox234Placement);
  OdCmEntityColor red(255, 0, 0);
  // All six faces of the box are coloured red so the parts can show which faces came from the
  // body.
  for (int face = 1; face <= 6; ++face)
    ASSERT_EQ(eOk, g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, face), OdCmColor(red)));
  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
  const int indices[] = {1, 2, 4, 8};
  for (int geometry : indices)
  {
    OdCmColor color;
    // Index 10 plus the geometry kind: 1, 2, 4, 8 give 11, 12, 14, 18, so each output's colour
    // names the setting it took.
    color.setColorIndex(OdInt16(geometry + 10));
    // The first argument, 2, matches the request's section type set by SectionRun.
    s.settings->setColor(2, geometry, color);
  }
  // Pattern and scale are set for kind 2, the kind whose colour the fill takes below.
  s.settings->setHatchPattern(2, 2, OdDbHatch::kPreDefined, L"ANSI31");
  s.settings->setHatchScale(2, 2, 2.5);
  ASSERT_EQ(eOk, s.run(*g, solid.get()));
  ASSERT_EQ(1u, s.part2.size());
  ASSERT_EQ(1u, s.part1.size());
  // Part 2 takes kind 4 (14), part 1 kind 8 (18), the boundary kind 1 (11) and the fill kind 2
  // (12).
  EXPECT_EQ(14, s.part2[0]->colorIndex());
  EXPECT_EQ(18, s.part1[0]->colorIndex());
  for (const OdDbEntityPtr& e : s.boundary)
    EXPECT_EQ(11, e->colorIndex());
  ASSERT_EQ(1u, s.fill.size());
  EXPECT_EQ(12, s.fill[0]->colorIndex());
  OdDbHatchPtr hatch = OdDbHatch::cast(s.fill[0].get());
  EXPECT_EQ(OdString(L"ANSI31"), hatch->patternName());
  EXPECT_EQ(2.5, hatch->patternScale());

  // Part 2's faces keep the body's colour where they came from its faces; part 1, made after it, has none.
  auto coloredFaces = [](const OdDbEntityPtr& part) {
    std::unique_ptr<ACIS::File> file = bodyOfEntity(part.get());
    OdBrBrep brep;
    brep.set(file.get());
    int n = 0;
    OdBrBrepFaceTraverser faces;
    for (faces.setBrep(brep); !faces.done(); faces.next())
    {
      OdCmEntityColor c;
      if (faces.getFace().getColor(c) && c.color() == OdCmEntityColor(255, 0, 0).color())
        ++n;
    }
    return n;
  };
  // The half box has six faces; five are pieces of the body's faces and the sixth, at the cut, is
  // not red.
  EXPECT_EQ(5, coloredFaces(s.part2[0]));
  EXPECT_EQ(0, coloredFaces(s.part1[0]));

  // With the flag pointer part 2 keeps the properties it took from the entity.
  SectionRun flagged(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
  // Part 2's colour setting is ByBlock and the entity is given index 6 after it was built, so a
  // result of 6 can only have come from the entity.
  flagged.settings->setColor(2, 4, OdCmColor(OdCmEntityColor::kByBlock));
  solid->setColorIndex(6);
  bool flag = false;
  ASSERT_EQ(eOk, flagged.run(*g, solid.get(), &flag));
  ASSERT_EQ(1u, flagged.part2.size());
  EXPECT_EQ(6, flagged.part2[0]->colorIndex());
}

// Skips when the corpus directory is unset or the file reads empty; otherwise the file must hold
// exactly two bodies.
TEST_F(SectionGeometry, SampleBodiesFromTheCorpus)
{
  const std::string bytes = acistest::readFileBytes(acistest::corpusDir() + "/sample01.sat");
  if (acistest::corpusDir().empty() || bytes.empty())
    GTEST_SKIP() << "no corpus";
  OdArray<ACIS::File*> files;
  ASSERT_TRUE(ACIS::File::In(streamOf(bytes), nullptr, true, files, nullptr));
  ASSERT_EQ(2u, files.size());
  struct Expected
  {
    double half, ring, length;
    int loops;
  };
  // The sphere of radius 20 (a disc at z = 0) and the hollow box of sides 55 and 50 (a ring in two loops).
  for (ACIS::File* file : files)
  {
    OdSmartPtr<OdModelerGeometryImpl> g = implOf(file);
    OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
    OdGeExtents3d ext;
    ASSERT_EQ(eOk, solid->getGeomExtents(ext));
    // The sphere reaches no further than x = 20; the box, with sides 55, reaches past 21, which
    // tells the two apart.
    const bool sphere = ext.maxPoint().x < 21;
    SCOPED_TRACE(sphere ? "sphere" : "hollow box");
    const Expected e = sphere ? Expected{2 * kPi * 8000 / 3, 400 * kPi, 40 * kPi, 1}
                              : Expected{(55.0 * 55 * 55 - 50.0 * 50 * 50) / 2, 55.0 * 55 - 50.0 * 50, 4 * 105, 2};
    SectionRun s(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
    ASSERT_EQ(eOk, s.run(*g, solid.get()));
    expectPart(s.part2, OdDb3dSolid::desc(), e.half);
    expectPart(s.part1, OdDb3dSolid::desc(), e.half);
    ASSERT_EQ(1u, s.fill.size());
    EXPECT_EQ(e.loops, OdDbHatch::cast(s.fill[0].get())->numLoops());
    EXPECT_NEAR(e.ring, hatchArea(s.fill[0]), 1e-6 * e.ring);
    EXPECT_NEAR(e.length, totalLength(s.boundary), 1e-6 * e.length);
  }
}

namespace
{
// One failure: the name traces it, arrange sets it up, code is the result run must give.
struct FailureCase
{
  const char* name;
  // Sets the run up to fail (the request, the hooks); the geometry and entity may be replaced.
  std::function<void(SectionRun&, OdDbEntityPtr&)> arrange;
  OdResult code;
};
}  // namespace

TEST_F(SectionGeometry, FailuresAnswerTheirCodes)
{
  const FailureCase cases[] = {
    {"the part-2 Boolean fails", [](SectionRun&, OdDbEntityPtr&) { MdTestHooks::forceCode("boolean", 7); },
     eInvalidContext},
    {"the part-1 Boolean fails", [](SectionRun&, OdDbEntityPtr&) {
       MdTestHooks::delayForces("boolean", 1);
       MdTestHooks::forceCode("boolean", 5);
     }, eInvalidContext},
    {"the cut fails", [](SectionRun&, OdDbEntityPtr&) {
       // Two Booleans pass, so the forced code hits the third, the cut.
       MdTestHooks::delayForces("boolean", 2);
       MdTestHooks::forceCode("boolean", 7);
     }, eInvalidContext},
    {"a part keeps a mark of the box", [](SectionRun&, OdDbEntityPtr&) {
       MdTestHooks::forceInputAsResult("boolean", 1);
     }, eInvalidContext},
    {"the cut keeps a mark of the sheet", [](SectionRun&, OdDbEntityPtr&) {
       MdTestHooks::delayForces("boolean", 2);
       MdTestHooks::forceInputAsResult("boolean", 0);
     }, eInvalidContext},
    {"the cut attribute is not registered", [](SectionRun&, OdDbEntityPtr&) {
       OdDbSectionViewCutAttrib::rxUninit();
     }, eNotInitializedYet},
    {"the part cannot take its geometry", [](SectionRun&, OdDbEntityPtr&) {
       OdDbTestHooks::failNextSetModelerGeometry(eInvalidInput);
     }, eInvalidContext},
    {"the entity has no extents", [](SectionRun&, OdDbEntityPtr& entity) {
       // A new solid with no body has no extents; run still uses g, but with this entity.
       entity = OdDb3dSolid::createObject();
     }, eInvalidContext},
    {"the transfer of a part fails", [](SectionRun&, OdDbEntityPtr&) {
       MdTestHooks::setFinishMode(MdTestHooks::kFinishThrowsOdError, eNotApplicable);
     }, eNotApplicable},
    {"no settings", [](SectionRun& s, OdDbEntityPtr&) { s.request.m_pSettings = nullptr; }, eInvalidInput},
    {"no section", [](SectionRun& s, OdDbEntityPtr&) { s.request.m_pSection = nullptr; }, eInvalidInput},
    {"no array for a part asked for", [](SectionRun& s, OdDbEntityPtr&) { s.request.m_pPart1Entities = nullptr; },
     eInvalidInput},
    {"no array for the fill asked for", [](SectionRun& s, OdDbEntityPtr&) { s.request.m_pFillEntities = nullptr; },
     eInvalidInput},
    {"an entity of another class", [](SectionRun&, OdDbEntityPtr& entity) { entity = OdDbLine::createObject(); },
     eInvalidInput},
  };
  for (const FailureCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    MdTestHooks::reset();
    // Each case starts from a fresh geometry and entity, so one case's damage does not reach the
    // next.
    OdSmartPtr<OdModelerGeometryImpl> g = implOf(box234(), kBox234Placement);
    OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
    SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
    c.arrange(s, solid);
    AssertCapture quiet;
    EXPECT_EQ(c.code, s.run(*g, solid.get()));
    // The global state a case may have changed is restored after the run: the cut attribute's
    // registration, the finish mode and the forced setModelerGeometry failure.
    if (!OdDbSectionViewCutAttrib::desc())
      OdDbSectionViewCutAttrib::rxInit();
    MdTestHooks::setFinishMode(MdTestHooks::kFinishNormally);
    OdDbTestHooks::failNextSetModelerGeometry(eOk);
    // Only refusals of the input are required to leave every output array empty; later failures
    // may leave parts behind.
    if (c.code == eInvalidInput)
    {
      EXPECT_TRUE(s.part2.isEmpty() && s.part1.isEmpty() && s.boundary.isEmpty() && s.fill.isEmpty());
    }
  }
}

// A failing cut does not remove parts already made: both parts stay, boundary and fill stay empty,
// and all three Booleans were called.
TEST_F(SectionGeometry, ResultsMadeBeforeAFailureStay)
{
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(box234(), kBox234Placement);
  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
  // The cut, the third Boolean, fails; both parts were made before it.
  MdTestHooks::delayForces("boolean", 2);
  MdTestHooks::forceCode("boolean", 7);
  EXPECT_EQ(eInvalidContext, s.run(*g, solid.get()));
  EXPECT_EQ(1u, s.part2.size());
  EXPECT_EQ(1u, s.part1.size());
  EXPECT_TRUE(s.boundary.isEmpty());
  EXPECT_TRUE(s.fill.isEmpty());
  EXPECT_EQ(3u, booleanCalls("boolean").size());
}

// A section in boundary or volume state, or a plane with other than two vertices, runs no Boolean;
// only the completion step runs over the arrays.
TEST_F(SectionGeometry, ASectionInAnotherStateOrWithOtherVertexCountsOnlyFinishes)
{
  OdSmartPtr<OdModelerGeometryImpl> g = implOf(box234(), kBox234Placement);
  OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
  struct Case
  {
    const char* name;
    OdDbSection::State state;
    int vertices;
  };
  const Case cases[] = {{"boundary", OdDbSection::kBoundary, 2}, {"volume", OdDbSection::kVolume, 2},
                        {"one vertex", OdDbSection::kPlane, 1}, {"three vertices", OdDbSection::kPlane, 3}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    MdTestHooks::reset();
    SectionRun s(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
    s.section->setState(c.state);
    OdGePoint3dArray points;
    // Vertices (1, i, 0) for i from 0, giving one, two or three points.
    for (int i = 0; i < c.vertices; ++i)
      points.append(OdGePoint3d(1, i, 0));
    s.section->setVertices(points);
    // What the caller put in the part-1 array is still styled by the completion step.
    OdDbLinePtr earlier = OdDbLine::createObject();
    s.part1.push_back(earlier);
    OdCmColor color;
    color.setColorIndex(9);
    // Kind 8 is part 1's colour, as the styles test shows.
    s.settings->setColor(2, 8, color);
    ASSERT_EQ(eOk, s.run(*g, solid.get()));
    EXPECT_TRUE(booleanCalls("boolean").empty());
    // Part 1 holds only the caller's line, now coloured 9 by the completion step.
    EXPECT_EQ(1u, s.part1.size());
    EXPECT_EQ(9, earlier->colorIndex());
    EXPECT_TRUE(s.part2.isEmpty() && s.boundary.isEmpty() && s.fill.isEmpty());
  }
}
