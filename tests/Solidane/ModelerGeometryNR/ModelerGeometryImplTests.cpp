// The B-rep modeler geometry: its registration, the renderer and the caches in front of it, the module's
// tessellation record and deviation, drawing, moving, the material resolver, reloading and result take-over.
#include "AssertCapture.h"
#include "BrepRenderer.h"
#include "DbDatabase.h"
#include "GiDummyGeometry.h"
#include "MemoryStream.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "RxDynamicModule.h"
#include "SolidaneStatics.h"
#include "SolidaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace solidanetest;

namespace
{

// The protected state of the geometry, as tests need to see it.
class ImplProbe : public OdModelerGeometryImpl
{
public:
  bool brepFilled() const { return !m_brep.isNull(); }
  bool hasRenderer() const { return m_pRenderer != nullptr; }
  ACIS::File* file() const { return m_pAcisFile; }
  ACIS::File* sourceFile() const { return m_pSourceFile; }
  const OdMaterialResolver& resolver() const { return m_materialResolver; }
};
typedef OdSmartPtr<ImplProbe> ImplProbePtr;

class Token : public OdRxObject
{
};

// The class registered, the renderer's hooks and the module's record reset, all undone afterwards.
class ModelerGeometryImplTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The module's tessellation record is saved before each test and written back afterwards, so
    // tests that change gTessellationParams do not leak into later tests.
    OdModelerGeometryImpl::getTessellationParams(m_saved);
    OdBrepRendererTestHooks::reset();
  }
  void TearDown() override
  {
    OdModelerGeometryImpl::setTessellationParams(&m_saved);
    OdBrepRendererTestHooks::reset();
  }

  // A geometry made as the class makes it (the pseudo-constructor of the probe's class).
  static ImplProbePtr make(ACIS::File* pBody = nullptr)
  {
    // The object is created through OdRxObjectImpl, which needs the class registered. m_registered
    // provides that for the whole test.
    ImplProbePtr g = OdRxObjectImpl<ImplProbe>::createObject();
    // A null body leaves the geometry empty, which several tests rely on to reach the paths that
    // run without a body.
    if (pBody)
      g->setAcisFile(pBody);
    return g;
  }
  static const OdBrepRendererTestHooks::Record& rec() { return OdBrepRendererTestHooks::record(); }

  ImplClassRegistered m_registered;
  // This holds the record as it was before the test, filled by getTessellationParams in SetUp.
  TessellationParams m_saved{true};
};

TEST(ModelerGeometryImplClass, RegistersOnceAndUnregistersOnceWithTheirAssertionsAndCodes)
{
  {
    AssertCapture asserts;
    // Unregistering before any registration reports one assertion and also throws
    // eNotInitializedYet, so the throw is checked inside the capture.
    EXPECT_EQ(thrownOdError([] { OdModelerGeometryImpl::rxUninit(); }).code, eNotInitializedYet);
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].expression, "\"Class [\"\"OdModelerGeometryImpl\"\"] is not initialized yet.\" && 0");
  }
  // Neither creation route works before rxInit.
  EXPECT_EQ(thrownOdError([] { OdModelerGeometryImpl::createObject(); }).code, eNotInitializedYet);
  EXPECT_EQ(thrownOdError([] { OdRxObjectImpl<OdModelerGeometryImpl>::createObject(); }).code, eNotInitializedYet);

  OdModelerGeometryImpl::rxInit();
  EXPECT_EQ(OdModelerGeometryImpl::desc()->name(), OdString(L"OdModelerGeometryImpl"));
  EXPECT_EQ(OdModelerGeometryImpl::desc()->myParent(), OdModelerGeometry::desc());
  {
    AssertCapture asserts;
    EXPECT_EQ(thrownOdError([] { OdModelerGeometryImpl::rxInit(); }).code, eAlreadyInitialized);
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].expression, "\"Class [\"\"OdModelerGeometryImpl\"\"] is already initialized.\" && 0");
  }
  // A class-made object starts with exactly one reference, held by the smart pointer.
  OdRxObjectPtr made = OdModelerGeometryImpl::desc()->create();
  EXPECT_EQ(made->isA(), OdModelerGeometryImpl::desc());
  EXPECT_EQ(made->numRefs(), 1u);
  // The object is released before rxUninit, so no object of the class is alive when the class is
  // unregistered.
  made.release();
  OdModelerGeometryImpl::rxUninit();
  EXPECT_EQ(OdModelerGeometryImpl::desc(), nullptr);
}

TEST(ModelerGeometryImplClass, TheFormWithANameCallbackHandsItOverAndRunsNoInitCallback)
{
  // The vector is static because the hook is a captureless lambda turned into a function pointer,
  // and such a lambda cannot capture locals.
  static std::vector<OdString> initialised;
  initialised.clear();
  OdRxClassInitHook previous = odrxSetClassInitHook([](OdRxClass* c) { initialised.push_back(c->name()); });
  AppNameChangeFuncPtr callback = [](const OdRxClass*, OdString&, int) {};
  // Registering with a name callback stores that callback and leaves the init hook uncalled. A
  // plain rxInit afterwards calls the hook exactly once.
  OdModelerGeometryImpl::rxInit(callback);
  EXPECT_EQ(OdModelerGeometryImpl::desc()->appNameCallbackPtr(), callback);
  EXPECT_TRUE(initialised.empty());
  OdModelerGeometryImpl::rxUninit();
  OdModelerGeometryImpl::rxInit();
  EXPECT_EQ(initialised.size(), 1u);
  OdModelerGeometryImpl::rxUninit();
  // The previous hook is put back, so other tests see the process-wide hook as it was.
  odrxSetClassInitHook(previous);
}

TEST_F(ModelerGeometryImplTest, AnObjectHoldsOneReferenceOnItsClassModuleWhileItLives)
{
  OdRxModule* module = OdModelerGeometryImpl::desc()->module();
  // The count is taken after the fixture registered the class, so only references added by
  // geometries are measured.
  const OdUInt32 before = module->numRefs();
  {
    ImplProbePtr g = make();
    EXPECT_EQ(module->numRefs(), before + 1);
    ImplProbePtr second = make();
    EXPECT_EQ(module->numRefs(), before + 2);
  }
  // Leaving the scope destroys both geometries, and each gives back its one reference.
  EXPECT_EQ(module->numRefs(), before);
}

TEST_F(ModelerGeometryImplTest, QueryOfAClassAnswersItselfItsExtensionOrTheInterfaceAnswer)
{
  ImplProbePtr g = make();
  // A null class gives null. The class itself, or its parent interface, gives the object with one
  // extra reference, which is why numRefs reads 2 and each answer is released.
  EXPECT_EQ(g->queryX(nullptr), nullptr);
  OdRxObject* self = g->queryX(OdModelerGeometryImpl::desc());
  EXPECT_EQ(self, static_cast<OdRxObject*>(g.get()));
  EXPECT_EQ(g->numRefs(), 2u);
  self->releaseReference();
  OdRxObject* asInterface = g->queryX(OdModelerGeometry::desc());
  EXPECT_EQ(asInterface, static_cast<OdRxObject*>(g.get()));
  asInterface->releaseReference();

  // A protocol extension registered on the class answers for its protocol class.
  OdRxClass* protocolClass = newOdRxClass(OdString(L"ModelerGeometryImplTestProtocol"), OdRxObject::desc());
  OdSmartPtr<OdRxObject> extension = OdRxObjectImpl<Token>::createObject();
  // The extension is registered on the class, not on the object, and is removed with delX before
  // its protocol class is deleted.
  OdModelerGeometryImpl::desc()->addX(protocolClass, extension.get());
  OdRxObject* found = g->queryX(protocolClass);
  EXPECT_EQ(found, extension.get());
  if (found)
    found->releaseReference();
  OdModelerGeometryImpl::desc()->delX(protocolClass);
  deleteOdRxClass(protocolClass);
}

TEST_F(ModelerGeometryImplTest, ConstructionHandsTheRendererTheModuleRecordsAddress)
{
  ImplProbePtr g = make();
  EXPECT_TRUE(g->hasRenderer());
  EXPECT_EQ(rec().created, 1);
  // The renderer keeps the address of the module's global record, not a copy. Later tests depend
  // on this when lazy mode is off.
  EXPECT_EQ(rec().lastParamsPointer, &gTessellationParams);
}

TEST_F(ModelerGeometryImplTest, WithoutARendererEveryRendererOperationAnswersItsDefault)
{
  // Only the first renderer creation fails, which is the one made by this geometry's construction.
  OdBrepRendererTestHooks::failCreations(1);
  ImplProbePtr g = make(newBox());
  ASSERT_FALSE(g->hasRenderer());
  OdGiCaptureDraw draw;
  EXPECT_TRUE(g->worldDraw(&draw, 4));
  EXPECT_TRUE(draw.shells.empty());
  // Lazy mode is turned off so that the refused deviation comes from the missing renderer and not
  // from lazy mode.
  gTessellationParams.lazyDeviationMode = false;
  EXPECT_FALSE(g->setDeviation(1.0));
  g->enableCache();
  EXPECT_FALSE(g->isCacheEnabled());
  g->disableCache(true);
  EXPECT_FALSE(g->forwardToRenderer(nullptr, nullptr, nullptr));
  EXPECT_EQ(g->getBrepRenderer(), nullptr);
  EXPECT_FALSE(g->brepFilled());
  g->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  // None of the calls above reached a renderer hook.
  EXPECT_EQ(rec().cacheOnCalls + rec().cacheOffCalls + rec().draws + rec().transforms, 0);
}

TEST_F(ModelerGeometryImplTest, DeviationBecomesTheNormalToleranceOnlyInRangeAndWhenTheRecordAllows)
{
  struct Case
  {
    double deviation;
    bool facetResolution, lazy;
    bool answer;
    double tolerance;  // stored; the start value 360 when refused
  };
  const Case cases[] = {
      {0.01, true, false, true, 29.9998}, {1.0, true, false, true, 12.342}, {10.0, true, false, true, 3.5131},
      {0.0099, true, false, false, 360.0}, {10.01, true, false, false, 360.0}, {1.0, true, true, false, 360.0},
      {0.01, true, true, false, 360.0},   {1.0, false, false, false, 360.0},
  };
  // Each case starts from a fresh record and a fresh geometry, so a refusal leaves the start
  // tolerance of 360. Only deviations from 0.01 to 10, with facet resolution on and lazy mode off,
  // are taken.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.deviation);
    gTessellationParams = TessellationParams(true);
    gTessellationParams.facetResolutionEnabled = c.facetResolution;
    gTessellationParams.lazyDeviationMode = c.lazy;
    ImplProbePtr g = make(newBox());
    EXPECT_EQ(g->setDeviation(c.deviation), c.answer);
    EXPECT_NEAR(gTessellationParams.normalTolerance, c.tolerance, 1e-4);
  }
}

TEST_F(ModelerGeometryImplTest, TheSameDeviationTwicePurgesTheCachesOnce)
{
  gTessellationParams.lazyDeviationMode = false;
  ImplProbePtr g = make(newBox());
  OdGiCaptureDraw draw;
  // A draw first fills the brep and turns the cache on, so the deviation change has something to
  // purge.
  g->worldDraw(&draw, 4);
  ASSERT_TRUE(g->brepFilled());
  ASSERT_TRUE(g->isCacheEnabled());
  const int offBefore = rec().cacheOffCalls;
  EXPECT_TRUE(g->setDeviation(0.5));
  // A new deviation turns the cache off with clearing, drops the brep and turns the cache back on.
  EXPECT_EQ(rec().cacheOffCalls, offBefore + 1);
  EXPECT_TRUE(rec().lastClearFlag);
  EXPECT_FALSE(g->brepFilled());
  EXPECT_TRUE(g->isCacheEnabled());
  g->worldDraw(&draw, 4);
  // Setting the deviation already in force is still accepted, but it purges nothing: the off count
  // stays and the brep drawn in between is kept.
  EXPECT_TRUE(g->setDeviation(0.5));
  EXPECT_EQ(rec().cacheOffCalls, offBefore + 1);
  EXPECT_TRUE(g->brepFilled());
}

TEST_F(ModelerGeometryImplTest, IsolineCountsReachTheRendererSwapped)
{
  ImplProbePtr g = make(newBox());
  OdGiCaptureDraw draw;
  const OdModelerGeometry::NumIsolines counts = {2, 5};
  EXPECT_TRUE(g->worldDraw(&draw, 2, &counts));
  EXPECT_TRUE(rec().lastHadIsolines);
  // The pair {2, 5} reaches the renderer as (5, 2). The geometry bits pass through unchanged.
  EXPECT_EQ(rec().lastIsolines, OdBrepRendererImpl::NumIsolines(5, 2));
  EXPECT_EQ(rec().lastGeometryBits, 2u);
}

TEST_F(ModelerGeometryImplTest, LazyDrawsGiveTheRendererTheirFacetResolutionAndACopyOfTheRecord)
{
  OdDbDatabasePtr database = OdDbDatabase::createObject();
  database->setFACETRES(2.5);
  struct Case
  {
    const char* name;
    OdUInt32 geomType;
    bool withDatabase;
    bool facetResolution;
    double lazy;
  };
  const Case cases[] = {
      {"shaded without database", 4, false, true, 1.0}, {"rendered without database", 0x20, false, true, 1.0},
      {"shaded with database", 4, true, true, 2.5},     {"wires", 1, true, true, 0.0},
      {"facet resolution off", 4, true, false, 0.0},
  };
  // Case by case, the lazy deviation is 1.0 without a database for types 4 and 0x20, the database
  // FACETRES of 2.5 with one, and 0 for type 1 or with facet resolution off.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    gTessellationParams = TessellationParams(true);
    gTessellationParams.facetResolutionEnabled = c.facetResolution;
    gTessellationParams.surfaceTolerance = 0.25;
    ImplProbePtr g = make(newBox());
    OdGiCaptureDraw draw;
    draw.pDatabase = c.withDatabase ? database.get() : nullptr;
    EXPECT_TRUE(g->worldDraw(&draw, c.geomType));
    EXPECT_EQ(rec().lastLazyDeviation, c.lazy);
    EXPECT_FALSE(rec().lastHadIsolines);
    // A lazy draw hands the renderer a copy of the record: its address differs from the global
    // record, yet it carries the same surface tolerance of 0.25.
    EXPECT_NE(rec().lastParamsPointer, &gTessellationParams);
    EXPECT_EQ(rec().lastDrawParams.surfaceTolerance, 0.25);
  }
}

TEST_F(ModelerGeometryImplTest, TheRecordOfALazyDrawSteersThatDrawOnlyAndTheModuleRecordIsReadAfterwards)
{
  ImplProbePtr g = make(newBox());
  OdGiCaptureDraw draw;
  gTessellationParams.surfaceTolerance = 0.5;
  EXPECT_TRUE(g->worldDraw(&draw, 4));
  // The copy given at the lazy draw carries the tolerance of the moment, 0.5.
  EXPECT_EQ(rec().lastDrawParams.surfaceTolerance, 0.5);
  // Out of lazy mode the renderer reads the module's record through its address at each draw.
  gTessellationParams.lazyDeviationMode = false;
  gTessellationParams.surfaceTolerance = 0.125;
  // Each draw now sees the value written just before it (0.125, then 0.0625), because the renderer
  // reads through the stored address.
  EXPECT_TRUE(g->worldDraw(&draw, 4));
  EXPECT_EQ(rec().lastDrawParams.surfaceTolerance, 0.125);
  gTessellationParams.surfaceTolerance = 0.0625;
  EXPECT_TRUE(g->worldDraw(&draw, 4));
  EXPECT_EQ(rec().lastDrawParams.surfaceTolerance, 0.0625);
}

TEST_F(ModelerGeometryImplTest, EveryDrawSwitchesTheCacheOnAndTheBrepIsHandedOverOnce)
{
  ImplProbePtr g = make(newBox());
  OdGiCaptureDraw draw;
  EXPECT_FALSE(g->isCacheEnabled());
  g->worldDraw(&draw, 4);
  g->worldDraw(&draw, 1);
  // Two draws make two cache-on calls but only one setBrep, because the brep stays filled between
  // draws.
  EXPECT_EQ(rec().cacheOnCalls, 2);
  EXPECT_EQ(rec().setBrepCalls, 1);
  EXPECT_TRUE(g->isCacheEnabled());
  // Moving keeps the view: the renderer moves its cache instead.
  g->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 4)));
  // The transform goes to the renderer and the brep is kept, so the next draw hands no new brep.
  EXPECT_EQ(rec().transforms, 1);
  EXPECT_TRUE(g->brepFilled());
  g->worldDraw(&draw, 4);
  EXPECT_EQ(rec().setBrepCalls, 1);
  // A new body empties the view and the cache, and the next draw hands the new body over.
  g->setAcisFile(newBox(2, 2, 2));
  // setAcisFile empties the brep, so the following draw is the second setBrep.
  EXPECT_FALSE(g->brepFilled());
  g->worldDraw(&draw, 4);
  EXPECT_EQ(rec().setBrepCalls, 2);
}

TEST_F(ModelerGeometryImplTest, PurgingSwitchesTheCacheOffAndOnOnlyWhenItWasOn)
{
  ImplProbePtr g = make(newBox());
  // With the cache off, a purge makes no renderer cache call at all.
  g->purgeCacheData();
  EXPECT_EQ(rec().cacheOffCalls + rec().cacheOnCalls, 0);
  g->enableCache();
  g->purgeCacheData();
  EXPECT_EQ(rec().cacheOffCalls, 1);
  EXPECT_TRUE(rec().lastClearFlag);
  // The count is 2: one on-call from enableCache and one from the purge turning the cache back on
  // after its clearing off-call.
  EXPECT_EQ(rec().cacheOnCalls, 2);
  g->disableCache(false);
  // disableCache passes its flag through as the renderer's clear flag.
  EXPECT_FALSE(rec().lastClearFlag);
  EXPECT_FALSE(g->isCacheEnabled());
}

TEST_F(ModelerGeometryImplTest, ExceptionsOfTheRenderersCacheCallsAreSwallowed)
{
  ImplProbePtr g = make(newBox());
  g->enableCache();
  // From here every renderer cache call throws, and each geometry call must still return normally.
  OdBrepRendererTestHooks::setCacheCallsThrow(true);
  EXPECT_NO_THROW(g->enableCache());
  EXPECT_NO_THROW(g->disableCache(true));
  // The geometry records the cache as off even though the renderer's call threw.
  EXPECT_FALSE(g->isCacheEnabled());
  EXPECT_NO_THROW(g->purgeCacheData());
  OdGiCaptureDraw draw;
  EXPECT_TRUE(g->worldDraw(&draw, 4));
  OdBrepRendererTestHooks::setCacheCallsThrow(false);
  // The draw made while the calls were throwing still left the cache reported on.
  EXPECT_TRUE(g->isCacheEnabled());
}

TEST_F(ModelerGeometryImplTest, ADrawTheRendererRefusesAnswersFalse)
{
  ImplProbePtr g = make(newBox());
  OdGiCaptureDraw draw;
  OdBrepRendererTestHooks::setDrawsFail(true);
  // A refused renderer draw turns into false, and the next draw succeeds again once the refusal
  // ends.
  EXPECT_FALSE(g->worldDraw(&draw, 4));
  OdBrepRendererTestHooks::setDrawsFail(false);
  EXPECT_TRUE(g->worldDraw(&draw, 4));
}

TEST_F(ModelerGeometryImplTest, TransformMovesTheBodyOnce)
{
  ImplProbePtr g = make(newBox());
  OdGeExtents3d before, after;
  ASSERT_TRUE(g->file()->getExtents(before));
  g->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  ASSERT_TRUE(g->file()->getExtents(after));
  // The body's extents shift by exactly 10 in x, so the body is moved by the transform once.
  EXPECT_NEAR(after.minPoint().x - before.minPoint().x, 10.0, 1e-9);
}

TEST_F(ModelerGeometryImplTest, TheMaterialResolverReachesTheRendererTheBodyAndTheBase)
{
  ImplProbePtr g = make(newBox());
  OdMaterialResolutionTable table;
  OdMaterialResolver resolver;
  resolver.m_pResolutionTable = &table;
  resolver.m_materialMap[7] = 70;
  // A resolver reaches three places: the renderer gets its table, the body file gets its material
  // map and the geometry keeps its own copy.
  EXPECT_EQ(g->setMaterialResolver(&resolver), eOk);
  EXPECT_EQ(g->getBrepRenderer()->m_pMaterialTable, &table);
  EXPECT_EQ(g->file()->materialMap().at(7), 70u);
  EXPECT_EQ(g->resolver().m_materialMap.at(7), 70u);
  // Null clears all three: no table in the renderer, an empty map in the file and no table in the
  // kept resolver.
  EXPECT_EQ(g->setMaterialResolver(nullptr), eOk);
  EXPECT_EQ(g->getBrepRenderer()->m_pMaterialTable, nullptr);
  EXPECT_TRUE(g->file()->materialMap().empty());
  EXPECT_EQ(g->resolver().m_pResolutionTable, nullptr);
  // Without a body only the renderer and the base take it.
  ImplProbePtr empty = make();
  EXPECT_EQ(empty->setMaterialResolver(&resolver), eOk);
  EXPECT_EQ(empty->getBrepRenderer()->m_pMaterialTable, &table);
}

TEST_F(ModelerGeometryImplTest, ReloadingWithASourceRereadsTheBodyAndAlwaysDropsTheSource)
{
  ImplProbePtr g = make(newBox(1, 2, 3));
  ImplProbePtr source = make(newBox(4, 5, 6));
  // An independent copy of the original 1x2x3 box, kept for comparison after the reload.
  std::unique_ptr<ACIS::File> copy(newBox(1, 2, 3));
  EXPECT_EQ(g->reloadWithSourceFile(source.get()), eOk);
  EXPECT_EQ(g->sourceFile(), nullptr);
  // After the reload the body still equals the 1x2x3 box rather than the source's 4x5x6 one, and
  // the source pointer is cleared.
  EXPECT_TRUE(g->file()->isEqualTo(copy.get()));

  // A geometry without a body fails at the version query of its own (non-existing) body.
  ImplProbePtr empty = make();
  // The reload fails with eInvalidContext and the geometry stays empty. The source pointer is
  // cleared on this path as well.
  EXPECT_EQ(empty->reloadWithSourceFile(source.get()), eInvalidContext);
  EXPECT_EQ(empty->sourceFile(), nullptr);
  EXPECT_TRUE(empty->isNull());

  NrGeometryObject foreign;
  // A source that is not of this class is refused with eInvalidInput, and so is a null source.
  EXPECT_EQ(g->reloadWithSourceFile(&foreign), eInvalidInput);
  EXPECT_EQ(g->reloadWithSourceFile(nullptr), eInvalidInput);
}

TEST_F(ModelerGeometryImplTest, ReloadingFromASourceWithoutBodyAssertsOnceAndAnswersZero)
{
  ImplProbePtr g = make(newBox());
  ImplProbePtr source = make();
  AssertCapture asserts;
  EXPECT_EQ(g->reloadWithSourceFile(source.get()), eOk);
  // A source without a body answers eOk both times and leaves this geometry's body in place.
  EXPECT_EQ(g->reloadWithSourceFile(source.get()), eOk);
  // Once per process: an earlier test in the same run may have used it up.
  EXPECT_LE(asserts.reports().size(), 1u);
  for (const AssertRecord& r : asserts.reports())
    EXPECT_EQ(r.expression, "Invalid Execution.");
  EXPECT_FALSE(g->isNull());
}

TEST_F(ModelerGeometryImplTest, TakingResultBodiesMovesTheBodyOverOnlyFromThisClass)
{
  ImplProbePtr g = make(newBox(1, 1, 1));
  NrGeometryObject foreign;
  foreign.setAcisFile(newBox(3, 3, 3));
  // A source of another class, or a null pointer, is refused with eNotThatKindOfClass. The foreign
  // object keeps its body.
  EXPECT_EQ(g->takeResultBodies(OdRxObjectPtr(&foreign)), eNotThatKindOfClass);
  EXPECT_FALSE(foreign.isNull());
  EXPECT_EQ(g->takeResultBodies(OdRxObjectPtr()), eNotThatKindOfClass);
  // A geometry of this class that has no body is refused with eInvalidInput.
  EXPECT_EQ(g->takeResultBodies(OdRxObjectPtr(make().get())), eInvalidInput);

  std::unique_ptr<ACIS::File> expected(newBox(2, 2, 2));
  OdGiCaptureDraw draw;
  // Drawing fills the brep, so its removal on take-over can be seen.
  g->worldDraw(&draw, 4);
  ImplProbePtr result = make(newBox(2, 2, 2));
  // On success the body moves over: the result is left empty, this geometry holds the 2x2x2 box
  // and its brep is dropped.
  EXPECT_EQ(g->takeResultBodies(OdRxObjectPtr(result.get())), eOk);
  EXPECT_TRUE(result->isNull());
  EXPECT_TRUE(g->file()->isEqualTo(expected.get()));
  EXPECT_FALSE(g->brepFilled());
}

TEST_F(ModelerGeometryImplTest, CalculatedDeviationIsTheFacetDeviationOverTheFacetResolution)
{
  OdDbDatabasePtr database = OdDbDatabase::createObject();
  database->setFACETRES(4.0);
  ImplProbePtr g = make(newBox());
  OdGiCaptureDraw draw;
  draw.deviationValue = 0.5;
  TessellationParams params(true);
  g->calcDeviation(&draw, &params, false);
  // Without a database, the facet deviation of 0.5 is taken as it is.
  EXPECT_EQ(params.surfaceTolerance, 0.5);
  draw.pDatabase = database.get();
  g->calcDeviation(&draw, &params, true);
  // With a database and the flag set, 0.5 divided by the FACETRES of 4 gives 0.125.
  EXPECT_EQ(params.surfaceTolerance, 0.125);
  draw.deviationValue = 1e-11;
  g->calcDeviation(&draw, &params, true);
  // A facet deviation of 1e-11 leaves the earlier tolerance of 0.125 untouched.
  EXPECT_EQ(params.surfaceTolerance, 0.125);
}

TEST_F(ModelerGeometryImplTest, TheModuleRecordIsCopiedWholeOutAndIn)
{
  TessellationParams params(false);
  params.maxGridLines = 17;
  params.auxFlags = 3;
  // The record is copied whole, including lazyDeviationMode, which the false constructor leaves
  // off.
  OdModelerGeometryImpl::setTessellationParams(&params);
  EXPECT_EQ(gTessellationParams.maxGridLines, 17u);
  EXPECT_EQ(gTessellationParams.auxFlags, 3);
  EXPECT_FALSE(gTessellationParams.lazyDeviationMode);
  // A null record changes nothing.
  OdModelerGeometryImpl::setTessellationParams(nullptr);
  EXPECT_EQ(gTessellationParams.maxGridLines, 17u);
  TessellationParams out(true);
  // The copy out overwrites every field of out, so out reports the global record's values and not
  // those of its own constructor.
  OdModelerGeometryImpl::getTessellationParams(out);
  EXPECT_EQ(out.auxCount, 2);
  EXPECT_EQ(out.normalTolerance, 15.0);
}

TEST(DatabaseFacetResolution, IsKeptWithinItsRange)
{
  OdDbDatabasePtr database = OdDbDatabase::createObject();
  // A new database starts with a FACETRES of 0.5.
  EXPECT_EQ(database->getFACETRES(), 0.5);
  // Values are clamped to the range 0.01 to 10: 0 and -3 become 0.01, 50 becomes 10, and in-range
  // values are kept.
  const double cases[][2] = {{0.0, 0.01}, {-3.0, 0.01}, {0.01, 0.01}, {2.0, 2.0}, {10.0, 10.0}, {50.0, 10.0}};
  for (const auto& c : cases)
  {
    database->setFACETRES(c[0]);
    EXPECT_EQ(database->getFACETRES(), c[1]) << c[0];
  }
  // NaN is refused with eInvalidInput and leaves the last value, 10, in place.
  EXPECT_EQ(thrownOdError([&] { database->setFACETRES(std::nan("")); }).code, eInvalidInput);
  EXPECT_EQ(database->getFACETRES(), 10.0);
}

}  // namespace
