// The exported helpers that work on the entity themselves: shadow display, surface isolines, wireframe type.
#include "AcAxObjectHelpers.h"
#include "DbModelerEntities.h"
#include "EntityFixture.h"

namespace {

// Fixture with one line in the drawing, for the shadow helpers to work on.
class ShadowHelpers : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    lineId = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  }
  // Reads both flags straight from the entity, so each test checks what the helpers actually
  // wrote, not what they read back.
  std::pair<bool, bool> receivesAndCasts() {
    OdDbLinePtr line = readLine(lineId);
    return {line->receiveShadows(), line->castShadows()};
  }
  AcDbObjectId lineId;
};

// mode is the raw value passed as AcShadowDisplayType; receives and casts are the flags the line
// must then hold.
struct ShadowCase {
  const char* label;
  int mode;
  bool receives, casts;
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.label; }

class ShadowMode : public ShadowHelpers, public testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowMode, IsWrittenAsTheTwoFlagsAndReadBack) {
  const ShadowCase& c = GetParam();
  ASSERT_EQ(AcAxPutShadowDisplay(lineId, static_cast<AcShadowDisplayType>(c.mode)), S_OK);
  EXPECT_EQ(receivesAndCasts(), std::make_pair(c.receives, c.casts));
  AcShadowDisplayType read{};
  ASSERT_EQ(AcAxGetShadowDisplay(lineId, &read), S_OK);
  EXPECT_EQ(static_cast<int>(read), c.mode);
}

// Mode 0 sets both flags, 1 casts only, 2 receives only, 3 neither; for example mode 2 gives the
// pair (true, false) and reads back as 2.
INSTANTIATE_TEST_SUITE_P(Table, ShadowMode,
                         testing::Values(ShadowCase{"CastsAndReceives", 0, true, true},
                                         ShadowCase{"CastsOnly", 1, false, true},
                                         ShadowCase{"ReceivesOnly", 2, true, false},
                                         ShadowCase{"Ignores", 3, false, false}),
                         [](const testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.label); });

TEST_F(ShadowHelpers, AModeOutsideTheFourFailsAndLeavesBothFlags) {
  ASSERT_EQ(AcAxPutShadowDisplay(lineId, acReceivesShadows), S_OK);
  // Mode 4 lies outside 0 to 3, and the flags from acReceivesShadows, (true, false), must stay as
  // they were.
  EXPECT_EQ(AcAxPutShadowDisplay(lineId, static_cast<AcShadowDisplayType>(4)), static_cast<HRESULT>(0x80200005u));
  EXPECT_EQ(receivesAndCasts(), std::make_pair(true, false));
}

// The reference forms are reached as an add-in built without null checks would call them.
template <class Out>
HRESULT callWithNullReference(HRESULT (*refForm)(AcAxObjectRef&, Out), Out out) {
  using ByPointer = HRESULT (*)(AcAxObjectRef*, Out);
  // The function address goes through void (*)() so it can be called with a pointer where the
  // reference's address is passed.
  auto call = reinterpret_cast<ByPointer>(reinterpret_cast<void (*)()>(refForm));
  return call(nullptr, out);
}

TEST_F(ShadowHelpers, AReferenceAtANullAddressAndANullOutPointerAreRefused) {
  AcShadowDisplayType mode{};
  bool enabled = false;
  // Each of the three reference forms must refuse a null reference with the same HRESULT before
  // touching its out value.
  EXPECT_EQ(callWithNullReference<AcShadowDisplayType*>(&AcAxGetShadowDisplay, &mode), static_cast<HRESULT>(0x8020000Fu));
  EXPECT_EQ(callWithNullReference<AcShadowDisplayType>(&AcAxPutShadowDisplay, acIgnoreShadows),
            static_cast<HRESULT>(0x8020000Fu));
  EXPECT_EQ(callWithNullReference<bool*>(&AcAxEnableShadowDisplay, &enabled), static_cast<HRESULT>(0x8020000Fu));
  AcAxObjectRef ref;
  ref.assignId(lineId);
  // With a valid reference, a null out pointer is refused with E_POINTER.
  EXPECT_EQ(AcAxGetShadowDisplay(ref, nullptr), E_POINTER);
  EXPECT_EQ(AcAxEnableShadowDisplay(ref, nullptr), E_POINTER);
  ASSERT_EQ(AcAxEnableShadowDisplay(ref, &enabled), S_OK);
  EXPECT_TRUE(enabled);
  ASSERT_EQ(AcAxPutShadowDisplay(ref, acCastsShadows), S_OK);
  // acCastsShadows through the reference form leaves receive off and cast on.
  EXPECT_EQ(receivesAndCasts(), std::make_pair(false, true));
}

TEST_F(ShadowHelpers, ObjectsThatAreNoEntityAnswerTheWrongClass) {
  AcDbObjectId table = convertAdOc(db->getLayerTableId());
  AcShadowDisplayType mode{};
  // The error is built by OR-ing the drawing status eNotThatKindOfClass into 0x80200000.
  EXPECT_EQ(AcAxGetShadowDisplay(table, &mode), static_cast<HRESULT>(0x80200000u | eNotThatKindOfClass));
}

TEST_F(Drawing, IsolineDensitiesKeepTheLow16BitsOfSurfaces) {
  OdDbSurfacePtr surface = OdDbSurface::createObject();
  AcDbObjectId id;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    id = convertAdOc(space->appendOdDbEntity(surface.get()));
  }
  // Dropping the test's pointer keeps the surface from being held open while the helpers work on
  // it.
  surface.release();
  // 65537 is 0x10001, so keeping the low 16 bits stores 1.
  ASSERT_EQ(AcAxPut_UIsolineDensity(id, 65537), S_OK);
  ASSERT_EQ(AcAxPut_VIsolineDensity(id, 0xFFFF), S_OK);
  LONG u = 0, v = 0;
  ASSERT_EQ(AcAxGet_UIsolineDensity(id, &u), S_OK);
  ASSERT_EQ(AcAxGet_VIsolineDensity(id, &v), S_OK);
  EXPECT_EQ(u, 1);
  // 0xFFFF reads back as 65535 and not as -1, so the stored bits are widened without sign.
  EXPECT_EQ(v, 65535);  // zero-extended
  EXPECT_EQ(AcAxGet_UIsolineDensity(id, nullptr), E_POINTER);
  AcDbObjectId line = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  // A line is no surface, so the isoline helpers refuse it with the class error.
  EXPECT_EQ(AcAxPut_UIsolineDensity(line, 3), static_cast<HRESULT>(0x80200000u | eNotThatKindOfClass));
}

TEST_F(Drawing, TheWireframeIsAlwaysIsolines) {
  AcDbObjectId line = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  // The marker 5 is preset so the test can see that the helper overwrote it.
  AcWireframeType type = static_cast<AcWireframeType>(5);
  ASSERT_EQ(AcAxGet_WireframeType(line, &type), S_OK);
  EXPECT_EQ(type, acIsolines);
  EXPECT_EQ(AcAxGet_WireframeType(line, nullptr), E_POINTER);
}

}  // namespace
