// The backend on the IFC SDK: handles, loading, progress, and the hierarchy, property and unit queries over
// the SDAI model of a file read by IFC++.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "IfcDrawing.h"
#include "IfcEntity.h"
#include "IfcFaultHooks.h"
#include "IfcTestSupport.h"
#include "IfcppFixture.h"
#include "OdaIfcBackend/MyServices.h"

namespace {

using ODAIFC::MyServices;
using Node = std::tuple<int, int, std::wstring, std::wstring>;
using Groups = IFC::PropertyGroups;
using Group = std::map<std::wstring, std::wstring>;

// A handle holding the fixture's file, composed, as a load leaves it.
struct OdaHandle {
  // Made through the public entry point and cast so the tests can set and read ifcFile directly.
  // The destructor frees it through FreeIFC.
  MyServices* services = static_cast<MyServices*>(ODAIFC::CreateIFCContext());
  explicit OdaHandle(const std::string& path = "") {
    // With no path, the handle stays as CreateIFCContext leaves it, with no file.
    if (path.empty()) return;
    services->ifcFile = ifctest::loadFile(path);
    // Composing here gives the handle the state a successful load leaves, without needing the SDK
    // to be started.
    services->ifcFile->composeEntities();
  }
  ~OdaHandle() { ODAIFC::FreeIFC(services); }
  OdaHandle(const OdaHandle&) = delete;
  OdaHandle& operator=(const OdaHandle&) = delete;
};

struct HookGuard {
  // Restores every fault hook to its default on scope exit, so a hook left set by a failed
  // assertion cannot reach later tests.
  ~HookGuard() { odIfcFaultHooks() = OdIfcFaultHooks(); }
};

// The hierarchy callback: `user` must point at a std::vector<Node>, and each reported object is
// appended as (parent, id, type, name).
void collect(int parent, int id, const std::wstring& type, const std::wstring& name, void* user) {
  static_cast<std::vector<Node>*>(user)->emplace_back(parent, id, type, name);
}

std::vector<Node> treeOf(void* handle) {
  std::vector<Node> nodes;
  ODAIFC::ExportHierarchy(handle, &collect, &nodes);
  return nodes;
}

TEST(OdaProgress, FollowsTheMeterUnclampedAndCopiesHaveTheirOwn) {
  OdaHandle handle;
  // A new handle reports 0 before any meter exists.
  EXPECT_EQ(ODAIFC::GetIFCProgress(handle.services), 0.0);
  OdDbHostAppProgressMeter* meter = handle.services->ifcServices.newProgressMeter();
  meter->setLimit(200);
  for (int i = 0; i < 50; ++i) meter->meterProgress();
  // Progress is steps over limit times 100: 50 / 200 * 100 = 25.
  EXPECT_EQ(ODAIFC::GetIFCProgress(handle.services), 25.0);
  void* copy = ODAIFC::CopyContextIFC(handle.services);
  // A copy starts with its own progress at 0, not the source's 25.
  EXPECT_EQ(ODAIFC::GetIFCProgress(copy), 0.0);
  ODAIFC::FreeIFC(copy);
  meter->setLimit(4);
  // Setting a new limit drops the steps counted so far.
  EXPECT_EQ(ODAIFC::GetIFCProgress(handle.services), 0.0);
  for (int i = 0; i < 6; ++i) meter->meterProgress();
  // Progress is not clamped: 6 steps over a limit of 4 gives 150.
  EXPECT_EQ(ODAIFC::GetIFCProgress(handle.services), 150.0);
}

// The SDK is started for the loads of these tests, and stopped again.
struct Started {
  // Brackets a test with IFC::Init and IFC::Uninit. Loads need it, as the test that reads before
  // starting shows.
  Started() { IFC::Init(); }
  ~Started() { IFC::Uninit(); }
};

TEST(OdaHandles, NullHandlesAndACopyOutlivingTheRecordThatLoaded) {
  Started started;
  // A null handle copies to null and frees without effect.
  EXPECT_EQ(ODAIFC::CopyContextIFC(nullptr), nullptr);
  ODAIFC::FreeIFC(nullptr);
  void* source = ODAIFC::CreateIFCContext();
  int units = 0;
  ASSERT_TRUE(ODAIFC::LoadIFC(morvtest::dataFile("ifc4/styled.ifc").c_str(), source, units));
  void* copy = ODAIFC::CopyContextIFC(source);
  // The copy shares the very file object the source holds, so freeing the source must not take the
  // file with it.
  EXPECT_EQ(static_cast<MyServices*>(copy)->ifcFile.get(), static_cast<MyServices*>(source)->ifcFile.get());
  const std::vector<Node> tree = treeOf(source);
  morvtest::Meshes fromSource, fromCopy;
  ODAIFC::ExportIFC(source, &morvtest::Meshes::collect, &fromSource);
  ODAIFC::FreeIFC(source);  // with the services that read the file
  // The copy still gives the same tree and, below, the same meshes vertex for vertex.
  EXPECT_EQ(treeOf(copy), tree);
  ODAIFC::ExportIFC(copy, &morvtest::Meshes::collect, &fromCopy);
  ODAIFC::FreeIFC(copy);
  ASSERT_FALSE(fromSource.meshes.empty());
  ASSERT_EQ(fromCopy.meshes.size(), fromSource.meshes.size());
  for (size_t i = 0; i < fromCopy.meshes.size(); ++i) {
    EXPECT_EQ(fromCopy.meshes[i].vertices, fromSource.meshes[i].vertices);
    EXPECT_EQ(fromCopy.meshes[i].faces, fromSource.meshes[i].faces);
  }
}

TEST(OdaLoad, BeforeTheSdkIsStartedTheReadThrows) {
  // No Started here, so the SDK is not running when LoadIFC reads.
  OdaHandle handle("ifc4/queries.ifc");
  int units = 0;
  try {
    ODAIFC::LoadIFC(L"any.ifc", handle.services, units);
    FAIL() << "no throw";
  } catch (const OdError& e) {
    // The read fails with eNotInitializedYet, and LoadIFC lets the exception out rather than
    // answering false.
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  EXPECT_FALSE(handle.services->ifcFile.isNull()) << "a read that throws keeps the file";
}

TEST(OdaLoad, ReplacesTheFileWhateverTheReadAnswersAndLeavesUnits) {
  Started started;
  HookGuard guard;
  OdaHandle handle("ifc4/queries.ifc");
  int units = 7;
  // No file can be read by this path: the answer is null, and the handle loses its file.
  EXPECT_FALSE(ODAIFC::LoadIFC(L"/no/such/file.ifc", handle.services, units));
  // A failed load leaves the caller's units untouched.
  EXPECT_EQ(units, 7);
  EXPECT_TRUE(handle.services->ifcFile.isNull());
  EXPECT_TRUE(treeOf(handle.services).empty());

  // The file is put back so the throwing read below can show it is kept.
  handle.services->ifcFile = ifctest::loadFile("ifc4/queries.ifc");
  // Makes the SDK's read throw; LoadIFC passes the OdError on.
  odIfcFaultHooks().readThrows = true;
  EXPECT_THROW(ODAIFC::LoadIFC(L"any.ifc", handle.services, units), OdError);
  EXPECT_FALSE(handle.services->ifcFile.isNull()) << "a read that throws keeps the file";
}

// A read that yields no file leaves the handle without one; a failing compose or a missing model leaves it the
// file it read; every one answers false and leaves units.
TEST(OdaLoad, ReadComposeAndModelFailuresAnswerFalse) {
  Started started;
  HookGuard guard;
  // Each case names one fault flag by pointer to member and says whether the handle should still
  // hold a file afterwards.
  const struct {
    const char* name;
    bool OdIfcFaultHooks::*fault;
    bool keepsFile;
  } cases[] = {{"no file", &OdIfcFaultHooks::readYieldsNoFile, false},
               {"compose fails", &OdIfcFaultHooks::composeFails, true},
               {"no model", &OdIfcFaultHooks::nullModel, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdaHandle handle("ifc4/queries.ifc");
    // Sets only this case's fault before loading the box file over the handle's queries file.
    odIfcFaultHooks().*c.fault = true;
    int units = 3;
    EXPECT_FALSE(ODAIFC::LoadIFC(morvtest::dataFile("ifc4/box_metre.ifc").c_str(), handle.services, units));
    // Cleared right after the load, so the next case's fixture loads without the fault.
    odIfcFaultHooks() = OdIfcFaultHooks();
    EXPECT_EQ(units, 3);
    ASSERT_EQ(!handle.services->ifcFile.isNull(), c.keepsFile);
    if (!c.keepsFile) continue;
    OdString project;
    // The project is named "Box project" only in box_metre.ifc, so this shows the handle holds the
    // file just read, not queries.ifc.
    handle.services->ifcFile->getProjectId().openObject()->getAttr("name") >> project;
    EXPECT_EQ(project, OdString(L"Box project")) << "the file just read";
  }
  OdaHandle handle("ifc4/queries.ifc");
  // With the model accessor failing, properties give no groups while units still come out as 6
  // through the project.
  odIfcFaultHooks().nullModel = true;
  Groups groups;
  ODAIFC::GetProductProperties(handle.services, 100, groups);
  EXPECT_TRUE(groups.empty());
  EXPECT_EQ(ODAIFC::GetProjectUnits(handle.services), 6) << "units read through the project, not the accessor";
}

struct RejectedFile {
  const char* name;
  std::wstring path;
};

// Prints the case's name in gtest output instead of its bytes.
void PrintTo(const RejectedFile& c, std::ostream* os) { *os << c.name; }

class OdaLoadRejects : public ::testing::TestWithParam<RejectedFile> {};

// What the front end turns away is no file: the load answers false, the file loaded before is gone, units stay.
TEST_P(OdaLoadRejects, WithoutAFile) {
  Started started;
  void* handle = ODAIFC::CreateIFCContext();
  int units = 4;
  // A good file is loaded first, so the null file afterwards shows the rejected load dropped it.
  ASSERT_TRUE(ODAIFC::LoadIFC(morvtest::dataFile("ifc4/box_metre.ifc").c_str(), handle, units));
  EXPECT_FALSE(ODAIFC::LoadIFC(GetParam().path.c_str(), handle, units));
  EXPECT_EQ(units, 4);
  // Neither export nor hierarchy finds anything afterwards.
  EXPECT_TRUE(static_cast<MyServices*>(handle)->ifcFile.isNull());
  morvtest::Meshes meshes;
  ODAIFC::ExportIFC(handle, &morvtest::Meshes::collect, &meshes);
  EXPECT_TRUE(meshes.meshes.empty());
  EXPECT_TRUE(treeOf(handle).empty());
  ODAIFC::FreeIFC(handle);
}

// Each case gives LoadIFC one kind of path or content; EmptyName passes an empty path.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, OdaLoadRejects,
    ::testing::Values(RejectedFile{"Missing", morvtest::dataFile("no/such/file.ifc")},
                      RejectedFile{"Folder", morvtest::dataFile("ifc4")},
                      RejectedFile{"EmptyName", L""},
                      RejectedFile{"Empty", morvtest::dataFile("bad/empty.ifc")},
                      RejectedFile{"Binary", morvtest::dataFile("bad/binary.ifc")},
                      RejectedFile{"Zip", morvtest::dataFile("bad/archive.ifcZIP")},
                      RejectedFile{"Truncated", morvtest::dataFile("bad/truncated.ifc")},
                      RejectedFile{"OtherSchema", morvtest::dataFile("bad/unknown_schema.ifc")},
                      RejectedFile{"Damaged", morvtest::dataFile("bad/wrong_reference.ifc")},
                      RejectedFile{"Cyclic", morvtest::dataFile("bad/cyclic_structure.ifc")},
                      RejectedFile{"NoProject", morvtest::dataFile("bad/no_project.ifc")}));

// Records what the SDK does with the meter, and on which thread.
class RecordingMeter : public OdDbHostAppProgressMeter {
 public:
  void start(const OdString&) override {}
  void stop() override {}
  // A step is noted as -1, and a limit as its value, through the same note.
  void meterProgress() override { note(-1); }
  void setLimit(int max) override { note(max); }
  // Limits set, each followed by the number of steps reported under it.
  std::vector<std::pair<int, int>> limits;
  bool otherThread = false;

 private:
  // Any call from a thread other than the constructing one sets otherThread for good. A step
  // before any limit is dropped, and a limit below 0 would count as a step.
  void note(int limit) {
    otherThread = otherThread || std::this_thread::get_id() != caller_;
    if (limit >= 0) limits.emplace_back(limit, 0);
    else if (!limits.empty()) ++limits.back().second;
  }
  // Taken at construction, on the test's own thread.
  std::thread::id caller_ = std::this_thread::get_id();
};

class RecordingServices : public OdIfcHostAppServices {
 public:
  // Every meter the SDK asks for is this one member, so the parse and the compose record into one
  // list.
  OdDbHostAppProgressMeter* newProgressMeter() override { return &meter; }
  RecordingMeter meter;
};

// A limit of 100 stepped to its end with the parse, then the number of products the compose converts stepped
// once per product, all on the thread that loads, also when the conversion runs on several threads.
TEST(OdaLoad, TheMeterCountsTheParseThenEachProductOnTheLoadingThread) {
  Started started;
  std::vector<std::string> files = {morvtest::dataPath("ifc4/walls.ifc")};
  for (const std::string& name : morvtest::corpusFiles())
    if (name.find("duplex") != std::string::npos) files.push_back(name);  // enough products for several threads
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    OdStaticRxObject<RecordingServices> services;
    // The read runs the parse under the recording meter.
    OdIfcFilePtr read = services.readFile(OdString(morvtest::wide(file)));
    ASSERT_FALSE(read.isNull());
    // The parse sets exactly one limit, 100, and steps it all the way.
    EXPECT_EQ(services.meter.limits, (std::vector<std::pair<int, int>>{{100, 100}}));
    ASSERT_EQ(read->composeEntities(), eOk);
    ASSERT_EQ(services.meter.limits.size(), 2u);
    // The compose adds a second limit, the product count, which is above 5 for these files, and
    // steps it exactly that many times.
    EXPECT_GT(services.meter.limits[1].first, 5);
    EXPECT_EQ(services.meter.limits[1].second, services.meter.limits[1].first);
    // No meter call came from a worker thread.
    EXPECT_FALSE(services.meter.otherThread);
  }
  // Through a handle: the load ends with every product counted.
  OdaHandle handle;
  int units = 0;
  ASSERT_TRUE(ODAIFC::LoadIFC(morvtest::dataFile("ifc4/walls.ifc").c_str(), handle.services, units));
  // After a full load through a handle, the progress is 100.
  EXPECT_EQ(ODAIFC::GetIFCProgress(handle.services), 100.0);
}

// A file composed after the services that read it are gone composes without a meter.
TEST(OdaLoad, AFileComposesAfterItsServicesAreGone) {
  Started started;
  OdIfcFilePtr file;
  {
    OdStaticRxObject<RecordingServices> services;
    // The services are destroyed at the end of this block while the file lives on.
    file = services.readFile(OdString(morvtest::dataFile("ifc4/styled.ifc")));
  }
  ASSERT_FALSE(file.isNull());
  // Composing then still succeeds, with no meter left to report to.
  EXPECT_EQ(file->composeEntities(), eOk);
  EXPECT_TRUE(file->isComposed());
}

// The export draws the representations of "Model" contexts and their subcontexts only: the box's copy in a plan
// context is left out, where the IFC++ backend, which does not select, exports it.
TEST(OdaExport, DrawsTheModelContextsAndTheirSubcontextsOnly) {
  Started started;
  // The variant adds plan context #23 and a Model subcontext #24 of #20, and puts the box's body
  // in both as #67 and #68.
  const std::wstring path = morvtest::fixtureVariant(
      "ifc4/box_metre.ifc", "plan_context",
      {{"#22=IFCCARTESIANPOINT((0.,0.,0.));",
        "#22=IFCCARTESIANPOINT((0.,0.,0.));\n#23=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Plan',2,1.E-05,#21,$);\n"
        "#24=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#20,$,.MODEL_VIEW.,$);"},
       {"#60=IFCPRODUCTDEFINITIONSHAPE($,$,(#61));",
        "#60=IFCPRODUCTDEFINITIONSHAPE($,$,(#61,#67,#68));\n#67=IFCSHAPEREPRESENTATION(#23,'Body','SweptSolid',(#62));\n"
        "#68=IFCSHAPEREPRESENTATION(#24,'Body','SweptSolid',(#62));"}});
  OdaHandle handle;
  int units = 0;
  ASSERT_TRUE(ODAIFC::LoadIFC(path.c_str(), handle.services, units));
  std::vector<OdUInt64> selected;
  for (const OdDAIObjectId& id :
       OdIfc::Utils::getDefaultRepresentationContextsSelection(handle.services->ifcFile.get(), true))
    selected.push_back(id.getHandle());
  // The selection is #20 and its subcontext #24, with #23 left out.
  EXPECT_EQ(selected, (std::vector<OdUInt64>{20, 24}));
  morvtest::Meshes drawn, exported;
  ODAIFC::ExportIFC(handle.services, &morvtest::Meshes::collect, &drawn);
  // Two meshes come from the representations in #20 and #24; IFC++ also draws #67 and gives three.
  EXPECT_EQ(drawn.meshes.size(), 2u);
  auto ifcpp = IFC::Context::CreateContext(IFC::Context::IfcPlusPlus);
  ASSERT_TRUE(ifcpp->LoadIFC(path.c_str(), units));
  ifcpp->ExportIFC(&morvtest::Meshes::collect, &exported);
  EXPECT_EQ(exported.meshes.size(), 3u);
}

TEST(OdaServices, WarningOfADuplicateRecordNameThrowsAndOthersAreDropped) {
  OdaHandle handle;
  try {
    // A duplicate record name warning becomes a std::logic_error whose what() is the code's name.
    handle.services->warning(OdError(eDuplicateRecordName));
    FAIL() << "no throw";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "eDuplicateRecordName");
  }
  // Other codes return without throwing.
  handle.services->warning(OdError(eInvalidInput));
  handle.services->warning(OdError(eNotInitializedYet));
}

TEST(OdaContext, AnswersItsFixedValuesAndForwards) {
  auto context = IFC::Context::CreateContext(IFC::Context::OdaIfc);
  IFCDATA::point2d start{1, 2}, end{3, 4};
  double depth = 5;
  bool axis = true, box = true;
  // The OdaIfc context answers false to both geometry queries and leaves every output as it was
  // given.
  EXPECT_FALSE(context->GetWallStraightPoints(100, start, end, depth));
  EXPECT_FALSE(context->GetSlabBase(500, axis, box, depth));
  EXPECT_EQ(start.x, 1);
  EXPECT_EQ(depth, 5);
  EXPECT_TRUE(axis && box);
  EXPECT_EQ(context->GetWallRepresentationType(100), IFCDATA::Undefined);
  std::wstring text = L"kept";
  // GetError answers false and leaves the text untouched.
  EXPECT_FALSE(context->GetError(text));
  EXPECT_EQ(text, L"kept");
  // Progress is 0 for a context that has loaded nothing.
  EXPECT_EQ(context->GetIFCProgress(), 0.0);
}

struct OdaTreeCase {
  const char* name;
  const char* fixture;
  // Text replacements applied to the fixture by fixtureVariant; with none, the fixture is used as
  // it is.
  std::vector<std::pair<std::string, std::string>> changes;
  std::vector<Node> expected;
};

void PrintTo(const OdaTreeCase& c, std::ostream* os) { *os << c.name; }

class OdaHierarchy : public ::testing::TestWithParam<OdaTreeCase> {};

// Depth first, each object before its subtree; parts, then contained elements; names only from Name.
TEST_P(OdaHierarchy, ReportsTheTreeBelowTheProject) {
  const OdaTreeCase& c = GetParam();
  const std::wstring path =
      c.changes.empty() ? morvtest::dataFile(c.fixture) : morvtest::fixtureVariant(c.fixture, c.name, c.changes);
  // The wide path is narrowed character by character for OdaHandle's string parameter.
  OdaHandle handle(std::string(path.begin(), path.end()));
  EXPECT_EQ(treeOf(handle.services), c.expected);
}

// The site's parent is reported as 0. The proxy at #600 has no Name and so an empty name. Level 2
// holds only the arc wall.
const Node kSite{0, 30, L"IfcSite", L"Site"}, kBuilding{30, 32, L"IfcBuilding", L"Building"},
    kLevel1{32, 34, L"IfcBuildingStorey", L"Level 1"}, kLevel2{32, 36, L"IfcBuildingStorey", L"Level 2"},
    kWall{34, 100, L"IfcWallStandardCase", L"Wall straight"}, kIndexed{34, 300, L"IfcWallStandardCase", L"Wall indexed"},
    kPlain{34, 400, L"IfcWall", L"Plain wall"}, kSlab{34, 500, L"IfcSlab", L"Floor"},
    kCube{34, 600, L"IfcBuildingElementProxy", L""}, kArc{36, 200, L"IfcWallStandardCase", L"Wall arc"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OdaHierarchy,
    ::testing::Values(
        OdaTreeCase{"ifc4", "ifc4/queries.ifc", {}, {kSite, kBuilding, kLevel1, kWall, kIndexed, kPlain, kSlab, kCube, kLevel2, kArc}},
        OdaTreeCase{"ifc2x3", "ifc2x3/queries.ifc", {}, {kSite, kBuilding, kLevel1, kWall, kPlain, kSlab, kCube, kLevel2, kArc}},
        // Storey 1 holds its elements through two relations and the building its storeys through two: every
        // relation is walked, as for the project.
        OdaTreeCase{"several_relations",
                    "ifc4/queries.ifc",
                    {{"$,(#100,#300,#400,#500,#600),#34);", "$,(#100,#300),#34);\n#45=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C0nt00000000000000Q03',$,$,$,(#400,#500,#600),#34);"},
                     {"$,#32,(#34,#36));", "$,#32,(#34));\n#46=IFCRELAGGREGATES('0Agg000000000000000Q04',$,$,$,#32,(#36));"}},
                    {kSite, kBuilding, kLevel1, kWall, kIndexed, kPlain, kSlab, kCube, kLevel2, kArc}}));

TEST(OdaHierarchyFaults, NothingWithoutAFileAndAnInstanceOfAnotherClassThrows) {
  HookGuard guard;
  // A null handle and a handle without a file both give no nodes.
  EXPECT_TRUE(treeOf(nullptr).empty());
  OdaHandle empty;
  EXPECT_TRUE(treeOf(empty.services).empty());
  OdaHandle handle("ifc4/queries.ifc");
  // With instances of the wrong class, the walk throws OdError_NotThatKindOfClass rather than
  // skipping them.
  odIfcFaultHooks().plainInstances = true;
  EXPECT_THROW(treeOf(handle.services), OdError_NotThatKindOfClass);
}

// Takes the starting groups by value, lets GetProductProperties add to them, and returns the
// result.
Groups groupsOf(void* handle, int id, Groups groups = {}) {
  ODAIFC::GetProductProperties(handle, id, groups);
  return groups;
}

TEST(OdaProperties, EachPropertySetIsAGroupOfItsSingleValues) {
  OdaHandle handle("ifc4/queries.ifc");
  const Groups groups = groupsOf(handle.services, 100);
  // Each property set of wall #100 becomes one group keyed by its name, holding each single value
  // as the strings shown.
  EXPECT_EQ(groups, (Groups{{L"Pset_WallCommon", {{L"IsExternal", L"1"}, {L"LoadBearing", L"0"}}},
                            {L"Pset_Values", {{L"Ratio", L"0.500000"}, {L"Length", L"2"}, {L"Area", L"1.5"}}}}));
  // Only single values count: enumerated, list, bounded, table and complex properties give nothing, but the
  // single logical does.
  EXPECT_EQ(groupsOf(handle.services, 600), (Groups{{L"Pset_Kinds", {{L"Logical", L"UNKNOWN"}}}}));
}

TEST(OdaProperties, AGroupThatIsThereKeepsItsEntries) {
  OdaHandle handle("ifc4/queries.ifc");
  // A group already present keeps exactly its old entries, with none of the wall's added, while
  // absent groups are still filled in.
  const Groups groups = groupsOf(handle.services, 100, {{L"Pset_WallCommon", {{L"old", L"x"}}}});
  EXPECT_EQ(groups.at(L"Pset_WallCommon"), (Group{{L"old", L"x"}}));
  EXPECT_EQ(groups.count(L"Pset_Values"), 1u);
}

TEST(OdaProperties, UnknownIdsAndNullHandlesGiveNothing) {
  OdaHandle handle("ifc4/queries.ifc");
  const Groups before{{L"Kept", {{L"a", L"b"}}}};
  // Unknown, negative, zero, extreme and non-product ids leave the groups exactly as given.
  for (int id : {99999, -5, 0, INT_MAX, INT_MIN, 22 /* a point: no isdefinedby */})
    EXPECT_EQ(groupsOf(handle.services, id, before), before) << id;
  // A null handle or one without a file changes nothing, and its project units are 0.
  EXPECT_EQ(groupsOf(nullptr, 100, before), before);
  OdaHandle empty;
  EXPECT_EQ(groupsOf(empty.services, 100, before), before);
  EXPECT_EQ(ODAIFC::GetProjectUnits(nullptr), 0);
  EXPECT_EQ(ODAIFC::GetProjectUnits(empty.services), 0);
  morvtest::Meshes meshes;
  ODAIFC::ExportIFC(nullptr, &morvtest::Meshes::collect, &meshes);
  // Exporting through a null handle calls back with no meshes.
  EXPECT_TRUE(meshes.meshes.empty());
}

// A door typed in IFC4 through IsTypedBy, and in IFC2X3 through IsDefinedBy (IFC2X3 has no IsTypedBy).
struct TypeCase {
  const char* name;
  const char* fixture;
  const char* door;
  // The expected group's key, named after the type's class.
  const wchar_t* group;
  Group entries;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class OdaTypeGroup : public ::testing::TestWithParam<TypeCase> {};

TEST_P(OdaTypeGroup, HoldsTheTypesConstructionAndOperation) {
  const TypeCase& c = GetParam();
  const std::wstring path = morvtest::fixtureVariant(
      c.fixture, c.name,
      {{"/* properties */", std::string("#650=IFCDOOR('0D00r000000000000000Q1',$,'Door',$,$,$,$,$,2.1,0.9") +
                                (std::string(c.fixture).find("ifc4") == 0 ? ",.DOOR.,.SINGLE_SWING_LEFT.,$);\n" : ");\n") +
                                c.door + "\n#652=IFCRELDEFINESBYTYPE('0Rdt00000000000000Q002',$,$,$,(#650),#651);\n"
                                "/* properties */"}});
  OdaHandle handle(std::string(path.begin(), path.end()));
  const Groups groups = groupsOf(handle.services, 650);
  // Prints how many groups there were if the type group is missing.
  ASSERT_EQ(groups.count(c.group), 1u) << groups.size();
  EXPECT_EQ(groups.at(c.group), c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, OdaTypeGroup,
    ::testing::Values(
        TypeCase{"door_type_ifc4", "ifc4/queries.ifc",
                 "#651=IFCDOORTYPE('0D00rType000000000000Q',$,'Door type',$,$,$,$,$,$,.DOOR.,.DOUBLE_DOOR_SINGLE_SWING.,.T.,$);",
                 L"IfcDoorType",
                 {{L"Operation type", L"DOUBLE_DOOR_SINGLE_SWING"}, {L"Parameter takes precedence", L"T"}}},
        TypeCase{"door_style_ifc2x3", "ifc2x3/queries.ifc",
                 "#651=IFCDOORSTYLE('0D00rStyle00000000000Q',$,'Door style',$,$,$,$,$,.SINGLE_SWING_LEFT.,.WOOD.,.T.,.F.);",
                 L"IfcDoorStyle",
                 {{L"Construction type", L"WOOD"}, {L"Operation type", L"SINGLE_SWING_LEFT"},
                  {L"Parameter takes precedence", L"T"}, {L"Sizeable", L"F"}}}));

struct UnitCase {
  const char* name;
  // Text replacements that fixtureVariant applies to the queries fixture.
  std::vector<std::pair<std::string, std::string>> changes;  // of the fixture's unit assignment and metre
  int code;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class OdaUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(OdaUnits, AreTheCodeOfTheLengthUnit) {
  const UnitCase& c = GetParam();
  const std::wstring path = morvtest::fixtureVariant("ifc4/queries.ifc", c.name, c.changes);
  OdaHandle handle(std::string(path.begin(), path.end()));
  EXPECT_EQ(ODAIFC::GetProjectUnits(handle.services), c.code);
}

// The fixture's metre line and unit assignment, which the unit cases replace.
const std::string kMetre = "#11=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);";
const std::string kAssignment = "#10=IFCUNITASSIGNMENT((#11,#12));";

// A conversion-based length unit of the name, one foot long, and its SI base.
std::vector<std::pair<std::string, std::string>> conversion(const std::string& name, bool withMetre) {
  // Replaces metre #11 by a conversion-based length unit named `name`, worth 0.3048 of SI metre
  // #16. withMetre also lists #16 in the assignment, after #11.
  return {{kAssignment, withMetre ? "#10=IFCUNITASSIGNMENT((#11,#12,#16));" : kAssignment},
          {kMetre, "#11=IFCCONVERSIONBASEDUNIT(#17,.LENGTHUNIT.,'" + name +
                       "',#15);\n#15=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#16);\n"
                       "#16=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#17=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);"}};
}

// Replaces the fixture's metre #11 by the given unit line.
std::vector<std::pair<std::string, std::string>> si(const std::string& unit) { return {{kMetre, "#11=" + unit + ";"}}; }

INSTANTIATE_TEST_SUITE_P(
    Units, OdaUnits,
    ::testing::Values(UnitCase{"metre", {}, 6},
                      UnitCase{"millimetre", si("IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)"), 4},
                      UnitCase{"centimetre", si("IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.)"), 5},
                      UnitCase{"decimetre", si("IFCSIUNIT(*,.LENGTHUNIT.,.DECI.,.METRE.)"), 14},
                      UnitCase{"kilometre_counts_as_metre", si("IFCSIUNIT(*,.LENGTHUNIT.,.KILO.,.METRE.)"), 6},
                      UnitCase{"no_length_unit", si("IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.)"), 0},
                      UnitCase{"foot_before_metre", conversion("FOOT", true), 2},
                      UnitCase{"feet", conversion("FEET", false), 2},
                      UnitCase{"inch_in_lower_case", conversion("inch", false), 1},
                      UnitCase{"only_yard", conversion("YARD", false), 0},
                      UnitCase{"yard_and_metre", conversion("YARD", true), 6}));

}  // namespace
