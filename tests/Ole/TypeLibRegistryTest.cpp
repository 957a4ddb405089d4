// Registered type libraries: version and locale lookup, embedded libraries, library attributes.
#include <gtest/gtest.h>

#include "OleFaults.h"
#include "OleModules.h"
#include "TestTypeLib.h"

namespace {

// Registers the test library with a chosen version and locale for the test's duration.
class Registered {
 public:
  Registered(WORD major, WORD minor, LCID lcid) : m_desc(testLibDesc()) {
    m_desc.majorVersion = major;
    m_desc.minorVersion = minor;
    m_desc.lcid = lcid;
    ITypeLib* lib = nullptr;
    OleTypeLib::CreateTypeLib(m_desc, &lib);
    RegisterTypeLib(lib, L"TestLib", nullptr);
    lib->Release();
  }
  ~Registered() { UnRegisterTypeLib(LIBID_TestLib, m_desc.majorVersion, m_desc.minorVersion, m_desc.lcid, SYS_WIN64); }

 private:
  OleTypeLib::LibDesc m_desc;
};

HRESULT load(WORD major, WORD minor, LCID lcid, WORD* foundMinor = nullptr, LCID* foundLcid = nullptr) {
  ITypeLib* lib = nullptr;
  const HRESULT hr = LoadRegTypeLib(LIBID_TestLib, major, minor, lcid, &lib);
  if (SUCCEEDED(hr)) {
    TLIBATTR* attr = nullptr;
    lib->GetLibAttr(&attr);
    if (foundMinor) *foundMinor = attr->wMinorVerNum;
    if (foundLcid) *foundLcid = attr->lcid;
    lib->ReleaseTLibAttr(attr);
    lib->Release();
  } else {
    EXPECT_EQ(lib, nullptr);
  }
  return hr;
}

struct LocaleCase {
  LCID registered;
  LCID asked;
  HRESULT hr;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << "registered " << c.registered << ", asked " << c.asked; }

class LocaleLookup : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLookup, FallsBackToPrimaryLanguageThenNeutral) {
  const LocaleCase& c = GetParam();
  Registered reg(1, 0, c.registered);
  EXPECT_EQ(load(1, 0, c.asked), c.hr) << std::hex << c.registered << " asked " << c.asked;
}

INSTANTIATE_TEST_SUITE_P(Table, LocaleLookup,
                         testing::Values(LocaleCase{1033, 1033, S_OK},                     // exact
                                         LocaleCase{9, 1033, S_OK},                        // primary language
                                         LocaleCase{0, 1031, S_OK},                        // neutral
                                         LocaleCase{1033, 2057, TYPE_E_LIBNOTREGISTERED},  // another English
                                         LocaleCase{1033, 1031, TYPE_E_LIBNOTREGISTERED},  // another language
                                         LocaleCase{1031, 0, TYPE_E_LIBNOTREGISTERED}));

TEST(TypeLibRegistry, MinorVersionMayBeNewerButNotOlderAndMajorMustMatch) {
  Registered reg(1, 2, 1033);
  WORD minor = 0;
  ASSERT_EQ(load(1, 0, 1033, &minor), S_OK);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(load(1, 3, 1033), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(load(2, 0, 1033), TYPE_E_LIBNOTREGISTERED);
}

TEST(TypeLibRegistry, UnregisteredLibraryIsNotFound) { EXPECT_EQ(load(1, 0, 1033), TYPE_E_LIBNOTREGISTERED); }

TEST(TypeLibRegistry, InjectedLoadFailureIsAnswered) {
  Registered reg(1, 0, 1033);
  OleFaultScope fault(OleCall::LoadRegTypeLib, 1, TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(load(1, 0, 1033), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(load(1, 0, 1033), S_OK);
}

TEST(TypeLibRegistry, EmbeddedLibraryLoadsFromItsModule) {
  HMODULE module = OleModules::registerModule(L"TestServer");
  OleModules::addTypeLib(module, 1, &testLibDesc());
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(L"/opt/TestServer.dll", &lib), S_OK);
  BSTR name = nullptr, doc = nullptr;
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(name), L"TestLib");
  EXPECT_EQ(std::wstring(doc), L"Test type library");
  SysFreeString(name);
  SysFreeString(doc);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(GUID_NULL, &info), TYPE_E_ELEMENTNOTFOUND);
  TYPEKIND kind;
  ASSERT_EQ(lib->GetTypeInfoType(3, &kind), S_OK);
  EXPECT_EQ(kind, TKIND_COCLASS);
  ASSERT_EQ(lib->GetTypeInfo(3, &info), S_OK);
  HREFTYPE ref = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(0, &ref), S_OK);
  ITypeInfo* implemented = nullptr;
  ASSERT_EQ(info->GetRefTypeInfo(ref, &implemented), S_OK);
  TYPEATTR* attr = nullptr;
  implemented->GetTypeAttr(&attr);
  EXPECT_EQ(attr->guid, IID_ITestSquare);
  implemented->ReleaseTypeAttr(attr);
  implemented->Release();
  info->Release();
  lib->Release();
  EXPECT_EQ(LoadTypeLib(L"NoSuchServer", &lib), TYPE_E_CANTLOADLIBRARY);
}

TEST(Modules, LoadCountsAndStringTables) {
  HMODULE module = OleModules::registerModule(L"LangResources");
  OleModules::addString(module, 110, L"Object name");
  EXPECT_EQ(LoadLibraryW(L"langresources"), module);
  EXPECT_EQ(OleModules::loadCount(module), 2);
  wchar_t buffer[8];
  EXPECT_EQ(LoadStringW(module, 110, buffer, 8), 7);
  EXPECT_EQ(std::wstring(buffer), L"Object ");
  EXPECT_EQ(LoadStringW(module, 111, buffer, 8), 0);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(L"LangResources"), nullptr);
  EXPECT_EQ(LoadLibraryW(L"NotAModule"), nullptr);
}
}  // namespace
