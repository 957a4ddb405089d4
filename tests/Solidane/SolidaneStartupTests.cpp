// Module start-up: registration of the exported classes, the module load, and the registration errors.
#include "AssertCapture.h"
#include "HostModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"
#include "ModelerGeometry/MvModelerGeometryCreator.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "RxDictionary.h"
#include "RxDynamicModule.h"
#include "Solidane.h"
#include "SolidaneStatics.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Registration is checked through the global class dictionary and the parent links. Teardown is
// checked by both descriptors going back to null and the creator's name leaving the dictionary.
TEST(SolidaneStartup, RegistersBothClassesAndLoadsTheBlocksModule)
{
  Solidane::initialize();
  EXPECT_EQ(odrxClassDictionary()->getAt(L"MvModelerGeometry").get(), MvModelerGeometry::desc());
  EXPECT_EQ(MvModelerGeometry::desc()->myParent(), OdModelerGeometry::desc());
  EXPECT_EQ(MvModelerGeometryCreator::desc()->myParent(), OdModelerGeometryCreator::desc());
  // Start-up also loads the blocks module through the dynamic linker, so after initialize the
  // linker must hold it.
  EXPECT_FALSE(odrxDynamicLinker()->getModule(L"TD_DynBlocks").isNull());
  Solidane::uninitialize();
  EXPECT_EQ(MvModelerGeometry::desc(), nullptr);
  EXPECT_EQ(MvModelerGeometryCreator::desc(), nullptr);
  EXPECT_TRUE(odrxClassDictionary()->getAt(L"MvModelerGeometryCreator").isNull());
}

TEST(SolidaneStartup, AMissingBlocksModuleIsReportedAndStartUpGoesOn)
{
  // Unloading first makes initialize load the module again, through the hook set for just that
  // call; the previous hook is put back at once so later tests keep it.
  odrxDynamicLinker()->unloadModule(L"TD_DynBlocks");
  OdModuleLoadFailHook previous = odrxSetModuleLoadFailHook([](const OdString&) { return true; });
  AssertCapture capture;
  Solidane::initialize();
  odrxSetModuleLoadFailHook(previous);
  // The failed load gives exactly one assertion report, raised from the Solidane source, and
  // registration still completes, as the non-null descriptor shows.
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "!\"FAILED to load\"");
  EXPECT_EQ(capture.reports()[0].file, "Solidane/Source/Solidane");
  EXPECT_NE(MvModelerGeometry::desc(), nullptr);
  Solidane::uninitialize();
}

TEST(SolidaneStartup, StartingTwiceThrows314FromTheFirstClass)
{
  Solidane::initialize();
  AssertCapture capture;
  // The second initialize meets classes still registered and fails at the first class,
  // MvModelerGeometry, with error 314; the assertion expression carries the same text.
  ThrownOdError error = thrownOdError([&] { Solidane::initialize(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, 314);
  EXPECT_EQ(error.description, OdString(L"Class [MvModelerGeometry] is already initialized."));
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "\"Class [\"\"MvModelerGeometry\"\"] is already initialized.\" && 0");
  Solidane::uninitialize();
}

TEST(SolidaneStartup, EndingWithoutStartThrows255AndCreatingUnregisteredClassesToo)
{
  AssertCapture capture;
  // With nothing registered, uninitialize fails at the first class with error 255. Neither class
  // has a descriptor, so both createObject calls below throw.
  ThrownOdError error = thrownOdError([&] { Solidane::uninitialize(); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, 255);
  EXPECT_EQ(error.description, OdString(L"Class [MvModelerGeometry] is not initialized yet."));
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "\"Class [\"\"MvModelerGeometry\"\"] is not initialized yet.\" && 0");
  EXPECT_THROW(MvModelerGeometry::createObject(), OdError);
  EXPECT_THROW(MvModelerGeometryCreator::createObject(), OdError);
}

TEST(SolidaneStartup, RegisteredClassesAnswerQueriesAndCasts)
{
  Solidane::initialize();
  {
    // The host is created while the classes are registered, so its isA is MvModelerGeometry's
    // descriptor and cast returns the same object.
    HostModelerGeometryPtr host = HostModelerGeometry::create();
    EXPECT_EQ(host->isA(), MvModelerGeometry::desc());
    EXPECT_EQ(MvModelerGeometry::cast(host.get()).get(), host.get());
    // One reference means the smart pointer returned by the cast above has already let go of its
    // reference.
    EXPECT_EQ(host->numRefs(), 1u);
    EXPECT_EQ(host->queryX(nullptr), nullptr);
    // The registered class makes no objects of its own: both createObject and the
    // pseudo-constructor give null.
    EXPECT_TRUE(MvModelerGeometry::createObject().isNull());
    EXPECT_TRUE(MvModelerGeometry::pseudoConstructor().isNull());
  }
  // The inner scope releases the host before its classes are unregistered.
  Solidane::uninitialize();
}

TEST(MvModelerGeometryLife, WithoutMemoryForItsImplementationItAnswers144)
{
  // The counter is static so the capture-less lambda can use it; it is reset because a static
  // keeps its value between runs.
  static int allocations;
  allocations = 0;
  // The host object's own allocation succeeds, its implementation's fails.
  OdAllocFailHook previous = odrxSetAllocFailHook([](size_t) { return ++allocations == 2; });
  HostModelerGeometryPtr host = HostModelerGeometry::create();
  odrxSetAllocFailHook(previous);
  EXPECT_EQ(host->implementation(), nullptr);
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  // Without an implementation, both stream calls refuse with eInvalidContext.
  EXPECT_EQ(host->callIn(stream, nullptr, true), eInvalidContext);
  EXPECT_EQ(host->callOut(stream, AcisStream::kHostStoreWord, true), eInvalidContext);
  AssertCapture capture;
  // The version query instead answers 0xFFFFFF and raises one assertion on m_pModelerGeometry from
  // the MvModelerGeometry source.
  EXPECT_EQ(host->getStoredStreamVersion(), 0xFFFFFF);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.reports()[0].expression, "m_pModelerGeometry");
  EXPECT_EQ(capture.reports()[0].file, "Solidane/Source/ModelerGeometry/MvModelerGeometry");
}

TEST(MvModelerGeometryCreatorChecks, TheABFormIsNeededFromVersion20800OrWithoutTheFlag)
{
  struct Case
  {
    int typeVer;
    bool flag;
    bool needed;
  };
  // With the flag, 20799 needs no AB form and 20800 does; without the flag even 20799 needs it.
  // 0x02000000|700 is numerically above 20800 yet gives false, so only the version bits below the
  // form bit are compared.
  const Case cases[] = {{20799, true, false}, {20800, true, true}, {20799, false, true}, {0x02000000 | 20800, true, true},
                        {0x02000000 | 700, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(MvModelerGeometryCreator::isABNeeded(c.typeVer, c.flag), c.needed) << c.typeVer << " " << c.flag;
}

}  // namespace

namespace
{

TEST(SolidaneStatics, TheModuleToleranceHoldsAngleThenPointTolerances)
{
  double stored[3];
  // The raw copy below is meaningful only if OdGeTol is exactly three doubles.
  static_assert(sizeof(OdGeTol) == sizeof(stored), "three doubles");
  std::memcpy(stored, &gModelerTol, sizeof(stored));
  // The first stored double is the vector tolerance 1e-10, then two of 1e-6, as equalVector and
  // equalPoint confirm.
  EXPECT_EQ(stored[0], 1e-10);
  EXPECT_EQ(stored[1], 1e-6);
  EXPECT_EQ(stored[2], 1e-6);
  EXPECT_EQ(gModelerTol.equalPoint(), 1e-6);
  EXPECT_EQ(gModelerTol.equalVector(), 1e-10);
}

TEST(SolidaneStatics, TessellationParametersStartFromTheirFlag)
{
  struct Case
  {
    TessellationParams params;
    OdUInt32 maxGridLines;
    double maxFacetEdgeLength, normalTolerance;
    OdInt16 auxCount;
    bool facetResolution, lazyDeviation;
  };
  // The global set and one built from false differ in edge length, normal tolerance, aux count and
  // both flags. Both keep 10000 grid lines, with the remaining fields zero or false.
  const Case cases[] = {{gTessellationParams, 10000, 100000.0, 360.0, 0, true, true},
                        {TessellationParams(false), 10000, 0.0, 15.0, 2, false, false}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.params.maxGridLines, c.maxGridLines);
    EXPECT_EQ(c.params.maxFacetEdgeLength, c.maxFacetEdgeLength);
    EXPECT_EQ(c.params.normalTolerance, c.normalTolerance);
    EXPECT_EQ(c.params.surfaceTolerance, 0.0);
    EXPECT_EQ(c.params.gridAspectRatio, 0.0);
    EXPECT_EQ(c.params.auxCount, c.auxCount);
    EXPECT_EQ(c.params.auxFlags, 0);
    EXPECT_EQ(c.params.facetResolutionEnabled, c.facetResolution);
    EXPECT_FALSE(c.params.reservedFlag);
    EXPECT_EQ(c.params.lazyDeviationMode, c.lazyDeviation);
  }
}

}  // namespace
