// The spline and helix data utilities and the B-rep handle internals: the curve of a data object read and replaced,
// clones without the control-vertex frame, implementation slots read and replaced with the counts they keep.
#include "AcisFile.h"
#include "AssertCapture.h"
#include "BrBrep.h"
#include "BrFace.h"
#include "BrTraversers.h"
#include "Database/MvBrSystemInternals.h"
#include "Database/MvDatabaseUtilities.h"
#include "DbLine.h"
#include "OdAlloc.h"
#include "RxObjectImpl.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace solidanetest;

namespace
{

const double kPi = 3.14159265358979323846;

// For i = 0..3 the control points (i, i%2, lift*i) zigzag between y = 0 and y = 1 while climbing
// by lift. The eight clamped knots make a single cubic segment, so different lift values give
// curves that are not equal.
OdGeNurbCurve3d cubic(double lift)
{
  OdGePoint3dArray points;
  for (int i = 0; i < 4; ++i)
    points.append(OdGePoint3d(i, i % 2, lift * i));
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  return OdGeNurbCurve3d(3, OdGeKnotVector(8, knots), points);
}

// Holds how one kind of object is created and how its curve is read and written, so the
// parameterized tests run the same steps on splines and helixes.
struct CurveHolder
{
  const char* name;
  std::function<OdSmartPtr<OdDbSpline>()> make;
  std::function<const OdGeNurbCurve3d*(OdDbSpline*)> get;
  std::function<bool(OdDbSpline*, const OdGeNurbCurve3d&)> set;
};

// gtest prints a parameter through this, so test names and failures show the kind instead of raw
// bytes.
void PrintTo(const CurveHolder& c, std::ostream* os)
{
  *os << c.name;
}

// The helix entries cast down from OdDbSpline, which holds only because their make creates an
// OdDbHelix.
const CurveHolder kHolders[] = {
    {"Spline", [] { return OdDbSpline::createObject(); }, [](OdDbSpline* s) { return OdDbSplineGetData(s); },
     [](OdDbSpline* s, const OdGeNurbCurve3d& c) { return OdDbSplineSetData(s, c); }},
    {"Helix", [] { return OdSmartPtr<OdDbSpline>(OdDbHelix::createObject()); },
     [](OdDbSpline* s) { return OdDbHelixGetData(static_cast<OdDbHelix*>(s)); },
     [](OdDbSpline* s, const OdGeNurbCurve3d& c) { return OdDbHelixSetData(static_cast<OdDbHelix*>(s), c); }},
};

class SplineData : public ::testing::TestWithParam<CurveHolder>
{
};

TEST_P(SplineData, TheCurveSetIsTheCurveGot)
{
  const CurveHolder& c = GetParam();
  OdSmartPtr<OdDbSpline> spline = c.make();
  const OdGeNurbCurve3d* held = c.get(spline.get());
  ASSERT_NE(held, nullptr);
  const OdGeNurbCurve3d curve = cubic(2);
  EXPECT_TRUE(c.set(spline.get(), curve));
  // After the set, the getter returns the same curve object as before, so the new curve is copied
  // into the existing one.
  EXPECT_EQ(c.get(spline.get()), held);
  // A zero tolerance demands an exact copy.
  EXPECT_TRUE(held->isEqualTo(curve, OdGeTol(0.0)));
  EXPECT_EQ(held->numControlPoints(), 4);
}

TEST_P(SplineData, AnObjectWithoutDataObjectAnswersNullAndFalse)
{
  const CurveHolder& c = GetParam();
  // The hook fails every allocation exactly the size of OdDbSplineData, so the object is made
  // without its data object. The previous hook is restored right after creation so the test's
  // later allocations go through.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t size) { return size == sizeof(OdDbSplineData); });
  OdSmartPtr<OdDbSpline> bare = c.make();
  odrxSetAllocFailHook(previous);
  ASSERT_FALSE(bare.isNull());
  EXPECT_EQ(c.get(bare.get()), nullptr);
  EXPECT_FALSE(c.set(bare.get(), cubic(1)));
  // Without a data object the frame reads as 0.
  EXPECT_EQ(bare->cvFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SplineData, ::testing::ValuesIn(kHolders),
                         [](const ::testing::TestParamInfo<CurveHolder>& info) { return info.param.name; });

TEST(SplineClone, HidesAShownFrameAndKeepsTheCurve)
{
  // Both a hidden and a shown frame are cloned. The clone's frame is always 0 while the original
  // keeps its own.
  for (OdInt16 frame : {OdInt16(0), OdInt16(1)})
  {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    OdDbSplineSetData(spline.get(), cubic(3));
    spline->setCvFrame(frame);
    OdCmColor red;
    red.setColorIndex(1);
    spline->setColor(red);
    // The red colour checks that the clone keeps the entity's other properties while only the
    // frame is cleared.
    OdDbSplinePtr clone = OdDbCloneSpline(spline.get());
    ASSERT_FALSE(clone.isNull());
    EXPECT_NE(clone.get(), spline.get());
    EXPECT_EQ(clone->cvFrame(), 0);
    EXPECT_EQ(spline->cvFrame(), frame);
    EXPECT_TRUE(OdDbSplineGetData(clone.get())->isEqualTo(cubic(3), OdGeTol(0.0)));
    EXPECT_EQ(clone->colorIndex(), 1);
  }
}

TEST(SplineClone, OfAHelixIsAHelix)
{
  OdDbHelixPtr helix = OdDbHelix::createObject();
  helix->setTurns(2);
  helix->setHeight(4);
  helix->setCvFrame(1);
  // Cloning a helix yields a helix that keeps its turns, with the frame cleared all the same.
  OdDbSplinePtr clone = OdDbCloneSpline(helix.get());
  ASSERT_TRUE(clone->isKindOf(OdDbHelix::desc()));
  EXPECT_EQ(OdDbHelixPtr(clone)->turns(), 2.0);
  EXPECT_EQ(clone->cvFrame(), 0);
}

// A spline class whose clone is a line.
class LineCloningSpline : public OdDbSpline
{
public:
  // The clone is a line, so OdDbCloneSpline, which expects a spline back, throws
  // eNotThatKindOfClass.
  OdRxObjectPtr clone() const override { return OdDbLine::createObject(); }
};

TEST(SplineClone, ThatIsNoSplineThrowsNotThatKindOfClass)
{
  OdSmartPtr<LineCloningSpline> spline = OdRxObjectImpl<LineCloningSpline>::createObject();
  ThrownOdError error = thrownOdError([&] { OdDbCloneSpline(spline.get()); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eNotThatKindOfClass);
}

TEST(Helix, CurveRunsFromTheStartPointRoundTheAxisToItsHeight)
{
  // The axis through (1,1,0) along +Z and the start point (3,1,0) give a radius of 2. A height of
  // 5 over 2.5 turns rises 2 per turn.
  OdDbHelixPtr helix = OdDbHelix::createObject();
  helix->setAxisPoint(OdGePoint3d(1, 1, 0));
  helix->setAxisVector(OdGeVector3d(0, 0, 2));
  helix->setStartPoint(OdGePoint3d(3, 1, 0));
  helix->setTurns(2.5);
  helix->setHeight(5);
  const OdGeNurbCurve3d* curve = OdDbHelixGetData(helix.get());
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->startPoint().isEqualTo(OdGePoint3d(3, 1, 0), OdGeTol(1e-7)));
  // Two and a half turns counterclockwise end opposite the start, at the top.
  EXPECT_TRUE(curve->endPoint().isEqualTo(OdGePoint3d(-1, 1, 5), OdGeTol(1e-7)));
  OdGeInterval range;
  curve->getInterval(range);
  // 41 evenly spaced parameters check that every sampled point stays at distance 2 from the axis.
  for (int i = 0; i <= 40; ++i)
  {
    const OdGePoint3d p = curve->evalPoint(range.lowerBound() + range.length() * i / 40);
    EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 2.0, 1e-6);
  }
  // A tenth of the way up is a quarter turn on: counterclockwise, or clockwise when twisted the other way.
  const OdGePoint3d quarter = curve->evalPoint(range.lowerBound() + range.length() / 10);
  // A tenth of the range is a quarter of the 2.5 turns and a tenth of the height 5. From (3,1,0),
  // a quarter turn counterclockwise about (1,1) reaches (1,3) at z = 0.5.
  EXPECT_TRUE(quarter.isEqualTo(OdGePoint3d(1, 3, 0.5), OdGeTol(1e-6)));
  // Turning the other way, the same parameter lands on (1,-1,0.5) instead.
  helix->setTwist(false);
  const OdGePoint3d other = OdDbHelixGetData(helix.get())->evalPoint(range.lowerBound() + range.length() / 10);
  EXPECT_TRUE(other.isEqualTo(OdGePoint3d(1, -1, 0.5), OdGeTol(1e-6)));
  // Zero turns and a zero axis vector are both rejected with an OdError.
  EXPECT_THROW(helix->setTurns(0), OdError);
  EXPECT_THROW(helix->setAxisVector(OdGeVector3d::kIdentity * 0.0), OdError);
}

// ---- B-rep handle internals

// A counted object whose references the test can read.
class Counted : public OdRxObject
{
public:
  ODRX_HEAP_OPERATORS();
};
// The reference-counted object whose numRefs the slot tests read.
typedef OdRxObjectImpl<Counted> CountedObject;

// These slots take raw pointers: the ints are not counted objects, and the same address can go
// into several slots.
TEST(BrSystemInternals, PlainSlotsStoreWhatTheyAreGiven)
{
  int a = 0, b = 0;
  OdBrMeshControl control;
  OdBrMesh2dControl control2d;
  OdBrHit hit;
  EXPECT_EQ(MvBrSystemInternals::getMeshControlImpl(&control), nullptr);
  MvBrSystemInternals::setMeshControlImpl(control, &a);
  MvBrSystemInternals::setMesh2dControlImpl(control2d, &b);
  MvBrSystemInternals::setHitImpl(hit, &a);
  EXPECT_EQ(static_cast<void*>(MvBrSystemInternals::getMeshControlImpl(&control)), &a);
  EXPECT_EQ(static_cast<void*>(MvBrSystemInternals::getMesh2dControlImpl(&control2d)), &b);
  EXPECT_EQ(static_cast<void*>(MvBrSystemInternals::getHitImpl(&hit)), &a);
  // A null implementation makes the hit report isNull.
  MvBrSystemInternals::setHitImpl(hit, nullptr);
  EXPECT_TRUE(hit.isNull());
}

TEST(BrSystemInternals, TheMeshEntitySlotCountsItsObject)
{
  OdRxObjectPtr first = CountedObject::createObject(), second = CountedObject::createObject();
  {
    OdBrMeshEntity mesh;
    MvBrSystemInternals::setMeshEntityImpl(mesh, first.get());
    // Two references: the test's smart pointer and the mesh's slot.
    EXPECT_EQ(first->numRefs(), 2u);
    EXPECT_EQ(MvBrSystemInternals::getMeshEntityImpl(&mesh), first.get());
    // The object it holds again changes no count.
    MvBrSystemInternals::setMeshEntityImpl(mesh, first.get());
    EXPECT_EQ(first->numRefs(), 2u);
    // Replacing the object releases the first one and takes a reference to the second.
    MvBrSystemInternals::setMeshEntityImpl(mesh, second.get());
    EXPECT_EQ(first->numRefs(), 1u);
    EXPECT_EQ(second->numRefs(), 2u);
  }
  // Leaving the scope destroys the mesh, which releases its reference to second.
  EXPECT_EQ(second->numRefs(), 1u);
}

TEST(BrSystemInternals, AnEntityTakesItsBrepFromTheImplementationSet)
{
  std::unique_ptr<ACIS::File> box(newBox()), sphere(newFile([](ACIS::File& f) { f.CreateSphere(1); }));
  OdBrBrep boxBrep, sphereBrep;
  boxBrep.set(box.get());
  sphereBrep.set(sphere.get());
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.setBrep(sphereBrep), odbrOK);
  OdBrFace sphereFace = faces.getFace();
  ASSERT_EQ(faces.setBrep(boxBrep), odbrOK);
  OdBrFace face = faces.getFace();

  // The box face takes the sphere face's implementation, after which it equals the sphere face and
  // reports the sphere's brep as its owner.
  MvBrSystemInternals::setEntityImpl(face, MvBrSystemInternals::getEntityImpl(&sphereFace));
  EXPECT_TRUE(face.isEqualTo(&sphereFace));
  OdBrBrep owner;
  ASSERT_TRUE(face.getBrep(owner));
  EXPECT_TRUE(owner.isEqualTo(&sphereBrep));
  // With a null implementation the face is null and has no brep.
  MvBrSystemInternals::setEntityImpl(face, nullptr);
  EXPECT_TRUE(face.isNull());
  EXPECT_FALSE(face.getBrep(owner));
}

}  // namespace
