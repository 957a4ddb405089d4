// The host's automation application: name, window, documents, preferences, modules and zooming of the active
// viewport, with every slot recorded and each answer programmable for tests.
#include <unistd.h>

#include <climits>
#include <string>

#include "AbstractViewPE.h"
#include "DbBlockTable.h"
#include "DbViewport.h"
#include "HostAutomationObject.h"
#include "HostState.h"
#include "MorvAutomation.h"
#include "OleAuto.h"
#include "RxDynamicModule.h"

using namespace MORV_AUTOMATION;
using HostDetail::state;

namespace
{
// What the host answers when the user cancels a pick and for modules it does not know (Win32 errors 1223, 126).
constexpr HRESULT kCancelled = MAKE_HRESULT_U(0x800704C7u);
constexpr HRESULT kModuleNotFound = MAKE_HRESULT_U(0x8007007Eu);
constexpr uint32_t kDatabaseFacility = 0x80200000u;

// The drawing limits zooming to everything shows besides the drawing's extents (the drawing keeps none of its
// own: our constant).
const OdGePoint3d kLimitsMin(0.0, 0.0, 0.0);
const OdGePoint3d kLimitsMax(12.0, 9.0, 0.0);

std::string narrow(const wchar_t* text)
{
  std::string out;
  for (; text && *text; ++text)
    out += (*text >= 32 && *text < 127) ? static_cast<char>(*text) : '?';
  return out;
}

// A null BSTR logs as null without quotes, so it stays distinct from an empty string, which logs
// as "".
std::string quoted(BSTR text) { return text ? "\"" + narrow(text) + "\"" : "null"; }

// Logs only whether the caller passed somewhere to write the answer, never the pointer's value.
template <class T>
std::string out(T* pointer)
{
  return pointer ? "out" : "null";
}

// The length is passed explicitly so the whole string is copied; on allocation failure *out is
// left null and E_OUTOFMEMORY is returned.
HRESULT answerText(const std::wstring& text, BSTR* out)
{
  if (!out)
    return E_POINTER;
  *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

template <class T>
HRESULT answerValue(T value, T* out)
{
  if (!out)
    return E_POINTER;
  *out = value;
  return S_OK;
}

// Unlike its siblings it does not check out, so every caller tests that pointer first; a null
// object, from newHostObject running out of memory, gives E_OUTOFMEMORY.
template <class Host>
HRESULT answerObject(Host* object, Host** out)
{
  *out = object;
  return object ? S_OK : E_OUTOFMEMORY;
}

// The running program: its full path and its folder.
std::wstring programPath()
{
  char buffer[PATH_MAX];
  // readlink adds no terminator, so the path is built from the returned length; a failure (-1) or
  // a zero length yields an empty path, and folderOf then returns empty too.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  const std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  return std::wstring(path.begin(), path.end());
}

std::wstring folderOf(const std::wstring& path)
{
  // The trailing slash is kept, so "/a/b/app" gives "/a/b/", and a path without any slash gives an
  // empty string.
  const size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The active viewport opened for write with its view extension; the drawing library's refusal is thrown.
template <class Zoom>
HRESULT zoomActiveViewport(Zoom zoom)
{
  // safeOpenObject throws when the viewport cannot be opened, and an object that is not a viewport
  // throws eNotThatKindOfClass; slot turns either into 0x80200000 combined with the error code.
  OdDbViewportPtr viewport = OdDbViewport::cast(mvedActiveViewportId().safeOpenObject(OdDb::kForWrite).get());
  if (viewport.isNull())
    throw OdError(eNotThatKindOfClass);
  return zoom(*viewport, *OdAbstractViewPE::cast(viewport.get()));
}

// The box of two world corners as the view sees it.
OdGeBoundBlock3d inEye(const OdAbstractViewPE& view, const OdDbViewport& viewport, OdGeExtents3d world)
{
  // world is taken by value, so the caller's extents stay in world coordinates.
  world.transformBy(view.worldToEye(&viewport));
  return OdGeBoundBlock3d(world.minPoint(), world.maxPoint());
}

class HostApplication final : public HostAutomationObject<IMorvApplication>
{
public:
  HRESULT get_ActiveDocument(IMorvDocument** pActiveDoc) override
  {
    // The out pointer is cleared before the lookup so every later failure leaves it null; no
    // document manager or no current document answers E_FAIL.
    return slot(7, "get_ActiveDocument", out(pActiveDoc), [&]() -> HRESULT {
      if (!pActiveDoc)
        return E_POINTER;
      *pActiveDoc = nullptr;
      MvApDocManager* manager = mvDocManagerPtr();
      MvApDocument* current = manager ? manager->curDocument() : nullptr;
      return current ? answerObject(newDocument(current), pActiveDoc) : E_FAIL;
    });
  }
  HRESULT Reserved8() override { return reserved(8); }
  HRESULT get_Caption(BSTR* bstrCaption) override
  {
    return slot(9, "get_Caption", out(bstrCaption), [&] { return answerText(L"Morvane", bstrCaption); });
  }
  HRESULT Reserved10() override { return reserved(10); }
  HRESULT Reserved11() override { return reserved(11); }
  HRESULT get_Documents(IMorvDocuments** pDocuments) override
  {
    return slot(12, "get_Documents", out(pDocuments), [&]() -> HRESULT {
      return pDocuments ? answerObject(newDocuments(), pDocuments) : E_POINTER;
    });
  }
  HRESULT get_FullName(BSTR* FullName) override
  {
    return slot(13, "get_FullName", out(FullName), [&] { return answerText(programPath(), FullName); });
  }
  HRESULT get_Height(INT* Height) override
  {
    return slot(14, "get_Height", out(Height), [&] { return answerValue(state().windowHeight, Height); });
  }
  HRESULT put_Height(INT Height) override
  {
    // Width and height go through putSize, which refuses zero and negative sizes, while the window
    // position setters below accept any value, negatives included.
    return slot(15, "put_Height", std::to_string(Height), [&] { return putSize(state().windowHeight, Height); });
  }
  HRESULT get_LocaleId(LONG* lcid) override
  {
    return slot(16, "get_LocaleId", out(lcid), [&] { return answerValue(static_cast<LONG>(state().locale), lcid); });
  }
  HRESULT Reserved17() override { return reserved(17); }
  HRESULT get_WindowLeft(INT* left) override
  {
    return slot(18, "get_WindowLeft", out(left), [&] { return answerValue(state().windowLeft, left); });
  }
  HRESULT put_WindowLeft(INT left) override
  {
    return slot(19, "put_WindowLeft", std::to_string(left), [&] { return (state().windowLeft = left, S_OK); });
  }
  HRESULT Reserved20() override { return reserved(20); }
  HRESULT get_Name(BSTR* pAppName) override
  {
    return slot(21, "get_Name", out(pAppName), [&] { return answerText(L"Morvane", pAppName); });
  }
  HRESULT Reserved22() override { return reserved(22); }
  HRESULT get_Path(BSTR* bstrPath) override
  {
    return slot(23, "get_Path", out(bstrPath), [&] { return answerText(folderOf(programPath()), bstrPath); });
  }
  HRESULT Reserved24() override { return reserved(24); }
  HRESULT get_Preferences(IMorvApplicationPreferences** pPreferences) override
  {
    return slot(25, "get_Preferences", out(pPreferences), [&]() -> HRESULT {
      return pPreferences ? answerObject(newPreferences(), pPreferences) : E_POINTER;
    });
  }
  HRESULT Reserved26() override { return reserved(26); }
  HRESULT Reserved27() override { return reserved(27); }
  HRESULT get_WindowTop(INT* top) override
  {
    return slot(28, "get_WindowTop", out(top), [&] { return answerValue(state().windowTop, top); });
  }
  HRESULT put_WindowTop(INT top) override
  {
    return slot(29, "put_WindowTop", std::to_string(top), [&] { return (state().windowTop = top, S_OK); });
  }
  HRESULT Reserved30() override { return reserved(30); }
  HRESULT get_Version(BSTR* bstrVer) override
  {
    return slot(31, "get_Version", out(bstrVer), [&] { return answerText(L"22.0", bstrVer); });
  }
  HRESULT get_Visible(VARIANT_BOOL* Visible) override
  {
    return slot(32, "get_Visible", out(Visible), [&] { return answerValue(state().visible, Visible); });
  }
  HRESULT put_Visible(VARIANT_BOOL Visible) override
  {
    // The log keeps the raw argument, but the stored flag is normalized: any nonzero value, such
    // as 1, is kept as VARIANT_TRUE.
    return slot(33, "put_Visible", std::to_string(Visible), [&] {
      state().visible = Visible ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT get_Width(INT* Width) override
  {
    return slot(34, "get_Width", out(Width), [&] { return answerValue(state().windowWidth, Width); });
  }
  HRESULT put_Width(INT Width) override
  {
    return slot(35, "put_Width", std::to_string(Width), [&] { return putSize(state().windowWidth, Width); });
  }
  HRESULT Reserved36() override { return reserved(36); }
  HRESULT Reserved37() override { return reserved(37); }
  HRESULT Reserved38() override { return reserved(38); }
  HRESULT Reserved39() override { return reserved(39); }
  HRESULT Reserved40() override { return reserved(40); }
  HRESULT Reserved41() override { return reserved(41); }
  HRESULT Reserved42() override { return reserved(42); }
  HRESULT Reserved43() override { return reserved(43); }
  HRESULT Reserved44() override { return reserved(44); }
  HRESULT Reserved45() override { return reserved(45); }
  HRESULT Quit() override
  {
    // Only the flag in the shared state is set; nothing in this file acts on it.
    return slot(46, "Quit", "", [&] { return (state().quitRequested = true, S_OK); });
  }
  HRESULT ListArx(VARIANT* pVarListArray) override
  {
    return slot(47, "ListArx", out(pVarListArray), [&] { return listModules(pVarListArray); });
  }
  HRESULT LoadArx(BSTR Name) override
  {
    return slot(48, "LoadArx", quoted(Name), [&]() -> HRESULT {
      // A null or empty name is refused before the linker is asked; a null module back from
      // loadModule is reported as kModuleNotFound.
      if (!Name || !*Name)
        return E_INVALIDARG;
      return odrxDynamicLinker()->loadModule(OdString(Name), true).isNull() ? kModuleNotFound : S_OK;
    });
  }
  HRESULT UnloadArx(BSTR Name) override
  {
    return slot(49, "UnloadArx", quoted(Name), [&]() -> HRESULT {
      if (!Name || !*Name)
        return E_INVALIDARG;
      OdRxDynamicLinker* linker = odrxDynamicLinker();
      // Looking the module up first separates a name that is not loaded (kModuleNotFound) from one
      // the linker refuses to unload (E_FAIL).
      if (linker->getModule(OdString(Name)).isNull())
        return kModuleNotFound;
      return linker->unloadModule(OdString(Name)) ? S_OK : E_FAIL;  // held by someone
    });
  }
  HRESULT Reserved50() override { return reserved(50); }
  HRESULT Reserved51() override { return reserved(51); }
  HRESULT Reserved52() override { return reserved(52); }
  HRESULT Reserved53() override { return reserved(53); }
  HRESULT Reserved54() override { return reserved(54); }
  HRESULT put_ActiveDocument(IMorvDocument* pActiveDoc) override
  {
    // The argument is classified before slot runs so the log tells a null pointer, a host document
    // and a document object of another implementation apart.
    MvApDocument* document = documentOf(pActiveDoc);
    const std::string args = !pActiveDoc ? "null" : document ? "a document" : "a foreign document";
    return slot(55, "put_ActiveDocument", args, [&]() -> HRESULT {
      MvApDocManager* manager = mvDocManagerPtr();
      // Besides being a host document, it must be the very document the manager holds for its
      // database, so a document the manager no longer lists is refused.
      if (!document || !manager || manager->document(document->database()) != document)
        return E_INVALIDARG;
      manager->setCurDocument(document, 0);
      return S_OK;
    });
  }
  HRESULT ZoomExtents() override
  {
    return slot(56, "ZoomExtents", "", [&] {
      return zoomActiveViewport([](OdDbViewport& viewport, OdAbstractViewPE& view) {
        view.zoomExtents(&viewport, nullptr);  // an empty drawing leaves the view as it is
        return S_OK;
      });
    });
  }
  HRESULT Reserved57() override { return reserved(57); }
  HRESULT Reserved58() override { return reserved(58); }
  HRESULT ZoomPickWindow() override
  {
    return slot(59, "ZoomPickWindow", "", [&]() -> HRESULT {
      // pickWindows is a queue of programmed corner pairs answering for the user's picks; an empty
      // queue answers as a cancelled pick.
      if (state().pickWindows.empty())
        return kCancelled;
      const auto corners = state().pickWindows.front();
      // The pair is consumed before zooming, so a window that fails to zoom is not offered again
      // on the next call.
      state().pickWindows.pop_front();
      return zoomActiveViewport([&](OdDbViewport& viewport, OdAbstractViewPE& view) {
        OdGeExtents3d window;
        // The two corners may come in any order; the extents keep the smaller and the larger
        // coordinate on each axis.
        window.addPoint(corners.first).addPoint(corners.second);
        const OdGeBoundBlock3d block = inEye(view, viewport, window);
        return view.zoomExtents(&viewport, &block) ? S_OK : E_INVALIDARG;
      });
    });
  }
  HRESULT ZoomAll() override
  {
    return slot(60, "ZoomAll", "", [&] {
      return zoomActiveViewport([](OdDbViewport& viewport, OdAbstractViewPE& view) {
        // When model space has no entity with extents, the limits alone decide the zoom, so
        // ZoomAll on an empty drawing frames (0,0) to (12,9).
        OdGeExtents3d all = modelSpaceExtents(viewport);
        all.addPoint(kLimitsMin).addPoint(kLimitsMax);
        const OdGeBoundBlock3d block = inEye(view, viewport, all);
        // The answer of zoomExtents is ignored here, so ZoomAll answers S_OK whenever the viewport
        // opens.
        view.zoomExtents(&viewport, &block);
        return S_OK;
      });
    });
  }

private:
  // Records the call, then answers the programmed HRESULT or runs the body; a refusal of the drawing library
  // is 0x80200000 | its result, anything else thrown E_FAIL.
  template <class Body>
  HRESULT slot(int n, const char* member, std::string args, Body body)
  {
    // The call is logged before the programmed result is looked up, so forced and reserved calls
    // appear in applicationCalls too, in the order they were made.
    state().applicationCalls.push_back({n, member, std::move(args)});
    const auto forced = state().applicationResults.find(n);
    // A programmed result skips the body entirely, so out parameters are left untouched.
    if (forced != state().applicationResults.end())
      return forced->second;
    try
    {
      return body();
    }
    catch (const OdError& e)
    {
      // For example, an OdError whose code is 5 becomes 0x80200005.
      return static_cast<HRESULT>(kDatabaseFacility | static_cast<uint32_t>(e.code()));
    }
    catch (...)
    {
      return E_FAIL;
    }
  }

  // Every reserved slot logs under the member name "reserved" with its own number, and answers
  // E_NOTIMPL unless a result is programmed for that number.
  HRESULT reserved(int n)
  {
    return slot(n, "reserved", "", [] { return E_NOTIMPL; });
  }

  static HRESULT putSize(INT& kept, INT size)
  {
    if (size <= 0)
      return E_INVALIDARG;
    kept = size;
    return S_OK;
  }

  // The names of the loaded modules as an array of strings.
  static HRESULT listModules(VARIANT* pList)
  {
    if (!pList)
      return E_POINTER;
    OdRxDynamicLinker* linker = odrxDynamicLinker();
    const unsigned int count = linker->numModules();
    // A one-dimensional array with lower bound 0 and one element for each module the linker
    // counts.
    SAFEARRAYBOUND bound = {count, 0};
    SAFEARRAY* names = SafeArrayCreate(VT_BSTR, 1, &bound);
    if (!names)
      return E_OUTOFMEMORY;
    for (unsigned int i = 0; i < count; ++i)
    {
      OdRxModulePtr module = linker->getModuleAt(i);
      // A null module entry still fills its place, with an empty name, so indexes stay aligned
      // with the linker's.
      BSTR name = SysAllocString(module.isNull() ? L"" : module->moduleName().c_str());
      const LONG index = static_cast<LONG>(i);
      const HRESULT hr = name ? SafeArrayPutElement(names, &index, name) : E_OUTOFMEMORY;
      // SafeArrayPutElement stores its own copy of a BSTR, so the local string is freed on every
      // pass.
      SysFreeString(name);
      if (FAILED(hr))
      {
        // On any failure the partly filled array is destroyed and pList is never written.
        SafeArrayDestroy(names);
        return hr;
      }
    }
    VariantInit(pList);
    pList->vt = VT_ARRAY | VT_BSTR;
    pList->parray = names;
    return S_OK;
  }

  static OdGeExtents3d modelSpaceExtents(const OdDbViewport& viewport)
  {
    // The extents start empty and grow only by entities whose geometric extents are available;
    // objects that are not entities and entities without extents are skipped.
    OdGeExtents3d all;
    OdDbBlockTableRecordPtr space = viewport.database()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject().get());
      OdGeExtents3d extents;
      if (!entity.isNull() && entity->getGeomExtents(extents) == eOk)
        all.addExt(extents);
    }
    return all;
  }
};
}  // namespace

namespace MORV_AUTOMATION
{
IMorvApplication* newApplication() { return newHostObject<HostApplication>(); }
}  // namespace MORV_AUTOMATION
