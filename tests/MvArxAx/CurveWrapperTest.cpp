// The curve wrappers (arc, circle, ellipse, spline, construction line) and the polyline wrappers by name, as a
// script uses them: the arc's measures, coordinate lists put and read, widths, bulges, refusals that change
// nothing, explosion of bulged polylines and the offsets of every curve kind.
#include <cmath>
#include <functional>
#include <limits>

#include "EntityCatalogue.h"
#include "AcadPolylines.h"
#include "DbSpline.h"
#include "ByNameFixture.h"

namespace {

// A quiet NaN is the input each test expects the wrappers to refuse: a start angle, a constant
// width, or one coordinate inside a list.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Radians per degree, so 350 * kDegree is the start angle of the arc that wraps past angle 0.
const double kDegree = M_PI / 180;

class Curves : public ByName {
 public:
  // The cases of the tables below make their curves through these.
  static OdDbArcPtr arc(double radius, double start, double end) {
    // Only the radius and the two angles are set here. ArcPointsRadiusAndNormal moves the centre
    // itself before it reads any points.
    OdDbArcPtr a = OdDbArc::createObject();
    a->setRadius(radius);
    a->setStartAngle(start);
    a->setEndAngle(end);
    return a;
  }

  static OdDbPolylinePtr polyline(std::initializer_list<std::pair<OdGePoint2d, double>> vertices, bool closed) {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    unsigned i = 0;
    // Each vertex goes in at the next index, so the polyline keeps the order of the list. Bulges
    // come from the list, and the widths are left as addVertexAt gives them.
    for (const auto& [point, bulge] : vertices) p->addVertexAt(i++, point, bulge);
    // Closing is set after the vertices are in. A closed outline adds the segment from the last
    // vertex back to the first, which the closed-triangle length of 12 depends on.
    p->setClosed(closed);
    return p;
  }

 protected:
  // The entities the drawing's model space holds that are not erased, by class name.
  std::vector<std::string> modelSpace() {
    std::vector<std::string> names;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      const OdString name = it->objectId().safeOpenObject()->isA()->name();
      // The class name is copied character by character into a std::string. The callers only count
      // the names.
      names.emplace_back(name.c_str(), name.c_str() + name.getLength());
    }
    return names;
  }
};

std::string number(double d) {
  char text[32];
  // The value is formatted to 12 significant digits, and magnitudes below 1e-12 become 0 so no
  // "-0" or "1e-17" appears. For example, M_PI / 2 becomes "1.57079632679", the text the tests
  // compare against read().
  std::snprintf(text, sizeof text, "%.12g", std::fabs(d) < 1e-12 ? 0.0 : d);
  return text;
}

// ---- arc

struct ArcCase {
  const char* label;
  double radius, start, end;
  double total, length;
  // This is the HRESULT expected from the Area get. areaValue is checked only when it is S_OK.
  HRESULT area;  // of the Area get
  double areaValue;
};

void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.label; }

class ArcMeasure : public Curves, public testing::WithParamInterface<ArcCase> {};

TEST_P(ArcMeasure, TotalAngleArcLengthAndArea) {
  const ArcCase& c = GetParam();
  LateBound a = wrapped(arc(c.radius, c.start, c.end));
  // TotalAngle is measured counterclockwise from start to end. For 350° to 10° it is 20°, not
  // −340°. ArcLength is the radius times that angle, so 2 · 20° gives 40° in radians.
  EXPECT_EQ(read(a, L"TotalAngle"), number(c.total));
  EXPECT_EQ(read(a, L"ArcLength"), number(c.length));
  VARIANT area;
  VariantInit(&area);
  // Area is the segment between the arc and its chord, r²/2 · (θ − sin θ). The quarter arc of
  // radius 2 gives 2 · (π/2 − 1) = π − 2. The zero-radius arc answers E_FAIL, and its value is not
  // read.
  EXPECT_EQ(a.get(L"Area", area), c.area);
  if (c.area == S_OK) {
    EXPECT_NEAR(area.dblVal, c.areaValue, 1e-12);
  }
}

// Mended: an arc over angle 0 read a negative total angle and its complement's length.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcMeasure,
    testing::Values(ArcCase{"QuarterOfRadius2", 2, 0, M_PI / 2, M_PI / 2, M_PI, S_OK, M_PI - 2},
                    ArcCase{"From350To10Degrees", 2, 350 * kDegree, 10 * kDegree, 20 * kDegree, 40 * kDegree, S_OK,
                            2 * (20 * kDegree - std::sin(20 * kDegree))},
                    ArcCase{"RadiusZero", 0, 0, 1, 1, 0, E_FAIL, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The arc has radius 2 and centre (1, 1), so angle 0 puts the start point at (3, 1, 0) and angle
// π/2 puts the end point at (1, 3, 0).
TEST_F(Curves, ArcPointsRadiusAndNormal) {
  OdDbArcPtr made = arc(2, 0, M_PI / 2);
  made->setCenter(OdGePoint3d(1, 1, 0));
  LateBound a = wrapped(std::move(made));
  EXPECT_EQ(read(a, L"StartPoint"), "(3, 1, 0)");
  EXPECT_EQ(read(a, L"EndPoint"), "(1, 3, 0)");
  // ASSERT is used because every later read assumes radius 5 took hold.
  ASSERT_EQ(a.put(L"Radius", makeR8(5)), S_OK);
  EXPECT_EQ(read(a, L"Radius"), "5");
  EXPECT_EQ(read(a, L"Center"), "(1, 1, 0)");
  ASSERT_EQ(a.put(L"Center", doubles({4, 5, 6})), S_OK);
  // The centre is checked on the database object itself, not read back through the wrapper.
  EXPECT_EQ(opened<OdDbArc>()->center(), OdGePoint3d(4, 5, 6));
  ASSERT_EQ(a.put(L"Normal", doubles({0, 0, -3})), S_OK);
  // The normal is stored at unit length, so (0, 0, −3) reads back as (0, 0, −1).
  EXPECT_EQ(read(a, L"Normal"), "(0, 0, -1)");
  // Refusals change nothing.
  EXPECT_EQ(a.put(L"Radius", makeR8(-1)), refusal(eInvalidInput));
  EXPECT_EQ(a.put(L"Normal", doubles({0, 0, 0})), refusal(eInvalidInput));
  // A point of only two doubles is refused with its own code, not with an eInvalidInput refusal.
  EXPECT_EQ(a.put(L"Center", doubles({1, 2})), MAKE_HRESULT_U(0x80210010u));
  EXPECT_EQ(a.put(L"StartAngle", makeR8(kNaN)), refusal(eInvalidInput));
  EXPECT_EQ(read(a, L"Radius"), "5");
  EXPECT_EQ(read(a, L"Center"), "(4, 5, 6)");
  // The early-bound interface reaches the same object through id. A null out pointer gives
  // E_POINTER before any reading.
  CComPtr<IAcadArc> early = wrapperOf<IAcadArc>(id);
  EXPECT_EQ(early->get_StartPoint(nullptr), E_POINTER);
  double total = 0;
  EXPECT_EQ(early->get_TotalAngle(&total), S_OK);
  // The total angle is still π/2 after the radius, centre and normal changes, because the NaN
  // start angle was refused.
  EXPECT_NEAR(total, M_PI / 2, 1e-12);
}

// ---- lightweight polyline

class LWPolylineCoordinates : public Curves {
 protected:
  // Six vertices, each with its own bulge and widths.
  LateBound six() {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    // Vertex i sits at (i, 0) with bulge 0.1·i, start width i and end width i + 0.5. For example,
    // vertex 5 has bulge 0.5 and widths 5 and 5.5.
    for (unsigned i = 0; i < 6; ++i) p->addVertexAt(i, OdGePoint2d(i, 0), 0.1 * i, i, i + 0.5);
    return wrapped(std::move(p));
  }

  std::vector<double> coordinates(unsigned count) {
    std::vector<double> values;
    for (unsigned k = 0; k < count; ++k) {
      // Point k is (10 + k, 20 + k), so count points make 2·count doubles and coordinates(4) holds
      // 8 values.
      values.push_back(10.0 + k);
      values.push_back(20.0 + k);
    }
    return values;
  }
};

TEST_F(LWPolylineCoordinates, FewerPointsRemoveVerticesFromTheEndAndKeepTheOthersBulgesAndWidths) {
  LateBound p = six();
  // Four points for six vertices: vertices 0–3 are moved and vertices 4 and 5 are dropped.
  ASSERT_EQ(p.put(L"Coordinates", doubles(coordinates(4))), S_OK);
  OdDbPolylinePtr held = opened<OdDbPolyline>();
  ASSERT_EQ(held->numVerts(), 4u);
  for (unsigned k = 0; k < 4; ++k) {
    OdGePoint2d at;
    double start = 0, end = 0;
    held->getPointAt(k, at);
    held->getWidthsAt(k, start, end);
    EXPECT_EQ(at, OdGePoint2d(10.0 + k, 20.0 + k));
    // Exact equality holds because 0.1 * k is the same expression six() used when it stored the
    // bulge.
    EXPECT_EQ(held->getBulgeAt(k), 0.1 * k);
    EXPECT_EQ(start, double(k));
    EXPECT_EQ(end, k + 0.5);
  }
}

TEST_F(LWPolylineCoordinates, MorePointsMoveEveryVertexAndAppendTheRestWithoutBulgeOrWidth) {
  LateBound p = six();
  // Eight points for six vertices: all six are moved, and vertices 6 and 7 are appended.
  ASSERT_EQ(p.put(L"Coordinates", doubles(coordinates(8))), S_OK);
  OdDbPolylinePtr held = opened<OdDbPolyline>();
  ASSERT_EQ(held->numVerts(), 8u);
  // Vertex 5 keeps its bulge of 0.5 from six().
  EXPECT_EQ(held->getBulgeAt(5), 0.5);
  for (unsigned k : {6u, 7u}) {
    OdGePoint2d at;
    // Starting at −1 makes the zero checks prove that getWidthsAt wrote zero widths.
    double start = -1, end = -1;
    held->getPointAt(k, at);
    held->getWidthsAt(k, start, end);
    EXPECT_EQ(at, OdGePoint2d(10.0 + k, 20.0 + k));
    EXPECT_EQ(held->getBulgeAt(k), 0.0);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 0.0);
  }
  // The test drops its open reference before the wrapper reads the polyline again.
  held.release();
  EXPECT_EQ(read(p, L"Coordinate", {makeI4(7)}), "(17, 27, 0)");
}

// Mended: a point the polyline refused stopped the put half-way.
TEST_F(LWPolylineCoordinates, AListThatCannotBeTakenWhollyChangesNothing) {
  LateBound p = six();
  const std::string before = read(p, L"Coordinates");
  // Five doubles do not make whole x, y pairs.
  EXPECT_EQ(p.put(L"Coordinates", doubles({1, 2, 3, 4, 5})), E_INVALIDARG);
  std::vector<double> late = coordinates(8);
  // Index 13 is the y of point 6 (2·6 + 1), one of the points to be appended. The refusal
  // therefore comes after the earlier points of the list have been read.
  late[13] = kNaN;
  EXPECT_EQ(p.put(L"Coordinates", doubles(late)), E_INVALIDARG);  // refused where the list is read
  // A single double, not an array, is refused as well.
  EXPECT_EQ(p.put(L"Coordinates", makeR8(1)), E_INVALIDARG);
  EXPECT_EQ(read(p, L"Coordinates"), before);
  // The polyline still has six vertices.
  EXPECT_EQ(opened<OdDbPolyline>()->numVerts(), 6u);
}

TEST_F(Curves, LWPolylineCoordinatesAndVertexMembers) {
  LateBound p = wrapped(polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 3}, 0}}, false));
  // A lightweight polyline lists bare x, y pairs. A single Coordinate read adds z = 0.
  EXPECT_EQ(read(p, L"Coordinates"), "(0, 0, 4, 0, 4, 3)");
  EXPECT_EQ(read(p, L"Coordinate", {makeI4(1)}), "(4, 0, 0)");
  ASSERT_EQ(p.put(L"Coordinate", doubles({5, 1, 0}), {makeI4(1)}), S_OK);
  // AddVertex at index 3, one past the last vertex, appends the point. Its z of 9 is not kept,
  // since the list reads (0, 3).
  ASSERT_EQ(p.call(L"AddVertex", {makeI4(3), doubles({0, 3, 9})}), S_OK);
  EXPECT_EQ(read(p, L"Coordinates"), "(0, 0, 5, 1, 4, 3, 0, 3)");
  ASSERT_EQ(p.call(L"SetBulge", {makeI4(2), makeR8(0.25)}), S_OK);
  VARIANT bulge;
  VariantInit(&bulge);
  ASSERT_EQ(p.call(L"GetBulge", {makeI4(2)}, &bulge), S_OK);
  EXPECT_EQ(shown(bulge), "0.25");
  // These widths of 1 and 2 are overwritten by the ConstantWidth put that follows, so vertex 0
  // reads 0.5 afterwards.
  ASSERT_EQ(p.call(L"SetWidth", {makeI4(0), makeR8(1), makeR8(2)}), S_OK);
  ASSERT_EQ(p.put(L"ConstantWidth", makeR8(0.5)), S_OK);
  ASSERT_EQ(p.put(L"Closed", makeBool(true)), S_OK);
  ASSERT_EQ(p.put(L"LinetypeGeneration", makeBool(true)), S_OK);
  ASSERT_EQ(p.put(L"Elevation", makeR8(2)), S_OK);
  ASSERT_EQ(p.put(L"Thickness", makeR8(3)), S_OK);
  ASSERT_EQ(p.put(L"Normal", doubles({0, 0, -1})), S_OK);
  OdDbPolylinePtr held = opened<OdDbPolyline>();
  double start = 0, end = 0;
  held->getWidthsAt(0, start, end);
  EXPECT_EQ(start, 0.5);  // the constant width was given to every vertex
  EXPECT_TRUE(held->isClosed());
  EXPECT_TRUE(held->hasPlinegen());
  EXPECT_EQ(held->elevation(), 2.0);
  EXPECT_EQ(held->thickness(), 3.0);
  EXPECT_EQ(held->normal(), OdGeVector3d(0, 0, -1));
  held.release();
  CComPtr<IAcadLWPolyline> early = wrapperOf<IAcadLWPolyline>(id);
  VARIANT_BOOL closed = 0;
  ASSERT_EQ(early->get_Closed(&closed), S_OK);
  EXPECT_EQ(closed, VARIANT_TRUE);
  double width = 0;
  // GetWidth needs both out pointers; a null in either place gives E_POINTER.
  EXPECT_EQ(early->GetWidth(0, &width, nullptr), E_POINTER);
  EXPECT_EQ(early->GetWidth(0, nullptr, &width), E_POINTER);
  double other = 0;
  ASSERT_EQ(early->GetWidth(0, &width, &other), S_OK);
  EXPECT_EQ(width, 0.5);
  EXPECT_EQ(read(p, L"ConstantWidth"), "0.5");
}

TEST_F(Curves, LWPolylineRefusalsChangeNothing) {
  LateBound p = wrapped(polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 3}, 0}}, false));
  const std::string before = read(p, L"Coordinates");
  // A 2D point travels as three doubles.
  EXPECT_EQ(p.call(L"AddVertex", {makeI4(0), doubles({1, 2})}), MAKE_HRESULT_U(0x80210010u));
  EXPECT_EQ(p.put(L"Coordinate", doubles({1, 2}), {makeI4(0)}), MAKE_HRESULT_U(0x80210010u));
  // -1 reaches the polyline as 4294967295, which it does not have.
  EXPECT_EQ(read(p, L"Coordinate", {makeI4(-1)}), "failed " + std::to_string(refusal(eInvalidIndex)));
  EXPECT_EQ(p.call(L"GetBulge", {makeI4(-1)}), refusal(eInvalidIndex));
  // Index 3 is past the last vertex of three, so SetBulge refuses it, while AddVertex accepted
  // index 3 earlier.
  EXPECT_EQ(p.call(L"SetBulge", {makeI4(3), makeR8(1)}), refusal(eInvalidIndex));
  // AddVertex at 5 is refused because it lies two past the end, not just one past.
  EXPECT_EQ(p.call(L"AddVertex", {makeI4(5), doubles({1, 2, 0})}), refusal(eInvalidIndex));
  EXPECT_EQ(p.put(L"Coordinate", doubles({1, 2, 0}), {makeI4(-1)}), refusal(eInvalidIndex));
  EXPECT_EQ(p.call(L"SetWidth", {makeI4(0), makeR8(-1), makeR8(1)}), refusal(eInvalidInput));
  EXPECT_EQ(p.put(L"ConstantWidth", makeR8(kNaN)), refusal(eInvalidInput));
  EXPECT_EQ(p.put(L"Normal", doubles({0, 0, 0})), refusal(eInvalidInput));
  EXPECT_EQ(read(p, L"Coordinates"), before);
  // ConstantWidth was never set, so it still reads "0".
  EXPECT_EQ(read(p, L"ConstantWidth"), "0");
}

TEST_F(Curves, ANewLWPolylineHasNoVertices) {
  CComQIPtr<IAcadBaseObject> base(create(CLSID_AcadLWPolyline));
  // A fresh lightweight polyline wrapper is bound to id under model space, not made through
  // wrapped().
  ASSERT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  LateBound p{CComQIPtr<IDispatch>(base)};
  EXPECT_EQ(read(p, L"Coordinates"), "()");
  // With no vertices, Area refuses with eDegenerateGeometry instead of giving 0.
  EXPECT_EQ(read(p, L"Area"), "failed " + std::to_string(refusal(eDegenerateGeometry)));
}

struct MeasureCase {
  const char* label;
  std::function<OdDbPolylinePtr()> make;
  double area, length;
};

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.label; }

class LWPolylineMeasure : public Curves, public testing::WithParamInterface<MeasureCase> {};

TEST_P(LWPolylineMeasure, AreaAndLength) {
  const MeasureCase& c = GetParam();
  LateBound p = wrapped(c.make());
  VARIANT value;
  VariantInit(&value);
  ASSERT_EQ(p.get(L"Area", value), S_OK);
  EXPECT_NEAR(value.dblVal, c.area, 1e-9);
  ASSERT_EQ(p.get(L"Length", value), S_OK);
  EXPECT_NEAR(value.dblVal, c.length, 1e-9);
}

// Two vertices at ±2.5, each with bulge 1 (a half circle), close into a circle: area π·6.25 and
// length 5π. The 3-4-5 triangle has area 6 open or closed. Its length is 4 + 3 = 7 open, and
// closing adds the hypotenuse of 5 to make 12.
const double r = 2.5;

INSTANTIATE_TEST_SUITE_P(
    Outlines, LWPolylineMeasure,
    testing::Values(MeasureCase{"TwoBulgeCircle", [] { return Curves::polyline({{{-r, 0}, 1}, {{r, 0}, 1}}, true); },
                                M_PI * r * r, 2 * M_PI * r},
                    MeasureCase{"OpenTriangle", [] { return Curves::polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 3}, 0}}, false); },
                                6, 7},
                    MeasureCase{"ClosedTriangle", [] { return Curves::polyline({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 3}, 0}}, true); },
                                6, 12}),
    [](const auto& info) { return std::string(info.param.label); });

// The wrappers of an Explode or Offset result, by class name of what they are bound to.
std::vector<OdDbEntityPtr> bound(const VARIANT& result) {
  std::vector<OdDbEntityPtr> out;
  EXPECT_EQ(result.vt, VT_ARRAY | VT_DISPATCH);
  // Anything other than an array of dispatch pointers gives an empty list, after the EXPECT above
  // has failed.
  if (result.vt != (VT_ARRAY | VT_DISPATCH)) return out;
  // Upper starts below lower, so a bound that cannot be read leaves the loop empty.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(result.parray, 1, &lower);
  SafeArrayGetUBound(result.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    IDispatch* element = nullptr;
    SafeArrayGetElement(result.parray, &i, &element);
    CComQIPtr<IAcadBaseObject> base(element);
    // SafeArrayGetElement hands back an added reference, which is released once the CComQIPtr
    // holds its own.
    if (element) element->Release();
    AcDbObjectId id;
    // An element that is not a bound base object is skipped. Each bound id is opened so the caller
    // can cast the entity.
    if (base && SUCCEEDED(base->GetBoundObjectId(&id))) out.push_back(convertAdOc(id).safeOpenObject());
  }
  return out;
}

TEST_F(Curves, ABulgedPolylineExplodesIntoALineAndAnArcAndStays) {
  // The segment from (0, 0) to (4, 0) has no bulge and explodes to a line. Bulge 1 on (4, 0) makes
  // a half circle to (4, 4), with centre at the midpoint (4, 2) and radius 2.
  LateBound p = wrapped(polyline({{{0, 0}, 0}, {{4, 0}, 1}, {{4, 4}, 0}}, false));
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(p.call(L"Explode", {}, &result), S_OK);
  const std::vector<OdDbEntityPtr> pieces = bound(result);
  VariantClear(&result);
  ASSERT_EQ(pieces.size(), 2u);
  OdDbLinePtr line = OdDbLine::cast(pieces[0].get());
  OdDbArcPtr bulge = OdDbArc::cast(pieces[1].get());
  ASSERT_FALSE(line.isNull());
  ASSERT_FALSE(bulge.isNull());
  EXPECT_EQ(line->endPoint(), OdGePoint3d(4, 0, 0));
  EXPECT_TRUE(bulge->center().isEqualTo(OdGePoint3d(4, 2, 0)));
  EXPECT_NEAR(bulge->radius(), 2, 1e-12);
  // Three entities: the two pieces plus the polyline, which the explosion leaves in place.
  EXPECT_EQ(modelSpace().size(), 3u);
}

TEST_F(Curves, APolylineOfVertexObjectsGivesTheirPositionsSkippingErasedOnes) {
  OdDb2dPolylinePtr made = OdDb2dPolyline::createObject();
  for (const OdGePoint3d& at : {OdGePoint3d(0, 0, 1), OdGePoint3d(4, 0, 1), OdGePoint3d(4, 3, 1), OdGePoint3d(0, 3, 1)}) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->setPosition(at);
    made->appendVertex(vertex.get());
  }
  LateBound p = wrapped(std::move(made));
  // Vertex objects carry z, so this polyline lists x, y, z triples.
  EXPECT_EQ(read(p, L"Coordinates"), "(0, 0, 1, 4, 0, 1, 4, 3, 1, 0, 3, 1)");
  {
    OdDb2dPolylinePtr held = opened<OdDb2dPolyline>();
    OdDbObjectIteratorPtr it = held->vertexIterator();
    // One step from the first vertex reaches (4, 0, 1), which is then erased.
    it->step();
    it->objectId().safeOpenObject(OdDb::kForWrite)->erase();
  }
  EXPECT_EQ(read(p, L"Coordinates"), "(0, 0, 1, 4, 3, 1, 0, 3, 1)");
  CComQIPtr<IAcadBaseObject> empty(create(CLSID_AcadPolyline));
  AcDbObjectId made2;
  // made2 is a default object id, and the polyline wrapper bound to it lists no coordinates.
  ASSERT_EQ(empty->BindObjectId(made2, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  EXPECT_EQ(read(LateBound{CComQIPtr<IDispatch>(empty)}, L"Coordinates"), "()");
  // This polyline kind refuses a coordinate put outright with E_NOTIMPL.
  EXPECT_EQ(p.put(L"Coordinates", doubles({1, 2, 3})), E_NOTIMPL);
}

// ---- offsets of every curve kind

struct OffsetCase {
  const char* label;
  std::function<OdDbEntityPtr()> make;
  double distance;
  HRESULT result;
  const char* madeClass;                          // of each offset curve
  std::function<bool(const OdDbEntity&)> check;  // of the first
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.label; }

class CurveOffset : public Curves, public testing::WithParamInterface<OffsetCase> {};

TEST_P(CurveOffset, AppendsTheOffsetCurvesAndHandsBackTheirWrappers) {
  const OffsetCase& c = GetParam();
  LateBound curve = wrapped(c.make());
  // The count is taken after wrapped(), so a successful offset must add exactly one entity.
  const size_t before = modelSpace().size();
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(curve.call(L"Offset", {makeR8(c.distance)}, &result), c.result);
  if (c.result != S_OK) {
    // A refused offset appends nothing to model space.
    EXPECT_EQ(modelSpace().size(), before);
    return;
  }
  const std::vector<OdDbEntityPtr> made = bound(result);
  VariantClear(&result);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->isA()->name(), OdString(c.madeClass));
  // Each offset curve is appended to model space, not left unowned.
  EXPECT_EQ(made[0]->ownerId(), db->getModelSpaceId());
  EXPECT_TRUE(c.check(*made[0]));
  EXPECT_EQ(modelSpace().size(), before + 1);
}

template <class T>
const T& as(const OdDbEntity& e) {
  // The cast is unchecked. The checks call it on the curve whose class name the test compared just
  // before.
  return static_cast<const T&>(e);
}

bool startsAt(const OdDbEntity& e, const OdGePoint3d& point) {
  OdGePoint3d start;
  // The start point is compared within 1e-6, not exactly, as the spline and ellipse cases need.
  return static_cast<const OdDbCurve&>(e).getStartPoint(start) == eOk && start.isEqualTo(point, OdGeTol(1e-6));
}

// A cubic arch from (0, 0) to (4, 0).
OdDbSplinePtr arch() {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 2, 0), OdGePoint3d(4, 0, 0)})
    points.append(p);
  OdGeKnotVector knots;
  // Four zeros and four ones make one cubic Bézier segment. It runs from (0, 0), leaving in
  // direction (1, 2)/√5, to (4, 0).
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  spline->dataObject()->m_curve = OdGeNurbCurve3d(3, knots, points);
  return spline;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CurveOffset,
    testing::Values(
        OffsetCase{"Line",
                   [] {
                     // Positive distances go to the right of the direction of travel: along +x the
                     // check expects the start at (0, −1, 0).
                     OdDbLinePtr l = OdDbLine::createObject();
                     l->setEndPoint(OdGePoint3d(4, 0, 0));
                     return OdDbEntityPtr(l);
                   },
                   1, S_OK, "OdDbLine", [](auto& e) { return as<OdDbLine>(e).startPoint() == OdGePoint3d(0, -1, 0); }},
        OffsetCase{"Arc", [] { return OdDbEntityPtr(Curves::arc(2, 0, M_PI)); }, 1, S_OK, "OdDbArc",
                   [](auto& e) { return as<OdDbArc>(e).radius() == 3; }},
        OffsetCase{"ArcThatWouldVanish", [] { return OdDbEntityPtr(Curves::arc(2, 0, M_PI)); }, -2, E_FAIL, "",
                   nullptr},
        OffsetCase{"Circle",
                   [] {
                     // A negative distance shrinks the circle, from radius 2 by 0.5 to 1.5.
                     OdDbCirclePtr circle = OdDbCircle::createObject();
                     circle->setRadius(2);
                     return OdDbEntityPtr(circle);
                   },
                   -0.5, S_OK, "OdDbCircle", [](auto& e) { return as<OdDbCircle>(e).radius() == 1.5; }},
        OffsetCase{"Ellipse",
                   [] {
                     // The major axis is 3 with ratio 0.5, so the minor half-axis is 1.5. Offset
                     // 0.5 gives a spline starting at (3.5, 0). In the next case, 1.4 inward
                     // exceeds the curvature radius at the major ends, b²/a = 2.25/3 = 0.75.
                     OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
                     ellipse->set(OdGePoint3d(), OdGeVector3d::kZAxis, OdGeVector3d(3, 0, 0), 0.5);
                     return OdDbEntityPtr(ellipse);
                   },
                   0.5, S_OK, "OdDbSpline", [](auto& e) { return startsAt(e, OdGePoint3d(3.5, 0, 0)); }},
        OffsetCase{"EllipseThatWouldFold",
                   [] {
                     OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
                     ellipse->set(OdGePoint3d(), OdGeVector3d::kZAxis, OdGeVector3d(3, 0, 0), 0.5);
                     return OdDbEntityPtr(ellipse);
                   },
                   -1.4, E_FAIL, "", nullptr},
        OffsetCase{"Spline", [] { return OdDbEntityPtr(arch()); }, -1, S_OK, "OdDbSpline",
                   [](auto& e) { return startsAt(e, OdGePoint3d(-2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0)); }},
        OffsetCase{"Xline",
                   [] {
                     // The line runs along +y, whose right side is +x, so distance 2 moves the
                     // base point to (2, 0, 0).
                     OdDbXlinePtr x = OdDbXline::createObject();
                     x->setUnitDir(OdGeVector3d::kYAxis);
                     return OdDbEntityPtr(x);
                   },
                   2, S_OK, "OdDbXline", [](auto& e) { return as<OdDbXline>(e).basePoint() == OdGePoint3d(2, 0, 0); }},
        OffsetCase{"LWPolyline",
                   [] { return OdDbEntityPtr(Curves::polyline({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}}, false)); }, 1,
                   S_OK, "OdDbPolyline",
                   [](auto& e) {
                     // The corner (10, 0) moves one unit right of both legs, to (11, −1).
                     OdGePoint2d corner;
                     as<OdDbPolyline>(e).getPointAt(1, corner);
                     return corner.isEqualTo(OdGePoint2d(11, -1));
                   }},
        OffsetCase{"Polyline",
                   [] {
                     // The two-vertex polyline along +x starts one unit to the right after the
                     // offset, at (0, −1, 0).
                     OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
                     for (const OdGePoint3d& at : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}) {
                       OdDb2dVertexPtr v = OdDb2dVertex::createObject();
                       v->setPosition(at);
                       p->appendVertex(v.get());
                     }
                     return OdDbEntityPtr(p);
                   },
                   1, S_OK, "OdDb2dPolyline",
                   [](auto& e) {
                     OdGePoint3d start;
                     as<OdDb2dPolyline>(e).getStartPoint(start);
                     return start.isEqualTo(OdGePoint3d(0, -1, 0));
                   }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
