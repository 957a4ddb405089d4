// The checks a file passes before IFC++ parses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ModelChecks.h"
#include "frontend/StepFile.h"

namespace {

std::string stepFile(const std::string& schema, const std::string& data = "#1=IFCPROJECT('x',$,$,$,$,$,$,$,$);\n",
                     const std::string& end = "END-ISO-10303-21;\n") {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\n" + end;
}

struct Case {
  const char* name;
  std::string content;
  bool accepted;
  const wchar_t* reason;  // part of the error text when refused
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StepCheck : public ::testing::TestWithParam<Case> {};

TEST_P(StepCheck, AcceptsCompleteIfcFilesAndNamesWhyOthersAreRefused) {
  std::string schema;
  std::wstring error;
  EXPECT_EQ(IfcFrontEnd::CheckStepContent(GetParam().content, schema, error), GetParam().accepted);
  if (!GetParam().accepted) {
    EXPECT_NE(error.find(GetParam().reason), std::wstring::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepCheck,
    ::testing::Values(
        Case{"Ifc4", stepFile("IFC4"), true, L""},
        Case{"Ifc2x3", stepFile("IFC2X3"), true, L""},
        Case{"Ifc4Addendum", stepFile("IFC4X3_ADD2"), true, L""},
        Case{"LowerCaseSchema", stepFile("ifc4"), true, L""},
        Case{"ByteOrderMarkAndBlankLines", "\xEF\xBB\xBF\n\n" + stepFile("IFC4"), true, L""},
        Case{"EndMarkerInsideAStringDoesNotCount", stepFile("IFC4", "#1=IFCLABEL('ENDSEC; END-ISO-10303-21;');\n", ""),
             false, L"truncated"},
        Case{"CommentInData", stepFile("IFC4", "/* ENDSEC; */ #1=IFCPROJECT('x',$,$,$,$,$,$,$,$);\n"), true, L""},
        Case{"OtherStepSchema", stepFile("AUTOMOTIVE_DESIGN"), false, L"AUTOMOTIVE_DESIGN"},
        Case{"NoSchema", "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n", false, L"FILE_SCHEMA"},
        Case{"CutInTheData", stepFile("IFC4").substr(0, 150), false, L"truncated"},
        Case{"CutInTheHeader", stepFile("IFC4").substr(0, 30), false, L"HEADER"},
        Case{"Zip", std::string("PK\x03\x04\x14\0\0\0", 8), false, L"ZIP"},
        Case{"NulByte", stepFile("IFC4", std::string("#1=IFCLABEL('a\0b');\n", 20)), false, L"binary"},
        Case{"Xml", "<?xml version=\"1.0\"?><ifcXML/>", false, L"XML"},
        Case{"PlainText", "hello world", false, L"ISO-10303-21"}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<IfcFrontEnd::StepInstance> instancesOf(const std::string& content, unsigned threads) {
  std::string schema;
  std::wstring error;
  IfcFrontEnd::StepLayout layout;
  EXPECT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout)) << std::string(error.begin(), error.end());
  return IfcFrontEnd::ReadStepInstances(content, layout, threads);
}

// The argument counts the scan gives are those of SplitStepValues.
TEST(StepInstances, CountTheirArgumentsAsTheyAreSplit) {
  const std::string data =
      "#1=IFCA();\n#2=IFCB( );\n#3=IFCC($);\n#4=IFCD('a,b',(1,2),IFCLABEL('x,y'),\"0F\");\n"
      "#5=IFCE(((1,2),(3,4)),$,/* a, b */ .T.);\n#6 = ifcf ( #1 , #2 ) ;\n";
  const std::string content = stepFile("IFC4", data);
  const auto instances = instancesOf(content, 1);
  ASSERT_EQ(instances.size(), 6u);
  const size_t expected[] = {0, 0, 1, 4, 3, 2};
  for (size_t i = 0; i < instances.size(); ++i) {
    const auto& instance = instances[i];
    EXPECT_EQ(instance.id, static_cast<long long>(i + 1));
    EXPECT_EQ(instance.argumentCount, expected[i]) << instance.type.view();
    EXPECT_EQ(instance.argumentCount,
              IfcFrontEnd::SplitStepValues(std::string_view(content).substr(
                                         instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin))
                  .size())
        << instance.type.view();
  }
  EXPECT_EQ(instances[5].type.view(), "IFCF");
}

// Type names are kept in the instance up to 48 characters and apart past that; either kind is capitalised, and
// stays whole when the list of instances grows and moves them.
TEST(StepInstances, KeepTypeNamesOfAnyLength) {
  const std::vector<std::string> names = {"IFCA", std::string(47, 'B'), std::string(48, 'C'), std::string(49, 'D'),
                                          "IFC" + std::string(60, 'e'), std::string(48, 'f')};
  std::string data;
  for (size_t i = 0; i < names.size(); ++i) data += "#" + std::to_string(i + 1) + "=" + names[i] + "($);\n";
  const std::string content = stepFile("IFC4", data);
  std::vector<IfcFrontEnd::StepInstance> instances = instancesOf(content, 1);
  ASSERT_EQ(instances.size(), names.size());
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < names.size(); ++i) {
      std::string upper = names[i];
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(instances[i].type.view(), upper) << i;
    }
    // Copies, moves and a growth of the list.
    std::vector<IfcFrontEnd::StepInstance> copied = instances;
    std::vector<IfcFrontEnd::StepInstance> moved;
    for (auto& instance : copied) moved.push_back(std::move(instance));
    instances = std::move(moved);
  }
}

// A large file is scanned in pieces side by side; the pieces must join into what one scan finds, also when
// strings hold what looks like the start of an instance where a piece would begin, or semicolons that leave a
// piece fewer instances than it has semicolons.
TEST(StepInstances, PiecesScannedSideBySideJoinAsOneScan) {
  for (const std::string name : {"name", "x);\n#1=IFCA(", "a;b;c"}) {
    std::string data;
    for (int i = 1; data.size() < 3 * 1024 * 1024; ++i) {
      data += "#" + std::to_string(i) + (i % 3 ? "=IFCPROPERTYSINGLEVALUE('" : "=IfcPropertySingleValue('") + name +
              "',$,IFCLABEL('v'),$);\n";
      if (i % 1000 == 0) data += "/* ; #7=IFCB(); */\n";
    }
    const std::string content = stepFile("IFC4", data);
    const auto one = instancesOf(content, 1);
    const auto many = instancesOf(content, 8);
    ASSERT_EQ(one.size(), many.size()) << name;
    for (size_t i = 0; i < one.size(); ++i) {
      ASSERT_EQ(one[i].begin, many[i].begin) << i;
      ASSERT_EQ(one[i].end, many[i].end) << i;
      ASSERT_EQ(one[i].id, static_cast<long long>(i + 1));
      ASSERT_EQ(one[i].argumentCount, 4u);
      ASSERT_EQ(many[i].type.view(), "IFCPROPERTYSINGLEVALUE") << i;
    }
  }
}

// The finder the scans stop with answers what a search character by character answers, for characters on
// either side of its 64-byte blocks, at the end of the range and past it where the text goes on.
TEST(StepInstances, CharacterFinderFindsWhatACharacterByCharacterSearchFinds) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += (i * 7919) % 13 == 0 ? "(;'x"[i % 4] : static_cast<char>('a' + i % 26);
  for (const size_t end : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{200}, text.size()}) {
    for (const size_t readable : {end, text.size()}) {
      IfcFrontEnd::StepCharacterFinder<'(', ';', '\''> finder(text.data(), end, readable);
      for (size_t at = 0; at <= end; ++at) {
        const size_t expected = std::min(end, text.find_first_of("(;'", at));
        ASSERT_EQ(finder.next(at), expected) << "end " << end << ", readable " << readable << ", at " << at;
      }
    }
  }
}

// The references the scan lists as it finds the instances give the checks of references what a pass over the
// text gives them: outside strings and comments only, of the first instance of each id, in a piece of a large
// file as in a small one.
TEST(StepInstances, ListTheReferencesThatTheChecksFindInTheText) {
  struct ReferenceCase {
    const char* name;
    std::string data;
    const char* found;  // part of the error text, empty for none
  };
  std::string deep;
  for (int i = 1; i <= 1100; ++i) deep += "#" + std::to_string(i) + "=IFCA((#" + std::to_string(i + 1) + "));\n";
  const ReferenceCase cases[] = {
      {"Chain", "#1=IFCA(#2,(#3,#3));\n#2=IFCB(#3);\n#3=IFCC($);\n", ""},
      {"Cycle", "#1=IFCA(#2);\n#2=IFCB((#3));\n#3=IFCC(IFCLABEL('x'),#1);\n", "refers to itself"},
      {"InStringsAndComments", "#1=IFCA('#1',/* #1 */#2,\"#1\");\n#2=IFCB('it''s #1');\n", ""},
      {"SelfInNestedList", "#1=IFCA((#2,(#1)));\n#2=IFCB($);\n", "#1=IFCA"},
      {"LaterOfOneIdIgnored", "#1=IFCA(#2);\n#1=IFCA(#1);\n#2=IFCB(#3);\n#3=IFCC($);\n", ""},
      {"WithoutOrWithTooManyDigits", "#1=IFCA(#,#1234567890123456789,#2);\n#2=IFCB(#1);\n", "refers to itself"},
      {"CommentsInTheHead", "#1 /* #2 */ = IFCA /* (#1) */ (#2);\n#2=IFCB($);\n", ""},
      {"ComplexInstance", "#1=(IFCA(#1)IFCB());\n#2=IFCB(#2);\n", "#2=IFCB"},
      {"Unclosed", "#1=IFCA(#2;\n#2=IFCB($);\n", "does not close"},
      {"TooDeep", deep, "more than 1000 deep"},
  };
  // Instances before the case's push it into the last of the pieces of a file scanned side by side.
  std::string filler;
  for (int i = 100000; filler.size() < 600 * 1024; ++i)
    filler += "#" + std::to_string(i) + "=IFCPOLYLOOP((#99999,'#" + std::to_string(i) + "'));\n";
  for (const ReferenceCase& c : cases) {
    for (const bool large : {false, true}) {
      const std::string content = stepFile("IFC4", large ? filler + c.data : c.data);
      std::string schema;
      std::wstring error;
      IfcFrontEnd::StepLayout layout;
      ASSERT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout)) << c.name;
      std::vector<long long> references;
      const auto instances = IfcFrontEnd::ReadStepInstances(content, layout, 8, &references);
      const std::wstring listed = IfcFrontEnd::FindBadReferences(content, layout, &instances, 1, &references);
      const std::wstring searched = IfcFrontEnd::FindBadReferences(content, layout, &instances, 1);
      EXPECT_EQ(listed, searched) << c.name << (large ? " (large)" : "");
      const std::string text(listed.begin(), listed.end());
      if (*c.found) EXPECT_NE(text.find(c.found), std::string::npos) << c.name << ": " << text;
      else EXPECT_EQ(text, "") << c.name;
    }
  }
}

TEST(StepFilePath, WideNamesBecomeUtf8) {
  EXPECT_EQ(IfcFrontEnd::PathToUtf8(L"a/b.ifc"), "a/b.ifc");
  EXPECT_EQ(IfcFrontEnd::PathToUtf8(L"Stra\u00dfe/\u6587\U0001F3E0.ifc"), "Stra\xC3\x9F" "e/\xE6\x96\x87\xF0\x9F\x8F\xA0.ifc");
}

}  // namespace
