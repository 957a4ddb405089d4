// The brep builder's input records, ids, colours, the pair cache and the shared validator checks.
#include "BrepBuilder.h"
#include "BrepBuilderBase.h"
#include "BrepBuilderValidator.h"

#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeCylinder.h"
#include "Ge/GePlane.h"
#include "RxVoidStore.h"

#include "AssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Shorthand for the two coedge and face directions used throughout.
const OdBrepBuilder::EntityDirection kFwd = OdBrepBuilder::kForward;
const OdBrepBuilder::EntityDirection kRev = OdBrepBuilder::kReversed;

// Runs the shared checks as its validation.
class SharedChecks : public BrepBuilderValidator
{
public:
  using BrepBuilderValidator::BrepBuilderValidator;
  using BrepBuilderValidator::checkNOuterLoops;
  using BrepBuilderValidator::checkPCurveIntervals;
  using BrepBuilderValidator::checkTrimmingLoopsDef;
  using BrepBuilderValidator::throwFirstError;
  using BrepBuilderValidator::throwLastError;
};

// A builder with no geometry of its own. Validation is the only work build does, and it answers an
// empty store.
class PlainBuilder : public OdBrepBuilderBase
{
public:
  explicit PlainBuilder(BrepType type = kOpenShell) : OdBrepBuilderBase(type)
  {
    // Both pointers name the same SharedChecks: m_pValidator is what the base uses, and m_pChecks
    // is what the tests call and what the destructor deletes.
    m_pValidator = m_pChecks = new SharedChecks(OdGeTol(1e-6), this);
  }
  ~PlainBuilder() override { delete m_pChecks; }
  OdRxObjectPtr build() override
  {
    m_pValidator->validate();
    return OdRxVoidStore::createNew();
  }
  SharedChecks* m_pChecks;
};

struct Fixture
{
  // bb receives the implementation through set. impl keeps a raw pointer so tests can read the
  // builder's records directly.
  Fixture() : impl(new PlainBuilder) { bb.set(impl); }
  OdBrepBuilder bb;
  PlainBuilder* impl;
};

// The code of the OdError the call throws, 0 when it returns.
int thrownCode(const std::function<void()>& call)
{
  return thrownOdError(call).code;
}

// Writes one entry per record as "code fFace lLoop:" followed by the message, narrowed one wide
// character at a time, so only plain ASCII messages come out unchanged. For example, a loop error
// on face 0, loop 1 begins "5 f0 l1:".
std::string messages(const BrepBuilderErrorsHolderArray& records)
{
  std::string text;
  for (const BrepBuilderErrorsHolder& r : records)
  {
    text += std::to_string(r.errorCode) + " f" + std::to_string(r.faceId) + " l" + std::to_string(r.loopId) + ":";
    for (wchar_t ch : r.errorMessage.str())
      text += char(ch);
    text += "\n";
  }
  return text;
}

// A square loop on a new face of a new shell; answers the face.
BRepBuilderGeometryId addSquare(OdBrepBuilder& bb, BRepBuilderGeometryId shell, double size, bool clockwise,
                                BRepBuilderGeometryId face = ~0u)
{
  OdGePlane plane;
  // With the default ~0u, a new face is made on the shell; otherwise the square becomes another
  // loop on the given face.
  if (face == ~0u)
    face = bb.addFace(&plane, kFwd, shell);
  BRepBuilderGeometryId loop = bb.addLoop(face);
  OdGePoint3d p[4] = {OdGePoint3d(-size, -size, 0), OdGePoint3d(size, -size, 0), OdGePoint3d(size, size, 0),
                      OdGePoint3d(-size, size, 0)};
  for (int i = 0; i < 4; ++i)
  {
    // Sides run p0→p1→p2→p3→p0 counter-clockwise, and i = 3 closes the square with the side p3→p0.
    // When clockwise, each side is reversed, for example p0→p3 for i = 3, so the loop runs the
    // other way.
    OdGeLineSeg3d side = clockwise ? OdGeLineSeg3d(p[(i + 1) % 4], p[i]) : OdGeLineSeg3d(p[i], p[(i + 1) % 4]);
    bb.addCoedge(loop, bb.addEdge(&side), kFwd);
  }
  return face;
}
} // namespace

TEST(BrepBuilderInput, IdsCountPerKindAndGeometryIsCopied)
{
  Fixture f;
  // Ids count per kind: complexes 0 and 1, then shell 0, which belongs to complex 1.
  EXPECT_EQ(f.bb.addComplex(), 0u);
  EXPECT_EQ(f.bb.addComplex(), 1u);
  EXPECT_EQ(f.bb.addShell(1), 0u);
  OdGePlane plane;
  BRepBuilderGeometryId face = f.bb.addFace(&plane, kRev, 0);
  OdGeLineSeg3d line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  BRepBuilderGeometryId edge = f.bb.addEdge(&line);
  // The line is changed after addEdge, yet the edge still starts at the origin, and the face's
  // surface is not &plane: addFace and addEdge store copies.
  line.set(OdGePoint3d(5, 5, 5), OdGePoint3d(6, 6, 6));
  BRepBuilderGeometryId loop = f.bb.addLoop(face);
  OdGeLineSeg2d uv(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  // Coedge ids count within their loop, starting at 0.
  EXPECT_EQ(f.bb.addCoedge(loop, edge, kRev, &uv), 0u);
  EXPECT_EQ(f.bb.addCoedge(loop, edge, kFwd), 1u);

  const PlainBuilder& b = *f.impl;
  EXPECT_EQ(b.getComplex(1).getShellIds().size(), 1u);
  EXPECT_EQ(b.getShell(0).getComplexId(), 1u);
  EXPECT_TRUE(b.getFace(face).getFaceIsReversed());
  EXPECT_NE(b.getFace(face).getSurface(), &plane);
  OdGePoint3d start;
  ASSERT_TRUE(b.getEdge(edge).getCurve()->hasStartPoint(start));
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(0, 0, 0)));
  const BldLoop& l = b.getLoop(loop);
  EXPECT_EQ(l.getFaceId(), face);
  EXPECT_TRUE(l.isReversedCoedge(0));
  EXPECT_FALSE(l.isReversedCoedge(1));
  EXPECT_NE(l.getParCur(0), nullptr);
  EXPECT_EQ(l.getParCur(1), nullptr);
  // The loop has two coedges, so index 2 is refused with eInvalidIndex.
  EXPECT_EQ(thrownCode([&] { l.getParCur(2); }), eInvalidIndex);
}

TEST(BrepBuilderInput, HandedOverGeometryIsKeptAndParametricCurvesMayComeLate)
{
  Fixture f;
  f.bb.addComplex();
  f.bb.addShell(0);
  OdGePlane* plane = new OdGePlane;
  // The Taking variants store the given object itself, not a copy. A null surface or an unknown
  // vertex id such as 7 is refused.
  BRepBuilderGeometryId face = f.impl->addFaceTaking(std::unique_ptr<OdGeSurface>(plane), kFwd, 0);
  EXPECT_EQ(f.impl->getFace(face).getSurface(), plane);
  const BRepBuilderGeometryId v0 = f.bb.addVertex(OdGePoint3d(0, 0, 0)), v1 = f.bb.addVertex(OdGePoint3d(1, 0, 0));
  OdGeLineSeg3d* line = new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  BRepBuilderGeometryId edge = f.impl->addEdgeTaking(std::unique_ptr<OdGeCurve3d>(line), v0, v1);
  EXPECT_EQ(f.impl->getEdge(edge).getCurve(), line);
  EXPECT_EQ(f.impl->getEdge(edge).getStartVertexId(), OdInt32(v0));
  EXPECT_EQ(f.impl->getEdge(edge).getEndVertexId(), OdInt32(v1));
  EXPECT_EQ(thrownCode([&] { f.impl->addFaceTaking(nullptr, kFwd, 0); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] {
              f.impl->addEdgeTaking(std::unique_ptr<OdGeCurve3d>(new OdGeLineSeg3d), v0, 7);
            }),
            eInvalidInput);

  // A parametric curve after coedges without one, and none after it.
  BRepBuilderGeometryId loop = f.bb.addLoop(face);
  OdGeLineSeg2d uv(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  f.bb.addCoedge(loop, edge, kFwd);
  // Only the middle coedge gets a parametric curve: one may follow coedges without one, and the
  // next coedge does not inherit it.
  f.bb.addCoedge(loop, edge, kRev, &uv);
  f.bb.addCoedge(loop, edge, kFwd);
  const BldLoop& l = f.impl->getLoop(loop);
  EXPECT_EQ(l.getParCur(0), nullptr);
  ASSERT_NE(l.getParCur(1), nullptr);
  // The stored parametric curve is a copy, not &uv.
  EXPECT_NE(l.getParCur(1), &uv);
  EXPECT_EQ(l.getParCur(2), nullptr);
  EXPECT_TRUE(l.isReversedCoedge(1));
  EXPECT_EQ(thrownCode([&] { l.getParCur(3); }), eInvalidIndex);
}

TEST(BrepBuilderInput, UnknownIdsMissingGeometryAndFinishedOwnersAreRefused)
{
  Fixture f;
  OdGePlane plane;
  OdGeLineSeg3d line;
  // No complex exists yet, so complex 0 is unknown.
  EXPECT_EQ(thrownCode([&] { f.bb.addShell(0); }), eInvalidInput);
  BRepBuilderGeometryId shell = f.bb.addShell(f.bb.addComplex());
  EXPECT_EQ(thrownCode([&] { f.bb.addFace(nullptr, kFwd, shell); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { f.bb.addFace(&plane, kFwd, shell + 1); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { f.bb.addEdge(nullptr); }), eInvalidInput);
  // Vertex ids 0 and 1 are refused because no vertex has been added.
  EXPECT_EQ(thrownCode([&] { f.bb.addEdge(&line, 0, 1); }), eInvalidInput);
  BRepBuilderGeometryId loop = f.bb.addLoop(f.bb.addFace(&plane, kFwd, shell));
  EXPECT_EQ(thrownCode([&] { f.bb.addCoedge(loop, 7); }), eInvalidInput);
  BRepBuilderGeometryId edge = f.bb.addEdge(&line);
  // A finished loop takes no more coedges, and a finished shell takes no more faces.
  f.bb.finishLoop(loop);
  EXPECT_EQ(thrownCode([&] { f.bb.addCoedge(loop, edge); }), eInvalidInput);
  f.bb.finishShell(shell);
  EXPECT_EQ(thrownCode([&] { f.bb.addFace(&plane, kFwd, shell); }), eInvalidInput);

  // An OdBrepBuilder with no implementation refuses every call with eNullObjectPointer.
  OdBrepBuilder empty;
  EXPECT_EQ(thrownCode([&] { empty.addComplex(); }), eNullObjectPointer);
}

TEST(BrepBuilderInput, BaseRefusesColoursAndMappingsAndKeepsMaterials)
{
  Fixture f;
  OdGePlane plane;
  BRepBuilderGeometryId face = f.bb.addFace(&plane, kFwd, f.bb.addShell(f.bb.addComplex()));
  OdGeLineSeg3d line;
  BRepBuilderGeometryId edge = f.bb.addEdge(&line);
  // The base refuses colours and material mappings with eNotImplemented and stores none of them,
  // but it keeps a material for a known face.
  EXPECT_EQ(f.bb.setFaceColor(face, OdCmEntityColor(1, 2, 3)), eNotImplemented);
  EXPECT_EQ(f.bb.setEdgeColor(edge, OdCmEntityColor(1, 2, 3)), eNotImplemented);
  EXPECT_EQ(f.bb.setFaceMaterialMapping(face, OdGiMapper()), eNotImplemented);
  EXPECT_EQ(f.impl->getFace(face).getColor(), nullptr);
  EXPECT_EQ(f.impl->getEdge(edge).getColor(), nullptr);
  // The stub is only stored and compared here, never dereferenced.
  OdDbStub* material = reinterpret_cast<OdDbStub*>(OdIntPtr(0x2A));
  EXPECT_EQ(f.bb.setFacesMaterial(face, material), eOk);
  EXPECT_EQ(f.impl->getFace(face).getMaterial(), material);
  // face + 1 names no face, so the material is refused.
  EXPECT_EQ(f.bb.setFacesMaterial(face + 1, material), eInvalidInput);
}

TEST(BrepBuilderPairCache, FindsTheOtherCoedgeOfAnEdgeRoundTheRing)
{
  Fixture f;
  BRepBuilderGeometryId shell = f.bb.addShell(f.bb.addComplex());
  OdGePlane plane;
  OdGeLineSeg3d line;
  BRepBuilderGeometryId shared = f.bb.addEdge(&line), single = f.bb.addEdge(&line);
  BRepBuilderGeometryId faces[3], loops[3];
  for (int i = 0; i < 3; ++i)
  {
    faces[i] = f.bb.addFace(&plane, kFwd, shell);
    loops[i] = f.bb.addLoop(faces[i]);
  }
  // shared is used three times: loop 0 at index 1, loop 1 at index 0 and loop 2 at index 0. single
  // is used only once, in loop 0.
  f.bb.addCoedge(loops[0], single);
  f.bb.addCoedge(loops[0], shared);
  f.bb.addCoedge(loops[1], shared, kRev);
  f.bb.addCoedge(loops[2], shared);

  PlainBuilder& b = *f.impl;
  BRepBuilderGeometryId pairLoop = 0;
  unsigned pairIdx = 0;
  // Lookups fail until initEdgeInfoCache has built the cache.
  EXPECT_FALSE(b.searchPairInCache(shared, loops[0], 1, pairLoop, pairIdx));  // cache not built yet
  b.initEdgeInfoCache();
  ASSERT_TRUE(b.searchPairInCache(shared, loops[0], 1, pairLoop, pairIdx));
  // The uses of shared form a ring in which each use's pair is the next one. Loop 0 index 1 pairs
  // with loop 1 index 0, and loop 2 wraps round to loop 0 index 1. single has no other use, so it
  // has no pair.
  EXPECT_EQ(pairLoop, loops[1]);
  EXPECT_EQ(pairIdx, 0u);
  ASSERT_TRUE(b.searchPairInCache(shared, loops[2], 0, pairLoop, pairIdx));
  EXPECT_EQ(pairLoop, loops[0]);
  EXPECT_EQ(pairIdx, 1u);
  EXPECT_FALSE(b.searchPairInCache(single, loops[0], 0, pairLoop, pairIdx));

  BRepBuilderGeometryId adjacent = 99;
  // Starting from loop 1, faces[0] is answered as the adjacent face of shared. single, used once,
  // has none, so the call answers false.
  EXPECT_TRUE(b.getAdjacentFace0(shared, loops[1], adjacent));
  EXPECT_EQ(adjacent, faces[0]);
  EXPECT_FALSE(b.getAdjacentFace0(single, loops[0], adjacent));

  // A new coedge makes the cache out of date; init builds it again.
  f.bb.addCoedge(loops[2], single);
  // single now has two uses, and the rebuilt cache pairs loop 0 index 0 with loop 2. After the
  // cache is cleared, every lookup fails again.
  b.initEdgeInfoCache();
  ASSERT_TRUE(b.searchPairInCache(single, loops[0], 0, pairLoop, pairIdx));
  EXPECT_EQ(pairLoop, loops[2]);
  b.clearEdgeInfoCache();
  EXPECT_FALSE(b.searchPairInCache(shared, loops[0], 1, pairLoop, pairIdx));
}

TEST(BrepBuilderPairCache, SeamIsItsOwnFacesNeighbour)
{
  Fixture f;
  OdGeCylinder cylinder;
  OdGeLineSeg3d seam(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 0, 1));
  BRepBuilderGeometryId face = f.bb.addFace(&cylinder, kFwd, f.bb.addShell(f.bb.addComplex()));
  BRepBuilderGeometryId loop = f.bb.addLoop(face);
  BRepBuilderGeometryId edge = f.bb.addEdge(&seam);
  f.bb.addCoedge(loop, edge);
  // The seam is used forward and reversed in the same loop, so the face adjacent to it is the face
  // itself.
  f.bb.addCoedge(loop, edge, kRev);
  BRepBuilderGeometryId adjacent = 99;
  EXPECT_TRUE(f.impl->getAdjacentFace0(edge, loop, adjacent));
  EXPECT_EQ(adjacent, face);
}

TEST(BrepBuilderValidatorChecks, LoopsNeedCoedgesWithAllOrNoParametricCurves)
{
  Fixture f;
  OdGePlane plane;
  BRepBuilderGeometryId face = f.bb.addFace(&plane, kFwd, f.bb.addShell(f.bb.addComplex()));
  // The first loop has no coedges, and the second mixes a coedge with a parametric curve and one
  // without. Each gives a record with code 5 and its face and loop ids, and finish then throws
  // eInvalidInput.
  f.bb.addLoop(face);
  BRepBuilderGeometryId loop = f.bb.addLoop(face);
  OdGeLineSeg3d line;
  OdGeLineSeg2d uv;
  f.bb.addCoedge(loop, f.bb.addEdge(&line), kFwd, &uv);
  f.bb.addCoedge(loop, f.bb.addEdge(&line));
  EXPECT_FALSE(f.impl->m_pChecks->checkTrimmingLoopsDef());
  EXPECT_EQ(messages(f.bb.getValidationErrors()),
            "5 f0 l0:\n\nLoop 0 of face 0 has no coedges.\n"
            "5 f0 l1:\n\nLoop 1 of face 0 has coedges with and without parametric curves.\n");
  EXPECT_EQ(thrownCode([&] { f.bb.finish(); }), eInvalidInput);
}

TEST(BrepBuilderValidatorChecks, ParametricCurvesNeedARealInterval)
{
  Fixture f;
  OdGePlane plane;
  BRepBuilderGeometryId loop = f.bb.addLoop(f.bb.addFace(&plane, kFwd, f.bb.addShell(f.bb.addComplex())));
  OdGeLineSeg3d line;
  OdGeLineSeg2d uv;
  // A zero-length interval (0.5 to 0.5) fails the check, with one record naming coedge 0.
  uv.setInterval(OdGeInterval(0.5, 0.5));
  f.bb.addCoedge(loop, f.bb.addEdge(&line), kFwd, &uv);
  EXPECT_FALSE(f.impl->m_pChecks->checkPCurveIntervals(1e-6));
  EXPECT_EQ(messages(f.bb.getValidationErrors()),
            "5 f0 l0:\n\nParametric curve of coedge 0 of loop 0 of face 0 has an invalid interval.\n");
}

TEST(BrepBuilderValidatorChecks, PlanarFaceHasAtMostOneOuterLoop)
{
  Fixture f;
  BRepBuilderGeometryId shell = f.bb.addShell(f.bb.addComplex());
  // Face 0 has a counter-clockwise outer square of half-size 2 and a clockwise square of half-size
  // 1 inside it, which is a hole, so it passes. Face 1 has two counter-clockwise loops, both
  // outer, so the only record names face 1, with loop id -1.
  BRepBuilderGeometryId withHole = addSquare(f.bb, shell, 2, false);
  addSquare(f.bb, shell, 1, true, withHole);
  EXPECT_TRUE(f.impl->m_pChecks->checkNOuterLoops(1e-6));
  BRepBuilderGeometryId twoOuter = addSquare(f.bb, shell, 2, false);
  addSquare(f.bb, shell, 1, false, twoOuter);
  EXPECT_FALSE(f.impl->m_pChecks->checkNOuterLoops(1e-6));
  EXPECT_EQ(messages(f.bb.getValidationErrors()), "5 f1 l-1:\n\nFace 1 has 2 outer loops.\n");
}

TEST(BrepBuilderValidatorChecks, ChecksWithoutBuilderFailAndDisabledOnesPass)
{
  // Without a builder, the checks answer false, yet validate finds nothing to validate and throws
  // nothing.
  SharedChecks alone;
  EXPECT_FALSE(alone.checkTrimmingLoopsDef());
  EXPECT_FALSE(alone.checkNOuterLoops(1e-6));
  alone.validate();  // nothing to validate: no exception

  Fixture f;
  OdGePlane plane;
  f.bb.addLoop(f.bb.addFace(&plane, kFwd, f.bb.addShell(f.bb.addComplex())));
  // Once the validator is disabled, the empty loop passes and finish throws nothing (code 0).
  f.bb.enableValidator(false);
  EXPECT_FALSE(f.bb.isValidatorEnabled());
  EXPECT_TRUE(f.impl->m_pChecks->checkTrimmingLoopsDef());
  EXPECT_EQ(thrownCode([&] { f.bb.finish(); }), 0);
}

// A failing check that made no record still ends the validation with a code, instead of reading a record
// that does not exist.
TEST(BrepBuilderValidatorChecks, FailureWithoutRecordsThrowsInvalidInput)
{
  SharedChecks checks;
  // With no record to report, both throws fall back to eInvalidInput.
  EXPECT_EQ(thrownCode([&] { checks.throwLastError(); }), eInvalidInput);
  EXPECT_EQ(thrownCode([&] { checks.throwFirstError(); }), eInvalidInput);
}
