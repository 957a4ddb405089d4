// B-rep traversal over ACIS bodies: faces, edges, loops and vertices, their order, sub-entity paths and placement.
#include "AcisTestSupport.h"

#include "BrTraversers.h"
#include "DbBaseFullSubentPath.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeSurface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace acistest;

namespace
{
// Everything a traverser of the whole brep walks, in its order.
template <class Traverser, class Item>
std::vector<Item> allOf(const OdBrBrep& brep, Item (Traverser::*get)() const)
{
  // The items are gathered through a member pointer to the traverser's getter. A failing setBrep
  // is only recorded, and the loop then runs on whatever done() reports.
  std::vector<Item> out;
  Traverser t;
  EXPECT_EQ(t.setBrep(brep), odbrOK);
  for (; !t.done(); t.next())
    out.push_back((t.*get)());
  return out;
}

std::vector<OdBrFace> facesOf(const OdBrBrep& brep)
{
  return allOf(brep, &OdBrBrepFaceTraverser::getFace);
}

// Each loop's edges, taken in loop direction, connect end to start.
void checkLoopsClose(const OdBrFace& face)
{
  // A sphere's face has no loops, so this loop does nothing for it. An empty loop leaves ends
  // empty, and the closing check below then never reaches its modulo.
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.setFace(face), odbrOK);
  for (; !loops.done(); loops.next())
  {
    OdBrLoop loop = loops.getLoop();
    OdBrFace back;
    ASSERT_TRUE(loop.getFace(back));
    EXPECT_TRUE(back.isEqualTo(&face));
    OdBrLoopEdgeTraverser edges;
    ASSERT_EQ(edges.setLoop(loop), odbrOK);
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> ends;
    for (; !edges.done(); edges.next())
    {
      OdBrEdge e = edges.getEdge();
      OdBrVertex v1, v2;
      ASSERT_TRUE(e.getVertex1(v1) && e.getVertex2(v2));
      // An edge running against its loop is reversed, so every pair reads in loop direction.
      if (edges.getEdgeOrientToLoop())
        ends.push_back({v1.getPoint(), v2.getPoint()});
      else
        ends.push_back({v2.getPoint(), v1.getPoint()});
    }
    // The modulo wraps the last pair onto the first. For a loop of 4 edges, ends[3].second must
    // equal ends[0].first.
    for (size_t i = 0; i < ends.size(); ++i)
      EXPECT_TRUE(ends[i].second.isEqualTo(ends[(i + 1) % ends.size()].first));
  }
}
} // namespace

TEST(AcisBrepTraversal, BoxFacesEdgesAndLoopsFollowTheSubentityOrder)
{
  ACIS::File f;
  f.CreateBox(2, 3, 4);
  OdBrBrep brep;
  brep.set(&f);
  std::vector<OdBrFace> faces = facesOf(brep);
  ASSERT_EQ(faces.size(), 6u);
  // Faces come in sub-entity order, so the i-th face carries index i + 1.
  for (size_t i = 0; i < faces.size(); ++i)
  {
    OdDbBaseFullSubentPath path;
    ASSERT_EQ(faces[i].getSubentPath(path), odbrOK);
    EXPECT_EQ(path.subentId().type(), OdDb::kFaceSubentType);
    EXPECT_EQ(path.subentId().index(), OdGsMarker(i + 1));
    OdGe::EntityId type;
    ASSERT_EQ(faces[i].getSurfaceType(type), odbrOK);
    EXPECT_EQ(type, OdGe::kPlane);
    // getSurfaceType reports a plane, but getSurface hands back a bounded external wrapper of it,
    // owned by the caller.
    std::unique_ptr<OdGeSurface> s(faces[i].getSurface());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type(), OdGe::kExternalBoundedSurface);
    EXPECT_TRUE(faces[i].getOrientToSurface());
    checkLoopsClose(faces[i]);
  }
  OdBrBrepEdgeTraverser edges;
  ASSERT_EQ(edges.setBrep(brep), odbrOK);
  int n = 0;
  for (; !edges.done(); edges.next(), ++n)
  {
    OdBrEdge e = edges.getEdge();
    OdDbBaseFullSubentPath path;
    ASSERT_EQ(e.getSubentPath(path), odbrOK);
    EXPECT_EQ(path.subentId().index(), n + 1);
    // Two faces meet at every edge of a box.
    OdBrEdgeLoopTraverser loops;
    ASSERT_EQ(loops.setEdge(e), odbrOK);
    std::vector<OdBrFace> around;
    for (; !loops.done(); loops.next())
    {
      OdBrFace face;
      ASSERT_TRUE(loops.getLoop().getFace(face));
      around.push_back(face);
    }
    ASSERT_EQ(around.size(), 2u);
    EXPECT_FALSE(around[0].isEqualTo(&around[1]));
    std::unique_ptr<OdGeCurve3d> c(e.getCurve());
    ASSERT_TRUE(c);
    OdGeNurbCurve3d nurb;
    EXPECT_TRUE(e.getCurveAsNurb(nurb));
  }
  EXPECT_EQ(n, 12);
  // Once done, next answers out of data rather than starting over.
  EXPECT_EQ(edges.next(), odbrOutOfData);
}

TEST(AcisBrepTraversal, SubentityPathsFindTheirEntitiesAndRefuseWrongOnes)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  OdBrBrep brep;
  brep.set(&f);
  std::vector<OdBrFace> faces = facesOf(brep);
  OdBrFace face;
  OdDbBaseFullSubentPath third(OdDb::kFaceSubentType, 3);
  // Index 3 is the third face of the traversal, faces[2] in the zero-based vector.
  ASSERT_EQ(face.setSubentPath(brep, third), odbrOK);
  EXPECT_TRUE(face.isEqualTo(&faces[2]));
  OdDbBaseFullSubentPath missing(OdDb::kFaceSubentType, 7);
  // Index 7 is past the six faces. A face path given to an edge is refused by type before its
  // index is looked at.
  EXPECT_EQ(face.setSubentPath(brep, missing), odbrInvalidInput);
  OdBrEdge edge;
  EXPECT_EQ(edge.setSubentPath(brep, third), odbrWrongSubentityType);
  OdDbBaseFullSubentPath edgePath(OdDb::kEdgeSubentType, 5);
  ASSERT_EQ(edge.setSubentPath(brep, edgePath), odbrOK);
  // The Br edge's first vertex is the start vertex of the ACIS edge with the same sub-entity
  // index.
  EXPECT_EQ(static_cast<ACIS::Edge*>(f.GetEntBySubId(2, 5))->GetStart()->GetPoint()->pos[0],
            [&] {
              OdBrVertex v;
              edge.getVertex1(v);
              return v.getPoint().x;
            }());
  OdBrVertex vertex;
  OdDbBaseFullSubentPath vertexPath(OdDb::kVertexSubentType, 8);
  EXPECT_EQ(vertex.setSubentPath(brep, vertexPath), odbrOK);
  OdBrBrep whole;
  // The null sub-entity type with index 0 selects the whole body.
  OdDbBaseFullSubentPath body(OdDb::kNullSubentType, 0);
  EXPECT_EQ(whole.setSubentPath(brep, body), odbrOK);
  EXPECT_FALSE(whole.isNull());
  OdBrLoop loop;
  EXPECT_EQ(loop.setSubentPath(brep, third), odbrWrongSubentityType);
  OdDbBaseFullSubentPath out;
  // A loop that was never set, and a brep that was never set, both answer uninitialised.
  EXPECT_EQ(loop.getSubentPath(out), odbrUninitialisedObject);
  OdBrBrep empty;
  EXPECT_EQ(face.setSubentPath(empty, third), odbrUninitialisedObject);
  OdBrBrepFaceTraverser t;
  EXPECT_EQ(t.setBrep(empty), odbrUninitialisedObject);
}

TEST(AcisBrepTraversal, RoundBodiesHaveTheirLoopsAndSurfaces)
{
  ACIS::File f;
  // The frustum has three faces; the first is the cylindrical side, with two loops, one for each
  // circle.
  f.CreateFrustum(2, 1, 1, 1);
  OdBrBrep brep;
  brep.set(&f);
  std::vector<OdBrFace> faces = facesOf(brep);
  ASSERT_EQ(faces.size(), 3u);
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.setFace(faces[0]), odbrOK);
  int n = 0;
  for (; !loops.done(); loops.next())
    ++n;
  EXPECT_EQ(n, 2);
  OdGe::EntityId type;
  ASSERT_EQ(faces[0].getSurfaceType(type), odbrOK);
  EXPECT_EQ(type, OdGe::kCylinder);
  for (const OdBrFace& face : faces)
    checkLoopsClose(face);

  // The brep still points at f and follows its new body without set being called again. The
  // sphere's single face has no loop.
  f.CreateSphere(1);
  faces = facesOf(brep);
  ASSERT_EQ(faces.size(), 1u);
  ASSERT_EQ(faces[0].getSurfaceType(type), odbrOK);
  EXPECT_EQ(type, OdGe::kSphere);
  ASSERT_EQ(loops.setFace(faces[0]), odbrOK);
  EXPECT_TRUE(loops.done());
}

TEST(AcisBrepTraversal, PlacementIsTheBodyTransform)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  OdBrBrep brep;
  brep.set(&f);
  OdGeMatrix3d m;
  // A fresh box has no placement, so this answers false. After the body is moved it returns
  // exactly the move.
  EXPECT_FALSE(brep.getTransformation(m));
  OdGeMatrix3d move = OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  f.GetBody()->TransformBy(move);
  ASSERT_TRUE(brep.getTransformation(m));
  EXPECT_TRUE(m.isEqualTo(move));
}

namespace
{
std::vector<OdBrEdge> edgesOf(const OdBrBrep& brep)
{
  return allOf(brep, &OdBrBrepEdgeTraverser::getEdge);
}

// The sample box (4 x 4 x 2 about the origin) twice: moved by (10, 0, 0), and turned a quarter about x, doubled and
// moved by (0, 20, 5).
const char* const kTwoBlocks = "TwoBlocksPlacedApart.sat";

// The fixture of two blocks, and the corpus mallet (head and handle placed apart) when the corpus is there.
std::vector<std::string> filesOfBodiesPlacedApart()
{
  // The fixture is always tested. The mallet is added only when a corpus directory is given and
  // the file opens.
  std::vector<std::string> files = {dataDir() + "/" + kTwoBlocks};
  const std::string mallet = corpusDir() + "/mallet.hh.f.sat";
  if (!corpusDir().empty() && std::ifstream(mallet))
    files.push_back(mallet);
  return files;
}
} // namespace

// Bodies placed apart leave the file no placement of its own: each body's vertices, edges and faces come placed by
// their body's, as each body read alone and placed by its own gives them, and so do the extents.
TEST(AcisBrepTraversal, BodiesPlacedApartComeEachByItsOwnPlacement)
{
  for (const std::string& path : filesOfBodiesPlacedApart())
  {
    SCOPED_TRACE(path);
    const std::string bytes = readFileBytes(path);
    std::unique_ptr<ACIS::File> whole = readAll(bytes);
    ASSERT_TRUE(whole);
    // Each body is read as a File of its own. Its edges and faces appear in the whole file in the
    // same order, first body then second, so edgeAt and faceAt walk the whole file's lists across
    // both parts.
    std::vector<std::unique_ptr<ACIS::File>> parts = readEachBody(bytes);
    ASSERT_EQ(2u, parts.size());
    OdBrBrep brep;
    brep.set(whole.get());
    OdGeMatrix3d none;
    // The two bodies carry different placements, so the file as a whole has none.
    EXPECT_FALSE(brep.getTransformation(none));
    const std::vector<OdBrEdge> edges = edgesOf(brep);
    const std::vector<OdBrFace> faces = facesOf(brep);
    size_t edgeAt = 0, faceAt = 0;
    OdGeExtents3d union_;
    for (const std::unique_ptr<ACIS::File>& part : parts)
    {
      OdBrBrep own;
      own.set(part.get());
      OdGeMatrix3d placement;
      ASSERT_TRUE(own.getTransformation(placement));
      for (const OdBrEdge& e : edgesOf(own))
      {
        ASSERT_LT(edgeAt, edges.size());
        OdBrVertex alone, placed;
        ASSERT_TRUE(e.getVertex1(alone) && edges[edgeAt].getVertex1(placed));
        // The lone body's vertex, moved by its placement, must match the whole file's vertex
        // exactly.
        EXPECT_EQ(placement * alone.getPoint(), placed.getPoint()) << "edge " << edgeAt + 1;
        std::unique_ptr<OdGeCurve3d> a(e.getCurve()), b(edges[edgeAt].getCurve());
        ASSERT_TRUE(a && b);
        a->transformBy(placement);
        // Curves are compared at one parameter, 0.3, after the lone curve is placed. The same is
        // done for surfaces at (0.3, 0.7).
        EXPECT_TRUE(a->evalPoint(0.3).isEqualTo(b->evalPoint(0.3))) << "edge " << edgeAt + 1;
        ++edgeAt;
      }
      for (const OdBrFace& f : facesOf(own))
      {
        ASSERT_LT(faceAt, faces.size());
        std::unique_ptr<OdGeSurface> a(f.getSurface()), b(faces[faceAt].getSurface());
        ASSERT_TRUE(a && b);
        a->transformBy(placement);
        EXPECT_TRUE(a->evalPoint(OdGePoint2d(0.3, 0.7)).isEqualTo(b->evalPoint(OdGePoint2d(0.3, 0.7))))
            << "face " << faceAt + 1;
        ++faceAt;
      }
      OdGeExtents3d box;
      ASSERT_TRUE(part->getExtents(box));
      union_.addExt(box);
    }
    // Equal counts show that the whole file has no edges or faces beyond those of the two parts.
    EXPECT_EQ(edges.size(), edgeAt);
    EXPECT_EQ(faces.size(), faceAt);
    OdGeExtents3d box;
    ASSERT_TRUE(whole->getExtents(box));
    // The tolerance scales with size. For the two blocks the diagonal is (16, 24, 10), of length
    // about 30.5, giving about 3.05e-8.
    EXPECT_TRUE(box.isEqualTo(union_, OdGeTol(1e-9 * union_.diagonal().length())));
    if (path.find(kTwoBlocks) != std::string::npos)
    {
      // The first block, moved by (10, 0, 0), spans x 8..12, y -2..2, z -1..1. The second, turned
      // and doubled, spans x -4..4, y -2..2, z -4..4. Moved by (0, 20, 5) it spans y 18..22, z
      // 1..9. Together they span (-4, -2, -1) to (12, 22, 9).
      EXPECT_TRUE(box.isEqualTo(OdGeExtents3d(OdGePoint3d(-4, -2, -1), OdGePoint3d(12, 22, 9))));
    }
  }
}

// Bodies placed alike keep the file's one placement; moving the file moves every body, a placement they share once.
TEST(AcisBrepTraversal, BodiesPlacedAlikeShareThePlacementAndMoveTogether)
{
  std::string bytes = readFileBytes(dataDir() + "/" + kTwoBlocks);
  // The second body's transform text is swapped for the first one's, so both bodies carry the same
  // placement.
  const std::string apart = "1 0 0 0 0 1 0 -1 0 0 20 5 2 rotate", alike = "1 0 0 0 1 0 0 0 1 10 0 0 1 no_rotate";
  struct Case
  {
    const char* name;
    bool sameTransform;
    OdGeExtents3d before;
  } cases[] = {
      {"placed apart", false, OdGeExtents3d(OdGePoint3d(-4, -2, -1), OdGePoint3d(12, 22, 9))},
      {"placed alike", true, OdGeExtents3d(OdGePoint3d(8, -2, -1), OdGePoint3d(12, 2, 1))},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string text = bytes;
    if (c.sameTransform)
    {
      const size_t at = text.find(apart);
      ASSERT_NE(std::string::npos, at);
      text.replace(at, apart.size(), alike);
    }
    std::unique_ptr<ACIS::File> f = readAll(text);
    ASSERT_TRUE(f);
    OdBrBrep brep;
    brep.set(f.get());
    OdGeMatrix3d m;
    // Only a shared placement is reported, and it is the translation by (10, 0, 0).
    EXPECT_EQ(c.sameTransform, brep.getTransformation(m));
    if (c.sameTransform)
    {
      EXPECT_EQ(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)), m);
    }
    OdGeExtents3d box;
    ASSERT_TRUE(f->getExtents(box));
    EXPECT_TRUE(box.isEqualTo(c.before));
    f->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
    ASSERT_TRUE(f->getExtents(box));
    EXPECT_TRUE(box.isEqualTo(OdGeExtents3d(c.before.minPoint() + OdGeVector3d(1, 2, 3),
                                            c.before.maxPoint() + OdGeVector3d(1, 2, 3))));
    // Moving the whole file shifts the extents by the move. It neither gives a placement to bodies
    // placed apart nor takes away the shared one.
    EXPECT_EQ(c.sameTransform, brep.getTransformation(m));
  }
}

TEST(AcisBrepTraversal, CorpusLoopsClose)
{
  std::vector<std::string> files = corpusFiles();
  if (files.empty())
    GTEST_SKIP() << "no SAT corpus";
  for (const std::string& p : files)
  {
    SCOPED_TRACE(p);
    auto f = readAll(readFileBytes(p));
    ASSERT_TRUE(f);
    OdBrBrep brep;
    brep.set(f.get());
    // Every face of every corpus file must have closed loops.
    for (const OdBrFace& face : facesOf(brep))
      checkLoopsClose(face);
  }
}
