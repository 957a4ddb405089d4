// Host application services (MorvCommon, MorvCore) and the programmable doubles behind them.
#include <algorithm>
#include <cwchar>
#include <string>

#include "Ge/GeMatrix3d.h"
#include "HostDocumentView.h"
#include "HostState.h"

namespace HostDetail
{
// The single State for the process, created on first use.
State& state()
{
  static State s;
  return s;
}
}  // namespace HostDetail

using HostDetail::state;

namespace
{
// The host's language resource libraries of the product locale: "<module>ENU" for English (United States).
const wchar_t* languageSuffix(LCID locale)
{
  // Any other locale, the default 1033 included, gives "ENU".
  switch (locale)
  {
  case 1031:
    return L"DEU";
  case 1036:
    return L"FRA";
  default:
    return L"ENU";
  }
}

// Loads the module's own library with the locale's suffix. Example: a module named MvArxAx under
// locale 1031 loads MvArxAxDEU. Returns null when the module has no registered name.
HINSTANCE loadOwnLanguageResources(HINSTANCE module)
{
  const wchar_t* name = OleModules::moduleName(module);
  if (!name)
    return nullptr;
  const std::wstring library = std::wstring(name) + languageSuffix(state().locale);
  return LoadLibraryW(library.c_str());
}
}  // namespace

// Every call is logged first. A null module ends a registration and clears the callback only if it
// is the one held. Otherwise a given callback replaces the held one, together with its data, for
// changeLanguage. A library set through setLanguageResource is loaded again by its name in place
// of the module's own.
HINSTANCE MvLoadAppLangResourceDLL(HINSTANCE module, const wchar_t*, DWORD (*callback)(void*), void* data)
{
  state().languageCalls.push_back({module, callback != nullptr});
  if (!module)
  {
    if (callback && state().languageCallback == callback)
      state().languageCallback = nullptr;
    return nullptr;
  }
  if (callback)
  {
    state().languageCallback = callback;
    state().languageCallbackData = data;
  }
  HINSTANCE resources = state().languageResource;
  if (resources)
    return LoadLibraryW(OleModules::moduleName(resources));
  return loadOwnLanguageResources(module);
}

bool MvString::loadString(int id, const wchar_t* defaultText, HINSTANCE* module)
{
  // Only a given module is searched; LoadStringW returns 0 for a missing id, which falls through
  // to the default.
  if (module && *module)
  {
    // Longer strings come back cut to 4095 characters.
    wchar_t buffer[4096];
    if (LoadStringW(*module, static_cast<UINT>(id), buffer, 4096) > 0)
    {
      m_text = buffer;
      return true;
    }
  }
  // A null default gives the empty text; the return value tells whether the resource was found.
  m_text = defaultText ? defaultText : L"";
  return false;
}

// Appends to parts without clearing them. Example: "a,,b," split at "," gives a and b when empty
// parts are dropped, and a, empty, b, empty when they are kept.
void MvString::splitString(const MvString& separator, OdArray<OdString>& parts, bool keepEmpty) const
{
  const std::wstring text(m_text.c_str());
  const std::wstring sep(separator.m_text.c_str());
  if (sep.empty())
  {
    parts.push_back(m_text);
    return;
  }
  size_t from = 0;
  while (true)
  {
    const size_t at = text.find(sep, from);
    const std::wstring part = text.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from);
    if (keepEmpty || !part.empty())
      parts.push_back(OdString(part.c_str()));
    if (at == std::wstring::npos)
      break;
    // The search resumes after the whole separator, so the matches of a multi-character separator
    // never overlap.
    from = at + sep.size();
  }
}

namespace
{
class HostApp final : public IMorvApp
{
public:
  // The caller gets a reference of its own, or null when no application is set.
  IUnknown* automationApplication() override
  {
    if (state().application)
      state().application->AddRef();
    return state().application;
  }
};

// A document over a database, with its active viewport in the database's paper space.
class DoubleDocument final : public MvApDocument
{
public:
  // The view is built here, so its viewport is appended to the database's paper space as the
  // document is added.
  DoubleDocument(OdDbDatabase* pDb, int number) : m_pDb(pDb), m_number(number), m_view(pDb) {}
  OdDbDatabase* database() const override { return m_pDb; }
  int number() const { return m_number; }
  HostDocumentView& view() { return m_view; }

private:
  OdDbDatabase* m_pDb;
  int m_number;
  HostDocumentView m_view;
};

// Owns the documents; currentDocument only points at one of them or at whatever setCurDocument was
// given.
std::vector<std::unique_ptr<DoubleDocument>>& documents()
{
  static std::vector<std::unique_ptr<DoubleDocument>> docs;
  return docs;
}

MvApDocument*& currentDocument()
{
  static MvApDocument* current = nullptr;
  return current;
}

// Gives the text recorded for a document call, such as "lock 2" for the second document added; a
// null document or one of another type gives 0.
std::string callText(const char* what, const MorvBaseDocument* pDoc)
{
  const auto* doc = dynamic_cast<const DoubleDocument*>(pDoc);
  return std::string(what) + " " + std::to_string(doc ? doc->number() : 0);
}

class DocManager final : public MvApDocManager
{
public:
  MvApDocument* curDocument() const override { return currentDocument(); }
  Morv::ErrorStatus setCurDocument(MvApDocument* pDoc, int) override
  {
    state().documentCalls.push_back(callText("current", pDoc));
    currentDocument() = pDoc;
    return Morv::eOk;
  }
  MvApDocument* document(const OdDbDatabase* pDb) const override
  {
    // A null database never matches.
    for (auto& d : documents())
      if (pDb && d->database() == pDb)
        return d.get();
    return nullptr;
  }
  int documentCount() const override { return static_cast<int>(documents().size()); }
  // Records the call and answers the result set through setLockResult; no lock is taken.
  Morv::ErrorStatus lockDocument(MvApDocument* pDoc, int, const wchar_t*, const wchar_t*, bool) override
  {
    state().documentCalls.push_back(callText("lock", pDoc));
    return state().lockResult;
  }
  Morv::ErrorStatus unlockDocument(MorvBaseDocument* pDoc) override
  {
    state().documentCalls.push_back(callText("unlock", pDoc));
    return Morv::eOk;
  }
};
}  // namespace

// Only its address is handed out; it carries nothing.
class IMorvInterfaces
{
};

IMorvApp* getMorvAppInterface(OdEdCommandContext*)
{
  static HostApp app;
  return &app;
}

IMorvInterfaces* getMorvInterfaces()
{
  static IMorvInterfaces interfaces;
  return &interfaces;
}

// The current document's own unless a test put another in its place.
IMorvBaseDocInternal* getDocInternalInterface(IMorvInterfaces* pInterfaces)
{
  // A null interfaces pointer gives null before the override is looked at.
  if (!pInterfaces)
    return nullptr;
  if (state().docInternal)
    return state().docInternal;
  auto* current = dynamic_cast<DoubleDocument*>(currentDocument());
  return current ? &current->view() : nullptr;
}

MorvBaseDocument* MorvBaseDocument::safeCast(MvApDocument* pDoc) { return pDoc; }

MvApDocManager* mvDocManagerPtr()
{
  static DocManager manager;
  // Null until a document exists or setDocumentManagerPresent declares a manager present.
  return state().documentManagerPresent || !documents().empty() ? &manager : nullptr;
}

// The current document's viewport unless a test named another.
OdDbObjectId mvedActiveViewportId()
{
  if (!state().activeViewport.isNull())
    return state().activeViewport;
  auto* current = dynamic_cast<DoubleDocument*>(currentDocument());
  return current ? current->view().viewportId() : OdDbObjectId::kNull;
}

// The UCS of the current document's database. Without a current document, or with UCS axes that span no
// space, the caller keeps the WCS point (our choice for the host's answer there).
Morv::ErrorStatus mvdbWcs2Ucs(const OdGePoint3d& wcs, OdGePoint3d& ucs)
{
  // A status set through setUcsStatus wins over any computation.
  if (state().ucsStatus != Morv::eOk)
    return state().ucsStatus;
  const OdDbDatabase* db = currentDocument() ? currentDocument()->database() : nullptr;
  if (!db)
    return Morv::eKeepWcsPoint;
  const OdGeVector3d xAxis = db->getUCSXDIR();
  const OdGeVector3d yAxis = db->getUCSYDIR();
  OdGeMatrix3d ucsToWcs;
  // The Z axis is X × Y, so with parallel X and Y the matrix is singular and the caller keeps the
  // point. Example: origin (10, 0, 0) with the world X and Y axes turns WCS (12, 3, 0) into UCS
  // (2, 3, 0).
  ucsToWcs.setCoordSystem(db->getUCSORG(), xAxis, yAxis, xAxis.crossProduct(yAxis));
  OdGeMatrix3d wcsToUcs;
  if (ucsToWcs.isSingular() || !ucsToWcs.inverse(wcsToUcs, 1e-300))
    return Morv::eKeepWcsPoint;
  ucs = wcsToUcs * wcs;
  return Morv::eOk;
}

namespace HostDetail
{
void clearDocuments()
{
  // Destroying the documents destroys their views; the current pointer is cleared so that it never
  // outlives them.
  documents().clear();
  currentDocument() = nullptr;
}
}  // namespace HostDetail

namespace HostDoubles
{
// Releases the references the old state holds before replacing it, since a new State releases
// nothing, then drops the documents.
void reset()
{
  HostDetail::State& s = state();
  for (auto& [db, doc] : s.documentDispatch)
    doc->Release();
  if (s.application)
    s.application->Release();
  s = HostDetail::State();
  HostDetail::clearDocuments();
}

void setProductLocale(LCID lcid) { state().locale = lcid; }

void setLanguageResource(HINSTANCE resources) { state().languageResource = resources; }

const std::vector<LanguageCall>& languageCalls() { return state().languageCalls; }

bool changeLanguage(DWORD* result)
{
  if (!state().languageCallback)
    return false;
  const DWORD r = state().languageCallback(state().languageCallbackData);
  if (result)
    *result = r;
  return true;
}

void failOpen(AcDb::OpenMode mode, Acad::ErrorStatus status)
{
  // eOk removes the failure set for that mode.
  if (status == Acad::eOk)
    state().openFailures.erase(mode);
  else
    state().openFailures[mode] = status;
}

void setClassId(const OdRxClass* pClass, const CLSID& clsid) { state().classIds[pClass] = clsid; }

void setInternalObjectCreator(std::function<HRESULT(const GUID&, IUnknown**)> creator)
{
  state().internalCreator = std::move(creator);
}

const std::vector<WrapperRegistration>& wrapperRegistrations() { return state().registrations; }

// AddRef comes before Release, so setting the same document again keeps it alive; a null document
// leaves the key in place with an empty slot.
void setDocumentDispatch(OdDbDatabase* pDb, IDispatch* pDoc)
{
  IDispatch*& slot = state().documentDispatch[pDb];
  if (pDoc)
    pDoc->AddRef();
  if (slot)
    slot->Release();
  slot = pDoc;
}

// Numbers start at 1 in the order documents are added; the first document added becomes current
// unless one is current already.
MvApDocument* addDocument(OdDbDatabase* pDb)
{
  documents().push_back(std::make_unique<DoubleDocument>(pDb, static_cast<int>(documents().size() + 1)));
  if (!currentDocument())
    currentDocument() = documents().back().get();
  return documents().back().get();
}

void setDocumentManagerPresent(bool present) { state().documentManagerPresent = present; }

void setLockResult(Morv::ErrorStatus status) { state().lockResult = status; }

const std::vector<std::string>& documentCalls() { return state().documentCalls; }

void setActiveViewportId(OdDbObjectId id) { state().activeViewport = id; }

void setUcsStatus(Morv::ErrorStatus status) { state().ucsStatus = status; }

void setApplication(IUnknown* pAutomationApp)
{
  if (pAutomationApp)
    pAutomationApp->AddRef();
  if (state().application)
    state().application->Release();
  state().application = pAutomationApp;
}

// Holds no reference, unlike setApplication.
void setDocInternal(IMorvBaseDocInternal* pDocInternal) { state().docInternal = pDocInternal; }

const std::vector<ApplicationCall>& applicationCalls() { return state().applicationCalls; }

void setApplicationSlotResult(int slot, HRESULT hr) { state().applicationResults[slot] = hr; }

bool quitRequested() { return state().quitRequested; }

void queuePickWindow(const OdGePoint3d& corner1, const OdGePoint3d& corner2)
{
  state().pickWindows.emplace_back(corner1, corner2);
}

// Returns a copy of the current document's list, or an empty list when there is no current
// document.
std::vector<OdDbObjectId> entitiesInView()
{
  auto* current = dynamic_cast<DoubleDocument*>(currentDocument());
  return current ? current->view().entitiesInView() : std::vector<OdDbObjectId>();
}

const std::vector<OdaXCall>& odaXCalls() { return state().odaXCalls; }

void setOdaXResult(const std::string& function, HRESULT hr) { state().odaXResults[function] = hr; }
}  // namespace HostDoubles
