// MFC: attaching a library starts its application under its own module state; language resources.
#include <gtest/gtest.h>

#include "Afx.h"

namespace {
// Records which module state is current while the language resource library is loaded and counts
// ExitInstance calls. lang is the module it answers as that library.
class TestApp : public CWinApp {
 public:
  HINSTANCE LoadAppLangResourceDLL() override {
    stateDuringLoad = AfxGetModuleState();
    return lang;
  }
  int ExitInstance() override {
    ++exits;
    return CWinApp::ExitInstance();
  }
  HINSTANCE lang = nullptr;
  AFX_MODULE_STATE* stateDuringLoad = nullptr;
  int exits = 0;
};

TestApp& app() {
  // A single application object serves every test, created on the first call to app().
  static TestApp a;
  return a;
}
}  // namespace

TEST(Mfc, AttachStartsTheApplicationUnderTheLibrarysState) {
  TestApp& a = app();
  HMODULE self = OleModules::registerModule(L"MfcTestLibrary");
  a.lang = OleModules::registerModule(L"MfcTestLibraryENU");
  // During the load, the library's static module state is current. After the attach, the
  // application's state is current again, and both the instance and resource handles have been
  // recorded.
  ASSERT_TRUE(AfxDllMain(self, DLL_PROCESS_ATTACH));
  EXPECT_EQ(a.stateDuringLoad, AfxGetStaticModuleState());
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());  // switched back after the call
  EXPECT_EQ(a.m_hInstance, self);
  EXPECT_EQ(a.m_hLangResourceDLL, a.lang);
  EXPECT_EQ(AfxGetStaticModuleState()->m_hCurrentResourceHandle, a.lang);
  EXPECT_EQ(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, self);
  // Detaching runs ExitInstance exactly once.
  EXPECT_TRUE(AfxDllMain(self, DLL_PROCESS_DETACH));
  EXPECT_EQ(a.exits, 1);
}

TEST(Mfc, FailingInitInstanceFailsTheAttach) {
  app();
  // The hook makes InitInstance fail, so the attach returns FALSE; the hook is cleared afterwards
  // so later tests run normally.
  setAtlFaultHook([](AtlCall c) { return c == AtlCall::WinAppInitInstance ? E_FAIL : S_OK; });
  EXPECT_FALSE(AfxDllMain(OleModules::registerModule(L"MfcTestLibrary"), DLL_PROCESS_ATTACH));
  setAtlFaultHook(nullptr);
}

TEST(Mfc, ManageStateRestoresThePreviousState) {
  AFX_MODULE_STATE own;
  {
    // AFX_MANAGE_STATE makes own current until the end of the scope. The resource handle set
    // inside it is stored in own and stays there after the previous state returns.
    AFX_MANAGE_STATE(&own);
    EXPECT_EQ(AfxGetModuleState(), &own);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(&own));
  }
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
  EXPECT_EQ(own.m_hCurrentResourceHandle, reinterpret_cast<HINSTANCE>(&own));
}
