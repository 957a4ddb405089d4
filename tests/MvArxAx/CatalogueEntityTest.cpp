// Every entity wrapper of the catalogue, one row each: the co-class it is served under and answers as its class
// id, what QueryInterface and InterfaceSupportsErrorInfo answer and refuse, what binding the null id in model space
// makes (or how it fails, the wrapper left unbound), its own members answering E_NOTIMPL unbound where it has none,
// and the generic members working once bound.
#include <functional>
#include <set>

#include "Acad3DFace.h"
#include "AcadBlockReference.h"
#include "AcadEntity.h"
#include "AcadPolylines.h"
#include "AcadTexts.h"
#include "DbCatalogueEntities.h"
#include "DbDimension.h"
#include "DbLayerTable.h"
#include "DbLeader.h"
#include "DbSpline.h"
#include "EntityCatalogue.h"
#include "EntityFixture.h"
#include "OwnMembers.h"
#include "RxDynamicModule.h"

namespace {

// One entity co-class per row, with what the test checks for it.
struct Row {
  const char* label;
  const CLSID* clsid;
  const IID* iid;  // the interface it dispatches
  // Interfaces answered beyond the set the test requires of every entity.
  std::vector<const IID*> alsoAnswers;
  // Interfaces that must be refused; the test adds IAcadLine for every row but Line.
  std::vector<const IID*> refuses;
  // Exactly the IIDs for which InterfaceSupportsErrorInfo must give S_OK. Every other candidate
  // the test tries must give S_FALSE.
  std::vector<const IID*> errorInfo;
  const wchar_t* makes;                  // the drawing class binding the null id appends; null: E_FAIL
  // Used only when makes is null, and the test asserts it is set then.
  std::function<OdDbEntityPtr()> other;  // an entity of the class, for rows that make none
  bool ownMembersNone;                   // every member its interface adds answers E_NOTIMPL
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.label; }

// Short names keep the table rows readable.
const IID* const O = &IID_IAcadObject;
const IID* const E = &IID_IAcadEntity;

template <class T>
std::function<OdDbEntityPtr()> make() {
  return [] { return OdDbEntityPtr(T::createObject()); };
}

// A row whose error info is the standard list: IAcadObject, IAcadEntity and its interface.
Row standard(const char* label, const CLSID* clsid, const IID* iid, const wchar_t* makes, bool none = true) {
  return Row{label, clsid, iid, {}, {}, {O, E, iid}, makes, nullptr, none};
}

// Every dimension row except the base dimension refuses IAcadDimension. other supplies an entity
// for rows whose null-id bind must fail.
Row dimension(const char* label, const CLSID* clsid, const IID* iid, const wchar_t* makes,
              std::function<OdDbEntityPtr()> other = nullptr) {
  Row r = standard(label, clsid, iid, makes);
  if (iid != &IID_IAcadDimension) r.refuses = {&IID_IAcadDimension};
  r.other = other;
  return r;
}

// Every surface row also answers IAcadSurface. Passing false keeps it out of the error-info list
// while it is still answered, as in the swept surface row.
Row surface(const char* label, const CLSID* clsid, const IID* iid, const wchar_t* makes, bool surfaceErrorInfo = true) {
  Row r{label, clsid, iid, {&IID_IAcadSurface}, {}, {O, E, iid}, makes, nullptr, true};
  if (surfaceErrorInfo) r.errorInfo.push_back(&IID_IAcadSurface);
  return r;
}

// All underlay rows dispatch IAcadUnderlay and list it in their error info.
Row underlay(const char* label, const CLSID* clsid, const wchar_t* makes) {
  return standard(label, clsid, &IID_IAcadUnderlay, makes);
}

std::vector<Row> rows() {
  // Rows written as Row{...} differ from the helpers. LWPolyline, Polyline, PViewport and Region
  // list IAcadObject and their own interface but not IAcadEntity, while MInsertBlock and Wipeout
  // answer a second interface.
  std::vector<Row> r = {
      standard("3DFace", &CLSID_Acad3DFace, &IID_IAcad3DFace, L"OdDbFace", false),
      standard("3DPolyline", &CLSID_Acad3DPolyline, &IID_IAcad3DPolyline, L"OdDb3dPolyline", false),
      standard("3DSolid", &CLSID_Acad3DSolid, &IID_IAcad3DSolid, L"OdDb3dSolid"),
      standard("Arc", &CLSID_AcadArc, &IID_IAcadArc, L"OdDbArc", false),
      standard("Attribute", &CLSID_AcadAttribute, &IID_IAcadAttribute, L"OdDbAttributeDefinition", false),
      standard("AttributeReference", &CLSID_AcadAttributeReference, &IID_IAcadAttributeReference, L"OdDbAttribute",
               false),
      standard("BlockReference", &CLSID_AcadBlockReference, &IID_IAcadBlockReference, L"OdDbBlockReference", false),
      standard("Circle", &CLSID_AcadCircle, &IID_IAcadCircle, L"OdDbCircle", false),
      underlay("DgnUnderlay", &CLSID_AcadDgnUnderlay, L"OdDbDgnReference"),
      dimension("Dim3PointAngular", &CLSID_AcadDim3PointAngular, &IID_IAcadDim3PointAngular,
                L"OdDb3PointAngularDimension"),
      dimension("DimAligned", &CLSID_AcadDimAligned, &IID_IAcadDimAligned, L"OdDbAlignedDimension"),
      dimension("DimAngular", &CLSID_AcadDimAngular, &IID_IAcadDimAngular, nullptr,
                make<OdDb2LineAngularDimension>()),
      dimension("DimArcLength", &CLSID_AcadDimArcLength, &IID_IAcadDimArcLength, L"OdDbArcDimension"),
      dimension("DimDiametric", &CLSID_AcadDimDiametric, &IID_IAcadDimDiametric, L"OdDbDiametricDimension"),
      dimension("Dimension", &CLSID_AcadDimension, &IID_IAcadDimension, nullptr, make<OdDbAlignedDimension>()),
      dimension("DimOrdinate", &CLSID_AcadDimOrdinate, &IID_IAcadDimOrdinate, L"OdDbOrdinateDimension"),
      dimension("DimRadial", &CLSID_AcadDimRadial, &IID_IAcadDimRadial, L"OdDbRadialDimension"),
      dimension("DimRadialLarge", &CLSID_AcadDimRadialLarge, &IID_IAcadDimRadialLarge, L"OdDbRadialDimensionLarge"),
      dimension("DimRotated", &CLSID_AcadDimRotated, &IID_IAcadDimRotated, L"OdDbRotatedDimension"),
      underlay("DwfUnderlay", &CLSID_AcadDwfUnderlay, L"OdDbDwfReference"),
      standard("Ellipse", &CLSID_AcadEllipse, &IID_IAcadEllipse, L"OdDbEllipse", false),
      Row{"Entity", &CLSID_AcadEntity, &IID_IAcadEntity, {}, {}, {O, E}, nullptr, make<OdDbLine>(), false},
      standard("ExternalReference", &CLSID_AcadExternalReference, &IID_IAcadExternalReference,
               L"OdDbBlockReference", false),
      surface("ExtrudedSurface", &CLSID_AcadExtrudedSurface, &IID_IAcadExtrudedSurface, L"OdDbExtrudedSurface"),
      standard("Hatch", &CLSID_AcadHatch, &IID_IAcadHatch, L"OdDbHatch"),
      standard("Helix", &CLSID_AcadHelix, &IID_IAcadHelix, L"OdDbHelix"),
      standard("Leader", &CLSID_AcadLeader, &IID_IAcadLeader, nullptr),
      standard("Line", &CLSID_AcadLine, &IID_IAcadLine, L"OdDbLine", false),
      surface("LoftedSurface", &CLSID_AcadLoftedSurface, &IID_IAcadLoftedSurface, L"OdDbSurface"),
      Row{"LWPolyline", &CLSID_AcadLWPolyline, &IID_IAcadLWPolyline, {}, {}, {O, &IID_IAcadLWPolyline},
          L"OdDbPolyline", nullptr, false},
      Row{"MInsertBlock", &CLSID_AcadMInsertBlock, &IID_IAcadMInsertBlock, {&IID_IAcadBlockReference}, {},
          {O, E, &IID_IAcadBlockReference, &IID_IAcadMInsertBlock}, L"OdDbMInsertBlock", nullptr, false},
      standard("MLeader", &CLSID_AcadMLeader, &IID_IAcadMLeader, L"OdDbMLeader"),
      standard("MLine", &CLSID_AcadMLine, &IID_IAcadMLine, L"OdDbMline"),
      standard("MText", &CLSID_AcadMText, &IID_IAcadMText, L"OdDbMText", false),
      underlay("PdfUnderlay", &CLSID_AcadPdfUnderlay, L"OdDbPdfReference"),
      surface("PlaneSurface", &CLSID_AcadPlaneSurface, &IID_IAcadPlaneSurface, L"OdDbPlaneSurface"),
      standard("Point", &CLSID_AcadPoint, &IID_IAcadPoint, L"OdDbPoint", false),
      standard("PolyfaceMesh", &CLSID_AcadPolyfaceMesh, &IID_IAcadPolyfaceMesh, L"OdDbPolyFaceMesh"),
      standard("PolygonMesh", &CLSID_AcadPolygonMesh, &IID_IAcadPolygonMesh, L"OdDbPolygonMesh", false),
      Row{"Polyline", &CLSID_AcadPolyline, &IID_IAcadPolyline, {}, {}, {O, &IID_IAcadPolyline}, L"OdDb2dPolyline",
          nullptr, false},
      Row{"PViewport", &CLSID_AcadPViewport, &IID_IAcadPViewport, {}, {}, {O, &IID_IAcadPViewport}, L"OdDbViewport",
          nullptr, true},
      standard("RasterImage", &CLSID_AcadRasterImage, &IID_IAcadRasterImage, L"OdDbRasterImage", false),
      standard("Ray", &CLSID_AcadRay, &IID_IAcadRay, L"OdDbRay"),
      Row{"Region", &CLSID_AcadRegion, &IID_IAcadRegion, {}, {}, {O, &IID_IAcadRegion}, L"OdDbRegion", nullptr, false},
      surface("RevolvedSurface", &CLSID_AcadRevolvedSurface, &IID_IAcadRevolvedSurface, L"OdDbRevolvedSurface"),
      standard("Section", &CLSID_AcadSection, &IID_IAcadSection, L"OdDbSection"),
      standard("Shape", &CLSID_AcadShape, &IID_IAcadShape, L"OdDbShape"),
      standard("Solid", &CLSID_AcadSolid, &IID_IAcadSolid, L"OdDbSolid"),
      standard("Spline", &CLSID_AcadSpline, &IID_IAcadSpline, nullptr, false),
      standard("Surface", &CLSID_AcadSurface, &IID_IAcadSurface, L"OdDbSurface"),
      surface("SweptSurface", &CLSID_AcadSweptSurface, &IID_IAcadSweptSurface, L"OdDbSweptSurface", false),
      standard("Table", &CLSID_AcadTable, &IID_IAcadTable, nullptr),
      standard("Text", &CLSID_AcadText, &IID_IAcadText, L"OdDbText", false),
      standard("Tolerance", &CLSID_AcadTolerance, &IID_IAcadTolerance, L"OdDbFcf"),
      standard("Trace", &CLSID_AcadTrace, &IID_IAcadTrace, L"OdDbTrace"),
      Row{"Wipeout", &CLSID_AcadWipeout, &IID_IAcadWipeout, {&IID_IAcadRasterImage}, {},
          {O, E, &IID_IAcadRasterImage, &IID_IAcadWipeout}, L"OdDbRasterImage", nullptr, false},
      standard("Xline", &CLSID_AcadXline, &IID_IAcadXline, L"OdDbXline", false),
  };
  // Patches are matched by label, so a row's label must match these strings exactly for it to get
  // its factory or its refused interface.
  for (Row& row : r) {
    const std::string label = row.label;
    if (label == "Leader") row.other = make<OdDbLeader>();
    if (label == "Spline") row.other = make<OdDbSpline>();
    if (label == "Table") row.other = make<OdDbTable>();
    // ExternalReference refuses IAcadBlockReference, while MInsertBlock answers it.
    if (label == "ExternalReference") row.refuses = {&IID_IAcadBlockReference};
    if (label == "Section") row.refuses = {&IID_IAcadSection2};
    if (label == "DwfUnderlay") row.refuses = {&IID_IAcadDwfUnderlay};
  }
  return r;
}

class Catalogue : public Drawing, public testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    odrxDynamicLinker()->loadModule(L"ISM");
  }

  // Walks the model-space iterator. It shows that failed binds add nothing and that a null-id bind
  // adds exactly one entity.
  int modelSpaceCount() {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    int n = 0;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ++n;
    return n;
  }

  // Sets the drawing's defaults before appending, so the entity gets the current layer; the
  // model-space id is converted with convertAdOc.
  AcDbObjectId append(OdDbEntityPtr entity) {
    entity->setDatabaseDefaults(db.get());
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return convertAdOc(space->appendOdDbEntity(entity.get()));
  }
};

TEST_P(Catalogue, RowIsServedAnswersItsInterfacesAndMakesWhatItSays) {
  const Row& row = GetParam();
  CComPtr<IUnknown> wrapper = create(*row.clsid);
  // create gives null for a class id that is not served.
  ASSERT_TRUE(wrapper) << "not served";
  CComQIPtr<IAcadBaseObject> base(wrapper);
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(base->GetClassId(clsid), S_OK);
  EXPECT_EQ(clsid, *row.clsid);

  // Every entity answers these eight interfaces, plus the row's extras.
  std::vector<const IID*> answers = {row.iid, O, E, &IID_IDispatch, &IID_IAcadBaseObject, &IID_IRetrieveApplication,
                                     &IID_IConnectionPointContainer, &IID_ISupportErrorInfo};
  answers.insert(answers.end(), row.alsoAnswers.begin(), row.alsoAnswers.end());
  for (const IID* iid : answers) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(wrapper->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), S_OK);
  }
  std::vector<const IID*> refuses = row.refuses;
  // IAcadLine serves as a cross-check that every row but Line refuses.
  if (row.iid != &IID_IAcadLine) refuses.push_back(&IID_IAcadLine);
  for (const IID* iid : refuses) {
    CComPtr<IUnknown> asked;
    EXPECT_EQ(wrapper->QueryInterface(*iid, reinterpret_cast<void**>(&asked.p)), E_NOINTERFACE);
  }

  CComQIPtr<ISupportErrorInfo> errors(wrapper);
  // Each candidate must give S_OK exactly when it is in errorInfo. For the LWPolyline row, E is a
  // candidate but not listed, so it must give S_FALSE.
  std::set<const IID*> candidates = {row.iid,           O, E, &IID_IDispatch, &IID_IAcadSurface, &IID_IAcadDimension,
                                     &IID_IAcadBlockReference, &IID_IAcadRasterImage, &IID_IAcadLine};
  candidates.insert(row.errorInfo.begin(), row.errorInfo.end());
  for (const IID* iid : candidates) {
    bool listed = false;
    // Compares GUID values, since the row and the candidate set may hold different pointers to the
    // same IID.
    for (const IID* l : row.errorInfo) listed = listed || *l == *iid;
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(*iid), listed ? S_OK : S_FALSE);
  }

  // The members its interface adds answer E_NOTIMPL, unbound.
  if (row.ownMembersNone) {
    // Each member's name is narrowed to char for the failure message.
    for (const auto& [name, hr] : callOwnMembers(wrapper, *row.iid, L"IAcadEntity"))
      EXPECT_EQ(hr, E_NOTIMPL) << std::string(name.begin(), name.end());
  }

  // An owner that is no block: the wrapper stays unbound and nothing is added.
  const int before = modelSpaceCount();
  // id starts null, so each bind below asks the wrapper to create a new entity under the given
  // owner.
  AcDbObjectId id;
  // Layer zero's record is not a block, so the bind must fail.
  EXPECT_TRUE(FAILED(base->BindObjectId(id, convertAdOc(db->getLayerZeroId()), nullptr)));
  AcDbObjectId bound;
  // The return value is ignored; bound stays null when the wrapper is unbound.
  base->GetBoundObjectId(&bound);
  EXPECT_TRUE(bound.isNull());
  EXPECT_EQ(modelSpaceCount(), before);

  // Bound with the null id in model space: a new object of the drawing class with the drawing's defaults, or a
  // failure that leaves the wrapper unbound.
  if (row.makes) {
    // On success the bind writes the new entity's id back into id.
    ASSERT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
    OdDbEntityPtr made = convertAdOc(id).safeOpenObject();
    EXPECT_EQ(made->isA()->name(), OdString(row.makes));
    EXPECT_EQ(made->ownerId(), db->getModelSpaceId());
    // The made entity carries the drawing's defaults: its layer is the current layer.
    EXPECT_EQ(made->layerId(), db->getCLAYER());
    EXPECT_EQ(modelSpaceCount(), before + 1);
  } else {
    // Rows with no class to make answer exactly E_FAIL, leaving the wrapper unbound and model
    // space unchanged.
    EXPECT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), E_FAIL);
    base->GetBoundObjectId(&bound);
    EXPECT_TRUE(bound.isNull());
    EXPECT_EQ(modelSpaceCount(), before);
    ASSERT_TRUE(row.other);
    // Such rows are bound instead to an existing entity; the owner is kNull because the id is not
    // null.
    id = append(row.other());
    ASSERT_EQ(base->BindObjectId(id, AcDbObjectId::kNull, nullptr), S_OK);
  }

  // Bound, the generic members work.
  CComQIPtr<IAcadEntity> entity(wrapper);
  CComBSTR layer;
  // Both made and appended entities sit on layer "0" in this drawing.
  ASSERT_EQ(entity->get_Layer(&layer), S_OK);
  EXPECT_STREQ(layer, L"0");
  // Moves by the vector from the origin to (1, 0, 0).
  EXPECT_EQ(entity->Move(Var(doubles({0, 0, 0})), Var(doubles({1, 0, 0}))), S_OK);
}

// rows() runs once at registration, and each row becomes one instantiated test.
INSTANTIATE_TEST_SUITE_P(Rows, Catalogue, testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CatalogueRows, AreTheFiftySevenEntityClasses) {
  std::set<std::string> labels;
  // Counts distinct labels, so a duplicated label would fall short of 57 even with 57 rows.
  for (const Row& row : rows()) labels.insert(row.label);
  EXPECT_EQ(labels.size(), 57u);
}

using SharedDispatch = Drawing;

// The three underlay classes dispatch one interface: its type information is loaded once for all, and a failed
// load shows at their dispatch calls until a later one succeeds.
TEST_F(SharedDispatch, ShareOneTypeInformationLoadedOnce) {
  // The first hook fails every type library load.
  setOleFaultHook([](OleCall k) { return k == OleCall::LoadRegTypeLib ? TYPE_E_CANTLOADLIBRARY : S_OK; });
  CComQIPtr<IDispatch> dgn(create(CLSID_AcadDgnUnderlay));
  ASSERT_TRUE(dgn);
  CComPtr<ITypeInfo> info;
  // The failed load shows at the dispatch call.
  EXPECT_EQ(dgn->GetTypeInfo(0, 1033, &info.p), TYPE_E_CANTLOADLIBRARY);
  int loads = 0;
  // The second hook lets loads succeed and counts them.
  setOleFaultHook([&](OleCall k) { return k == OleCall::LoadRegTypeLib ? (++loads, S_OK) : S_OK; });
  ASSERT_EQ(dgn->GetTypeInfo(0, 1033, &info.p), S_OK);
  // After a failure the load is tried again, and exactly once.
  EXPECT_EQ(loads, 1);
  CComQIPtr<IDispatch> pdf(create(CLSID_AcadPdfUnderlay));
  CComQIPtr<IDispatch> dwf(create(CLSID_AcadDwfUnderlay));
  // Creating the other two underlays loads nothing more.
  EXPECT_EQ(loads, 1);
  for (IDispatch* other : {pdf.p, dwf.p}) {
    CComPtr<ITypeInfo> same;
    ASSERT_EQ(other->GetTypeInfo(0, 1033, &same.p), S_OK);
    // Both answer the very ITypeInfo pointer the first one loaded.
    EXPECT_EQ(same.p, info.p);
  }
  LPOLESTR name = const_cast<LPOLESTR>(L"Layer");
  // The two start values differ, so equality after the calls shows both were written.
  DISPID fromDgn = 0, fromPdf = 1;
  ASSERT_EQ(dgn->GetIDsOfNames(GUID_NULL, &name, 1, 1033, &fromDgn), S_OK);
  ASSERT_EQ(pdf->GetIDsOfNames(GUID_NULL, &name, 1, 1033, &fromPdf), S_OK);
  EXPECT_EQ(fromDgn, fromPdf);
}

// The section dispatches IAcadSection: the names its co-class's default interface adds are unknown to it.
TEST_F(SharedDispatch, TheSectionKnowsNoNameOfItsSecondInterface) {
  CComQIPtr<IDispatch> section(create(CLSID_AcadSection));
  CComPtr<ITypeInfo> info;
  // The type information is that of IAcadSection, not of the co-class's default interface.
  ASSERT_EQ(section->GetTypeInfo(0, 1033, &info.p), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_IAcadSection);
  info->ReleaseTypeAttr(attr);
}

}  // namespace
