// The recorded input of a brep build: replayed into a new builder it gives the same input, ids included, and
// damaged input stops the replay with 5 and a reason.
#include "BrepBuilderBaseReplay.h"

#include "BrepBuilderBase.h"
#include "BrepBuilderValidator.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GePlane.h"
#include "OdError.h"
#include "ReplayManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// A builder that keeps its input and builds nothing.
class KeepingBuilder : public OdBrepBuilderBase
{
public:
  // The validator is a member built with a 1e-6 tolerance and this builder. Pointing m_pValidator
  // at it hands it to the base class.
  KeepingBuilder() : OdBrepBuilderBase(kSolid), m_validator(OdGeTol(1e-6), this) { m_pValidator = &m_validator; }
  // Returns a null object, since only the input matters and nothing is built.
  OdRxObjectPtr build() override { return OdRxObjectPtr(); }
  // The three setters pass straight to the base's default handling. That way, colours and the
  // mapping become part of the recorded input.
  OdResult setFaceColor(BRepBuilderGeometryId id, const OdCmEntityColor& c) override
  {
    return defaultSetFaceColor(id, c);
  }
  OdResult setEdgeColor(BRepBuilderGeometryId id, const OdCmEntityColor& c) override
  {
    return defaultSetEdgeColor(id, c);
  }
  OdResult setFaceMaterialMapping(BRepBuilderGeometryId id, const OdGiMapper& m) override
  {
    return defaultSetFaceMaterialMapping(id, m);
  }
  BrepBuilderValidator m_validator;
};

// Only the input side of the replay is exercised. Output is an empty object, and running always
// reports success.
class Recorder : public OdBrepBuilderBaseReplay
{
public:
  const char* name() const override { return "Recorder"; }
  void readOutput(const OdJson::Node*) override {}
  OdJson::Node* writeOutput(OdJson::Document& file) override { return file.createObject(); }
  bool run() override { return true; }

  // The recorded input as text.
  std::string text()
  {
    // The input is written under the key "input" of a fresh document. The damaged-input cases read
    // it back from that same key.
    OdJson::Document file;
    OdJson::Node* node = writeInput(file);
    OdJson::Document::set(file.root(), "input", node);
    return file.text();
  }
};

// Two faces sharing an edge, in an order that makes ids matter: vertices, then edges with and without vertices,
// a parametric curve, colours, a material and a mapping; the second loop is left unfinished.
void fillInput(OdBrepBuilder& bb)
{
  BRepBuilderGeometryId complex = bb.addComplex();
  BRepBuilderGeometryId shell = bb.addShell(complex);
  OdGePlane bottom(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis), side(OdGePoint3d(0, 0, 0), -OdGeVector3d::kYAxis);
  BRepBuilderGeometryId f0 = bb.addFace(&bottom, OdBrepBuilder::kReversed, shell);
  BRepBuilderGeometryId f1 = bb.addFace(&side, OdBrepBuilder::kForward, shell);
  // Loops are added for f1 before f0, so loop ids do not follow face order: l1 becomes loop 0 and
  // l0 becomes loop 1. The replay has to keep this.
  BRepBuilderGeometryId l1 = bb.addLoop(f1);
  BRepBuilderGeometryId l0 = bb.addLoop(f0);
  // With no earlier vertices, v0 and v1 get ids 0 and 1. e0 uses both and e1 uses none, so the
  // replay checks start vertex 0 for edge 0 and -1 for edge 1.
  BRepBuilderGeometryId v0 = bb.addVertex(OdGePoint3d(0, 0, 0)), v1 = bb.addVertex(OdGePoint3d(1, 0, 0));
  OdGeLineSeg3d shared(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  OdGeCircArc3d arc(OdGePoint3d(0.5, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 0.5, 0, 3.14159);
  BRepBuilderGeometryId e0 = bb.addEdge(&shared, v0, v1);
  BRepBuilderGeometryId e1 = bb.addEdge(&arc);
  OdGePoint2dArray uv;
  uv.append(OdGePoint2d(0, 0));
  uv.append(OdGePoint2d(1, 0));
  // Degree 1 with knots {0, 0, 1, 1} needs exactly two control points, the two given. This gives a
  // straight parametric curve for e0 on the bottom face.
  const double k[] = {0, 0, 1, 1};
  OdGeNurbCurve2d parCur(1, OdGeKnotVector(4, k), uv);
  bb.addCoedge(l0, e0, OdBrepBuilder::kForward, &parCur);
  bb.addCoedge(l0, e1, OdBrepBuilder::kReversed);
  // l1 gets one coedge and is never finished, so the unfinished state is part of the input too.
  bb.addCoedge(l1, e0, OdBrepBuilder::kReversed);
  bb.finishLoop(l0);
  bb.finishFace(f0);
  ASSERT_EQ(bb.setFaceColor(f1, OdCmEntityColor(1, 2, 3)), eOk);
  ASSERT_EQ(bb.setEdgeColor(e1, OdCmEntityColor(OdCmEntityColor::kByBlock)), eOk);
  // The material is an opaque pointer value. It is recorded as its integer: 0x1234ABCD, written in
  // decimal as 305441741.
  ASSERT_EQ(bb.setFacesMaterial(f0, reinterpret_cast<OdDbStub*>(OdIntPtr(0x1234ABCDull))), eOk);
  OdGiMapper mapper;
  mapper.setProjection(OdGiMapper::kCylinder);
  mapper.setVTiling(OdGiMapper::kMirror);
  OdGeMatrix3d m;
  // One non-identity entry makes the mapping's transform differ from the default, so it has to be
  // recorded.
  m.entry[0][3] = 2.5;
  mapper.setTransform(m);
  ASSERT_EQ(bb.setFaceMaterialMapping(f0, mapper), eOk);
  // The disabled validator is recorded as well. A replay that does not keep the builder's own
  // setting carries it over.
  bb.enableValidator(false);
}

// A builder with the input of fillInput, and a recorder of it (the builder lives as long as the recorder needs it).
struct Recorded
{
  Recorded()
  {
    KeepingBuilder* impl = new KeepingBuilder;
    original.set(impl);
    fillInput(original);
    // The recorder is attached after the whole input is filled in. It is declared after original,
    // so it is destroyed first.
    recorder.init(*impl);
  }
  OdBrepBuilder original;
  Recorder recorder;
};

TEST(BrepBuilderBaseReplay, ReplayedInputIsRecordedInput)
{
  Recorded input;
  Recorder& recorded = input.recorder;
  const std::string text = recorded.text();
  EXPECT_NE(text.find("\"material\": 305441741"), std::string::npos) << text;

  OdBrepBuilder again;
  KeepingBuilder* second = new KeepingBuilder;
  again.set(second);
  // A new builder starts with its validator enabled. The replay, which does not keep the builder's
  // own setting, applies the recorded false.
  EXPECT_TRUE(again.isValidatorEnabled());
  ASSERT_EQ(recorded.initBB(again, false), eOk) << recorded.failureText().c_str();
  EXPECT_FALSE(again.isValidatorEnabled());
  Recorder rerecorded;
  rerecorded.init(*second);
  // Recording the replayed builder again gives the same text character for character, so every id
  // and every order survived the replay.
  EXPECT_EQ(rerecorded.text(), text);
  // There are three coedges in all. Loop 1, which is l0, has two and was finished, while loop 0,
  // which is l1, was not.
  EXPECT_EQ(second->numCoedges(), 3u);
  EXPECT_EQ(second->getLoop(1).getArrCoedges().size(), 2u);
  EXPECT_TRUE(second->getLoop(1).isFinished());
  EXPECT_FALSE(second->getLoop(0).isFinished());
  EXPECT_EQ(second->getEdge(0).getStartVertexId(), 0);
  EXPECT_EQ(second->getEdge(1).getStartVertexId(), -1);
  EXPECT_EQ(recorded.brepType(), kSolid);
}

TEST(BrepBuilderBaseReplay, KeepsTheBuildersValidatorWhenAsked)
{
  Recorded input;
  Recorder& recorded = input.recorder;
  OdBrepBuilder again;
  again.set(new KeepingBuilder);
  // Passing true keeps the new builder's own validator enabled, whatever the recording says.
  ASSERT_EQ(recorded.initBB(again, true), eOk);
  EXPECT_TRUE(again.isValidatorEnabled());
}

TEST(BrepBuilderBaseReplay, InputWithANumberJsonCannotHoldIsNotRecorded)
{
  OdBrepBuilder bb;
  KeepingBuilder* impl = new KeepingBuilder;
  bb.set(impl);
  // A NaN coordinate, for which JSON has no number.
  bb.addVertex(OdGePoint3d(0, std::nan(""), 0));
  Recorder recorded;
  recorded.init(*impl);
  OdJson::Document file;
  // writeInput throws OdError and leaves the document as an empty object, so no partial input is
  // written.
  EXPECT_THROW(recorded.writeInput(file), OdError);
  EXPECT_EQ(file.text(false), "{}");
}

struct DamagedInput
{
  const char* name;
  std::function<void(std::string&)> damage;
};

void PrintTo(const DamagedInput& c, std::ostream* os)
{
  *os << c.name;
}

// A fatal assertion inside a void helper only returns from the helper. The test then goes on with
// the unchanged text, but the missing pattern has already been reported.
void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Each damage edits one spot of the recorded text and must leave valid JSON. The edits are: a
// complex, edge or vertex id past those recorded (only vertices 0 and 1 exist), a negative id, a
// flag removed together with its comma, and a number in place of a boolean. The rest are a vertex
// list whose length is no longer a multiple of three, a renamed faces key, a colour above
// 4294967295 and an unknown surface kind.
const DamagedInput kDamage[] = {
    {"ShellOfAComplexThatIsNot", [](std::string& t) { replaceOnce(t, "\"complex\": 0", "\"complex\": 7"); }},
    {"CoedgeOfAnEdgeThatIsNot", [](std::string& t) { replaceOnce(t, "\"edge\": 1", "\"edge\": 9"); }},
    {"EdgeOfAVertexThatIsNot", [](std::string& t) { replaceOnce(t, "\"end\": 1", "\"end\": 2"); }},
    {"NegativeFaceId", [](std::string& t) { replaceOnce(t, "\"face\": 1", "\"face\": -1"); }},
    {"MissingFinishedFlag", [](std::string& t) { replaceOnce(t, "\"finished\": true,", ""); }},
    {"WrongTypeOfFlag", [](std::string& t) { replaceOnce(t, "\"validator\": false", "\"validator\": 0"); }},
    {"VerticesNotInThrees", [](std::string& t) { replaceOnce(t, "\"vertices\": [", "\"vertices\": [1,"); }},
    {"NoFaces", [](std::string& t) { replaceOnce(t, "\"faces\"", "\"facez\""); }},
    {"ColourBeyond32Bits", [](std::string& t) { replaceOnce(t, "\"color\": 3254845955", "\"color\": 99999999999"); }},
    {"UnknownSurface", [](std::string& t) { replaceOnce(t, "\"kind\": \"Plane\"", "\"kind\": \"Blob\""); }},
};

class DamagedBrepInput : public ::testing::TestWithParam<DamagedInput>
{
};

TEST_P(DamagedBrepInput, StopsTheReplayWithFive)
{
  Recorded input;
  Recorder& recorded = input.recorder;
  std::string text = recorded.text();
  GetParam().damage(text);
  OdJson::Document file;
  std::string error;
  ASSERT_TRUE(file.parse(text, error)) << error;
  Recorder damaged;
  // readInput takes the node that text() stored under "input", so this recorder holds only the
  // damaged input.
  damaged.readInput(OdJson::Document::get(file.root(), "input"));
  OdBrepBuilder again;
  again.set(new KeepingBuilder);
  // Each damaged input makes initBB return eInvalidInput and leave a reason in failureText.
  EXPECT_EQ(damaged.initBB(again, false), eInvalidInput);
  EXPECT_FALSE(damaged.failureText().isEmpty());
}

// The row's name becomes the test name, so each name has to be a valid gtest identifier made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedBrepInput, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<DamagedInput>& info) { return info.param.name; });

}  // namespace
