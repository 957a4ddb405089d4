// 3D polylines: vertices owned by the polyline, before and after it is resident; explosion into lines and into
// a block; transformation and extents over the vertices.
#include "Db3dPolyline.h"
#include "DbTestSupport.h"

namespace {

// Builds a polyline that is not in any database, with one vertex per point, in the given order.
OdDb3dPolylinePtr polylineThrough(std::initializer_list<OdGePoint3d> points) {
  OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& p : points) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->setPosition(p);
    polyline->appendVertex(vertex.get());
  }
  return polyline;
}

// Appends the entity to the model space of db and returns its new id; the space record is open
// only during the call.
OdDbObjectId appendToModelSpace(OdDbDatabase* db, OdDbEntity* entity) {
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(entity);
}

// Collects the vertex positions in iterator order; the default iterator skips erased vertices, as
// the first test shows.
std::vector<OdGePoint3d> positions(const OdDb3dPolyline& polyline) {
  std::vector<OdGePoint3d> seen;
  for (OdDbObjectIteratorPtr it = polyline.vertexIterator(); !it->done(); it->step())
    seen.push_back(OdDb3dPolylineVertexPtr(it->entity())->position());
  return seen;
}

// Start and end of each line.
std::vector<std::pair<OdGePoint3d, OdGePoint3d>> segments(const OdRxObjectPtrArray& pieces) {
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> out;
  for (const OdRxObjectPtr& piece : pieces) {
    OdDbLinePtr line = OdDbLine::cast(piece.get());
    // A piece that is not a line fails the test and is left out, so the caller's count check sees
    // fewer pairs.
    EXPECT_FALSE(line.isNull());
    if (!line.isNull()) out.push_back({line->startPoint(), line->endPoint()});
  }
  return out;
}

// Four points shared by the tests: kA to kB lies on the X axis, while kC and kD rise in Z.
const OdGePoint3d kA(0, 0, 0), kB(1, 0, 0), kC(1, 1, 1), kD(0, 1, 2);

TEST(Polyline3d, KeepsItsVerticesUntilResidentThenOwnsThemInTheDatabase) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDb3dPolylinePtr polyline = polylineThrough({kA, kB, kC});
  // Before the polyline is in a database, its iterator reaches the vertices but reports a null id
  // for them.
  EXPECT_TRUE(polyline->vertexIterator()->objectId().isNull());
  EXPECT_EQ(positions(*polyline), (std::vector<OdGePoint3d>{kA, kB, kC}));

  const OdDbObjectId id = appendToModelSpace(db.get(), polyline.get());
  std::vector<OdDbObjectId> vertexIds;
  for (OdDbObjectIteratorPtr it = polyline->vertexIterator(); !it->done(); it->step()) vertexIds.push_back(it->objectId());
  ASSERT_EQ(vertexIds.size(), 3u);
  // Once the polyline is added, each of its three vertices has an id and is owned by the polyline.
  for (const OdDbObjectId& v : vertexIds) EXPECT_EQ(v.safeOpenObject()->ownerId(), id);

  // A vertex appended to the resident polyline is resident at once.
  OdDb3dPolylineVertexPtr more = OdDb3dPolylineVertex::createObject();
  more->setPosition(kD);
  const OdDbObjectId moreId = polyline->appendVertex(more.get());
  EXPECT_FALSE(moreId.isNull());
  EXPECT_EQ(more->ownerId(), id);
  // Both pointers are released so that the erase and the reopen below can open these objects by
  // id.
  more.release();
  polyline.release();

  // Erased vertices are skipped, unless asked for.
  vertexIds[1].safeOpenObject(OdDb::kForWrite)->erase();
  OdDb3dPolylinePtr reread = id.safeOpenObject();
  EXPECT_EQ(positions(*reread), (std::vector<OdGePoint3d>{kA, kC, kD}));
  int all = 0;
  // With these arguments the walk includes the erased vertex, so it counts all four, against the
  // three positions of the default walk.
  for (OdDbObjectIteratorPtr it = reread->vertexIterator(false); !it->done(); it->step(true, false)) ++all;
  EXPECT_EQ(all, 4);
}

// Null and resident vertices are refused, with eNullObjectPointer and eAlreadyInDb, and the
// polyline keeps its one vertex.
TEST(Polyline3d, RefusesNullAndResidentVertices) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDb3dPolylinePtr polyline = polylineThrough({kA});
  EXPECT_EQ(thrownCode([&] { polyline->appendVertex(nullptr); }), eNullObjectPointer);
  OdDb3dPolylineVertexPtr resident = OdDb3dPolylineVertex::createObject();
  // addOdDbObject makes the vertex resident in db before it is offered to the polyline.
  db->addOdDbObject(resident.get());
  EXPECT_EQ(thrownCode([&] { polyline->appendVertex(resident.get()); }), eAlreadyInDb);
  EXPECT_EQ(positions(*polyline).size(), 1u);
}

// One explode row: the vertices, whether the polyline is closed, and the number of lines expected.
struct ExplodeCase {
  const char* label;
  std::vector<OdGePoint3d> points;
  bool closed;
  size_t lines;
};

void PrintTo(const ExplodeCase& c, std::ostream* os) { *os << c.label; }

class Polyline3dExplode : public testing::TestWithParam<ExplodeCase> {};

// Explode must give line i from point i to the next point with the polyline's color and linetype
// scale, leave each line outside the database, and keep the polyline's own vertices.
TEST_P(Polyline3dExplode, GivesOneLineWithThePolylinesPropertiesPerSegment) {
  const ExplodeCase& c = GetParam();
  OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& p : c.points) {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
    v->setPosition(p);
    polyline->appendVertex(v.get());
  }
  if (c.closed) polyline->makeClosed();
  polyline->setColorIndex(3);
  polyline->setLinetypeScale(2.5);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(polyline->explode(pieces), eOk);
  const auto lines = segments(pieces);
  ASSERT_EQ(lines.size(), c.lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].first, c.points[i]);
    // The modulo wraps the closing segment back to the first vertex: in ClosedFour, i=3 gives
    // (3+1)%4=0, which is the line from kD to kA.
    EXPECT_EQ(lines[i].second, c.points[(i + 1) % c.points.size()]);
    OdDbLinePtr line = OdDbLine::cast(pieces[i].get());
    EXPECT_EQ(line->colorIndex(), 3);
    EXPECT_EQ(line->linetypeScale(), 2.5);
    EXPECT_FALSE(line->isDBRO());
  }
  EXPECT_EQ(positions(*polyline).size(), c.points.size());
}

// Fewer than two vertices give no lines; n open vertices give n-1 lines and n closed vertices give
// n, but a closed pair gives one line, not two.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Polyline3dExplode,
    testing::Values(ExplodeCase{"Empty", {}, false, 0}, ExplodeCase{"OneVertex", {kA}, false, 0},
                    ExplodeCase{"FourVertices", {kA, kB, kC, kD}, false, 3},
                    ExplodeCase{"ClosedFour", {kA, kB, kC, kD}, true, 4},
                    ExplodeCase{"ClosedTwo", {kA, kB}, true, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Exploding a resident polyline of three vertices into model space adds two lines owned by model
// space, and the source keeps its vertices.
TEST(Polyline3d, ExplodesIntoABlockAllOrNothing) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDb3dPolylinePtr polyline = polylineThrough({kA, kB, kC});
  const OdDbObjectId id = appendToModelSpace(db.get(), polyline.get());
  polyline.release();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDb3dPolylinePtr source = id.safeOpenObject();
  OdDbObjectIdArray ids;
  ASSERT_EQ(source->explodeToBlock(space.get(), &ids), eOk);
  ASSERT_EQ(ids.size(), 2u);
  for (const OdDbObjectId& line : ids) {
    EXPECT_EQ(line.safeOpenObject()->ownerId(), db->getModelSpaceId());
    EXPECT_TRUE(OdDbLine::cast(line.safeOpenObject().get()).get());
  }
  EXPECT_EQ(positions(*source).size(), 3u);
  // A block that is not open for write takes nothing: no piece is left behind.
  space.release();
  OdDbBlockTableRecordPtr readOnly = db->getModelSpaceId().safeOpenObject();
  OdDbObjectIdArray none;
  // With the block open only for read, the call gives eNotOpenForWrite and puts no id in the
  // array.
  EXPECT_EQ(source->explodeToBlock(readOnly.get(), &none), eNotOpenForWrite);
  EXPECT_TRUE(none.empty());
  int entities = 0;
  for (OdDbObjectIteratorPtr it = readOnly->newIterator(); !it->done(); it->step()) ++entities;
  EXPECT_EQ(entities, 3);  // the polyline and the two lines of the first explosion
  // A null block gives eNullObjectPointer.
  EXPECT_EQ(source->explodeToBlock(nullptr), eNullObjectPointer);
}

// A line has no explode of its own, so both forms report eNotApplicable.
TEST(Entity, ExplodesIntoNothingByDefault) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbLinePtr line = OdDbLine::createObject();
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(line->explode(pieces), eNotApplicable);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(line->explodeToBlock(space.get()), eNotApplicable);
}

TEST(Polyline3d, MovesAndMeasuresItsVerticesAndCopiesThem) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDb3dPolylinePtr polyline = polylineThrough({kA, kB, kC});
  polyline->makeClosed();
  const OdDbObjectId id = appendToModelSpace(db.get(), polyline.get());
  // A move by (10,0,0) shifts each of the three vertices, and the extents become the box around
  // the moved vertices, from (10,0,0) to (11,1,1).
  ASSERT_EQ(polyline->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0))), eOk);
  EXPECT_EQ(positions(*polyline), (std::vector<OdGePoint3d>{OdGePoint3d(10, 0, 0), OdGePoint3d(11, 0, 0),
                                                            OdGePoint3d(11, 1, 1)}));
  OdGeExtents3d extents;
  ASSERT_EQ(polyline->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(10, 0, 0));
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(11, 1, 1));

  // The clone copies the closed flag and the positions, but its vertices are copies outside the
  // database with null ids.
  OdDb3dPolylinePtr copy = OdDb3dPolyline::cast(polyline->clone().get());
  EXPECT_TRUE(copy->isClosed());
  EXPECT_EQ(positions(*copy), positions(*polyline));
  EXPECT_TRUE(copy->vertexIterator()->objectId().isNull());

  // A vertex held open for read elsewhere stops the move before any vertex moves.
  OdDbObjectId first = polyline->vertexIterator()->objectId();
  polyline.release();
  // Holding the first vertex open for read makes the transform throw eWasOpenForRead; the
  // positions afterwards still match the copy's, so no vertex moved.
  OdDbObjectPtr held = first.safeOpenObject();
  OdDb3dPolylinePtr writable = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(thrownCode([&] { writable->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))); }),
            eWasOpenForRead);
  held.release();
  EXPECT_EQ(positions(*writable), positions(*copy));

  // An empty polyline has no extents, yet transforming it succeeds with nothing to move.
  OdDb3dPolylinePtr empty = OdDb3dPolyline::createObject();
  EXPECT_EQ(empty->getGeomExtents(extents), eInvalidExtents);
  EXPECT_EQ(empty->transformBy(OdGeMatrix3d::kIdentity), eOk);
}

}  // namespace
