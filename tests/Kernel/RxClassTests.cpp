// Runtime classes: registration and its errors, queryX and cast, pseudo-constructors, the class-init hook.
#include "AssertCapture.h"
#include "RxDictionary.h"
#include "RxObjectImpl.h"

#include <gtest/gtest.h>


// Three runtime classes, with KtCircle derived from KtShape. KtShape is defined with
// ODRX_NO_CONS_DEFINE_MEMBERS, so it has no pseudo-constructor; the other two get one.
class KtShape : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(KtShape);
};

class KtCircle : public KtShape
{
public:
  ODRX_DECLARE_MEMBERS(KtCircle);
};

class KtOther : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(KtOther);
};


ODRX_NO_CONS_DEFINE_MEMBERS(KtShape, OdRxObject)
ODRX_CONS_DEFINE_MEMBERS(KtCircle, KtShape, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(KtOther, OdRxObject, RXIMPL_CONSTR)

namespace
{

// A function-local static that collects the class names the init hook receives. It outlives each
// test and is cleared in SetUp.
std::vector<OdString>& initHookCalls()
{
  static std::vector<OdString> calls;
  return calls;
}

class RxClassTest : public ::testing::Test
{
protected:
  // The hook is installed before the three registrations so each rxInit reports to it. Parents are
  // registered before children here, and TearDown undoes them in reverse.
  void SetUp() override
  {
    initHookCalls().clear();
    m_previousHook = odrxSetClassInitHook([](OdRxClass* cls) { initHookCalls().push_back(cls->name()); });
    KtShape::rxInit();
    KtCircle::rxInit();
    KtOther::rxInit();
  }
  void TearDown() override
  {
    KtOther::rxUninit();
    KtCircle::rxUninit();
    KtShape::rxUninit();
    // Restores whatever hook was installed before, so later suites see the hook they expect.
    odrxSetClassInitHook(m_previousHook);
  }
  OdRxClassInitHook m_previousHook = nullptr;
};

TEST_F(RxClassTest, RegisteringTwiceAssertsAndThrows314WithTheClassName)
{
  // Records assertion reports raised while it lives, so the duplicate registration's assert can be
  // inspected instead of stopping the run.
  AssertCapture capture;
  ThrownOdError error = thrownOdError([&] { KtShape::rxInit(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, 314);
  EXPECT_EQ(error.description, OdString(L"Class [KtShape] is already initialized."));
  ASSERT_EQ(capture.reports().size(), 1u);
  // The expression is the assertion's source text, with the message literal and "&& 0". The file
  // is this test file because the registration code is expanded here by the ODRX macros.
  EXPECT_EQ(capture.reports()[0].expression, "\"Class [\"\"KtShape\"\"] is already initialized.\" && 0");
  EXPECT_NE(capture.reports()[0].file.find("RxClassTests.cpp"), std::string::npos);
}

TEST_F(RxClassTest, UnregisteringTwiceAssertsAndThrows255WithTheClassName)
{
  KtOther::rxUninit();
  AssertCapture capture;
  ThrownOdError error = thrownOdError([&] { KtOther::rxUninit(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, 255);
  EXPECT_EQ(error.description, OdString(L"Class [KtOther] is not initialized yet."));
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "\"Class [\"\"KtOther\"\"] is not initialized yet.\" && 0");
  EXPECT_THROW(KtOther::createObject(), OdError);
  KtOther::rxInit();
}

TEST_F(RxClassTest, CreatingAnUnregisteredClassThrows255)
{
  KtOther::rxUninit();
  ThrownOdError error = thrownOdError([&] { KtOther::createObject(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eNotInitializedYet);
  KtOther::rxInit();
}

TEST_F(RxClassTest, RegistrationFillsTheClassDictionaryAndRunsTheInitHookOnlyWithoutCallback)
{
  // SetUp's three rxInit calls without a callback reported to the hook once each, in registration
  // order.
  EXPECT_EQ(initHookCalls(), (std::vector<OdString>{L"KtShape", L"KtCircle", L"KtOther"}));
  OdRxObjectPtr entry = odrxClassDictionary()->getAt(L"KtCircle");
  EXPECT_EQ(entry.get(), KtCircle::desc());
  EXPECT_EQ(KtCircle::desc()->myParent(), KtShape::desc());
  EXPECT_TRUE(KtCircle::desc()->isDerivedFrom(OdRxObject::desc()));

  KtOther::rxUninit();
  EXPECT_TRUE(odrxClassDictionary()->getAt(L"KtOther").isNull());
  // Registering with an app-name callback stores the callback, and the hook is not called: the
  // count stays at 3.
  KtOther::rxInit([](const OdRxClass*, OdString&, int) {});
  EXPECT_EQ(initHookCalls().size(), 3u);
  EXPECT_NE(KtOther::desc()->appNameCallbackPtr(), nullptr);
}

TEST_F(RxClassTest, QueryXCastAndIsKindOfFollowTheClassTree)
{
  OdSmartPtr<KtCircle> circle = KtCircle::createObject();
  ASSERT_FALSE(circle.isNull());
  EXPECT_EQ(circle->isA(), KtCircle::desc());
  EXPECT_TRUE(circle->isKindOf(KtShape::desc()));
  EXPECT_FALSE(circle->isKindOf(KtOther::desc()));

  OdRxObject* asShape = circle->queryX(KtShape::desc());
  EXPECT_EQ(asShape, circle.get());
  // queryX hands back the object with a reference added, so the count is 2 until releaseReference
  // gives it back.
  EXPECT_EQ(circle->numRefs(), 2u);
  asShape->releaseReference();
  EXPECT_EQ(circle->queryX(KtOther::desc()), nullptr);
  EXPECT_EQ(circle->queryX(nullptr), nullptr);

  EXPECT_EQ(KtShape::cast(circle).get(), circle.get());
  EXPECT_TRUE(KtOther::cast(circle).isNull());
  EXPECT_TRUE(KtOther::cast(nullptr).isNull());
  // cast returns a smart pointer whose temporaries are released at once, so the count returns to
  // 1. A failed cast answers null, while x() throws instead.
  EXPECT_EQ(circle->numRefs(), 1u);
  EXPECT_THROW(circle->x(KtOther::desc()), OdError_NotThatKindOfClass);
}

TEST_F(RxClassTest, CreateObjectOfAClassWithoutPseudoConstructorAnswersNull)
{
  EXPECT_TRUE(KtShape::createObject().isNull());
  EXPECT_TRUE(KtShape::pseudoConstructor().isNull());
}

TEST_F(RxClassTest, CreateObjectThrowsWhenThePseudoConstructorMakesAnotherClass)
{
  // The pseudo-constructor is replaced so that it makes a KtOther. createObject checks the made
  // object's class against KtCircle and throws, naming both classes.
  KtCircle::desc()->setConstructor(&KtOther::pseudoConstructor);
  try
  {
    KtCircle::createObject();
    FAIL() << "no error";
  }
  catch (const OdError_NotThatKindOfClass& error)
  {
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
    EXPECT_EQ(error.objectClass(), KtOther::desc());
    EXPECT_EQ(error.expectedClass(), KtCircle::desc());
  }
  KtCircle::desc()->setConstructor(&KtCircle::pseudoConstructor);
}

TEST_F(RxClassTest, ProtocolExtensionsAreFoundThroughTheParentClass)
{
  OdSmartPtr<KtOther> extension = KtOther::createObject();
  // The extension is registered on the parent class. A cast on a KtCircle finds it by looking
  // through the class tree.
  KtShape::desc()->addX(KtOther::desc(), extension);
  OdSmartPtr<KtCircle> circle = KtCircle::createObject();
  OdSmartPtr<KtOther> found = KtOther::cast(circle);
  EXPECT_EQ(found.get(), extension.get());
  found.release();
  KtShape::desc()->delX(KtOther::desc());
  EXPECT_TRUE(KtOther::cast(circle).isNull());
  // After delX and the release at 398, only `extension` itself holds the object, so no reference
  // leaked.
  EXPECT_EQ(extension->numRefs(), 1u);
}

// Replacing, clearing and removing extensions on a class and on its parent: each cast must see the latest state.
TEST_F(RxClassTest, ProtocolExtensionsFollowEveryReplacementAndRemoval)
{
  OdSmartPtr<KtOther> onParent = KtOther::createObject();
  OdSmartPtr<KtOther> onClass = KtOther::createObject();
  OdSmartPtr<KtCircle> circle = KtCircle::createObject();
  // The temporary smart pointer is released before the raw pointer is returned. The object stays
  // alive because the class registration or a local still holds it.
  auto found = [&] { return OdSmartPtr<KtOther>(KtOther::cast(circle)).get(); };

  EXPECT_EQ(found(), nullptr);
  KtShape::desc()->addX(KtOther::desc(), onParent);
  EXPECT_EQ(found(), onParent.get());
  KtCircle::desc()->addX(KtOther::desc(), onClass);
  EXPECT_EQ(found(), onClass.get());
  // addX with nullptr removes the class's own extension and answers the one it replaced. The
  // lookup then falls back to the parent's extension.
  EXPECT_EQ(KtCircle::desc()->addX(KtOther::desc(), nullptr).get(), onClass.get());
  EXPECT_EQ(found(), onParent.get());
  KtCircle::desc()->addX(KtOther::desc(), onClass);
  // Adding the same extension again answers the previous one, which is the same object.
  EXPECT_EQ(KtCircle::desc()->addX(KtOther::desc(), onClass).get(), onClass.get());
  KtCircle::desc()->delX(KtOther::desc());
  EXPECT_EQ(found(), onParent.get());
  // Deleting an extension that is no longer there answers null.
  EXPECT_TRUE(KtCircle::desc()->delX(KtOther::desc()).isNull());
  KtShape::desc()->delX(KtOther::desc());
  EXPECT_EQ(found(), nullptr);
  EXPECT_EQ(onParent->numRefs(), 1u);
  EXPECT_EQ(onClass->numRefs(), 1u);
}

TEST(RxClassNames, RegisteringANameThatIsTakenThrowsDuplicateKey)
{
  // newOdRxClass enters the name in the class dictionary. A second class of the same name throws
  // eDuplicateKey, and deleteOdRxClass removes the entry.
  OdRxClass* first = newOdRxClass(L"KtDuplicate", OdRxObject::desc());
  ThrownOdError error = thrownOdError([&] { newOdRxClass(L"KtDuplicate", OdRxObject::desc()); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eDuplicateKey);
  deleteOdRxClass(first);
  EXPECT_FALSE(odrxClassDictionary()->has(L"KtDuplicate"));
}

TEST(RxClassNames, KernelClassesAreRegisteredOnFirstUse)
{
  EXPECT_EQ(OdRxObject::desc()->name(), OdString(L"OdRxObject"));
  EXPECT_EQ(OdRxClass::desc()->myParent(), OdRxObject::desc());
  EXPECT_EQ(odrxClassDictionary()->getAt(L"OdRxClass").get(), OdRxClass::desc());
  // The metaclass of every runtime class, including OdRxClass, is OdRxClass itself.
  EXPECT_EQ(OdRxClass::desc()->isA(), OdRxClass::desc());
}

}  // namespace
