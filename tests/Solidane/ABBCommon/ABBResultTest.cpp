// What a brep build hands back: the RX builder's void store and edge colour rule, the TD builder's and the host
// creator's modeler geometries with their failure codes, and a box that reaches the host's store whole.
#include "ABBFixtures.h"
#include "AssertCapture.h"
#include "CreatorTestSupport.h"

#include "ABBCommon/AcisBrepBuilderTD.h"
#include "AcisColoredEntity.h"
#include "ModelerGeometry/MvBrepBuilder.h"
#include "RxVoidStore.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <functional>

using namespace abbtest;
using namespace solidanetest;

namespace
{

ACIS::File* newBoxFile()
{
  return newBox(2, 3, 4);
}

TEST(AcisBrepBuilderRX, HandsTheFileBackInAVoidStore)
{
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderRX(kSolid));
  fillBox(bb, 2, 3, 4);
  OdRxObjectPtr result = bb.finish();
  OdRxVoidStorePtr store = OdRxVoidStore::cast(result.get());
  ASSERT_FALSE(store.isNull());
  std::unique_ptr<ACIS::File> file(static_cast<ACIS::File*>(store->data()));
  ASSERT_TRUE(file);
  EXPECT_EQ(countTopology(*file).text(), "lumps 1 shells 1 faces 6 loops 6 coedges 24 edges 12 vertices 8");
  store.release();
  EXPECT_EQ(file->bodyType(), 2);
}

struct EdgeColorCase
{
  const char* name;
  OdCmEntityColor color;
  OdResult answer;
};

void PrintTo(const EdgeColorCase& c, std::ostream* os)
{
  *os << c.name;
}

OdCmEntityColor byIndex(OdInt16 index)
{
  OdCmEntityColor c;
  c.setColorIndex(index);
  return c;
}

const EdgeColorCase kEdgeColors[] = {
    {"ByColor", OdCmEntityColor(10, 20, 30), eOk},
    {"ByAci", byIndex(5), eOk},
    {"ByBlock", OdCmEntityColor(OdCmEntityColor::kByBlock), eOk},
    {"ByAciZeroIsByBlock", byIndex(0), eOk},
    {"ByLayer", OdCmEntityColor(OdCmEntityColor::kByLayer), eOk},
    {"ByAci256IsByLayer", byIndex(256), eOk},
    {"Foreground", OdCmEntityColor(OdCmEntityColor::kForeground), eOk},
    {"None", OdCmEntityColor(OdCmEntityColor::kNone), eOk},
    {"ByAci257IsNone", byIndex(257), eOk},
    {"ByPen", OdCmEntityColor(OdCmEntityColor::kByPen), eInvalidInput},
    {"LayerOff", OdCmEntityColor(OdCmEntityColor::kLayerOff), eInvalidInput},
};

class EdgeColor : public ::testing::TestWithParam<EdgeColorCase>
{
};

TEST_P(EdgeColor, IsKeptOnlyForTheAcceptedMethods)
{
  const EdgeColorCase& c = GetParam();
  AcisBrepBuilderRX* impl = new AcisBrepBuilderRX(kSolid);
  OdBrepBuilder bb;
  bb.set(impl);
  fillBox(bb, 1, 1, 1);
  EXPECT_EQ(bb.setEdgeColor(3, c.color), c.answer);
  const OdCmEntityColor* kept = impl->getEdge(3).getColor();
  if (c.answer == eOk)
  {
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, c.color);
  }
  else
  {
    EXPECT_EQ(kept, nullptr);
  }
  // Face colours are taken whatever their method.
  EXPECT_EQ(bb.setFaceColor(0, c.color), eOk);
  ASSERT_NE(impl->getFace(0).getColor(), nullptr);
  OdRxObjectPtr result = bb.finish();
  delete static_cast<ACIS::File*>(OdRxVoidStore::cast(result.get())->data());
}

INSTANTIATE_TEST_SUITE_P(Methods, EdgeColor, ::testing::ValuesIn(kEdgeColors),
                         [](const ::testing::TestParamInfo<EdgeColorCase>& info) { return info.param.name; });

TEST(AcisBrepBuilderRX, AnAcceptedEdgeColourReachesTheAcisEdge)
{
  OdBrepBuilder bb;
  bb.set(new AcisBrepBuilderRX(kSolid));
  fillBox(bb, 1, 1, 1);
  ASSERT_EQ(bb.setEdgeColor(0, OdCmEntityColor(1, 2, 3)), eOk);
  OdRxObjectPtr result = bb.finish();
  std::unique_ptr<ACIS::File> file(static_cast<ACIS::File*>(OdRxVoidStore::cast(result.get())->data()));
  int coloured = 0;
  for (ACIS::Entity* e : file->entities())
  {
    ACIS::Edge* edge = dynamic_cast<ACIS::Edge*>(e);
    OdUInt32 rgb = 0;
    if (edge && edge->getTrueColor(rgb))
    {
      ++coloured;
      EXPECT_EQ(rgb & 0xFFFFFF, 0x010203u);
    }
  }
  EXPECT_EQ(coloured, 1);
}

// makeResult of the TD builder and of the host creator's builder, with the service or the creator set up.
class BuilderResult : public WithCreatorService
{
};

TEST_F(BuilderResult, TdMakesAHostGeometryThatPushesTheBodyToTheHost)
{
  AcisBrepBuilderTD builder(kSolid);
  OdRxObjectPtr result;
  ASSERT_EQ(builder.makeResult(newBoxFile(), result), eOk);
  HostModelerGeometry* host = dynamic_cast<HostModelerGeometry*>(result.get());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->setStreamDataCalls, 1);
  EXPECT_EQ(host->implementation()->isNull(), true);
  std::unique_ptr<ACIS::File> stored = storedBody(*host);
  ASSERT_TRUE(stored);
  std::unique_ptr<ACIS::File> box(newBoxFile());
  EXPECT_TRUE(stored->isEqualTo(box.get()));
}

TEST_F(BuilderResult, TdKeepsTheBodyInAForeignGeometryThatHoldsAcisData)
{
  HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
  AcisBrepBuilderTD builder(kSolid);
  OdRxObjectPtr result;
  ASSERT_EQ(builder.makeResult(newBoxFile(), result), eOk);
  PlainNrGeometry* foreign = dynamic_cast<PlainNrGeometry*>(result.get());
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(foreign->bodyType(), 2);
}

struct FailureCase
{
  const char* name;
  std::function<void()> arrange;
  bool nullFile;
  int code;     // the answer, or the code of the OdError thrown
  bool thrown;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
  *os << c.name;
}

void noService()
{
  HostModelerGeometryCreator::unregisterService();
}

// The service names a class that is not a creator.
void serviceOfAnotherClass()
{
  HostModelerGeometryCreator::unregisterService();
  odrxServiceDictionary()->putAt(OdString(L"OdModelerGeometryCreator"), OdRxVoidStore::desc());
}

const FailureCase kTdFailures[] = {
    {"NullFile", [] {}, true, 418, false},
    {"NoService", noService, false, 436, false},
    {"ServiceIsNoCreator", serviceOfAnotherClass, false, 303, true},
    {"CreatorMakesNothing", [] { HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kFail; },
     false, 10, true},
    {"CreatorMakesNull", [] { HostModelerGeometryCreator::switches().noNewGeometry = true; }, false, 144, false},
    {"GeometryWithoutImplementation", [] { HostModelerGeometryCreator::switches().noImplementation = true; }, false,
     144, false},
};

class TdMakeResultFailure : public WithCreatorService, public ::testing::WithParamInterface<FailureCase>
{
protected:
  void TearDown() override
  {
    odrxServiceDictionary()->remove(OdString(L"OdModelerGeometryCreator"));
    WithCreatorService::TearDown();
  }
};

TEST_P(TdMakeResultFailure, AnswersItsCodeAndFreesTheFile)
{
  const FailureCase& c = GetParam();
  c.arrange();
  AssertCapture capture;
  AcisBrepBuilderTD builder(kSolid);
  OdRxObjectPtr result;
  OdResult answer = eOk;
  ThrownOdError error = thrownOdError([&] { answer = builder.makeResult(c.nullFile ? nullptr : newBoxFile(), result); });
  EXPECT_EQ(error.thrown, c.thrown);
  EXPECT_EQ(c.thrown ? error.code : int(answer), c.code);
  EXPECT_TRUE(result.isNull());
  if (c.code == 10)
  {
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].expression, "Invalid Execution.");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TdMakeResultFailure, ::testing::ValuesIn(kTdFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

const FailureCase kMvFailures[] = {
    {"NullFile", [] {}, true, 418, false},
    {"HostAppendsNothing",
     [] { HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kFail; }, false, 144, false},
    {"HostAppendsTwo",
     [] { HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kTwoGeometries; }, false,
     144, false},
    {"HostAppendsAForeignGeometry",
     [] { HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry; }, false,
     144, false},
    {"HostAppendsNull", [] { HostModelerGeometryCreator::switches().noNewGeometry = true; }, false, 144, false},
    {"HostGeometryWithoutImplementation",
     [] { HostModelerGeometryCreator::switches().noImplementation = true; }, false, 144, false},
};

class MvMakeResultFailure : public WithCreatorService, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MvMakeResultFailure, AnswersItsCodeAndAttachesTheFileToNothing)
{
  const FailureCase& c = GetParam();
  c.arrange();
  HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();
  MvBrepBuilder builder(kSolid, creator.get());
  OdRxObjectPtr result;
  EXPECT_EQ(builder.makeResult(c.nullFile ? nullptr : newBoxFile(), result), c.code);
  EXPECT_TRUE(result.isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, MvMakeResultFailure, ::testing::ValuesIn(kMvFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(BuilderResult, MvBuilderWithoutCreatorReportsAndAnswers144)
{
  AssertCapture capture;
  MvBrepBuilder builder(kSolid, nullptr);
  OdRxObjectPtr result;
  EXPECT_EQ(builder.makeResult(newBoxFile(), result), eInvalidContext);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "m_pCreator");
  EXPECT_EQ(capture.reports()[0].file, "Solidane/Source/ModelerGeometry/MvBrepBuilder");
}

// A box built through the host creator's builder and through the TD builder of the service.
struct BoxRoute
{
  const char* name;
  bool throughCreator;
};

class BoxToHostStore : public WithCreatorService, public ::testing::WithParamInterface<BoxRoute>
{
};

TEST_P(BoxToHostStore, ArrivesWithItsVolume)
{
  HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();
  OdBrepBuilder bb;
  if (GetParam().throughCreator)
    ASSERT_EQ(creator->initBrepBuilder(bb, kSolid), eOk);
  else
    bb.set(new AcisBrepBuilderTD(kSolid));
  EXPECT_EQ(bb.getType(), kSolid);
  fillBox(bb, 2, 3, 4);
  OdRxObjectPtr result = bb.finish();
  HostModelerGeometry* host = dynamic_cast<HostModelerGeometry*>(result.get());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->storedTypeVer, 0x020002BC);
  std::unique_ptr<ACIS::File> stored = storedBody(*host);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->bodyType(), 2);
  EXPECT_EQ(countTopology(*stored).text(), "lumps 1 shells 1 faces 6 loops 6 coedges 24 edges 12 vertices 8");
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*stored);
  EXPECT_TRUE(check.valid) << check.problem;
  EXPECT_TRUE(check.solid) << check.problem;
  EXPECT_NEAR(check.volume, 24.0, 1e-6 * 24);
#endif
}

const BoxRoute kRoutes[] = {{"InitBrepBuilder", true}, {"AcisBrepBuilderTD", false}};
INSTANTIATE_TEST_SUITE_P(Routes, BoxToHostStore, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<BoxRoute>& info) { return info.param.name; });

TEST_F(BuilderResult, AFailedResultEndsTheBuildWithItsCode)
{
  HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();
  HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kTwoGeometries;
  OdBrepBuilder bb;
  creator->initBrepBuilder(bb, kSolid);
  fillBox(bb, 1, 1, 1);
  ThrownOdError error = thrownOdError([&] { bb.finish(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, 144);
}

}  // namespace
