// Values at the edges of what a double holds, and strings with a NUL inside, reaching entities by name as a script
// sends them: huge normals and lengths come out exact, transformations whose result would not be finite are
// refused and leave the entity and the drawing as they were, and strings are kept as long as their lengths say.
#include <cmath>
#include <functional>

#include "ByNameFixture.h"
#include "DbArc.h"
#include "DbBlockReference.h"
#include "DbBlockTable.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbFace.h"
#include "DbMText.h"
#include "DbPoint.h"
#include "DbPolyline.h"
#include "DbSpline.h"
#include "DbText.h"

namespace {

// The drawing's refusal of bad input through the catch chain.
const HRESULT kInvalidInput = refusal(eInvalidInput);

class Limits : public ByName {
 protected:
  void SetUp() override {
    ByName::SetUp();
    // "B": a line from the origin to (1, 0, 0), for the references of the tables below.
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(L"B");
    blockId = blocks->add(block.get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    block->appendOdDbEntity(line.get());
  }

  LateBound modelSpace() { return LateBound{wrapperOf<IDispatch>(convertAdOc(db->getModelSpaceId()))}; }
  std::string count() { return read(modelSpace(), L"Count"); }

  // The entity's bounding box by name, "(low) (high)", or the failure.
  static std::string box(const LateBound& entity) {
    Var low, high;
    const HRESULT hr = entity.call(L"GetBoundingBox", {makeRef(VT_VARIANT, &low.v), makeRef(VT_VARIANT, &high.v)});
    return SUCCEEDED(hr) ? shown(low.v) + " " + shown(high.v) : "failed " + std::to_string(hr);
  }

  OdDbObjectId blockId;
};

using Maker = std::function<OdDbEntityPtr(const OdDbObjectId& block)>;

OdDbEntityPtr makeLine(const OdDbObjectId&) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(1, 0, 0));
  line->setEndPoint(OdGePoint3d(3, 1, 0));
  return line;
}

OdDbEntityPtr makeArc(const OdDbObjectId&) {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->setCenter(OdGePoint3d(1, 1, 0));
  arc->setRadius(2);
  arc->setEndAngle(M_PI / 2);
  return arc;
}

OdDbEntityPtr makeCircle(const OdDbObjectId&) {
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(1, 1, 0));
  circle->setRadius(2);
  return circle;
}

OdDbEntityPtr makeEllipse(const OdDbObjectId&) {
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  ellipse->set(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(2, 0, 0), 0.5);
  return ellipse;
}

OdDbEntityPtr makePolyline(const OdDbObjectId&) {
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  p->addVertexAt(0, OdGePoint2d(0, 0));
  p->addVertexAt(1, OdGePoint2d(2, 0), 1);
  p->addVertexAt(2, OdGePoint2d(2, 2));
  return p;
}

// A cubic through the data object, as the host makes splines.
OdDbEntityPtr makeSpline(const OdDbObjectId&) {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, -2, 0), OdGePoint3d(3, 0, 1)})
    points.append(p);
  OdGeKnotVector knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  spline->dataObject()->m_curve = OdGeNurbCurve3d(3, knots, points);
  return spline;
}

OdDbEntityPtr makePoint(const OdDbObjectId&) {
  OdDbPointPtr point = OdDbPoint::createObject();
  point->setPosition(OdGePoint3d(1, 2, 3));
  return point;
}

OdDbEntityPtr makeText(const OdDbObjectId&) {
  OdDbTextPtr text = OdDbText::createObject();
  text->setPosition(OdGePoint3d(1, 1, 0));
  text->setHeight(1);
  text->setTextString(L"abc");
  return text;
}

OdDbEntityPtr makeMText(const OdDbObjectId&) {
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setLocation(OdGePoint3d(1, 1, 0));
  text->setTextHeight(1);
  text->setContents(L"abc");
  return text;
}

OdDbEntityPtr makeFace(const OdDbObjectId&) {
  OdDbFacePtr face = OdDbFace::createObject();
  face->setVertexAt(0, OdGePoint3d(0, 0, 0));
  face->setVertexAt(1, OdGePoint3d(1, 0, 0));
  face->setVertexAt(2, OdGePoint3d(1, 1, 1));
  face->setVertexAt(3, OdGePoint3d(0, 1, 1));
  return face;
}

OdDbEntityPtr makeReference(const OdDbObjectId& block) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setBlockTableRecord(block);
  reference->setPosition(OdGePoint3d(1, 1, 0));
  return reference;
}

// ---- huge normals

struct NormalCase {
  const char* label;
  Maker make;
};

void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.label; }

class HugeNormal : public Limits, public testing::WithParamInterface<NormalCase> {};

// Mended: the length of (0, 0, 1e200) overflowed, so the normal was stored as (0, 0, 0) with S_OK and the entity
// could no longer be turned or boxed.
TEST_P(HugeNormal, IsKeptAsItsDirectionAndLeavesTheEntityWhole) {
  LateBound entity = wrapped(GetParam().make(blockId));
  EXPECT_EQ(count(), "1");
  ASSERT_EQ(entity.put(L"Normal", doubles({0, 0, 1e200})), S_OK);
  EXPECT_EQ(read(entity, L"Normal"), "(0, 0, 1)");
  ASSERT_EQ(entity.put(L"Normal", doubles({3e200, 0, -4e200})), S_OK);
  EXPECT_EQ(read(entity, L"Normal"), "(0.6, 0, -0.8)");
  ASSERT_EQ(entity.put(L"Normal", doubles({0, 0, 1e200})), S_OK);
  // A normal too short to have a direction is still refused, and changes nothing.
  EXPECT_EQ(entity.put(L"Normal", doubles({0, 0, 1e-200})), kInvalidInput);
  EXPECT_EQ(read(entity, L"Normal"), "(0, 0, 1)");
  // The entity can still be turned and boxed: a quarter turn about the Z axis through the origin.
  const std::string before = box(entity);
  ASSERT_NE(before.rfind("failed", 0), 0u) << before;
  EXPECT_EQ(called(entity, L"Rotate", {doubles({0, 0, 0}), makeR8(M_PI / 2)}), "empty");
  EXPECT_NE(box(entity).rfind("failed", 0), 0u);
  EXPECT_EQ(read(entity, L"Normal"), "(0, 0, 1)");
  EXPECT_EQ(count(), "1");
}

INSTANTIATE_TEST_SUITE_P(Entities, HugeNormal,
                         testing::Values(NormalCase{"Line", makeLine}, NormalCase{"Arc", makeArc},
                                         NormalCase{"LightweightPolyline", makePolyline},
                                         NormalCase{"Point", makePoint}, NormalCase{"Text", makeText},
                                         NormalCase{"BlockReference", makeReference}),
                         [](const auto& info) { return std::string(info.param.label); });

// Mended: the line's length squared its coordinates and answered inf.
TEST_F(Limits, AHugeLineAnswersItsLengthExactly) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(3e200, 4e200, 0));
  LateBound late = wrapped(std::move(line));
  EXPECT_EQ(read(late, L"Length"), "5e+200");
  EXPECT_EQ(read(late, L"Delta"), "(3e+200, 4e+200, 0)");
  Var angle;
  ASSERT_EQ(late.get(L"Angle", angle.v), S_OK);
  EXPECT_DOUBLE_EQ(angle.v.dblVal, std::atan2(4.0, 3.0));
}

// ---- transformations whose results would not be finite

struct OverflowCase {
  const char* label;
  std::function<std::vector<VARIANT>()> args;  // of the member, called twice: once to the edge, once past it
  const wchar_t* member;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.label; }

struct OverflowEntity {
  const char* label;
  Maker make;
};

void PrintTo(const OverflowEntity& c, std::ostream* os) { *os << c.label; }

class Overflow : public Limits, public testing::WithParamInterface<std::tuple<OverflowCase, OverflowEntity>> {};

// Mended: a move by (1.5e308, 0, 0) twice, or a scaling by 1e200 twice through TransformBy, left coordinates at
// infinity with S_OK. The second call is refused and the entity stays as the first left it.
TEST_P(Overflow, IsRefusedAndChangesNothing) {
  const OverflowCase& op = std::get<0>(GetParam());
  LateBound entity = wrapped(std::get<1>(GetParam()).make(blockId));
  EXPECT_EQ(count(), "1");
  ASSERT_EQ(called(entity, op.member, op.args()), "empty");
  const std::string placed = box(entity);
  ASSERT_NE(placed.rfind("failed", 0), 0u) << placed;
  EXPECT_EQ(placed.find("inf"), std::string::npos) << placed;
  EXPECT_EQ(called(entity, op.member, op.args()), "failed " + std::to_string(kInvalidInput));
  EXPECT_EQ(box(entity), placed);
  EXPECT_EQ(count(), "1");
}

// A 4 x 4 matrix of a scaling by the factor about the origin.
VARIANT scalingMatrix(double factor) {
  return doubles({factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, 1}, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Overflow,
    testing::Combine(
        testing::Values(
            OverflowCase{"Move", [] { return std::vector<VARIANT>{doubles({0, 0, 0}), doubles({1.5e308, 0, 0})}; },
                         L"Move"},
            OverflowCase{"TransformBy", [] { return std::vector<VARIANT>{scalingMatrix(1e200)}; }, L"TransformBy"},
            OverflowCase{"ScaleEntity", [] { return std::vector<VARIANT>{doubles({0, 0, 0}), makeR8(1e200)}; },
                         L"ScaleEntity"}),
        testing::Values(OverflowEntity{"Line", makeLine}, OverflowEntity{"Arc", makeArc},
                        OverflowEntity{"Circle", makeCircle}, OverflowEntity{"Ellipse", makeEllipse},
                        OverflowEntity{"LightweightPolyline", makePolyline}, OverflowEntity{"Point", makePoint},
                        OverflowEntity{"Text", makeText}, OverflowEntity{"MText", makeMText},
                        OverflowEntity{"Face", makeFace}, OverflowEntity{"Spline", makeSpline},
                        OverflowEntity{"BlockReference", makeReference})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) + std::get<1>(info.param).label;
    });

TEST_F(Limits, ARefusedMoveLeavesTheLinesEndsAndLengthAsTheyWere) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(1, 0, 0));
  LateBound late = wrapped(std::move(line));
  ASSERT_EQ(called(late, L"Move", {doubles({0, 0, 0}), doubles({1.5e308, 0, 0})}), "empty");
  EXPECT_EQ(read(late, L"StartPoint"), "(1.5e+308, 0, 0)");
  EXPECT_EQ(called(late, L"Move", {doubles({0, 0, 0}), doubles({1.5e308, 0, 0})}),
            "failed " + std::to_string(kInvalidInput));
  EXPECT_EQ(read(late, L"StartPoint"), "(1.5e+308, 0, 0)");
  EXPECT_EQ(read(late, L"EndPoint"), "(1.5e+308, 0, 0)");
  EXPECT_EQ(read(late, L"Length"), "0");
  // Copies that would land past the largest double are refused too, and none is appended.
  EXPECT_EQ(called(late, L"ArrayRectangular", {makeI4(1), makeI4(3), makeI4(1), makeR8(0), makeR8(1e308), makeR8(0)}),
            "failed " + std::to_string(kInvalidInput));
  EXPECT_EQ(count(), "1");
  EXPECT_EQ(read(late, L"StartPoint"), "(1.5e+308, 0, 0)");
}

TEST_F(Limits, AnOffsetPastTheLargestDoubleIsRefusedAndAppendsNothing) {
  LateBound line = wrapped(makeLine(blockId));
  Var far;
  ASSERT_EQ(line.call(L"Offset", {makeR8(1.5e308)}, &far.v), S_OK);
  ASSERT_EQ(far.v.vt, VT_ARRAY | VT_DISPATCH);
  LONG first = 0;
  CComPtr<IDispatch> offset;
  ASSERT_EQ(SafeArrayGetElement(far.v.parray, &first, &offset.p), S_OK);
  LateBound farLine{offset};
  const std::string placed = box(farLine);
  EXPECT_EQ(count(), "2");
  EXPECT_EQ(called(farLine, L"Offset", {makeR8(1.5e308)}), "failed " + std::to_string(E_FAIL));
  EXPECT_EQ(called(line, L"Offset", {makeR8(NAN)}), "failed " + std::to_string(E_FAIL));
  EXPECT_EQ(box(farLine), placed);
  EXPECT_EQ(count(), "2");
}

// ---- insertion data of block references

struct InsertionCase {
  const char* label;
  const wchar_t* first;  // put first, which leaves the reference whole
  std::function<VARIANT()> firstValue;
  const wchar_t* second;  // put then, which would carry block "B"'s line past the largest double
  std::function<VARIANT()> secondValue;
};

void PrintTo(const InsertionCase& c, std::ostream* os) { *os << c.label; }

class InsertionData : public Limits, public testing::WithParamInterface<InsertionCase> {};

// Mended: insertion data that placed the block's contents past the largest double were taken with S_OK, and the
// reference's box then held infinity. The second put is refused and nothing of the reference changes.
TEST_P(InsertionData, ThatWouldLeaveTheReferenceInfiniteIsRefusedAndChangesNothing) {
  const InsertionCase& c = GetParam();
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setBlockTableRecord(blockId);
  LateBound late = wrapped(std::move(reference));
  ASSERT_EQ(late.put(c.first, c.firstValue()), S_OK);
  const std::string placed = box(late);
  ASSERT_NE(placed.rfind("failed", 0), 0u) << placed;
  ASSERT_EQ(placed.find("inf"), std::string::npos) << placed;
  std::vector<std::string> before;
  for (const wchar_t* member : {L"InsertionPoint", L"XScaleFactor", L"YScaleFactor", L"ZScaleFactor", L"Normal", L"Rotation"})
    before.push_back(read(late, member));
  EXPECT_EQ(late.put(c.second, c.secondValue()), kInvalidInput);
  std::vector<std::string> after;
  for (const wchar_t* member : {L"InsertionPoint", L"XScaleFactor", L"YScaleFactor", L"ZScaleFactor", L"Normal", L"Rotation"})
    after.push_back(read(late, member));
  EXPECT_EQ(after, before);
  EXPECT_EQ(box(late), placed);
  EXPECT_EQ(count(), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Puts, InsertionData,
    testing::Values(
        InsertionCase{"ScaleThenPoint", L"XScaleFactor", [] { return makeR8(1.7e308); }, L"InsertionPoint",
                      [] { return doubles({1.7e308, 0, 0}); }},
        InsertionCase{"PointThenScale", L"InsertionPoint", [] { return doubles({1.7e308, 0, 0}); }, L"XScaleFactor",
                      [] { return makeR8(1.7e308); }},
        InsertionCase{"PointThenMirror", L"InsertionPoint", [] { return doubles({-1.7e308, 0, 0}); }, L"XScaleFactor",
                      [] { return makeR8(-1.7e308); }}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- strings with a NUL inside

// The BSTR of the characters, as long as they are (NULs inside included).
VARIANT textWithNul(const std::wstring& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

std::wstring whole(const VARIANT& v) {
  return v.vt == VT_BSTR && v.bstrVal ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"(not a string)";
}

const std::wstring kWithNul(L"ab\0cd", 5);

// Mended: "ab\0cd" was cut to "ab" in silence.
TEST_F(Limits, TextsKeepAStringWithANulWhole) {
  LateBound text = wrapped(makeText(blockId));
  ASSERT_EQ(text.put(L"TextString", textWithNul(kWithNul)), S_OK);
  Var read;
  ASSERT_EQ(text.get(L"TextString", read.v), S_OK);
  EXPECT_EQ(whole(read.v), kWithNul);
  EXPECT_EQ(opened<OdDbText>()->textString().getLength(), 5);

  LateBound mtext = wrapped(makeMText(blockId));
  ASSERT_EQ(mtext.put(L"TextString", textWithNul(kWithNul)), S_OK);
  Var readM;
  ASSERT_EQ(mtext.get(L"TextString", readM.v), S_OK);
  EXPECT_EQ(whole(readM.v), kWithNul);

  Var made;
  ASSERT_EQ(modelSpace().call(L"AddMText", {doubles({0, 0, 0}), makeR8(10), textWithNul(kWithNul)}, &made.v), S_OK);
  ASSERT_EQ(made.v.vt, VT_DISPATCH);
  Var added;
  ASSERT_EQ(LateBound{CComPtr<IDispatch>(made.v.pdispVal)}.get(L"TextString", added.v), S_OK);
  EXPECT_EQ(whole(added.v), kWithNul);
  EXPECT_EQ(count(), "3");
}

// Names cannot hold a NUL: a block is not renamed to one, and no layer or block is found by one.
TEST_F(Limits, NamesWithANulAreRefusedAndChangeNothing) {
  LateBound reference = wrapped(makeReference(blockId));
  EXPECT_EQ(reference.put(L"Name", textWithNul(std::wstring(L"B\0x", 3))), refusal(eKeyNotFound));
  EXPECT_EQ(read(reference, L"Name"), "\"B\"");
  EXPECT_EQ(reference.put(L"Layer", textWithNul(std::wstring(L"0\0x", 3))), refusal(eKeyNotFound));
  EXPECT_EQ(read(reference, L"Layer"), "\"0\"");
  LateBound block{wrapperOf<IDispatch>(convertAdOc(blockId))};
  EXPECT_EQ(block.put(L"Name", textWithNul(std::wstring(L"C\0x", 3))), kInvalidInput);
  EXPECT_EQ(read(block, L"Name"), "\"B\"");
  EXPECT_EQ(count(), "1");
}

}  // namespace
