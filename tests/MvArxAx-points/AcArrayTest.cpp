// AcArray of points: lengths, capacities and contents after sequences of operations, growth, search, equality.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcArray.h"
#include "OdError.h"

namespace
{
using Points = AcGePoint3dArray;

AcGePoint3d p(double x) { return AcGePoint3d(x, 0.0, 0.0); }

Points make(std::initializer_list<double> xs)
{
  Points a;
  for (double x : xs) a.append(p(x));
  return a;
}

// The x of every element below the logical length.
std::vector<double> xsOf(const Points& a)
{
  std::vector<double> xs;
  for (int i = 0; i < a.logicalLength(); ++i) xs.push_back(a[i].x);
  return xs;
}

struct Step
{
  std::string op;
  std::function<void(Points&)> run;
  int logical;
  int physical;
  std::optional<std::vector<double>> xs;  // not given: too long to list
};

struct Sequence
{
  std::string name;
  std::vector<Step> steps;
};

void appendN(Points& a, int n, double from = 0)
{
  for (int i = 0; i < n; ++i) a.append(p(from + i));
}

const std::vector<Sequence>& sequences()
{
  static const std::vector<Sequence> all = {
    {"DefaultArrayDoublesFromEightToSixteen",
     {{"append 1", [](Points& a) { a.append(p(1)); }, 1, 8, std::vector<double>{1}},
      {"append 2..8", [](Points& a) { appendN(a, 7, 2); }, 8, 8, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}},
      {"append 9", [](Points& a) { a.append(p(9)); }, 9, 16, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
    {"SmallGrowLengthDoublesWhenItIsLarger",
     {{"grow 2", [](Points& a) { a.setGrowLength(2); }, 0, 0, std::vector<double>{}},
      {"append 1", [](Points& a) { a.append(p(1)); }, 1, 2, std::vector<double>{1}},
      {"append 2, 3", [](Points& a) { appendN(a, 2, 2); }, 3, 4, std::vector<double>{1, 2, 3}},
      {"append 4, 5", [](Points& a) { appendN(a, 2, 4); }, 5, 8, std::vector<double>{1, 2, 3, 4, 5}}}},
    {"LargeGrowLengthIsTheLeastStep",
     {{"grow 100", [](Points& a) { a.setGrowLength(100); }, 0, 0, std::vector<double>{}},
      {"physical 150", [](Points& a) { a.setPhysicalLength(150); }, 0, 150, std::vector<double>{}},
      {"logical 151", [](Points& a) { a.setLogicalLength(151); }, 151, 300, std::nullopt},
      {"logical 1000 jumps to the length asked", [](Points& a) { a.setLogicalLength(1000); }, 1000, 1000,
       std::nullopt}}},
    {"ThreeDimensionalGrowthCapsAt2730",
     {{"physical 2729", [](Points& a) { a.setPhysicalLength(2729); }, 0, 2729, std::vector<double>{}},
      {"logical 2730 doubles", [](Points& a) { a.setLogicalLength(2730); }, 2730, 5458, std::nullopt},
      {"logical 5459 adds the cap", [](Points& a) { a.setLogicalLength(5459); }, 5459, 8188, std::nullopt},
      {"logical 8189 adds the cap", [](Points& a) { a.setLogicalLength(8189); }, 8189, 10918, std::nullopt}}},
    {"NegativeGrowLengthStillDoubles",
     {{"grow -5", [](Points& a) { a.setGrowLength(-5); }, 0, 0, std::vector<double>{}},
      {"append 1", [](Points& a) { a.append(p(1)); }, 1, 1, std::vector<double>{1}},
      {"append 2", [](Points& a) { a.append(p(2)); }, 2, 2, std::vector<double>{1, 2}},
      {"append 3", [](Points& a) { a.append(p(3)); }, 3, 4, std::vector<double>{1, 2, 3}}}},
    {"NegativeLogicalLengthEmptiesAndKeepsTheBuffer",
     {{"append 1..5", [](Points& a) { appendN(a, 5, 1); }, 5, 8, std::vector<double>{1, 2, 3, 4, 5}},
      {"logical -5", [](Points& a) { a.setLogicalLength(-5); }, 0, 8, std::vector<double>{}}}},
    {"ShrinkingThenGrowingWithinTheBufferShowsTheOldElements",
     {{"append 1..5", [](Points& a) { appendN(a, 5, 1); }, 5, 8, std::vector<double>{1, 2, 3, 4, 5}},
      {"logical 2", [](Points& a) { a.setLogicalLength(2); }, 2, 8, std::vector<double>{1, 2}},
      {"logical 5", [](Points& a) { a.setLogicalLength(5); }, 5, 8, std::vector<double>{1, 2, 3, 4, 5}},
      {"logical 7 shows the zeroed rest", [](Points& a) { a.setLogicalLength(7); }, 7, 8,
       std::vector<double>{1, 2, 3, 4, 5, 0, 0}}}},
    {"PhysicalLengthCutsKeepsOrFrees",
     {{"append 1..5", [](Points& a) { appendN(a, 5, 1); }, 5, 8, std::vector<double>{1, 2, 3, 4, 5}},
      {"physical -1 changes nothing", [](Points& a) { a.setPhysicalLength(-1); }, 5, 8,
       std::vector<double>{1, 2, 3, 4, 5}},
      {"physical 2 keeps the first two", [](Points& a) { a.setPhysicalLength(2); }, 2, 2, std::vector<double>{1, 2}},
      {"physical 6 keeps both", [](Points& a) { a.setPhysicalLength(6); }, 2, 6, std::vector<double>{1, 2}},
      {"logical 4 reads zeroes", [](Points& a) { a.setLogicalLength(4); }, 4, 6, std::vector<double>{1, 2, 0, 0}},
      {"physical 0 frees the buffer", [](Points& a) { a.setPhysicalLength(0); }, 0, 0, std::vector<double>{}}}},
    {"InsertAtOutsideChangesNothing",
     {{"append 1..3", [](Points& a) { appendN(a, 3, 1); }, 3, 8, std::vector<double>{1, 2, 3}},
      {"insert at 4", [](Points& a) { a.insertAt(4, p(9)); }, 3, 8, std::vector<double>{1, 2, 3}},
      {"insert at -1", [](Points& a) { a.insertAt(-1, p(9)); }, 3, 8, std::vector<double>{1, 2, 3}},
      {"insert at 0", [](Points& a) { a.insertAt(0, p(0)); }, 4, 8, std::vector<double>{0, 1, 2, 3}},
      {"insert at 2", [](Points& a) { a.insertAt(2, p(1.5)); }, 5, 8, std::vector<double>{0, 1, 1.5, 2, 3}},
      {"insert at the end", [](Points& a) { a.insertAt(5, p(4)); }, 6, 8, std::vector<double>{0, 1, 1.5, 2, 3, 4}}}},
    {"InsertingItsOwnLastElementIntoAFullArray",
     {{"physical 3", [](Points& a) { a.setPhysicalLength(3); }, 0, 3, std::vector<double>{}},
      {"append 1..3", [](Points& a) { appendN(a, 3, 1); }, 3, 3, std::vector<double>{1, 2, 3}},
      {"insert last at 0", [](Points& a) { a.insertAt(0, a[2]); }, 4, 11, std::vector<double>{3, 1, 2, 3}}}},
    {"RemovingElements",
     {{"append 0..5", [](Points& a) { appendN(a, 6); }, 6, 8, std::vector<double>{0, 1, 2, 3, 4, 5}},
      {"remove at 6 (outside)", [](Points& a) { a.removeAt(6); }, 6, 8, std::vector<double>{0, 1, 2, 3, 4, 5}},
      {"remove at -1 (outside)", [](Points& a) { a.removeAt(-1); }, 6, 8, std::vector<double>{0, 1, 2, 3, 4, 5}},
      {"remove at 2", [](Points& a) { a.removeAt(2); }, 5, 8, std::vector<double>{0, 1, 3, 4, 5}},
      {"remove first", [](Points& a) { a.removeFirst(); }, 4, 8, std::vector<double>{1, 3, 4, 5}},
      {"remove last", [](Points& a) { a.removeLast(); }, 3, 8, std::vector<double>{1, 3, 4}},
      {"remove value 3", [](Points& a) { EXPECT_TRUE(a.remove(p(3))); }, 2, 8, std::vector<double>{1, 4}},
      {"remove value 1 from 1 on", [](Points& a) { EXPECT_FALSE(a.remove(p(1), 1)); }, 2, 8,
       std::vector<double>{1, 4}},
      {"remove all", [](Points& a) { a.removeAll(); }, 0, 8, std::vector<double>{}},
      {"remove first of nothing", [](Points& a) { a.removeFirst(); }, 0, 8, std::vector<double>{}},
      {"remove last of nothing", [](Points& a) { a.removeLast(); }, 0, 8, std::vector<double>{}}}},
    {"RemoveSubArrayPastTheEndCutsTheTail",
     {{"append 0..4", [](Points& a) { appendN(a, 5); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"remove 1..10", [](Points& a) { a.removeSubArray(1, 10); }, 1, 8, std::vector<double>{0}}}},
    {"RemoveSubArrayInsideClosesTheGap",
     {{"append 0..4", [](Points& a) { appendN(a, 5); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"remove 1..2", [](Points& a) { a.removeSubArray(1, 2); }, 3, 8, std::vector<double>{0, 3, 4}},
      {"remove 0..0", [](Points& a) { a.removeSubArray(0, 0); }, 2, 8, std::vector<double>{3, 4}}}},
    {"RemoveSubArrayOutOfRangeChangesNothing",
     {{"append 0..4", [](Points& a) { appendN(a, 5); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"start past the end", [](Points& a) { a.removeSubArray(7, 9); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"start at the end", [](Points& a) { a.removeSubArray(5, 9); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"negative start", [](Points& a) { a.removeSubArray(-1, 2); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"start after end", [](Points& a) { a.removeSubArray(3, 1); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}}}},
    {"AppendingAnArrayToItselfDoublesItsContents",
     {{"grow 1, physical 3", [](Points& a) { a.setGrowLength(1).setPhysicalLength(3); }, 0, 3, std::vector<double>{}},
      {"append 1..3", [](Points& a) { appendN(a, 3, 1); }, 3, 3, std::vector<double>{1, 2, 3}},
      {"append itself", [](Points& a) { a.append(a); }, 6, 6, std::vector<double>{1, 2, 3, 1, 2, 3}},
      {"append itself again", [](Points& a) { a.append(a); }, 12, 12,
       std::vector<double>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}}}},
    {"AppendingAnotherArrayCopiesItsElements",
     {{"append 1, 2", [](Points& a) { appendN(a, 2, 1); }, 2, 8, std::vector<double>{1, 2}},
      {"append [7, 8, 9]", [](Points& a) { a.append(make({7, 8, 9})); }, 5, 8, std::vector<double>{1, 2, 7, 8, 9}},
      {"append []", [](Points& a) { a.append(Points()); }, 5, 8, std::vector<double>{1, 2, 7, 8, 9}}}},
    {"ReorderingAndSetting",
     {{"append 0..4", [](Points& a) { appendN(a, 5); }, 5, 8, std::vector<double>{0, 1, 2, 3, 4}},
      {"reverse", [](Points& a) { a.reverse(); }, 5, 8, std::vector<double>{4, 3, 2, 1, 0}},
      {"swap 0, 4", [](Points& a) { a.swap(0, 4); }, 5, 8, std::vector<double>{0, 3, 2, 1, 4}},
      {"swap 2, 2", [](Points& a) { a.swap(2, 2); }, 5, 8, std::vector<double>{0, 3, 2, 1, 4}},
      {"set at 1", [](Points& a) { a.setAt(1, p(7)); }, 5, 8, std::vector<double>{0, 7, 2, 1, 4}},
      {"set all to element 2", [](Points& a) { a.setAll(a[2]); }, 5, 8, std::vector<double>{2, 2, 2, 2, 2}},
      {"logical 6 then set all", [](Points& a) { a.setLogicalLength(4).setAll(p(5)); }, 4, 8,
       std::vector<double>{5, 5, 5, 5}},
      {"beyond the logical length stays", [](Points& a) { a.setLogicalLength(5); }, 5, 8,
       std::vector<double>{5, 5, 5, 5, 2}}}},
  };
  return all;
}

void PrintTo(const Sequence& sequence, std::ostream* os) { *os << sequence.name; }

class AcArraySequence : public ::testing::TestWithParam<Sequence>
{
};

TEST_P(AcArraySequence, EveryStepLeavesTheListedLengthsAndElements)
{
  Points a;
  for (const Step& step : GetParam().steps)
  {
    SCOPED_TRACE(step.op);
    step.run(a);
    EXPECT_EQ(step.logical, a.logicalLength());
    EXPECT_EQ(step.logical, a.length());
    EXPECT_EQ(step.physical, a.physicalLength());
    EXPECT_EQ(step.physical == 0, a.asArrayPtr() == nullptr);
    if (step.xs)
    {
      EXPECT_EQ(*step.xs, xsOf(a));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Points3d, AcArraySequence, ::testing::ValuesIn(sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(AcArray, TwoDimensionalGrowthCapsAt4096)
{
  AcGePoint2dArray a;
  a.setPhysicalLength(4095);
  a.setLogicalLength(4096);
  EXPECT_EQ(8190, a.physicalLength());
  a.setLogicalLength(8191);
  EXPECT_EQ(8190 + 4096, a.physicalLength());
  AcGePoint2dArray b(4096, 8);
  b.append(AcGePoint2d(1, 2));
  EXPECT_EQ(4096, b.physicalLength());
  b.setLogicalLength(4097);
  EXPECT_EQ(8192, b.physicalLength());
  EXPECT_EQ(AcGePoint2d(1, 2), b[0]);
}

TEST(AcArray, MaxLengthIsTheSignedLimitOverTheElementSize)
{
  EXPECT_EQ(89478485, AcGePoint3dArray::maxLength());
  EXPECT_EQ(134217727, AcGePoint2dArray::maxLength());
}

TEST(AcArray, ConstructorReservesZeroedRoomWithTheGrowLengthGiven)
{
  Points a(5, 3);
  EXPECT_EQ(0, a.logicalLength());
  EXPECT_EQ(5, a.physicalLength());
  EXPECT_EQ(3, a.growLength());
  EXPECT_TRUE(a.isEmpty());
  a.setLogicalLength(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AcGePoint3d::kOrigin, a[i]);
  Points d;
  EXPECT_EQ(8, d.growLength());
  EXPECT_EQ(nullptr, d.first());
  EXPECT_EQ(d.begin(), d.end());
}

TEST(AcArray, CopiesTakeTheElementsAndTheGrowLength)
{
  Points source = make({1, 2, 3});
  source.setGrowLength(5);
  Points copy(source);
  EXPECT_EQ(xsOf(source), xsOf(copy));
  EXPECT_EQ(5, copy.growLength());
  EXPECT_EQ(5, copy.physicalLength());

  Points target = make({9, 9, 9, 9, 9, 9, 9, 9, 9});
  ASSERT_EQ(16, target.physicalLength());
  target = source;
  EXPECT_EQ(xsOf(source), xsOf(target));
  EXPECT_EQ(16, target.physicalLength());  // the buffer never shrinks on copy
  EXPECT_EQ(8, target.growLength());
  target = target;
  EXPECT_EQ(xsOf(source), xsOf(target));
}

TEST(AcArray, MovesTakeTheBufferAndLeaveTheSourceEmpty)
{
  Points source = make({1, 2, 3});
  source.setGrowLength(5);
  const AcGePoint3d* buffer = source.asArrayPtr();
  Points moved(std::move(source));
  EXPECT_EQ(buffer, moved.asArrayPtr());
  EXPECT_EQ(5, moved.growLength());
  EXPECT_EQ(0, source.logicalLength());
  EXPECT_EQ(0, source.physicalLength());
  EXPECT_EQ(nullptr, source.asArrayPtr());
  EXPECT_EQ(8, source.growLength());

  Points target = make({7});
  target.setGrowLength(2);
  target = std::move(moved);
  EXPECT_EQ(buffer, target.asArrayPtr());
  EXPECT_EQ((std::vector<double>{1, 2, 3}), xsOf(target));
  EXPECT_EQ(2, target.growLength());  // its own grow length stays
  EXPECT_EQ(8, moved.growLength());
  EXPECT_EQ(nullptr, moved.asArrayPtr());
}

TEST(AcArray, AppendMoveIntoAnEmptyArrayTakesTheOthersBuffer)
{
  Points other = make({1, 2});
  other.setGrowLength(4);
  const AcGePoint3d* buffer = other.asArrayPtr();
  Points target(3, 6);
  target.appendMove(other);
  EXPECT_EQ(buffer, target.asArrayPtr());
  EXPECT_EQ((std::vector<double>{1, 2}), xsOf(target));
  EXPECT_EQ(8, target.physicalLength());
  EXPECT_EQ(6, target.growLength());
  EXPECT_EQ(0, other.physicalLength());
  EXPECT_EQ(8, other.growLength());
}

TEST(AcArray, AppendMoveIntoAFilledArrayCopiesAndLeavesTheOther)
{
  Points other = make({3, 4});
  Points target = make({1, 2});
  target.appendMove(other);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), xsOf(target));
  EXPECT_EQ((std::vector<double>{3, 4}), xsOf(other));
  target.appendMove(target);
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), xsOf(target));
}

TEST(AcArray, AppendAnswersTheNewIndex)
{
  Points a;
  EXPECT_EQ(0, a.append(p(1)));
  AcGePoint3d q = p(2);
  EXPECT_EQ(1, a.appendMove(q));
  EXPECT_EQ(2, a.append(p(3)));
  EXPECT_EQ(3.0, a.last().x);
  EXPECT_EQ(1.0, a.first()->x);
  EXPECT_EQ(2.0, a.at(1).x);
}

TEST(AcArray, LastOfAnEmptyArrayThrowsInvalidIndex)
{
  Points a;
  try
  {
    a.last();
    FAIL() << "no throw";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(eInvalidIndex, e.code());
  }
  const Points& ca = a;
  EXPECT_THROW(ca.last(), OdError);
  a.append(p(1));
  a.removeLast();
  EXPECT_THROW(a.last(), OdError);
}

TEST(AcArray, SearchFindsTheFirstEqualPointWithinTolerance)
{
  Points a = make({1, 2, 1, 3});
  EXPECT_EQ(0, a.find(p(1)));
  EXPECT_EQ(0, a.find(p(1 + 1e-12)));
  EXPECT_EQ(-1, a.find(p(4)));
  EXPECT_EQ(2, a.findFrom(p(1), 1));
  EXPECT_EQ(-1, a.findFrom(p(1), -1));
  EXPECT_EQ(-1, a.findFrom(p(1), 4));
  int index = 42;
  EXPECT_FALSE(a.find(p(2), index, 2));
  EXPECT_EQ(42, index);
  EXPECT_TRUE(a.find(p(1), index, 1));
  EXPECT_EQ(2, index);
  EXPECT_TRUE(a.contains(p(3)));
  EXPECT_FALSE(a.contains(p(2), 2));
}

TEST(AcArray, EqualityComparesLengthsThenPointsWithinTolerance)
{
  const Points a = make({1, 2, 3});
  Points b = make({1, 2, 3 + 1e-12});
  EXPECT_TRUE(a == b);
  b.setPhysicalLength(20);
  EXPECT_TRUE(a == b);
  b[2] = p(3.5);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == make({1, 2}));
  EXPECT_TRUE(Points() == Points(4, 2));
}
}  // namespace
