// The module objects of MvArxAx: the ATL module, the MFC application, the object map, the entry points.
#pragma once

#include "Afx.h"
#include "AtlCom.h"
#include "MvArxAxExport.h"

class CMvArxAtlModule : public CComModule
{
public:
  ~CMvArxAtlModule() override;
};

class CMvArxAxApp : public CWinApp
{
public:
  BOOL InitInstance() override;
  int ExitInstance() override;
  HINSTANCE LoadAppLangResourceDLL() override;
};

extern CMvArxAtlModule _Module;
extern CMvArxAxApp theApp;

// The co-classes the server serves, ended by an empty entry.
_ATL_OBJMAP_ENTRY* MvArxAxObjectMap();

// Called by the host when the language resources are to be reloaded.
DWORD MvArxAxReloadLanguage(void* data);

// The entry points of an in-process server; DllMain is what the loader calls on attach and detach.
extern "C" MVARXAX_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD reason, void* reserved);
extern "C" MVARXAX_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
extern "C" MVARXAX_EXPORT HRESULT DllCanUnloadNow();
