// The per-class pieces of entity wrappers: creation by binding, error-info answers, Database and Document.
#include "EntityCatalogue.h"
#include "AcadEntity.h"
#include "Db3dPolyline.h"
#include "DbLayerTable.h"
#include "EntityFixture.h"

namespace {

using EntityWrapper = Drawing;

AcDbObjectId boundId(IUnknown* wrapper) {
  AcDbObjectId id;
  CComQIPtr<IAcadBaseObject>(wrapper)->GetBoundObjectId(&id);
  return id;
}

TEST_F(EntityWrapper, BindingTheNullIdAppendsANewEntityWithTheDatabaseDefaults) {
  CComPtr<IUnknown> wrapper = create(CLSID_Acad3DPolyline);
  AcDbObjectId id;
  ASSERT_EQ(CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  EXPECT_FALSE(id.isNull());
  EXPECT_EQ(boundId(wrapper), id);
  OdDbEntityPtr entity = convertAdOc(id).safeOpenObject();
  EXPECT_TRUE(entity->isKindOf(OdDb3dPolyline::desc()));
  EXPECT_EQ(entity->ownerId(), db->getModelSpaceId());
  EXPECT_EQ(entity->layerId(), db->getLayerZeroId());
  CComQIPtr<IAcad3DPolyline> polyline(wrapper);
  VARIANT coordinates;
  VariantInit(&coordinates);
  EXPECT_EQ(polyline->get_Coordinates(&coordinates), E_NOTIMPL);
}

struct CreateCase {
  const char* label;
  const CLSID* clsid;
  HRESULT expected;
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.label; }

class FailedCreation : public EntityWrapper, public testing::WithParamInterface<CreateCase> {};

// The owner is the layer "0" record for the cases that are not about the entity class.
TEST_P(FailedCreation, LeavesTheWrapperUnbound) {
  const CreateCase& c = GetParam();
  const std::string label = c.label;
  AcDbObjectId owner = convertAdOc(label == "OwnerIsALayer" ? db->getLayerZeroId() : db->getModelSpaceId());
  if (label == "OwnerIsNull") owner = AcDbObjectId::kNull;
  if (label == "ClassNotLoaded") OdDb3dPolyline::rxUninit();
  CComPtr<IUnknown> wrapper = create(*c.clsid);
  AcDbObjectId id;
  EXPECT_EQ(CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, owner, nullptr), c.expected);
  if (label == "ClassNotLoaded") OdDb3dPolyline::rxInit();
  EXPECT_TRUE(boundId(wrapper).isNull());
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
  EXPECT_TRUE(space->newIterator()->done());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedCreation,
    testing::Values(CreateCase{"OwnerIsALayer", &CLSID_AcadLine, static_cast<HRESULT>(0x8020012F)},
                    CreateCase{"OwnerIsNull", &CLSID_AcadLine, static_cast<HRESULT>(0x8020007C)},
                    CreateCase{"ClassNotLoaded", &CLSID_Acad3DPolyline, static_cast<HRESULT>(0x802000FF)},
                    CreateCase{"EntityClassMakesNothing", &CLSID_AcadEntity, E_FAIL}),
    [](const auto& info) { return std::string(info.param.label); });

struct ErrorInfoCase {
  const char* label;
  const CLSID* clsid;
  const IID* iid;
  HRESULT expected;
};

void PrintTo(const ErrorInfoCase& c, std::ostream* os) { *os << c.label; }

class ErrorInfo : public EntityWrapper, public testing::WithParamInterface<ErrorInfoCase> {};

TEST_P(ErrorInfo, IsClaimedForTheStandardInterfacesOnly) {
  const ErrorInfoCase& c = GetParam();
  CComQIPtr<ISupportErrorInfo> info(create(*c.clsid));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(*c.iid), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorInfo,
    testing::Values(ErrorInfoCase{"PolylineOwn", &CLSID_Acad3DPolyline, &IID_IAcad3DPolyline, S_OK},
                    ErrorInfoCase{"PolylineEntity", &CLSID_Acad3DPolyline, &IID_IAcadEntity, S_OK},
                    ErrorInfoCase{"PolylineObject", &CLSID_Acad3DPolyline, &IID_IAcadObject, S_OK},
                    ErrorInfoCase{"PolylineDispatch", &CLSID_Acad3DPolyline, &IID_IDispatch, S_FALSE},
                    ErrorInfoCase{"LineOwn", &CLSID_AcadLine, &IID_IAcadLine, S_OK},
                    ErrorInfoCase{"LineOtherEntity", &CLSID_AcadLine, &IID_IAcad3DPolyline, S_FALSE},
                    ErrorInfoCase{"EntityOwn", &CLSID_AcadEntity, &IID_IAcadEntity, S_OK}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EntityWrapper, AnUnboundWrapperHasNoDatabaseAndNoDocument) {
  CComQIPtr<IAcadLine> line(create(CLSID_AcadLine));
  IAcadDatabase* database = reinterpret_cast<IAcadDatabase*>(1);
  EXPECT_EQ(line->get_Database(&database), static_cast<HRESULT>(0x8020007C));
  EXPECT_EQ(database, nullptr);
  IDispatch* document = nullptr;
  EXPECT_EQ(line->get_Document(&document), static_cast<HRESULT>(0x8020007C));
  EXPECT_EQ(line->get_Document(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Database(nullptr), E_POINTER);
}

TEST_F(EntityWrapper, WrappersOfOneDrawingAnswerOneDatabaseWrapper) {
  CComPtr<IAcadLine> first = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  CComPtr<IAcadLine> second = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(0, 1, 0)));
  CComPtr<IAcadDatabase> a, b;
  ASSERT_EQ(first->get_Database(&a.p), S_OK);
  ASSERT_EQ(second->get_Database(&b.p), S_OK);
  CComPtr<IUnknown> ua, ub;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ua.p));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ub.p));
  EXPECT_EQ(ua, ub);
  AcDbDatabase* held = nullptr;
  CComQIPtr<IAcadBaseDatabase>(a)->GetDatabase(&held);
  EXPECT_EQ(held, AcDbDatabase::of(db.get()));
}

TEST_F(EntityWrapper, TheDocumentIsTheHostsForTheDrawing) {
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  IDispatch* document = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(line->get_Document(&document), static_cast<HRESULT>(0x8020014A));
  EXPECT_EQ(document, nullptr);
  auto* hostDocument = new ValueObject(makeI4(1));
  HostDoubles::setDocumentDispatch(db.get(), hostDocument);
  ASSERT_EQ(line->get_Document(&document), S_OK);
  EXPECT_EQ(document, hostDocument);
  EXPECT_EQ(hostDocument->refs(), 3u);  // the test's, the host's, the answer's
  document->Release();
  hostDocument->Release();
}

}  // namespace
