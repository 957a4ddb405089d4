// What blocks hold and how they are named: drawing classes known from the first database on, the co-class of a
// record by its place, the spaces' names, defaults of appended entities, polygon meshes, and the creating
// operations of solids and regions without a modeler.
#include <cmath>
#include <cstring>

#include "DbModelerEntities.h"
#include "DbPolygonMesh.h"
#include "DbRay.h"
#include "DbTestSupport.h"
#include "RxDictionary.h"

namespace {

// Creates a named block record and adds it to the block table, opened for write, returning the new
// record's id. The table pointer is a temporary released at the end of the statement.
OdDbObjectId addBlock(OdDbDatabase* db, const wchar_t* name) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  return OdDbBlockTablePtr(db->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(block.get());
}

// Creating any database puts the drawing classes into the class dictionary. After rxUninit, a
// second database does not register the mesh class again, and createObject throws
// eNotInitializedYet until rxInit runs.
TEST(DrawingClasses, AreInTheClassDictionaryOnceADatabaseIsMadeAndUnloadingStillWorks) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  for (const wchar_t* name : {L"OdDbPolygonMesh", L"OdDbPolygonMeshVertex", L"OdDbHelix", L"OdDbXline", L"OdDbRegion"})
    EXPECT_FALSE(odrxClassDictionary()->getAt(name).isNull()) << OdString(name).c_str();
  OdDbPolygonMesh::rxUninit();
  OdDbDatabasePtr second = OdDbDatabase::createObject();
  EXPECT_TRUE(odrxClassDictionary()->getAt(L"OdDbPolygonMesh").isNull());
  EXPECT_EQ(thrownCode([] { OdDbPolygonMesh::createObject(); }), eNotInitializedYet);
  OdDbPolygonMesh::rxInit();
  EXPECT_FALSE(odrxClassDictionary()->getAt(L"OdDbPolygonMesh").isNull());
  EXPECT_FALSE(OdDbPolygonMesh::createObject().isNull());
}

TEST(BlockRecords, NameTheCoClassOfTheirPlace) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId door = addBlock(db.get(), L"Door");
  struct Place {
    OdDbObjectId id;
    OdUInt32 data1;
  };
  // Model space, paper space and an ordinary block each expect a different value in the first four
  // bytes of their class ID.
  for (const Place& p : {Place{db->getModelSpaceId(), 0xF7A3B8B7}, Place{db->getPaperSpaceId(), 0xA6D908B2},
                         Place{door, 0x4D58BDA1}}) {
    unsigned char clsid[16] = {};
    EXPECT_EQ(OdDbObjectPtr(p.id.safeOpenObject())->getClassID(clsid), eOk);
    OdUInt32 data1 = 0;
    // memcpy reads the first four bytes of the class ID as one 32-bit value in host byte order,
    // without an unaligned or type-punned access.
    std::memcpy(&data1, clsid, sizeof data1);
    EXPECT_EQ(data1, p.data1);
  }
}

TEST(BlockRecords, TheSpacesKeepTheirNamesAndOtherBlocksAreRenamed) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  for (OdDbObjectId id : {db->getModelSpaceId(), db->getPaperSpaceId()}) {
    OdDbBlockTableRecordPtr space = id.safeOpenObject(OdDb::kForWrite);
    const OdString name = space->getName();
    // Renaming either space is refused with eInvalidInput, and the old name is still read back
    // afterwards.
    EXPECT_EQ(thrownCode([&] { space->setName(L"Other"); }), eInvalidInput);
    EXPECT_EQ(space->getName(), name);
  }
  OdDbBlockTableRecordPtr door = addBlock(db.get(), L"Door").safeOpenObject(OdDb::kForWrite);
  door->setName(L"Gate");
  EXPECT_EQ(door->getName(), OdString(L"Gate"));
  // Giving an ordinary block model space's name collides with the existing record and reports
  // eDuplicateRecordName.
  EXPECT_EQ(thrownCode([&] { door->setName(L"*Model_Space"); }), eDuplicateRecordName);
  // Origins with a NaN or infinite coordinate are refused; the finite origin (1,2,3) is then
  // stored.
  EXPECT_EQ(thrownCode([&] { door->setOrigin(OdGePoint3d(std::nan(""), 0, 0)); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { door->setOrigin(OdGePoint3d(0, HUGE_VAL, 0)); }), eInvalidInput);
  door->setOrigin(OdGePoint3d(1, 2, 3));
  EXPECT_EQ(door->origin(), OdGePoint3d(1, 2, 3));
}

TEST(BlockRecords, AnAppendedEntityWithoutLayerOrLinetypeGetsLayerZeroAndByLayer) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId walls = addLayer(db.get(), L"Walls");
  db->setCLAYER(walls);
  db->setCELTYPE(db->getLinetypeContinuousId());
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbLinePtr bare = OdDbLine::createObject();
  // Appending alone ignores the current layer Walls and the Continuous linetype. The bare line
  // gets layer 0 and ByLayer, while setDatabaseDefaults() before appending takes the current ones.
  space->appendOdDbEntity(bare.get());
  EXPECT_EQ(bare->layerId(), db->getLayerZeroId());
  EXPECT_EQ(bare->linetypeId(), db->getLinetypeByLayerId());
  OdDbLinePtr withDefaults = OdDbLine::createObject();
  withDefaults->setDatabaseDefaults(db.get());
  space->appendOdDbEntity(withDefaults.get());
  EXPECT_EQ(withDefaults->layerId(), walls);
  EXPECT_EQ(withDefaults->linetypeId(), db->getLinetypeContinuousId());
}

// ---- polygon meshes

OdDbPolygonMeshPtr meshOf(const std::vector<OdGePoint3d>& points) {
  // The mesh has two rows (M) and half the point count as columns (N), so four points make a 2 by
  // 2 mesh and two points a 2 by 1 mesh.
  OdDbPolygonMeshPtr mesh = OdDbPolygonMesh::createObject();
  mesh->setMSize(2);
  mesh->setNSize(static_cast<OdInt16>(points.size() / 2));
  for (const OdGePoint3d& p : points) {
    OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
    vertex->setPosition(p);
    mesh->appendVertex(vertex.get());
  }
  return mesh;
}

std::vector<OdGePoint3d> positionsOf(const OdDbPolygonMesh& mesh) {
  std::vector<OdGePoint3d> points;
  // Walks the vertices in their stored order and collects each position.
  for (OdDbObjectIteratorPtr it = mesh.vertexIterator(); !it->done(); it->step())
    points.push_back(OdDbPolygonMeshVertexPtr(it->entity())->position());
  return points;
}

TEST(PolygonMesh, KeepsItsVerticesUntilResidentThenOwnsThem) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const std::vector<OdGePoint3d> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, 2}};
  OdDbPolygonMeshPtr mesh = meshOf(points);
  EXPECT_EQ(positionsOf(*mesh), points);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // Once the mesh is in model space, each vertex is owned by the mesh's new id, and positions and
  // sizes are unchanged.
  const OdDbObjectId id = space->appendOdDbEntity(mesh.get());
  OdDbObjectIteratorPtr it = mesh->vertexIterator();
  EXPECT_EQ(it->entity()->ownerId(), id);
  EXPECT_EQ(positionsOf(*mesh), points);
  EXPECT_EQ(mesh->mSize(), 2);
  EXPECT_EQ(mesh->nSize(), 2);
  OdGeExtents3d box;
  // The extents are the per-axis minimum and maximum of the vertices, (0,0,0) to (1,1,2).
  ASSERT_EQ(mesh->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(1, 1, 2));
  ASSERT_EQ(mesh->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5))), eOk);
  // The translation of 5 along z moves the fourth vertex from z 2 to z 7.
  EXPECT_EQ(positionsOf(*mesh)[3], OdGePoint3d(1, 1, 7));
}

TEST(PolygonMesh, VerticesAreErasedAndUnerasedWithTheirMesh) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbPolygonMeshPtr mesh = meshOf({{0, 0, 0}, {1, 0, 0}});
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(mesh.get());
  const OdDbObjectId vertex = mesh->vertexIterator()->objectId();
  // Erasing the mesh erases its vertices too, and erase(false) brings them back.
  ASSERT_EQ(mesh->erase(), eOk);
  EXPECT_TRUE(vertex.isErased());
  ASSERT_EQ(mesh->erase(false), eOk);
  EXPECT_FALSE(vertex.isErased());
  // A vertex that cannot be opened keeps the mesh as it is.
  OdDbObjectPtr held = vertex.safeOpenObject(OdDb::kForRead);
  // held keeps the vertex open for read through this call, so the mesh's erase fails with
  // eWasOpenForRead and the mesh stays unerased.
  EXPECT_EQ(mesh->erase(), eWasOpenForRead);
  EXPECT_FALSE(mesh->isErased());
}

TEST(PolygonMesh, CopiesHoldNewVerticesOfTheSamePlaces) {
  OdDbPolygonMeshPtr mesh = meshOf({{0, 0, 0}, {1, 0, 0}});
  OdDbPolygonMeshPtr copy = OdDbPolygonMesh::createObject();
  // copyFrom gives the copy new vertex objects: moving the copy's first vertex to (9,9,9) leaves
  // the original's first vertex at the origin.
  copy->copyFrom(mesh.get());
  EXPECT_EQ(positionsOf(*copy), positionsOf(*mesh));
  EXPECT_EQ(copy->nSize(), 1);
  OdDbPolygonMeshVertexPtr(copy->vertexIterator()->entity(OdDb::kForWrite))->setPosition(OdGePoint3d(9, 9, 9));
  EXPECT_EQ(positionsOf(*mesh)[0], OdGePoint3d(0, 0, 0));
}

TEST(PolygonMesh, RefusesWhatCannotStandForAMesh) {
  OdDbPolygonMeshPtr mesh = OdDbPolygonMesh::createObject();
  OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
  EXPECT_EQ(thrownCode([&] { mesh->setMSize(-1); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { vertex->setPosition(OdGePoint3d(0, std::nan(""), 0)); }), eInvalidInput);
  // Vertex type 7 is outside the vertex type enumeration and is refused.
  EXPECT_EQ(thrownCode([&] { mesh->appendVertex(vertex.get(), static_cast<OdDb::Vertex3dType>(7)); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { mesh->appendVertex(nullptr); }), eNullObjectPointer);
  OdGeExtents3d box;
  // An empty mesh has no vertices to bound, so it reports eInvalidExtents, and the refused size -1
  // left mSize at 0.
  EXPECT_EQ(mesh->getGeomExtents(box), eInvalidExtents);
  EXPECT_EQ(mesh->mSize(), 0);
}

// ---- rays

TEST(Ray, RunsFromItsBasePointAlongAUnitDirectionWithoutExtents) {
  OdDbRayPtr ray = OdDbRay::createObject();
  EXPECT_EQ(ray->unitDir(), OdGeVector3d(1, 0, 0));
  ray->setBasePoint(OdGePoint3d(1, 2, 3));
  ray->setUnitDir(OdGeVector3d(0, 3, 4));
  // The direction (0,3,4) has length 5 and is stored divided by it, as (0,0.6,0.8).
  EXPECT_TRUE(ray->unitDir().isEqualTo(OdGeVector3d(0, 0.6, 0.8)));
  EXPECT_EQ(thrownCode([&] { ray->setUnitDir(OdGeVector3d(0, 0, 0)); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { ray->setUnitDir(OdGeVector3d(std::nan(""), 0, 1)); }), eInvalidInput);
  // The three refused inputs leave the base point at (1,2,3).
  EXPECT_EQ(thrownCode([&] { ray->setBasePoint(OdGePoint3d(HUGE_VAL, 0, 0)); }), eInvalidInput);
  EXPECT_EQ(ray->basePoint(), OdGePoint3d(1, 2, 3));
  OdGeExtents3d box;
  // A ray is unbounded, so it reports eInvalidExtents instead of a box.
  EXPECT_EQ(ray->getGeomExtents(box), eInvalidExtents);
  // The product applies the scaling first, so (1,2,3) becomes (2,4,6) and then (3,4,6). The
  // direction is expected to stay the same unit vector.
  ASSERT_EQ(ray->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)) * OdGeMatrix3d::scaling(2)), eOk);
  EXPECT_EQ(ray->basePoint(), OdGePoint3d(3, 4, 6));
  EXPECT_TRUE(ray->unitDir().isEqualTo(OdGeVector3d(0, 0.6, 0.8)));
  OdDbRayPtr copy = OdDbRay::createObject();
  copy->copyFrom(ray.get());
  EXPECT_EQ(copy->basePoint(), ray->basePoint());
  unsigned char clsid[16] = {};
  ASSERT_EQ(ray->getClassID(clsid), eOk);
  OdUInt32 data1 = 0;
  std::memcpy(&data1, clsid, sizeof data1);
  EXPECT_EQ(data1, 0x2F8E58EDu);
}

// ---- creating solids and regions

TEST(ModelerEntities, CreatingWithoutACreatorServiceOrWithNumbersThatAreNotFiniteMakesNothing) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  EXPECT_EQ(solid->createBox(1, 2, 3), eNoService);
  EXPECT_EQ(solid->createFrustum(1, 2, 2, 0), eNoService);
  // NaN and infinite sizes give eInvalidInput even though there is no modeler, so the numbers are
  // checked before the missing service is reported.
  EXPECT_EQ(solid->createBox(1, std::nan(""), 3), eInvalidInput);
  EXPECT_EQ(solid->createFrustum(HUGE_VAL, 2, 2, 0), eInvalidInput);
  OdDbRegionPtr region = OdDbRegion::createObject();
  EXPECT_EQ(solid->extrude(region.get(), std::nan(""), 0), eInvalidInput);
  EXPECT_EQ(solid->extrude(nullptr, 1, 0), eNullEntityPointer);
  EXPECT_EQ(solid->extrudeAlongPath(region.get(), nullptr), eNullEntityPointer);
  // None of the failed calls left a body on the solid.
  EXPECT_TRUE(solid->body().isNull());
  EXPECT_EQ(solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(std::nan(""), 0, 0))), eInvalidInput);
}

TEST(ModelerEntities, RegionsComeOnlyFromCurves) {
  OdRxObjectPtrArray regions;
  // No curves make no regions and still succeed with eOk.
  EXPECT_EQ(OdDbRegion::createFromCurves(OdRxObjectPtrArray(), regions), eOk);
  EXPECT_TRUE(regions.isEmpty());
  OdRxObjectPtrArray notCurves;
  notCurves.push_back(OdRxObjectPtr(OdDbRegion::createObject().get()));
  // A region and a null entry are not curves and are refused with eInvalidInput.
  EXPECT_EQ(OdDbRegion::createFromCurves(notCurves, regions), eInvalidInput);
  OdRxObjectPtrArray withNull;
  withNull.push_back(OdRxObjectPtr());
  EXPECT_EQ(OdDbRegion::createFromCurves(withNull, regions), eInvalidInput);
  OdRxObjectPtrArray lines;
  lines.push_back(OdRxObjectPtr(OdDbLine::createObject().get()));
  // A line is accepted as a curve, but without a modeler the call ends in eNoService and the
  // output stays empty.
  EXPECT_EQ(OdDbRegion::createFromCurves(lines, regions), eNoService);
  EXPECT_TRUE(regions.isEmpty());
}

}  // namespace
