// OdArray: every out-of-range access throws, edits keep order, the sizing constructor only reserves.
#include "AssertCapture.h"
#include "OdArray.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace
{

// Builds an OdArray<int> from a braced list, so that a whole expected array can be compared with
// operator== in one expression.
OdArray<int> numbers(std::initializer_list<int> items)
{
  return OdArray<int>(items);
}

// Pairs a printable name with one access on the shared three-element array. The name also becomes
// the test's suffix through the naming lambda in INSTANTIATE_TEST_SUITE_P.
struct OutOfRangeCase
{
  const char* name;
  std::function<void(OdArray<int>&)> access;
};

// gtest calls this to print a parameter in failure messages, so each case shows its name.
void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class OdArrayOutOfRange : public ::testing::TestWithParam<OutOfRangeCase>
{
};

TEST_P(OdArrayOutOfRange, ThrowsInvalidIndex)
{
  // Valid indices of {1, 2, 3} are 0 to 2, so most cases use 3, one past the end.
  OdArray<int> array = numbers({1, 2, 3});
  ThrownOdError error = thrownOdError([&] { GetParam().access(array); });
  EXPECT_TRUE(error.thrown);
  EXPECT_EQ(error.code, eInvalidIndex);
  // A failed access must leave the array exactly as it was, not partly edited.
  EXPECT_EQ(array, numbers({1, 2, 3}));
}

// InsertAtPastEnd uses 4 because inserting at the length (3) is an append and succeeds, as
// EditsKeepOrder shows. removeSubArray's end index is inclusive: (1, length()) asks for indices 1
// to 3 and fails on 3. (2, 1) fails because it runs backwards. The last three cases ignore their
// argument and use a local empty array.
INSTANTIATE_TEST_SUITE_P(
    Accesses, OdArrayOutOfRange,
    ::testing::Values(OutOfRangeCase{"Subscript", [](OdArray<int>& a) { (void)a[3]; }},
                      OutOfRangeCase{"ConstSubscript", [](OdArray<int>& a) { (void)static_cast<const OdArray<int>&>(a)[3]; }},
                      OutOfRangeCase{"At", [](OdArray<int>& a) { (void)a.at(100); }},
                      OutOfRangeCase{"GetAt", [](OdArray<int>& a) { (void)a.getAt(3); }},
                      OutOfRangeCase{"SetAt", [](OdArray<int>& a) { a.setAt(3, 0); }},
                      OutOfRangeCase{"RemoveAt", [](OdArray<int>& a) { a.removeAt(3); }},
                      OutOfRangeCase{"InsertAtPastEnd", [](OdArray<int>& a) { a.insertAt(4, 0); }},
                      OutOfRangeCase{"RemoveSubArrayBackwards", [](OdArray<int>& a) { a.removeSubArray(2, 1); }},
                      OutOfRangeCase{"RemoveSubArrayToTheLength", [](OdArray<int>& a) { a.removeSubArray(1, a.length()); }},
                      OutOfRangeCase{"RemoveSubArrayStartAtTheLength", [](OdArray<int>& a) { a.removeSubArray(3, 3); }},
                      OutOfRangeCase{"Swap", [](OdArray<int>& a) { a.swap(0, 3); }},
                      OutOfRangeCase{"FirstOfEmpty", [](OdArray<int>& a) { OdArray<int> e; (void)e.first(); }},
                      OutOfRangeCase{"LastOfEmpty", [](OdArray<int>& a) { OdArray<int> e; (void)e.last(); }},
                      OutOfRangeCase{"RemoveLastOfEmpty", [](OdArray<int>& a) { OdArray<int> e; e.removeLast(); }}),
    [](const ::testing::TestParamInfo<OutOfRangeCase>& info) { return std::string(info.param.name); });

TEST(OdArray, SizingConstructorReservesWithoutAddingElements)
{
  // The count passed to this constructor only reserves capacity: the length stays 0 while
  // physicalLength is at least 10.
  OdArray<double> array(10);
  EXPECT_TRUE(array.isEmpty());
  EXPECT_GE(array.physicalLength(), 10u);
  array.resize(3, 1.5);
  EXPECT_EQ(array.length(), 3u);
  EXPECT_EQ(array[2], 1.5);
}

TEST(OdArray, EditsKeepOrder)
{
  OdArray<int> array = numbers({1, 2, 3});
  // append answers the index of the new element, which is 3 for the fourth one.
  EXPECT_EQ(array.append(4), 3u);
  array.insertAt(0, 0);
  // Inserting at the current length, 5, appends.
  array.insertAt(5, 5);
  EXPECT_EQ(array, numbers({0, 1, 2, 3, 4, 5}));
  // removeAt returns the array, so calls chain. {0,1,2,3,4,5} loses index 1, giving {0,2,3,4,5}.
  // removeSubArray(2, 3) then drops indices 2 and 3 inclusive (values 3 and 4), leaving {0,2,5}.
  array.removeAt(1).removeSubArray(2, 3);
  EXPECT_EQ(array, numbers({0, 2, 5}));
  array.erase(array.begin());
  EXPECT_EQ(array, numbers({2, 5}));
  OdArray<int>::size_type at = 0;
  EXPECT_TRUE(array.find(5, at));
  EXPECT_EQ(at, 1u);
  // A search from an index skips what comes before it.
  OdArray<int> twice = numbers({5, 2, 5});
  // The third argument is the index the search starts at. The 5 at index 0 is skipped, and `at` is
  // written only when a match is found.
  EXPECT_TRUE(twice.find(5, at, 1));
  EXPECT_EQ(at, 2u);
  // The 2 sits at index 1, before the start index 2, so it is not found.
  EXPECT_FALSE(twice.find(2, at, 2));
  EXPECT_FALSE(array.contains(7));
  array.append(numbers({7, 8}));
  array.reverse();
  EXPECT_EQ(array, numbers({8, 7, 5, 2}));
}

TEST(OdArray, AppendingAnElementOfTheSameArraySurvivesGrowth)
{
  OdArray<std::string> array;
  array.append(std::string(40, 'x'));
  for (int i = 0; i < 100; ++i)
    array.append(array[0]);
  EXPECT_EQ(array.length(), 101u);
  EXPECT_EQ(array.last(), std::string(40, 'x'));
}

TEST(OdArray, CopiesAreIndependent)
{
  OdArray<int> original = numbers({1, 2});
  OdArray<int> copy = original;
  // Writing through the copy must not reach the original's storage.
  copy[0] = 9;
  EXPECT_EQ(original[0], 1);
}

TEST(OdArray, BoolElementsAreAddressable)
{
  OdArray<bool> flags;
  flags.resize(3, false);
  flags[1] = true;
  // OdArray<bool> stores real bools, so asArrayPtr gives a contiguous bool array with addressable
  // elements.
  const bool* raw = flags.asArrayPtr();
  EXPECT_TRUE(raw[1]);
  EXPECT_FALSE(raw[2]);
}

}  // namespace
