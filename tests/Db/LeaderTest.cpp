// Leaders: vertices, annotation, form and arrow head, refusals that change nothing, copies, moves and extents.
#include <cmath>
#include <limits>

#include "DbLeader.h"
#include "DbMText.h"
#include "DbTestSupport.h"

namespace {

// Appends a default MText to the model space of db and returns its id, so the tests below have a
// resident entity to use as an annotation; appending needs the space record open for write.
OdDbObjectId appendText(OdDbDatabase* db) {
  OdDbMTextPtr text = OdDbMText::createObject();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(text.get());
}

// A fresh leader has no vertices, is straight, has an arrow head and reports eInvalidExtents; the
// rest checks that it keeps vertices, form and arrow head through a clone and a move.
TEST(Leader, KeepsItsVerticesFormAndArrowHead) {
  OdDbLeaderPtr leader = OdDbLeader::createObject();
  EXPECT_EQ(leader->numVertices(), 0);
  EXPECT_FALSE(leader->isSplined());
  EXPECT_TRUE(leader->hasArrowHead());
  OdGeExtents3d box;
  EXPECT_EQ(leader->getGeomExtents(box), eInvalidExtents);
  EXPECT_TRUE(leader->appendVertex(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(leader->appendVertex(OdGePoint3d(4, 3, 1)));
  // A NaN coordinate is refused with eInvalidInput rather than through the bool result, and the
  // count of 2 below shows that nothing was appended.
  EXPECT_EQ(thrownCode([&] { leader->appendVertex(OdGePoint3d(std::nan(""), 0, 0)); }), eInvalidInput);
  EXPECT_EQ(leader->numVertices(), 2);
  OdGePoint3d at;
  EXPECT_EQ(leader->vertexAt(1, at), eOk);
  EXPECT_EQ(at, OdGePoint3d(4, 3, 1));
  // With two vertices, index 2 is one past the end and -1 is negative, so both are out of range.
  EXPECT_EQ(leader->vertexAt(2, at), eInvalidIndex);
  EXPECT_EQ(leader->vertexAt(-1, at), eInvalidIndex);
  leader->setToSplineLeader();
  leader->disableArrowHead();
  EXPECT_TRUE(leader->isSplined());
  EXPECT_FALSE(leader->hasArrowHead());

  // The clone must carry over the spline form and the disabled arrow head that were set just
  // above.
  OdDbLeaderPtr copy = OdDbLeader::cast(leader->clone().get());
  ASSERT_FALSE(copy.isNull());
  EXPECT_TRUE(copy->isSplined());
  EXPECT_FALSE(copy->hasArrowHead());
  ASSERT_EQ(copy->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 1))), eOk);
  ASSERT_EQ(copy->getGeomExtents(box), eOk);
  // Moving the vertices (0,0,0) and (4,3,1) by (1,1,1) gives extents from (1,1,1) to (5,4,2).
  EXPECT_EQ(box.minPoint(), OdGePoint3d(1, 1, 1));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(5, 4, 2));
  // The original still reaches (4,3,1), so moving the clone left the original's vertices where
  // they were.
  ASSERT_EQ(leader->getGeomExtents(box), eOk);
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(4, 3, 1));
  // An infinite translation is refused, and vertex 0 of the copy stays at (1,1,1), so the refusal
  // changes nothing.
  const OdGeMatrix3d unbounded = OdGeMatrix3d::translation(OdGeVector3d(std::numeric_limits<double>::infinity(), 0, 0));
  EXPECT_EQ(copy->transformBy(unbounded), eInvalidInput);
  ASSERT_EQ(copy->vertexAt(0, at), eOk);
  EXPECT_EQ(at, OdGePoint3d(1, 1, 1));
}

TEST(Leader, AttachesAnEntityOfItsDrawingAsItsAnnotation) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDatabasePtr other = OdDbDatabase::createObject();
  // This creates three texts: one live in db, one erased in db, and one in another database, to
  // cover each way an attach can be refused.
  const OdDbObjectId text = appendText(db.get());
  const OdDbObjectId gone = appendText(db.get());
  gone.safeOpenObject(OdDb::kForWrite)->erase();
  const OdDbObjectId foreign = appendText(other.get());

  OdDbLeaderPtr leader = OdDbLeader::createObject();
  leader->appendVertex(OdGePoint3d(0, 0, 0));
  leader->appendVertex(OdGePoint3d(2, 2, 0));
  OdDbObjectId id;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = space->appendOdDbEntity(leader.get());
  }
  // With no annotation attached, evaluation succeeds.
  EXPECT_EQ(leader->evaluateLeader(), eOk);
  // The erased id gives eWasErased, an entity of another database gives eInvalidInput, and a layer
  // record, which is not an entity, gives eNotThatKindOfClass; the null annotation id checked next
  // shows that none of them attached.
  EXPECT_EQ(leader->attachAnnotation(gone), eWasErased);
  EXPECT_EQ(leader->attachAnnotation(foreign), eInvalidInput);
  EXPECT_EQ(leader->attachAnnotation(db->getLayerZeroId()), eNotThatKindOfClass);
  EXPECT_TRUE(leader->annotationObjId().isNull());
  ASSERT_EQ(leader->attachAnnotation(text), eOk);
  EXPECT_EQ(leader->annotationObjId(), text);
  EXPECT_EQ(leader->evaluateLeader(), eOk);
  // Releasing the pointer lets the leader be opened again by its id after the text is erased.
  leader.release();
  // The annotation erased afterwards: the leader no longer evaluates, and keeps its vertices.
  text.safeOpenObject(OdDb::kForWrite)->erase();
  OdDbLeaderPtr held = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(held->evaluateLeader(), eWasErased);
  EXPECT_EQ(held->numVertices(), 2);
  // Attaching the null id drops the erased annotation, and evaluation succeeds again.
  ASSERT_EQ(held->attachAnnotation(OdDbObjectId::kNull), eOk);
  EXPECT_EQ(held->evaluateLeader(), eOk);
}

}  // namespace
