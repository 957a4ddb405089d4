// Hatches (plane, pattern, loops, area), sections and their settings, and what sections ask of entities: their
// properties taken from another entity, the material by id, the modeler geometry given and taken.
#include "DbTestSupport.h"

#include "DbHatch.h"
#include "DbLinetypeTable.h"
#include "DbModelerEntities.h"
#include "DbNamedObjects.h"
#include "DbSection.h"
#include "DbTestHooks.h"
#include "Ge/GeCircArc2d.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GePlane.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// This builds a closed square of four heap-allocated segments from corner (x0, y0).
// Counter-clockwise, edge i runs from p[i] to p[(i+1)%4]. Clockwise, the order is p0→p3, p3→p2,
// p2→p1, p1→p0, because a = (4−i)%4 and b = (3−i)%4.
OdDbHatch::EdgeArray square(double x0, double y0, double side, bool clockwise = false) {
  OdGePoint2d p[4] = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
  OdDbHatch::EdgeArray edges;
  for (int i = 0; i < 4; ++i) {
    const int a = clockwise ? (4 - i) % 4 : i, b = clockwise ? (3 - i) % 4 : (i + 1) % 4;
    edges.push_back(new OdGeLineSeg2d(p[a], p[b]));
  }
  return edges;
}

}  // namespace

TEST(Hatches, LoopsKeepTheirTypesAndCurvesAndEncloseTheirArea) {
  OdDbHatchPtr hatch = OdDbHatch::createObject();
  EXPECT_EQ(0, hatch->numLoops());
  EXPECT_FALSE(hatch->associative());
  // The outer loop is a 10×10 square at the origin.
  hatch->appendOrderedLoop(OdDbHatch::kExternal, square(0, 0, 10));
  // A hole given clockwise and one given with its edges out of order and turned.
  hatch->appendOrderedLoop(OdDbHatch::kDefault, square(1, 1, 2, true));
  // Swapping edges 1 and 3 and reversing edge 2 breaks the chain on purpose. appendLoop, unlike
  // appendOrderedLoop, accepts the edges in this state.
  OdDbHatch::EdgeArray shuffled = square(5, 5, 3);
  std::swap(shuffled[1], shuffled[3]);
  shuffled[2]->reverseParam();
  hatch->appendLoop(OdDbHatch::kDefault, shuffled);
  ASSERT_EQ(3, hatch->numLoops());
  EXPECT_EQ(OdDbHatch::kExternal, hatch->loopTypeAt(0));
  OdInt32 type = -1;
  OdDbHatch::EdgeArray edges;
  // getLoopAt returns the stored edges of the shuffled loop, and the checks below find them
  // chained head to tail.
  hatch->getLoopAt(2, type, edges);
  EXPECT_EQ(OdDbHatch::kDefault, type);
  ASSERT_EQ(4u, edges.size());
  for (unsigned i = 0; i < 4; ++i) {
    OdGePoint2d end, next;
    ASSERT_TRUE(edges[i]->hasEndPoint(end));
    ASSERT_TRUE(edges[(i + 1) % 4]->hasStartPoint(next));
    EXPECT_TRUE(end.isEqualTo(next)) << "chained head to tail, curve " << i;
  }
  double area = 0;
  ASSERT_EQ(eOk, hatch->getArea(area));
  // The area is 100 − 4 − 9 = 87. Both holes subtract, whatever their direction.
  EXPECT_NEAR(100.0 - 4.0 - 9.0, area, 1e-9);

  // An island inside a hole counts again.
  hatch->appendOrderedLoop(OdDbHatch::kDefault, square(6, 6, 1));
  // The 1×1 island at (6, 6) lies inside the 3×3 hole, which spans 5 to 8, so it adds back: 88.
  ASSERT_EQ(eOk, hatch->getArea(area));
  EXPECT_NEAR(100.0 - 4.0 - 9.0 + 1.0, area, 1e-9);

  // A disc of one arc: its area by integration, not by a polygon.
  OdDbHatchPtr disc = OdDbHatch::createObject();
  // A circle of radius 2 has area 4π ≈ 12.566. A polygon approximation would miss this within
  // 1e-9.
  disc->appendOrderedLoop(OdDbHatch::kExternal, OdDbHatch::EdgeArray{new OdGeCircArc2d(OdGePoint2d(3, 4), 2.0)});
  ASSERT_EQ(eOk, disc->getArea(area));
  EXPECT_NEAR(4 * M_PI, area, 1e-9);
}

// Three loops are refused with eInvalidInput: an empty edge list, a list with a null entry, and a
// square missing its last edge. None of them is added.
TEST(Hatches, RefusedLoopsLeaveTheCurvesWithTheCaller) {
  OdDbHatchPtr hatch = OdDbHatch::createObject();
  EXPECT_EQ(eInvalidInput, thrownCode([&] { hatch->appendLoop(0, OdDbHatch::EdgeArray()); }));
  OdDbHatch::EdgeArray withNull = square(0, 0, 1);
  withNull.push_back(nullptr);
  EXPECT_EQ(eInvalidInput, thrownCode([&] { hatch->appendOrderedLoop(0, withNull); }));
  OdDbHatch::EdgeArray open = square(0, 0, 1);
  // The last segment is deleted before its pointer is removed, so the cleanup loop below frees
  // only the remaining three. The open loop then ends at (0, 1) but starts at (0, 0).
  delete open.last();
  open.removeLast();
  EXPECT_EQ(eInvalidInput, thrownCode([&] { hatch->appendLoop(0, open); }));
  EXPECT_EQ(0, hatch->numLoops());
  // The caller still owns the curves of each refused loop and frees them here.
  for (OdGeCurve2d* c : withNull)
    delete c;
  for (OdGeCurve2d* c : open)
    delete c;
  // loopTypeAt on a hatch with no loops throws eInvalidIndex.
  EXPECT_EQ(eInvalidIndex, thrownCode([&] { hatch->loopTypeAt(0); }));
}

// With normal +X and elevation 5, the plane's origin lies at x = 5, and plane point (0, 0) maps to
// (5, 0, 0).
TEST(Hatches, PlaneFollowsNormalAndElevationAndMovesWithTheLoops) {
  OdDbHatchPtr hatch = OdDbHatch::createObject();
  hatch->setNormal(OdGeVector3d(1, 0, 0));
  hatch->setElevation(5);
  OdGePlane plane;
  OdDb::Planarity planarity;
  ASSERT_EQ(eOk, hatch->getPlane(plane, planarity));
  EXPECT_EQ(OdDb::kPlanar, planarity);
  EXPECT_TRUE(plane.normal().isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_NEAR(5.0, plane.pointOnPlane().x, 1e-12);
  // Plane coordinates (x along the normal's perpVector) are the loops' coordinates.
  EXPECT_TRUE(plane.evalPoint(OdGePoint2d(0, 0)).isEqualTo(OdGePoint3d(5, 0, 0)));
  // A zero normal has no direction and is refused.
  EXPECT_EQ(eInvalidInput, thrownCode([&] { hatch->setNormal(OdGeVector3d()); }));

  hatch->appendOrderedLoop(OdDbHatch::kExternal, square(0, 0, 2));
  // The world points of the loop's corners, before and after a turn and a move.
  auto corners = [&]() {
    OdGePlane pl;
    OdDb::Planarity pn;
    hatch->getPlane(pl, pn);
    OdInt32 t;
    OdDbHatch::EdgeArray loop;
    hatch->getLoopAt(0, t, loop);
    std::vector<OdGePoint3d> points;
    for (const OdGeCurve2d* c : loop) {
      OdGePoint2d s;
      c->hasStartPoint(s);
      points.push_back(pl.evalPoint(s));
    }
    return points;
  };
  const std::vector<OdGePoint3d> before = corners();
  // The rotation followed by the translation is a rigid motion. Each corner after the transform
  // must equal move applied to the corner before it, and the area stays 2 × 2 = 4.
  const OdGeMatrix3d move = OdGeMatrix3d::rotation(0.7, OdGeVector3d(0, 1, 1).normal()) *
                            OdGeMatrix3d::translation(OdGeVector3d(3, -2, 8));
  ASSERT_EQ(eOk, hatch->transformBy(move));
  const std::vector<OdGePoint3d> after = corners();
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(after[i].isEqualTo(move * before[i], OdGeTol(1e-9))) << "corner " << i;
  OdGeExtents3d box;
  ASSERT_EQ(eOk, hatch->getGeomExtents(box));
  // before[2] is the world point of plane corner (2, 2), the corner opposite the origin.
  EXPECT_TRUE(box.contains(move * before[2], OdGeTol(1e-9)));
  double area = 0;
  hatch->getArea(area);
  EXPECT_NEAR(4.0, area, 1e-9);
  // A copy has loops of its own.
  OdDbHatchPtr copy = hatch->clone();
  hatch->appendOrderedLoop(0, square(0, 0, 1));
  EXPECT_EQ(1, copy->numLoops());
  EXPECT_TRUE(copy->normal().isEqualTo(hatch->normal()));
}

// isSolidFill holds only for the predefined type named SOLID, matched in any case. The
// user-defined type named SOLID does not count.
TEST(Hatches, PatternsAndSolidFill) {
  OdDbHatchPtr hatch = OdDbHatch::createObject();
  EXPECT_FALSE(hatch->isSolidFill());
  hatch->setPattern(OdDbHatch::kPreDefined, L"solid");
  EXPECT_TRUE(hatch->isSolidFill());
  hatch->setPattern(OdDbHatch::kUserDefined, L"SOLID");
  EXPECT_FALSE(hatch->isSolidFill());
  // The pattern name, type, angle, scale and space each read back exactly as set.
  hatch->setPattern(OdDbHatch::kPreDefined, L"ANSI31");
  hatch->setPatternAngle(0.5);
  hatch->setPatternScale(2);
  hatch->setPatternSpace(3);
  EXPECT_EQ(OdString(L"ANSI31"), hatch->patternName());
  EXPECT_EQ(OdDbHatch::kPreDefined, hatch->patternType());
  EXPECT_EQ(0.5, hatch->patternAngle());
  EXPECT_EQ(2.0, hatch->patternScale());
  EXPECT_EQ(3.0, hatch->patternSpace());
}

// A new section is in plane state with no vertices, so vertex 0 is already out of range.
TEST(Sections, StateVerticesAndViewingDirection) {
  OdDbSectionPtr section = OdDbSection::createObject();
  EXPECT_EQ(OdDbSection::kPlane, section->state());
  EXPECT_EQ(0, section->numVertices());
  OdGePoint3d p;
  EXPECT_EQ(eInvalidIndex, section->getVertex(0, p));
  section->setVertices(OdGePoint3dArray{OdGePoint3d(1, 0, 0), OdGePoint3d(1, 5, 0)});
  section->setViewingDirection(OdGeVector3d(2, 0, 0));
  section->setState(OdDbSection::kBoundary);
  EXPECT_EQ(2, section->numVertices());
  ASSERT_EQ(eOk, section->getVertex(1, p));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(1, 5, 0)));
  EXPECT_EQ(eInvalidIndex, section->getVertex(2, p));
  EXPECT_EQ(eInvalidInput, thrownCode([&] { section->setViewingDirection(OdGeVector3d()); }));
  // Rotating a quarter turn about Z maps vertex (1, 0, 0) to (0, 1, 0), and the viewing direction
  // to +Y.
  ASSERT_EQ(eOk, section->transformBy(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis)));
  // The direction is normalised before the comparison, so the stored length of 2 is not checked.
  EXPECT_TRUE(section->viewingDirection().normal().isEqualTo(OdGeVector3d(0, 1, 0)));
  section->getVertex(0, p);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(0, 1, 0)));
  // The clone keeps the boundary state and both vertices.
  OdDbSectionPtr copy = section->clone();
  EXPECT_EQ(OdDbSection::kBoundary, copy->state());
  EXPECT_EQ(2, copy->numVertices());
}

// Every property reads under a read open and changes only under a write open, as a hatch and a section in model
// space opened for read show.
TEST(HatchesAndSections, PropertiesReadOpenForReadAndChangeOnlyOpenForWrite) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbObjectId hatchId, sectionId;
  {
    // The inner scope releases the hatch, the section and model space, so the read opens below
    // succeed.
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setElevation(2);
    hatchId = space->appendOdDbEntity(hatch.get());
    OdDbSectionPtr section = OdDbSection::createObject();
    section->setState(OdDbSection::kVolume);
    sectionId = space->appendOdDbEntity(section.get());
  }
  OdDbHatchPtr hatch = hatchId.safeOpenObject();
  OdDbSectionPtr section = sectionId.safeOpenObject();
  EXPECT_EQ(2.0, hatch->elevation());
  EXPECT_EQ(OdDbSection::kVolume, section->state());
  struct Change {
    const char* name;
    std::function<void()> call;
  };
  // Every lambda calls through the read-open pointers and must throw eNotOpenForWrite. The reads
  // afterwards find elevation 2, the unchanged Z normal, the volume state and no vertices.
  const Change changes[] = {
    {"normal", [&] { hatch->setNormal(OdGeVector3d::kXAxis); }},
    {"elevation", [&] { hatch->setElevation(1); }},
    {"associative", [&] { hatch->setAssociative(true); }},
    {"pattern", [&] { hatch->setPattern(OdDbHatch::kPreDefined, L"SOLID"); }},
    {"pattern angle", [&] { hatch->setPatternAngle(1); }},
    {"pattern scale", [&] { hatch->setPatternScale(2); }},
    {"pattern space", [&] { hatch->setPatternSpace(3); }},
    {"state", [&] { section->setState(OdDbSection::kPlane); }},
    {"vertices", [&] { section->setVertices(OdGePoint3dArray{OdGePoint3d(), OdGePoint3d(1, 0, 0)}); }},
    {"viewing direction", [&] { section->setViewingDirection(OdGeVector3d::kXAxis); }},
  };
  for (const Change& c : changes)
    EXPECT_EQ(eNotOpenForWrite, thrownCode(c.call)) << c.name;
  EXPECT_EQ(2.0, hatch->elevation());
  EXPECT_TRUE(hatch->normal().isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_EQ(OdDbSection::kVolume, section->state());
  EXPECT_EQ(0, section->numVertices());
}

// Styles are looked up by a pair of integer arguments. A new settings object returns a ByLayer
// colour, layer "0", ByLayer linetype, scale 1, ByLayer weight, ByLayer plot style and the
// predefined SOLID pattern.
TEST(SectionSettings, StylesPerSectionTypeAndGeometryWithDefaults) {
  OdDbSectionSettingsPtr settings = OdDbSectionSettings::createObject();
  EXPECT_TRUE(settings->color(1, 2).isByLayer());
  EXPECT_EQ(OdString(L"0"), settings->layer(1, 2));
  EXPECT_EQ(OdString(L"ByLayer"), settings->linetype(1, 2));
  EXPECT_EQ(1.0, settings->linetypeScale(1, 2));
  EXPECT_EQ(OdDb::kLnWtByLayer, settings->lineWeight(1, 2));
  EXPECT_EQ(OdString(L"ByLayer"), settings->plotStyleName(1, 2));
  OdDbHatch::HatchPatternType type;
  OdString name;
  settings->getHatchPattern(1, 2, type, name);
  EXPECT_EQ(OdDbHatch::kPreDefined, type);
  EXPECT_EQ(OdString(L"SOLID"), name);

  OdCmColor red;
  red.setColorIndex(1);
  settings->setColor(2, 8, red);
  settings->setLayer(2, 8, L"Cut");
  settings->setHatchPattern(2, 2, OdDbHatch::kUserDefined, L"_USER");
  settings->setHatchSpacing(2, 2, 0.25);
  settings->setLineWeight(2, 1, OdDb::LineWeight(50));
  // Each pair keeps its own styles; the others stay at the defaults.
  EXPECT_EQ(1, settings->color(2, 8).colorIndex());
  EXPECT_TRUE(settings->color(1, 8).isByLayer());
  EXPECT_EQ(OdString(L"Cut"), settings->layer(2, 8));
  EXPECT_EQ(OdString(L"0"), settings->layer(2, 4));
  settings->getHatchPattern(2, 2, type, name);
  EXPECT_EQ(OdDbHatch::kUserDefined, type);
  EXPECT_EQ(0.25, settings->hatchSpacing(2, 2));
  EXPECT_EQ(OdDb::LineWeight(50), settings->lineWeight(2, 1));
  OdDbSectionSettingsPtr copy = settings->clone();
  EXPECT_EQ(OdString(L"Cut"), copy->layer(2, 8));
}

// The source takes its layer from another database.
TEST(EntityProperties, TakenFromAnotherEntityAndMaterialById) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabasePtr other = OdDbDatabase::createObject();
  const OdDbObjectId walls = addLayer(other.get(), L"Walls");
  OdDbLinePtr source = OdDbLine::createObject();
  source->setLayer(walls);
  source->setColorIndex(3);
  source->setLineWeight(OdDb::LineWeight(35));
  source->setMaterial(OdString(L"Global"));
  OdDbLinePtr target = OdDbLine::createObject();
  target->setDatabaseDefaults(db.get());
  // setPropertiesFrom overrides the defaults taken from db with the source's layer, colour, line
  // weight and material.
  target->setPropertiesFrom(source.get());
  // The layer of the other drawing is taken as it is.
  EXPECT_EQ(walls, target->layerId());
  EXPECT_EQ(3, target->colorIndex());
  EXPECT_EQ(OdDb::LineWeight(35), target->lineWeight());
  EXPECT_EQ(OdString(L"Global"), target->material());
  // A null source throws eNullEntityPointer.
  EXPECT_EQ(eNullEntityPointer, thrownCode([&] { target->setPropertiesFrom(nullptr); }));

  // The material's object in the drawing, and the material set by the id of one of another drawing.
  const OdDbObjectId lineId = appendLine(db.get(), OdGePoint3d(), OdGePoint3d(1, 0, 0));
  OdDbLinePtr resident = lineId.safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId byLayer = resident->materialId();
  ASSERT_FALSE(byLayer.isNull());
  EXPECT_EQ(OdString(L"ByLayer"), OdDbMaterial::cast(byLayer.openObject().get())->name());
  OdDbLinePtr loose = OdDbLine::createObject();
  EXPECT_TRUE(loose->materialId().isNull());
  // Setting the material by that id gives the name ByLayer, while the id of a line is refused with
  // eWrongObjectType.
  loose->setMaterial(byLayer, false);
  EXPECT_EQ(OdString(L"ByLayer"), loose->material());
  EXPECT_EQ(eWrongObjectType, thrownCode([&] { loose->setMaterial(lineId, false); }));
}

// getModelerGeometry returns null for an empty solid, for null and for a line. setModelerGeometry
// refuses null geometry, and exploding a solid with no shape fails with pieces left empty.
TEST(ModelerEntities, GeometryIsGivenAndTakenThroughTheFreeFunctions) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  EXPECT_TRUE(getModelerGeometry(solid.get()).isNull());
  EXPECT_TRUE(getModelerGeometry(nullptr).isNull());
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_TRUE(getModelerGeometry(line.get()).isNull());
  EXPECT_EQ(eInvalidInput, setModelerGeometry(solid.get(), nullptr));
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(eInvalidInput, solid->explode(pieces)) << "no shape to explode";
  EXPECT_TRUE(pieces.isEmpty());

  // A refusal forced by the test hook changes nothing and is used up.
  OdDbTestHooks::failNextSetModelerGeometry(eInvalidContext);
  EXPECT_EQ(eInvalidContext, setModelerGeometry(line.get(), nullptr));
  EXPECT_EQ(eInvalidInput, setModelerGeometry(line.get(), nullptr));
}
