// The catalogue of collection, record and settings classes, row by row as the server serves them: identity,
// QueryInterface, error info, the create routine, own members, the shared object members, and the wrapper a
// drawing object of each class is looked up as.
#include <functional>

#include "AcadBaseDatabase.h"
#include "EntityFixture.h"
#include "MvArxMorvBridge.h"
#include "OwnMembers.h"
#include "RecordObjects.h"

namespace {

// How a class is built: on the database-object base (records, collections, the layer), on plain dispatch
// (database and settings objects), or forwarding to a host object.
enum class Shape { DatabaseObject, Plain, HostLinked };

// One row per coclass, and each row is one run of RowAsServed. Which checks run depends on served
// and shape.
struct Row {
  const char* coclass;
  const CLSID* clsid;
  const IID* iid;
  Shape shape;
  bool served;                        // by the module's class factory, now
  std::vector<const IID*> answers;    // QueryInterface besides IUnknown and the dual interface
  std::vector<const IID*> refuses;    // QueryInterface answers E_NOINTERFACE
  std::vector<const IID*> errorInfo;  // S_OK from InterfaceSupportsErrorInfo; empty: no ISupportErrorInfo
  HRESULT create = E_FAIL;            // binding a new wrapper to the null id
  bool createBinds = false;           // the routine makes an object and binds it
  ObjectOf object;                    // a drawing object of the class, for the lookup
  // When true, every member of the class's own dual interface must answer E_NOTIMPL. Rows whose
  // members have bodies set it to false.
  bool ownMembersNotImplemented = true;
};

// Lets googletest print a row by its coclass name in failure messages, instead of dumping its
// bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.coclass; }

// The interfaces every database-object row must answer, besides IUnknown and its own dual
// interface.
const std::vector<const IID*> kCommon = {
    &IID_IDispatch,       &IID_IAcadObject,          &IID_ISupportErrorInfo,
    &IID_IAcadBaseObject, &IID_IRetrieveApplication, &IID_IConnectionPointContainer};

// Builds a served row on the database-object base. The row answers kCommon, refuses IAcadEntity,
// and its create routine does not bind. Only the error-info list, create result and object vary.
Row databaseObject(const char* coclass, const CLSID* clsid, const IID* iid, std::vector<const IID*> errorInfo,
                   HRESULT create, ObjectOf object) {
  return Row{coclass,
             clsid,
             iid,
             Shape::DatabaseObject,
             true,
             kCommon,
             {&IID_IAcadEntity},
             std::move(errorInfo),
             create,
             false,
             std::move(object)};
}

// A class outside the database-object shape.
Row other(const char* coclass, const CLSID* clsid, const IID* iid, Shape shape, std::vector<const IID*> answers,
          std::vector<const IID*> refuses, std::vector<const IID*> errorInfo) {
  // The create result and object go unread. RowAsServed returns before the create step for the
  // Plain and HostLinked shapes that every call here passes.
  return Row{coclass, clsid, iid, shape, true, std::move(answers), std::move(refuses), std::move(errorInfo), S_OK,
             false, nullptr};
}

// A block container: its own members have bodies (tested with the class), the create routine makes nothing.
Row block(const char* coclass, const CLSID* clsid, const IID* iid, ObjectOf object) {
  // Block rows report error info for IAcadObject and their own interface, and also answer
  // IAcadBlock. The plain block row alone refuses the model and paper space interfaces.
  Row r = databaseObject(coclass, clsid, iid, {&IID_IAcadObject, iid}, S_OK, std::move(object));
  r.answers.push_back(&IID_IAcadBlock);
  if (*iid == IID_IAcadBlock) r.refuses.insert(r.refuses.end(), {&IID_IAcadModelSpace, &IID_IAcadPaperSpace});
  r.ownMembersNotImplemented = false;
  return r;
}

// An unserved row is checked only against the class factory, so its lists stay empty.
Row unserved(const char* coclass, const CLSID* clsid, const IID* iid) {
  return Row{coclass, clsid, iid, Shape::DatabaseObject, false, {}, {}, {}, E_FAIL, false, nullptr};
}

// Built once, on the first call, into a function-local static. The parameterized instantiation and
// the count test therefore share the same 48 rows.
const std::vector<Row>& catalogue() {
  using D = OdDbDatabase;
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    r.push_back(other("AcadAcCmColor", &CLSID_AcadAcCmColor, &IID_IAcadAcCmColor, Shape::HostLinked,
                      {&IID_IDispatch, &IID_IMvArxMorvBridge, &IID_ISupportErrorInfo}, {&IID_IAcadBaseObject},
                      {&IID_IAcadAcCmColor}));
    // The application class must be refused by this module's class factory.
    r.push_back(unserved("AcadApplication", &CLSID_AcadApplication, &IID_IAcadApplication));
    r.push_back(block("AcadBlock", &CLSID_AcadBlock, &IID_IAcadBlock, record<OdDbBlockTableRecord>(&D::getBlockTableId)));
    r.push_back(databaseObject("AcadBlocks", &CLSID_AcadBlocks, &IID_IAcadBlocks, {&IID_IAcadObject, &IID_IAcadBlocks},
                               S_OK, the(&D::getBlockTableId)));
    // The database row has no error info. It refuses ISupportErrorInfo, so its errorInfo list is
    // empty.
    r.push_back(other("AcadDatabase", &CLSID_AcadDatabase, &IID_IAcadDatabase, Shape::Plain,
                      {&IID_IDispatch, &IID_IAcadBaseDatabase, &IID_IRetrieveApplication},
                      {&IID_IAcadObject, &IID_IAcadBaseObject, &IID_ISupportErrorInfo}, {}));
    r.push_back(other("AcadDatabasePreferences", &CLSID_AcadDatabasePreferences, &IID_IAcadDatabasePreferences,
                      Shape::Plain, {&IID_IDispatch, &IID_ISupportErrorInfo, &IID_IRetrieveApplication},
                      {&IID_IAcadBaseDatabase}, {&IID_IAcadDatabasePreferences}));
    // Database-object rows differ in their create result. With S_OK the routine makes nothing,
    // while E_FAIL and E_NOTIMPL are failures. Only the dictionary row makes and binds an object.
    r.push_back(databaseObject("AcadDictionaries", &CLSID_AcadDictionaries, &IID_IAcadDictionaries,
                               {&IID_IAcadObject, &IID_IAcadDictionaries}, E_FAIL,
                               the(&D::getNamedObjectsDictionaryId)));
    // Because the dictionary row's routine makes an object, RowAsServed gives it the named objects
    // dictionary as owner. Its lookup object is the multileader style dictionary.
    Row dictionary =
        databaseObject("AcadDictionary", &CLSID_AcadDictionary, &IID_IAcadDictionary,
                       {&IID_IAcadDictionary, &IID_IAcadObject}, S_OK, the(&D::getMLeaderStyleDictionaryId));
    dictionary.createBinds = true;
    r.push_back(dictionary);
    Row dimStyle = databaseObject("AcadDimStyle", &CLSID_AcadDimStyle, &IID_IAcadDimStyle,
                                  {&IID_IAcadObject, &IID_IAcadDimStyle}, S_OK,
                                  record<OdDbDimStyleTableRecord>(&D::getDimStyleTableId));
    dimStyle.ownMembersNotImplemented = false;  // its Name has a body
    r.push_back(dimStyle);
    r.push_back(databaseObject("AcadDimStyles", &CLSID_AcadDimStyles, &IID_IAcadDimStyles,
                               {&IID_IAcadObject, &IID_IAcadDimStyles}, S_OK, the(&D::getDimStyleTableId)));
    r.push_back(other("AcadDocument", &CLSID_AcadDocument, &IID_IAcadDocument, Shape::HostLinked,
                      {&IID_IDispatch, &IID_IAcadBaseDatabase, &IID_IRetrieveApplication, &IID_IMvArxMorvBridge},
                      {&IID_ISupportErrorInfo, &IID_IAcadObject}, {}));
    r.push_back(other("AcadDocuments", &CLSID_AcadDocuments, &IID_IAcadDocuments, Shape::HostLinked,
                      {&IID_IDispatch, &IID_IRetrieveApplication, &IID_IMvArxMorvBridge}, {&IID_ISupportErrorInfo},
                      {}));
    r.push_back(other("AcadDynamicBlockReferenceProperty", &CLSID_AcadDynamicBlockReferenceProperty,
                      &IID_IAcadDynamicBlockReferenceProperty, Shape::Plain,
                      {&IID_IDispatch, &IID_IRetrieveApplication}, {&IID_ISupportErrorInfo}, {}));
    r.push_back(databaseObject("AcadGroup", &CLSID_AcadGroup, &IID_IAcadGroup, {&IID_IAcadObject, &IID_IAcadGroup},
                               E_NOTIMPL, added<OdDbGroup>(&D::getGroupDictionaryId)));
    r.push_back(databaseObject("AcadGroups", &CLSID_AcadGroups, &IID_IAcadGroups, {&IID_IAcadObject, &IID_IAcadGroups},
                               E_NOTIMPL, the(&D::getGroupDictionaryId)));
    r.push_back(other("AcadHyperlink", &CLSID_AcadHyperlink, &IID_IAcadHyperlink, Shape::HostLinked,
                      {&IID_IDispatch, &IID_IRetrieveApplication}, {&IID_IMvArxMorvBridge, &IID_ISupportErrorInfo},
                      {}));
    r.push_back(other("AcadHyperlinks", &CLSID_AcadHyperlinks, &IID_IAcadHyperlinks, Shape::HostLinked,
                      {&IID_IDispatch, &IID_IMvArxMorvBridge, &IID_IRetrieveApplication}, {&IID_ISupportErrorInfo},
                      {}));
    Row layer = databaseObject("AcadLayer", &CLSID_AcadLayer, &IID_IAcadLayer, {&IID_IAcadObject, &IID_IAcadLayer},
                               E_NOTIMPL, the(&D::getLayerZeroId));
    // Among the database-object rows, the layer alone also answers the bridge interface.
    layer.answers.push_back(&IID_IMvArxMorvBridge);
    r.push_back(layer);
    r.push_back(databaseObject("AcadLayers", &CLSID_AcadLayers, &IID_IAcadLayers, {&IID_IAcadObject, &IID_IAcadLayers},
                               E_NOTIMPL, the(&D::getLayerTableId)));
    // The layout is looked up through the Model entry of the layout dictionary.
    Row layout = databaseObject("AcadLayout", &CLSID_AcadLayout, &IID_IAcadLayout,
                                {&IID_IAcadObject, &IID_IAcadPlotConfiguration, &IID_IAcadLayout}, E_FAIL,
                                entry(&D::getLayoutDictionaryId, L"Model"));
    // InterfaceSupportsErrorInfo gives S_OK for IAcadPlotConfiguration, yet QueryInterface refuses
    // that interface.
    layout.refuses.push_back(&IID_IAcadPlotConfiguration);
    r.push_back(layout);
    r.push_back(databaseObject("AcadLayouts", &CLSID_AcadLayouts, &IID_IAcadLayouts,
                               {&IID_IAcadObject, &IID_IAcadPlotConfigurations, &IID_IAcadLayouts}, E_FAIL,
                               the(&D::getLayoutDictionaryId)));
    r.push_back(databaseObject("AcadLineTypes", &CLSID_AcadLineTypes, &IID_IAcadLineTypes,
                               {&IID_IAcadObject, &IID_IAcadLineTypes}, E_FAIL, the(&D::getLinetypeTableId)));
    r.push_back(databaseObject("AcadMaterial", &CLSID_AcadMaterial, &IID_IAcadMaterial,
                               {&IID_IAcadObject, &IID_IAcadMaterial}, E_FAIL,
                               entry(&D::getMaterialDictionaryId, L"Global")));
    r.push_back(databaseObject("AcadMaterials", &CLSID_AcadMaterials, &IID_IAcadMaterials,
                               {&IID_IAcadObject, &IID_IAcadMaterials}, E_FAIL, the(&D::getMaterialDictionaryId)));
    r.push_back(databaseObject("AcadMLeaderStyle", &CLSID_AcadMLeaderStyle, &IID_IAcadMLeaderStyle,
                               {&IID_IAcadObject, &IID_IAcadMLeaderStyle}, E_FAIL,
                               entry(&D::getMLeaderStyleDictionaryId, L"Standard")));
    // Model and paper space are blocks looked up by their own ids. Besides IAcadEntity they refuse
    // nothing, unlike the AcadBlock row.
    r.push_back(block("AcadModelSpace", &CLSID_AcadModelSpace, &IID_IAcadModelSpace, the(&D::getModelSpaceId)));
    r.push_back(
        databaseObject("AcadObject", &CLSID_AcadObject, &IID_IAcadObject, {&IID_IAcadObject}, E_FAIL, &plainObject));
    r.push_back(block("AcadPaperSpace", &CLSID_AcadPaperSpace, &IID_IAcadPaperSpace, the(&D::getPaperSpaceId)));
    r.push_back(databaseObject("AcadPlotConfiguration", &CLSID_AcadPlotConfiguration, &IID_IAcadPlotConfiguration,
                               {&IID_IAcadObject, &IID_IAcadPlotConfiguration}, E_FAIL,
                               added<OdDbPlotSettings>(&D::getPlotSettingsDictionaryId)));
    r.push_back(databaseObject("AcadPlotConfigurations", &CLSID_AcadPlotConfigurations, &IID_IAcadPlotConfigurations,
                               {&IID_IAcadObject, &IID_IAcadPlotConfigurations}, E_FAIL,
                               the(&D::getPlotSettingsDictionaryId)));
    r.push_back(other("AcadPreferences", &CLSID_AcadPreferences, &IID_IAcadPreferences, Shape::HostLinked,
                      {&IID_IDispatch, &IID_IRetrieveApplication, &IID_IMvArxMorvBridge}, {&IID_ISupportErrorInfo},
                      {}));
    r.push_back(databaseObject("AcadRegisteredApplication", &CLSID_AcadRegisteredApplication,
                               &IID_IAcadRegisteredApplication, {&IID_IAcadObject, &IID_IAcadRegisteredApplication},
                               E_FAIL, record<OdDbRegAppTableRecord>(&D::getRegAppTableId, L"ACAD")));
    r.push_back(databaseObject("AcadRegisteredApplications", &CLSID_AcadRegisteredApplications,
                               &IID_IAcadRegisteredApplications, {&IID_IAcadObject, &IID_IAcadRegisteredApplications},
                               E_FAIL, the(&D::getRegAppTableId)));
    r.push_back(databaseObject("AcadSectionManager", &CLSID_AcadSectionManager, &IID_IAcadSectionManager,
                               {&IID_IAcadObject, &IID_IAcadSectionManager}, E_FAIL,
                               added<OdDbSectionManager>(&D::getNamedObjectsDictionaryId)));
    r.push_back(databaseObject("AcadSectionSettings", &CLSID_AcadSectionSettings, &IID_IAcadSectionSettings,
                               {&IID_IAcadObject, &IID_IAcadSectionSettings}, E_FAIL,
                               added<OdDbSectionSettings>(&D::getNamedObjectsDictionaryId)));
    // This row answers its own interface but refuses IAcadSectionTypeSettings2.
    r.push_back(other("AcadSectionTypeSettings", &CLSID_AcadSectionTypeSettings, &IID_IAcadSectionTypeSettings,
                      Shape::Plain, {&IID_IDispatch, &IID_IRetrieveApplication},
                      {&IID_IAcadSectionTypeSettings2, &IID_ISupportErrorInfo}, {}));
    r.push_back(databaseObject("AcadSortentsTable", &CLSID_AcadSortentsTable, &IID_IAcadSortentsTable,
                               {&IID_IAcadObject, &IID_IAcadSortentsTable}, E_FAIL,
                               added<OdDbSortentsTable>(&D::getNamedObjectsDictionaryId)));
    r.push_back(other("AcadSummaryInfo", &CLSID_AcadSummaryInfo, &IID_IAcadSummaryInfo, Shape::Plain,
                      {&IID_IDispatch, &IID_IRetrieveApplication}, {&IID_IAcadBaseDatabase, &IID_ISupportErrorInfo},
                      {}));
    r.push_back(databaseObject("AcadTableStyle", &CLSID_AcadTableStyle, &IID_IAcadTableStyle,
                               {&IID_IAcadObject, &IID_IAcadTableStyle}, E_FAIL,
                               entry(&D::getTableStyleDictionaryId, L"Standard")));
    r.push_back(databaseObject("AcadTextStyle", &CLSID_AcadTextStyle, &IID_IAcadTextStyle,
                               {&IID_IAcadObject, &IID_IAcadTextStyle}, E_FAIL, the(&D::getTextStyleStandardId)));
    r.push_back(databaseObject("AcadTextStyles", &CLSID_AcadTextStyles, &IID_IAcadTextStyles,
                               {&IID_IAcadObject, &IID_IAcadTextStyles}, E_FAIL, the(&D::getTextStyleTableId)));
    r.push_back(databaseObject("AcadUCS", &CLSID_AcadUCS, &IID_IAcadUCS, {&IID_IAcadObject, &IID_IAcadUCS}, E_FAIL,
                               record<OdDbUCSTableRecord>(&D::getUCSTableId, L"Tilted")));
    r.push_back(databaseObject("AcadUCSs", &CLSID_AcadUCSs, &IID_IAcadUCSs, {&IID_IAcadObject, &IID_IAcadUCSs}, E_FAIL,
                               the(&D::getUCSTableId)));
    r.push_back(databaseObject("AcadView", &CLSID_AcadView, &IID_IAcadView, {&IID_IAcadObject, &IID_IAcadView}, E_FAIL,
                               record<OdDbViewTableRecord>(&D::getViewTableId, L"Front")));
    r.push_back(databaseObject("AcadViewport", &CLSID_AcadViewport, &IID_IAcadViewport,
                               {&IID_IAcadObject, &IID_IAcadViewport}, E_FAIL,
                               record<OdDbViewportTableRecord>(&D::getViewportTableId, L"*Active")));
    r.push_back(databaseObject("AcadViewports", &CLSID_AcadViewports, &IID_IAcadViewports,
                               {&IID_IAcadObject, &IID_IAcadViewports}, E_FAIL, the(&D::getViewportTableId)));
    r.push_back(databaseObject("AcadViews", &CLSID_AcadViews, &IID_IAcadViews, {&IID_IAcadObject, &IID_IAcadViews},
                               E_FAIL, the(&D::getViewTableId)));
    r.push_back(databaseObject("AcadXRecord", &CLSID_AcadXRecord, &IID_IAcadXRecord,
                               {&IID_IAcadObject, &IID_IAcadXRecord}, E_FAIL,
                               added<OdDbXrecord>(&D::getNamedObjectsDictionaryId)));
    return r;
  }();
  return rows;
}

// A drawing fixture that is run once for each catalogue row.
class Catalogue : public Drawing, public testing::WithParamInterface<Row> {};

TEST_P(Catalogue, RowAsServed) {
  const Row& row = GetParam();
  // An unserved class is checked only at its class factory, which must refuse the class id.
  if (!row.served) {
    void* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(*row.clsid, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    return;
  }
  CComPtr<IUnknown> made;
  // The wrapper is made in process through CoCreateInstance, the way a client makes it.
  ASSERT_EQ(
      CoCreateInstance(*row.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made.p)),
      S_OK);

  // QueryInterface.
  for (const IID* iid : row.answers) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(made->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), S_OK);
  }
  CComPtr<IUnknown> dual;
  EXPECT_EQ(made->QueryInterface(*row.iid, reinterpret_cast<void**>(&dual.p)), S_OK);
  for (const IID* iid : row.refuses) {
    // The out pointer starts at 1, so the check proves that a refusal writes null into it.
    void* asked = reinterpret_cast<void*>(1);
    EXPECT_EQ(made->QueryInterface(*iid, &asked), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
  }

  // Error info.
  CComQIPtr<ISupportErrorInfo> info(made);
  // ISupportErrorInfo must be answered exactly when the row lists interfaces with error info.
  EXPECT_EQ(info != nullptr, !row.errorInfo.empty());
  if (info) {
    for (const IID* iid : row.errorInfo) EXPECT_EQ(info->InterfaceSupportsErrorInfo(*iid), S_OK);
    // IDispatch and IAcadEntity must answer S_FALSE for every row that has error info.
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IAcadEntity), S_FALSE);
  }

  // Own members.
  if (row.shape != Shape::HostLinked && row.ownMembersNotImplemented) {
    for (const auto& [name, hr] : callOwnMembers(made, *row.iid, L"IAcadObject"))
      EXPECT_EQ(hr, E_NOTIMPL) << std::string(name.begin(), name.end());
  }

  if (row.shape == Shape::Plain) {
    // A plain class that answers IAcadBaseDatabase must report its own class id. Plain rows stop
    // here.
    if (CComQIPtr<IAcadBaseDatabase> base(made); base) {
      CLSID clsid = GUID_NULL;
      EXPECT_EQ(base->GetClassId(&clsid), S_OK);
      EXPECT_EQ(clsid, *row.clsid);
    }
    return;
  }
  // Only database-object rows go on to binding and lookup.
  if (row.shape != Shape::DatabaseObject) return;

  // Class id and the create routine; a wrapper that made nothing can still be bound.
  CComQIPtr<IAcadBaseObject> base(made);
  ASSERT_NE(base, nullptr);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(base->GetClassId(clsid), S_OK);
  EXPECT_EQ(clsid, *row.clsid);
  // The row's object is found or made in this drawing, and it must exist.
  const OdDbObjectId objectId = row.object(db.get());
  ASSERT_FALSE(objectId.isNull());
  AcDbObjectId bound;
  // Binding with a null id runs the create routine. The dictionary row gets the named objects
  // dictionary as owner and the other rows get model space, with Key as the key in both cases.
  const AcDbObjectId owner = convertAdOc(row.createBinds ? db->getNamedObjectsDictionaryId() : db->getModelSpaceId());
  // The routine's result must be the row's create value. The id the wrapper holds must equal the
  // id written back, and it is null unless the routine binds.
  EXPECT_EQ(base->BindObjectId(bound, owner, L"Key"), row.create);
  AcDbObjectId held;
  base->GetBoundObjectId(&held);
  EXPECT_EQ(held, bound);
  EXPECT_EQ(held.isNull(), !row.createBinds);
  AcDbObjectId real = convertAdOc(objectId);
  // Binding the real object then succeeds, except on a wrapper the routine already bound, which
  // answers E_FAIL.
  EXPECT_EQ(base->BindObjectId(real, AcDbObjectId::kNull, nullptr), row.createBinds ? E_FAIL : S_OK);

  // The lookup of the drawing object gives a wrapper of this class, answering the shared object members.
  CComPtr<IUnknown> looked;
  // The lookup must give a wrapper of this row's class for the drawing object.
  ASSERT_EQ(AcAxGetIUnknownOfObject(&looked.p, real, nullptr), S_OK);
  CComQIPtr<IAcadBaseObject> lookedBase(looked);
  ASSERT_NE(lookedBase, nullptr);
  clsid = GUID_NULL;
  lookedBase->GetClassId(clsid);
  EXPECT_EQ(clsid, *row.clsid);
  CComQIPtr<IAcadObject> object(looked);
  ASSERT_NE(object, nullptr);
  OdDbObjectPtr drawingObject = objectId.safeOpenObject();
  CComBSTR handle, name;
  EXPECT_EQ(object->get_Handle(&handle), S_OK);
  // The handle must be the object's handle in its ascii form.
  EXPECT_EQ(OdString(handle.m_str), objectId.getHandle().ascii());
  EXPECT_EQ(object->get_ObjectName(&name), S_OK);
  // ObjectName is AcDb followed by the class name from its fifth character on. For example,
  // OdDbLayerTable gives AcDbLayerTable.
  EXPECT_EQ(OdString(name.m_str), OdString(L"AcDb") + drawingObject->isA()->name().mid(4));
  LONG_PTR ownerId = 0;
  EXPECT_EQ(object->get_OwnerID(&ownerId), S_OK);
  // The owner id must come back as the raw value of the object's owner id.
  EXPECT_EQ(static_cast<OdUInt64>(ownerId), drawingObject->ownerId().value());
}

// Each instance is named after its coclass, so a failure names the class.
INSTANTIATE_TEST_SUITE_P(Classes, Catalogue, testing::ValuesIn(catalogue()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.coclass); });

using Records = Drawing;

// Pins the row count, so a row lost from or added to the catalogue shows up here.
TEST_F(Records, TheCatalogueHoldsFortyEightClasses) { EXPECT_EQ(catalogue().size(), 48u); }

TEST_F(Records, LayersAnswerTheLayerTablesNameAndHandleAndNoCount) {
  CComPtr<IAcadLayers> layers = wrapperOf<IAcadLayers>(convertAdOc(db->getLayerTableId()));
  ASSERT_NE(layers, nullptr);
  CComBSTR name;
  ASSERT_EQ(layers->get_ObjectName(&name), S_OK);
  EXPECT_EQ(OdString(name.m_str), OdString(L"AcDbLayerTable"));
  LONG count = -1;
  // Count answers E_NOTIMPL and leaves -1. It gives the same result for a null output, so it does
  // not check the pointer first.
  EXPECT_EQ(layers->get_Count(&count), E_NOTIMPL);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(layers->get_Count(nullptr), E_NOTIMPL);
  VARIANT index = makeI4(0);
  EXPECT_EQ(layers->Item(index, nullptr), E_NOTIMPL);
  EXPECT_EQ(layers->get__NewEnum(nullptr), E_NOTIMPL);
  EXPECT_EQ(layers->Add(nullptr, nullptr), E_NOTIMPL);
  LONG_PTR id = 0;
  // ObjectID is the raw value of the layer table's id.
  EXPECT_EQ(layers->get_ObjectID(&id), S_OK);
  EXPECT_EQ(static_cast<OdUInt64>(id), db->getLayerTableId().value());
}

TEST_F(Records, DeletingWhatEveryDrawingKeepsIsRefusedAndErasesNothing) {
  // The layer table, model space, layer 0 and the named objects dictionary each refuse Delete with
  // the eCannotBeErasedByCaller code, and none of them is erased.
  for (const OdDbObjectId& id :
       {db->getLayerTableId(), db->getModelSpaceId(), db->getLayerZeroId(), db->getNamedObjectsDictionaryId()}) {
    CComPtr<IAcadObject> object = wrapperOf<IAcadObject>(convertAdOc(id));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Delete(), static_cast<HRESULT>(0x80200000 | eCannotBeErasedByCaller));
    EXPECT_FALSE(id.isErased());
  }
}

TEST_F(Records, TheDictionaryRoutineAddsAnEmptyDictionaryOwnedByTheOwnerOnly) {
  CComQIPtr<IAcadBaseObject> base(create(CLSID_AcadDictionary));
  // The entry count is read before binding, and the dictionary is closed again at once.
  const OdUInt32 entries = OdDbDictionaryPtr(db->getNamedObjectsDictionaryId().safeOpenObject())->numEntries();
  AcDbObjectId id;
  ASSERT_EQ(base->BindObjectId(id, convertAdOc(db->getNamedObjectsDictionaryId()), L"Named"), S_OK);
  OdDbDictionaryPtr made = convertAdOc(id).safeOpenObject();
  // The routine sets the owner to the given dictionary but adds no entry under the key. The
  // owner's entry count is unchanged and Named is not found.
  EXPECT_EQ(made->ownerId(), db->getNamedObjectsDictionaryId());
  EXPECT_EQ(made->numEntries(), 0u);
  OdDbDictionaryPtr named = db->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_EQ(named->numEntries(), entries);
  EXPECT_TRUE(named->getAt(L"Named").isNull());
}

// One failing owner for the dictionary routine. The label also picks out the case that unregisters
// the class.
struct DictionaryFailure {
  const char* label;
  std::function<AcDbObjectId(OdDbDatabase*)> owner;
  HRESULT expected;
};

void PrintTo(const DictionaryFailure& f, std::ostream* os) { *os << f.label; }

class DictionaryRoutine : public Drawing, public testing::WithParamInterface<DictionaryFailure> {};

TEST_P(DictionaryRoutine, FailsAddingNothingAndLeavesTheWrapperBindable) {
  const std::string label = GetParam().label;
  CComQIPtr<IAcadBaseObject> base(create(CLSID_AcadDictionary));
  const AcDbObjectId owner = GetParam().owner(db.get());
  // Only the bind runs with the dictionary class unregistered. rxInit comes before any check, so
  // later tests keep the class.
  if (label == "ClassNotLoaded") OdDbDictionary::rxUninit();
  AcDbObjectId id;
  const HRESULT hr = base->BindObjectId(id, owner, nullptr);
  if (label == "ClassNotLoaded") OdDbDictionary::rxInit();
  EXPECT_EQ(hr, GetParam().expected);
  // A failed routine writes no id back.
  EXPECT_TRUE(id.isNull());
  AcDbObjectId real = convertAdOc(db->getGroupDictionaryId());
  // The same wrapper then binds to an existing dictionary, so the failure left it usable.
  EXPECT_EQ(base->BindObjectId(real, AcDbObjectId::kNull, nullptr), S_OK);
}

// Three owners, each with its own failing result: the null id, an id built from a raw value rather
// than taken from this drawing, and a real owner while the class is unregistered.
INSTANTIATE_TEST_SUITE_P(
    Owners, DictionaryRoutine,
    testing::Values(DictionaryFailure{"NullOwner", [](OdDbDatabase*) { return AcDbObjectId::kNull; },
                                      static_cast<HRESULT>(0x8020007C)},
                    DictionaryFailure{"OwnerOfNoDrawing",
                                      [](OdDbDatabase*) { return convertAdOc(OdDbObjectId(0xFFFFFF0000000001ull)); },
                                      static_cast<HRESULT>(0x80200000 | eNotInDatabase)},
                    DictionaryFailure{"ClassNotLoaded",
                                      [](OdDbDatabase* db) { return convertAdOc(db->getNamedObjectsDictionaryId()); },
                                      static_cast<HRESULT>(0x80200000 | eNotInitializedYet)}),
    [](const testing::TestParamInfo<DictionaryFailure>& info) { return std::string(info.param.label); });

TEST_F(Records, ALinesExtensionDictionaryIsADictionaryWrapper) {
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  CComPtr<IAcadDictionary> dictionary;
  // A new line's extension dictionary comes back as a wrapper of the AcadDictionary class, and
  // after the call the line reports that it has one.
  ASSERT_EQ(line->GetExtensionDictionary(&dictionary.p), S_OK);
  ASSERT_NE(dictionary, nullptr);
  CComBSTR name;
  EXPECT_EQ(dictionary->get_ObjectName(&name), S_OK);
  EXPECT_EQ(OdString(name.m_str), OdString(L"AcDbDictionary"));
  CLSID clsid = GUID_NULL;
  CComQIPtr<IAcadBaseObject>(dictionary)->GetClassId(clsid);
  EXPECT_EQ(clsid, CLSID_AcadDictionary);
  VARIANT_BOOL has = VARIANT_FALSE;
  EXPECT_EQ(line->get_HasExtensionDictionary(&has), S_OK);
  EXPECT_EQ(has, VARIANT_TRUE);
}

}  // namespace
