// The shared entity members doing their work on a line through its wrapper: transformations with the bounding
// box following, copies handed out as line wrappers, properties, extended data, erasure.
#include <cmath>
#include <functional>

#include "EntityFixture.h"

namespace {

// Owns the VARIANTs built from point lists and clears each of them when it goes out of scope.
// Inside the lambdas they therefore stay valid until the wrapper call has returned.
struct Vars {
  std::vector<VARIANT> v;
  explicit Vars(std::initializer_list<std::vector<double>> points) {
    for (const auto& p : points) v.push_back(doubles(p));
  }
  ~Vars() {
    for (VARIANT& x : v) VariantClear(&x);
  }
};

// Flattened as start x, y, z then end x, y, z, matching the order of TransformCase::ends.
std::vector<double> endsOf(const OdDbLinePtr& line) {
  const OdGePoint3d s = line->startPoint(), e = line->endPoint();
  return {s.x, s.y, s.z, e.x, e.y, e.z};
}

// One transformation applied through the wrapper to a line from (1, 0, 0) to (3, 0, 0), with the
// expected ends and bounding-box corners.
struct TransformCase {
  const char* label;
  std::function<HRESULT(IAcadLine*)> call;
  std::vector<double> ends;       // from (1, 0, 0) - (3, 0, 0)
  std::vector<double> boxMin, boxMax;
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.label; }

class EntityTransform : public Drawing, public testing::WithParamInterface<TransformCase> {};

// The ends are read back from the database object, not from the wrapper, so the change must reach
// the drawing. The box then comes through the wrapper, and all comparisons are with tolerance.
TEST_P(EntityTransform, ChangesTheLinesGeometryAndTheBoundingBoxFollows) {
  const TransformCase& c = GetParam();
  const AcDbObjectId id = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(id);
  ASSERT_EQ(c.call(line), S_OK);
  EXPECT_TRUE(near(endsOf(readLine(id)), c.ends));
  // Initialised first so that VariantClear is valid even if GetBoundingBox fails before filling
  // them.
  VARIANT lo, hi;
  VariantInit(&lo);
  VariantInit(&hi);
  ASSERT_EQ(line->GetBoundingBox(&lo, &hi), S_OK);
  EXPECT_TRUE(near(doublesOf(lo), c.boxMin));
  EXPECT_TRUE(near(doublesOf(hi), c.boxMax));
  VariantClear(&lo);
  VariantClear(&hi);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntityTransform,
    testing::Values(
        TransformCase{"MoveUpAndAway",
                      [](IAcadLine* l) {
                        // The displacement from (0, 0, 0) to (0, 5, 1) shifts every point by (0,
                        // 5, 1): (1, 0, 0) becomes (1, 5, 1).
                        Vars p({{0, 0, 0}, {0, 5, 1}});
                        return l->Move(p.v[0], p.v[1]);
                      },
                      {1, 5, 1, 3, 5, 1}, {1, 5, 1}, {3, 5, 1}},
        TransformCase{"RotateHalfTurnAboutTheOrigin",
                      [](IAcadLine* l) {
                        // A half turn about the origin sends (1, 0, 0) to (-1, 0, 0) and (3, 0, 0)
                        // to (-3, 0, 0). The box minimum is therefore the new end, (-3, 0, 0).
                        Vars p({{0, 0, 0}});
                        return l->Rotate(p.v[0], M_PI);
                      },
                      {-1, 0, 0, -3, 0, 0}, {-3, 0, 0}, {-1, 0, 0}},
        TransformCase{"Rotate3DQuarterTurnAboutY",
                      [](IAcadLine* l) {
                        // The axis runs along +y through the origin, so a quarter turn takes x to
                        // -z. (1, 0, 0) becomes (0, 0, -1) and (3, 0, 0) becomes (0, 0, -3).
                        Vars p({{0, 0, 0}, {0, 5, 0}});
                        return l->Rotate3D(p.v[0], p.v[1], M_PI / 2);
                      },
                      {0, 0, -1, 0, 0, -3}, {0, 0, -3}, {0, 0, -1}},
        TransformCase{"ScaleThreeFoldAboutTheEnd",
                      [](IAcadLine* l) {
                        // Scaling by 3 about (3, 0, 0) maps x to 3 + 3 * (x - 3). So 1 becomes -3,
                        // and the base end 3 stays put.
                        Vars p({{3, 0, 0}});
                        return l->ScaleEntity(p.v[0], 3.0);
                      },
                      {-3, 0, 0, 3, 0, 0}, {-3, 0, 0}, {3, 0, 0}},
        TransformCase{"TransformByTranslationMatrix",
                      [](IAcadLine* l) {
                        // Read row by row, the matrix is the identity with 2 in the last column of
                        // the second row, a translation by (0, 2, 0).
                        VARIANT m = doubles({1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1}, 4);
                        const HRESULT hr = l->TransformBy(m);
                        // The matrix VARIANT belongs to this lambda, so it is cleared after the
                        // call whatever the result.
                        VariantClear(&m);
                        return hr;
                      },
                      {1, 2, 0, 3, 2, 0}, {1, 2, 0}, {3, 2, 0}}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.label); });

// Mirroring across the y axis (x = 0) leaves the original at (1, 0, 0)-(3, 0, 0). The new line the
// wrapper hands back runs from (-1, 0, 0) to (-3, 0, 0), with box minimum (-3, 0, 0).
TEST_F(Drawing, MirrorLeavesTheLineAndHandsOutAMirroredLineWrapper) {
  const AcDbObjectId id = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(id);
  Vars axis({{0, 0, 0}, {0, 1, 0}});
  CComPtr<IDispatch> mirrored;
  ASSERT_EQ(line->Mirror(axis.v[0], axis.v[1], &mirrored.p), S_OK);
  CComQIPtr<IAcadLine> mirroredLine(mirrored);
  ASSERT_TRUE(mirroredLine);
  LONG_PTR mirroredId = 0;
  mirroredLine->get_ObjectID(&mirroredId);
  // The wrapper's object id comes back as a LONG_PTR and is turned into an id again to open the
  // new line.
  EXPECT_TRUE(near(endsOf(readLine(AcDbObjectId::fromValue(mirroredId))), {-1, 0, 0, -3, 0, 0}));
  EXPECT_TRUE(near(endsOf(readLine(id)), {1, 0, 0, 3, 0, 0}));
  VARIANT lo, hi;
  VariantInit(&lo);
  VariantInit(&hi);
  ASSERT_EQ(mirroredLine->GetBoundingBox(&lo, &hi), S_OK);
  EXPECT_TRUE(near(doublesOf(lo), {-3, 0, 0}));
  VariantClear(&lo);
  VariantClear(&hi);
}

// Any IDispatch serves as the application given to the lookup. The copy must report that same
// pointer, have its own id, and sit in model space.
TEST_F(Drawing, ACopyIsANewLineWrapperWithTheApplicationOfItsOriginal) {
  AcDbObjectId id = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0));
  CComQIPtr<IDispatch> app(create(CLSID_AcadSummaryInfo));
  CComPtr<IUnknown> unk;
  ASSERT_EQ(AcAxGetIUnknownOfObject(&unk.p, id, app), S_OK);
  CComQIPtr<IAcadLine> line(unk);
  CComPtr<IDispatch> copy;
  ASSERT_EQ(line->Copy(&copy.p), S_OK);
  CComQIPtr<IAcadLine> copyLine(copy);
  ASSERT_TRUE(copyLine);
  CComPtr<IDispatch> reported;
  ASSERT_EQ(copyLine->get_Application(&reported.p), S_OK);
  EXPECT_EQ(reported.p, app);
  LONG_PTR copyId = 0, ownerId = 0;
  copyLine->get_ObjectID(&copyId);
  copyLine->get_OwnerID(&ownerId);
  EXPECT_NE(static_cast<OdUInt64>(copyId), id.value());
  EXPECT_EQ(static_cast<OdUInt64>(ownerId), db->getModelSpaceId().value());
}

TEST_F(Drawing, PropertyPutsAnswerSOkToTheClientAndGetsReadThemBack) {
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  CComBSTR material(L"Global"), transparency(L"40"), missing(L"Roof");
  EXPECT_EQ(line->put_Material(material), S_OK);
  EXPECT_EQ(line->put_EntityTransparency(transparency), S_OK);
  EXPECT_EQ(line->put_color(static_cast<ACAD_COLOR>(5)), S_OK);
  // A layer name the drawing does not have is refused with this HRESULT, while the other puts
  // answer S_OK.
  EXPECT_EQ(line->put_Layer(missing), static_cast<HRESULT>(0x8020000Cu));
  CComBSTR read;
  ASSERT_EQ(line->get_EntityTransparency(&read.m_str), S_OK);
  EXPECT_STREQ(read.m_str, L"40");
  ACAD_COLOR color{};
  ASSERT_EQ(line->get_color(&color), S_OK);
  EXPECT_EQ(static_cast<int>(color), 5);
}

// Both names are expected to be "AcDbLine".
TEST_F(Drawing, ObjectNameAndEntityNameAnswerTheSameAndEraseEqualsDelete) {
  const AcDbObjectId first = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  const AcDbObjectId second = addLine(OdGePoint3d(), OdGePoint3d(2, 0, 0));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(first);
  CComBSTR objectName, entityName;
  ASSERT_EQ(line->get_ObjectName(&objectName.m_str), S_OK);
  ASSERT_EQ(line->get_EntityName(&entityName.m_str), S_OK);
  EXPECT_STREQ(objectName.m_str, L"AcDbLine");
  EXPECT_STREQ(entityName.m_str, objectName.m_str);
  EXPECT_EQ(line->Erase(), S_OK);
  EXPECT_EQ(wrapperOf<IAcadLine>(second)->Delete(), S_OK);
  EXPECT_TRUE(convertAdOc(first).isErased());
  EXPECT_TRUE(convertAdOc(second).isErased());
  EXPECT_EQ(line->Delete(), static_cast<HRESULT>(0x80200052u));
}

}  // namespace
