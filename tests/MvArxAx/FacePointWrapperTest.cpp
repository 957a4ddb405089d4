// The 3D face and point wrappers by name, as a script uses them: the face's coordinate list taken whole or not at
// all, corners and edges by index (indices beyond the face refused, never cut to 16 bits), edge visibility through
// both member pairs; the point's position and normal changed under the document lock.
#include <algorithm>
#include <limits>

#include "Acad3DFace.h"
#include "EntityCatalogue.h"
#include "ByNameFixture.h"
#include "HostDoubles.h"
#include "OleFaults.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class FaceAndPoint : public ByName {
 protected:
  // A face with corners (1, 2, 3), (4, 5, 6), (7, 8, 9), (10, 11, 12).
  LateBound face() {
    OdDbFacePtr f = OdDbFace::createObject();
    for (OdUInt16 k = 0; k < 4; ++k) f->setVertexAt(k, OdGePoint3d(3 * k + 1, 3 * k + 2, 3 * k + 3));
    return wrapped(std::move(f));
  }

  // A point at (1, 2, 3) with thickness 2.
  LateBound point() {
    OdDbPointPtr p = OdDbPoint::createObject();
    p->setPosition(OdGePoint3d(1, 2, 3));
    p->setThickness(2);
    return wrapped(std::move(p));
  }
};

const char* const kCorners = "(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)";

TEST_F(FaceAndPoint, FaceCoordinatesRoundTripAndTakeAnyLowerBound) {
  LateBound f = face();
  EXPECT_EQ(read(f, L"Coordinates"), kCorners);
  std::vector<double> twelve;
  for (int k = 0; k < 12; ++k) twelve.push_back(-k);
  ASSERT_EQ(f.put(L"Coordinates", doubles(twelve)), S_OK);
  EXPECT_EQ(read(f, L"Coordinates"), "(0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11)");
  VARIANT fromOne;
  VariantInit(&fromOne);
  fromOne.vt = VT_ARRAY | VT_R8;
  std::vector<double> shifted;
  for (int k = 0; k < 12; ++k) shifted.push_back(100 + k);
  fromOne.parray = doubleArray(shifted, 1);
  ASSERT_EQ(f.put(L"Coordinates", fromOne), S_OK);
  EXPECT_EQ(read(f, L"Coordinate", {makeI4(3)}), "(109, 110, 111)");
}

// Mended: a list that fails part-way no longer leaves a half-moved face.
TEST_F(FaceAndPoint, FaceCoordinatesThatCannotBeTakenWhollyChangeNothing) {
  LateBound f = face();
  std::vector<double> late(12, 1.0);
  late[11] = kNaN;
  struct {
    const char* label;
    VARIANT value;
    HRESULT expected;
  } cases[] = {{"nine", doubles({1, 2, 3, 4, 5, 6, 7, 8, 9}), E_INVALIDARG},
               {"thirteen", doubles(std::vector<double>(13, 1.0)), E_INVALIDARG},
               {"fifteen", doubles(std::vector<double>(15, 1.0)), E_INVALIDARG},
               {"last not finite", doubles(late), E_INVALIDARG},  // refused where the list is read
               {"a number", makeR8(1), E_INVALIDARG},
               {"two rows", doubles(std::vector<double>(12, 1.0), 2), E_INVALIDARG}};
  for (auto& c : cases) {
    EXPECT_EQ(f.put(L"Coordinates", c.value), c.expected) << c.label;
    EXPECT_EQ(read(f, L"Coordinates"), kCorners) << c.label;
  }
}

// Each OLE call of a put and a get failing in turn, the first, the second, ...: the member fails and the face and the
// caller's VARIANT stay as they were.
TEST_F(FaceAndPoint, FaceCoordinatesFailingInsideChangeNothing) {
  face();
  CComPtr<IAcad3DFace> early = wrapperOf<IAcad3DFace>(id);
  std::vector<double> twelve(12, 5.0);
  for (bool put : {true, false}) {
    int calls = 0;
    VARIANT list = doubles(twelve);
    setOleFaultHook([&](OleCall k) { return k == OleCall::VariantClear ? S_OK : (++calls, S_OK); });
    VARIANT got;
    VariantInit(&got);
    ASSERT_EQ(put ? early->put_Coordinates(list) : early->get_Coordinates(&got), S_OK);
    setOleFaultHook(nullptr);
    VariantClear(&got);
    if (put) {
      VARIANT corners = doubles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
      ASSERT_EQ(early->put_Coordinates(corners), S_OK);
      VariantClear(&corners);
    }
    ASSERT_GT(calls, 0);
    for (int n = 1; n <= calls; ++n) {
      int seen = 0;
      setOleFaultHook([&](OleCall k) { return k != OleCall::VariantClear && ++seen == n ? E_OUTOFMEMORY : S_OK; });
      got.vt = VT_I4;
      got.lVal = 7;
      const HRESULT hr = put ? early->put_Coordinates(list) : early->get_Coordinates(&got);
      setOleFaultHook(nullptr);
      EXPECT_TRUE(FAILED(hr)) << (put ? "put" : "get") << " with call " << n << " failing";
      if (!put) {
        EXPECT_EQ(got.vt, VT_I4);
      }
      VariantClear(&got);
      LateBound f{wrapperOf<IDispatch>(id)};
      EXPECT_EQ(read(f, L"Coordinates"), kCorners) << (put ? "put" : "get") << " with call " << n << " failing";
    }
    VariantClear(&list);
  }
}

struct IndexCase {
  const char* label;
  LONG index;
  HRESULT expected;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.label; }

class FaceIndex : public FaceAndPoint, public testing::WithParamInterface<IndexCase> {};

// Mended: only 16 bits of the index reached the face, so 65536 changed corner 0.
TEST_P(FaceIndex, CornersAndEdgesOfIndicesZeroToThreeOnly) {
  const IndexCase& c = GetParam();
  LateBound f = face();
  const HRESULT put = f.put(L"Coordinate", doubles({-1, -1, -1}), {makeI4(c.index)});
  const HRESULT hidden = f.call(L"SetInvisibleEdge", {makeI4(c.index), makeBool(false)});
  EXPECT_EQ(put, c.expected);
  EXPECT_EQ(hidden, c.expected);
  if (c.expected == S_OK) {
    EXPECT_EQ(read(f, L"Coordinate", {makeI4(c.index)}), "(-1, -1, -1)");
    EXPECT_EQ(called(f, L"GetInvisibleEdge", {makeI4(c.index)}), "false");
    return;
  }
  EXPECT_EQ(read(f, L"Coordinate", {makeI4(c.index)}), "failed " + std::to_string(c.expected));
  EXPECT_EQ(called(f, L"GetInvisibleEdge", {makeI4(c.index)}), "failed " + std::to_string(c.expected));
  EXPECT_EQ(read(f, L"Coordinates"), kCorners);
  for (const wchar_t* edge : {L"VisibilityEdge1", L"VisibilityEdge2", L"VisibilityEdge3", L"VisibilityEdge4"})
    EXPECT_EQ(read(f, edge), "true");
}

INSTANTIATE_TEST_SUITE_P(Indices, FaceIndex,
                         testing::Values(IndexCase{"First", 0, S_OK}, IndexCase{"Last", 3, S_OK},
                                         IndexCase{"Four", 4, E_INVALIDARG}, IndexCase{"MinusOne", -1, E_INVALIDARG},
                                         IndexCase{"Beyond16Bits", 65536, E_INVALIDARG},
                                         IndexCase{"Beyond16BitsPlusTwo", 65538, E_INVALIDARG}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(FaceAndPoint, EdgeVisibilityReadsTheSameThroughBothMemberPairs) {
  LateBound f = face();
  ASSERT_EQ(f.put(L"VisibilityEdge2", makeBool(false)), S_OK);
  EXPECT_EQ(called(f, L"GetInvisibleEdge", {makeI4(1)}), "false");
  ASSERT_EQ(f.call(L"SetInvisibleEdge", {makeI4(3), makeBool(false)}), S_OK);
  EXPECT_EQ(read(f, L"VisibilityEdge4"), "false");
  ASSERT_EQ(f.call(L"SetInvisibleEdge", {makeI4(3), makeBool(true)}), S_OK);
  EXPECT_EQ(read(f, L"VisibilityEdge4"), "true");
  EXPECT_EQ(read(f, L"VisibilityEdge1"), "true");
  OdDbFacePtr held = convertAdOc(id).safeOpenObject();
  bool visible = true;
  held->isEdgeVisibleAt(1, visible);
  EXPECT_FALSE(visible);
  held.release();
  CComPtr<IAcad3DFace> early = wrapperOf<IAcad3DFace>(id);
  EXPECT_EQ(early->get_VisibilityEdge1(nullptr), E_POINTER);
  EXPECT_EQ(early->GetInvisibleEdge(0, nullptr), E_POINTER);
  EXPECT_EQ(early->get_Coordinates(nullptr), E_POINTER);
  EXPECT_EQ(early->get_Coordinate(0, nullptr), E_POINTER);
}

TEST_F(FaceAndPoint, ANewFaceHasEveryCornerAtTheOrigin) {
  CComQIPtr<IAcadBaseObject> base(create(CLSID_Acad3DFace));
  ASSERT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  LateBound f{CComQIPtr<IDispatch>(base)};
  EXPECT_EQ(read(f, L"Coordinates"), "(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
  EXPECT_EQ(read(f, L"VisibilityEdge3"), "true");
}

// ---- point

TEST_F(FaceAndPoint, PointValuesRoundTripAndReachThePoint) {
  HostDoubles::addDocument(db.get());
  LateBound p = point();
  EXPECT_EQ(read(p, L"Coordinates"), "(1, 2, 3)");
  EXPECT_EQ(read(p, L"Normal"), "(0, 0, 1)");
  EXPECT_EQ(read(p, L"Thickness"), "2");
  ASSERT_EQ(p.put(L"Coordinates", doubles({-4, 5.5, 0})), S_OK);
  ASSERT_EQ(p.put(L"Normal", doubles({0, 3, 0})), S_OK);
  ASSERT_EQ(p.put(L"Thickness", makeR8(-1.5)), S_OK);
  EXPECT_EQ(read(p, L"Coordinates"), "(-4, 5.5, 0)");
  EXPECT_EQ(read(p, L"Normal"), "(0, 1, 0)");
  EXPECT_EQ(read(p, L"Thickness"), "-1.5");
  OdDbPointPtr held = opened<OdDbPoint>();
  EXPECT_EQ(held->position(), OdGePoint3d(-4, 5.5, 0));
  EXPECT_EQ(held->normal(), OdGeVector3d(0, 1, 0));
  EXPECT_EQ(held->thickness(), -1.5);
  held.release();
  // The position and normal puts lock the document; the thickness put does not.
  EXPECT_EQ(HostDoubles::documentCalls(), (std::vector<std::string>{"lock 1", "unlock 1", "lock 1", "unlock 1"}));
}

struct PointPutCase {
  const char* label;
  bool withDocument;
  Morv::ErrorStatus lockAnswer;
  const wchar_t* member;
  std::vector<double> value;
  HRESULT expected;
  const char* reads;  // the member afterwards
};

void PrintTo(const PointPutCase& c, std::ostream* os) { *os << c.label; }

class PointPut : public FaceAndPoint, public testing::WithParamInterface<PointPutCase> {};

TEST_P(PointPut, ChangesThePointOnlyWhenItSucceedsAndUnlocksTheDocument) {
  const PointPutCase& c = GetParam();
  if (c.withDocument) HostDoubles::addDocument(db.get());
  HostDoubles::setLockResult(c.lockAnswer);
  LateBound p = point();
  EXPECT_EQ(p.put(c.member, doubles(c.value)), c.expected);
  EXPECT_EQ(read(p, c.member), c.reads);
  const std::vector<std::string> calls = HostDoubles::documentCalls();
  const auto locks = std::count(calls.begin(), calls.end(), "lock 1");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "unlock 1"), c.lockAnswer == Morv::eOk ? locks : 0) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PointPut,
    testing::Values(
        PointPutCase{"Locked", true, Morv::eOk, L"Coordinates", {7, 8, 9}, S_OK, "(7, 8, 9)"},
        PointPutCase{"NoDocument", false, Morv::eOk, L"Coordinates", {7, 8, 9}, S_OK, "(7, 8, 9)"},
        PointPutCase{"LockAnswersNoDocument", true, static_cast<Morv::ErrorStatus>(330), L"Coordinates", {7, 8, 9},
                     S_OK, "(7, 8, 9)"},
        PointPutCase{"LockRefused", true, static_cast<Morv::ErrorStatus>(16), L"Coordinates", {7, 8, 9},
                     MAKE_HRESULT_U(0x80200010u), "(1, 2, 3)"},
        PointPutCase{"NormalLockRefused", true, static_cast<Morv::ErrorStatus>(16), L"Normal", {1, 0, 0},
                     MAKE_HRESULT_U(0x80200010u), "(0, 0, 1)"},
        PointPutCase{"TwoDoubles", true, Morv::eOk, L"Coordinates", {7, 8}, MAKE_HRESULT_U(0x80210010u),
                     "(1, 2, 3)"},
        PointPutCase{"NotFinite", true, Morv::eOk, L"Coordinates", {7, std::numeric_limits<double>::infinity(), 9},
                     E_INVALIDARG, "(1, 2, 3)"},  // refused where the point is read
        PointPutCase{"ZeroNormal", true, Morv::eOk, L"Normal", {0, 0, 0}, refusal(eInvalidInput), "(0, 0, 1)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FaceAndPoint, PointGetsReplaceWhatTheVariantHeldAndRefuseNullPointers) {
  HostDoubles::addDocument(db.get());
  point();
  CComPtr<IAcadPoint> early = wrapperOf<IAcadPoint>(id);
  VARIANT got;
  VariantInit(&got);
  got.vt = VT_BSTR;
  got.bstrVal = SysAllocString(L"held before");
  ASSERT_EQ(early->get_Coordinates(&got), S_OK);
  EXPECT_EQ(doublesOf(got), (std::vector<double>{1, 2, 3}));
  VariantClear(&got);
  EXPECT_EQ(early->get_Coordinates(nullptr), E_POINTER);
  EXPECT_EQ(early->get_Normal(nullptr), E_POINTER);
  EXPECT_EQ(early->get_Thickness(nullptr), E_POINTER);
  // A normal that is no array of doubles is refused after the lock was taken, which is given back.
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"0,0,1");
  EXPECT_EQ(early->put_Normal(text), E_INVALIDARG);
  VariantClear(&text);
  EXPECT_EQ(HostDoubles::documentCalls(), (std::vector<std::string>{"lock 1", "unlock 1"}));
}

TEST_F(FaceAndPoint, ANewPointLiesAtTheOriginWithTheDrawingsDefaults) {
  CComQIPtr<IAcadBaseObject> base(create(CLSID_AcadPoint));
  ASSERT_EQ(base->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  LateBound p{CComQIPtr<IDispatch>(base)};
  EXPECT_EQ(read(p, L"Coordinates"), "(0, 0, 0)");
  EXPECT_EQ(read(p, L"Normal"), "(0, 0, 1)");
  EXPECT_EQ(read(p, L"Thickness"), "0");
  EXPECT_EQ(read(p, L"Layer"), "\"0\"");
}

}  // namespace
