// Host application services of MorvCommon: language resources, localized strings, the host application.
#pragma once

#include "OdArray.h"
#include "OdString.h"
#include "OleInterfaces.h"
#include "OleModules.h"

// The language resource library of a module. With a callback the host calls it when the language changes;
// a null module with the callback withdraws it.
HINSTANCE MvLoadAppLangResourceDLL(HINSTANCE module, const wchar_t* reserved, DWORD (*callback)(void*), void* data);

class MvString
{
public:
  MvString() = default;
  MvString(const wchar_t* text) : m_text(text ? text : L"") {}  // NOLINT: converts like the host's
  ~MvString() = default;
  // The string resource `id` of the module; the default text when the module lacks it (empty without one).
  bool loadString(int id, const wchar_t* defaultText, HINSTANCE* module);
  // The parts between separators, in order; empty parts are kept.
  void splitString(const MvString& separator, OdArray<OdString>& parts, bool keepEmpty = true) const;
  const OdString& str() const { return m_text; }

private:
  OdString m_text;
};

class OdEdCommandContext;

// The host application; its automation object is the one the Application wrapper forwards to.
class IMorvApp
{
public:
  virtual ~IMorvApp() = default;
  // The host's automation application object (a reference for the caller), or null.
  virtual IUnknown* automationApplication() = 0;
};
IMorvApp* getMorvAppInterface(OdEdCommandContext* pCmdCtx);

class IMorvBaseDocInternal
{
public:
  virtual ~IMorvBaseDocInternal() = default;
  // Zooms the current document to its previous view.
  virtual void zoomPrevious() = 0;
};
class IMorvInterfaces;
IMorvInterfaces* getMorvInterfaces();
IMorvBaseDocInternal* getDocInternalInterface(IMorvInterfaces* pInterfaces);
