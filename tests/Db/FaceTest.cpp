// 3D faces: corners and edges by index, refused values that change nothing, copies, moves and extents.
#include <limits>

#include "DbFace.h"
#include "DbTestSupport.h"

namespace {

// A NaN coordinate is one of the vertex values that setVertexAt must refuse.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The corners go in index order 0 to 3, with z 0 for the first two and z 1 for the last two, so
// the extents later span z from 0 to 1.
OdDbFacePtr square() {
  OdDbFacePtr face = OdDbFace::createObject();
  const OdGePoint3d corners[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 1), OdGePoint3d(0, 2, 1)};
  for (OdUInt16 i = 0; i < 4; ++i) EXPECT_EQ(face->setVertexAt(i, corners[i]), eOk);
  return face;
}

TEST(Face, CornersAndEdgesByIndexAndRefusalsThatChangeNothing) {
  OdDbFacePtr face = square();
  OdGePoint3d at;
  ASSERT_EQ(face->getVertexAt(2, at), eOk);
  EXPECT_EQ(at, OdGePoint3d(2, 2, 1));
  bool visible = false;
  ASSERT_EQ(face->isEdgeVisibleAt(3, visible), eOk);
  EXPECT_TRUE(visible);
  ASSERT_EQ(face->makeEdgeInvisibleAt(3), eOk);
  ASSERT_EQ(face->isEdgeVisibleAt(3, visible), eOk);
  EXPECT_FALSE(visible);
  // Valid indices run from 0 to 3. Both 4 and 0xFFFF give eInvalidIndex instead of being wrapped
  // or clamped.
  EXPECT_EQ(face->getVertexAt(4, at), eInvalidIndex);
  EXPECT_EQ(face->setVertexAt(4, OdGePoint3d()), eInvalidIndex);
  EXPECT_EQ(face->makeEdgeVisibleAt(0xFFFF), eInvalidIndex);
  EXPECT_EQ(face->isEdgeVisibleAt(4, visible), eInvalidIndex);
  // A NaN or infinite coordinate is refused with eInvalidInput, and corner 1 still reads (2, 0, 0)
  // afterwards.
  for (const OdGePoint3d& bad : {OdGePoint3d(kNaN, 0, 0), OdGePoint3d(0, std::numeric_limits<double>::infinity(), 0)})
    EXPECT_EQ(face->setVertexAt(1, bad), eInvalidInput);
  ASSERT_EQ(face->getVertexAt(1, at), eOk);
  EXPECT_EQ(at, OdGePoint3d(2, 0, 0));
}

TEST(Face, CopiesMovesAndExtents) {
  OdDbFacePtr face = square();
  face->makeEdgeInvisibleAt(1);
  // The clone keeps edge 1 invisible. Moving the copy by (1, 1, 1) shifts its box from
  // (0,0,0)–(2,2,1) to (1,1,1)–(3,3,2), while the original's box still tops out at (2, 2, 1).
  OdDbFacePtr copy = OdDbFace::cast(face->clone().get());
  ASSERT_FALSE(copy.isNull());
  bool visible = true;
  copy->isEdgeVisibleAt(1, visible);
  EXPECT_FALSE(visible);
  ASSERT_EQ(copy->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 1, 1))), eOk);
  OdGeExtents3d box;
  ASSERT_EQ(copy->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(1, 1, 1));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(3, 3, 2));
  ASSERT_EQ(face->getGeomExtents(box), eOk);
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(2, 2, 1));
}

}  // namespace
