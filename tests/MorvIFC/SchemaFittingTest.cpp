// Files of later IFC4 schemas and releases, and IFC2X3 types that IFC4 dropped, rewritten into files that IFC++
// reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "frontend/SchemaFitting.h"

namespace {

std::string stepFile(const std::string& schema, const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

struct Fitted {
  std::string schema;
  std::string data;
  std::wstring summary;
};

Fitted fit(const std::string& data, const std::string& declared = "IFC4X3_ADD2") {
  std::string content = stepFile(declared, data);
  std::string schema;
  std::wstring error;
  IfcFrontEnd::StepLayout layout;
  EXPECT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout)) << std::string(error.begin(), error.end());
  Fitted fitted;
  std::vector<IfcFrontEnd::StepInstance> instances = IfcFrontEnd::ReadStepInstances(content, layout);
  fitted.summary = IfcFrontEnd::FitSchema(content, layout, schema, &instances);
  // The result is a complete file again, and the layout and the instances followed the change.
  const IfcFrontEnd::StepLayout followed = layout;
  EXPECT_TRUE(IfcFrontEnd::CheckStepContent(content, fitted.schema, error, &layout));
  EXPECT_EQ(std::make_tuple(followed.schemaBegin, followed.schemaEnd, followed.dataBegin, followed.dataEnd),
            std::make_tuple(layout.schemaBegin, layout.schemaEnd, layout.dataBegin, layout.dataEnd));
  const auto fields = [](const IfcFrontEnd::StepInstance& i) {
    return std::make_tuple(i.begin, i.end, i.id, i.type.view(), i.argumentsBegin, i.argumentsEnd, i.argumentCount);
  };
  const std::vector<IfcFrontEnd::StepInstance> found = IfcFrontEnd::ReadStepInstances(content, layout);
  EXPECT_EQ(instances.size(), found.size());
  for (size_t i = 0; i < std::min(instances.size(), found.size()); ++i)
    EXPECT_EQ(fields(instances[i]), fields(found[i])) << "instance " << i;
  fitted.data = content.substr(layout.dataBegin + 1, layout.dataEnd - layout.dataBegin - 1);
  return fitted;
}

const char* const kShape = "#9=IFCPRODUCTDEFINITIONSHAPE($,$,());\n";

struct Case {
  const char* name;
  std::string data;
  std::string expected;  // the DATA section after fitting
  const wchar_t* summary;  // part of the summary; empty when nothing but the header changed
  std::string schema = "IFC4X3_ADD2";
  std::string fittedSchema = "IFC4";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Fitting : public ::testing::TestWithParam<Case> {};

TEST_P(Fitting, RewritesWhatIfc4LacksAndKeepsTheRest) {
  const Fitted fitted = fit(GetParam().data, GetParam().schema);
  EXPECT_EQ(fitted.schema, GetParam().fittedSchema);
  EXPECT_EQ(fitted.data, GetParam().expected);
  if (*GetParam().summary == 0) EXPECT_EQ(fitted.summary, L"");
  else
    EXPECT_NE(fitted.summary.find(GetParam().summary), std::wstring::npos)
        << std::string(fitted.summary.begin(), fitted.summary.end());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Fitting,
    ::testing::Values(
        Case{"Ifc4ContentStaysByteForByte",
             "#1= IFCCARTESIANPOINT ( (0.,0.,0.) ) ;\n/* note; #1 */\n"
             "#2=IFCPROPERTYSINGLEVALUE('a;#1)',$,IFCLABEL('x)'),$);\n",
             "#1= IFCCARTESIANPOINT ( (0.,0.,0.) ) ;\n/* note; #1 */\n"
             "#2=IFCPROPERTYSINGLEVALUE('a;#1)',$,IFCLABEL('x)'),$);\n",
             L""},
        Case{"TrailingAttributesIfc4LacksAreDropped",
             "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.)),('a','b'));\n",
             "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.)));\n",
             L"read as IFC4: trimmed attributes IFC4 lacks from 1 instance(s) (IFCCARTESIANPOINTLIST3D 1)"},
        Case{"MissingAttributesAreUnset", "#1=IFCDIRECTION();\n#2=IFCCARTESIANPOINT((1.,2.,3.));\n",
             "#1=IFCDIRECTION($);\n#2=IFCCARTESIANPOINT((1.,2.,3.));\n",
             L"unset the attributes missing from 1 instance(s) (IFCDIRECTION 1)"},
        // Files of the final IFC4 release keep their header; attributes that release added are named and dropped.
        Case{"FinalIfc4ReleaseLosesTheTagListsOfPointLists",
             "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)),('a'));\n#2=IFCCARTESIANPOINTLIST2D(((0.,0.)),$);\n"
             "#3=IFCCARTESIANPOINTLIST3D(((1.,0.,0.)),$);\n#4=IFCCARTESIANPOINT((1.,2.,3.));\n",
             "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)));\n#2=IFCCARTESIANPOINTLIST2D(((0.,0.)));\n"
             "#3=IFCCARTESIANPOINTLIST3D(((1.,0.,0.)));\n#4=IFCCARTESIANPOINT((1.,2.,3.));\n",
             L"read with the IFC4 classes of IFC++: trimmed attributes IFC++ lacks from 3 instance(s) "
             L"(IFCCARTESIANPOINTLIST3D 2, IFCCARTESIANPOINTLIST2D 1)",
             "IFC4", "IFC4"},
        Case{"Ifc4ThatFitsStaysByteForByte", "#1= IFCCARTESIANPOINT ( (0.,0.,0.) ) ;\n/* #1; */\n",
             "#1= IFCCARTESIANPOINT ( (0.,0.,0.) ) ;\n/* #1; */\n", L"", "IFC4", "IFC4"},
        // IFC++ reads IFC2X3 attributes its own way; only types IFC4 dropped are fitted.
        Case{"Ifc2x3ProductsOfDroppedTypesBecomeProxies",
             std::string(kShape) + "#2=IFCLOCALPLACEMENT($,$);\n#3=IFCWALLSTANDARDCASE('0123456789012345678902',$,$,$,$,#2,#9,$);\n"
             "#4=IFCELECTRICDISTRIBUTIONPOINT('0123456789012345678901',$,'Board',$,$,#2,#9,'B-1',.ALARMPANEL.,$);\n",
             std::string(kShape) + "#2=IFCLOCALPLACEMENT($,$);\n#3=IFCWALLSTANDARDCASE('0123456789012345678902',$,$,$,$,#2,#9,$);\n"
             "#4=IFCBUILDINGELEMENTPROXY('0123456789012345678901',$,'Board',$,$,#2,#9,'B-1',$);\n",
             L"read with the IFC4 classes of IFC++: 1 product(s) of types IFC++ lacks stand in", "IFC2X3", "IFC2X3"},
        Case{"Ifc2x3StaysByteForByte", "#3=IFCWALLSTANDARDCASE('0123456789012345678902',$,$,$,$,$,$,$);\n",
             "#3=IFCWALLSTANDARDCASE('0123456789012345678902',$,$,$,$,$,$,$);\n", L"", "IFC2X3", "IFC2X3"},
        Case{"OtherInstancesOfUnknownTypesAreLeftOutAndReferencesToThemRemoved",
             "#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCALIGNMENTHORIZONTALSEGMENT($,$,#1,0.,0.,0.,40.,$,.LINE.);\n"
             "#3=IFCRELNESTS('0123456789012345678901',$,$,$,#2,(#2,#1,(#2)));\n",
             "#1=IFCCARTESIANPOINT((0.,0.));\n\n#3=IFCRELNESTS('0123456789012345678901',$,$,$,$,(#1,()));\n",
             L"left out 1 instance(s) of types IFC4 lacks (IFCALIGNMENTHORIZONTALSEGMENT 1)"},
        Case{"ProductsOfUnknownTypesBecomeProxiesWithTheirTag",
             std::string(kShape) + "#2=IFCLOCALPLACEMENT($,$);\n"
             "#3=IFCCOURSE('0123456789012345678901',#4,'Course','Top',$,#2,#9,'C-1',.PAVEMENT.);\n",
             std::string(kShape) + "#2=IFCLOCALPLACEMENT($,$);\n"
             "#3=IFCBUILDINGELEMENTPROXY('0123456789012345678901',#4,'Course','Top',$,#2,#9,'C-1',$);\n",
             L"1 product(s) of types IFC4 lacks stand in"},
        Case{"AProductPlacedByWhatIfc4LacksStaysAtItsShape",
             std::string(kShape) + "#2=IFCLINEARPLACEMENT($,$,$);\n"
             "#3=IFCBEARING('0123456789012345678901',$,$,$,$,#2,#9,$,.ELASTOMERIC.);\n",
             std::string(kShape) + "\n#3=IFCBUILDINGELEMENTPROXY('0123456789012345678901',$,$,$,$,$,#9,$,$);\n",
             L"IFCLINEARPLACEMENT 1"},
        Case{"FacilitiesBecomeBuildingsAndTheirPartsStoreys",
             "#1=IFCLOCALPLACEMENT($,$);\n"
             "#2=IFCBRIDGE('0123456789012345678901',$,'Bridge',$,$,#1,$,'Long',.ELEMENT.,.GIRDER.);\n"
             "#3=IFCBRIDGEPART('0123456789012345678902',$,'Deck',$,$,#1,$,$,.ELEMENT.,.LATERAL.,.DECK.);\n",
             "#1=IFCLOCALPLACEMENT($,$);\n"
             "#2=IFCBUILDING('0123456789012345678901',$,'Bridge',$,$,#1,$,'Long',.ELEMENT.,$,$,$);\n"
             "#3=IFCBUILDINGSTOREY('0123456789012345678902',$,'Deck',$,$,#1,$,$,.ELEMENT.,$);\n",
             L"2 product(s)"},
        Case{"TypeObjectsAndPositioningWithoutPlaceOrShapeAreLeftOut",
             "#1=IFCBEARINGTYPE('0123456789012345678901',$,'T',$,$,$,$,$,$,.ELASTOMERIC.);\n"
             "#2=IFCALIGNMENTHORIZONTAL('0123456789012345678902',$,$,$,$,$,$);\n"
             "#3=IFCRELDEFINESBYTYPE('0123456789012345678903',$,$,$,(#4),#1);\n",
             "\n\n#3=IFCRELDEFINESBYTYPE('0123456789012345678903',$,$,$,(#4),$);\n",
             L"left out 2 instance(s)"},
        Case{"ComplexInstancesAreKeptAsTheyStand",
             "#1=(IFCNAMEDUNIT(*,.LENGTHUNIT.)IFCSIUNIT($,.METRE.));\n",
             "#1=(IFCNAMEDUNIT(*,.LENGTHUNIT.)IFCSIUNIT($,.METRE.));\n", L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemaFitting, OnlyTheLaterIfc4SchemasAreReadAsIfc4) {
  for (const char* later : {"IFC4X1", "IFC4X2", "IFC4X3", "IFC4X3_ADD2", "ifc4x3_tc1"})
    EXPECT_TRUE(IfcFrontEnd::IsLaterIfc4Schema(later)) << later;
  for (const char* own : {"IFC4", "IFC2X3", "IFC2X3_TC1", "IFC4_ADD2", ""})
    EXPECT_FALSE(IfcFrontEnd::IsLaterIfc4Schema(own)) << own;
}

TEST(SchemaFitting, UnclosedInstanceAtTheEndOfTheDataDoesNotOverrun) {
  // A last instance without its semicolon runs to the end of the section and is kept.
  const Fitted fitted =
      fit("#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCALIGNMENT('0123456789012345678901',$,$,$,$,$,$,.X.)\n");
  EXPECT_EQ(fitted.data, "#1=IFCCARTESIANPOINT((0.,0.,0.));\n");
}

TEST(SchemaFitting, DeeplyNestedListsAreFittedInOnePass) {
  // Lists nested far deeper than any schema asks for once overflowed the stack and took quadratic time.
  const size_t depth = 200000;
  const std::string nested = std::string(depth, '(') + "#2,#1" + std::string(depth, ')');
  const Fitted fitted = fit("#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCALIGNMENT('0123456789012345678901',$,$,$,$,$,$,$);\n"
                            "#3=IFCPROPERTYSINGLEVALUE('x',$,(#2, " + nested + "),$);\n");
  EXPECT_EQ(fitted.data, "#1=IFCCARTESIANPOINT((0.,0.));\n\n#3=IFCPROPERTYSINGLEVALUE('x',$,(" +
                             std::string(depth, '(') + "#1" + std::string(depth, ')') + "),$);\n");
}

}  // namespace
