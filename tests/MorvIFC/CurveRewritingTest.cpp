// Indexed poly curves rewritten as polylines before IFC++ reads a file.
#include <gtest/gtest.h>

#include <tuple>

#include "frontend/CurveRewriting.h"

namespace {

// Wraps DATA lines in a minimal IFC4 header and trailer so that CheckStepContent accepts them. The
// data must end with a newline, because "ENDSEC;" follows it directly.
std::string stepFile(const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The DATA section after the rewrite, and the number of curves rewritten.
std::pair<std::string, size_t> rewrite(const std::string& data) {
  std::string content = stepFile(data);
  std::string schema;
  std::wstring error;
  IfcFrontEnd::StepLayout layout;
  // The first check fills layout with the bounds of the DATA section. RewriteCurvesAsPolylines
  // needs those bounds to find the instances it edits.
  EXPECT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout));
  const size_t count = IfcFrontEnd::RewriteCurvesAsPolylines(content, layout);
  // Copies the layout as the rewrite left it, so that it can be compared with one recomputed from
  // the rewritten text.
  const IfcFrontEnd::StepLayout followed = layout;
  EXPECT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout));
  // The bounds the rewrite kept must match the bounds a fresh check finds. This means
  // RewriteCurvesAsPolylines has to move dataEnd by exactly as much text as it inserts.
  EXPECT_EQ(std::make_tuple(followed.dataBegin, followed.dataEnd), std::make_tuple(layout.dataBegin, layout.dataEnd));
  // Skips the character at dataBegin and stops before dataEnd. The table cases compare this slice
  // with the lines given to stepFile, so it spans exactly those lines.
  return {content.substr(layout.dataBegin + 1, layout.dataEnd - layout.dataBegin - 1), count};
}

// Four 2D points at the corners of a unit square, so the curves below can use the indices 1 to 4.
const std::string kSquare = "#1=IFCCARTESIANPOINTLIST2D(((0.,0.),(1.,0.),(1.,1.),(0.,1.)));\n";

struct Case {
  const char* name;
  std::string data;
  // Where a case expects nothing to change, expected repeats data.
  std::string expected;  // the DATA section after the rewrite
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Rewrite : public ::testing::TestWithParam<Case> {};

TEST_P(Rewrite, CurvesBecomePolylinesThroughNewPointsOthersStay) {
  const auto [data, count] = rewrite(GetParam().data);
  EXPECT_EQ(data, GetParam().expected);
  // Each case holds at most one curve, so the count is 1 when the text changed and 0 when it came
  // back identical.
  EXPECT_EQ(count, data == GetParam().data ? 0u : 1u);
}

// New points take ids after the highest id in the data. In the first case, #2 becomes the polyline
// and its four points become #3 to #6, in the order of the point list. In the second case, the
// segments (1,2), (2,3,4) and (4,1) share their end points, so each shared point appears once; the
// closing index 1 reuses #3. Every case whose name ends in "Stays" expects the text untouched and
// a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Rewrite,
    ::testing::Values(
        Case{"WithoutSegmentsThroughEveryPoint", kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,$,$);\n",
             kSquare + "#2=IFCPOLYLINE((#3,#4,#5,#6));\n#3=IFCCARTESIANPOINT((0.,0.));\n"
                       "#4=IFCCARTESIANPOINT((1.,0.));\n#5=IFCCARTESIANPOINT((1.,1.));\n#6=IFCCARTESIANPOINT((0.,1.));\n"},
        Case{"LineSegmentsShareTheirEndsAndClose",
             kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCLINEINDEX((1,2)),IFCLINEINDEX((2,3,4)),IFCLINEINDEX((4,1))),.F.);\n",
             kSquare + "#2=IFCPOLYLINE((#3,#4,#5,#6,#3));\n#3=IFCCARTESIANPOINT((0.,0.));\n"
                       "#4=IFCCARTESIANPOINT((1.,0.));\n#5=IFCCARTESIANPOINT((1.,1.));\n#6=IFCCARTESIANPOINT((0.,1.));\n"},
        Case{"ArcThroughPointsOnALineIsTwoLines",
             "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,1.,1.),(2.,2.,2.)));\n"
             "#2=IFCINDEXEDPOLYCURVE(#1,(IFCARCINDEX((1,2,3))),$);\n",
             "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,1.,1.),(2.,2.,2.)));\n#2=IFCPOLYLINE((#3,#4,#5));\n"
             "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCCARTESIANPOINT((1.,1.,1.));\n#5=IFCCARTESIANPOINT((2.,2.,2.));\n"},
        Case{"IndexOutOfRangeStays", kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCLINEINDEX((1,5))),$);\n",
             kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCLINEINDEX((1,5))),$);\n"},
        Case{"ArcOfTwoPointsStays", kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCARCINDEX((1,2))),$);\n",
             kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCARCINDEX((1,2))),$);\n"},
        Case{"UnknownSegmentStays", kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCBOGUSINDEX((1,2))),$);\n",
             kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCBOGUSINDEX((1,2))),$);\n"},
        Case{"PointsOfAnotherKindStay", "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCINDEXEDPOLYCURVE(#1,$,$);\n",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCINDEXEDPOLYCURVE(#1,$,$);\n"},
        Case{"BSplineWhoseKnotsDoNotAddUpStays",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.));\n"
             "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,1),(0.,1.),.UNSPECIFIED.);\n",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.));\n"
             "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,1),(0.,1.),.UNSPECIFIED.);\n"},
        Case{"RationalBSplineWithTooFewWeightsStays",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.));\n"
             "#3=IFCRATIONALBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.,(1.));\n",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.));\n"
             "#3=IFCRATIONALBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.,(1.));\n"},
        Case{"BSplineTrimmedByParametersStays",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.));\n"
             "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
             "#4=IFCTRIMMEDCURVE(#3,(IFCPARAMETERVALUE(0.2)),(IFCPARAMETERVALUE(0.8)),.T.,.PARAMETER.);\n",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.));\n"
             "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
             "#4=IFCTRIMMEDCURVE(#3,(IFCPARAMETERVALUE(0.2)),(IFCPARAMETERVALUE(0.8)),.T.,.PARAMETER.);\n"},
        Case{"BSplineOfAnEdgeStays",
             "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.,0.));\n"
             "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
             "#4=IFCVERTEXPOINT(#1);\n#5=IFCVERTEXPOINT(#2);\n#6=IFCEDGECURVE(#4,#5,#3,.T.);\n",
             "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((2.,0.,0.));\n"
             "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
             "#4=IFCVERTEXPOINT(#1);\n#5=IFCVERTEXPOINT(#2);\n#6=IFCEDGECURVE(#4,#5,#3,.T.);\n"},
        Case{"UnreadableCoordinatesStay",
             "#1=IFCCARTESIANPOINTLIST2D(((0.,0.),(1.,x)));\n#2=IFCINDEXEDPOLYCURVE(#1,$,$);\n",
             "#1=IFCCARTESIANPOINTLIST2D(((0.,0.),(1.,x)));\n#2=IFCINDEXEDPOLYCURVE(#1,$,$);\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two control points give 2 × 4 = 8 samples, #4 to #11, spread over the knot range 5 to 7.
// That puts the ends at x = 0 and x = 7, with steps of 1 between them.
TEST(CurveRewriting, BSplineIsSampledOverItsOwnParameterRange) {
  // A straight B-spline on knots from 5 to 7: four points per control point, evenly from end to end.
  const auto [data, count] = rewrite(
      "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((7.,0.));\n"
      "#3=IFCBSPLINECURVEWITHKNOTS(1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(5.,7.),.UNSPECIFIED.);\n");
  EXPECT_EQ(count, 1u);
  // The B-spline keeps its own id #3, so anything that refers to it now reaches the polyline.
  EXPECT_NE(data.find("#3=IFCPOLYLINE((#4,#5,#6,#7,#8,#9,#10,#11));"), std::string::npos) << data;
  for (const char* point : {"#4=IFCCARTESIANPOINT((0.,0.));", "#11=IFCCARTESIANPOINT((7.,0.));"})
    EXPECT_NE(data.find(point), std::string::npos) << point << " in\n" << data;
}

// Both curves use list #1, and the highest id is #7. The new points are therefore numbered from
// #8: list point 1 becomes #8, point 2 becomes #9, and point 3 becomes #10.
TEST(CurveRewriting, PointsSharedByTwoCurvesAreMadeOnce) {
  const auto [data, count] =
      rewrite(kSquare + "#2=IFCINDEXEDPOLYCURVE(#1,(IFCLINEINDEX((1,2))),$);\n"
                        "#7=IFCINDEXEDPOLYCURVE(#1,(IFCLINEINDEX((2,3))),$);\n");
  EXPECT_EQ(count, 2u);
  EXPECT_NE(data.find("#2=IFCPOLYLINE((#8,#9));"), std::string::npos) << data;
  // The second curve reuses #9 for list point 2 instead of making another point, so only three
  // points are added for the two curves.
  EXPECT_NE(data.find("#7=IFCPOLYLINE((#9,#10));"), std::string::npos) << data;
}

}  // namespace
