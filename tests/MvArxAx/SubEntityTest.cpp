// The sub-entity wrappers: identities over the five classes, members that answer E_NOTIMPL by vtable and through
// Invoke without touching their out values, the application, and type information loaded only when IDispatch is
// first asked.
#include "AcadSubEntity.h"
#include "EntityFixture.h"
#include "OleFaults.h"

namespace {

// One row per class: label names the test, clsid is what gets created, iid is the class's own
// interface.
struct SubEntityCase {
  const char* label;
  const CLSID* clsid;
  const IID* iid;
};

// Makes googletest print the label instead of the struct's bytes in messages and names.
void PrintTo(const SubEntityCase& c, std::ostream* os) { *os << c.label; }

// Each TEST_P below runs once for each of these five rows.
const SubEntityCase kClasses[] = {
    {"SubEntity", &CLSID_AcadSubEntity, &IID_IAcadSubEntity},
    {"SolidEdge", &CLSID_AcadSubEntSolidEdge, &IID_IAcadSubEntSolidEdge},
    {"SolidFace", &CLSID_AcadSubEntSolidFace, &IID_IAcadSubEntSolidFace},
    {"SolidVertex", &CLSID_AcadSubEntSolidVertex, &IID_IAcadSubEntSolidVertex},
    {"MLeaderLeader", &CLSID_AcadMLeaderLeader, &IID_IAcadMLeaderLeader},
};

class SubEntity : public Drawing, public testing::WithParamInterface<SubEntityCase> {};

TEST_P(SubEntity, AnswersItsInterfacesAndNothingOfADrawingObject) {
  const SubEntityCase& c = GetParam();
  CComPtr<IUnknown> object = create(*c.clsid);
  ASSERT_TRUE(object);
  // The own interface and the shared ones must all answer; for the SubEntity row c.iid equals
  // IID_IAcadSubEntity, so that one is asked twice.
  for (const IID* iid : {c.iid, &IID_IAcadSubEntity, &IID_IDispatch, &IID_ISupportErrorInfo, &IID_IRetrieveApplication,
                         &IID_IConnectionPointContainer}) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(object->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), S_OK);
  }
  // The interfaces of drawing-object wrappers must be refused, since a sub-entity stands for no
  // database object.
  for (const IID* iid : {&IID_IAcadObject, &IID_IAcadEntity, &IID_IAcadBaseObject, &IID_IAcadLine}) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(object->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), E_NOINTERFACE);
  }
  CComQIPtr<ISupportErrorInfo> errors(object);
  // Error info is claimed for the sub-entity interface and the class's own, and not for the entity
  // interface or plain IDispatch.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadSubEntity), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(*c.iid), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IAcadEntity), S_FALSE);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  // Both connection points take sinks.
  CComQIPtr<IConnectionPointContainer> container(object);
  for (const IID* point : {&IID_IAcadObjectEvents, &IID_IPropertyNotifySink}) {
    CComPtr<IConnectionPoint> found;
    EXPECT_EQ(container->FindConnectionPoint(*point, &found.p), S_OK);
  }
}

TEST_P(SubEntity, EveryMemberAnswersNotImplementedAndLeavesItsOutValue) {
  CComQIPtr<IAcadSubEntity> object(create(*GetParam().clsid));
  ASSERT_TRUE(object);
  // An arbitrary non-null marker is never dereferenced; it only shows whether the member wrote to
  // the out value.
  BSTR name = reinterpret_cast<BSTR>(0x1234);
  EXPECT_EQ(object->get_ObjectName(&name), E_NOTIMPL);
  EXPECT_EQ(name, reinterpret_cast<BSTR>(0x1234));
  // A null out pointer still gives E_NOTIMPL, not E_POINTER, so the member answers before looking
  // at its argument.
  EXPECT_EQ(object->get_ObjectName(nullptr), E_NOTIMPL);
  EXPECT_EQ(object->OnModified(), E_NOTIMPL);
  ACAD_LWEIGHT weight = ACAD_LWEIGHT(77);
  EXPECT_EQ(object->get_Lineweight(&weight), E_NOTIMPL);
  EXPECT_EQ(weight, ACAD_LWEIGHT(77));
  // Invoke of DISPID 1025 reaches the same member through the type information.
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXCEPINFO info = {};
  // Invoke reports the member's failure as DISP_E_EXCEPTION and carries the member's own HRESULT
  // in scode.
  EXPECT_EQ(object->Invoke(1025, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_NOTIMPL);
  // The result must stay VT_EMPTY because the member wrote nothing.
  EXPECT_EQ(result.vt, VT_EMPTY);
  // A put by reference is not tried again as a plain put.
  VARIANT value;
  VariantInit(&value);
  DISPID put = DISPID_PROPERTYPUT;
  // A put must name its value with the single named argument DISPID_PROPERTYPUT.
  DISPPARAMS one = {&value, &put, 1, 1};
  // DISP_E_MEMBERNOTFOUND shows the dispatcher did not fall back to a DISPATCH_PROPERTYPUT call on
  // the same member.
  EXPECT_EQ(object->Invoke(1302, GUID_NULL, 1033, DISPATCH_PROPERTYPUTREF, &one, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST_P(SubEntity, KeepsTheFirstApplicationItIsGiven) {
  CComQIPtr<IRetrieveApplication> object(create(*GetParam().clsid));
  CComPtr<IDispatch> none;
  // Before any SetApp there is no application, so GetApp fails and leaves the pointer null.
  EXPECT_EQ(object->GetApp(&none.p), E_FAIL);
  // Two distinct dispatch objects let the test tell whether the second SetApp replaced the first.
  CComQIPtr<IDispatch> first(create(CLSID_AcadSummaryInfo));
  CComQIPtr<IDispatch> second(create(CLSID_AcadSummaryInfo));
  ASSERT_EQ(object->SetApp(first), S_OK);
  EXPECT_EQ(object->SetApp(second), E_FAIL);
  CComPtr<IDispatch> got;
  ASSERT_EQ(object->GetApp(&got.p), S_OK);
  // The same pointer comes back, so the refused second call changed nothing.
  EXPECT_EQ(got.p, first.p);
}

// The library is registered for 1033 only: a German caller finds none, an English one finds it, and once
// loaded it stays.
TEST_P(SubEntity, LoadsTypeInformationAtTheFirstDispatchCallForTheCallersLocale) {
  int loads = 0;
  // The hook only counts LoadRegTypeLib calls and answers S_OK to every call.
  setOleFaultHook([&](OleCall k) { return k == OleCall::LoadRegTypeLib ? (++loads, S_OK) : S_OK; });
  CComQIPtr<IDispatch> object(create(*GetParam().clsid));
  // Creating the wrapper loads nothing; loading waits for the first IDispatch call.
  EXPECT_EQ(loads, 0);
  LPOLESTR name = const_cast<LPOLESTR>(L"ObjectName");
  DISPID id = 0;
  // Locale 1031 has no registration, so the first call fails after one load attempt.
  EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, &name, 1, 1031, &id), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(object->GetIDsOfNames(GUID_NULL, &name, 1, 1033, &id), S_OK);
  EXPECT_EQ(id, 1025);
  // Loads is 2 after this call, so the 1033 call loaded once and this 1031 call reused the loaded
  // information without loading again.
  ASSERT_EQ(object->GetIDsOfNames(GUID_NULL, &name, 1, 1031, &id), S_OK);
  EXPECT_EQ(loads, 2);
  setOleFaultHook(nullptr);
  UINT count = 0;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
}

// The generator turns each label into the test's suffix, for example
// Classes/SubEntity.X/SolidFace.
INSTANTIATE_TEST_SUITE_P(Classes, SubEntity, testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.label); });

using SubEntityNames = Drawing;

TEST_F(SubEntityNames, ASolidFaceKnowsMaterialButNoHandle) {
  CComQIPtr<IDispatch> face(create(CLSID_AcadSubEntSolidFace));
  DISPID id = 0;
  LPOLESTR material = const_cast<LPOLESTR>(L"Material");
  ASSERT_EQ(face->GetIDsOfNames(GUID_NULL, &material, 1, 1033, &id), S_OK);
  EXPECT_EQ(id, 1399);
  LPOLESTR handle = const_cast<LPOLESTR>(L"Handle");
  // A face maps Material to 1399, but Handle, a member of drawing objects, is unknown to it.
  EXPECT_EQ(face->GetIDsOfNames(GUID_NULL, &handle, 1, 1033, &id), DISP_E_UNKNOWNNAME);
}

TEST_F(SubEntityNames, AFailedTypeLibraryLoadShowsOnlyAtTheDispatchCall) {
  // Every library load now fails, yet creation and QueryInterface below still succeed.
  setOleFaultHook([](OleCall k) { return k == OleCall::LoadRegTypeLib ? TYPE_E_LIBNOTREGISTERED : S_OK; });
  CComQIPtr<IAcadSubEntity> edge(create(CLSID_AcadSubEntSolidEdge));
  ASSERT_TRUE(edge);
  CComPtr<ITypeInfo> info;
  EXPECT_EQ(edge->GetTypeInfo(0, 1033, &info.p), TYPE_E_LIBNOTREGISTERED);
  setOleFaultHook(nullptr);
  // Once the hook is cleared the same object loads successfully, so the failed load was not kept.
  EXPECT_EQ(edge->GetTypeInfo(0, 1033, &info.p), S_OK);
}

}  // namespace
