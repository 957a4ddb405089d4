// OdString and OdAnsiString: formatting conventions, conversions and the text operations.
#include "OdAnsiString.h"
#include "OdError.h"
#include "OdString.h"

#include <gtest/gtest.h>

namespace
{

TEST(OdStringFormat, FollowsTheWideConventionsOfThePlatform)
{
  struct Case
  {
    OdString actual;
    const wchar_t* expected;
  };
  // In a wide format, %s and %ls take wide strings, while %hs and %S take narrow ones. %I64d and
  // %lld both read a 64-bit value: 1 << 40 prints as 1099511627776.
  const Case cases[] = {
      {OdString().format(L"Face %i, loop %i.", 3, 17), L"Face 3, loop 17."},
      {OdString().format(L"[%s]", L"wide"), L"[wide]"},
      {OdString().format(L"[%ls]", L"wide"), L"[wide]"},
      {OdString().format(L"[%hs]", "narrow"), L"[narrow]"},
      {OdString().format(L"[%S]", "narrow"), L"[narrow]"},
      {OdString().format(L"%c%c", L'o', L'k'), L"ok"},
      {OdString().format(L"%.3f|%5d|%-3d|", 2.0 / 3.0, 42, 7), L"0.667|   42|7  |"},
      {OdString().format(L"%I64d %lld", static_cast<long long>(1) << 40, -5LL), L"1099511627776 -5"},
      {OdString().format(L"100%%"), L"100%"},
      {OdString().format(L"%x", 255u), L"ff"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, OdString(c.expected));
}

TEST(OdStringFormat, LongTextsAreNotCut)
{
  // 5000 copies of 'a' plus the two angle brackets make 5002 characters. Any truncation to a fixed
  // buffer would show up as a shorter length.
  OdString big(L'a', 5000);
  OdString text;
  text.format(L"<%ls>", big.c_str());
  EXPECT_EQ(text.getLength(), 5002);
}

TEST(OdAnsiStringFormat, FollowsTheCLibrary)
{
  EXPECT_EQ(OdAnsiString().format("%s=%d", "n", 5), OdAnsiString("n=5"));
  // In the narrow format, %ls takes a wide string and converts it.
  EXPECT_EQ(OdAnsiString().format("%ls", L"wide"), OdAnsiString("wide"));
  OdAnsiString big;
  // Zero padding to width 600 turns the value 1 into 600 digits, longer than a small fixed buffer
  // would hold.
  big.format("%0600d", 1);
  EXPECT_EQ(big.getLength(), 600);
}

TEST(OdStringConversion, Utf8RoundTrips)
{
  OdString wide(u8"Gr\u00fc\u00dfe \u20ac \U0001F600");
  // G, r, ü, ß, e, space, €, space and the emoji count 9, so the four-byte UTF-8 sequence counts
  // as a single character here.
  EXPECT_EQ(wide.getLength(), 9);
  EXPECT_EQ(wide.getAt(2), L'\u00fc');
  OdAnsiString narrow(wide);
  EXPECT_EQ(narrow, OdAnsiString(u8"Gr\u00fc\u00dfe \u20ac \U0001F600"));
  EXPECT_EQ(OdString(narrow), wide);
}

TEST(OdStringConversion, BrokenUtf8BecomesReplacementCharacters)
{
  // A lead byte with nothing after it, and a byte that cannot start a sequence, each become one
  // U+FFFD. The valid characters around them are kept.
  OdString text("a\xC3");
  EXPECT_EQ(text, OdString(L"a\xFFFD"));
  EXPECT_EQ(OdString("\xFF" "b"), OdString(L"\xFFFD" L"b"));
}

TEST(OdStringOperations, FindCaseAndSubstrings)
{
  OdString name(L"WallThickness");
  // makeLower changes `name` in place, so every later search runs on "wallthickness".
  EXPECT_EQ(name.makeLower(), OdString(L"wallthickness"));
  EXPECT_EQ(name.find(L"thickness"), 4);
  EXPECT_EQ(name.find(L"depth"), -1);
  // Starting at index 3 finds the second 'l' of "wall" at 3. A start beyond the end answers -1
  // rather than throwing, and mid(50) likewise gives an empty string.
  EXPECT_EQ(name.find(L'l', 3), 3);
  EXPECT_EQ(name.find(L'a', 99), -1);
  EXPECT_EQ(name.left(4), OdString(L"wall"));
  EXPECT_EQ(name.mid(4, 5), OdString(L"thick"));
  EXPECT_EQ(name.right(4), OdString(L"ness"));
  EXPECT_EQ(name.mid(50), OdString());
  EXPECT_EQ(OdString(L"  x ").trimLeft().trimRight(), OdString(L"x"));
  EXPECT_EQ(OdString(L"ROOF").iCompare(L"roof"), 0);
  OdString replaced(L"a.b.c");
  // replace answers how many occurrences it replaced.
  EXPECT_EQ(replaced.replace(L".", L"::"), 2);
  EXPECT_EQ(replaced, OdString(L"a::b::c"));
  // A replacement that holds the old text is not searched again.
  OdString doubled(L"a-b-c");
  EXPECT_EQ(doubled.replace(L"-", L"--"), 2);
  EXPECT_EQ(doubled, OdString(L"a--b--c"));
  EXPECT_TRUE(OdString::kEmpty.isEmpty());
}

TEST(OdStringOperations, IndexOutOfRangeThrows)
{
  OdString text(L"ab");
  EXPECT_THROW(text.getAt(2), OdError);
  // Negative indices throw just as indices past the end do.
  EXPECT_THROW(text.getAt(-1), OdError);
  EXPECT_THROW(text.setAt(5, L'x'), OdError);
  EXPECT_THROW(OdAnsiString("ab").getAt(2), OdError);
}

TEST(OdErrorText, CodesCarryTheirTexts)
{
  EXPECT_EQ(OdError(eInvalidInput).description(), OdString(L"Invalid input"));
  // The numeric code of eInvalidInput is 5. An unknown code gets a generated text that carries its
  // number, and an explicit text overrides the table.
  EXPECT_EQ(OdError(eInvalidInput).code(), 5);
  EXPECT_EQ(OdError(static_cast<OdResult>(9999)).description(), OdString(L"Unknown error 9999"));
  OdError custom(eNotInitializedYet, L"custom");
  EXPECT_EQ(custom.code(), 255);
  EXPECT_EQ(custom.description(), OdString(L"custom"));
}

}  // namespace
