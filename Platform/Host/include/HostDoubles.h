// Programmable host for tests: what the host services answer, failures they report, and the calls they saw.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AcAxOleLinkManager.h"
#include "Ge/GePoint3d.h"
#include "MorvCommon.h"
#include "MorvCore.h"

namespace HostDoubles
{
// Back to the defaults: locale 1033, the host's own language resources, no failures, no documents, empty
// records.
void reset();

void setProductLocale(LCID lcid);

// What MvLoadAppLangResourceDLL answers for a module (each answer is loaded once more); null: the host's
// own library of the module for the product locale ("<module>ENU" for 1033), when it is known.
void setLanguageResource(HINSTANCE resources);
struct LanguageCall
{
  HINSTANCE module;
  bool withCallback;
};
const std::vector<LanguageCall>& languageCalls();
// The host changes the language: calls the callback registered last; false when none is registered.
bool changeLanguage(DWORD* result = nullptr);

// acdbOpenObject answers this status for every open in the mode (eOk: opens work again).
void failOpen(AcDb::OpenMode mode, Acad::ErrorStatus status);

// The co-class CLSID that objects of a drawing class name (getClassID).
void setClassId(const OdRxClass* pClass, const CLSID& clsid);

// CAcAxOleLinkManager::CreateInternalObject; by default the host makes no wrappers of its own.
void setInternalObjectCreator(std::function<HRESULT(const GUID&, IUnknown**)> creator);
// Registrations the link manager saw for objects: the object's id and the wrapper (null for removals).
struct WrapperRegistration
{
  AcDbObjectId id;
  IUnknown* wrapper;
};
const std::vector<WrapperRegistration>& wrapperRegistrations();
// The automation document of a database for GetDocIDispatch (held with a reference until reset).
void setDocumentDispatch(OdDbDatabase* pDb, IDispatch* pDoc);

// Documents of the document manager; the manager exists once a document is added or `present` is set.
MvApDocument* addDocument(OdDbDatabase* pDb);
void setDocumentManagerPresent(bool present);
// lockDocument answers this status.
void setLockResult(Morv::ErrorStatus status);
// The document manager's calls, as text: "lock <n>", "unlock <n>", "current <n>" (documents by number).
const std::vector<std::string>& documentCalls();

// The active viewport: the current document's own (each document gets one in its paper space, with a graphics
// view), unless a test names another here (the null id: the current document's again).
void setActiveViewportId(OdDbObjectId id);
// The model-space entities the current document's view showed at its last refresh.
std::vector<OdDbObjectId> entitiesInView();
// mvdbWcs2Ucs answers this status without converting (eOk: it converts into the current document's UCS).
void setUcsStatus(Morv::ErrorStatus status);

// The host's automation application that the host application interface hands out (none by default; the
// working one is MORV_AUTOMATION::newApplication()).
void setApplication(IUnknown* pAutomationApp);

// The working application's slots as it saw them, in order: the slot, the member's name and its arguments as
// text. A slot can be made to answer an HRESULT without doing anything.
struct ApplicationCall
{
  int slot;
  std::string member;
  std::string args;
};
const std::vector<ApplicationCall>& applicationCalls();
void setApplicationSlotResult(int slot, HRESULT hr);
// Whether a client asked the application to quit.
bool quitRequested();
// A window the user will pick for the next ZoomPickWindow, by two corners in world coordinates.
void queuePickWindow(const OdGePoint3d& corner1, const OdGePoint3d& corner2);

// The automation library's calls in order: the function's name ("OdOxGetLayer") and the value of the id.
struct OdaXCall
{
  std::string function;
  OdUInt64 id;
};
const std::vector<OdaXCall>& odaXCalls();
// The function answers hr without doing anything (out values stay as they were) until reset.
void setOdaXResult(const std::string& function, HRESULT hr);
// The document-internal interface: the current document's own unless a test puts another in its place.
void setDocInternal(IMorvBaseDocInternal* pDocInternal);
}  // namespace HostDoubles
