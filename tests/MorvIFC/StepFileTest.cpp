// The checks a file passes before IFC++ parses it.
#include <gtest/gtest.h>

#include "IfcPlusPlusBackend/StepFile.h"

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
  EXPECT_EQ(IFCPP::CheckStepContent(GetParam().content, schema, error), GetParam().accepted);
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

TEST(StepFilePath, WideNamesBecomeUtf8) {
  EXPECT_EQ(IFCPP::PathToUtf8(L"a/b.ifc"), "a/b.ifc");
  EXPECT_EQ(IFCPP::PathToUtf8(L"Stra\u00dfe/\u6587\U0001F3E0.ifc"), "Stra\xC3\x9F" "e/\xE6\x96\x87\xF0\x9F\x8F\xA0.ifc");
}

}  // namespace
