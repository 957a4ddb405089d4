// Whole-file operations: sub-entity indexing, units, merging files, erasing entities, body kinds.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

using namespace acistest;

// Sub-ids start at 1, so 0 finds nothing. The checks below show that type 1 gives faces, 2 gives
// edges and 3 gives vertices; type 4 finds nothing on a box.
TEST(AcisFileOps, SubEntitiesAreNumberedFromOneInTraversalOrder)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  EXPECT_FALSE(f.GetEntBySubId(1, 0));
  EXPECT_FALSE(f.GetEntBySubId(4, 1));
  auto* first = dynamic_cast<ACIS::Face*>(f.GetEntBySubId(1, 1));
  ASSERT_TRUE(first);
  // Face numbering walks the shell's face list: the first is the face the shell points at, and the
  // second is its next.
  EXPECT_EQ(first, f.GetBody()->GetLump()->GetShell()->GetFace());
  EXPECT_EQ(f.GetEntBySubId(1, 2), first->GetNext());
  // A box has six faces, so 7 is one past the end.
  EXPECT_FALSE(f.GetEntBySubId(1, 7));
  // Edges and vertices in the order the faces' loops meet them.
  ACIS::Coedge* c = first->GetLoop()->GetStart();
  EXPECT_EQ(f.GetEntBySubId(2, 1), c->GetEdge());
  EXPECT_EQ(f.GetEntBySubId(2, 2), c->GetNext()->GetEdge());
  EXPECT_EQ(f.GetEntBySubId(3, 1), c->GetEdge()->GetStart());
  // A box has 12 edges and 8 vertices. Each is numbered once, even though every edge is met by two
  // loops and every vertex by three.
  EXPECT_TRUE(f.GetEntBySubId(2, 12) && !f.GetEntBySubId(2, 13));
  EXPECT_TRUE(f.GetEntBySubId(3, 8) && !f.GetEntBySubId(3, 9));
}

TEST(AcisFileOps, EntityIndexFollowsTheListAndSkipsDeletedOnRequest)
{
  ACIS::File f;
  f.CreateSphere(1);
  ASSERT_GE(f.entities().size(), 4u);
  // Index 0 is the first entity of the list, while -1 and the list size fall outside it and give
  // null.
  EXPECT_EQ(f.GetEntityByIndex(0), f.entities()[0]);
  EXPECT_FALSE(f.GetEntityByIndex(-1));
  EXPECT_FALSE(f.GetEntityByIndex(int(f.entities().size())));
  f.entities()[1]->markDeleted();
  // Re-indexing with true skips the entity marked deleted. It gets -1, and the entity after it
  // moves down to index 1.
  f.RestoreIndexing(true, 0);
  EXPECT_EQ(f.entities()[1]->index(), -1);
  EXPECT_EQ(f.entities()[2]->index(), 1);
}

TEST(AcisFileOps, UnitsTravelWithTheData)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  f.setMMPerUnit(25.4);
  // The scale of 25.4 must come back exactly after writing and reading with each of the two words.
  for (int word : {0x010002BC, 0x020002BC})
  {
    auto back = readAll(writeAll(f, word));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getMMPerUnit(), 25.4);
  }
  ACIS::File other;
  other.CreateBox(1, 1, 1);
  // The two boxes differ only in their units, so isEqualTo has to compare the units too.
  EXPECT_FALSE(other.isEqualTo(&f));
}

TEST(AcisFileOps, AppendFilesMovesEveryBodyIntoOneFile)
{
  ACIS::File a, b, c;
  a.CreateBox(1, 1, 1);
  b.CreateSphere(1);
  const size_t total = a.entities().size() + b.entities().size();
  OdArray<ACIS::File*> parts;
  parts.push_back(&a);
  parts.push_back(&b);
  // appendFiles moves entities rather than sharing them: c ends up holding the sum of both counts,
  // and both sources are left empty.
  ASSERT_TRUE(c.appendFiles(parts, false));
  EXPECT_EQ(c.entities().size(), total);
  EXPECT_TRUE(a.entities().empty() && b.entities().empty());
  auto back = readAll(writeAll(c, 0x020002BC));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(&c));
  RecordingAuditInfo info;
  EXPECT_TRUE(back->audit(&info));
  // Static reading splits them again, one file per body.
  OdStreamBufPtr s = streamOf(writeAll(c, 0x010002BC));
  OdArray<ACIS::File*> files;
  // The box comes first and is a solid (type 2); the sphere has a face but no edge.
  ASSERT_TRUE(ACIS::File::In(s.get(), nullptr, true, files, nullptr));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]->bodyType(), 2);
  EXPECT_EQ(files[1]->GetEntBySubId(1, 1) != nullptr, true);
  EXPECT_FALSE(files[1]->GetEntBySubId(2, 1));
  // In gives the caller each file it creates, so each one is deleted here.
  for (ACIS::File* f : files)
    delete f;
  OdArray<ACIS::File*> self;
  self.push_back(&c);
  // A file cannot be appended into itself.
  EXPECT_FALSE(c.appendFiles(self, false));
}

TEST(AcisFileOps, ErasingDeletedEntitiesClearsPointersToThem)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  ACIS::Face* face = f.GetBody()->GetLump()->GetShell()->GetFace();
  ACIS::Surface* surface = face->GetSurface();
  // Marking only flags the surface. EraseDeletedEntities then removes it from the list and nulls
  // the face's pointer to it.
  surface->markDeleted();
  const size_t before = f.entities().size();
  f.EraseDeletedEntities();
  EXPECT_EQ(f.entities().size(), before - 1);
  EXPECT_EQ(face->GetSurface(), nullptr);
  // Erasing renumbers what is left, so the first entity is index 0 again.
  EXPECT_EQ(f.GetEntityByIndex(0)->index(), 0);
  RecordingAuditInfo info;
  // After erasing, the face has no surface, and audit reports the file as bad.
  EXPECT_FALSE(f.audit(&info));
}

TEST(AcisFileOps, BodyKindFollowsTheFaces)
{
  ACIS::File solid;
  solid.CreateBox(1, 1, 1);
  // Body types as tested: 0 for no data, 2 for the solid box, 3 for a face marked double out, and
  // 4 for one marked single.
  EXPECT_EQ(solid.bodyType(), 2);
  ACIS::File empty;
  EXPECT_EQ(empty.bodyType(), 0);
  const char* region =
      "700 0 1 0 \n0  0  0 \n1 1e-06 1e-10 \n"
      "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\nshell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
      "face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward double out #\n"
      "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\nEnd-of-ACIS-data\n";
  auto r = readAll(region);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->bodyType(), 3);
  std::string s(region);
  // The 10 characters of "double out" are swapped for "single", and the body type becomes 4.
  s.replace(s.find("double out"), 10, "single");
  auto surf = readAll(s);
  ASSERT_TRUE(surf);
  EXPECT_EQ(surf->bodyType(), 4);
}
