// The section cut attribute: registration, creation, casts, copies, its fields through the modeler's attribute
// streams and the policies the modeler follows when marked bodies are copied, moved and cut.
#include "AssertCapture.h"
#include "Operations/MGImplAttribs.h"
#include "Solidane.h"

#include "Ge/GeMatrix3d.h"
#include "MdBodyProcessor.h"
#include "MdOperators.h"
#include "RxObjectImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

bool endsWith(const std::string& s, const std::string& tail)
{
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The attribute's class registered only through its own members, for the scope.
struct Unregistered
{
  Unregistered()
  {
    if (OdDbSectionViewCutAttrib::desc())
      OdDbSectionViewCutAttrib::rxUninit();
  }
};

struct LifecycleCase
{
  const char* name;
  bool registered;
  std::function<void()> call;
  int code;              // the OdError thrown, 0 for none
  const char* asserted;  // the assertion reported, or null
};

const LifecycleCase kLifecycle[] = {
  {"uninit while unregistered", false, [] { OdDbSectionViewCutAttrib::rxUninit(); }, 255,
   "\"Class [\"\"OdDbSectionViewCutAttrib\"\"] is not initialized yet.\" && 0"},
  {"create while unregistered", false, [] { OdDbSectionViewCutAttrib::createObject(); }, 255, nullptr},
  {"init twice", true, [] { OdDbSectionViewCutAttrib::rxInit(); }, 314,
   "\"Class [\"\"OdDbSectionViewCutAttrib\"\"] is already initialized.\" && 0"},
  {"init twice with a callback", true, [] { OdDbSectionViewCutAttrib::rxInit(nullptr); }, 314,
   "\"Class [\"\"OdDbSectionViewCutAttrib\"\"] is already initialized.\" && 0"},
  {"create while registered", true, [] { EXPECT_EQ(-1, OdDbSectionViewCutAttrib::createObject()->markId()); }, 0,
   nullptr},
};

TEST(SectionCutAttrib, RegistrationAndCreationCases)
{
  for (const LifecycleCase& c : kLifecycle)
  {
    SCOPED_TRACE(c.name);
    Unregistered clean;
    if (c.registered)
      OdDbSectionViewCutAttrib::rxInit();
    AssertCapture capture;
    ThrownOdError error = thrownOdError(c.call);
    EXPECT_EQ(c.code != 0, error.thrown);
    EXPECT_EQ(c.code, error.code);
    if (c.asserted)
    {
      ASSERT_EQ(1u, capture.reports().size());
      EXPECT_EQ(c.asserted, capture.reports()[0].expression);
      EXPECT_TRUE(endsWith(capture.reports()[0].file, "MGImplAttribs.cpp")) << capture.reports()[0].file;
    }
    else
      EXPECT_TRUE(capture.reports().empty());
    if (OdDbSectionViewCutAttrib::desc())
      OdDbSectionViewCutAttrib::rxUninit();
  }
}

TEST(SectionCutAttrib, TheModuleRegistersTheClassUnderTheAttributeBase)
{
  Solidane::initialize();
  OdRxClass* cls = OdDbSectionViewCutAttrib::desc();
  ASSERT_NE(nullptr, cls);
  EXPECT_EQ(OdString(L"OdDbSectionViewCutAttrib"), cls->name());
  EXPECT_EQ(OdMdAttrib::desc(), cls->myParent());
  EXPECT_TRUE(cls->dxfName().isEmpty());
  EXPECT_TRUE(cls->appName().isEmpty());
  Solidane::uninitialize();
  EXPECT_EQ(nullptr, OdDbSectionViewCutAttrib::desc());

  // With an application-name callback the class takes it and the init hook does not run.
  static int hookRuns = 0;
  OdRxClassInitHook previous = odrxSetClassInitHook([](OdRxClass*) { ++hookRuns; });
  AppNameChangeFuncPtr callback = [](const OdRxClass*, OdString&, int) {};
  OdDbSectionViewCutAttrib::rxInit(callback);
  EXPECT_EQ(callback, OdDbSectionViewCutAttrib::desc()->appNameCallbackPtr());
  EXPECT_EQ(0, hookRuns);
  OdDbSectionViewCutAttrib::rxUninit();
  OdDbSectionViewCutAttrib::rxInit();
  EXPECT_EQ(1, hookRuns);
  OdDbSectionViewCutAttrib::rxUninit();
  odrxSetClassInitHook(previous);
}

class RegisteredCutAttrib : public ::testing::Test
{
protected:
  void SetUp() override { Solidane::initialize(); }
  void TearDown() override { Solidane::uninitialize(); }
};

TEST_F(RegisteredCutAttrib, CastsQueriesAndPolicies)
{
  OdRxObjectPtr made = OdDbSectionViewCutAttrib::pseudoConstructor();
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(1u, made->numRefs());
  OdDbSectionViewCutAttribPtr mark = OdDbSectionViewCutAttrib::cast(made.get());
  ASSERT_EQ(made.get(), mark.get());
  EXPECT_EQ(-1, mark->markId());
  EXPECT_TRUE(OdDbSectionViewCutAttrib::cast(nullptr).isNull());
  EXPECT_TRUE(OdDbSectionViewCutAttrib::cast(OdMdColorAttrib::create(OdCmEntityColor(1, 2, 3)).get()).isNull());

  EXPECT_EQ(nullptr, mark->queryX(nullptr));
  const OdUInt32 before = mark->numRefs();
  OdRxObject* self = mark->queryX(OdDbSectionViewCutAttrib::desc());
  EXPECT_EQ(mark.get(), self);
  EXPECT_EQ(before + 1, mark->numRefs());
  self->releaseReference();
  // Classes above it are answered as the attribute base answers them.
  OdRxObjectPtr asBase(mark->queryX(OdMdAttrib::desc()), kOdRxObjAttach);
  EXPECT_EQ(mark.get(), asBase.get());
  EXPECT_EQ(nullptr, mark->queryX(OdMdColorAttrib::desc()));

  EXPECT_EQ(0, mark->splitPolicy());
  EXPECT_EQ(2, mark->mergePolicy());
  EXPECT_EQ(3, mark->transformPolicy());
  EXPECT_EQ(1, mark->copyPolicy());
  EXPECT_EQ(2, mark->newElementPolicy(0));
  EXPECT_EQ(2, mark->newElementPolicy(7));
}

struct CopyCase
{
  const char* name;
  std::function<OdRxObjectPtr()> source;
  int code;
  int markAfter;
};

TEST_F(RegisteredCutAttrib, CopyCases)
{
  const CopyCase cases[] = {
    {"null", [] { return OdRxObjectPtr(); }, 20, 3},
    {"colour attribute", [] { return OdRxObjectPtr(OdMdColorAttrib::create(OdCmEntityColor(1, 2, 3))); }, 39, 3},
    {"mark 7",
     [] {
       OdDbSectionViewCutAttribPtr m = OdDbSectionViewCutAttrib::createObject();
       m->setMarkId(7);
       return OdRxObjectPtr(m);
     },
     0, 7},
  };
  for (const CopyCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbSectionViewCutAttribPtr target = OdDbSectionViewCutAttrib::createObject();
    target->setMarkId(3);
    OdRxObjectPtr source = c.source();
    ThrownOdError error = thrownOdError([&] { target->copyFrom(source.get()); });
    EXPECT_EQ(c.code, error.code);
    EXPECT_EQ(c.markAfter, target->markId());
  }
  // A clone is a new object of the class with the same mark.
  OdDbSectionViewCutAttribPtr m = OdDbSectionViewCutAttrib::createObject();
  m->setMarkId(-1);
  OdDbSectionViewCutAttribPtr c = OdDbSectionViewCutAttrib::cast(m->clone().get());
  ASSERT_FALSE(c.isNull());
  EXPECT_NE(m.get(), c.get());
  EXPECT_EQ(-1, c->markId());
  EXPECT_TRUE(c->isDuplicateOf(m));
}

TEST_F(RegisteredCutAttrib, MarkIdGoesThroughTheStreamsUnderItsKey)
{
  OdDbSectionViewCutAttribPtr m = OdDbSectionViewCutAttrib::createObject();
  m->setMarkId(42);
  OdMdAttribWriter w;
  m->writeFields(w);
  ASSERT_EQ(1u, w.ints().size());
  EXPECT_EQ(42, w.ints().at("markId"));
  OdMdAttribReader r(w);
  OdDbSectionViewCutAttribPtr back = OdDbSectionViewCutAttrib::createObject();
  back->readFields(r);
  EXPECT_EQ(42, back->markId());

  // A stream without the key is refused and the mark stays.
  OdMdAttribWriter empty;
  OdMdAttribReader none(empty);
  EXPECT_EQ(eKeyNotFound, thrownOdError([&] { back->readFields(none); }).code);
  EXPECT_EQ(42, back->markId());
}

// The mark ids of every face, edge and vertex of a box marked 1, 2 and 3 (one attribute object per kind).
struct Marks
{
  int faces = 0, edges = 0, vertices = 0, wrong = 0;
};

Marks marksOf(const OdMdBody& body, const std::function<OdInt32(const OdMdAttrib&)>& read)
{
  Marks m;
  auto count = [&](const OdMdTopology* element, int expected, int& counter) {
    for (const OdMdAttribPtr& a : element->attributes().findAll(OdDbSectionViewCutAttrib::desc()))
      (read(*a) == expected ? counter : m.wrong)++;
  };
  for (const OdMdFace* f : body.getFaces())
    count(f, 1, m.faces);
  for (const OdMdEdge* e : body.getEdges())
    count(e, 2, m.edges);
  for (const OdMdVertex* v : body.getVertices())
    count(v, 3, m.vertices);
  return m;
}

std::unique_ptr<OdMdBody> markedBox()
{
  std::unique_ptr<OdMdBody> box(OdMdSimpleBodyGenerator::createBox(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 1, 1),
                                                                   OdGeMatrix3d::kIdentity));
  const OdMdTopology::Type kinds[] = {OdMdTopology::kFace, OdMdTopology::kEdge, OdMdTopology::kVertex};
  for (int i = 0; i < 3; ++i)
  {
    OdDbSectionViewCutAttribPtr mark = OdDbSectionViewCutAttrib::createObject();
    mark->setMarkId(i + 1);
    for (OdMdTopology* t : box->getDescendantsByTypeMask(kinds[i]))
      t->attributes().add(mark);
  }
  return box;
}

TEST_F(RegisteredCutAttrib, AMarkedBodyKeepsItsMarkIdsThroughTheAttributeStreams)
{
  std::unique_ptr<OdMdBody> box = markedBox();
  ASSERT_TRUE(box);
  // Each attribute written to the modeler's stream and read into a new object of its class.
  Marks m = marksOf(*box, [](const OdMdAttrib& a) {
    OdMdAttribWriter w;
    a.writeFields(w);
    OdMdAttribReader r(w);
    OdSmartPtr<OdMdAttrib> back = OdMdAttrib::cast(a.isA()->create().get());
    back->readFields(r);
    return static_cast<const OdDbSectionViewCutAttrib&>(*back).markId();
  });
  EXPECT_EQ(6, m.faces);
  EXPECT_EQ(12, m.edges);
  EXPECT_EQ(8, m.vertices);
  EXPECT_EQ(0, m.wrong);
}

TEST_F(RegisteredCutAttrib, MarksFollowCopiesMovesAndThePiecesOfABoolean)
{
  auto markOf = [](const OdMdAttrib& a) { return static_cast<const OdDbSectionViewCutAttrib&>(a).markId(); };
  std::unique_ptr<OdMdBody> box = markedBox();
  ASSERT_TRUE(box);
  std::unique_ptr<OdMdBody> copy = box->copy();
  Marks m = marksOf(*copy, markOf);
  EXPECT_EQ(6, m.faces);
  EXPECT_EQ(12, m.edges);
  EXPECT_EQ(8, m.vertices);
  EXPECT_EQ(0, m.wrong);
  // The copy holds copies, so changing one leaves the other.
  static_cast<OdDbSectionViewCutAttrib&>(*copy->getFaces()[0]->attributes().all()[0]).setMarkId(9);
  EXPECT_EQ(1, markOf(*box->getFaces()[0]->attributes().all()[0]));

  copy = box->copy();
  copy->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  EXPECT_EQ(6, marksOf(*copy, markOf).faces);

  // The box cut in half along x: each face and edge piece of the box keeps its mark; the new edges where the
  // cutter's faces meet the box carry none of the box's marks.
  OdMdBooleanSettings settings;
  settings.setOperationType(1);
  OdMdBoolean cut(settings);
  cut.setInputBody(0, box.release());
  cut.setInputBody(1, OdMdSimpleBodyGenerator::createBox(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 2, 2),
                                                         OdGeMatrix3d::kIdentity));
  ASSERT_TRUE(cut.run());
  std::unique_ptr<OdMdBody> half(cut.releaseResult());
  ASSERT_TRUE(half);
  Marks h = marksOf(*half, markOf);
  EXPECT_EQ(0, h.wrong);
  EXPECT_EQ(5, h.faces);  // the face at x = 0 comes from the cutter
  EXPECT_EQ(8, h.edges);  // 4 edges along x cut to half, 4 on the face at x = -1
  EXPECT_EQ(12u, half->getEdges().size());
}

}  // namespace
