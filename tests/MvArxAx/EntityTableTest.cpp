// The entity wrappers as the member table and the type library describe them: each class's identity (co-class,
// interface, QueryInterface, error info, class id, creation), and every member the table leaves unimplemented
// answering E_NOTIMPL, bound or not.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Acad3DFace.h"
#include "EntityCatalogue.h"
#include "AcadPolylines.h"
#include "AcadTexts.h"
#include "DbSpline.h"
#include "EntityFixture.h"
#include "RxDynamicModule.h"
#include "SweepValues.h"

namespace {

// One entity co-class and the behaviour expected of its wrapper. entityErrorInfo says whether
// ISupportErrorInfo answers S_OK for IAcadEntity.
struct Identity {
  const char* label;
  const CLSID* clsid;
  const IID* iid;
  bool entityErrorInfo;
  const wchar_t* drawingClass;  // what binding the null id appends; null: nothing can be made
};

void PrintTo(const Identity& c, std::ostream* os) { *os << c.label; }

// Spline is the only row whose wrapper cannot make a drawing object; existing() supplies one for
// it.
const Identity kIdentities[] = {
    {"Text", &CLSID_AcadText, &IID_IAcadText, true, L"OdDbText"},
    {"MText", &CLSID_AcadMText, &IID_IAcadMText, true, L"OdDbMText"},
    {"Attribute", &CLSID_AcadAttribute, &IID_IAcadAttribute, true, L"OdDbAttributeDefinition"},
    {"AttributeReference", &CLSID_AcadAttributeReference, &IID_IAcadAttributeReference, true, L"OdDbAttribute"},
    {"Xline", &CLSID_AcadXline, &IID_IAcadXline, true, L"OdDbXline"},
    {"3DSolid", &CLSID_Acad3DSolid, &IID_IAcad3DSolid, true, L"OdDb3dSolid"},
    {"Region", &CLSID_AcadRegion, &IID_IAcadRegion, false, L"OdDbRegion"},
    {"PolygonMesh", &CLSID_AcadPolygonMesh, &IID_IAcadPolygonMesh, true, L"OdDbPolygonMesh"},
    {"Arc", &CLSID_AcadArc, &IID_IAcadArc, true, L"OdDbArc"},
    {"Circle", &CLSID_AcadCircle, &IID_IAcadCircle, true, L"OdDbCircle"},
    {"Ellipse", &CLSID_AcadEllipse, &IID_IAcadEllipse, true, L"OdDbEllipse"},
    {"Spline", &CLSID_AcadSpline, &IID_IAcadSpline, true, nullptr},
    {"LWPolyline", &CLSID_AcadLWPolyline, &IID_IAcadLWPolyline, false, L"OdDbPolyline"},
    {"Polyline", &CLSID_AcadPolyline, &IID_IAcadPolyline, false, L"OdDb2dPolyline"},
    {"3DFace", &CLSID_Acad3DFace, &IID_IAcad3DFace, true, L"OdDbFace"},
    {"Point", &CLSID_AcadPoint, &IID_IAcadPoint, true, L"OdDbPoint"},
};

// An object of the drawing class whose wrapper cannot make one.
OdDbEntityPtr existing(const CLSID& clsid) {
  // Only the spline class is expected here. Any other class whose binding fails trips this check
  // and still gets a spline.
  EXPECT_EQ(clsid, CLSID_AcadSpline);
  return OdDbSpline::createObject();
}

class EntityIdentity : public Drawing, public testing::WithParamInterface<Identity> {
 protected:
  // The drawing defaults are set before the entity is appended to model space.
  AcDbObjectId append(OdDbEntityPtr entity) {
    entity->setDatabaseDefaults(db.get());
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return convertAdOc(space->appendOdDbEntity(entity.get()));
  }
};

// The wrapper is created unbound through CoCreateInstance. It must answer its own interface and
// every shared base.
TEST_P(EntityIdentity, AnswersItsInterfacesErrorInfoAndClassIdAndMakesItsDrawingObject) {
  const Identity& c = GetParam();
  CComPtr<IUnknown> wrapper = create(*c.clsid);
  ASSERT_TRUE(wrapper);
  for (const IID* iid : {c.iid, &IID_IAcadEntity, &IID_IAcadObject, &IID_IDispatch, &IID_IAcadBaseObject,
                         &IID_IRetrieveApplication, &IID_IConnectionPointContainer, &IID_ISupportErrorInfo}) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(wrapper->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), S_OK);
  }
  CComPtr<IUnknown> none;
  // No row here is a line, so each expects E_NOINTERFACE for IAcadLine.
  EXPECT_EQ(wrapper->QueryInterface(IID_IAcadLine, reinterpret_cast<void**>(&none.p)),
            *c.iid == IID_IAcadLine ? S_OK : E_NOINTERFACE);
  CComQIPtr<ISupportErrorInfo> errors(wrapper);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(*c.iid), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadObject), S_OK);
  // Region, LWPolyline and Polyline answer S_FALSE for IAcadEntity, while the rest answer S_OK.
  // IDispatch is always S_FALSE.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadEntity), c.entityErrorInfo ? S_OK : S_FALSE);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  CComQIPtr<IAcadBaseObject> base(wrapper);
  CLSID clsid = GUID_NULL;
  // Even before binding, the wrapper reports its co-class id.
  ASSERT_EQ(base->GetClassId(clsid), S_OK);
  EXPECT_EQ(clsid, *c.clsid);
  // Bound with the null id in model space: a new object of the drawing class there, with the drawing's defaults.
  AcDbObjectId id;
  if (!c.drawingClass) {
    // The null id makes BindObjectId fail with E_FAIL. A spline is then appended directly so the
    // lookup below still has an object.
    EXPECT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), E_FAIL);
    id = append(existing(*c.clsid));
  } else {
    // id is passed null and comes back holding the new object's id, which the next line opens.
    ASSERT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
    OdDbEntityPtr made = convertAdOc(id).safeOpenObject();
    EXPECT_EQ(made->isA()->name(), OdString(c.drawingClass));
    EXPECT_EQ(made->ownerId(), db->getModelSpaceId());
    // The new object's layer must be the drawing's current layer, one of the defaults it gets.
    EXPECT_EQ(made->layerId(), db->getCLAYER());
  }
  // The lookup of a drawing object of the class gives a wrapper of this co-class.
  CComPtr<IUnknown> looked = wrapperOf<IUnknown>(id);
  CComQIPtr<IAcadBaseObject> lookedBase(looked);
  ASSERT_EQ(lookedBase->GetClassId(clsid), S_OK);
  EXPECT_EQ(clsid, *c.clsid);
}

INSTANTIATE_TEST_SUITE_P(Classes, EntityIdentity, testing::ValuesIn(kIdentities),
                         [](const auto& info) { return std::string(info.param.label); });

// The interfaces the member table serves and the members it lists as not implemented.
std::map<std::wstring, std::set<std::wstring>> notImplementedByInterface() {
  std::map<std::wstring, std::set<std::wstring>> table;
  std::ifstream in(MVARXAX_MEMBER_TABLE);
  // EXPECT rather than ASSERT, so a missing file gives an empty table and the test then fails at
  // checked > 0.
  EXPECT_TRUE(in.good()) << MVARXAX_MEMBER_TABLE;
  std::string line;
  std::wstring served;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (line[0] != ' ') {
      served = first == "serve" && (words >> first) ? std::wstring(first.begin(), first.end()) : std::wstring();
      continue;
    }
    if (first != "notimpl" || served.empty()) continue;
    for (std::string name; words >> name;) table[served].insert(std::wstring(name.begin(), name.end()));
  }
  return table;
}

// The co-class whose default interface is the one named.
const CLSID* coClassOf(const std::wstring& interfaceName) {
  static const std::map<std::wstring, const CLSID*> coClasses = {
      {L"IAcad3DPolyline", &CLSID_Acad3DPolyline}, {L"IAcadXline", &CLSID_AcadXline},
      {L"IAcadText", &CLSID_AcadText},             {L"IAcadMText", &CLSID_AcadMText},
      {L"IAcadLine", &CLSID_AcadLine},             {L"IAcadAttribute", &CLSID_AcadAttribute},
      {L"IAcadAttributeReference", &CLSID_AcadAttributeReference},
      {L"IAcadBlockReference", &CLSID_AcadBlockReference},
      {L"IAcadArc", &CLSID_AcadArc},               {L"IAcadCircle", &CLSID_AcadCircle},
      {L"IAcadEllipse", &CLSID_AcadEllipse},       {L"IAcadSpline", &CLSID_AcadSpline},
      {L"IAcadLWPolyline", &CLSID_AcadLWPolyline}, {L"IAcadPolyline", &CLSID_AcadPolyline},
      {L"IAcad3DFace", &CLSID_Acad3DFace},         {L"IAcadRasterImage", &CLSID_AcadRasterImage},
      {L"IAcadWipeout", &CLSID_AcadWipeout},       {L"IAcadMInsertBlock", &CLSID_AcadMInsertBlock},
      {L"IAcadExternalReference", &CLSID_AcadExternalReference}, {L"IAcadDimStyle", &CLSID_AcadDimStyle}};
  const auto it = coClasses.find(interfaceName);
  return it == coClasses.end() ? nullptr : it->second;
}

using MemberTable = Drawing;

TEST_F(MemberTable, EveryMemberListedAsNotImplementedAnswersSoBoundOrNot) {
  odrxDynamicLinker()->loadModule(L"ISM");
  int checked = 0;
  for (const auto& [interfaceName, names] : notImplementedByInterface()) {
    const CLSID* clsid = coClassOf(interfaceName);
    ASSERT_NE(clsid, nullptr) << "no co-class for " << std::string(interfaceName.begin(), interfaceName.end());
    // Two wrappers per class: one left unbound, and one bound to a new model-space object. When
    // binding fails, the bound one is replaced by the lookup's wrapper for an appended object.
    // Every listed member must fail on both.
    CComQIPtr<IDispatch> unbound(create(*clsid));
    CComPtr<IDispatch> bound = CComQIPtr<IDispatch>(create(*clsid));
    AcDbObjectId id;
    if (FAILED(CComQIPtr<IAcadBaseObject>(bound)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr))) {
      {
        OdDbEntityPtr entity = existing(*clsid);
        OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        id = convertAdOc(space->appendOdDbEntity(entity.get()));
      }
      bound = wrapperOf<IDispatch>(id);
    }
    CComPtr<ITypeInfo> info;
    // The type info of the default interface, taken from the bound wrapper, describes both
    // wrappers.
    ASSERT_EQ(bound->GetTypeInfo(0, 1033, &info.p), S_OK);
    std::set<std::wstring> seen;
    // The interface and its bases up to IAcadEntity (or IAcadObject).
    for (CComPtr<ITypeInfo> next; info; info = next) {
      // The previous base is dropped before next receives another, so the old pointer is not
      // overwritten while still held.
      next.Release();
      TYPEATTR* attr = nullptr;
      ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
      if (attr->guid == IID_IAcadEntity || attr->guid == IID_IAcadObject) {
        info->ReleaseTypeAttr(attr);
        break;
      }
      HREFTYPE baseRef = 0;
      if (attr->cImplTypes > 0 && info->GetRefTypeOfImplType(0, &baseRef) == S_OK)
        info->GetRefTypeInfo(baseRef, &next.p);
      for (WORD f = 0; f < attr->cFuncs; ++f) {
        FUNCDESC* fd = nullptr;
        ASSERT_EQ(info->GetFuncDesc(f, &fd), S_OK);
        BSTR name = nullptr;
        info->GetDocumentation(fd->memid, &name, nullptr, nullptr, nullptr);
        const std::wstring member = name ? name : L"";
        SysFreeString(name);
        // A name stands for the get and the put, get_NAME and put_NAME for one of them.
        const std::wstring direction =
            (fd->invkind == INVOKE_PROPERTYGET ? L"get_" : fd->invkind == INVOKE_PROPERTYPUT ? L"put_" : L"") + member;
        // A plain name in the table covers both directions. A listed get_NAME or put_NAME covers
        // only that one. With "Foo" listed, both the get and the put of Foo are invoked; with only
        // "get_Bar" listed, the put of Bar is not.
        const std::wstring listed = names.count(member) ? member : direction;
        if (names.count(listed)) {
          seen.insert(listed);
          for (IDispatch* object : {unbound.p, bound.p}) {
            SweepValues values;
            std::vector<VARIANT> args;
            std::vector<DISPID> named;
            // Arguments go in from last to first, the order DISPPARAMS keeps them in. Return-value
            // parameters get no argument.
            for (SHORT p = fd->cParams - 1; p >= 0; --p) {
              const ELEMDESC& e = fd->lprgelemdescParam[p];
              if (!(e.paramdesc.wParamFlags & PARAMFLAG_FRETVAL)) args.push_back(values.good(e.tdesc.vt, false));
            }
            // A property put needs its value named DISPID_PROPERTYPUT, or Invoke does not treat it
            // as the new value.
            if (fd->invkind == INVOKE_PROPERTYPUT) named.push_back(DISPID_PROPERTYPUT);
            DISPPARAMS dp = {args.empty() ? nullptr : args.data(), named.empty() ? nullptr : named.data(),
                             static_cast<UINT>(args.size()), static_cast<UINT>(named.size())};
            VARIANT result;
            VariantInit(&result);
            EXCEPINFO excep{};
            const HRESULT hr = object->Invoke(fd->memid, GUID_NULL, 1033, static_cast<WORD>(fd->invkind), &dp, &result,
                                              &excep, nullptr);
            // E_NOTIMPL has to come through the exception info of DISP_E_EXCEPTION, not as the
            // HRESULT itself.
            EXPECT_TRUE(hr == DISP_E_EXCEPTION && excep.scode == E_NOTIMPL)
                << std::string(member.begin(), member.end()) << " answered 0x" << std::hex << hr;
            VariantClear(&result);
            ++checked;
          }
        }
        info->ReleaseFuncDesc(fd);
      }
      info->ReleaseTypeAttr(attr);
    }
    // Every listed name must have matched a function of the walked interfaces, so a misspelt or
    // stale entry fails here.
    EXPECT_EQ(seen, names) << "a listed member the interface lacks";
  }
  // Guards against a table that lists no members, which would check nothing.
  EXPECT_GT(checked, 0);
}

}  // namespace
