// The fixed answers of the modeler-geometry operations, class by position: each answers its constant, leaves the
// body as it was and gives back every reference it took.
#include "DbModelerEntities.h"
#include "HostModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "SolidaneTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Arguments of types that no caller here can build (zeroed storage, never constructed or destroyed); the fixed
// answers read none of their arguments.
template <class T>
T& unread()
{
  // Every T shares this single zeroed buffer, aligned to 16. The reference is only passed along,
  // because the fixed answers read none of their arguments.
  alignas(16) static unsigned char storage[512] = {};
  return *reinterpret_cast<T*>(storage);
}

// Indexes both a case's answers and geometry(). kColumns is the number of columns.
enum Column
{
  kNr,
  kImpl,
  kMvImpl,
  kMv,
  kColumns
};
// Must stay in the same order as Column, because the names are looked up by column index.
const char* const kColumnNames[kColumns] = {"OdModelerGeometryNRImpl", "OdModelerGeometryImpl",
                                             "MvModelerGeometryImpl", "MvModelerGeometry"};

// Turns results into text, so an expected answer such as "3" compares with std::string equality.
std::string answer(OdResult result)
{
  return std::to_string(static_cast<int>(result));
}
std::string answer(bool value)
{
  return value ? "true" : "false";
}
// kNothing marks void operations, kNull a null result and kZeroed a subentity id of null type and
// index 0.
const char* const kNothing = "nothing";
const char* const kNull = "null";
const char* const kZeroed = "zeroed";

// A counted object handed to the operations that take a smart pointer by value.
class Token : public OdRxObject
{
};

// position is the slot number used by the coverage count. call returns a text that describes
// either the answer or an output that was written.
struct SlotCase
{
  int position;
  const char* name;
  std::function<std::string(OdModelerGeometry&, OdRxObject* token)> call;
  // The answer per column; null where the operation is not a fixed answer of that class.
  const char* answers[kColumns];
};

std::vector<SlotCase> slotCases()
{
  // Each case runs only in the columns whose answer is not null.
  std::vector<SlotCase> cases = {
      {8, "clone", [](OdModelerGeometry& g, OdRxObject*) { return g.clone().isNull() ? kNull : "object"; },
       {kNull, kNull, kNull, nullptr}},
      {16, "setSubentPath",
       [](OdModelerGeometry& g, OdRxObject*) {
         // The qualified name bypasses virtual dispatch and runs the interface's own version. Only
         // the kMv column checks it.
         return answer(g.OdModelerGeometry::setSubentPath(unread<OdBrEntity>(), unread<OdDbBaseFullSubentPath>()));
       },
       {nullptr, nullptr, nullptr, "3"}},
      {17, "reserved17", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.reserved17()); }, {"3", "3", "3", "3"}},
      {18, "setDeviation", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.setDeviation(1.0)); },
       {"false", nullptr, "false", nullptr}},
      {19, "worldDraw", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.worldDraw(nullptr, 4, nullptr)); },
       {"true", nullptr, "true", nullptr}},
      {20, "drawSilhouettes", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.drawSilhouettes(nullptr)); },
       {"false", nullptr, "false", nullptr}},
      {21, "getCachedSilhouettes",
       [](OdModelerGeometry& g, OdRxObject*) {
         // If the operation adds curves, the result is "filled", so an expected "0" proves the
         // array was left untouched.
         OdArray<OdSharedPtr<OdGeCurve3d> >& curves = unread<OdArray<OdSharedPtr<OdGeCurve3d> > >();
         OdResult result = g.getCachedSilhouettes(curves);
         return curves.isEmpty() ? answer(result) : "filled";
       },
       {nullptr, nullptr, "0", nullptr}},
      {31, "extrude", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.extrude(nullptr, 1.0, 0.0, true)); },
       {"3", nullptr, "3", nullptr}},
      {32, "revolve",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(g.revolve(nullptr, unread<OdGePoint3d>(), unread<OdGeVector3d>(), 1.0, true));
       },
       {"3", nullptr, "3", nullptr}},
      {36, "hasMaterials",
       [](OdModelerGeometry& g, OdRxObject*) { return std::to_string(static_cast<int>(g.hasMaterials())); },
       {nullptr, nullptr, nullptr, "2"}},
      {42, "reserved42",
       [](OdModelerGeometry& g, OdRxObject*) {
         g.reserved42();
         return std::string(kNothing);
       },
       {kNothing, kNothing, kNothing, kNothing}},
      {43, "booleanOperationToResult",
       [](OdModelerGeometry& g, OdRxObject*) {
         // A null result pointer after the call means the operation set no output.
         OdModelerGeometryPtr result;
         OdResult code = g.booleanOperationToResult(nullptr, 1, nullptr, 2, 2, result, nullptr);
         return result.isNull() ? answer(code) : "result";
       },
       {nullptr, nullptr, "0", nullptr}},
      {44, "booleanOperation",
       [](OdModelerGeometry& g, OdRxObject*) { return answer(g.booleanOperation(nullptr, 0, nullptr, 2, 2)); },
       {nullptr, nullptr, "0", nullptr}},
      {46, "getRegionProperties",
       [](OdModelerGeometry& g, OdRxObject*) {
         // The -1 sentinel shows whether the operation wrote an area.
         double area = -1.0;
         OdResult result = g.getRegionProperties(area);
         return area == -1.0 ? answer(result) : "area written";
       },
       {"3", nullptr, "3", nullptr}},
      {50, "extrudeAlongPath",
       [](OdModelerGeometry& g, OdRxObject*) { return answer(g.extrudeAlongPath(nullptr, nullptr, 0.0, true)); },
       {"3", nullptr, "3", nullptr}},
      {51, "imprintEntity", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.imprintEntity(nullptr)); },
       {"3", nullptr, "3", nullptr}},
      {54, "sliceBySurface",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(g.sliceBySurface(nullptr, true, unread<OdDb3dSolidPtr>()));
       },
       {"3", nullptr, "3", nullptr}},
      {55, "sliceByPlane",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(g.sliceByPlane(unread<OdGePlane>(), true, unread<OdDb3dSolidPtr>()));
       },
       {"3", nullptr, "3", nullptr}},
      {59, "createExtrudedSolid",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(g.createExtrudedSolid(nullptr, unread<OdGeVector3d>(), unread<OdDbSweepOptions>(), true));
       },
       {"3", nullptr, "3", nullptr}},
      {63, "createRevolvedSolid",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(g.createRevolvedSolid(nullptr, unread<OdGePoint3d>(), unread<OdGeVector3d>(), 1.0, 0.0,
                                             unread<OdDbRevolveOptions>(), true));
       },
       {"3", nullptr, "3", nullptr}},
      {68, "checkProfile", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.checkProfile(nullptr, 0, false)); },
       {"3", nullptr, "3", nullptr}},
      {69, "checkPath", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.checkPath(nullptr, 0)); },
       {"3", nullptr, "3", nullptr}},
      {84, "reserved84",
       [](OdModelerGeometry& g, OdRxObject*) {
         // Gives kZeroed only when the id has null subentity type and index 0.
         OdDbSubentId id = g.reserved84();
         return id.type() == OdDb::kNullSubentType && id.index() == 0 ? std::string(kZeroed) : "not zeroed";
       },
       {kZeroed, kZeroed, kZeroed, nullptr}},
      {85, "reserved85", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.reserved85()); },
       {"0", "0", "0", nullptr}},
      {87, "reserved87", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.reserved87()); }, {"3", "3", "3", "3"}},
      {88, "body", [](OdModelerGeometry& g, OdRxObject*) { return g.body() ? "body" : std::string(kNull); },
       {nullptr, nullptr, nullptr, kNull}},
      {98, "sliceByPlaneBothSides",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(
             g.sliceByPlaneBothSides(unread<OdGePlane>(), unread<OdDbSurfacePtr>(), unread<OdDbSurfacePtr>(), false));
       },
       {"3", nullptr, "3", nullptr}},
      {99, "sliceBySurfaceBothSides",
       [](OdModelerGeometry& g, OdRxObject*) {
         // A real cutter lets the test check its reference count afterwards: 1 means only this
         // local pointer still holds it.
         OdDbSurfacePtr cutter = OdDbSurface::createObject();
         OdDbSurfacePtr negative, positive;
         OdResult result = g.sliceBySurfaceBothSides(cutter, negative, positive, false);
         if (cutter->numRefs() != 1) return std::string("cutter reference kept");
         return negative.isNull() && positive.isNull() ? answer(result) : "halves written";
       },
       {"3", nullptr, "3", nullptr}},
      {154, "convertToMesh",
       [](OdModelerGeometry& g, OdRxObject*) {
         // faces starts empty and faceData null, so any write shows up as "mesh written".
         OdArray<OdGePoint3d>& vertices = unread<OdArray<OdGePoint3d> >();
         OdArray<OdInt32> faces;
         OdGiFaceData* faceData = nullptr;
         OdResult result = g.convertToMesh(nullptr, vertices, faces, faceData);
         return faces.isEmpty() && !faceData ? answer(result) : "mesh written";
       },
       {"3", nullptr, "3", nullptr}},
      {156, "generateSectionGeometry",
       [](OdModelerGeometry& g, OdRxObject*) {
         return answer(g.generateSectionGeometry(unread<SectionGeometryRequest>(), nullptr, nullptr));
       },
       {nullptr, nullptr, "3", nullptr}},
      {158, "reloadWithSourceFile",
       [](OdModelerGeometry& g, OdRxObject*) { return answer(g.reloadWithSourceFile(nullptr)); },
       {"3", nullptr, "3", nullptr}},
      {162, "forwardToRenderer",
       [](OdModelerGeometry& g, OdRxObject*) { return answer(g.forwardToRenderer(nullptr, nullptr, nullptr)); },
       {"false", nullptr, "false", nullptr}},
      {163, "audit", [](OdModelerGeometry& g, OdRxObject*) { return answer(g.audit(nullptr, nullptr)); },
       {nullptr, nullptr, nullptr, "3"}},
  };

  // Operations the NR branch adds after the interface.
  auto nr = [](OdModelerGeometry& g) -> OdModelerGeometryNRImpl& { return static_cast<OdModelerGeometryNRImpl&>(g); };
  // nr() is an unchecked cast, so these cases have answers only in kNr and kMvImpl. Positions 174
  // to 176 cast to MvModelerGeometryImpl and are checked only in kMvImpl.
  std::vector<SlotCase> added = {
      {169, "enableCache",
       [nr](OdModelerGeometry& g, OdRxObject*) {
         nr(g).enableCache();
         return std::string(kNothing);
       },
       {kNothing, nullptr, kNothing, nullptr}},
      {170, "disableCache",
       [nr](OdModelerGeometry& g, OdRxObject*) {
         nr(g).disableCache(true);
         return std::string(kNothing);
       },
       {kNothing, nullptr, kNothing, nullptr}},
      {171, "isCacheEnabled", [nr](OdModelerGeometry& g, OdRxObject*) { return answer(nr(g).isCacheEnabled()); },
       {"false", nullptr, "false", nullptr}},
      {173, "takeResultBodies",
       [nr](OdModelerGeometry& g, OdRxObject* token) { return answer(nr(g).takeResultBodies(token)); },
       {"3", nullptr, "3", nullptr}},
      {174, "reserved174",
       [](OdModelerGeometry& g, OdRxObject* token) {
         return answer(static_cast<MvModelerGeometryImpl&>(g).reserved174(7, 1, token));
       },
       {nullptr, nullptr, "0", nullptr}},
      {175, "reserved175",
       [](OdModelerGeometry& g, OdRxObject* token) {
         return answer(static_cast<MvModelerGeometryImpl&>(g).reserved175(1, token, 7));
       },
       {nullptr, nullptr, "3", nullptr}},
      {176, "reserved176",
       [](OdModelerGeometry& g, OdRxObject* token) {
         return answer(static_cast<MvModelerGeometryImpl&>(g).reserved176(1, token));
       },
       {nullptr, nullptr, "3", nullptr}},
  };
  // The branch's own positions follow the interface's cases.
  cases.insert(cases.end(), added.begin(), added.end());

// Adds one case per slot listed by ODMG_PURE_RESERVED_RESULT_SLOTS. Each expects "3" in the first
// three columns and nothing in kMv.
#define RESERVED_RESULT_CASE(n)                                                                                   \
  cases.push_back({n, "reserved" #n, [](OdModelerGeometry& g, OdRxObject*) { return answer(g.reserved##n()); }, \
                   {"3", "3", "3", nullptr}});
  ODMG_PURE_RESERVED_RESULT_SLOTS(RESERVED_RESULT_CASE)
#undef RESERVED_RESULT_CASE
  return cases;
}

class ModelerGeometryFixedAnswers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The class is registered before createObject. TearDown releases m_impl before rxUninit undoes
    // that registration.
    OdModelerGeometryImpl::rxInit();
    m_host = HostModelerGeometry::create();
    m_impl = OdModelerGeometryImpl::createObject();
  }
  void TearDown() override
  {
    m_impl.release();
    OdModelerGeometryImpl::rxUninit();
  }

  // kMvImpl is the implementation inside the host. kMv and any other value fall through to the
  // host itself.
  OdModelerGeometry& geometry(Column column)
  {
    switch (column)
    {
    case kNr:
      return m_nr;
    case kImpl:
      return *m_impl;
    case kMvImpl:
      return *m_host->implementation();
    default:
      break;
    }
    return *m_host;
  }

  OdStaticRxObject<OdRxObjectImpl<solidanetest::PlainNrGeometry> > m_nr;
  HostModelerGeometryPtr m_host;
  OdSmartPtr<OdModelerGeometryImpl> m_impl;
};

// For each case and each column with an answer, the test records the reference counts, the NR
// geometry's emptiness and the host's store count. After the call, all of these must be unchanged,
// and the token must again have exactly one reference.
TEST_F(ModelerGeometryFixedAnswers, EachClassAnswersItsConstantWithoutSideEffects)
{
  OdSmartPtr<Token> token = OdRxObjectImpl<Token>::createObject();
  for (const SlotCase& slot : slotCases())
  {
    for (int column = 0; column < kColumns; ++column)
    {
      const char* expected = slot.answers[column];
      if (!expected)
        continue;
      SCOPED_TRACE(std::string(kColumnNames[column]) + "::" + slot.name + " at " + std::to_string(slot.position));
      OdModelerGeometry& g = geometry(static_cast<Column>(column));
      const OdUInt32 refsBefore = g.numRefs();
      const OdUInt32 hostRefsBefore = m_host->numRefs();
      // The host column has no OdModelerGeometryNRImpl view here, so its emptiness check is
      // skipped.
      OdModelerGeometryNRImpl* nr = column == kMv ? nullptr : &static_cast<OdModelerGeometryNRImpl&>(g);
      const bool emptyBefore = nr ? nr->isNull() : true;
      const int storedBefore = m_host->setStreamDataCalls;

      EXPECT_EQ(slot.call(g, token), expected);

      EXPECT_EQ(g.numRefs(), refsBefore);
      EXPECT_EQ(m_host->numRefs(), hostRefsBefore);
      EXPECT_EQ(token->numRefs(), 1u);
      if (nr)
      {
        EXPECT_EQ(nr->isNull(), emptyBefore);
      }
      EXPECT_EQ(m_host->setStreamDataCalls, storedBefore);
    }
  }
}

// rfind with position 0 tests for the "reserved" prefix, and positions above 164 are the branch's
// own additions. A case listed twice would be counted twice.
TEST_F(ModelerGeometryFixedAnswers, EveryReservedPositionOfTheInterfaceIsCovered)
{
  std::vector<int> reserved;
  for (const SlotCase& slot : slotCases())
  {
    if (std::string(slot.name).rfind("reserved", 0) == 0 && slot.position <= 164)
      reserved.push_back(slot.position);
  }
  EXPECT_EQ(reserved.size(), 61u);
}

TEST_F(ModelerGeometryFixedAnswers, TheBRepModelerGeometryIsARegisteredClassWithAPseudoConstructor)
{
  // Checks the registration: isA gives the class's own description, under its name and with
  // OdModelerGeometry as its parent. createObject must return a single reference, held by m_impl.
  EXPECT_EQ(m_impl->isA(), OdModelerGeometryImpl::desc());
  EXPECT_EQ(OdModelerGeometryImpl::desc()->name(), OdString(L"OdModelerGeometryImpl"));
  EXPECT_EQ(OdModelerGeometryImpl::desc()->myParent(), OdModelerGeometry::desc());
  EXPECT_TRUE(m_impl->isKindOf(OdModelerGeometry::desc()));
  EXPECT_EQ(m_impl->numRefs(), 1u);
}

}  // namespace
