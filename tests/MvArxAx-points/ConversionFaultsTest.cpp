// The conversions under failing OLE calls: the HRESULT each failure gives, and nothing left half-written.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcAxErrors.h"
#include "AcAxMatrix3d.h"
#include "AcAxPoint.h"
#include "OleFaults.h"
#include "SafeArrayBuilders.h"
#include "SafeArrayPointRange.h"

using namespace AxTest;

namespace
{
const HRESULT kInjected = MAKE_HRESULT_U(0x80030008u);  // an OLE failure no conversion makes itself

struct ArrayHolder
{
  SAFEARRAY* sa;
  ~ArrayHolder() { SafeArrayDestroy(sa); }
  SAFEARRAY* get() const { return sa; }
};

// One operation run under one injected failure: the HRESULT it throws (S_OK when none) and the state it leaves:
// the target of a reading (a failed reading leaves it as it was), or the elements of an array it made.
struct Fault
{
  std::string name;
  OleCall call;
  int nth;
  HRESULT injected;
  HRESULT expected;
  std::function<HRESULT(std::vector<double>&)> run;
  std::vector<double> after;
};

void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

// The fault is armed only around the operation itself, not while its inputs are built or read back.
const Fault* g_fault = nullptr;

HRESULT underFault(const std::function<void()>& operation)
{
  std::optional<OleFaultScope> scope;
  scope.emplace(g_fault->call, g_fault->nth, g_fault->injected);
  const HRESULT hr = thrownBy(operation);
  scope.reset();
  return hr;
}

std::vector<double> coords(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }
std::vector<double> coords(const AcGePoint2d& p) { return {p.x, p.y}; }

template <class List>
std::vector<double> coordsOfList(const List& list)
{
  std::vector<double> values;
  for (int i = 0; i < list.logicalLength(); ++i)
    for (unsigned k = 0; k < sizeof(list[i]) / sizeof(double); ++k) values.push_back(list[i][k]);
  return values;
}

std::vector<double> coords(const AcGeMatrix3d& m)
{
  std::vector<double> values;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) values.push_back(m.entry[r][c]);
  return values;
}

std::vector<double> identity() { return coords(AcGeMatrix3d()); }

// The point (7, 8, 9) reads {1, 2, 3} from a VARIANT or from the array itself.
HRESULT point3dFromVariant(std::vector<double>& after)
{
  Var v(doubleArray({1, 2, 3}));
  AcAxPoint3d p(7, 8, 9);
  const HRESULT hr = underFault([&] { p = v; });
  after = coords(p);
  return hr;
}

HRESULT point3dFromArray(std::vector<double>& after)
{
  ArrayHolder sa{doubleArray({1, 2, 3})};
  AcAxPoint3d p(7, 8, 9);
  const HRESULT hr = underFault([&] { p = sa.get(); });
  after = coords(p);
  return hr;
}

HRESULT point2dFromArray(std::vector<double>& after)
{
  ArrayHolder sa{doubleArray({1, 2, 3})};
  AcAxPoint2d p(7, 8);
  const HRESULT hr = underFault([&] { p = sa.get(); });
  after = coords(p);
  return hr;
}

// A new array made by `make`, read back.
template <class Make>
HRESULT madeArray(std::vector<double>& after, Make&& make)
{
  SAFEARRAY* sa = nullptr;
  const HRESULT hr = underFault([&] { sa = make(); });
  if (sa) after = elementsOf(sa);
  SafeArrayDestroy(sa);
  return hr;
}

HRESULT pointArray3d(std::vector<double>& after)
{
  return madeArray(after, [] { return AcAxPoint3d(1, 2, 3).asSafeArrayPtr(); });
}

HRESULT pointArray2d(std::vector<double>& after)
{
  return madeArray(after, [] { return AcAxPoint2d(1, 2).asSafeArrayPtr(); });
}

HRESULT pointVariantPtr(std::vector<double>& after)
{
  VARIANT* v = nullptr;
  const HRESULT hr = underFault([&] { v = AcAxPoint3d(1, 2, 3).asVariantPtr(); });
  if (v)
  {
    EXPECT_EQ(VT_ARRAY | VT_R8, v->vt);
    after = elementsOf(v->parray);
    VariantClear(v);
    delete v;
  }
  return hr;
}

// `set` stores into a VARIANT holding a string; what the VARIANT holds afterwards, {-1} for the string.
template <class Set>
HRESULT setOverString(std::vector<double>& after, Set&& set)
{
  Var v;
  v.v.vt = VT_BSTR;
  v.v.bstrVal = SysAllocString(L"old");
  const HRESULT hr = underFault([&] { set(v.v); });
  if (v.v.vt == VT_BSTR) after = {-1};
  else if (v.v.vt == (VT_ARRAY | VT_R8)) after = elementsOf(v.v.parray);
  else EXPECT_EQ(VT_EMPTY, v.v.vt);
  return hr;
}

// The list [(1, 0, 0)] or [(1, 0)] appends {1, 2, 3, 4, 5, 6} given as an array or as a VARIANT.
template <class List>
HRESULT appendSix(std::vector<double>& after, bool asVariant)
{
  List list;
  list.setLogicalLength(1);
  list[0][0] = 1;
  ArrayHolder sa{doubleArray({1, 2, 3, 4, 5, 6})};
  HRESULT hr = S_OK;
  if (asVariant)
  {
    VARIANT v;
    v.vt = VT_ARRAY | VT_R8;
    v.parray = sa.get();
    hr = underFault([&] { list.append(v); });
  }
  else
  {
    hr = underFault([&] { list.append(sa.get()); });
  }
  after = coordsOfList(list);
  return hr;
}

template <class List>
HRESULT listArray(std::vector<double>& after)
{
  List list;
  list.setLogicalLength(2);
  list[0][0] = 1;
  list[1][1] = 2;
  return madeArray(after, [&] { return list.asSafeArrayPtr(); });
}

// The identity matrix reads a 4 x 4 array whose entry (r, c) is 10 r + c.
HRESULT matrixFromVariant(std::vector<double>& after)
{
  Var v(doubles2d(4, 4));
  AcAxMatrix3d m;
  const HRESULT hr = underFault([&] { m = v; });
  after = coords(m);
  return hr;
}

std::vector<double> matrixEntries()
{
  std::vector<double> values;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) values.push_back(10.0 * r + c);
  return values;
}

// The points a range over {1, ..., 6} sees, and the array unlocked when the range is gone.
HRESULT viewRange(std::vector<double>& after)
{
  Var v(doubleArray({1, 2, 3, 4, 5, 6}));
  const HRESULT hr = underFault([&] {
    SafeArrayPointRange<AcGePoint3d> range(v);
    for (const AcGePoint3d* p = range.begin; p != range.end; ++p) after.insert(after.end(), {p->x, p->y, p->z});
  });
  EXPECT_EQ(0u, v.v.parray->cLocks);
  return hr;
}

const std::vector<double> kUnread3d = {7, 8, 9};
const std::vector<double> kUnread2d = {7, 8};
const std::vector<double> kString = {-1};
const std::vector<double> kNone = {};
const std::vector<double> kOnePoint3d = {1, 0, 0};
const std::vector<double> kOnePoint2d = {1, 0};
const HRESULT kNoFault = S_OK;
// Injecting into a call the operation never makes shows its plain result.
const OleCall kUnusedCall = OleCall::LoadRegTypeLib;

template <class Set>
std::function<HRESULT(std::vector<double>&)> overString(Set set)
{
  return [set](std::vector<double>& after) { return setOverString(after, set); };
}

template <class List>
std::function<HRESULT(std::vector<double>&)> appending(bool asVariant)
{
  return [asVariant](std::vector<double>& after) { return appendSix<List>(after, asVariant); };
}

const std::vector<Fault>& faults()
{
  static const std::vector<Fault> all = {
    // Reading a point.
    {"Point3dCopyOfTheVariantFails", OleCall::VariantCopyInd, 1, kInjected, kInjected, point3dFromVariant, kUnread3d},
    {"Point3dCopyOfTheVariantRunsOutOfMemory", OleCall::Allocate, 1, E_OUTOFMEMORY, E_OUTOFMEMORY,
     point3dFromVariant, kUnread3d},
    {"Point3dLowerBoundFails", OleCall::SafeArrayGetLBound, 1, kInjected, kAcAxBadBounds, point3dFromVariant,
     kUnread3d},
    {"Point3dUpperBoundFails", OleCall::SafeArrayGetUBound, 1, kInjected, kAcAxBadBounds, point3dFromVariant,
     kUnread3d},
    {"Point3dFirstElementFails", OleCall::SafeArrayGetElement, 1, kInjected, kAcAxCannotRead, point3dFromArray,
     kUnread3d},
    {"Point3dThirdElementFailsAfterTwoWereRead", OleCall::SafeArrayGetElement, 3, kInjected, kAcAxCannotRead,
     point3dFromArray, kUnread3d},
    {"Point3dReadsAllThree", kUnusedCall, 1, kInjected, kNoFault, point3dFromVariant, {1, 2, 3}},
    {"Point2dSecondElementFails", OleCall::SafeArrayGetElement, 2, kInjected, kAcAxCannotRead, point2dFromArray,
     kUnread2d},
    {"Point2dNeverReadsTheThirdElement", OleCall::SafeArrayGetElement, 3, kInjected, kNoFault, point2dFromArray,
     {1, 2}},
    // Making a point's array.
    {"Point3dArrayCannotBeCreated", OleCall::SafeArrayCreate, 1, kInjected, kAcAxCannotCreatePointArray,
     pointArray3d, kNone},
    {"Point3dArrayOutOfMemory", OleCall::Allocate, 1, E_OUTOFMEMORY, kAcAxCannotCreatePointArray, pointArray3d,
     kNone},
    {"Point3dThirdCoordinateCannotBeStored", OleCall::SafeArrayPutElement, 3, kInjected, kAcAxCannotStore,
     pointArray3d, kNone},
    {"Point3dArrayIsMade", kUnusedCall, 1, kInjected, kNoFault, pointArray3d, {1, 2, 3}},
    {"Point2dSecondCoordinateCannotBeStored", OleCall::SafeArrayPutElement, 2, kInjected, kAcAxCannotStore,
     pointArray2d, kNone},
    {"Point2dLeavesTheThirdElementZero", OleCall::SafeArrayPutElement, 3, kInjected, kNoFault, pointArray2d,
     {1, 2, 0}},
    {"Point3dVariantCannotBeMade", OleCall::SafeArrayCreate, 1, kInjected, kAcAxCannotCreatePointArray,
     pointVariantPtr, kNone},
    {"Point3dVariantIsMade", kUnusedCall, 1, kInjected, kNoFault, pointVariantPtr, {1, 2, 3}},
    // Storing a point into a VARIANT that holds a string.
    {"Point3dSetVariantClearFails", OleCall::VariantClear, 1, kInjected, kInjected,
     overString([](VARIANT& v) { AcAxPoint3d(1, 2, 3).setVariant(v); }), kString},
    {"Point3dSetVariantArrayCannotBeCreated", OleCall::SafeArrayCreate, 1, kInjected, kAcAxCannotCreatePointArray,
     overString([](VARIANT& v) { AcAxPoint3d(1, 2, 3).setVariant(&v); }), kNone},
    {"Point2dSetVariantReplacesTheString", kUnusedCall, 1, kInjected, kNoFault,
     overString([](VARIANT& v) { AcAxPoint2d(1, 2).setVariant(v); }), {1, 2, 0}},
    // Appending to a list.
    {"List3dLowerBoundFails", OleCall::SafeArrayGetLBound, 1, kInjected, kAcAxBadBounds,
     appending<AcAxPoint3dArray>(false), kOnePoint3d},
    {"List3dUpperBoundFails", OleCall::SafeArrayGetUBound, 1, kInjected, kAcAxBadBounds,
     appending<AcAxPoint3dArray>(false), kOnePoint3d},
    {"List3dFifthElementFailsAfterOnePointWasAppended", OleCall::SafeArrayGetElement, 5, kInjected, kAcAxCannotRead,
     appending<AcAxPoint3dArray>(false), kOnePoint3d},
    {"List2dLastElementFails", OleCall::SafeArrayGetElement, 6, kInjected, kAcAxCannotRead,
     appending<AcAxPoint2dArray>(false), kOnePoint2d},
    {"List3dCopyOfTheVariantFails", OleCall::VariantCopyInd, 1, kInjected, kInjected,
     appending<AcAxPoint3dArray>(true), kOnePoint3d},
    {"List3dFromVariantElementFails", OleCall::SafeArrayGetElement, 2, kInjected, kAcAxCannotRead,
     appending<AcAxPoint3dArray>(true), kOnePoint3d},
    {"List3dAppendsAfterItsPoints", kUnusedCall, 1, kInjected, kNoFault, appending<AcAxPoint3dArray>(true),
     {1, 0, 0, 1, 2, 3, 4, 5, 6}},
    {"List2dAppendsPairs", kUnusedCall, 1, kInjected, kNoFault, appending<AcAxPoint2dArray>(false),
     {1, 0, 1, 2, 3, 4, 5, 6}},
    // Making a list's array.
    {"List3dArrayCannotBeCreated", OleCall::SafeArrayCreate, 1, kInjected, E_OUTOFMEMORY,
     listArray<AcAxPoint3dArray>, kNone},
    {"List2dArrayCannotBeCreated", OleCall::Allocate, 1, E_OUTOFMEMORY, E_OUTOFMEMORY, listArray<AcAxPoint2dArray>,
     kNone},
    {"List3dArrayCannotBeLocked", OleCall::SafeArrayLock, 1, kInjected, kInjected, listArray<AcAxPoint3dArray>,
     kNone},
    {"List3dArrayIsMade", kUnusedCall, 1, kInjected, kNoFault, listArray<AcAxPoint3dArray>, {1, 0, 0, 0, 2, 0}},
    {"List2dArrayHoldsPairs", kUnusedCall, 1, kInjected, kNoFault, listArray<AcAxPoint2dArray>, {1, 0, 0, 2}},
    {"List3dSetVariantClearFails", OleCall::VariantClear, 1, kInjected, kInjected,
     overString([](VARIANT& v) { AcAxPoint3dArray().setVariant(&v); }), kString},
    {"List2dSetVariantCannotLock", OleCall::SafeArrayLock, 1, kInjected, kInjected,
     overString([](VARIANT& v) { AcAxPoint2dArray().setVariant(v); }), kNone},
    {"EmptyListSetVariantReplacesTheString", kUnusedCall, 1, kInjected, kNoFault,
     overString([](VARIANT& v) { AcAxPoint2dArray().setVariant(v); }), kNone},
    // Reading a matrix.
    {"MatrixFirstLowerBoundFails", OleCall::SafeArrayGetLBound, 1, kInjected, kAcAxNotAnArray, matrixFromVariant,
     identity()},
    {"MatrixSecondUpperBoundFails", OleCall::SafeArrayGetUBound, 2, kInjected, kAcAxNotAnArray, matrixFromVariant,
     identity()},
    {"MatrixCopyOfTheVariantFails", OleCall::VariantCopyInd, 1, kInjected, kInjected, matrixFromVariant, identity()},
    {"MatrixSeventhEntryFails", OleCall::SafeArrayGetElement, 7, kInjected, kAcAxCannotRead, matrixFromVariant,
     identity()},
    {"MatrixLastEntryFails", OleCall::SafeArrayGetElement, 16, kInjected, kAcAxCannotRead, matrixFromVariant,
     identity()},
    {"MatrixReadsAllSixteen", OleCall::SafeArrayGetElement, 17, kInjected, kNoFault, matrixFromVariant,
     matrixEntries()},
    // Viewing a list in place.
    {"RangeLowerBoundFailurePassesOn", OleCall::SafeArrayGetLBound, 1, kInjected, kInjected, viewRange, kNone},
    {"RangeUpperBoundFailurePassesOn", OleCall::SafeArrayGetUBound, 1, E_UNEXPECTED, E_UNEXPECTED, viewRange, kNone},
    {"RangeDataAccessFails", OleCall::SafeArrayAccessData, 1, kInjected, E_INVALIDARG, viewRange, kNone},
    {"RangeLockFails", OleCall::SafeArrayLock, 1, kInjected, E_INVALIDARG, viewRange, kNone},
    {"RangeReadsInPlaceWithoutElementCalls", OleCall::SafeArrayGetElement, 1, kInjected, kNoFault, viewRange,
     {1, 2, 3, 4, 5, 6}},
  };
  return all;
}

class ConversionFault : public ::testing::TestWithParam<Fault>
{
};

TEST_P(ConversionFault, GivesItsHResultAndLeavesNothingHalfWritten)
{
  const Fault& fault = GetParam();
  std::vector<double> after;
  g_fault = &fault;
  const HRESULT hr = fault.run(after);
  EXPECT_EQ(static_cast<uint32_t>(fault.expected), static_cast<uint32_t>(hr));
  EXPECT_EQ(fault.after, after);
}

INSTANTIATE_TEST_SUITE_P(Conversions, ConversionFault, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });
}  // namespace
