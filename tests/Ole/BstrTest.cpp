// BSTR: the length prefix, embedded zeros, reallocation and allocation failure.
#include <gtest/gtest.h>

#include <cstring>

#include "OleAuto.h"
#include "OleFaults.h"

namespace {
// Reads the 32-bit word stored just before the first character. memcpy copies it without a direct
// unaligned or type-punned load through the BSTR pointer.
uint32_t prefixOf(BSTR s) {
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof(uint32_t), sizeof(bytes));
  return bytes;
}
}  // namespace

TEST(Bstr, PrefixHoldsTheByteCountRightBeforeTheCharacters) {
  BSTR s = SysAllocString(L"Morvane");
  ASSERT_NE(s, nullptr);
  // The prefix counts bytes, not characters: seven characters take 7 * sizeof(OLECHAR) bytes.
  EXPECT_EQ(prefixOf(s), 7u * sizeof(OLECHAR));
  EXPECT_EQ(SysStringLen(s), 7u);
  EXPECT_EQ(SysStringByteLen(s), 7u * sizeof(OLECHAR));
  // A terminator follows the counted characters even though the prefix does not count it.
  EXPECT_EQ(s[7], L'\0');
  SysFreeString(s);
}

TEST(Bstr, LengthCountsEmbeddedZerosAndNullContentIsZeroFilled) {
  const OLECHAR text[] = {L'a', L'\0', L'b'};
  BSTR s = SysAllocStringLen(text, 3);
  // The length comes from the count passed in, not from the first zero, so the zero at index 1
  // still leaves a length of 3.
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[2], L'b');
  BSTR blank = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(blank), 4u);
  // A null source with a count of 4 still allocates four characters, and indexes 0 to 4,
  // terminator included, all read as zero.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], L'\0');
  SysFreeString(s);
  SysFreeString(blank);
}

TEST(Bstr, NullStringsAreEmptyEverywhere) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  // A null BSTR behaves as empty, but allocating from an empty literal gives a real, non-null
  // string of length 0.
  BSTR empty = SysAllocString(L"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(Bstr, ByteLengthStringsKeepOddByteCounts) {
  BSTR s = SysAllocStringByteLen("abc", 3);
  // Three bytes is not a whole number of OLECHARs, and the byte length still reports exactly 3.
  EXPECT_EQ(SysStringByteLen(s), 3u);
  EXPECT_EQ(std::memcmp(s, "abc", 3), 0);
  SysFreeString(s);
}

TEST(Bstr, ReallocationReplacesTheStringAndMayReadFromIt) {
  BSTR s = SysAllocString(L"abcdef");
  // The source s + 2 points inside the string being replaced, so the characters are copied before
  // the old block goes: 3 characters from index 2 of "abcdef" give "cde".
  ASSERT_TRUE(SysReAllocStringLen(&s, s + 2, 3));
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(std::wstring(s), L"cde");
  ASSERT_TRUE(SysReAllocString(&s, L"xy"));
  EXPECT_EQ(std::wstring(s), L"xy");
  SysFreeString(s);
}

TEST(Bstr, FailedAllocationAnswersNullAndLeavesReallocationTargetsAlone) {
  BSTR s = SysAllocString(L"keep");
  OleFaultScope fault(OleCall::Allocate, 1, E_OUTOFMEMORY);
  // With the allocation failing, the reallocation reports failure and s keeps its old text.
  EXPECT_FALSE(SysReAllocString(&s, L"other"));
  EXPECT_EQ(std::wstring(s), L"keep");
  // The fault is armed for allocation 1 only, so this later allocation in the same scope is
  // expected to succeed.
  BSTR later = SysAllocString(L"only the first allocation fails");
  EXPECT_NE(later, nullptr);
  SysFreeString(later);
  SysFreeString(s);
}
