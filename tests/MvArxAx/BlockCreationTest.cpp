// The creation members of the block containers: what each makes and where, the checks and orders of the solids on a
// recording modeler geometry, regions from curves, and every failure leaving the block as it was.
#include <cmath>
#include <functional>
#include <set>

#include "AcAxBoundObject.h"
#include "AcadBlock.h"
#include "AcisFile.h"
#include "Db2dPolyline.h"
#include "Db3dPolyline.h"
#include "DbArc.h"
#include "DbAttribute.h"
#include "DbCircle.h"
#include "DbDimension.h"
#include "DbEllipse.h"
#include "DbFace.h"
#include "DbLayerTable.h"
#include "DbLeader.h"
#include "DbMText.h"
#include "DbModelerEntities.h"
#include "DbPoint.h"
#include "DbPolygonMesh.h"
#include "DbPolyline.h"
#include "DbRay.h"
#include "DbTestHooks.h"
#include "DbText.h"
#include "DbTextStyleTable.h"
#include "DbViewport.h"
#include "EntityFixture.h"
#include "LateBound.h"
#include "HostModelerGeometryCreator.h"
#include "MemoryStream.h"
#include "Solidane.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

namespace {

const HRESULT kInvalidInput = static_cast<HRESULT>(0x80200005);
const HRESULT kNotImplemented = static_cast<HRESULT>(0x80200003);
const HRESULT kBadSolidSize = static_cast<HRESULT>(0x80200097);
const HRESULT kNotThatKind = static_cast<HRESULT>(0x8020012F);
const HRESULT kNullEntity = static_cast<HRESULT>(0x80200014);
// A coordinate that is not finite is refused where the point or list is read, before anything is made.
const HRESULT kNotFinite = E_INVALIDARG;

// Model space of a drawing whose current layer is "Walls", with Solidane's geometry made by the host's creator;
// the host's geometry records what it is asked unless a test turns recording off.
class Creation : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    Solidane::initialize();
    HostModelerGeometryCreator::registerService();
    HostModelerGeometry::recording() = HostModelerGeometry::Recording();
    HostModelerGeometry::recording().on = true;
    OdDbLayerTableRecordPtr walls = OdDbLayerTableRecord::createObject();
    walls->setName(L"Walls");
    wallsId = OdDbLayerTablePtr(db->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(walls.get());
    db->setCLAYER(wallsId);
    space = wrapperOf<IAcadBlock>(convertAdOc(db->getModelSpaceId()));
  }
  void TearDown() override {
    space.Release();
    db.release();
    HostModelerGeometry::recording() = HostModelerGeometry::Recording();
    HostModelerGeometryCreator::unregisterService();
    Solidane::uninitialize();
    Drawing::TearDown();
  }

  LONG count() {
    LONG n = -1;
    EXPECT_EQ(space->get_Count(&n), S_OK);
    return n;
  }
  static std::vector<std::string>& calls() { return HostModelerGeometry::recording().calls; }

  // The drawing object behind a wrapper.
  template <class T>
  OdSmartPtr<T> drawingOf(IUnknown* wrapper) {
    AcDbObjectId id;
    EXPECT_EQ(CComQIPtr<IAcadBaseObject>(wrapper)->GetBoundObjectId(&id), S_OK);
    return OdSmartPtr<T>(convertAdOc(id).safeOpenObject());
  }

  // The entity appended to model space with the drawing's defaults, closed again.
  AcDbObjectId append(OdDbEntityPtr entity) {
    entity->setDatabaseDefaults(db.get());
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return convertAdOc(ms->appendOdDbEntity(entity.get()));
  }

  // The coordinates of a polyline's vertices in order, each checked to be on the layer.
  template <class Vertex>
  static std::vector<double> positionsOn(OdDbObjectIteratorPtr it, const OdDbObjectId& layer) {
    std::vector<double> read;
    for (; !it->done(); it->step()) {
      OdSmartPtr<Vertex> vertex = it->entity();
      EXPECT_EQ(vertex->layerId(), layer);
      read.insert(read.end(), {vertex->position().x, vertex->position().y, vertex->position().z});
    }
    return read;
  }

  // A circle of the radius at the centre, in model space.
  AcDbObjectId addCircle(const OdGePoint3d& center, double radius) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(center);
    circle->setRadius(radius);
    return append(circle);
  }

  // An array of the wrappers of the objects as a client passes it to AddRegion.
  static VARIANT dispatchArray(const std::vector<IDispatch*>& objects) {
    SAFEARRAYBOUND bound = {static_cast<ULONG>(objects.size()), 0};
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = SafeArrayCreate(VT_DISPATCH, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) SafeArrayPutElement(v.parray, &i, objects[i]);
    return v;
  }

  // The wrappers in an array of IDispatch, as AddRegion answers it.
  static std::vector<CComPtr<IDispatch>> dispatchesOf(const VARIANT& v) {
    std::vector<CComPtr<IDispatch>> out;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_DISPATCH);
    if (v.vt != (VT_ARRAY | VT_DISPATCH)) return out;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    SafeArrayGetUBound(v.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> d;
      SafeArrayGetElement(v.parray, &i, &d.p);
      out.push_back(d);
    }
    return out;
  }

  // A region of a circle of the radius, made through AddRegion.
  CComPtr<IAcadRegion> regionOfCircle(double radius) {
    CComPtr<IDispatch> circle = wrapperOf<IDispatch>(addCircle(OdGePoint3d(0, 0, 0), radius));
    Var list(dispatchArray({circle}));
    Var made;
    EXPECT_EQ(space->AddRegion(list, &made.v), S_OK);
    std::vector<CComPtr<IDispatch>> regions = dispatchesOf(made);
    return regions.size() == 1 ? CComQIPtr<IAcadRegion>(regions[0]) : CComPtr<IAcadRegion>();
  }

  OdDbObjectId wallsId;
  CComPtr<IAcadBlock> space;
};

// ---- 3D polylines, any class, meshes

TEST_F(Creation, A3DPolylineGetsItsPointsAsVerticesWithTheDefaultsAndItselfLayerZero) {
  Var points(doubleArray({0, 0, 0, 1, 2, 3, 4, 5, 6}));
  CComPtr<IAcad3DPolyline> made;
  ASSERT_EQ(space->Add3DPoly(points, &made.p), S_OK);
  EXPECT_EQ(count(), 1);
  OdDb3dPolylinePtr polyline = drawingOf<OdDb3dPolyline>(made);
  EXPECT_EQ(polyline->ownerId(), db->getModelSpaceId());
  EXPECT_EQ(polyline->layerId(), db->getLayerZeroId());
  EXPECT_EQ(polyline->linetypeId(), db->getLinetypeByLayerId());
  EXPECT_EQ(positionsOn<OdDb3dPolylineVertex>(polyline->vertexIterator(), wallsId),
            (std::vector<double>{0, 0, 0, 1, 2, 3, 4, 5, 6}));
}

// Lists a member refuses: the answer, and nothing appended.
struct ListCase {
  const char* label;
  std::function<VARIANT()> list;
  HRESULT expected;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.label; }

class PointLists : public Creation, public testing::WithParamInterface<ListCase> {};

TEST_P(PointLists, ArePolylineAndMeshVerticesOrARefusalThatAppendsNothing) {
  Var list(GetParam().list());
  CComPtr<IAcad3DPolyline> polyline;
  EXPECT_EQ(space->Add3DPoly(list, &polyline.p), GetParam().expected);
  CComPtr<IAcadPolygonMesh> mesh;
  EXPECT_EQ(space->Add3DMesh(2, 2, list, &mesh.p), GetParam().expected);
  EXPECT_EQ(count(), SUCCEEDED(GetParam().expected) ? 2 : 0);
  EXPECT_EQ(polyline == nullptr, FAILED(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PointLists,
    testing::Values(
        ListCase{"Empty", [] { return doubles(std::vector<double>{}); }, S_OK},
        ListCase{"ByReferenceVariant",
                 [] {
                   static Var held(doubleArray({0, 0, 0, 1, 1, 1}));
                   return makeRef(VT_VARIANT, &held.v);
                 },
                 S_OK},
        ListCase{"TwoDimensional", [] { return doubles({0, 0, 0, 1, 1, 1}, 2); }, E_INVALIDARG},
        ListCase{"NotAMultipleOfThree", [] { return doubles({0, 0, 0, 1, 1}); }, E_INVALIDARG},
        ListCase{"ByReferenceArray",
                 [] {
                   static SAFEARRAY* array = doubleArray({0, 0, 0, 1, 1, 1});
                   return makeRef(VT_ARRAY | VT_R8, &array);
                 },
                 E_INVALIDARG},
        ListCase{"Text", [] { return makeBstr(L"0,0,0"); }, E_INVALIDARG},
        ListCase{"NotANumber", [] { return doubles({0, 0, 0, std::nan(""), 1, 1}); }, E_INVALIDARG},
        ListCase{"Unbounded", [] { return doubles({0, 0, HUGE_VAL, 1, 1, 1}); }, E_INVALIDARG}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Creation, AMeshTakesItsSizesAndEveryPointInOrder) {
  std::vector<double> grid;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) grid.insert(grid.end(), {double(i), double(j), double(i * j)});
  Var points(doubleArray(grid));
  CComPtr<IAcadPolygonMesh> made;
  ASSERT_EQ(space->Add3DMesh(3, 3, points, &made.p), S_OK);
  OdDbPolygonMeshPtr mesh = drawingOf<OdDbPolygonMesh>(made);
  EXPECT_EQ(mesh->mSize(), 3);
  EXPECT_EQ(mesh->nSize(), 3);
  EXPECT_EQ(mesh->layerId(), db->getLayerZeroId());
  std::vector<double> read;
  for (OdDbObjectIteratorPtr it = mesh->vertexIterator(); !it->done(); it->step()) {
    OdDbPolygonMeshVertexPtr vertex = it->entity();
    EXPECT_EQ(vertex->layerId(), wallsId);
    EXPECT_EQ(vertex->vertexType(), OdDb::k3dSimpleVertex);
    read.insert(read.end(), {vertex->position().x, vertex->position().y, vertex->position().z});
  }
  EXPECT_EQ(read, grid);
  // The number of points is not held to M x N.
  Var three(doubleArray({0, 0, 0, 1, 0, 0, 1, 1, 0}));
  CComPtr<IAcadPolygonMesh> short_;
  ASSERT_EQ(space->Add3DMesh(256, 2, three, &short_.p), S_OK);
  EXPECT_EQ(drawingOf<OdDbPolygonMesh>(short_)->mSize(), 256);
}

TEST_F(Creation, AMeshOfSizesOutsideTwoTo256IsRefusedBeforeTheBlockIsOpened) {
  Var points(doubleArray({0, 0, 0}));
  for (auto [m, n] : {std::pair<INT, INT>{1, 2}, {2, 1}, {257, 2}, {2, 257}, {-3, 2}}) {
    CComPtr<IAcadPolygonMesh> made;
    EXPECT_EQ(space->Add3DMesh(m, n, points, &made.p), E_INVALIDARG);
  }
  // Even on a wrapper bound to nothing, whose open would fail otherwise.
  CComQIPtr<IAcadBlock> unbound(create(CLSID_AcadModelSpace));
  EXPECT_EQ(unbound->Add3DMesh(1, 2, points, nullptr), E_POINTER);
  IAcadPolygonMesh* none = nullptr;
  EXPECT_EQ(unbound->Add3DMesh(1, 2, points, &none), E_INVALIDARG);
  EXPECT_EQ(count(), 0);
}

struct ClassCase {
  const char* label;
  const wchar_t* name;  // null: a null BSTR
  HRESULT expected;
  const wchar_t* made = nullptr;  // the drawing class made, when the name is not its own
};

void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.label; }

class CustomObjects : public Creation, public testing::WithParamInterface<ClassCase> {};

TEST_P(CustomObjects, AreAnyEntityClassByNameWithoutDefaults) {
  CComBSTR name(GetParam().name);
  CComPtr<IDispatch> made;
  EXPECT_EQ(space->AddCustomObject(GetParam().name ? name.m_str : nullptr, &made.p), GetParam().expected);
  EXPECT_EQ(count(), SUCCEEDED(GetParam().expected) ? 1 : 0);
  if (FAILED(GetParam().expected)) return;
  OdDbEntityPtr entity = drawingOf<OdDbEntity>(made);
  EXPECT_EQ(entity->isA()->name(), OdString(GetParam().made ? GetParam().made : GetParam().name));
  EXPECT_EQ(entity->layerId(), db->getLayerZeroId());
}

INSTANTIATE_TEST_SUITE_P(Names, CustomObjects,
                         testing::Values(ClassCase{"Line", L"OdDbLine", S_OK},
                                         ClassCase{"LineAsObjectNameAnswersIt", L"AcDbLine", S_OK, L"OdDbLine"},
                                         ClassCase{"MeshAsObjectNameAnswersIt", L"AcDbPolygonMesh", S_OK,
                                                   L"OdDbPolygonMesh"},
                                         ClassCase{"UnknownUnderEitherPrefix", L"AcDbNoSuchClass", E_INVALIDARG},
                                         ClassCase{"NotAnEntityAsObjectNameAnswersIt", L"AcDbLayerTableRecord",
                                                   kNotThatKind},
                                         ClassCase{"Mesh", L"OdDbPolygonMesh", S_OK},
                                         ClassCase{"Unknown", L"NoSuchClass", E_INVALIDARG},
                                         ClassCase{"Null", nullptr, E_INVALIDARG},
                                         ClassCase{"Empty", L"", E_INVALIDARG},
                                         ClassCase{"NotAnEntity", L"OdDbLayerTableRecord", kNotThatKind},
                                         ClassCase{"MakesNothing", L"OdDbEntity", kNotThatKind}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Creation, AClassTakenOutOfTheDictionaryIsNotFoundAndBackOnceLoaded) {
  CComPtr<IDispatch> made;
  OdDb3dPolyline::rxUninit();
  EXPECT_EQ(space->AddCustomObject(CComBSTR(L"OdDb3dPolyline"), &made.p), E_INVALIDARG);
  Var points(doubleArray({0, 0, 0}));
  CComPtr<IAcad3DPolyline> polyline;
  EXPECT_EQ(space->Add3DPoly(points, &polyline.p), static_cast<HRESULT>(0x80200000 | eNotInitializedYet));
  OdDb3dPolyline::rxInit();
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(space->AddCustomObject(CComBSTR(L"OdDb3dPolyline"), &made.p), S_OK);
  EXPECT_EQ(count(), 1);
}

// ---- failures of the wrapping

TEST_F(Creation, AnEntityWhoseWrapperCannotBeHadIsErasedAgain) {
  Var points(doubleArray({0, 0, 0, 1, 1, 1}));
  // Polylines name the line's co-class, whose wrapper does not answer IAcad3DPolyline.
  HostDoubles::setClassId(OdDb3dPolyline::desc(), CLSID_AcadLine);
  CComPtr<IAcad3DPolyline> polyline;
  EXPECT_EQ(space->Add3DPoly(points, &polyline.p), E_NOINTERFACE);
  EXPECT_EQ(polyline, nullptr);
  EXPECT_EQ(count(), 0);
  // A co-class no server serves.
  HostDoubles::setClassId(OdDb3dPolyline::desc(), IID_IAcadBlock);
  EXPECT_EQ(space->Add3DPoly(points, &polyline.p), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(count(), 0);
}

TEST_F(Creation, TheUcsNormalIsTheUcsAxesCrossedAndNotNormalised) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  db->setUCSYDIR(OdGeVector3d(0, c, s));
  OdGeVector3d n = AcAxCurrentUcsNormal(*db);
  EXPECT_NEAR(n.x, 0, 1e-15);
  EXPECT_NEAR(n.y, -s, 1e-15);
  EXPECT_NEAR(n.z, c, 1e-15);
  db->setUCSXDIR(OdGeVector3d(2, 0, 0));
  db->setUCSYDIR(OdGeVector3d(0, 3, 0));
  EXPECT_EQ(AcAxCurrentUcsNormal(*db), OdGeVector3d(0, 0, 6));
  EXPECT_EQ(AcAxWorldZNormal(*db), OdGeVector3d::kZAxis);
}

// ---- texts

// Where a two-variant member puts its entity, and the normal it gets there.
struct NormalCase {
  const char* label;
  OdDbObjectId (*container)(OdDbDatabase* db, OdDbObjectId block);
  bool ucsNormal;
};

void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.label; }

// Y turned about X by 0.5: the UCS normal is (0, -sin 0.5, cos 0.5).
const OdGeVector3d kTurnedY(0, std::cos(0.5), std::sin(0.5));
const OdGeVector3d kTurnedNormal(0, -std::sin(0.5), std::cos(0.5));

class Normals : public Creation, public testing::WithParamInterface<NormalCase> {
 protected:
  // The container of the case, in a drawing whose UCS is turned about X.
  CComPtr<IAcadBlock> container() {
    db->setUCSYDIR(kTurnedY);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(L"Door");
    const OdDbObjectId door = OdDbBlockTablePtr(db->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(block);
    block.release();
    return wrapperOf<IAcadBlock>(convertAdOc(GetParam().container(db.get(), door)));
  }
  OdGeVector3d expected() const { return GetParam().ucsNormal ? kTurnedNormal : OdGeVector3d::kZAxis; }
};

TEST_P(Normals, AMultilineTextTakesTheNormalOfItsContainerAndSitsAtTheInsertionPoint) {
  CComPtr<IAcadMText> made;
  ASSERT_EQ(container()->AddMText(Var(doubles({1, 2, 3})), 8, CComBSTR(L"two\\Plines"), &made.p), S_OK);
  OdDbMTextPtr text = drawingOf<OdDbMText>(made);
  EXPECT_TRUE(text->normal().isEqualTo(expected(), OdGeTol(1e-12))) << text->normal().y << ' ' << text->normal().z;
  EXPECT_EQ(text->location(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(text->width(), 8);
  EXPECT_EQ(text->contents(), OdString(L"two\\Plines"));
  EXPECT_EQ(text->layerId(), wallsId);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, Normals,
    testing::Values(NormalCase{"ModelSpace", [](OdDbDatabase* db, OdDbObjectId) { return db->getModelSpaceId(); }, true},
                    NormalCase{"PaperSpace", [](OdDbDatabase* db, OdDbObjectId) { return db->getPaperSpaceId(); }, true},
                    NormalCase{"Block", [](OdDbDatabase*, OdDbObjectId door) { return door; }, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The curves of two variants: their geometry read back, in the plane of the container's normal.
TEST_P(Normals, CurvesTakeTheNormalOfTheirContainerAndTheirArguments) {
  CComPtr<IAcadBlock> block = container();
  const OdGeTol tol(1e-12);
  CComPtr<IAcadArc> arc;
  ASSERT_EQ(block->AddArc(Var(doubles({1, 2, 3})), 2, 0.5, 2, &arc.p), S_OK);
  OdDbArcPtr a = drawingOf<OdDbArc>(arc);
  EXPECT_TRUE(a->normal().isEqualTo(expected(), tol));
  EXPECT_EQ(a->center(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(a->radius(), 2);
  EXPECT_EQ(a->startAngle(), 0.5);
  EXPECT_EQ(a->endAngle(), 2);
  EXPECT_EQ(a->layerId(), wallsId);

  CComPtr<IAcadCircle> circle;
  ASSERT_EQ(block->AddCircle(Var(doubles({4, 5, 6})), 1e-9, &circle.p), S_OK);
  OdDbCirclePtr c = drawingOf<OdDbCircle>(circle);
  EXPECT_TRUE(c->normal().isEqualTo(expected(), tol));
  EXPECT_EQ(c->center(), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(c->radius(), 1e-9);

  // The major axis lies in the plane of the normal: (3, 0, 0) is.
  CComPtr<IAcadEllipse> ellipse;
  ASSERT_EQ(block->AddEllipse(Var(doubles({0, 1, 0})), Var(doubles({3, 0, 0})), 0.5, &ellipse.p), S_OK);
  OdDbEllipsePtr e = drawingOf<OdDbEllipse>(ellipse);
  EXPECT_TRUE(e->normal().isEqualTo(expected(), tol));
  EXPECT_EQ(e->center(), OdGePoint3d(0, 1, 0));
  EXPECT_TRUE(e->majorAxis().isEqualTo(OdGeVector3d(3, 0, 0), tol));
  EXPECT_EQ(e->radiusRatio(), 0.5);
  EXPECT_EQ(e->startAngle(), 0);
  EXPECT_NEAR(e->endAngle(), 2 * M_PI, 1e-15);

  CComPtr<IAcadLWPolyline> light;
  ASSERT_EQ(block->AddLightWeightPolyline(Var(doubles({0, 0, 4, 0, 4, 3})), &light.p), S_OK);
  OdDbPolylinePtr l = drawingOf<OdDbPolyline>(light);
  EXPECT_TRUE(l->normal().isEqualTo(expected(), tol));
  ASSERT_EQ(l->numVerts(), 3u);
  const OdGePoint2d corners[] = {{0, 0}, {4, 0}, {4, 3}};
  for (unsigned int i = 0; i < 3; ++i) {
    OdGePoint2d p;
    l->getPointAt(i, p);
    EXPECT_EQ(p, corners[i]);
    double start = -2, end = -2;
    l->getWidthsAt(i, start, end);
    EXPECT_EQ(l->getBulgeAt(i), 0);
    EXPECT_EQ(start, 0);  // no width given: the constant width
    EXPECT_EQ(end, 0);
  }
  EXPECT_FALSE(l->isClosed());

  CComPtr<IAcadPolyline> polyline;
  ASSERT_EQ(block->AddPolyline(Var(doubles({0, 0, 0, 4, 0, 0, 4, 3, 0})), &polyline.p), S_OK);
  OdDb2dPolylinePtr p = drawingOf<OdDb2dPolyline>(polyline);
  EXPECT_TRUE(p->normal().isEqualTo(expected(), tol));
  EXPECT_EQ(p->layerId(), wallsId);
  EXPECT_EQ(positionsOn<OdDb2dVertex>(p->vertexIterator(), wallsId), (std::vector<double>{0, 0, 0, 4, 0, 0, 4, 3, 0}));
}

// A curve member's refusal: its answer, and the block as it was.
struct CurveCase {
  const char* label;
  std::function<HRESULT(IAcadBlock*)> add;
  HRESULT expected;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.label; }

class Curves : public Creation, public testing::WithParamInterface<CurveCase> {};

TEST_P(Curves, AreMadeOrRefusedWithNothingAppended) {
  EXPECT_EQ(GetParam().add(space), GetParam().expected);
  EXPECT_EQ(count(), SUCCEEDED(GetParam().expected) ? 1 : 0);
}

const HRESULT kDegenerate = static_cast<HRESULT>(0x80200000 | convertAdOc(eDegenerateGeometry));
const HRESULT kRefusedEllipse = static_cast<HRESULT>(0x80200000 | convertAdOc(eInvalidContext));
const HRESULT kBadRadius = static_cast<HRESULT>(0x80200099);
const HRESULT kNoPoint = static_cast<HRESULT>(0x80210010);
const double kNaN = std::nan("");

HRESULT addArc(IAcadBlock* b, std::vector<double> center, double r, double start, double end) {
  CComPtr<IAcadArc> made;
  return b->AddArc(Var(doubles(center)), r, start, end, &made.p);
}
HRESULT addCircle(IAcadBlock* b, std::vector<double> center, double r) {
  CComPtr<IAcadCircle> made;
  return b->AddCircle(Var(doubles(center)), r, &made.p);
}
HRESULT addEllipse(IAcadBlock* b, std::vector<double> center, std::vector<double> axis, double ratio) {
  CComPtr<IAcadEllipse> made;
  return b->AddEllipse(Var(doubles(center)), Var(doubles(axis)), ratio, &made.p);
}
HRESULT addLight(IAcadBlock* b, VARIANT list) {
  Var held(list);
  CComPtr<IAcadLWPolyline> made;
  return b->AddLightWeightPolyline(held, &made.p);
}
HRESULT addPolyline(IAcadBlock* b, VARIANT list) {
  Var held(list);
  CComPtr<IAcadPolyline> made;
  return b->AddPolyline(held, &made.p);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Curves,
    testing::Values(
        CurveCase{"ArcOfRadiusZeroIsDegenerate", [](IAcadBlock* b) { return addArc(b, {0, 0, 0}, 0, 0, 1); },
                  kDegenerate},
        CurveCase{"ArcOfTinyRadiusIsDegenerate", [](IAcadBlock* b) { return addArc(b, {0, 0, 0}, 1e-12, 0, 1); },
                  kDegenerate},
        CurveCase{"ArcOfNegativeRadius", [](IAcadBlock* b) { return addArc(b, {0, 0, 0}, -1, 0, 1); }, kInvalidInput},
        CurveCase{"ArcAngleNotANumber", [](IAcadBlock* b) { return addArc(b, {0, 0, 0}, 1, kNaN, 1); },
                  kInvalidInput},
        CurveCase{"ArcCentreUnbounded", [](IAcadBlock* b) { return addArc(b, {HUGE_VAL, 0, 0}, 1, 0, 1); },
                  kNotFinite},
        CurveCase{"ArcCentreOfTwoNumbers", [](IAcadBlock* b) { return addArc(b, {0, 0}, 1, 0, 1); }, kNoPoint},
        CurveCase{"ArcNullOut",
                  [](IAcadBlock* b) { return b->AddArc(Var(doubles({0, 0, 0})), 1, 0, 1, nullptr); }, E_POINTER},
        CurveCase{"CircleOfRadius1e-11", [](IAcadBlock* b) { return addCircle(b, {0, 0, 0}, 1e-11); }, kBadRadius},
        CurveCase{"CircleOfRadius1e-10", [](IAcadBlock* b) { return addCircle(b, {0, 0, 0}, 1e-10); }, kBadRadius},
        CurveCase{"CircleOfRadius1e-9", [](IAcadBlock* b) { return addCircle(b, {0, 0, 0}, 1e-9); }, S_OK},
        CurveCase{"CircleRadiusNotANumber", [](IAcadBlock* b) { return addCircle(b, {0, 0, 0}, kNaN); },
                  kInvalidInput},
        CurveCase{"CircleRadiusUnbounded", [](IAcadBlock* b) { return addCircle(b, {0, 0, 0}, HUGE_VAL); },
                  kInvalidInput},
        CurveCase{"CircleCentreNotANumber", [](IAcadBlock* b) { return addCircle(b, {0, kNaN, 0}, 1); },
                  kNotFinite},
        CurveCase{"CircleBadCentreBeforeItsRadius", [](IAcadBlock* b) { return addCircle(b, {0, 0}, 0); }, kNoPoint},
        CurveCase{"EllipseRatioAboveOne", [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {1, 0, 0}, 1.5); },
                  kRefusedEllipse},
        CurveCase{"EllipseRatioZero", [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {1, 0, 0}, 0); },
                  kRefusedEllipse},
        CurveCase{"EllipseRatioOne", [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {1, 0, 0}, 1); }, S_OK},
        CurveCase{"EllipseAxisAlongTheNormal",
                  [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {0, 0, 2}, 0.5); }, kRefusedEllipse},
        CurveCase{"EllipseRatioNotANumber", [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {1, 0, 0}, kNaN); },
                  kInvalidInput},
        CurveCase{"EllipseAxisUnbounded",
                  [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {HUGE_VAL, 0, 0}, 0.5); }, kNotFinite},
        CurveCase{"EllipseAxisOfTwoNumbers", [](IAcadBlock* b) { return addEllipse(b, {0, 0, 0}, {1, 0}, 0.5); },
                  kNoPoint},
        CurveCase{"LightweightOfFiveNumbers", [](IAcadBlock* b) { return addLight(b, doubles({0, 0, 1, 1, 2})); },
                  E_INVALIDARG},
        CurveCase{"LightweightByReferenceArray",
                  [](IAcadBlock* b) {
                    static SAFEARRAY* array = doubleArray({0, 0, 1, 1});
                    return addLight(b, makeRef(VT_ARRAY | VT_R8, &array));
                  },
                  E_INVALIDARG},
        CurveCase{"LightweightByReferenceVariant",
                  [](IAcadBlock* b) {
                    static Var held(doubleArray({0, 0, 1, 1}));
                    return addLight(b, makeRef(VT_VARIANT, &held.v));
                  },
                  S_OK},
        CurveCase{"LightweightNotANumber", [](IAcadBlock* b) { return addLight(b, doubles({0, 0, kNaN, 1})); },
                  kNotFinite},
        CurveCase{"LightweightTwoDimensional", [](IAcadBlock* b) { return addLight(b, doubles({0, 0, 1, 1}, 2)); },
                  E_INVALIDARG},
        CurveCase{"PolylineTwoDimensional",
                  [](IAcadBlock* b) { return addPolyline(b, doubles({0, 0, 0, 1, 1, 1}, 2)); }, E_INVALIDARG},
        CurveCase{"PolylineNotAMultipleOfThree",
                  [](IAcadBlock* b) { return addPolyline(b, doubles({0, 0, 0, 1})); }, E_INVALIDARG},
        CurveCase{"PolylineUnbounded",
                  [](IAcadBlock* b) { return addPolyline(b, doubles({0, 0, 0, 1, HUGE_VAL, 1})); }, kNotFinite},
        CurveCase{"PolylineText", [](IAcadBlock* b) { return addPolyline(b, makeBstr(L"0,0,0")); }, E_INVALIDARG}),
    [](const auto& info) {
      std::string name(info.param.label);
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

// ---- 3D faces

TEST_F(Creation, AFaceTakesItsFourCornersAndNoDefaultsOrARefusalThatAppendsNothing) {
  CComPtr<IAcad3DFace> made;
  ASSERT_EQ(space->Add3DFace(Var(doubles({0, 0, 0})), Var(doubles({2, 0, 0})), Var(doubles({2, 2, 1})),
                             Var(doubles({0, 2, 1})), &made.p),
            S_OK);
  OdDbFacePtr face = drawingOf<OdDbFace>(made);
  const OdGePoint3d corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 1}};
  for (OdUInt16 i = 0; i < 4; ++i) {
    OdGePoint3d corner;
    face->getVertexAt(i, corner);
    EXPECT_EQ(corner, corners[i]);
    bool visible = false;
    face->isEdgeVisibleAt(i, visible);
    EXPECT_TRUE(visible);
  }
  // No defaults of the drawing: appended without a layer, it is put on layer 0.
  EXPECT_EQ(face->layerId(), db->getLayerZeroId());
  for (const std::vector<double>& fourth : {std::vector<double>{0, 2}, std::vector<double>{0, 2, std::nan("")}}) {
    CComPtr<IAcad3DFace> refused;
    EXPECT_EQ(space->Add3DFace(Var(doubles({0, 0, 0})), Var(doubles({2, 0, 0})), Var(doubles({2, 2, 1})),
                               Var(doubles(fourth)), &refused.p),
              fourth.size() == 2 ? static_cast<HRESULT>(0x80210010) : kNotFinite);
  }
  EXPECT_EQ(count(), 1);
}

TEST_F(Creation, AMultilineTextTakesTheDrawingsTextSizeUnlessItsStyleHasAFixedHeight) {
  db->setTEXTSIZE(0.7);
  {
    OdDbTextStyleTableRecordPtr standard = db->getTextStyleStandardId().safeOpenObject(OdDb::kForWrite);
    standard->setTextSize(0.0);
  }
  CComPtr<IAcadMText> free;
  ASSERT_EQ(space->AddMText(Var(doubles({0, 0, 0})), 0, CComBSTR(L"a"), &free.p), S_OK);
  EXPECT_EQ(drawingOf<OdDbMText>(free)->textHeight(), 0.7);
  {
    OdDbTextStyleTableRecordPtr standard = db->getTextStyleStandardId().safeOpenObject(OdDb::kForWrite);
    standard->setTextSize(2.5);
  }
  CComPtr<IAcadMText> fixed;
  ASSERT_EQ(space->AddMText(Var(doubles({0, 0, 0})), 0, nullptr, &fixed.p), S_OK);
  EXPECT_EQ(drawingOf<OdDbMText>(fixed)->textHeight(), 0.7);
  EXPECT_EQ(drawingOf<OdDbMText>(fixed)->contents(), OdString());
}

TEST_F(Creation, AMultilineTextRefusedLeavesNothing) {
  CComPtr<IAcadMText> made;
  EXPECT_EQ(space->AddMText(Var(doubles({0, 0})), 1, CComBSTR(L"a"), &made.p), static_cast<HRESULT>(0x80210010));
  EXPECT_EQ(space->AddMText(Var(doubles({0, 0, std::nan("")})), 1, CComBSTR(L"a"), &made.p), kNotFinite);
  EXPECT_EQ(space->AddMText(Var(doubles({0, 0, 0})), -1, CComBSTR(L"a"), &made.p), kInvalidInput);
  EXPECT_EQ(space->AddMText(Var(doubles({0, 0, 0})), 1, CComBSTR(L"a"), nullptr), E_POINTER);
  // A current text style that is a record of another table.
  OdDbTestHooks::setTextStyleTableId(db.get(), db->getLayerTableId());
  db->setTEXTSTYLE(wallsId);
  EXPECT_EQ(space->AddMText(Var(doubles({0, 0, 0})), 1, CComBSTR(L"a"), &made.p), kNotThatKind);
  EXPECT_EQ(count(), 0);
}

struct AttributeCase {
  const char* label;
  double height;
  int mode;
  const wchar_t* prompt;  // null: a null BSTR
  const wchar_t* tag;
  const wchar_t* value;
  HRESULT expected;
  const char* flags;  // invisible, constant, verifiable, preset as "icvp" or "-"
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.label; }

class Attributes : public Creation, public testing::WithParamInterface<AttributeCase> {};

TEST_P(Attributes, AreDefinitionsWithTheirModeOrARefusalThatAppendsNothing) {
  const AttributeCase& c = GetParam();
  CComBSTR prompt(c.prompt), tag(c.tag), value(c.value);
  CComPtr<IAcadAttribute> made;
  EXPECT_EQ(space->AddAttribute(c.height, static_cast<AcAttributeMode>(c.mode), c.prompt ? prompt.m_str : nullptr,
                                Var(doubles({4, 5, 0})), c.tag ? tag.m_str : nullptr, c.value ? value.m_str : nullptr,
                                &made.p),
            c.expected);
  EXPECT_EQ(count(), SUCCEEDED(c.expected) ? 1 : 0);
  if (FAILED(c.expected)) return;
  OdDbAttributeDefinitionPtr definition = drawingOf<OdDbAttributeDefinition>(made);
  const std::string flags = std::string(definition->isInvisible() ? "i" : "") + (definition->isConstant() ? "c" : "") +
                            (definition->isVerifiable() ? "v" : "") + (definition->isPreset() ? "p" : "");
  EXPECT_EQ(flags.empty() ? "-" : flags, c.flags);
  EXPECT_EQ(definition->prompt(), OdString(c.prompt));
  EXPECT_EQ(definition->tag(), OdString(c.tag));
  EXPECT_EQ(definition->textString(), OdString(c.value));
  EXPECT_EQ(definition->position(), OdGePoint3d(4, 5, 0));
  EXPECT_EQ(definition->height(), c.height);
  EXPECT_EQ(definition->layerId(), wallsId);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Attributes,
    testing::Values(AttributeCase{"InvisibleConstant", 2, 3, L"Number?", L"NUMBER", L"101", S_OK, "ic"},
                    AttributeCase{"VerifyPreset", 2, 12, L"Number?", L"NUMBER", L"101", S_OK, "vp"},
                    AttributeCase{"LockPositionIsNotApplied", 2, 16, L"Number?", L"NUMBER", L"101", S_OK, "-"},
                    AttributeCase{"EmptyValue", 1, 0, L"Number?", L"NUMBER", L"", S_OK, "-"},
                    AttributeCase{"NullValue", 1, 0, L"Number?", L"NUMBER", nullptr, E_INVALIDARG, ""},
                    AttributeCase{"EmptyPrompt", 1, 0, L"", L"NUMBER", L"101", E_INVALIDARG, ""},
                    AttributeCase{"NullTag", 1, 0, L"Number?", nullptr, L"101", E_INVALIDARG, ""},
                    AttributeCase{"EmptyTag", 1, 0, L"Number?", L"", L"101", E_INVALIDARG, ""},
                    AttributeCase{"NoHeight", 0, 0, L"Number?", L"NUMBER", L"101", kInvalidInput, ""},
                    AttributeCase{"HeightNotANumber", std::nan(""), 0, L"Number?", L"NUMBER", L"101", kInvalidInput,
                                  ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Creation, AnAttributeAtABadPointAppendsNothing) {
  CComPtr<IAcadAttribute> made;
  EXPECT_EQ(space->AddAttribute(1, acAttributeModeNormal, CComBSTR(L"P"), Var(doubles({1, 2})), CComBSTR(L"T"),
                                CComBSTR(L"V"), &made.p),
            static_cast<HRESULT>(0x80210010));
  EXPECT_EQ(count(), 0);
}

// ---- solids on the recording geometry

struct SolidCase {
  const char* label;
  std::function<HRESULT(IAcadBlock*, IAcad3DSolid**)> add;
  HRESULT expected;
  std::vector<std::string> calls;
};

void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.label; }

class Primitives : public Creation, public testing::WithParamInterface<SolidCase> {};

TEST_P(Primitives, RunThePrimitiveThenTheMoveOrRefuseBeforeAnything) {
  CComPtr<IAcad3DSolid> made;
  EXPECT_EQ(GetParam().add(space, &made.p), GetParam().expected);
  EXPECT_EQ(calls(), GetParam().calls);
  EXPECT_EQ(count(), SUCCEEDED(GetParam().expected) ? 1 : 0);
  if (FAILED(GetParam().expected)) return;
  OdDb3dSolidPtr solid = drawingOf<OdDb3dSolid>(made);
  EXPECT_FALSE(solid->body().isNull());
  EXPECT_EQ(solid->layerId(), wallsId);
}

const std::string kUnmoved = "transformBy 1 0 0 0 0 1 0 0 0 0 1 0";

INSTANTIATE_TEST_SUITE_P(
    Members, Primitives,
    testing::Values(
        SolidCase{"Box",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({1, 2, 3})), 2, 4, 6, s); },
                  S_OK,
                  {"createBox 2 4 6", "transformBy 1 0 0 1 0 1 0 2 0 0 1 3"}},
        SolidCase{"Cone", [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCone(Var(doubles({0, 0, 0})), 2, 10, s); },
                  S_OK, {"createFrustum 10 2 2 0", kUnmoved}},
        SolidCase{"Cylinder",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCylinder(Var(doubles({0, 0, -1})), 1e-9, 3, s); },
                  S_OK, {"createFrustum 3 1e-09 1e-09 1e-09", "transformBy 1 0 0 0 0 1 0 0 0 0 1 -1"}},
        SolidCase{"EllipticalCone",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddEllipticalCone(Var(doubles({0, 0, 0})), 3, 5, 2, s); },
                  S_OK, {"createFrustum 2 3 5 0", kUnmoved}},
        SolidCase{"EllipticalCylinder",
                  [](IAcadBlock* b, IAcad3DSolid** s) {
                    return b->AddEllipticalCylinder(Var(doubles({0, 0, 0})), 3, 1, 2, s);
                  },
                  S_OK, {"createFrustum 2 3 1 3", kUnmoved}},
        SolidCase{"BoxOfNoWidth",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({0, 0, 0})), 2, 0, 6, s); },
                  kBadSolidSize, {}},
        SolidCase{"BoxOfNegativeHeight",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({0, 0, 0})), 2, 4, -6, s); },
                  kBadSolidSize, {}},
        SolidCase{"BoxNotANumber",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({0, 0, 0})), std::nan(""), 4, 6, s); },
                  kBadSolidSize, {}},
        SolidCase{"BoxUnbounded",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({0, 0, 0})), HUGE_VAL, 4, 6, s); },
                  kBadSolidSize, {}},
        SolidCase{"CylinderOfTenthOfANanometre",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCylinder(Var(doubles({0, 0, 0})), 1e-10, 3, s); },
                  kBadSolidSize, {}},
        SolidCase{"ConeNotANumber",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCone(Var(doubles({0, 0, 0})), 2, std::nan(""), s); },
                  kBadSolidSize, {}},
        SolidCase{"EllipticalConeOfNoMinorRadius",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddEllipticalCone(Var(doubles({0, 0, 0})), 3, 0, 2, s); },
                  kBadSolidSize, {}},
        SolidCase{"EllipticalCylinderUnbounded",
                  [](IAcadBlock* b, IAcad3DSolid** s) {
                    return b->AddEllipticalCylinder(Var(doubles({0, 0, 0})), 3, 1, -HUGE_VAL, s);
                  },
                  kBadSolidSize, {}},
        SolidCase{"ConeOfAHugeRadiusAndHeight",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCone(Var(doubles({0, 0, 0})), 1e300, 1e300, s); },
                  kBadSolidSize, {}},
        SolidCase{"BoxAboveTheLargestSize",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({0, 0, 0})), 2, 1.0000001e10, 6, s); },
                  kBadSolidSize, {}},
        SolidCase{"CylinderOfTheLargestSize",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCylinder(Var(doubles({0, 0, 0})), 1e10, 1e10, s); },
                  S_OK, {"createFrustum 1e+10 1e+10 1e+10 1e+10", kUnmoved}},
        SolidCase{"CentreOfTwoDoubles",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCone(Var(doubles({0, 0})), 0, 10, s); },
                  static_cast<HRESULT>(0x80210010), {}},
        SolidCase{"CentreUnbounded",
                  [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({HUGE_VAL, 0, 0})), 2, 4, 6, s); },
                  E_INVALIDARG, {}},
        SolidCase{"NullResult", [](IAcadBlock* b, IAcad3DSolid**) { return b->AddBox(Var(doubles({0, 0, 0})), 2, 4, 6, nullptr); },
                  E_POINTER, {}}),
    [](const auto& info) { return std::string(info.param.label); });

#ifdef MORV_HAVE_OCCT_CHECK
// The shape of a modeler entity as OpenCASCADE measures it.
acistest::OcctCheck measured(const OdDbModelerGeometryEntity& entity) {
  OdMemoryStreamPtr sat = OdMemoryStream::createNew();
  EXPECT_EQ(entity.acisOut(sat.get(), 0), eOk);
  sat->rewind();
  ACIS::File file;
  int version = 0;
  EXPECT_TRUE(file.In(sat.get(), &version, true, nullptr, true));
  return acistest::checkWithOcct(file);
}
#endif

struct RealCase {
  const char* label;
  std::function<HRESULT(IAcadBlock*, IAcad3DSolid**)> add;
  OdGePoint3d min, max;
  double volume;  // 0: OpenCASCADE has no surface for the shape (an elliptic cone); its extents tell the radii
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.label; }

class RealPrimitives : public Creation, public testing::WithParamInterface<RealCase> {};

TEST_P(RealPrimitives, AreTheModelersBodiesMovedToTheirPlace) {
  HostModelerGeometry::recording().on = false;
  CComPtr<IAcad3DSolid> made;
  ASSERT_EQ(GetParam().add(space, &made.p), S_OK);
  OdDb3dSolidPtr solid = drawingOf<OdDb3dSolid>(made);
  OdGeExtents3d box;
  ASSERT_EQ(solid->getGeomExtents(box), eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(GetParam().min, OdGeTol(1e-9))) << box.minPoint().x << ' ' << box.minPoint().y;
  EXPECT_TRUE(box.maxPoint().isEqualTo(GetParam().max, OdGeTol(1e-9))) << box.maxPoint().x << ' ' << box.maxPoint().y;
#ifdef MORV_HAVE_OCCT_CHECK
  if (GetParam().volume == 0) return;
  const acistest::OcctCheck check = measured(*solid);
  EXPECT_TRUE(check.solid) << check.problem;
  EXPECT_NEAR(check.volume, GetParam().volume, 1e-6 * GetParam().volume);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Members, RealPrimitives,
    testing::Values(
        RealCase{"Box", [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddBox(Var(doubles({1, 2, 3})), 2, 4, 6, s); },
                 {0, 0, 0}, {2, 4, 6}, 48},
        RealCase{"Cylinder",
                 [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCylinder(Var(doubles({0, 0, 0})), 1, 3, s); },
                 {-1, -1, -1.5}, {1, 1, 1.5}, 3 * M_PI},
        RealCase{"Cone", [](IAcadBlock* b, IAcad3DSolid** s) { return b->AddCone(Var(doubles({0, 5, 0})), 2, 3, s); },
                 {-2, 3, -1.5}, {2, 7, 1.5}, 4 * M_PI},
        RealCase{"EllipticalCone",
                 [](IAcadBlock* b, IAcad3DSolid** s) {
                   return b->AddEllipticalCone(Var(doubles({10, 0, 0})), 3, 2, 4, s);
                 },
                 {7, -2, -2}, {13, 2, 2}, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Creation, APrimitiveThatLeavesNoBodyIsRefusedAndNothingAppended) {
  HostModelerGeometry::recording().bodyType = 0;
  CComPtr<IAcad3DSolid> made;
  EXPECT_EQ(space->AddBox(Var(doubles({0, 0, 0})), 2, 4, 6, &made.p), kInvalidInput);
  EXPECT_EQ(space->AddCone(Var(doubles({0, 0, 0})), 2, 4, &made.p), kInvalidInput);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(made, nullptr);
}

TEST_F(Creation, WithoutACreatorServiceNoSolidIsMade) {
  HostModelerGeometryCreator::unregisterService();
  CComPtr<IAcad3DSolid> made;
  EXPECT_EQ(space->AddBox(Var(doubles({0, 0, 0})), 2, 4, 6, &made.p), static_cast<HRESULT>(0x80200000 | eNoService));
  HostModelerGeometryCreator::registerService();
  EXPECT_EQ(count(), 0);
}

TEST_F(Creation, ExtrusionsRunOnTheProfileBeforeAnythingIsAppended) {
  CComPtr<IAcadRegion> profile = regionOfCircle(1);
  ASSERT_NE(profile, nullptr);
  const LONG before = count();
  CComPtr<IAcad3DSolid> made;
  ASSERT_EQ(space->AddExtrudedSolid(profile, 5, 0.25, &made.p), S_OK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"extrude 5 0.25"}));
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(drawingOf<OdDb3dSolid>(made)->layerId(), wallsId);

  // Along a path: a line of this library; the taper is 0.
  CComPtr<IDispatch> line = wrapperOf<IDispatch>(addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4)));
  calls().clear();
  CComPtr<IAcad3DSolid> swept;
  ASSERT_EQ(space->AddExtrudedSolidAlongPath(profile, line, &swept.p), S_OK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"extrudeAlongPath 0"}));
  EXPECT_EQ(count(), before + 3);  // the line too
}

struct ExtrusionCase {
  const char* label;
  std::function<HRESULT(Creation&, IAcadRegion*, IDispatch* line, IDispatch* text, IAcad3DSolid**)> add;
  HRESULT expected;
};

void PrintTo(const ExtrusionCase& c, std::ostream* os) { *os << c.label; }

class ExtrusionFailures : public Creation, public testing::WithParamInterface<ExtrusionCase> {
 public:
  IAcadBlock* block() { return space; }
};

TEST_P(ExtrusionFailures, AppendNothing) {
  CComPtr<IAcadRegion> profile = regionOfCircle(1);
  ASSERT_NE(profile, nullptr);
  CComPtr<IDispatch> line = wrapperOf<IDispatch>(addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4)));
  const AcDbObjectId textId = append(OdDbText::createObject());
  CComPtr<IDispatch> label = wrapperOf<IDispatch>(textId);
  const LONG before = count();
  CComPtr<IAcad3DSolid> made;
  EXPECT_EQ(GetParam().add(*this, profile, line, label, &made.p), GetParam().expected);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(count(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtrusionFailures,
    testing::Values(
        ExtrusionCase{"Refused",
                      [](Creation& c, IAcadRegion* p, IDispatch*, IDispatch*, IAcad3DSolid** s) {
                        HostModelerGeometry::recording().extrudeAnswer = eNotImplemented;
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolid(p, 5, 0, s);
                      },
                      kNotImplemented},
        ExtrusionCase{"NullProfile",
                      [](Creation& c, IAcadRegion*, IDispatch*, IDispatch*, IAcad3DSolid** s) {
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolid(nullptr, 5, 0, s);
                      },
                      kNullEntity},
        ExtrusionCase{"ProfileThatIsALine",
                      [](Creation& c, IAcadRegion*, IDispatch* line, IDispatch*, IAcad3DSolid** s) {
                        // Any wrapper answers ObjectID in the same place.
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolid(
                            reinterpret_cast<IAcadRegion*>(line), 5, 0, s);
                      },
                      kNotThatKind},
        ExtrusionCase{"AlongPathRefused",
                      [](Creation& c, IAcadRegion* p, IDispatch* line, IDispatch*, IAcad3DSolid** s) {
                        HostModelerGeometry::recording().extrudeAlongPathAnswer = eInvalidInput;
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolidAlongPath(p, line, s);
                      },
                      kInvalidInput},
        ExtrusionCase{"AlongAText",
                      [](Creation& c, IAcadRegion* p, IDispatch*, IDispatch* text, IAcad3DSolid** s) {
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolidAlongPath(p, text, s);
                      },
                      kNotThatKind},
        ExtrusionCase{"AlongNothing",
                      [](Creation& c, IAcadRegion* p, IDispatch*, IDispatch*, IAcad3DSolid** s) {
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolidAlongPath(p, nullptr, s);
                      },
                      E_POINTER},
        ExtrusionCase{"AlongAForeignObject",
                      [](Creation& c, IAcadRegion* p, IDispatch*, IDispatch*, IAcad3DSolid** s) {
                        CComPtr<IDispatch> foreign;
                        foreign.Attach(new ValueObject(makeI4(1)));
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolidAlongPath(p, foreign, s);
                      },
                      E_NOINTERFACE},
        ExtrusionCase{"NullProfileAndPath",
                      [](Creation& c, IAcadRegion*, IDispatch*, IDispatch*, IAcad3DSolid** s) {
                        return static_cast<ExtrusionFailures&>(c).block()->AddExtrudedSolidAlongPath(nullptr, nullptr, s);
                      },
                      kNullEntity}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Creation, TheModelerGeometryOfThisBuildExtrudesOrRefusesWithNothingAppended) {
  CComPtr<IAcadRegion> profile = regionOfCircle(1);
  ASSERT_NE(profile, nullptr);
  HostModelerGeometry::recording().on = false;
  const LONG before = count();
  CComPtr<IAcad3DSolid> made;
  const HRESULT hr = space->AddExtrudedSolid(profile, 5, 0, &made.p);
  if (hr == kNotImplemented) {
    EXPECT_EQ(count(), before);
    return;
  }
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(count(), before + 1);
}

// ---- regions


TEST_F(Creation, TwoCirclesGiveTwoRegionsAndStayAsTheyWere) {
  const AcDbObjectId first = addCircle(OdGePoint3d(0, 0, 0), 2);
  const AcDbObjectId second = addCircle(OdGePoint3d(10, 0, 0), 3);
  Var list(dispatchArray({wrapperOf<IDispatch>(first), wrapperOf<IDispatch>(second)}));
  Var made;
  ASSERT_EQ(space->AddRegion(list, &made.v), S_OK);
  std::vector<CComPtr<IDispatch>> regions = dispatchesOf(made);
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(count(), 4);
  const double radii[] = {2, 3};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(CComQIPtr<IAcadRegion>(regions[i]), nullptr);
    OdDbRegionPtr region = drawingOf<OdDbRegion>(regions[i]);
    EXPECT_EQ(region->layerId(), wallsId);
    ASSERT_FALSE(region->body().isNull());
#ifdef MORV_HAVE_OCCT_CHECK
    EXPECT_NEAR(measured(*region).area, M_PI * radii[i] * radii[i], 1e-6);
#endif
  }
  OdDbCirclePtr circle = convertAdOc(first).safeOpenObject();
  EXPECT_FALSE(circle->isErased());
  EXPECT_EQ(circle->radius(), 2);
  EXPECT_EQ(circle->center(), OdGePoint3d(0, 0, 0));
}

// ---- explode of regions and meshes, reached by name as a script reaches it

// The pieces Explode answers when called by name on the object.
std::vector<CComPtr<IDispatch>> explodedByName(IDispatch* object, HRESULT& hr) {
  LateBound late{CComPtr<IDispatch>(object)};
  Var pieces;
  hr = late.call(L"Explode", {}, &pieces.v);
  std::vector<CComPtr<IDispatch>> out;
  if (FAILED(hr)) {
    EXPECT_EQ(pieces.v.vt, VT_EMPTY);
    return out;
  }
  EXPECT_EQ(pieces.v.vt, VT_ARRAY | VT_DISPATCH);
  for (LONG i = 0; pieces.v.vt == (VT_ARRAY | VT_DISPATCH) && i < LONG(pieces.v.parray->rgsabound[0].cElements); ++i) {
    CComPtr<IDispatch> d;
    SafeArrayGetElement(pieces.v.parray, &i, &d.p);
    out.push_back(d);
  }
  return out;
}

TEST_F(Creation, ARegionOfFourLinesExplodesIntoTheFourSidesOfItsBoundaryAndStays) {
  HostModelerGeometry::recording().on = false;
  const OdGePoint3d corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
  std::vector<CComPtr<IDispatch>> sideWrappers;
  for (int k = 0; k < 4; ++k) sideWrappers.push_back(wrapperOf<IDispatch>(addLine(corners[k], corners[(k + 1) % 4])));
  Var list(dispatchArray({sideWrappers[0], sideWrappers[1], sideWrappers[2], sideWrappers[3]}));
  Var made;
  ASSERT_EQ(space->AddRegion(list, &made.v), S_OK);
  std::vector<CComPtr<IDispatch>> regions = dispatchesOf(made);
  ASSERT_EQ(regions.size(), 1u);
  HRESULT hr = E_FAIL;
  const std::vector<CComPtr<IDispatch>> pieces = explodedByName(regions[0], hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(count(), 4 + 1 + 4);
  // The sides, each as a line between two neighbouring corners, every side once.
  std::set<std::pair<int, int>> sides;
  for (const CComPtr<IDispatch>& piece : pieces) {
    ASSERT_NE(CComQIPtr<IAcadLine>(piece), nullptr);
    OdDbLinePtr line = drawingOf<OdDbLine>(piece);
    EXPECT_EQ(line->ownerId(), db->getModelSpaceId());
    auto cornerOf = [&](const OdGePoint3d& p) {
      for (int k = 0; k < 4; ++k)
        if (p.distanceTo(corners[k]) < 1e-9) return k;
      ADD_FAILURE() << "no corner at " << p.x << ',' << p.y << ',' << p.z;
      return -1;
    };
    const int a = cornerOf(line->startPoint());
    const int b = cornerOf(line->endPoint());
    EXPECT_EQ((std::max(a, b) - std::min(a, b)) % 2, 1) << "a side joins neighbouring corners";
    sides.insert({std::min(a, b), std::max(a, b)});
  }
  EXPECT_EQ(sides.size(), 4u);
  OdDbRegionPtr region = drawingOf<OdDbRegion>(regions[0]);
  EXPECT_FALSE(region->isErased());
  EXPECT_FALSE(region->body().isNull());
}

TEST_F(Creation, ARegionOfACircleExplodesIntoThatCircle) {
  HostModelerGeometry::recording().on = false;
  CComPtr<IAcadRegion> region = regionOfCircle(2.5);
  ASSERT_NE(region, nullptr);
  HRESULT hr = E_FAIL;
  const std::vector<CComPtr<IDispatch>> pieces = explodedByName(CComQIPtr<IDispatch>(region), hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(count(), 1 + 1 + 1);
  OdDbEntityPtr piece = drawingOf<OdDbEntity>(pieces[0]);
  OdDbCurvePtr curve = OdDbCurve::cast(piece.get());
  ASSERT_FALSE(curve.isNull());
  double length = 0, end = 0;
  ASSERT_EQ(curve->getEndParam(end), eOk);
  ASSERT_EQ(curve->getDistAtParam(end, length), eOk);
  EXPECT_NEAR(length, 2 * M_PI * 2.5, 1e-6);
  OdGeExtents3d box;
  ASSERT_EQ(piece->getGeomExtents(box), eOk);
  EXPECT_TRUE(box.minPoint().isEqualTo(OdGePoint3d(-2.5, -2.5, 0), OdGeTol(1e-6)));
  EXPECT_TRUE(box.maxPoint().isEqualTo(OdGePoint3d(2.5, 2.5, 0), OdGeTol(1e-6)));
}

TEST_F(Creation, AMeshExplodesIntoOneFacePerCellOfItsGridWithTheCornersOfTheCell) {
  const int m = 3, n = 4;
  std::vector<double> grid;
  auto at = [](int i, int j) { return OdGePoint3d(j, 2.0 * i, i * j); };
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) grid.insert(grid.end(), {at(i, j).x, at(i, j).y, at(i, j).z});
  Var points(doubleArray(grid));
  CComPtr<IAcadPolygonMesh> mesh;
  ASSERT_EQ(space->Add3DMesh(m, n, points, &mesh.p), S_OK);
  HRESULT hr = E_FAIL;
  const std::vector<CComPtr<IDispatch>> pieces = explodedByName(CComQIPtr<IDispatch>(mesh), hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(pieces.size(), size_t((m - 1) * (n - 1)));
  EXPECT_EQ(count(), 1 + (m - 1) * (n - 1));
  size_t k = 0;
  for (int i = 0; i + 1 < m; ++i)
    for (int j = 0; j + 1 < n; ++j, ++k) {
      ASSERT_NE(CComQIPtr<IAcad3DFace>(pieces[k]), nullptr);
      OdDbFacePtr face = drawingOf<OdDbFace>(pieces[k]);
      const OdGePoint3d expected[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
      for (OdUInt16 c = 0; c < 4; ++c) {
        OdGePoint3d corner;
        ASSERT_EQ(face->getVertexAt(c, corner), eOk);
        EXPECT_EQ(corner, expected[c]) << "cell " << i << ',' << j << " corner " << c;
      }
      EXPECT_EQ(face->layerId(), db->getLayerZeroId());
    }
  // The mesh stays as it was, its vertices too.
  int vertices = 0;
  for (OdDbObjectIteratorPtr it = drawingOf<OdDbPolygonMesh>(mesh)->vertexIterator(); !it->done(); it->step())
    ++vertices;
  EXPECT_EQ(vertices, m * n);
}

TEST_F(Creation, AMeshWithoutAPointForEveryCornerOfItsGridExplodesIntoNothing) {
  Var three(doubleArray({0, 0, 0, 1, 0, 0, 1, 1, 0}));
  CComPtr<IAcadPolygonMesh> mesh;
  ASSERT_EQ(space->Add3DMesh(2, 2, three, &mesh.p), S_OK);
  HRESULT hr = S_OK;
  EXPECT_TRUE(explodedByName(CComQIPtr<IDispatch>(mesh), hr).empty());
  EXPECT_EQ(hr, kInvalidInput);
  EXPECT_EQ(count(), 1);
}

// ---- regions of polylines, made and taken apart by name as a script does

// A boundary piece a region explodes into: its kind, its ends (either way round) and its bounding box.
struct BoundaryPiece {
  const char* objectName;
  OdGePoint3d a, b;
  OdGePoint3d low, high;
};

BoundaryPiece sideOf(const OdGePoint3d& a, const OdGePoint3d& b) {
  return {"AcDbLine", a, b, OdGePoint3d(std::min(a.x, b.x), std::min(a.y, b.y), 0),
          OdGePoint3d(std::max(a.x, b.x), std::max(a.y, b.y), 0)};
}

BoundaryPiece arcOf(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& low, const OdGePoint3d& high) {
  return {"AcDbArc", a, b, low, high};
}

struct PolylineRegionCase {
  const char* label;
  std::function<std::vector<OdDbEntityPtr>()> curves;
  double area;  // worked out by hand from the curves
  std::vector<BoundaryPiece> pieces;
};

void PrintTo(const PolylineRegionCase& c, std::ostream* os) { *os << c.label; }

OdDbEntityPtr lightweight(std::initializer_list<std::pair<OdGePoint2d, double>> vertices, bool closed) {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  unsigned i = 0;
  for (const auto& [point, bulge] : vertices) p->addVertexAt(i++, point, bulge);
  p->setClosed(closed);
  return p;
}

// The 3 x 3 square as a closed polyline of vertex objects.
template <class Polyline, class Vertex>
OdDbEntityPtr closedSquare() {
  OdSmartPtr<Polyline> p = Polyline::createObject();
  for (const OdGePoint3d& at :
       {OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0), OdGePoint3d(3, 3, 0), OdGePoint3d(0, 3, 0)}) {
    OdSmartPtr<Vertex> v = Vertex::createObject();
    v->setPosition(at);
    p->appendVertex(v);
  }
  p->makeClosed();
  return p;
}

const std::vector<BoundaryPiece> kSquareSides = {sideOf({0, 0, 0}, {3, 0, 0}), sideOf({3, 0, 0}, {3, 3, 0}),
                                                 sideOf({3, 3, 0}, {0, 3, 0}), sideOf({0, 3, 0}, {0, 0, 0})};

// A point as a script reads it, "(x, y, z)", from a get by name.
OdGePoint3d pointByName(const LateBound& object, const wchar_t* member) {
  Var value;
  EXPECT_EQ(object.get(member, value.v), S_OK) << "get " << std::string(member, member + wcslen(member));
  const std::vector<double> xyz = value.v.vt == (VT_ARRAY | VT_R8) ? doublesOf(value.v) : std::vector<double>{};
  return xyz.size() == 3 ? OdGePoint3d(xyz[0], xyz[1], xyz[2]) : OdGePoint3d(NAN, NAN, NAN);
}

double numberByName(const LateBound& object, const wchar_t* member) {
  Var value;
  EXPECT_EQ(object.get(member, value.v), S_OK);
  return value.v.vt == VT_R8 ? value.v.dblVal : NAN;
}

std::string textByName(const LateBound& object, const wchar_t* member) {
  Var value;
  EXPECT_EQ(object.get(member, value.v), S_OK);
  return shown(value.v);
}

class PolylineRegions : public Creation, public testing::WithParamInterface<PolylineRegionCase> {};

// Mended: closed lightweight and 2D polylines were refused (0x80200005) and a region of a 3D polyline exploded into a
// spline whose bounding box failed; each segment is now an edge of its own, and comes back as a line or an arc.
TEST_P(PolylineRegions, AreRegionsOfTheirSegmentsAndExplodeIntoLinesAndArcs) {
  HostModelerGeometry::recording().on = false;
  const PolylineRegionCase& c = GetParam();
  std::vector<CComPtr<IDispatch>> curves;
  std::vector<AcDbObjectId> ids;
  for (OdDbEntityPtr& curve : c.curves()) {
    ids.push_back(append(curve));
    curve.release();  // closed, so that its wrapper can open it
  }
  for (const AcDbObjectId& id : ids) curves.push_back(wrapperOf<IDispatch>(id));
  const LONG before = count();
  ASSERT_EQ(before, LONG(curves.size()));
  std::vector<IDispatch*> list;
  for (const CComPtr<IDispatch>& curve : curves) list.push_back(curve);
  LateBound modelSpace{CComQIPtr<IDispatch>(space)};
  Var made;
  ASSERT_EQ(modelSpace.call(L"AddRegion", {dispatchArray(list)}, &made.v), S_OK);
  std::vector<CComPtr<IDispatch>> regions = dispatchesOf(made);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(count(), before + 1);
  LateBound region{regions[0]};
  EXPECT_EQ(textByName(region, L"ObjectName"), "\"AcDbRegion\"");
#ifdef MORV_HAVE_OCCT_CHECK
  EXPECT_NEAR(measured(*drawingOf<OdDbRegion>(regions[0])).area, c.area, 1e-9 * c.area);
#endif

  HRESULT hr = E_FAIL;
  const std::vector<CComPtr<IDispatch>> pieces = explodedByName(regions[0], hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(pieces.size(), c.pieces.size());
  EXPECT_EQ(count(), before + 1 + LONG(pieces.size()));
  // Each piece matches one expected piece, by kind, ends and bounding box. The area they enclose comes from Green's theorem over the pieces as they
  // chain: twice the area is the sum of x dy - y dx along them, a chord's term s x e, and an arc's
  // r^2 * angle + c x (e - s) (angle signed about +Z), kept as its excess over its chord's term.
  std::vector<bool> matched(c.pieces.size(), false);
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> ends;
  std::vector<double> arcExcess;  // along the piece from its start point
  auto cross = [](const OdGePoint3d& p, const OdGePoint3d& q) { return p.x * q.y - q.x * p.y; };
  for (const CComPtr<IDispatch>& piece : pieces) {
    LateBound late{piece};
    const std::string kind = textByName(late, L"ObjectName");
    const OdGePoint3d start = pointByName(late, L"StartPoint"), end = pointByName(late, L"EndPoint");
    Var low, high;
    ASSERT_EQ(late.call(L"GetBoundingBox", {makeRef(VT_VARIANT, &low.v), makeRef(VT_VARIANT, &high.v)}), S_OK)
        << kind;
    const std::vector<double> lo = doublesOf(low.v), hi = doublesOf(high.v);
    size_t found = c.pieces.size();
    for (size_t k = 0; k < c.pieces.size(); ++k) {
      const BoundaryPiece& want = c.pieces[k];
      const bool sameEnds = (start.isEqualTo(want.a, OdGeTol(1e-9)) && end.isEqualTo(want.b, OdGeTol(1e-9))) ||
                            (start.isEqualTo(want.b, OdGeTol(1e-9)) && end.isEqualTo(want.a, OdGeTol(1e-9)));
      const bool sameBox = near(lo, {want.low.x, want.low.y, want.low.z}) &&
                           near(hi, {want.high.x, want.high.y, want.high.z});
      if (!matched[k] && sameEnds && sameBox && kind == std::string("\"") + want.objectName + "\"") found = k;
    }
    ASSERT_LT(found, c.pieces.size()) << kind << " from " << start.x << ',' << start.y << " to " << end.x << ','
                                      << end.y << " in the box " << shown(low.v) << ' ' << shown(high.v);
    matched[found] = true;
    const BoundaryPiece& want = c.pieces[found];
    double excess = 0;
    if (want.objectName == std::string("AcDbArc")) {
      const double radius = numberByName(late, L"Radius"), angle = numberByName(late, L"TotalAngle");
      const OdGePoint3d normal = pointByName(late, L"Normal"), centre = pointByName(late, L"Center");
      EXPECT_NEAR(std::fabs(normal.z), 1, 1e-12);
      const double turn = normal.z > 0 ? angle : -angle;
      excess = radius * radius * turn + (centre.x * (end.y - start.y) - centre.y * (end.x - start.x)) -
               cross(start, end);
    }
    ends.push_back({start, end});
    arcExcess.push_back(excess);
  }
  // Chain the pieces from the first, each taken the way round that continues the chain.
  double twiceArea = 0;
  std::vector<bool> used(ends.size(), false);
  OdGePoint3d at = ends[0].first;
  for (size_t step = 0; step < ends.size(); ++step) {
    size_t next = ends.size();
    bool reversed = false;
    for (size_t k = 0; k < ends.size() && next == ends.size(); ++k)
      if (!used[k] && ends[k].first.isEqualTo(at, OdGeTol(1e-9))) next = k;
      else if (!used[k] && ends[k].second.isEqualTo(at, OdGeTol(1e-9))) next = k, reversed = true;
    ASSERT_LT(next, ends.size()) << "the pieces do not chain";
    used[next] = true;
    const OdGePoint3d from = reversed ? ends[next].second : ends[next].first;
    const OdGePoint3d to = reversed ? ends[next].first : ends[next].second;
    twiceArea += cross(from, to) + (reversed ? -arcExcess[next] : arcExcess[next]);
    at = to;
  }
  EXPECT_TRUE(at.isEqualTo(ends[0].first, OdGeTol(1e-9)));
  EXPECT_NEAR(std::fabs(twiceArea) / 2, c.area, 1e-9 * c.area);
}

INSTANTIATE_TEST_SUITE_P(
    Polylines, PolylineRegions,
    testing::Values(
        PolylineRegionCase{"ClosedLightweightSquare",
                           [] {
                             return std::vector<OdDbEntityPtr>{
                                 lightweight({{{0, 0}, 0}, {{3, 0}, 0}, {{3, 3}, 0}, {{0, 3}, 0}}, true)};
                           },
                           9, kSquareSides},
        PolylineRegionCase{"SquareClosedByRepeatingItsFirstVertex",
                           [] {
                             return std::vector<OdDbEntityPtr>{lightweight(
                                 {{{0, 0}, 0}, {{3, 0}, 0}, {{3, 3}, 0}, {{0, 3}, 0}, {{0, 0}, 0}}, false)};
                           },
                           9, kSquareSides},
        PolylineRegionCase{"ClosedSquareWithItsFirstVertexRepeated",
                           [] {
                             return std::vector<OdDbEntityPtr>{lightweight(
                                 {{{0, 0}, 0}, {{3, 0}, 0}, {{3, 3}, 0}, {{0, 3}, 0}, {{0, 0}, 0}}, true)};
                           },
                           9, kSquareSides},
        PolylineRegionCase{"Closed2DPolyline",
                           [] { return std::vector<OdDbEntityPtr>{closedSquare<OdDb2dPolyline, OdDb2dVertex>()}; },
                           9, kSquareSides},
        PolylineRegionCase{"Closed3DPolyline",
                           [] {
                             return std::vector<OdDbEntityPtr>{
                                 closedSquare<OdDb3dPolyline, OdDb3dPolylineVertex>()};
                           },
                           9, kSquareSides},
        PolylineRegionCase{"BulgedCircle",
                           [] { return std::vector<OdDbEntityPtr>{lightweight({{{0, 0}, 1}, {{2, 0}, 1}}, true)}; },
                           M_PI,
                           {arcOf({0, 0, 0}, {2, 0, 0}, {0, -1, 0}, {2, 0, 0}),
                            arcOf({2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 1, 0})}},
        PolylineRegionCase{"SquareWithAHalfCircleSide",
                           [] {
                             return std::vector<OdDbEntityPtr>{
                                 lightweight({{{0, 0}, 0}, {{3, 0}, 1}, {{3, 3}, 0}, {{0, 3}, 0}}, true)};
                           },
                           9 + M_PI * 1.5 * 1.5 / 2,
                           {sideOf({0, 0, 0}, {3, 0, 0}), arcOf({3, 0, 0}, {3, 3, 0}, {3, 0, 0}, {4.5, 3, 0}),
                            sideOf({3, 3, 0}, {0, 3, 0}), sideOf({0, 3, 0}, {0, 0, 0})}},
        PolylineRegionCase{"ThreeOneSegmentPolylines",
                           [] {
                             return std::vector<OdDbEntityPtr>{lightweight({{{0, 0}, 0}, {{4, 0}, 0}}, false),
                                                               lightweight({{{0, 3}, 0}, {{4, 0}, 0}}, false),
                                                               lightweight({{{0, 3}, 0}, {{0, 0}, 0}}, false)};
                           },
                           6,
                           {sideOf({0, 0, 0}, {4, 0, 0}), sideOf({4, 0, 0}, {0, 3, 0}),
                            sideOf({0, 3, 0}, {0, 0, 0})}}),
    [](const auto& info) { return std::string(info.param.label); });

struct RegionCase {
  const char* label;
  std::function<VARIANT(Creation&, IDispatch* circle, IDispatch* line)> list;
  HRESULT expected;
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.label; }

class RegionLists : public Creation, public testing::WithParamInterface<RegionCase> {
 public:
  static VARIANT of(const std::vector<IDispatch*>& objects) { return dispatchArray(objects); }
  void spaceDispatch(IDispatch** out) { space->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out)); }
};

TEST_P(RegionLists, AreRefusedWithTheirAnswerAndAppendNothing) {
  CComPtr<IDispatch> circle = wrapperOf<IDispatch>(addCircle(OdGePoint3d(0, 0, 0), 1));
  CComPtr<IDispatch> line = wrapperOf<IDispatch>(addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  Var list(GetParam().list(*this, circle, line));
  Var made;
  EXPECT_EQ(space->AddRegion(list, &made.v), GetParam().expected);
  EXPECT_EQ(count(), 2);
  if (SUCCEEDED(GetParam().expected)) EXPECT_TRUE(dispatchesOf(made).empty());
  else EXPECT_EQ(made.v.vt, VT_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RegionLists,
    testing::Values(
        RegionCase{"Empty", [](Creation&, IDispatch*, IDispatch*) { return RegionLists::of({}); }, S_OK},
        RegionCase{"OfVariants",
                   [](Creation&, IDispatch*, IDispatch*) {
                     SAFEARRAYBOUND bound = {1, 0};
                     VARIANT v;
                     VariantInit(&v);
                     v.vt = VT_ARRAY | VT_VARIANT;
                     v.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
                     return v;
                   },
                   E_INVALIDARG},
        RegionCase{"TwoDimensional",
                   [](Creation&, IDispatch*, IDispatch*) {
                     SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
                     VARIANT v;
                     VariantInit(&v);
                     v.vt = VT_ARRAY | VT_DISPATCH;
                     v.parray = SafeArrayCreate(VT_DISPATCH, 2, bounds);
                     return v;
                   },
                   E_INVALIDARG},
        RegionCase{"NullElement", [](Creation&, IDispatch* c, IDispatch*) { return RegionLists::of({c, nullptr}); },
                   E_INVALIDARG},
        RegionCase{"ForeignObject",
                   [](Creation&, IDispatch* c, IDispatch*) {
                     ValueObject* foreign = new ValueObject(makeI4(1));
                     VARIANT v = RegionLists::of({c, foreign});
                     foreign->Release();
                     return v;
                   },
                   E_NOINTERFACE},
        RegionCase{"AnOpenLine", [](Creation&, IDispatch*, IDispatch* l) { return RegionLists::of({l}); },
                   kInvalidInput},
        RegionCase{"NotACurve",
                   [](Creation& c, IDispatch*, IDispatch*) {
                     IDispatch* space = nullptr;
                     static_cast<RegionLists&>(c).spaceDispatch(&space);
                     VARIANT v = RegionLists::of({space});
                     space->Release();
                     return v;
                   },
                   kInvalidInput},
        RegionCase{"Text", [](Creation&, IDispatch*, IDispatch*) { return makeBstr(L"circle"); }, E_INVALIDARG}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Creation, RegionsWhoseWrappersCannotBeHadAreErasedAgain) {
  CComPtr<IDispatch> one = wrapperOf<IDispatch>(addCircle(OdGePoint3d(0, 0, 0), 1));
  CComPtr<IDispatch> two = wrapperOf<IDispatch>(addCircle(OdGePoint3d(5, 0, 0), 1));
  Var list(dispatchArray({one, two}));
  HostDoubles::setClassId(OdDbRegion::desc(), IID_IAcadBlock);
  Var made;
  EXPECT_EQ(space->AddRegion(list, &made.v), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(made.v.vt, VT_EMPTY);
  EXPECT_EQ(count(), 2);
}

// ---- points, rays, leaders and paper-space viewports

TEST_F(Creation, APointSitsAtItsPositionWithTheDefaultsOrIsRefusedWithNothingAppended) {
  CComPtr<IAcadPoint> point;
  ASSERT_EQ(space->AddPoint(Var(doubles({1, 2, 3})), &point.p), S_OK);
  OdDbPointPtr made = drawingOf<OdDbPoint>(point);
  EXPECT_EQ(made->position(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(made->normal(), OdGeVector3d::kZAxis);
  EXPECT_EQ(made->layerId(), wallsId);
  made.release();
  CComPtr<IAcadPoint> refused;
  EXPECT_EQ(space->AddPoint(Var(doubles({1, 2})), &refused.p), kNoPoint);
  EXPECT_EQ(space->AddPoint(Var(doubles({1, kNaN, 3})), &refused.p), kNotFinite);
  EXPECT_EQ(space->AddPoint(Var(doubles({1, 2, 3})), nullptr), E_POINTER);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(count(), 1);
}

TEST_F(Creation, ARayRunsFromItsFirstPointTowardsTheSecondWithADirectionOfUnitLength) {
  CComPtr<IAcadRay> ray;
  ASSERT_EQ(space->AddRay(Var(doubles({1, 1, 1})), Var(doubles({1, 1, 41})), &ray.p), S_OK);
  OdDbRayPtr made = drawingOf<OdDbRay>(ray);
  EXPECT_EQ(made->basePoint(), OdGePoint3d(1, 1, 1));
  EXPECT_EQ(made->unitDir(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(made->layerId(), wallsId);
  made.release();
  struct {
    const char* label;
    std::vector<double> first, second;
    HRESULT expected;
  } refusals[] = {{"EqualPoints", {2, 2, 2}, {2, 2, 2}, E_INVALIDARG},
                  {"WithinTheTolerance", {2, 2, 2}, {2, 2, 2 + 1e-12}, E_INVALIDARG},
                  {"NotANumber", {2, 2, 2}, {kNaN, 2, 2}, kNotFinite},
                  {"TwoNumbers", {2, 2}, {3, 3, 3}, kNoPoint}};
  for (const auto& c : refusals) {
    CComPtr<IAcadRay> refused;
    EXPECT_EQ(space->AddRay(Var(doubles(c.first)), Var(doubles(c.second)), &refused.p), c.expected) << c.label;
    EXPECT_EQ(refused, nullptr) << c.label;
  }
  EXPECT_EQ(count(), 1);
}

struct LeaderCase {
  const char* label;
  LONG type;
  bool splined;
  bool arrowHead;
};

void PrintTo(const LeaderCase& c, std::ostream* os) { *os << c.label; }

class Leaders : public Creation, public testing::WithParamInterface<LeaderCase> {};

// Types 1 and 3 are splines, 2 and 3 have an arrow head; with an annotation or without.
TEST_P(Leaders, TakeTheirVerticesTheirAnnotationAndTheFormOfTheirType) {
  const LeaderCase& c = GetParam();
  CComPtr<IAcadMText> note;
  ASSERT_EQ(space->AddMText(Var(doubles({5, 5, 0})), 4, CComBSTR(L"Door"), &note.p), S_OK);
  for (IAcadEntity* annotation : {static_cast<IAcadEntity*>(note.p), static_cast<IAcadEntity*>(nullptr)}) {
    CComPtr<IAcadLeader> leader;
    ASSERT_EQ(space->AddLeader(Var(doubles({0, 0, 0, 3, 4, 0, 5, 4, 0})), annotation,
                               static_cast<AcLeaderType>(c.type), &leader.p),
              S_OK);
    OdDbLeaderPtr made = drawingOf<OdDbLeader>(leader);
    ASSERT_EQ(made->numVertices(), 3);
    OdGePoint3d last;
    ASSERT_EQ(made->vertexAt(2, last), eOk);
    EXPECT_EQ(last, OdGePoint3d(5, 4, 0));
    EXPECT_EQ(made->isSplined(), c.splined);
    EXPECT_EQ(made->hasArrowHead(), c.arrowHead);
    EXPECT_EQ(made->layerId(), wallsId);
    EXPECT_EQ(made->annotationObjId(), annotation ? drawingOf<OdDbMText>(note)->objectId() : OdDbObjectId::kNull);
    OdGeExtents3d box;
    ASSERT_EQ(made->getGeomExtents(box), eOk);
    EXPECT_EQ(box.maxPoint(), OdGePoint3d(5, 4, 0));
  }
  EXPECT_EQ(count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Types, Leaders,
                         testing::Values(LeaderCase{"LineNoArrow", 0, false, false},
                                         LeaderCase{"SplineNoArrow", 1, true, false},
                                         LeaderCase{"LineWithArrow", 2, false, true},
                                         LeaderCase{"SplineWithArrow", 3, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Mended: the annotation is read before the leader is appended, so a failure there leaves nothing behind.
TEST_F(Creation, ALeaderRefusedLeavesNothing) {
  CComPtr<IAcadMText> gone;
  ASSERT_EQ(space->AddMText(Var(doubles({5, 5, 0})), 4, CComBSTR(L"Gone"), &gone.p), S_OK);
  ASSERT_EQ(gone->Delete(), S_OK);
  CComQIPtr<IAcadEntity> unbound(create(CLSID_AcadLine));
  OdDbDatabasePtr other = OdDbDatabase::createObject();
  OdDbMTextPtr foreignText = OdDbMText::createObject();
  const AcDbObjectId foreignId =
      convertAdOc(OdDbBlockTableRecordPtr(other->getModelSpaceId().safeOpenObject(OdDb::kForWrite))
                      ->appendOdDbEntity(foreignText.get()));
  foreignText.release();
  CComPtr<IAcadEntity> foreign = wrapperOf<IAcadEntity>(foreignId);
  const VARIANT good = doubles({0, 0, 0, 1, 1, 0});
  struct {
    const char* label;
    VARIANT points;
    IAcadEntity* annotation;
    LONG type;
    HRESULT expected;
  } refusals[] = {
      {"ErasedAnnotation", good, gone, 0, static_cast<HRESULT>(0x80200000 | convertAdOc(eWasErased))},
      {"UnboundAnnotation", good, unbound, 0, static_cast<HRESULT>(0x80200000 | convertAdOc(eNullObjectId))},
      {"AnnotationOfAnotherDrawing", good, foreign, 0, kInvalidInput},
      {"TypeFour", good, nullptr, 4, E_INVALIDARG},
      {"TypeMinusOne", good, nullptr, -1, E_INVALIDARG},
      {"PointsNotAMultipleOfThree", doubles({0, 0, 0, 1}), nullptr, 0, E_INVALIDARG},
      {"PointNotANumber", doubles({0, 0, 0, 1, kNaN, 0}), nullptr, 0, kNotFinite},
  };
  const LONG before = count();
  for (auto& c : refusals) {
    CComPtr<IAcadLeader> refused;
    EXPECT_EQ(space->AddLeader(c.points, c.annotation, static_cast<AcLeaderType>(c.type), &refused.p), c.expected)
        << c.label;
    EXPECT_EQ(refused, nullptr) << c.label;
    EXPECT_EQ(count(), before) << c.label;
    if (c.points.parray != good.parray) VariantClear(&c.points);
  }
  VARIANT last = good;
  VariantClear(&last);
  foreign.Release();
  other.release();
}

TEST_F(Creation, APaperSpaceViewportHasItsCentreAndSizeAtScaleOne) {
  CComQIPtr<IAcadPaperSpace> paper(wrapperOf<IUnknown>(convertAdOc(db->getPaperSpaceId())));
  ASSERT_TRUE(paper);
  CComPtr<IAcadPViewport> viewport;
  ASSERT_EQ(paper->AddPViewport(Var(doubles({10, 8, 0})), 6, 4, &viewport.p), S_OK);
  OdDbViewportPtr made = drawingOf<OdDbViewport>(viewport);
  EXPECT_EQ(made->centerPoint(), OdGePoint3d(10, 8, 0));
  EXPECT_EQ(made->width(), 6);
  EXPECT_EQ(made->height(), 4);
  EXPECT_EQ(made->customScale(), 1.0);
  EXPECT_EQ(made->layerId(), wallsId);
  made.release();
  LONG before = -1;
  ASSERT_EQ(paper->get_Count(&before), S_OK);
  CComPtr<IAcadPViewport> refused;
  // Our drawing refuses a window of no width or height.
  EXPECT_EQ(paper->AddPViewport(Var(doubles({10, 8, 0})), 0, 4, &refused.p), kInvalidInput);
  EXPECT_EQ(paper->AddPViewport(Var(doubles({10, 8, 0})), 6, kNaN, &refused.p), kInvalidInput);
  EXPECT_EQ(paper->AddPViewport(Var(doubles({10, 8})), 6, 4, &refused.p), kNoPoint);
  EXPECT_EQ(paper->AddPViewport(Var(doubles({10, 8, 0})), 6, 4, nullptr), E_POINTER);
  LONG after = -1;
  ASSERT_EQ(paper->get_Count(&after), S_OK);
  EXPECT_EQ(after, before);
  // Model space and blocks have no viewports to add.
  EXPECT_EQ(CComQIPtr<IAcadPaperSpace>(space).p, nullptr);
}

// ---- dimensions

// Whether the server serves the co-class: the dimension wrappers come with the dimension classes' own members.
bool served(const CLSID& clsid) {
  CComPtr<IUnknown> unk;
  return SUCCEEDED(
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk.p)));
}

TEST_P(Normals, DimensionsTakeTheNormalOfTheirContainerAndTheirPointsInOrder) {
  for (const CLSID* clsid : {&CLSID_AcadDimAligned, &CLSID_AcadDimAngular, &CLSID_AcadDimDiametric,
                             &CLSID_AcadDimRotated, &CLSID_AcadDimOrdinate, &CLSID_AcadDimRadial})
    if (!served(*clsid)) GTEST_SKIP() << "the dimension wrappers are not served";
  CComPtr<IAcadBlock> block = container();
  const OdGeTol tol(1e-9);
  // In the plane of the normal: x along world X, y along the UCS's (turned) Y.
  const OdGeVector3d y = expected().crossProduct(OdGeVector3d::kXAxis);
  auto at = [&](double u, double v) { return OdGePoint3d::kOrigin + OdGeVector3d::kXAxis * u + y * v; };
  auto var = [](const OdGePoint3d& p) { return doubles({p.x, p.y, p.z}); };

  CComPtr<IAcadDimAligned> aligned;
  ASSERT_EQ(block->AddDimAligned(Var(var(at(0, 0))), Var(var(at(3, 4))), Var(var(at(0, 6))), &aligned.p), S_OK);
  OdDbAlignedDimensionPtr a = drawingOf<OdDbAlignedDimension>(aligned);
  EXPECT_TRUE(a->normal().isEqualTo(expected().normal(), tol));
  EXPECT_NEAR(a->measurement(), 5, 1e-12);
  EXPECT_FALSE(a->dimBlockId().isNull());  // only the aligned dimension computes its block
  EXPECT_EQ(a->layerId(), wallsId);
  a.release();

  CComPtr<IAcadDimRotated> rotated;
  ASSERT_EQ(block->AddDimRotated(Var(var(at(0, 0))), Var(var(at(3, 4))), Var(var(at(5, 0))), M_PI / 2, &rotated.p),
            S_OK);
  OdDbRotatedDimensionPtr r = drawingOf<OdDbRotatedDimension>(rotated);
  EXPECT_NEAR(r->measurement(), 4, 1e-12);
  EXPECT_EQ(r->rotation(), M_PI / 2);
  EXPECT_TRUE(r->dimBlockId().isNull());
  r.release();

  CComPtr<IAcadDimAngular> angular;
  ASSERT_EQ(block->AddDimAngular(Var(var(at(0, 0))), Var(var(at(1, 0))), Var(var(at(0, 1))), Var(var(at(2, 2))),
                                 &angular.p),
            S_OK);
  OdDb2LineAngularDimensionPtr g = drawingOf<OdDb2LineAngularDimension>(angular);
  EXPECT_EQ(g->xLine1Start(), g->xLine2Start());
  EXPECT_TRUE(g->xLine1Start().isEqualTo(at(0, 0), tol));
  EXPECT_NEAR(g->measurement(), M_PI / 2, 1e-12);
  g.release();

  for (const INT useX : {-1, 5, 0}) {
    CComPtr<IAcadDimOrdinate> ordinate;
    ASSERT_EQ(block->AddDimOrdinate(Var(var(at(2, 3))), Var(var(at(2, 8))), useX, &ordinate.p), S_OK);
    OdDbOrdinateDimensionPtr o = drawingOf<OdDbOrdinateDimension>(ordinate);
    EXPECT_EQ(o->isUsingXAxis(), useX != 0) << useX;
    EXPECT_EQ(o->definingPoint(), at(2, 3));
  }

  CComPtr<IAcadDimRadial> radial;
  ASSERT_EQ(block->AddDimRadial(Var(var(at(1, 1))), Var(var(at(4, 5))), 2, &radial.p), S_OK);
  EXPECT_NEAR(drawingOf<OdDbRadialDimension>(radial)->measurement(), 5, 1e-12);
  CComPtr<IAcadDimDiametric> diametric;
  ASSERT_EQ(block->AddDimDiametric(Var(var(at(0, 0))), Var(var(at(6, 8))), 2, &diametric.p), S_OK);
  EXPECT_NEAR(drawingOf<OdDbDiametricDimension>(diametric)->measurement(), 10, 1e-12);
}

// The points of a dimension are read before the block is opened: a bad one leaves the block as it was, whether the
// dimension wrappers are served or not.
TEST_F(Creation, ADimensionWithABadPointAppendsNothing) {
  const Var good(doubles({0, 0, 0}));
  const Var twoNumbers(doubles({1, 1}));
  const Var notANumber(doubles({kNaN, 1, 0}));
  CComPtr<IAcadDimAligned> aligned;
  EXPECT_EQ(space->AddDimAligned(good, twoNumbers, good, &aligned.p), kNoPoint);
  EXPECT_EQ(space->AddDimAligned(good, good, good, nullptr), E_POINTER);
  CComPtr<IAcadDimAngular> angular;
  EXPECT_EQ(space->AddDimAngular(good, good, good, twoNumbers, &angular.p), kNoPoint);
  CComPtr<IAcadDimRotated> rotated;
  EXPECT_EQ(space->AddDimRotated(good, notANumber, good, 0, &rotated.p), kNotFinite);
  CComPtr<IAcadDimOrdinate> ordinate;
  EXPECT_EQ(space->AddDimOrdinate(twoNumbers, good, 1, &ordinate.p), kNoPoint);
  CComPtr<IAcadDimRadial> radial;
  EXPECT_EQ(space->AddDimRadial(good, notANumber, 1, &radial.p), kNotFinite);
  CComPtr<IAcadDimDiametric> diametric;
  EXPECT_EQ(space->AddDimDiametric(good, twoNumbers, 1, &diametric.p), kNoPoint);
  EXPECT_EQ(count(), 0);
}

}  // namespace
