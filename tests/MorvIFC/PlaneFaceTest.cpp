// Faces of one loop as the cuts make them, against what BRepBuilderAPI_MakeFace makes of an equal wire: the same
// plane to the last bit, the face and its wire turned the same way and every tolerance the same.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <ostream>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "frontend/OpenCascadeCut.h"

namespace {

using Corners = std::vector<std::array<double, 3>>;
using IfcFrontEnd::PlaneFace;

// The closed wire of straight edges between the corners, as the cuts make it.
TopoDS_Wire wireOf(const Corners& corners) {
  // Each corner becomes one vertex object, so neighbouring edges share a vertex instead of holding
  // two equal points.
  std::vector<TopoDS_Vertex> vertices;
  for (const auto& p : corners) vertices.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex());
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  // The index (k + 1) % size wraps back to the first corner: for four corners the edges run 0-1,
  // 1-2, 2-3 and 3-0.
  for (size_t k = 0; k < vertices.size(); ++k)
    builder.Add(wire, BRepBuilderAPI_MakeEdge(vertices[k], vertices[(k + 1) % vertices.size()]).Edge());
  // The builder does not mark the wire closed on its own, so the flag is set here, and the test
  // later checks it is still set after PlaneFaceOf.
  wire.Closed(true);
  return wire;
}

// Compares the raw bytes of the three coordinates, so no tolerance applies and -0.0 differs from
// 0.0, which a double comparison would take as equal.
bool sameBits(const gp_XYZ& a, const gp_XYZ& b) {
  const double x[3] = {a.X(), a.Y(), a.Z()}, y[3] = {b.X(), b.Y(), b.Z()};
  return std::memcmp(x, y, sizeof x) == 0;
}

struct LoopCase {
  const char* name;
  Corners corners;
  PlaneFace expected;
};

// Lets gtest print a failing case by its name rather than as bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class PlaneFaces : public ::testing::TestWithParam<LoopCase> {};

TEST_P(PlaneFaces, AreTheFacesOpenCascadeMakesOfTheirWires) {
  const LoopCase& c = GetParam();
  TopoDS_Wire ours = wireOf(c.corners);
  TopoDS_Face face;
  // PlaneFaceOf gets both the corners and the wire made from them, and the checks below read the
  // face only when it answers made.
  const PlaneFace how = IfcFrontEnd::PlaneFaceOf(c.corners, ours, face);
  ASSERT_EQ(how, c.expected);
  EXPECT_TRUE(ours.Closed());
  // OpenCASCADE gets a wire of its own, built from the same corners, so the two faces share no
  // vertices or edges; the true argument asks for a planar face only.
  BRepBuilderAPI_MakeFace theirs(wireOf(c.corners), true);
  // Where the loop is called not flat, OpenCASCADE must refuse it too; for unsure nothing is
  // claimed about what OpenCASCADE does.
  if (how == PlaneFace::notFlat) {
    EXPECT_FALSE(theirs.IsDone());
  }
  // From here on only faces that were made are compared.
  if (how != PlaneFace::made) return;
  ASSERT_TRUE(theirs.IsDone());
  const TopoDS_Face& other = theirs.Face();

  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
  Handle(Geom_Plane) otherPlane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(other));
  ASSERT_FALSE(plane.IsNull());
  ASSERT_FALSE(otherPlane.IsNull());
  // Location, normal and X direction together fix the plane's frame, so equal bits in all three
  // mean both planes give a point the same parameters.
  const gp_Ax3 frame = plane->Position(), otherFrame = otherPlane->Position();
  EXPECT_TRUE(sameBits(frame.Location().XYZ(), otherFrame.Location().XYZ()));
  EXPECT_TRUE(sameBits(frame.Direction().XYZ(), otherFrame.Direction().XYZ()));
  EXPECT_TRUE(sameBits(frame.XDirection().XYZ(), otherFrame.XDirection().XYZ()));
  EXPECT_EQ(face.Orientation(), other.Orientation());
  EXPECT_EQ(BRep_Tool::Tolerance(face), BRep_Tool::Tolerance(other));

  TopExp_Explorer wire(face, TopAbs_WIRE), otherWire(other, TopAbs_WIRE);
  ASSERT_TRUE(wire.More() && otherWire.More());
  EXPECT_EQ(wire.Current().Orientation(), otherWire.Current().Orientation());
  // The edges of the two faces are walked in step, so they must come in the same order for their
  // tolerances and orientations to match pair by pair.
  TopExp_Explorer edges(face, TopAbs_EDGE), otherEdges(other, TopAbs_EDGE);
  for (; edges.More() && otherEdges.More(); edges.Next(), otherEdges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    const TopoDS_Edge& otherEdge = TopoDS::Edge(otherEdges.Current());
    EXPECT_EQ(BRep_Tool::Tolerance(edge), BRep_Tool::Tolerance(otherEdge));
    EXPECT_EQ(BRep_Tool::SameParameter(edge), BRep_Tool::SameParameter(otherEdge));
    EXPECT_EQ(edge.Orientation(), otherEdge.Orientation());
  }
  // Both walks must end together; if one face has more edges, its explorer still has More() true
  // here.
  EXPECT_EQ(edges.More(), otherEdges.More());
  TopExp_Explorer vertices(face, TopAbs_VERTEX), otherVertices(other, TopAbs_VERTEX);
  for (; vertices.More() && otherVertices.More(); vertices.Next(), otherVertices.Next())
    EXPECT_EQ(BRep_Tool::Tolerance(TopoDS::Vertex(vertices.Current())),
              BRep_Tool::Tolerance(TopoDS::Vertex(otherVertices.Current())));
}

// The expected answers cover both turning directions, a loop far from the origin, sizes in
// millimetres, a nearly flat quad that is still made, a warped quad, and three loops judged
// unsure.
const LoopCase kLoops[] = {
    {"SquareTurningLeft", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, PlaneFace::made},
    {"SquareTurningRight", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, PlaneFace::made},
    {"TriangleAwayFromTheAxes", {{3.1, -2.7, 1.05}, {-0.4, 1.9, 2.2}, {0.25, 0.6, -1.35}}, PlaneFace::made},
    {"LShapeOnASlope",
     {{0, 0, 0}, {2, 0, 1}, {2, 0.5, 1}, {0.5, 0.5, 0.25}, {0.5, 2, 0.25}, {0, 2, 0}},
     PlaneFace::made},
    {"LShapeOnASlopeTurningRight",
     {{0, 2, 0}, {0.5, 2, 0.25}, {0.5, 0.5, 0.25}, {2, 0.5, 1}, {2, 0, 1}, {0, 0, 0}},
     PlaneFace::made},
    // A corner off the plane by less than the tolerance: the plane is fitted and the tolerances grow.
    {"QuadAlmostFlat", {{-1.5, -0.2, 3}, {1.5, -0.2, 3}, {1.5, -0.2, 5.7}, {-1.5, -0.2 + 4e-8, 5.7}}, PlaneFace::made},
    {"WallFaceInMillimetreSizes",
     {{-2098.5, -100, -3500}, {2098.5, -100, -3500}, {2098.5, -100, 3500}, {-2098.5, -100, 3500}},
     PlaneFace::made},
    {"QuadWarped", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-3}, {0, 1, 0}}, PlaneFace::notFlat},
    {"Sliver", {{0, 0, 0}, {1, 0, 0}, {2, 1e-7, 0}}, PlaneFace::unsure},
    {"CornerMetTwice",
     {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 1, 0}},
     PlaneFace::unsure},
    {"SideOfNextToNoLength", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1 + 5e-7, 0}, {0, 1, 0}}, PlaneFace::unsure},
};

// The lambda names each instantiated test after its case, for example
// Loops/PlaneFaces.AreTheFacesOpenCascadeMakesOfTheirWires/Sliver.
INSTANTIATE_TEST_SUITE_P(Loops, PlaneFaces, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
