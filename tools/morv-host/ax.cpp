// morv-host ax: an automation session as a client runs it, by names through IDispatch, on a drawing of the host.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AcAxObjectLookup.h"
#include "AcadBaseObject.h"
#include "ComApi.h"
#include "DbBlockTable.h"
#include "DbLine.h"
#include "HostDoubles.h"
#include "OleAuto.h"
#include "OpmInterfaces.h"
#include "Subcommand.h"

extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD reason, void* reserved);
extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);

namespace {

constexpr DWORD kProcessAttach = 1;
constexpr DWORD kProcessDetach = 0;
constexpr LCID kEnglish = 1033;

std::string narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += (*text >= 32 && *text < 127) ? static_cast<char>(*text) : '?';
  return out;
}

std::string hex(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
  return buffer;
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return buffer;
}

VARIANT point(std::initializer_list<double> values) {
  SAFEARRAYBOUND bound = {static_cast<ULONG>(values.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_R8, 1, &bound);
  LONG i = 0;
  for (double v : values) {
    SafeArrayPutElement(array, &i, &v);
    ++i;
  }
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_ARRAY | VT_R8;
  var.parray = array;
  return var;
}

std::string text(const VARIANT& v) {
  if (v.vt == VT_R8) return number(v.dblVal);
  if (v.vt == VT_I8) return std::to_string(v.llVal);
  if (v.vt == VT_BSTR) return "\"" + narrow(v.bstrVal) + "\"";
  if (v.vt == (VT_ARRAY | VT_R8)) {
    std::string out = "(";
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      double d = 0;
      SafeArrayGetElement(v.parray, &i, &d);
      out += (i > lower ? ", " : "") + number(d);
    }
    return out + ")";
  }
  if (v.vt == VT_DISPATCH) return "an object";
  return "a value of type " + std::to_string(v.vt);
}

// Results that differ from what the session expects; any makes the command fail.
int g_unexpected = 0;

void expect(bool holds, const char* what) {
  if (holds) return;
  ++g_unexpected;
  std::fprintf(stderr, "morv-host ax: unexpected: %s\n", what);
}

// What a late-bound client does: names to DISPIDs, then Invoke; a failing member's HRESULT comes back.
class Client {
 public:
  explicit Client(IDispatch* object) : m_object(object) {}

  HRESULT get(const wchar_t* name, VARIANT& result) { return call(name, DISPATCH_PROPERTYGET, nullptr, &result); }

  HRESULT put(const wchar_t* name, VARIANT value) {
    VARIANT ignored;
    VariantInit(&ignored);
    return call(name, DISPATCH_PROPERTYPUT, &value, &ignored);
  }

  void show(const wchar_t* name) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = get(name, value);
    std::printf("  %s = %s\n", narrow(name).c_str(), FAILED(hr) ? ("failed " + hex(hr)).c_str() : text(value).c_str());
    expect(SUCCEEDED(hr), "a property get failed");
    VariantClear(&value);
  }

  // A put the session expects to succeed, or with `refused`, to fail.
  HRESULT set(const wchar_t* name, VARIANT value, const std::string& shown, bool refused = false) {
    const HRESULT hr = put(name, value);
    std::printf("  %s := %s -> %s\n", narrow(name).c_str(), shown.c_str(), hr == S_OK ? "S_OK" : hex(hr).c_str());
    expect(FAILED(hr) == refused, refused ? "a put that should be refused succeeded" : "a put failed");
    VariantClear(&value);
    return hr;
  }

 private:
  HRESULT call(const wchar_t* name, WORD flags, VARIANT* arg, VARIANT* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID dispid = 0;
    HRESULT hr = m_object->GetIDsOfNames(GUID_NULL, names, 1, kEnglish, &dispid);
    if (FAILED(hr)) return hr;
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params = {arg, arg ? &putId : nullptr, arg ? 1u : 0u, arg ? 1u : 0u};
    EXCEPINFO info = {};
    hr = m_object->Invoke(dispid, GUID_NULL, kEnglish, flags, &params, result, &info, nullptr);
    return hr == DISP_E_EXCEPTION ? info.scode : hr;
  }

  IDispatch* m_object;
};

// What the host's installation does: registers the type library and every co-class it names with the server.
bool install(CLSID& lineClass) {
  ITypeLib* lib = nullptr;
  if (FAILED(LoadTypeLib(L"MvArxAx.dll", &lib))) return false;
  RegisterTypeLib(lib, L"MvArxAx.dll", nullptr);
  int coClasses = 0;
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    TYPEKIND kind = TKIND_ENUM;
    ITypeInfo* info = nullptr;
    if (FAILED(lib->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS || FAILED(lib->GetTypeInfo(i, &info)))
      continue;
    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    OleRegistry::registerInprocServer(attr->guid, DllGetClassObject);
    BSTR name = nullptr;
    lib->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr);
    if (name && std::wstring(name) == L"AcadLine") lineClass = attr->guid;
    SysFreeString(name);
    info->ReleaseTypeAttr(attr);
    info->Release();
    ++coClasses;
  }
  lib->Release();
  std::printf("install: type library \"AutoCAD\" 1.0 registered, %d co-classes with the server\n", coClasses);
  return true;
}

template <class I>
I* query(IUnknown* unk) {
  I* asked = nullptr;
  if (unk) unk->QueryInterface(iidOf<I>(), reinterpret_cast<void**>(&asked));
  return asked;
}

const char* yesNo(bool b) { return b ? "yes" : "no"; }

void showPalette(IUnknown* line) {
  IOPMPropertyExtension* extension = query<IOPMPropertyExtension>(line);
  ICategorizeProperties* categories = query<ICategorizeProperties>(line);
  if (!extension || !categories) {
    std::printf("  no property palette interfaces\n");
    expect(false, "no property palette interfaces");
  } else {
    for (DISPID dispid : {7, 1025}) {
      BSTR name = nullptr;
      const HRESULT hr = extension->GetDisplayName(dispid, &name);
      PROPCAT category = 0;
      categories->MapPropertyToCategory(dispid, &category);
      BOOL editable = FALSE;
      extension->Editable(dispid, &editable);
      std::printf("  DISPID %d: display name %s, category %d, editable %s\n", dispid,
                  SUCCEEDED(hr) ? ("\"" + narrow(name) + "\"").c_str() : hex(hr).c_str(), category,
                  yesNo(editable != FALSE));
      expect(SUCCEEDED(hr), "a display name failed");
      SysFreeString(name);
    }
    BOOL shown = TRUE;
    extension->ShowProperty(1399, &shown);
    std::printf("  DISPID 1399 (Material) shown: %s\n", yesNo(shown != FALSE));
  }
  if (extension) extension->Release();
  if (categories) categories->Release();
}

int runAx(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "usage: morv-host ax\n");
    return 2;
  }
  CLSID lineClass = GUID_NULL;
  if (!install(lineClass)) {
    std::fprintf(stderr, "morv-host ax: the type library of MvArxAx cannot be loaded\n");
    return 1;
  }
  HINSTANCE server = GetModuleHandleW(L"MvArxAx");
  if (!DllMain(server, kProcessAttach, nullptr)) {
    std::fprintf(stderr, "morv-host ax: MvArxAx refused to start\n");
    return 1;
  }
  std::printf("load: MvArxAx attached\n");
  {
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    HostDoubles::addDocument(db.get());
    std::printf("drawing: a new database with model space, layer \"0\", in document 1\n");

    // A client makes a line by its co-class; the host binds it with the null id and model space as owner.
    IDispatch* lineA = nullptr;
    HRESULT hr = CoCreateInstance(lineClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&lineA));
    IAcadBaseObject* base = query<IAcadBaseObject>(lineA);
    AcDbObjectId idA;
    if (SUCCEEDED(hr) && base) hr = base->BindObjectId(idA, convertAdOc(db->getModelSpaceId()), nullptr);
    if (base) base->Release();
    std::printf("\nline A: made by CLSID, bound with the null id in model space -> %s\n",
                SUCCEEDED(hr) ? "a new line" : hex(hr).c_str());
    if (FAILED(hr)) {
      if (lineA) lineA->Release();
      DllMain(server, kProcessDetach, nullptr);
      return 1;
    }
    Client a(lineA);
    a.set(L"StartPoint", point({0, 0, 0}), "(0, 0, 0)");
    a.set(L"EndPoint", point({3, 4, 0}), "(3, 4, 0)");
    for (const wchar_t* name : {L"StartPoint", L"EndPoint", L"Length", L"Angle", L"Delta", L"Normal", L"Thickness"})
      a.show(name);

    std::printf("\nline A with the UCS turned a quarter about Z (X along world Y):\n");
    db->setUCSXDIR(OdGeVector3d(0, 1, 0));
    db->setUCSYDIR(OdGeVector3d(-1, 0, 0));
    a.show(L"Delta");
    db->setUCSXDIR(OdGeVector3d(1, 0, 0));
    db->setUCSYDIR(OdGeVector3d(0, 1, 0));

    // The host draws a second line itself; the client gets its wrapper by lookup.
    AcDbObjectId idB;
    {
      OdDbLinePtr drawn = OdDbLine::createObject();
      drawn->setDatabaseDefaults(db.get());
      drawn->setEndPoint(OdGePoint3d(0, 0, 5));
      OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      idB = convertAdOc(space->appendOdDbEntity(drawn.get()));
    }
    IUnknown* first = nullptr;
    IUnknown* second = nullptr;
    AcAxGetIUnknownOfObject(&first, idB, nullptr);
    AcAxGetIUnknownOfObject(&second, idB, nullptr);
    std::printf("\nline B: drawn by the host from (0, 0, 0) to (0, 0, 5), its wrapper looked up\n");
    std::printf("  a second lookup gives the same wrapper: %s\n", yesNo(first && first == second));
    expect(first && first == second, "two lookups gave different wrappers");
    IDispatch* lineB = query<IDispatch>(first);
    Client b(lineB);
    b.show(L"Length");
    VARIANT dbA, dbB;
    VariantInit(&dbA);
    VariantInit(&dbB);
    a.get(L"Database", dbA);
    b.get(L"Database", dbB);
    const bool oneDatabase = dbA.vt == VT_DISPATCH && dbB.vt == VT_DISPATCH && dbA.pdispVal == dbB.pdispVal;
    std::printf("  Database of A and of B is one wrapper: %s\n", yesNo(oneDatabase));
    expect(oneDatabase, "the lines' databases are different wrappers");
    VariantClear(&dbA);
    VariantClear(&dbB);
    {
      AcDbObject* open = nullptr;
      acdbOpenObject(open, idB, AcDb::kForWrite);
      IUnknown* again = nullptr;
      AcAxGetIUnknownOfObject(&again, open, nullptr);
      std::printf("  opened for write by the host, looked up again: same wrapper %s, still open for write %s\n",
                  yesNo(again == first), yesNo(open->isWriteEnabled()));
      expect(again == first && open->isWriteEnabled(), "a lookup of an open line changed it or its wrapper");
      if (again) again->Release();
      open->close();
    }
    if (second) second->Release();
    if (first) first->Release();

    std::printf("\nline A while the host refuses the document lock (status 16):\n");
    HostDoubles::setLockResult(static_cast<Morv::ErrorStatus>(16));
    a.set(L"EndPoint", point({9, 9, 9}), "(9, 9, 9)", true);
    HostDoubles::setLockResult(Morv::eOk);
    a.show(L"EndPoint");
    std::printf("\nline A given a point of two doubles:\n");
    a.set(L"StartPoint", point({1, 2}), "(1, 2)", true);
    a.show(L"StartPoint");

    std::printf("\nproperty palette of line A:\n");
    showPalette(lineA);

    if (lineB) lineB->Release();
    lineA->Release();
    std::printf("\ndocument manager saw %zu calls\n", HostDoubles::documentCalls().size());
  }
  DllMain(server, kProcessDetach, nullptr);
  return g_unexpected ? 1 : 0;
}

}  // namespace

MORV_HOST_SUBCOMMAND("ax", "ax", runAx);
