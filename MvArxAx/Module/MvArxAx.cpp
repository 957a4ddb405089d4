// The COM module: start-up and termination, language resources, class objects, unloading.
#include "MvArxAxModule.h"

#include "AutoCAD.h"
#include "MorvCommon.h"

// Constructed at load, in this order.
CMvArxAtlModule _Module;
CMvArxAxApp theApp;

namespace
{
// What the loader does when it maps the library: the module is known with the type library it embeds.
const HMODULE g_image = [] {
  HMODULE self = OleModules::registerModule(L"MvArxAx");
  OleModules::addTypeLib(self, 1, &AutoCADTypeLibDesc());
  return self;
}();
}  // namespace

CMvArxAtlModule::~CMvArxAtlModule() = default;

BOOL CMvArxAxApp::InitInstance()
{
  if (!CWinApp::InitInstance())
    return FALSE;
  _Module.Init(MvArxAxObjectMap(), m_hInstance, &LIBID_AutoCAD);
  return TRUE;
}

int CMvArxAxApp::ExitInstance()
{
  _Module.Term();
  MvLoadAppLangResourceDLL(nullptr, nullptr, MvArxAxReloadLanguage, nullptr);
  return CWinApp::ExitInstance();
}

HINSTANCE CMvArxAxApp::LoadAppLangResourceDLL()
{
  HINSTANCE h = MvLoadAppLangResourceDLL(m_hInstance, nullptr, MvArxAxReloadLanguage, nullptr);
  _Module.SetResourceInstance(h);
  return h;
}

DWORD MvArxAxReloadLanguage(void*)
{
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HINSTANCE previous = theApp.m_hLangResourceDLL;
  HINSTANCE loaded = MvLoadAppLangResourceDLL(theApp.m_hInstance, nullptr, nullptr, nullptr);
  theApp.m_hLangResourceDLL = loaded;
  AfxSetResourceHandle(loaded);
  _Module.SetResourceInstance(loaded);
  if (previous)
    FreeLibrary(previous);
  return 1;
}

extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD reason, void*) { return AfxDllMain(hInstance, reason); }

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
  return _Module.GetClassObject(rclsid, riid, ppv);
}

extern "C" HRESULT DllCanUnloadNow() { return _Module.GetLockCount() == 0 ? S_OK : S_FALSE; }
