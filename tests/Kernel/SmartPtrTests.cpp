// Smart pointers: references taken and given back on every path, conversions through queryX.
#include "AssertCapture.h"
#include "RxObjectImpl.h"

#include <gtest/gtest.h>


class KtBase : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(KtBase);
  // Counts live KtBase objects, KtDerived included. TearDown expects 0, so every test must give
  // back every reference it took.
  static int& alive()
  {
    static int count = 0;
    return count;
  }
  KtBase() { ++alive(); }
  ~KtBase() override { --alive(); }
};

class KtDerived : public KtBase
{
public:
  ODRX_DECLARE_MEMBERS(KtDerived);
};

class KtUnrelated : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(KtUnrelated);
};


ODRX_CONS_DEFINE_MEMBERS(KtBase, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(KtDerived, KtBase, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(KtUnrelated, OdRxObject, RXIMPL_CONSTR)

namespace
{

class SmartPtrTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    KtBase::rxInit();
    KtDerived::rxInit();
    KtUnrelated::rxInit();
  }
  void TearDown() override
  {
    // Classes are unregistered in reverse of SetUp, children before parents.
    KtUnrelated::rxUninit();
    KtDerived::rxUninit();
    KtBase::rxUninit();
    EXPECT_EQ(KtBase::alive(), 0);
  }
};

TEST_F(SmartPtrTest, CopiesMovesAndAssignmentsKeepTheCountExact)
{
  OdSmartPtr<KtDerived> first = KtDerived::createObject();
  EXPECT_EQ(first->numRefs(), 1u);
  {
    // Copying adds one (2), upcasting adds one (3), and converting to OdRxObjectPtr adds one (4).
    // The move transfers without counting and leaves `copy` null. Reassigning asBase to the object
    // it already holds leaves 4, and nulling asObject drops to 3.
    OdSmartPtr<KtDerived> copy(first);
    EXPECT_EQ(first->numRefs(), 2u);
    OdSmartPtr<KtBase> asBase = copy;
    EXPECT_EQ(first->numRefs(), 3u);
    OdRxObjectPtr asObject = asBase;
    EXPECT_EQ(first->numRefs(), 4u);
    OdSmartPtr<KtDerived> moved(std::move(copy));
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(first->numRefs(), 4u);
    asBase = moved;
    EXPECT_EQ(first->numRefs(), 4u);
    asObject = nullptr;
    EXPECT_EQ(first->numRefs(), 3u);
  }
  // Leaving the block releases `moved` and `asBase`, leaving only `first`.
  EXPECT_EQ(first->numRefs(), 1u);
  first.release();
  EXPECT_EQ(KtBase::alive(), 0);
}

TEST_F(SmartPtrTest, AttachTakesOverAndDetachGivesUpTheReference)
{
  // detach hands out the raw pointer while keeping its one reference.
  KtBase* raw = KtBase::createObject().detach();
  EXPECT_EQ(raw->numRefs(), 1u);
  OdSmartPtr<KtBase> held;
  held.attach(raw);
  EXPECT_EQ(raw->numRefs(), 1u);
  OdSmartPtr<KtBase> second(raw);
  EXPECT_EQ(raw->numRefs(), 2u);
  second.release();
  held = nullptr;
  EXPECT_EQ(KtBase::alive(), 0);
}

TEST_F(SmartPtrTest, ConversionToADerivedClassQueriesTheObject)
{
  OdRxObjectPtr object = KtDerived::createObject();
  // Converting from OdRxObjectPtr to a derived pointer goes through queryX. This adds one
  // reference, so the count is 2.
  OdSmartPtr<KtDerived> derived = object;
  EXPECT_EQ(derived.get(), object.get());
  EXPECT_EQ(object->numRefs(), 2u);

  OdRxObjectPtr unrelated = KtUnrelated::createObject();
  try
  {
    OdSmartPtr<KtBase> wrong = unrelated;
    FAIL() << "no error";
  }
  catch (const OdError_NotThatKindOfClass& error)
  {
    EXPECT_EQ(error.objectClass(), KtUnrelated::desc());
    EXPECT_EQ(error.expectedClass(), KtBase::desc());
  }
  // The failed conversion must not leave a reference behind on `unrelated`.
  EXPECT_EQ(unrelated->numRefs(), 1u);
  OdSmartPtr<KtBase> fromNull = OdRxObjectPtr();
  EXPECT_TRUE(fromNull.isNull());
}

TEST_F(SmartPtrTest, AttachingAnObjectOfAnotherClassKeepsOneReference)
{
  OdRxObject* raw = KtDerived::createObject().detach();
  // kOdRxObjAttach takes over the detached reference, though the pointer has to be converted from
  // OdRxObject* to KtBase. The count must stay 1 so the object is destroyed when `base` goes, as
  // TearDown checks.
  OdSmartPtr<KtBase> base(raw, kOdRxObjAttach);
  EXPECT_EQ(base->numRefs(), 1u);
}

TEST_F(SmartPtrTest, DereferencingNullThrowsInsteadOfCrashing)
{
  OdSmartPtr<KtBase> empty;
  // operator-> on a null pointer throws eNullObjectPointer.
  ThrownOdError error = thrownOdError([&] { empty->numRefs(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eNullObjectPointer);
}

TEST(StaticRxObject, CountingDoesNothing)
{
  // OdStaticRxObject keeps the object on the stack. Taking and releasing references leaves its
  // count at 1, so it is never deleted through the pointer.
  OdStaticRxObject<KtUnrelated> onStack;
  {
    OdRxObjectPtr held(&onStack);
    EXPECT_EQ(held->numRefs(), 1u);
  }
  EXPECT_EQ(onStack.numRefs(), 1u);
}

}  // namespace

#include "SharedPtr.h"

namespace
{

struct KtTracked
{
  // Counts instances through the caller's int, so the test can see exactly when deletion happens.
  explicit KtTracked(int& alive) : m_alive(alive) { ++m_alive; }
  ~KtTracked() { --m_alive; }
  int& m_alive;
};

TEST(SharedPtr, TheLastHolderDeletesTheObject)
{
  int alive = 0;
  OdSharedPtr<KtTracked> first(new KtTracked(alive));
  {
    OdSharedPtr<KtTracked> second = first;
    EXPECT_EQ(first.refCount(), 2);
    OdSharedPtr<KtTracked> third(std::move(second));
    EXPECT_TRUE(second.isNull());
    // The move transfers ownership without counting, so `first` and `third` share a count of 2.
    // `third` releases at the end of the block.
    EXPECT_EQ(first.refCount(), 2);
  }
  EXPECT_EQ(alive, 1);
  // Assigning a new raw pointer deletes the old object, since `first` was its last holder. The new
  // object takes its place, so alive stays 1.
  first = new KtTracked(alive);
  EXPECT_EQ(alive, 1);
  first.reset();
  EXPECT_EQ(alive, 0);
}

}  // namespace
