// STEP strings decoded in full: each directive, bad ones left out and named, and the texts both backends hand
// out for names and properties written with them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Context/IfcContext.h"
#include "frontend/StepStrings.h"
#include "IfcTestSupport.h"

namespace {

struct StringCase {
  const char* name;
  const char* body;     // between the quotes, as the file writes it
  std::wstring text;    // decoded
  const char* malformed;  // the directive named; empty for none
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class StepStringDecoding : public ::testing::TestWithParam<StringCase> {};

TEST_P(StepStringDecoding, GivesEveryDirectiveItsCharacterAndNamesABadOne) {
  const StringCase& c = GetParam();
  std::wstring text = L"kept:";
  std::string malformed;
  EXPECT_EQ(IfcFrontEnd::DecodeStepString(c.body, text, &malformed), *c.malformed == '\0');
  EXPECT_EQ(text, L"kept:" + c.text);
  EXPECT_EQ(malformed, c.malformed);
}

INSTANTIATE_TEST_SUITE_P(
    Directives, StepStringDecoding,
    ::testing::Values(
        StringCase{"Plain", "Wall 1", L"Wall 1", ""},
        StringCase{"DoubledQuote", "It''s a wall", L"It's a wall", ""},
        StringCase{"QuotesOnly", "''''", L"''", ""},
        StringCase{"Backslash", "a\\\\b", L"a\\b", ""},
        StringCase{"Latin1Escape", "caf\\X\\E9 \\X\\e9", L"caf\u00e9 \u00e9", ""},
        StringCase{"QuoteByEscape", "a\\X\\27b", L"a'b", ""},
        StringCase{"TwoByteRun", "d''enrobage du b\\X2\\00E9\\X0\\ton \\X2\\03B103B2\\X0\\",
                   L"d'enrobage du b\u00e9ton \u03b1\u03b2", ""},
        StringCase{"SurrogatePair", "\\X2\\D83DDE00\\X0\\", L"\U0001F600", ""},
        StringCase{"FourByteRun", "\\X4\\0001F6000000004A\\X0\\!", L"\U0001F600J!", ""},
        StringCase{"ShiftedFirstPage", "\\S\\i\\S\\D", L"\u00e9\u00c4", ""},
        StringCase{"ShiftedSecondPage", "\\PB\\\\S\\9\\PA\\\\S\\9", L"\u0161\u00b9", ""},
        StringCase{"ShiftedFifthPage", "\\PE\\\\S\\P", L"\u0430", ""},
        StringCase{"Utf8Bytes", "caf\xc3\xa9 \xe2\x82\xac", L"caf\u00e9 \u20ac", ""},
        StringCase{"Latin1Byte", "caf\xe9", L"caf\u00e9", ""},
        // Overlong forms (of '/' here) are no UTF-8: their bytes are characters of ISO 8859-1.
        StringCase{"OverlongUtf8", "a\xe0\x80\xaf\xf0\x80\x80\xaf", L"a\u00e0\u0080\u00af\u00f0\u0080\u0080\u00af", ""},
        StringCase{"ShortTwoByteRun", "a\\X2\\00E\\X0\\b", L"ab", "\\X2\\00E\\X0\\"},
        StringCase{"TwoByteRunWithoutEnd", "a\\X2\\00E9", L"a", "\\X2\\00E9"},
        StringCase{"LoneSurrogate", "\\X2\\D83D\\X0\\x", L"x", "\\X2\\D83D\\X0\\"},
        StringCase{"FourByteRunBeyondUnicode", "\\X4\\00110000\\X0\\x", L"x", "\\X4\\00110000\\X0\\"},
        StringCase{"BadLatin1Escape", "a\\X\\G1b", L"ab", "\\X\\G1"},
        StringCase{"ShiftWithoutCharacter", "a\\S\\", L"a", "\\S\\"},
        StringCase{"UnknownPage", "\\PZ\\x", L"x", "\\PZ\\"},
        StringCase{"UnknownDirective", "a\\Q\\b", L"ab", "\\Q\\"},
        StringCase{"LoneBackslash", "end\\", L"end", "\\"},
        StringCase{"FirstOfTwoNamed", "\\Q\\\\X\\ZZ", L"", "\\Q\\"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Started {
  Started() { IFC::Init(); }
  ~Started() { IFC::Uninit(); }
};

// A context of the backend with the file loaded; null when it did not load.
std::shared_ptr<IFC::Context> loaded(IFC::Context::Type backend, const std::wstring& path) {
  std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(backend);
  int units = 0;
  return context->LoadIFC(path.c_str(), units) ? context : nullptr;
}

// The names of the objects of the tree, by id.
std::map<int, std::wstring> namesInTree(IFC::Context& context) {
  std::map<int, std::wstring> names;
  context.ExportHierarchy(
      [](int, int id, const std::wstring&, const std::wstring& name, void* user) {
        (*static_cast<std::map<int, std::wstring>*>(user))[id] = name;
      },
      &names);
  return names;
}

// The texts of a file whose names and properties use the directives, through both backends: the tree, the
// property groups and the error text.
TEST(StepStrings, ReachTheTreeAndThePropertiesDecodedThroughBothBackends) {
  const std::wstring path = morvtest::fixtureVariant(
      "ifc4/queries.ifc", "decoded_strings",
      {{"'Wall straight'", "'It''s a wall'"},
       {"'IsExternal'", "'Epaisseur d''enrobage du b\\X2\\00E9\\X0\\ton'"},
       {"'Level 1'", "'Niveau \\X4\\0001F3E0\\X0\\ \\PB\\\\S\\9'"},
       {"'Level 2'", "'Level \\X2\\00E\\X0\\2'"},
       {"'Pset_WallCommon'", "'Pset\\\\Wall'"}});
  const Started started;
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    const std::shared_ptr<IFC::Context> context = loaded(backend, path);
    ASSERT_TRUE(context);
    std::map<int, std::wstring> names = namesInTree(*context);
    EXPECT_EQ(names[100], L"It's a wall");
    EXPECT_EQ(names[34], L"Niveau \U0001F3E0 \u0161");
    EXPECT_EQ(names[36], L"Level 2");
    IFC::PropertyGroups groups;
    context->GetProductProperties(100, groups);
    const std::wstring property = L"Epaisseur d'enrobage du b\u00e9ton";
    if (backend == IFC::Context::IfcPlusPlus) {
      // A group per property, with its set's name.
      ASSERT_TRUE(groups.count(property));
      EXPECT_EQ(groups.at(property).at(L"PropertySet"), L"Pset\\Wall");
      std::wstring error;
      ASSERT_TRUE(context->GetError(error));
      EXPECT_NE(error.find(L"#36=IfcBuildingStorey: a string holds the malformed directive \\X2\\00E\\X0\\, which is "
                           L"left out"),
                std::wstring::npos);
    } else {
      // A group per set, with an entry per single value.
      ASSERT_TRUE(groups.count(L"Pset\\Wall"));
      EXPECT_EQ(groups.at(L"Pset\\Wall").count(property), 1u);
    }
  }
}

// Strings longer than the reader decodes in one piece, where it reads the entity itself (a wall's name) and where
// IFC++ reads it (a property whose unit is missing): whole, decoded, in both backends.
TEST(StepStrings, LongOnesReachTheTreeAndThePropertiesWhole) {
  const std::string body = "It''s " + std::string(70000, 'x') + "\\X2\\00E9\\X0\\";
  const std::wstring text = L"It's " + std::wstring(70000, L'x') + L"\u00e9";
  const std::wstring path = morvtest::fixtureVariant(
      "ifc2x3/values.ifc", "long_strings",
      {{"'Wall 1'", "'" + body + "'"},
       {"IFCPROPERTYSINGLEVALUE('Area',$,IFCAREAMEASURE(15.9),$)",
        "IFCPROPERTYSINGLEVALUE('Area',$,IFCTEXT('" + body + "'),#99999)"}});
  const Started started;
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    const std::shared_ptr<IFC::Context> context = loaded(backend, path);
    ASSERT_TRUE(context);
    std::map<int, std::wstring> names = namesInTree(*context);
    EXPECT_TRUE(names[100] == text) << names[100].size();
    IFC::PropertyGroups groups;
    context->GetProductProperties(100, groups);
    const std::wstring& value = backend == IFC::Context::IfcPlusPlus ? groups[L"Area"][L"NominalValue"]
                                                                      : groups[L"Pset_Values"][L"Area"];
    EXPECT_TRUE(value == text) << value.size();
  }
}

}  // namespace
