// Colours, materials and mappings of bodies, faces and edges: setting, clearing, querying, and keeping them in streams.
#include "AcisAttribs.h"
#include "AcisTestSupport.h"

#include "BrTraversers.h"
#include "DbBaseFullSubentPath.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeMatrix3d.h"

#include <gtest/gtest.h>

#include <memory>

using namespace acistest;

namespace
{
// Sub-entity type 1 names faces here: SetSubentMaterial(1, 3, ...) below shows up on face(f, 3).
// The cast relies on that, and an index past the faces yields whatever GetEntBySubId returns for
// it.
ACIS::Face* face(ACIS::File& f, int i)
{
  return static_cast<ACIS::Face*>(f.GetEntBySubId(1, i));
}
} // namespace

TEST(AcisAttributeOps, BodyColourReachesEveryFaceAndSurvivesStreams)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  // The entity count before any attribute exists. After ClearColorAttributes it must come back to
  // this count, so clearing has to remove the attribute entities themselves and not only empty
  // them.
  const size_t bare = f.entities().size();
  // Face 2 takes its own index colour before the body colour is set, so the body colour at the
  // next line must leave it alone.
  face(f, 2)->setColor(0, 5, 1);
  f.SetColor(0xC2FF8000, 30, 3, false);
  OdUInt32 color = 0;
  OdUInt16 index = 0;
  ASSERT_TRUE(face(f, 1)->getTrueColor(color));
  EXPECT_EQ(color, 0xC2FF8000u);
  EXPECT_FALSE(face(f, 2)->getTrueColor(color));  // kept its own index colour
  ASSERT_TRUE(face(f, 2)->getColorIndex(index));
  EXPECT_EQ(index, 5);
  // Each pass writes the box with one of two stream words and reads it back. The face traverser
  // gives face 1 first, with the body's true colour, then face 2 with its index 5, so both kinds
  // of colour survive both forms.
  for (int word : {0x010002BC, 0x020002BC})
  {
    auto back = readAll(writeAll(f, word));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(&f));
    OdBrBrep brep;
    brep.set(back.get());
    OdBrBrepFaceTraverser t;
    ASSERT_EQ(t.setBrep(brep), odbrOK);
    OdCmEntityColor c;
    ASSERT_TRUE(t.getFace().getColor(c));
    EXPECT_TRUE(c.isByColor());
    EXPECT_EQ(c.red(), 0xFF);
    t.next();
    ASSERT_TRUE(t.getFace().getColor(c));
    EXPECT_TRUE(c.isByACI());
    EXPECT_EQ(c.colorIndex(), 5);
  }
  // A new whole-body colour reaches the faces that showed the old one; a face's own colour stays.
  f.SetColor(0, 7, 1, true);
  ASSERT_TRUE(face(f, 1)->getColorIndex(index));
  EXPECT_EQ(index, 7);
  EXPECT_FALSE(face(f, 1)->getTrueColor(color));
  ASSERT_TRUE(face(f, 2)->getColorIndex(index));
  EXPECT_EQ(index, 5);
  OdUInt32 bodyColor = 0;
  int bodyIndex = 0, bodyType = 0;
  // The type read back is 1, the third argument given to SetColor just above.
  ASSERT_TRUE(ACIS::colorAttribute(*f.GetBody(), bodyColor, bodyIndex, bodyType));
  EXPECT_EQ(bodyIndex, 7);
  EXPECT_EQ(bodyType, 1);
  f.ClearColorAttributes();
  EXPECT_FALSE(face(f, 1)->getColorIndex(index));
  EXPECT_EQ(f.entities().size(), bare);
  RecordingAuditInfo info;
  EXPECT_TRUE(f.audit(&info));
}

TEST(AcisAttributeOps, MaterialsAndMappersOfFaces)
{
  ACIS::File f;
  // A File with no body yet answers unknown, not none; only after CreateBox does it report that no
  // face has a material.
  EXPECT_EQ(f.hasMaterials(), ACIS::File::kUnknownMaterials);
  f.CreateBox(1, 1, 1);
  EXPECT_EQ(f.hasMaterials(), ACIS::File::kNoMaterials);
  f.SetMaterial(0x1234567890ull, true);
  EXPECT_EQ(f.hasMaterials(), ACIS::File::kHasMaterials);
  // Index 7 is past the six faces of the box. Type 2, which names edges elsewhere in these tests,
  // is refused even with a valid index.
  EXPECT_TRUE(f.SetSubentMaterial(1, 3, 77));
  EXPECT_FALSE(f.SetSubentMaterial(1, 7, 77));
  EXPECT_FALSE(f.SetSubentMaterial(2, 1, 77));
  OdUInt64 id = 0;
  ASSERT_TRUE(face(f, 3)->getMaterial(id));
  EXPECT_EQ(id, 77u);
  auto back = readAll(writeAll(f, 0x020002BC));
  ASSERT_TRUE(back);
  // Face 1 never got its own material, so after the round trip it shows the whole-body id set
  // above.
  ASSERT_TRUE(face(*back, 1)->getMaterial(id));
  EXPECT_EQ(id, 0x1234567890ull);
  OdArray<OdDbSubentId> which;
  which.push_back(OdDbSubentId(OdDb::kFaceSubentType, 1));
  // A list of sub-entities clears only those, and face 2 keeps its material. Passing nullptr
  // clears every face, and the File then reports no materials at all.
  f.ClearMaterialAttributes(&which);
  EXPECT_FALSE(face(f, 1)->getMaterial(id));
  EXPECT_TRUE(face(f, 2)->getMaterial(id));
  f.ClearMaterialAttributes(nullptr);
  EXPECT_EQ(f.hasMaterials(), ACIS::File::kNoMaterials);

  OdGeMatrix3d m = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  OdUInt8 projection = 2, tiling = 1, autoTransform = 4;
  // The mapper goes on face 2 alone, so face 1 answers false below.
  EXPECT_TRUE(f.SetSubentMaterialMapper(1, 2, m, projection, tiling, autoTransform));
  OdGeMatrix3d got;
  OdUInt8 p = 0, t = 0, a = 0;
  ASSERT_TRUE(face(f, 2)->getMaterialMapper(got, p, t, a));
  EXPECT_TRUE(got.isEqualTo(m));
  EXPECT_EQ(p, 2);
  EXPECT_EQ(a, 4);
  EXPECT_FALSE(face(f, 1)->getMaterialMapper(got, p, t, a));
  f.ClearMaterialMapperAttributes();
  EXPECT_FALSE(face(f, 2)->getMaterialMapper(got, p, t, a));
}

TEST(AcisAttributeOps, SubentityColoursAndAttributeData)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  ACIS::Entity* edge = f.GetEntBySubId(2, 4);
  // Type 2, index 4 is the same edge that the OdBrEdge path of kEdgeSubentType 4 resolves to,
  // which then reports index 3.
  ASSERT_TRUE(f.SetSubentColor(edge, 0, 3, 1, false));
  EXPECT_FALSE(f.SetSubentColor(f.GetEntBySubId(3, 1), 0, 3, 1, false));
  ACIS::File other;
  other.CreateBox(1, 1, 1);
  // This face is valid but belongs to another File, and the call still refuses it.
  EXPECT_FALSE(f.SetSubentColor(other.GetEntBySubId(1, 1), 0, 3, 1, false));
  OdBrBrep brep;
  brep.set(&f);
  OdBrEdge e;
  OdDbBaseFullSubentPath path(OdDb::kEdgeSubentType, 4);
  ASSERT_EQ(e.setSubentPath(brep, path), odbrOK);
  OdCmEntityColor c;
  ASSERT_TRUE(e.getColor(c));
  EXPECT_EQ(c.colorIndex(), 3);

  OdArray<OdUInt32> ids;
  // With arguments 0 and 1 the call returns three ids, the second being the colour index 3. With 0
  // and 0 it answers invalid input, and with 1 and 1 sub-entity not found.
  EXPECT_EQ(f.evaluateAttributeIDs(edge, 0, 1, ids), eOk);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[1], 3u);
  EXPECT_EQ(f.evaluateAttributeIDs(edge, 0, 0, ids), eInvalidInput);
  EXPECT_EQ(f.evaluateAttributeIDs(edge, 1, 1, ids), eSubentityNotFound);

  OdArray<OdUInt32> which;
  which.push_back(4);
  OdGeCurve3d* curve = nullptr;
  // The curve is allocated for the caller, hence the unique_ptr. Index 13 is past the twelve edges
  // of the box and is refused.
  ASSERT_EQ(f.getEdgeSubentityGeometry(which, curve), eOk);
  std::unique_ptr<OdGeCurve3d> owned(curve);
  EXPECT_EQ(curve->type(), OdGe::kLineSeg3d);
  which[0] = 13;
  EXPECT_EQ(f.getEdgeSubentityGeometry(which, curve), eInvalidInput);
}

TEST(AcisAttributeOps, FacesTurnDoubleSided)
{
  ACIS::File f;
  // With no body there is no face to change, so the call answers false.
  EXPECT_FALSE(f.ChangeFacesDoubleSidedParam(true));
  f.CreateBox(1, 1, 1);
  EXPECT_TRUE(f.ChangeFacesDoubleSidedParam(true));
  EXPECT_TRUE(face(f, 6)->isDoubleSided());
  auto back = readAll(writeAll(f, 0x010002BC));
  ASSERT_TRUE(back);
  // The double-sided flag is written and read back with the face.
  EXPECT_TRUE(face(*back, 1)->isDoubleSided());
  EXPECT_TRUE(back->isEqualTo(&f));
}
