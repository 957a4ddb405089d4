// The type library "AutoCAD": its contents as the generator builds them, and type information per interface.
#include <map>

#include "ServerFixture.h"

namespace {

// ASSERT_EQ cannot be used in a function that returns a value, so a failed build is only recorded
// with EXPECT_EQ, and the possibly null pointer is returned anyway.
CComPtr<ITypeLib> autoCad() {
  CComPtr<ITypeLib> lib;
  EXPECT_EQ(OleTypeLib::CreateTypeLib(AutoCADTypeLibDesc(), &lib), S_OK);
  return lib;
}

// Each type info is visited once, counting every TYPEKIND in a map and counting dual interfaces
// separately; the attribute block of each one is released before moving to the next.
TEST(TypeLibrary, HoldsTheTypesTheServerDeclares) {
  CComPtr<ITypeLib> lib = autoCad();
  std::map<TYPEKIND, int> kinds;
  int dual = 0;
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfo(i, &info), S_OK);
    TYPEATTR* attr = nullptr;
    // GetTypeAttr hands out a block that must go back through ReleaseTypeAttr on the same type
    // info, which happens at the end of each pass.
    info->GetTypeAttr(&attr);
    ++kinds[attr->typekind];
    if (attr->wTypeFlags & TYPEFLAG_FDUAL) ++dual;
    info->ReleaseTypeAttr(attr);
  }
  // 461 equals the five kind counts below added together: 154 + 1 + 150 + 146 + 10. So the library
  // holds no record, module or union types.
  EXPECT_EQ(lib->GetTypeInfoCount(), 461u);
  EXPECT_EQ(kinds[TKIND_DISPATCH], 154);
  EXPECT_EQ(kinds[TKIND_INTERFACE], 1);
  EXPECT_EQ(kinds[TKIND_COCLASS], 150);
  EXPECT_EQ(kinds[TKIND_ENUM], 146);
  EXPECT_EQ(kinds[TKIND_ALIAS], 10);
  EXPECT_EQ(dual, 152);  // every dispatch interface but the two event interfaces
  TLIBATTR* attr = nullptr;
  lib->GetLibAttr(&attr);
  EXPECT_EQ(attr->guid, LIBID_AutoCAD);
  EXPECT_EQ(attr->lcid, 1033u);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  lib->ReleaseTLibAttr(attr);
  BSTR name = nullptr, help = nullptr;
  // Index -1 asks for the library's own name and help string rather than those of a type; the two
  // null arguments skip the help context and help file.
  lib->GetDocumentation(-1, &name, &help, nullptr, nullptr);
  EXPECT_EQ(std::wstring(name), L"AutoCAD");
  EXPECT_EQ(std::wstring(help), L"Morvane ARX 2022 Type Library");
  SysFreeString(name);
  SysFreeString(help);
}

// Members the Parts place: interface, name, kind, DISPID and vtable slot.
struct Placement {
  const IID* iid;
  const wchar_t* name;
  INVOKEKIND kind;
  MEMBERID dispid;
  // Vtable index counted in pointer-sized entries; a negative value means only the DISPID is
  // checked.
  SHORT slot;
};

// MTextDrawingDirection appears twice with different DISPIDs and slots, so every lookup starts at
// its row's own interface, not at a shared base.
const Placement kPlacements[] = {
    {&IID_IAcadObject, L"Handle", INVOKE_PROPERTYGET, 1024, 7},
    {&IID_IAcadObject, L"Erase", INVOKE_FUNC, 1141, 19},
    {&IID_IAcadEntity, L"TrueColor", INVOKE_PROPERTYPUT, 1302, 21},
    {&IID_IAcadEntity, L"color", INVOKE_PROPERTYPUT, 1280, 56},
    {&IID_IAcadLine, L"StartPoint", INVOKE_PROPERTYGET, 1, 57},
    {&IID_IAcadLine, L"Angle", INVOKE_PROPERTYGET, 8, 68},
    {&IID_IAcadArc, L"Offset", INVOKE_FUNC, 10, 71},
    {&IID_IAcad3DFace, L"Coordinate", INVOKE_PROPERTYPUT, 8, 70},
    {&IID_IAcadAttribute, L"FieldLength", INVOKE_PROPERTYGET, 1, 57},
    {&IID_IAcadAttribute, L"MTextDrawingDirection", INVOKE_PROPERTYPUT, 30, 115},
    {&IID_IAcadAttributeReference, L"MTextDrawingDirection", INVOKE_PROPERTYPUT, 31, 105},
    {&IID_IAcadText, L"FieldCode", INVOKE_FUNC, 17, 89},
    {&IID_IAcadMText, L"FieldCode", INVOKE_FUNC, 14, 83},
    {&IID_IAcadLWPolyline, L"Length", INVOKE_PROPERTYGET, 17, 81},
    {&IID_IAcadPolyline, L"Coordinates", INVOKE_PROPERTYGET, 1, 57},
    {&IID_IAcadPoint, L"Thickness", INVOKE_PROPERTYPUT, 3, 62},
    {&IID_IAcadRasterImage, L"Brightness", INVOKE_PROPERTYGET, 1, 57},
    {&IID_IAcadBlockReference, L"Explode", INVOKE_FUNC, 8, 71},
    {&IID_IAcadBlockReference, L"InsUnitsFactor", INVOKE_PROPERTYGET, 528, 88},
    {&IID_IAcadExternalReference, L"LayerPropertyOverrides", INVOKE_PROPERTYGET, 368, 91},
    {&IID_IAcadMInsertBlock, L"RowSpacing", INVOKE_PROPERTYGET, 259, 96},
    {&IID_IAcadAcCmColor, L"EntityColor", INVOKE_PROPERTYPUT, 1, 7},
    {&IID_IAcadAcCmColor, L"SetColorBookColor", INVOKE_FUNC, 18, 21},
    {&IID_IAcadHyperlink, L"URLNamedLocation", INVOKE_PROPERTYGET, 5, 14},
    {&IID_IAcadHyperlinks, L"Add", INVOKE_FUNC, 3, 11},
    {&IID_IAcadSubEntity, L"Hyperlinks", INVOKE_PROPERTYGET, 1301, 16},
    {&IID_IAcadBlock, L"AddCircle", INVOKE_FUNC, 1546, -1},
    {&IID_IAcadPaperSpace, L"AddPViewport", INVOKE_FUNC, 1, -1},
};

// The search begins at the row's interface and scans its functions. If nothing matches, it climbs
// to the first implemented type and repeats until the member is found or there is no base left.
TEST(TypeLibrary, MembersSitAtTheirSlotsWithTheirDispids) {
  CComPtr<ITypeLib> lib = autoCad();
  for (const Placement& p : kPlacements) {
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(*p.iid, &info), S_OK) << p.name;
    // Walk up to the interface that declares the member.
    bool found = false;
    CComPtr<ITypeInfo> current = info;
    while (current && !found) {
      TYPEATTR* attr = nullptr;
      current->GetTypeAttr(&attr);
      for (WORD i = 0; i < attr->cFuncs && !found; ++i) {
        FUNCDESC* fd = nullptr;
        current->GetFuncDesc(i, &fd);
        BSTR name = nullptr;
        current->GetDocumentation(fd->memid, &name, nullptr, nullptr, nullptr);
        // Both the name and the invoke kind must match, because a property's get and put are
        // separate FUNCDESCs under one name.
        if (std::wstring(name) == p.name && fd->invkind == p.kind) {
          found = true;
          EXPECT_EQ(fd->memid, p.dispid) << p.name;
          if (p.slot >= 0) {
            // oVft is a byte offset, and 8 bytes per entry assumes 64-bit pointers. Slot 7
            // therefore expects 56 and slot 115 expects 920.
            EXPECT_EQ(fd->oVft, p.slot * 8) << p.name;
          }
        }
        SysFreeString(name);
        current->ReleaseFuncDesc(fd);
      }
      // cImplTypes is copied out because attr must not be read after ReleaseTypeAttr.
      const WORD bases = attr->cImplTypes;
      current->ReleaseTypeAttr(attr);
      HREFTYPE ref = 0;
      CComPtr<ITypeInfo> base;
      // Only implemented type 0 is followed. The walk stops when the member is found, when there
      // is no base, or when either step of resolving the base fails.
      if (found || bases == 0 || FAILED(current->GetRefTypeOfImplType(0, &ref)) ||
          FAILED(current->GetRefTypeInfo(ref, &base)))
        break;
      current = base;
    }
    EXPECT_TRUE(found) << p.name;
  }
}

TEST(TypeLibrary, DimensionKindsCarryTheMembersOfIAcadDimension) {
  CComPtr<ITypeLib> lib = autoCad();
  CComPtr<ITypeInfo> rotated;
  lib->GetTypeInfoOfGuid(IID_IAcadDimRotated, &rotated);
  TYPEATTR* attr = nullptr;
  rotated->GetTypeAttr(&attr);
  // 57 + 58 + 127 = 242 entries, so the expected size is 1936 bytes.
  EXPECT_EQ(attr->cbSizeVft, (57 + 58 + 127) * 8);  // IDispatch to IAcadEntity, IAcadDimension, its own
  rotated->ReleaseTypeAttr(attr);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"TextOverride")};
  MEMBERID id = 0;
  // The name is looked up on the derived type, so it only succeeds if inherited members are
  // searched as well.
  EXPECT_EQ(rotated->GetIDsOfNames(names, 1, &id), S_OK);
}

using TypeInformation = Server;

TEST_F(TypeInformation, IsLoadedOncePerInterfaceForTheProductLocale) {
  int loads = 0;
  // The hook returns S_OK for every call and only counts library loads. Both CAxAcadObject
  // wrappers share one load, and the line adds a second.
  setOleFaultHook([&loads](OleCall c) {
    if (c == OleCall::LoadRegTypeLib) ++loads;
    return S_OK;
  });
  CComPtr<IUnknown> a = makeWrapper<CAxAcadObject>();
  CComPtr<IUnknown> b = makeWrapper<CAxAcadObject>();
  CComPtr<IUnknown> line = makeWrapper<CTestLine>();
  EXPECT_EQ(loads, 2);  // IAcadObject once, IAcadLine once
  CComQIPtr<IDispatch> d(a);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"ObjectID")};
  DISPID id = 0;
  EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 1033, &id), S_OK);
  EXPECT_EQ(id, 1029);
  // The count stays at 2 after a name lookup, showing dispatch reuses the cached type info.
  EXPECT_EQ(loads, 2);
}

TEST_F(TypeInformation, MissingLibraryForTheLocaleShowsOnlyInDispatchCalls) {
  HostDoubles::setProductLocale(1031);  // the library is registered for 1033 only
  // Emptying the static holder forces the next wrapper to load again, now under locale 1031.
  CComTypeInfoHolder::Cleanup(&CTestLine::DispatchBase::_tih);
  CTestLine* raw = nullptr;
  CComPtr<IUnknown> line = makeWrapper<CTestLine>(&raw);
  // Making the wrapper does not fail when the load fails; the holder is simply left empty.
  EXPECT_EQ(CTestLine::DispatchBase::_tih.m_pInfo, nullptr);
  double t = -1;
  EXPECT_EQ(raw->get_Thickness(&t), S_OK);  // vtable calls work
  CComQIPtr<IDispatch> d(line);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Thickness")};
  DISPID id = 0;
  EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 1031, &id), TYPE_E_LIBNOTREGISTERED);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(d->Invoke(4, GUID_NULL, 1031, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            TYPE_E_LIBNOTREGISTERED);
  // The client's own locale is tried as long as the holder is empty.
  EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, names, 1, 1033, &id), S_OK);
  // This is the same DISPID the Invoke above asked for.
  EXPECT_EQ(id, 4);
}

TEST_F(TypeInformation, LoadFailureIsAnsweredByEveryDispatchCall) {
  // The holder is emptied first so that the failing hook is actually reached by the next load.
  CComTypeInfoHolder::Cleanup(&CTestLine::DispatchBase::_tih);
  setOleFaultHook([](OleCall c) { return c == OleCall::LoadRegTypeLib ? TYPE_E_CANTLOADLIBRARY : S_OK; });
  CComPtr<IUnknown> line = makeWrapper<CTestLine>();
  CComQIPtr<IDispatch> d(line);
  CComPtr<ITypeInfo> info;
  EXPECT_EQ(d->GetTypeInfo(0, 1033, &info), TYPE_E_CANTLOADLIBRARY);
  UINT count = 0;
  // GetTypeInfoCount does not depend on loading, so it still reports one.
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
}
}  // namespace
