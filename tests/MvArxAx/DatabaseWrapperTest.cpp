// The database wrapper and the other plain dispatch wrappers: what QueryInterface answers, names and members.
#include "AcadDatabase.h"
#include "EntityFixture.h"

namespace {

using PlainWrappers = Server;

// answers picks the expected QueryInterface result: S_OK when true, E_NOINTERFACE otherwise.
struct AnswerCase {
  const char* label;
  const CLSID* clsid;
  const IID* iid;
  bool answers;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.label; }

class PlainQueryInterface : public PlainWrappers, public testing::WithParamInterface<AnswerCase> {};

// The database wrapper answers its two database interfaces and IRetrieveApplication, but not error
// info, base object or connection points. Only the preferences wrapper answers ISupportErrorInfo.
TEST_P(PlainQueryInterface, AnswersOnlyItsOwnInterfaces) {
  const AnswerCase& c = GetParam();
  CComPtr<IUnknown> unk = create(*c.clsid);
  ASSERT_NE(unk, nullptr);
  CComPtr<IUnknown> asked;
  // asked is a CComPtr, so the reference a successful QueryInterface hands back is released when
  // the test ends.
  EXPECT_EQ(unk->QueryInterface(*c.iid, reinterpret_cast<void**>(&asked.p)), c.answers ? S_OK : E_NOINTERFACE);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainQueryInterface,
    testing::Values(
        AnswerCase{"DatabaseBaseDatabase", &CLSID_AcadDatabase, &IID_IAcadBaseDatabase, true},
        AnswerCase{"DatabaseDatabase", &CLSID_AcadDatabase, &IID_IAcadDatabase, true},
        AnswerCase{"DatabaseRetrieveApplication", &CLSID_AcadDatabase, &IID_IRetrieveApplication, true},
        AnswerCase{"DatabaseSupportErrorInfo", &CLSID_AcadDatabase, &IID_ISupportErrorInfo, false},
        AnswerCase{"DatabaseBaseObject", &CLSID_AcadDatabase, &IID_IAcadBaseObject, false},
        AnswerCase{"DatabaseConnectionPoints", &CLSID_AcadDatabase, &IID_IConnectionPointContainer, false},
        AnswerCase{"SummaryInfoSummaryInfo", &CLSID_AcadSummaryInfo, &IID_IAcadSummaryInfo, true},
        AnswerCase{"SummaryInfoBaseDatabase", &CLSID_AcadSummaryInfo, &IID_IAcadBaseDatabase, false},
        AnswerCase{"PreferencesSupportErrorInfo", &CLSID_AcadDatabasePreferences, &IID_ISupportErrorInfo, true},
        AnswerCase{"PreferencesDispatch", &CLSID_AcadDatabasePreferences, &IID_IDispatch, true},
        AnswerCase{"SectionTypeSettings", &CLSID_AcadSectionTypeSettings, &IID_IAcadSectionTypeSettings, true},
        AnswerCase{"SectionTypeSettings2", &CLSID_AcadSectionTypeSettings, &IID_IAcadSectionTypeSettings2, false},
        AnswerCase{"SectionTypeSettingsErrorInfo", &CLSID_AcadSectionTypeSettings, &IID_ISupportErrorInfo, false},
        AnswerCase{"DynamicProperty", &CLSID_AcadDynamicBlockReferenceProperty,
                   &IID_IAcadDynamicBlockReferenceProperty, true},
        AnswerCase{"DynamicPropertyRetrieveApplication", &CLSID_AcadDynamicBlockReferenceProperty,
                   &IID_IRetrieveApplication, true}),
    [](const auto& info) { return std::string(info.param.label); });

struct NameCase {
  const char* label;
  const CLSID* clsid;
  const wchar_t* name;
  HRESULT found;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class PlainDispatch : public PlainWrappers, public testing::WithParamInterface<NameCase> {};

// Only names of the first section-type-settings interface are mapped, so a name from version 2
// fails with DISP_E_UNKNOWNNAME.
TEST_P(PlainDispatch, MapsTheNamesOfItsInterfaceAndInvokesTheNotImplementedMember) {
  const NameCase& c = GetParam();
  CComQIPtr<IDispatch> dispatch(create(*c.clsid));
  ASSERT_NE(dispatch, nullptr);
  LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
  DISPID dispid = 0;
  // One name is looked up under locale 1033.
  ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 1033, &dispid), c.found);
  // When a name is expected to be unknown, the test stops after the lookup.
  if (FAILED(c.found)) return;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info = {};
  // The member is invoked with no arguments as method or property get. The member is not
  // implemented, so Invoke gives DISP_E_EXCEPTION with E_NOTIMPL in the EXCEPINFO scode.
  EXPECT_EQ(dispatch->Invoke(dispid, GUID_NULL, 1033, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result, &info,
                             nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_NOTIMPL);
  VariantClear(&result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainDispatch,
    testing::Values(NameCase{"DatabaseMember", &CLSID_AcadDatabase, L"Member7", S_OK},
                    NameCase{"SectionTypeSettingsMember", &CLSID_AcadSectionTypeSettings, L"Member7", S_OK},
                    NameCase{"SectionTypeSettingsOfVersion2", &CLSID_AcadSectionTypeSettings,
                             L"IntersectionBoundaryVisible", DISP_E_UNKNOWNNAME},
                    NameCase{"SummaryInfoMember", &CLSID_AcadSummaryInfo, L"Member7", S_OK},
                    NameCase{"PreferencesMember", &CLSID_AcadDatabasePreferences, L"Member7", S_OK},
                    NameCase{"DynamicPropertyMember", &CLSID_AcadDynamicBlockReferenceProperty, L"Member7", S_OK}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlainWrappers, TheDatabaseWrapperCarriesAnUnownedDatabase) {
  CComQIPtr<IAcadBaseDatabase> base(create(CLSID_AcadDatabase));
  ASSERT_NE(base, nullptr);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(base->GetClassId(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_AcadDatabase);
  // Seeding held with a non-null value proves that GetDatabase writes nullptr into it.
  AcDbDatabase* held = reinterpret_cast<AcDbDatabase*>(1);
  EXPECT_EQ(base->GetDatabase(&held), S_OK);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(base->GetDatabase(nullptr), E_POINTER);
  // The fixture's database is converted before being handed to SetDatabase, and GetDatabase then
  // returns that same pointer.
  AcDbDatabase* hostDb = AcDbDatabase::of(db.get());
  EXPECT_EQ(base->SetDatabase(hostDb), S_OK);
  EXPECT_EQ(base->GetDatabase(&held), S_OK);
  EXPECT_EQ(held, hostDb);
  CComQIPtr<IRetrieveApplication> retrieve(base);
  IDispatch* app = nullptr;
  // GetApp fails with E_FAIL even after a database has been set.
  EXPECT_EQ(retrieve->GetApp(&app), E_FAIL);
}

TEST_F(PlainWrappers, OnlyThePreferencesAnswerErrorInfoQuestions) {
  CComQIPtr<ISupportErrorInfo> info(create(CLSID_AcadDatabasePreferences));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IAcadDatabasePreferences), S_OK);
  // Questions about interfaces other than its own get S_FALSE.
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  CComQIPtr<IAcadBaseDatabase> summary(create(CLSID_AcadSummaryInfo));
  // The summary-info wrapper refuses IAcadBaseDatabase, matching the QueryInterface table.
  EXPECT_EQ(summary, nullptr);
}

}  // namespace
