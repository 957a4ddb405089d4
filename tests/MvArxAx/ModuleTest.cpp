// The COM module: start-up and termination, class objects, unloading, language resources, stub exports.
#include <set>

#include "AcAxStubExports.h"
#include "ServerFixture.h"
#include "TypeLibDesc.h"

namespace {

// Class id of a co-class whose class object the module refuses to serve.
const CLSID CLSID_AcadApplicationValue = {0x09C4CB78, 0xBFD0, 0x44D2, {0xBE, 0x8D, 0x15, 0xBD, 0x90, 0x36, 0x13, 0x9E}};

using Module = Server;

// Runs after the fixture's process attach: start-up set the library id and made the language
// module the resource instance for ATL and MFC alike.
TEST_F(Module, StartUpSetsTheLibraryAndTheLanguageResources) {
  EXPECT_EQ(_Module.m_libid, LIBID_AutoCAD);
  EXPECT_EQ(_Module.GetResourceInstance(), languageModule());
  EXPECT_EQ(AfxGetStaticModuleState()->m_hCurrentResourceHandle, languageModule());
  // Start-up registers with the host's language service exactly once, for the server module, with
  // a reload callback.
  ASSERT_EQ(HostDoubles::languageCalls().size(), 1u);
  EXPECT_EQ(HostDoubles::languageCalls()[0].module, serverModule());
  EXPECT_TRUE(HostDoubles::languageCalls()[0].withCallback);
}

TEST_F(Module, ClassObjectsServeTheMappedCoClassesOnly) {
  IClassFactory* first = nullptr;
  IClassFactory* second = nullptr;
  // Asking twice yields the same class factory, each time with its own reference, so both are
  // released.
  ASSERT_EQ(DllGetClassObject(CLSID_AcadObject, IID_IClassFactory, reinterpret_cast<void**>(&first)), S_OK);
  ASSERT_EQ(DllGetClassObject(CLSID_AcadObject, IID_IClassFactory, reinterpret_cast<void**>(&second)), S_OK);
  EXPECT_EQ(first, second);
  first->Release();
  second->Release();
  // Preset to non-null so the check below shows a refused request nulls the out pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(DllGetClassObject(CLSID_AcadApplicationValue, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(DllGetClassObject(CLSID_AcadLineType, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
}

// The 109 co-classes of the type library that have a class: every one but these 41.
TEST_F(Module, TheObjectMapServesOnlyCoClassesThatHaveAClass) {
  const std::set<std::wstring> without = {
      L"AcadApplication", L"AcadApplicationMinorVersion1", L"AcadComparedReference", L"AcadGeoPositionMarker",
      L"AcadGeomapImage", L"AcadIdPair", L"AcadLayerStateManager", L"AcadLineType", L"AcadMenuBar",
      L"AcadMenuGroup", L"AcadMenuGroups", L"AcadNurbSurface", L"AcadOle", L"AcadPlot", L"AcadPointCloud",
      L"AcadPointCloudEx", L"AcadPopupMenu", L"AcadPopupMenuItem", L"AcadPopupMenus", L"AcadPreferencesDisplay",
      L"AcadPreferencesDrafting", L"AcadPreferencesFiles", L"AcadPreferencesOpenSave", L"AcadPreferencesOutput",
      L"AcadPreferencesProfiles", L"AcadPreferencesSelection", L"AcadPreferencesSystem", L"AcadPreferencesUser",
      L"AcadSecurityParams", L"AcadSelectionSet", L"AcadSelectionSets", L"AcadState", L"AcadSubDMesh",
      L"AcadSubDMeshEdge", L"AcadSubDMeshFace", L"AcadSubDMeshVertex", L"AcadSubEntSolidNode", L"AcadToolbar",
      L"AcadToolbarItem", L"AcadToolbars", L"AcadUtility"};
  // The set drops duplicates, so this count guards the list against a repeated or missing name.
  ASSERT_EQ(without.size(), 41u);
  const OleTypeLib::LibDesc& lib = AutoCADTypeLibDesc();
  size_t coclasses = 0;
  // Each co-class entry adds one, since the bool converts to 0 or 1.
  for (UINT i = 0; i < lib.cTypes; ++i) coclasses += lib.types[i].kind == TKIND_COCLASS;
  // 150 co-classes in the library: the 109 with a class plus the 41 without.
  ASSERT_EQ(coclasses, 150u);
  std::set<std::wstring> served;
  // The ATL object map ends with an entry whose pclsid is null.
  for (_ATL_OBJMAP_ENTRY* e = MvArxAxObjectMap(); e->pclsid; ++e) {
    const OleTypeLib::TypeDesc* coclass = nullptr;
    for (UINT i = 0; i < lib.cTypes && !coclass; ++i)
      if (lib.types[i].kind == TKIND_COCLASS && *lib.types[i].guid == *e->pclsid) coclass = &lib.types[i];
    // Every class id the map serves must belong to a co-class of the library.
    ASSERT_NE(coclass, nullptr);
    EXPECT_TRUE(served.insert(coclass->name).second) << "served twice";
    EXPECT_EQ(without.count(coclass->name), 0u) << "has no class";
  }
  // With no duplicates and none from the excluded list, a count of 150 − 41 = 109 means the served
  // set is exactly the co-classes that have a class.
  EXPECT_EQ(served.size(), coclasses - without.size());
  // Writes the count into the test report as a named property.
  RecordProperty("CoClassesServed", static_cast<int>(served.size()));
}

// DllCanUnloadNow answers S_OK only while no object is alive and no class factory is held.
TEST_F(Module, UnloadingWaitsForEveryObjectAndHeldClassObject) {
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  IAcadObject* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_AcadObject, nullptr, CLSCTX_INPROC_SERVER, IID_IAcadObject,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  object->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  IClassFactory* factory = nullptr;
  // The result is not checked; the factory reference alone must keep the module from unloading.
  DllGetClassObject(CLSID_AcadObject, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(Module, EveryClassIsAggregatable) {
  // Stands as the controlling outer unknown for the aggregated inner object.
  auto* outer = new CComObject<CAxAcadObject>;  // any object can stand outside
  outer->AddRef();
  IUnknown* inner = nullptr;
  // An aggregated object must be asked for IID_IUnknown, which returns the inner, non-delegating
  // unknown.
  ASSERT_EQ(CoCreateInstance(CLSID_AcadObject, outer->GetUnknown(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            S_OK);
  IAcadObject* asked = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(&asked)), S_OK);
  // 2 is the test's own AddRef plus the reference the interface from the inner object took, which
  // is counted on the outer object.
  EXPECT_EQ(outer->m_dwRef, 2);
  asked->Release();
  void* refused = nullptr;
  // Under COM's rules, aggregation with any interface other than IUnknown is refused with
  // CLASS_E_NOAGGREGATION.
  EXPECT_EQ(CoCreateInstance(CLSID_AcadObject, outer->GetUnknown(), CLSCTX_INPROC_SERVER, IID_IAcadObject, &refused),
            CLASS_E_NOAGGREGATION);
  inner->Release();
  outer->Release();
}

TEST_F(Module, ClassObjectCreationFailsForLackOfMemory) {
  // Every ATL CreateObject now fails, so building the class factory fails and its error is passed
  // through.
  setAtlFaultHook([](AtlCall c) { return c == AtlCall::CreateObject ? E_OUTOFMEMORY : S_OK; });
  void* factory = nullptr;
  EXPECT_EQ(DllGetClassObject(CLSID_AcadObject, IID_IClassFactory, &factory), E_OUTOFMEMORY);
  EXPECT_EQ(factory, nullptr);
}

// Two language changes in a row: each must free exactly the module that was current before it and
// make the new one current everywhere.
TEST_F(Module, ReloadFreesExactlyTheLibraryLoadedBeforeIt) {
  HMODULE english = languageModule();
  HMODULE german = OleModules::registerModule(L"MvArxAxDEU");
  HMODULE french = OleModules::registerModule(L"MvArxAxFRA");
  // The English count is taken before the change so the check below shows exactly one release.
  const LONG englishLoads = OleModules::loadCount(english);
  HostDoubles::setLanguageResource(german);
  DWORD result = 0;
  ASSERT_TRUE(HostDoubles::changeLanguage(&result));
  // The callback writes 1 into its result on a successful change.
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(OleModules::loadCount(english), englishLoads - 1);
  EXPECT_EQ(_Module.GetResourceInstance(), german);
  EXPECT_EQ(theApp.m_hLangResourceDLL, german);
  const LONG germanLoads = OleModules::loadCount(german);
  HostDoubles::setLanguageResource(french);
  ASSERT_TRUE(HostDoubles::changeLanguage());
  EXPECT_EQ(OleModules::loadCount(german), germanLoads - 1);
  EXPECT_EQ(OleModules::loadCount(french), 2);  // mapped once, loaded once: the current one stays
  EXPECT_EQ(AfxGetStaticModuleState()->m_hCurrentResourceHandle, french);
}

TEST_F(Module, TerminationWithdrawsTheReloadCallback) {
  // Detaching repeats the language registration with a null module, which withdraws the reload
  // callback.
  DllMain(serverModule(), DLL_PROCESS_DETACH, nullptr);
  ASSERT_EQ(HostDoubles::languageCalls().size(), 2u);
  EXPECT_EQ(HostDoubles::languageCalls()[1].module, nullptr);
  EXPECT_TRUE(HostDoubles::languageCalls()[1].withCallback);
  // With the callback withdrawn, a language change no longer reaches the module.
  EXPECT_FALSE(HostDoubles::changeLanguage());
  ASSERT_TRUE(DllMain(serverModule(), DLL_PROCESS_ATTACH, nullptr));  // for the fixture's detach
}

// Runs without the server fixture and makes the application's InitInstance fail, so DllMain's
// attach returns FALSE.
TEST(ModuleStartUp, FailingApplicationStartLeavesTheModuleUninitialised) {
  HostDoubles::reset();
  setAtlFaultHook([](AtlCall c) { return c == AtlCall::WinAppInitInstance ? E_FAIL : S_OK; });
  // The object map and library id are cleared so values left by earlier tests cannot hide whether
  // this start-up sets them.
  _Module.m_pObjMap = nullptr;
  _Module.m_libid = GUID_NULL;
  EXPECT_FALSE(DllMain(serverModule(), DLL_PROCESS_ATTACH, nullptr));
  setAtlFaultHook(nullptr);
  void* factory = nullptr;
  // With no object map, not even a mapped co-class is served.
  EXPECT_EQ(DllGetClassObject(CLSID_AcadObject, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_NE(_Module.m_libid, LIBID_AutoCAD);
}

struct StubCase {
  const char* name;
  HRESULT (*call)();
  HRESULT expected;
};

// A default id and an empty VARIANT are enough here, because the stubs never read their arguments.
AcDbObjectId g_anyId;
VARIANT g_value{};
// Associativity getters and setters answer E_NOTIMPL, the other setters S_OK, and the getters
// given a null out pointer E_POINTER.
const StubCase kStubs[] = {
    {"AcAxGetShowAssociativity", [] { return AcAxGetShowAssociativity(g_anyId, nullptr); }, E_NOTIMPL},
    {"AcAxPutShowAssociativity", [] { return AcAxPutShowAssociativity(g_anyId, VARIANT_TRUE); }, E_NOTIMPL},
    {"AcAxGetMaintainAssociativity", [] { return AcAxGetMaintainAssociativity(g_anyId, nullptr); }, E_NOTIMPL},
    {"AcAxPutMaintainAssociativity", [] { return AcAxPutMaintainAssociativity(g_anyId, 1); }, E_NOTIMPL},
    {"AcAxPut_WireframeType", [] { return AcAxPut_WireframeType(g_anyId, AcWireframeType(0)); }, S_OK},
    {"AcAxGetEdgeExtensionDistances", [] { return AcAxGetEdgeExtensionDistances(g_anyId, nullptr); }, E_POINTER},
    {"AcAxPutEdgeExtensionDistances", [] { return AcAxPutEdgeExtensionDistances(g_anyId, g_value); }, S_OK},
    {"AcAxGetSurfTrimAssociativity", [] { return AcAxGetSurfTrimAssociativity(g_anyId, nullptr); }, E_POINTER},
    {"AcAxPutSurfTrimAssociativity", [] { return AcAxPutSurfTrimAssociativity(g_anyId, g_value); }, S_OK},
};

TEST(StubExports, AnswerTheirFixedResultWithoutTouchingArguments) {
  for (const StubCase& c : kStubs) EXPECT_EQ(c.call(), c.expected) << c.name;
}

// The out value is preset to a bogus BSTR, so the getter must overwrite it with VT_EMPTY without
// freeing the old value.
TEST(StubExports, GettersLeaveTheirOutValueEmpty) {
  for (auto get : {&AcAxGetEdgeExtensionDistances, &AcAxGetSurfTrimAssociativity}) {
    VARIANT out;
    out.vt = VT_BSTR;  // what an uninitialised out value may look like
    out.bstrVal = reinterpret_cast<BSTR>(0x1);
    EXPECT_EQ(get(g_anyId, &out), S_OK);
    EXPECT_EQ(out.vt, VT_EMPTY);
  }
}
}  // namespace
