// The modeler's topology and attributes: descendants by type mask, attribute containers and streams, copies that
// keep attributes, moves, and the Br view of a body.
#include "MdOcc.h"
#include "MdTopology.h"

#include "BrBrep.h"
#include "BrEdge.h"
#include "BrFace.h"
#include "BrTraversers.h"
#include "BrVertex.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
  // A 1 by 2 by 3 box brought over from OpenCASCADE; the tests below count on its 6 faces, 12
  // edges, 24 coedges and 8 vertices.
  std::unique_ptr<OdMdBody> box() { return mdBodyFromOcc(BRepPrimAPI_MakeBox(1, 2, 3).Shape()); }
}

TEST(MdTopology, DescendantsByTypeMask)
{
  std::unique_ptr<OdMdBody> b = box();
  // Each case pairs a type mask with the number of descendants the box should yield. Bits or
  // together so one query gathers several kinds: face or edge gives 6 faces plus 12 edges, 18.
  struct
  {
    int mask;
    size_t expected;
  } cases[] = {
    {OdMdTopology::kFace | OdMdTopology::kEdge, 18},  // 36
    {OdMdTopology::kVertex, 8},
    {OdMdTopology::kCoedge, 24},
    {OdMdTopology::kLoop | OdMdTopology::kShell | OdMdTopology::kComplex, 6 + 1 + 1},
    {OdMdTopology::kBody, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, b->getDescendantsByTypeMask(c.mask).size()) << c.mask;
  // Pins the bit values, so a change to the enum shows up here and not as a wrong count above.
  EXPECT_EQ(36, OdMdTopology::kFace | OdMdTopology::kEdge);
  // From a face: its loop, four coedges, four edges, four vertices.
  const OdMdFace* f = b->getFaces()[0];
  // The expected 1 + 4 means the face itself is among its own descendants of kind face, next to
  // its four edges.
  EXPECT_EQ(1u + 4, f->getDescendantsByTypeMask(OdMdTopology::kFace | OdMdTopology::kEdge).size());
  EXPECT_EQ(4u, f->getDescendantsByTypeMask(OdMdTopology::kVertex).size());
}

TEST(MdTopology, AttributeContainerAndStreams)
{
  OdMdAttribContainer c;
  OdSmartPtr<OdMdColorAttrib> red = OdMdColorAttrib::create(OdCmEntityColor(255, 0, 0));
  OdSmartPtr<OdMdMaterialAttrib> mat = OdMdMaterialAttrib::create(77);
  // Red goes in twice but the size is 2 with the material, so a second add of the same attribute
  // is not kept.
  c.add(red);
  c.add(red);
  c.add(mat);
  EXPECT_EQ(2, c.size());
  EXPECT_EQ(1u, c.findAll(OdMdColorAttrib::desc()).size());
  // Looking up by the base class's descriptor matches both the colour and the material.
  EXPECT_EQ(2u, c.findAll(OdMdAttrib::desc()).size());
  EXPECT_THROW(c.add(nullptr), OdError);
  // Removing by descriptor returns the number removed. Red is then already gone, so removing it by
  // pointer reports false.
  EXPECT_EQ(1, c.remove(OdMdColorAttrib::desc()));
  EXPECT_FALSE(c.remove(red.get()));
  EXPECT_TRUE(c.remove(mat.get()));
  EXPECT_TRUE(c.isEmpty());

  // Fields come back under their keys; a missing key is an error.
  OdMdAttribWriter w;
  red->writeFields(w);
  OdSmartPtr<OdMdColorAttrib> back = OdMdColorAttrib::createObject();
  // The reader reads back what the writer filed. The colour comes back equal, and the copy counts
  // as a duplicate of red but not of the material.
  OdMdAttribReader r(w);
  back->readFields(r);
  EXPECT_EQ(red->color().color(), back->color().color());
  EXPECT_TRUE(back->isDuplicateOf(red));
  EXPECT_FALSE(back->isDuplicateOf(mat));
  // "markId" was never written, so reading it throws rather than returning a default.
  EXPECT_THROW(r.readInt("markId"), OdError);
  // Copying between classes is refused.
  EXPECT_THROW(back->copyFrom(mat.get()), OdError);
}

// The colour and the material each file one 64-bit field under their key and copy from their own class only.
TEST(MdTopology, EachAttributeFilesItsFieldAndCopiesItsOwnClass)
{
  struct Case
  {
    const char* key;
    std::function<OdMdAttribPtr()> make;  // a set one
    std::function<OdMdAttribPtr()> blank;
    std::function<OdMdAttribPtr()> other;
    // The value the writer must hold under the key, as a 64-bit integer.
    OdUInt64 filed;
  };
  const OdCmEntityColor blue(0, 0, 255);
  const Case cases[] = {
    {"color", [&] { return OdMdColorAttrib::create(blue); }, [] { return OdMdColorAttrib::createObject(); },
     [] { return OdMdMaterialAttrib::create(1); }, blue.color()},
    {"materialId", [] { return OdMdMaterialAttrib::create(0x123456789aULL); },
     [] { return OdMdMaterialAttrib::createObject(); }, [&] { return OdMdColorAttrib::create(blue); }, 0x123456789aULL},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key);
    OdMdAttribPtr set = c.make(), blank = c.blank();
    OdMdAttribWriter w;
    set->writeFields(w);
    // Exactly one entry, keyed by the attribute's name. Any extra field or other key fails here.
    EXPECT_EQ((std::map<std::string, OdUInt64>{{c.key, c.filed}}), w.uint64s());
    EXPECT_TRUE(w.ints().empty() && w.doubles().empty());
    OdMdAttribReader r(w);
    blank->readFields(r);
    EXPECT_TRUE(blank->isDuplicateOf(set));

    OdMdAttribPtr copy = c.blank();
    copy->copyFrom(set.get());
    EXPECT_TRUE(copy->isDuplicateOf(set));
    OdMdAttribPtr other = c.other();
    // Null and an attribute of the other class are both refused with the same error code.
    const OdRxObject* refusals[] = {nullptr, other.get()};
    for (const OdRxObject* refused : refusals)
    {
      OdMdAttribPtr target = c.blank();
      try
      {
        target->copyFrom(refused);
        // Reached only when copyFrom returned without throwing.
        ADD_FAILURE() << "copied from " << (refused ? "another class" : "null");
      }
      catch (const OdError& e)
      {
        EXPECT_EQ(eNotThatKindOfClass, e.code());
      }
    }
    OdMdAttribWriter empty;
    OdMdAttribReader nothing(empty);
    // A reader over an empty writer lacks the key, so readFields throws.
    EXPECT_THROW(c.blank()->readFields(nothing), OdError);
  }
}

TEST(MdTopology, CopyKeepsAttributesAndMoveKeepsParameterCurves)
{
  std::unique_ptr<OdMdBody> b = mdBodyFromOcc(BRepPrimAPI_MakeCylinder(1, 2).Shape());
  OdMdFace* side = nullptr;
  // The cylinder has one face with a cylindrical surface; the other two are its plane ends.
  for (OdMdFace* f : b->getFaces())
    if (f->surface()->type() == OdGe::kCylinder)
      side = f;
  ASSERT_NE(nullptr, side);
  side->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(1, 2, 3)));
  b->getEdges()[0]->attributes().add(OdMdMaterialAttrib::create(5));

  std::unique_ptr<OdMdBody> c = b->copy();
  ASSERT_EQ(b->getFaces().size(), c->getFaces().size());
  int colored = 0;
  for (OdMdFace* f : c->getFaces())
  {
    OdUInt32 rgb;
    // getTrueColor answers only for a face carrying a colour attribute, so exactly one face of the
    // copy should count.
    if (f->getTrueColor(rgb))
    {
      ++colored;
      EXPECT_EQ(OdCmEntityColor(1, 2, 3).color(), rgb);
      // A copy of the attribute, not the same object.
      EXPECT_NE(side->attributes().all()[0].get(), f->attributes().all()[0].get());
    }
  }
  EXPECT_EQ(1, colored);
  // Relies on the copy keeping the edge order, so its first edge is the one given the material.
  EXPECT_EQ(1, c->getEdges()[0]->attributes().size());

  OdGeMatrix3d m;
  m.setToRotation(0.7, OdGeVector3d(1, 1, 0), OdGePoint3d(3, 0, 1));
  // preMultBy puts the translation on the left, so points are rotated by 0.7 about the axis
  // through (3, 0, 1) first and then shifted.
  m.preMultBy(OdGeMatrix3d::translation(OdGeVector3d(5, -2, 4)));
  c->transformBy(m);
  for (const OdMdFace* f : c->getFaces())
    for (const OdMdLoop* l : f->getLoops())
      for (const OdMdCoedge* ce : l->coedges())
      {
        ASSERT_NE(nullptr, ce->curve2d());
        // At 30% of the coedge's interval, the surface at the parameter curve's point must meet
        // the edge curve at the same parameter. This holds only if both moved together and share
        // one parameterisation.
        double t = ce->interval().lowerBound() + 0.3 * ce->interval().length();
        EXPECT_LT(f->surface()->evalPoint(ce->curve2d()->evalPoint(t)).distanceTo(ce->edge()->curve()->evalPoint(t)),
                  1e-9);
      }
  for (const OdMdVertex* v : c->getVertices())
  {
    const OdMdEdge* e = v->edges()[0];
    // A vertex sits at the start or end of its first edge, depending on which end that edge gives
    // it.
    OdGePoint3d end = e->curve()->evalPoint(e->startVertex() == v ? e->interval().lowerBound() : e->interval().upperBound());
    EXPECT_LT(end.distanceTo(v->point()), 1e-9);
  }
}

TEST(MdTopology, BrViewWalksTheBody)
{
  std::unique_ptr<OdMdBody> b = box();
  // Face 2 gets a colour with green 128, so exactly one face of the Br view should report it.
  b->getFaces()[2]->attributes().add(OdMdColorAttrib::create(OdCmEntityColor(0, 128, 255)));
  OdBrBrep brep;
  b->brep(brep);
  ASSERT_FALSE(brep.isNull());
  OdBrBrepFaceTraverser ft;
  ASSERT_EQ(odbrOK, ft.setBrep(brep));
  int faces = 0, loops = 0, coloured = 0;
  for (; !ft.done(); ft.next(), ++faces)
  {
    OdBrFace f = ft.getFace();
    OdCmEntityColor col;
    if (f.getColor(col))
    {
      ++coloured;
      EXPECT_EQ(128, col.green());
    }
    std::unique_ptr<OdGeSurface> s(f.getSurface());
    ASSERT_NE(nullptr, s.get());
    OdBrFaceLoopTraverser lt;
    ASSERT_EQ(odbrOK, lt.setFace(f));
    for (; !lt.done(); lt.next())
    {
      ++loops;
      OdBrLoopEdgeTraverser et;
      ASSERT_EQ(odbrOK, et.setLoop(lt.getLoop()));
      int n = 0;
      for (; !et.done(); et.next())
      {
        OdBrEdge e = et.getEdge();
        std::unique_ptr<OdGeCurve3d> c(e.getCurve());
        OdBrVertex v1, v2;
        ASSERT_TRUE(e.getVertex1(v1) && e.getVertex2(v2));
        // The edge's curve is bounded to the edge and runs from vertex 1 to vertex 2.
        OdGeInterval i;
        c->getInterval(i);
        EXPECT_LT(c->evalPoint(i.lowerBound()).distanceTo(v1.getPoint()), 1e-9);
        EXPECT_LT(c->evalPoint(i.upperBound()).distanceTo(v2.getPoint()), 1e-9);
        ++n;
      }
      // Every face of the box has one loop of four edges.
      EXPECT_EQ(4, n);
    }
  }
  EXPECT_EQ(6, faces);
  EXPECT_EQ(6, loops);
  EXPECT_EQ(1, coloured);
  OdBrBrepEdgeTraverser et;
  ASSERT_EQ(odbrOK, et.setBrep(brep));
  int edges = 0;
  // The brep-wide edge traverser visits each edge once: 12, not the 24 uses of edges by faces.
  for (; !et.done(); et.next())
    ++edges;
  EXPECT_EQ(12, edges);
}

TEST(MdTopology, BuildingChecksOwnership)
{
  OdMdBody a, b;
  OdMdVertex* v = a.addVertex(OdGePoint3d(0, 0, 0));
  // b refuses an edge whose vertex belongs to a, by throwing.
  EXPECT_THROW(b.addEdge(nullptr, OdGeInterval(0.0, 1.0), v, v), OdError);
  OdMdEdge* e = a.addEdge(nullptr, OdGeInterval(0.0, 1.0), v, v);
  OdMdLoop* l = b.addComplex()->addShell()->addFace(nullptr, false)->addLoop();
  // A loop of b refuses a's edge, and the edge is left free in a.
  EXPECT_THROW(l->addCoedge(e, false), OdError);
  EXPECT_TRUE(e->isFree());
  EXPECT_EQ(1u, a.getFreeEdges().size());
  // v is used by e, so a has no free vertex. a still holds a vertex and an edge, so it is not
  // empty, unlike a fresh body.
  EXPECT_TRUE(a.getFreeVertices().isEmpty());
  EXPECT_FALSE(a.isEmpty());
  EXPECT_TRUE(OdMdBody().isEmpty());
  // A face without geometry cannot go to OpenCASCADE.
  EXPECT_THROW(mdBodyToOcc(b), OdError);
}
