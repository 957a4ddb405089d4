// MFC: the application object, module states and the switch to a library's own module state.
#pragma once

#include "AtlBase.h"

class CWinApp;

// What MFC keeps per module: its application object, its instance and its current resource handle.
struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
};

// The module state of the process's application (the host).
AFX_MODULE_STATE* AfxGetAppModuleState();
// The module state in effect on this thread: the one a library switched to, else the application's.
AFX_MODULE_STATE* AfxGetModuleState();
void AfxSetModuleState(AFX_MODULE_STATE* state);

// The module state of this image; each library has its own.
inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}

// Switches the thread to a module state for a scope.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(AfxGetModuleState()) { AfxSetModuleState(state); }
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_previous); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_previous;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

inline HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
inline void AfxSetResourceHandle(HINSTANCE h) { AfxGetModuleState()->m_hCurrentResourceHandle = h; }
inline HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
inline CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

// The application object of a library. Construction registers it with the library's module state.
class CWinApp {
 public:
  CWinApp() { AfxGetStaticModuleState()->m_pCurrentWinApp = this; }
  virtual ~CWinApp() = default;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Loads the language resource library and makes it the library's resource handle.
  virtual BOOL InitInstance() {
    if (FAILED(atlFault(AtlCall::WinAppInitInstance))) return FALSE;
    m_hLangResourceDLL = LoadAppLangResourceDLL();
    if (m_hLangResourceDLL) AfxSetResourceHandle(m_hLangResourceDLL);
    return TRUE;
  }
  virtual int ExitInstance() { return 0; }
  // The language resource library of the application; none unless a library overrides this.
  virtual HINSTANCE LoadAppLangResourceDLL() { return nullptr; }

  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hLangResourceDLL = nullptr;
};

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

// What MFC's entry point of a regular library does when the loader attaches or detaches it: under the
// library's own module state, record the instance and start or end the application object.
inline BOOL AfxDllMain(HINSTANCE hInstance, DWORD reason) {
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  AFX_MANAGE_STATE(state);
  CWinApp* app = state->m_pCurrentWinApp;
  if (reason == DLL_PROCESS_ATTACH) {
    state->m_hCurrentInstanceHandle = hInstance;
    state->m_hCurrentResourceHandle = hInstance;
    if (!app) return TRUE;
    app->m_hInstance = hInstance;
    return app->InitInstance();
  }
  if (reason == DLL_PROCESS_DETACH && app) app->ExitInstance();
  return TRUE;
}
