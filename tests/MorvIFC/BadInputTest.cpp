// Damaged files that crashed a load or a query after it: through either backend each is refused with its
// reason, or loads and answers the exports and queries with well-formed data (IfcLoadExercise.h, which the
// fuzz targets run on every input).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Context/IfcContext.h"

#include "IfcLoadExercise.h"
#include "IfcTestSupport.h"

namespace {

struct DamagedFile {
  const char* name;
  const char* file;
  const wchar_t* refusal;  // part of the IFC++ backend's error text; null for a file that loads
  const wchar_t* told = nullptr;  // part of the IFC++ backend's error text for a file that loads
};

void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

void failed(const char* what) { ADD_FAILURE() << what; }

using DamagedFiles = morvtest::IfcStartedTest<DamagedFile>;

TEST_P(DamagedFiles, AreRefusedWithTheirReasonOrLoadAndAnswerEveryQuery) {
  const std::string path = morvtest::dataPath(GetParam().file);
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    const ifcexercise::Outcome outcome = ifcexercise::exerciseLoad(backend, morvtest::wide(path), text.str(), &failed);
    EXPECT_EQ(outcome.loaded, GetParam().refusal == nullptr);
    const wchar_t* text = GetParam().refusal ? GetParam().refusal : GetParam().told;
    if (text && backend == IFC::Context::IfcPlusPlus) {
      EXPECT_NE(outcome.error.find(text), std::wstring::npos) << std::string(outcome.error.begin(), outcome.error.end());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    FoundByFuzzing, DamagedFiles,
    ::testing::Values(
        // An unclosed parenthesis or a missing semicolon took in the instances after it.
        DamagedFile{"UnclosedInstance", "bad/unclosed_instance.ifc",
                    L"#63=IFCRECTANGLEPROFILEDEF does not close its parentheses"},
        DamagedFile{"MissingSemicolon", "bad/missing_semicolon.ifc",
                    L"#65=IFCCARTESIANPOINT does not close its parentheses"},
        DamagedFile{"TextAfterArguments", "bad/text_after_arguments.ifc",
                    L"#63=IFCRECTANGLEPROFILEDEF does not close its parentheses"},
        // IFC++ reads the name of every property of a product's property sets.
        DamagedFile{"UnnamedProperty", "bad/unnamed_property.ifc", L"#80=IfcPropertySingleValue has no name"},
        // IFC++ reads which side of a half space stays.
        DamagedFile{"HalfSpaceWithoutAgreement", "bad/half_space_without_agreement.ifc",
                    L"#80=IfcPolygonalBoundedHalfSpace has no agreement flag"},
        // IFC++ throws listing the inverses of an opening that voids nothing or a layer in no set.
        DamagedFile{"OpeningWithoutWall", "bad/opening_without_wall.ifc", nullptr},
        // A loop of an advanced brep's face that refers to an edge the file lacks: the items' references are
        // ones the model cannot do without.
        DamagedFile{"AdvancedBrepUnreadableEdgeId", "bad/advanced_brep_unreadable_edge_id.ifc",
                    L"#115=IfcEdgeLoop, attribute EdgeList refers to #116, which the file does not have"},
        // Both readers keep the first instance of an id.
        DamagedFile{"DuplicateId", "bad/duplicate_id.ifc", nullptr,
                    L"#62=IFCCARTESIANPOINT: the id is given to an earlier instance, this one is not read"},
        // IFC++ keeps ids as int and reads integers with std::stoi.
        DamagedFile{"UnreadableIdAndNumbers", "bad/unreadable_id_and_numbers.ifc", nullptr,
                    L"readData: 1 instance(s) with an id beyond 2147483647, the largest IFC++ holds, are not read: "
                    L"#4294967358=IFCCARTESIANPOINT\n"
                    L"#81=IfcDimensionalExponents: an argument that should be a number is not one; the attributes from "
                    L"it on are not read\n"
                    L"#82=IfcDimensionalExponents: a number of its arguments is too large to be read; the attributes "
                    L"from it on are not read"}),
    [](const auto& info) { return std::string(info.param.name); });

// Attributes a file must give that IFC++'s converters read without looking whether it did.
INSTANTIATE_TEST_SUITE_P(
    MissingRequiredAttributes, DamagedFiles,
    ::testing::Values(
        DamagedFile{"ProfileWithoutDimension", "bad/profile_without_dimension.ifc",
                    L"#63=IfcTShapeProfileDef has no depth"},
        DamagedFile{"LineWithoutMagnitude", "bad/line_without_magnitude.ifc", L"#65=IfcVector has no magnitude"},
        DamagedFile{"FaceWithEmptyVoid", "bad/face_with_empty_void.ifc",
                    L"#64=IfcIndexedPolygonalFaceWithVoids has an inner boundary without indices"},
        // Only where the face is itself an item of a representation: IFC++ takes a bound of a brep's face as
        // oriented when it does not say.
        DamagedFile{"FaceBoundWithoutOrientation", "bad/face_bound_without_orientation.ifc",
                    L"#63=IfcFaceOuterBound has no orientation"},
        // Attributes IFC++ does look for: the item, a Boolean's operand or a mapped item is left out and the load
        // says so; the point, placement and text beside them rightly have no shape and are not counted.
        DamagedFile{"ItemsWithoutShape", "bad/items_without_shape.ifc", nullptr,
                    L"6 representation item(s) of kinds that have a shape came out without one (IFC++ does not draw "
                    L"the kind, or an attribute it needs is missing or unusable): #70=IfcExtrudedAreaSolid, "
                    L"#71=IfcBooleanResult, #72=IfcPolyline, "
                    L"#73=IfcCompositeCurve, #76=IfcExtrudedAreaSolid, #77=IfcMappedItem"},
        // A body representation must hold an item: the product without one is counted with those left undrawn.
        DamagedFile{"BodyWithoutItems", "bad/body_without_items.ifc", nullptr,
                    L"1 product(s) with a body representation came out without a shape, the first "
                    L"#75=IfcBuildingElementProxy"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts of items IFC++ leaves out, or draws otherwise, without a word: the load keeps what it can draw and says what
// it did not.
INSTANTIATE_TEST_SUITE_P(
    PartsLeftOut, DamagedFiles,
    ::testing::Values(
        // Of a faceted brep, a face based and a shell based surface model; the cube and the sound faces stay.
        DamagedFile{"FacesWithoutOutline", "bad/faces_left_out.ifc", nullptr,
                    L"6 face(s) were left out or drawn without one of their bounds (a face without bounds, a bound "
                    L"without a loop, a loop of fewer than three distinct points, or indices missing or beyond the "
                    L"point list; a triangulated set is named for its triangles): #120=IfcFace, #121=IfcFace, "
                    L"#122=IfcFace, #123=IfcFace, #124=IfcFace, #125=IfcFace"},
        DamagedFile{"FaceSetIndices", "bad/face_set_indices.ifc", nullptr,
                    L"3 face(s) were left out or drawn without one of their bounds (a face without bounds, a bound "
                    L"without a loop, a loop of fewer than three distinct points, or indices missing or beyond the "
                    L"point list; a triangulated set is named for its triangles): #70=IfcTriangulatedFaceSet, "
                    L"#88=IfcIndexedPolygonalFace, #89=IfcIndexedPolygonalFace"},
        // An outer curve without points left the solid out, or the hole stood as the outline; a hole of two
        // points was left out.
        DamagedFile{"ProfilesWithoutOutline", "bad/profiles_without_outline.ifc", nullptr,
                    L"4 profile(s) of extruded solids have a curve that gave no loop of three points or more, so the "
                    L"solids were left out or drawn without it: #71=IfcArbitraryClosedProfileDef, "
                    L"#74=IfcArbitraryClosedProfileDef, #81=IfcArbitraryProfileDefWithVoids, "
                    L"#87=IfcArbitraryProfileDefWithVoids"},
        // A valid brep whose void IFC++ does not draw: the outer shell stays, the void is named.
        DamagedFile{"BrepVoidsLeftOut", "bad/brep_with_voids.ifc", nullptr,
                    L"1 faceted brep(s) with voids were drawn without their voids (IFC++ draws the outer shell "
                    L"only): #62=IfcFacetedBrepWithVoids"},
        DamagedFile{"AttributesTakenAsZero", "bad/attributes_taken_as_zero.ifc", nullptr,
                    L"2 instance(s) lack an attribute that IFC++ then takes as zero: #67=IfcAxis2Placement3D has no "
                    L"location (placed at the origin), #70=IfcSweptDiskSolid has no radius (drawn as the line of its "
                    L"directrix)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedReference {
  const char* name;
  std::vector<std::pair<std::string, std::string>> changes;
  bool refused;
  const wchar_t* named;       // in the IFC++ backend's error text
  std::set<int> undrawn = {};  // products that lose their shape
  std::set<int> untreed = {};  // objects that leave the tree
  const char* file = "SmallModelIfc2x3.ifc";  // of the corpus
};

void PrintTo(const DamagedReference& c, std::ostream* os) { *os << c.name; }

using DamagedReferences = morvtest::IfcStartedTest<DamagedReference>;

// A reference to a missing instance or one of the wrong type turns the file away by name where the model cannot
// do without it; otherwise the file loads through either backend with everything else it holds, and the error
// text names what was lost.
TEST_P(DamagedReferences, AreRefusedByNameOrLoseOnlyWhatTheyNamed) {
  const DamagedReference& c = GetParam();
  const std::string source = morvtest::corpusDir() + "/" + c.file;
  if (morvtest::corpusDir().empty() || !std::ifstream(source)) GTEST_SKIP() << "no " << c.file << " in the corpus";
  const std::wstring path = morvtest::fileVariant(source, std::string("damaged_") + c.name, c.changes);
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    const ifcexercise::Kept sound = ifcexercise::keptBy(backend, morvtest::wide(source));
    ASSERT_TRUE(sound.loaded);
    const ifcexercise::Kept damaged = ifcexercise::keptBy(backend, path);
    EXPECT_EQ(damaged.loaded, !c.refused);
    if (backend == IFC::Context::IfcPlusPlus) {
      EXPECT_NE(damaged.error.find(c.named), std::wstring::npos) << std::string(damaged.error.begin(), damaged.error.end());
    }
    if (!damaged.loaded) continue;
    EXPECT_EQ(damaged.drawn, morvtest::without(sound.drawn, c.undrawn));
    EXPECT_EQ(damaged.tree, morvtest::without(sound.tree, c.untreed));
  }
}

INSTANTIATE_TEST_SUITE_P(
    SmallModel, DamagedReferences,
    ::testing::Values(
        // The model cannot do without a product's placement, a representation's items, any reference of an
        // item or of the project.
        DamagedReference{"MissingPlacement", {{"#112,#138,'217140'", "#99999,#138,'217140'"}}, true,
                         L"#142=IfcWallStandardCase, attribute ObjectPlacement refers to #99999, which the file does "
                         L"not have"},
        DamagedReference{"WrongTypedPlacement", {{"#112,#138,'217140'", "#6,#138,'217140'"}}, true,
                         L"#142=IfcWallStandardCase, attribute ObjectPlacement refers to #6=IfcCartesianPoint, which "
                         L"is of the wrong type"},
        DamagedReference{"MissingBodyItem", {{"'Body','SweptSolid',(#125))", "'Body','SweptSolid',(#99997))"}}, true,
                         L"#135=IfcShapeRepresentation, attribute Items refers to #99997, which the file does not have"},
        DamagedReference{"WrongTypedItemMember", {{"'Body','SweptSolid',(#125))", "'Body','SweptSolid',(#125,#41))"}},
                         true, L"#135=IfcShapeRepresentation, attribute Items refers to #41=IfcOwnerHistory"},
        DamagedReference{"MissingProfile", {{"IFCEXTRUDEDAREASOLID(#123,", "IFCEXTRUDEDAREASOLID(#99996,"}}, true,
                         L"#125=IfcExtrudedAreaSolid, attribute SweptArea refers to #99996"},
        DamagedReference{"MissingProjectUnits", {{"(#68,#76),#63)", "(#68,#76),#99992)"}}, true,
                         L"#79=IfcProject, attribute UnitsInContext refers to #99992"},
        // Others lose the one thing.
        DamagedReference{"WrongTypedRepresentation", {{"#112,#138,'217140'", "#112,#6,'217140'"}}, false,
                         L"#142=IfcWallStandardCase: attribute Representation refers to #6=IfcCartesianPoint, which is "
                         L"of the wrong type, and is left unset",
                         {142}},
        DamagedReference{"MissingRepresentation", {{"#112,#138,'217140'", "#112,#99998,'217140'"}}, false,
                         L"#142=IfcWallStandardCase: attribute Representation refers to #99998, which the file does not "
                         L"have, and is left unset",
                         {142}},
        DamagedReference{"MissingOwnerHistory", {{"'3PB9xD$H12d9JE$nx254cN',#41,", "'3PB9xD$H12d9JE$nx254cN',#99993,"}},
                         false, L"#142=IfcWallStandardCase: attribute OwnerHistory refers to #99993"},
        DamagedReference{"MissingContainedElement", {{"(#142,#383,#441,#499,#557),#98)", "(#142,#383,#99995,#499,#557),#98)"}},
                         false,
                         L"#898=IfcRelContainedInSpatialStructure: attribute RelatedElements refers to #99995, which the "
                         L"file does not have; the list keeps its other members",
                         {}, {441}},
        // References that name no id at all, at the list's start, middle and end, are left out as missing ones.
        DamagedReference{"ContainedElementsNamingNoId",
                         {{"(#142,#383,#441,#499,#557),#98)", "(#0,#-5,#142,#383,#x,#441,#499,#557,#-1),#98)"}}, false,
                         L"#898=IfcRelContainedInSpatialStructure: attribute RelatedElements refers to #-5, which names "
                         L"no instance; the list keeps its other members"},
        DamagedReference{"WrongTypedContainedElement", {{"(#142,#383,#441,#499,#557),#98)", "(#142,#383,#6,#499,#557),#98)"}},
                         false,
                         L"#898=IfcRelContainedInSpatialStructure: attribute RelatedElements refers to "
                         L"#6=IfcCartesianPoint, which is of the wrong type; the list keeps its other members",
                         {}, {441}},
        DamagedReference{"MissingPropertySet", {{"(#142),#185)", "(#142),#99994)"}}, false,
                         L"#190=IfcRelDefinesByProperties: attribute RelatingPropertyDefinition refers to #99994"},
        DamagedReference{"WrongTypedStyle", {{"IFCSTYLEDITEM(#125,(#130),$)", "IFCSTYLEDITEM(#125,(#6),$)"}}, false,
                         L"#132=IfcStyledItem: attribute Styles refers to #6=IfcCartesianPoint"},
        // Damage turned away before.
        DamagedReference{"Cycle", {{"IFCLOCALPLACEMENT(#96,#111)", "IFCLOCALPLACEMENT(#112,#111)"}}, true,
                         L"refers to itself through the instances it refers to"},
        DamagedReference{"Unclosed", {{"'217140');", "'217140';"}}, true, L"does not close its parentheses"},
        DamagedReference{"ForeignSchema", {{"FILE_SCHEMA(('IFC2X3'))", "FILE_SCHEMA(('AP214'))"}}, true, L"AP214"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OpenHouse, DamagedReferences,
    ::testing::Values(
        DamagedReference{"WrongTypedPlacement", {{"#65,#42,$,.STANDARD.", "#42,#42,$,.STANDARD."}}, true,
                         L"#40=IfcWallStandardCase, attribute ObjectPlacement refers to #42=IfcProductDefinitionShape",
                         {}, {}, "IfcOpenHouse_IFC4.ifc"},
        // The wall keeps its shape, without the cut of the opening it lost.
        DamagedReference{"MissingOpening", {{"$,$,#40,#119);", "$,$,#40,#99119);"}}, false,
                         L"#120=IfcRelVoidsElement: attribute RelatedOpeningElement refers to #99119, which the file "
                         L"does not have, and is left unset",
                         {}, {}, "IfcOpenHouse_IFC4.ifc"},
        DamagedReference{"MissingRoofPart", {{"#188,(#189,#190));", "#188,(#189,#99190));"}}, false,
                         L"#187=IfcRelAggregates: attribute RelatedObjects refers to #99190", {}, {190},
                         "IfcOpenHouse_IFC4.ifc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
