// The check of a Boolean's result against its operands: OpenCASCADE's own results fit, and the results that a
// failing run hands back as if it had worked (an operand, nothing, the other operand) do not; a body that lost a
// part on the way back from OpenCASCADE does not keep the result's volume.
#include "MdOcc.h"
#include "MdResultCheck.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

namespace
{
TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz)
{
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

TopoDS_Shape nothing()
{
  TopoDS_Compound c;
  BRep_Builder().MakeCompound(c);
  return c;
}

// Overlapping boxes, one inside the other with room around it (a void when cut), and a sphere inside a box. Where
// the second lies inside the first, the union is the first and the common the second.
struct Operands
{
  const char* name;
  TopoDS_Shape a, b;
  bool nested;
};

const int kUnion = 0, kDifference = 1, kCommon = 2;
}  // namespace

TEST(MdResultCheck, ResultsOfTheOperationFitAndHandedBackOperandsDoNot)
{
  const Operands cases[] = {
      {"overlapping boxes", box(0, 0, 0, 2, 2, 2), box(1, 0.5, 0.5, 2, 1, 1), false},
      {"box inside a box", box(0, 0, 0, 4, 4, 4), box(1, 1, 1, 2, 2, 2), true},
      {"sphere inside a box", box(-2, -2, -2, 4, 4, 4), BRepPrimAPI_MakeSphere(1).Shape(), true},
  };
  for (const Operands& c : cases)
  {
    SCOPED_TRACE(c.name);
    const TopoDS_Shape made[3] = {BRepAlgoAPI_Fuse(c.a, c.b).Shape(), BRepAlgoAPI_Cut(c.a, c.b).Shape(),
                                  BRepAlgoAPI_Common(c.a, c.b).Shape()};
    for (int op : {kUnion, kDifference, kCommon})
    {
      SCOPED_TRACE(op);
      EXPECT_TRUE(mdBooleanResultFits(c.a, c.b, op, made[op]));
      // The results of the other operations, either operand and nothing are not this operation's.
      for (int other : {kUnion, kDifference, kCommon})
      {
        if (other != op)
        {
          EXPECT_FALSE(mdBooleanResultFits(c.a, c.b, op, made[other])) << "the result of " << other;
        }
      }
      EXPECT_EQ(c.nested && op == kUnion, mdBooleanResultFits(c.a, c.b, op, c.a));
      EXPECT_EQ(c.nested && op == kCommon, mdBooleanResultFits(c.a, c.b, op, c.b));
      EXPECT_FALSE(mdBooleanResultFits(c.a, c.b, op, nothing()));
    }
  }
}

// Solids apart: the common is nothing, the difference the first and the union both; sheets and wires tell nothing.
TEST(MdResultCheck, SolidsApartAndOperandsWithoutSolids)
{
  const TopoDS_Shape a = box(0, 0, 0, 1, 1, 1), b = box(3, 0, 0, 1, 1, 1);
  EXPECT_TRUE(mdBooleanResultFits(a, b, kCommon, nothing()));
  EXPECT_TRUE(mdBooleanResultFits(a, b, kDifference, a));
  EXPECT_TRUE(mdBooleanResultFits(a, b, kUnion, BRepAlgoAPI_Fuse(a, b).Shape()));
  EXPECT_FALSE(mdBooleanResultFits(a, b, kUnion, a));
  TopoDS_Compound shell;
  BRep_Builder().MakeCompound(shell);
  for (TopExp_Explorer f(a, TopAbs_FACE); f.More(); f.Next())
    BRep_Builder().Add(shell, f.Current());
  EXPECT_TRUE(mdBooleanResultFits(shell, b, kCommon, a));
  // A solid turned inside out encloses no volume to classify against.
  EXPECT_FALSE(mdBooleanResultFits(a.Reversed(), b, kDifference, a));
}

// The body of a result holds its volume; a body that kept only a part of it does not.
TEST(MdResultCheck, ABodyOfTheResultKeepsItsVolume)
{
  const TopoDS_Shape a = box(0, 0, 0, 4, 4, 4), b = BRepPrimAPI_MakeSphere(gp_Pnt(2, 2, 2), 1).Shape();
  const TopoDS_Shape hollow = BRepAlgoAPI_Cut(a, b).Shape();
  std::unique_ptr<OdMdBody> body = mdBodyFromOcc(hollow);
  EXPECT_TRUE(mdBodyKeepsVolume(hollow, *body));
  EXPECT_NEAR(64 - 4 * M_PI / 3, mdVolume(hollow), 1e-6);
  std::unique_ptr<OdMdBody> whole = mdBodyFromOcc(a);
  EXPECT_FALSE(mdBodyKeepsVolume(hollow, *whole));
  EXPECT_TRUE(mdBodyKeepsVolume(nothing(), *whole));
}

// A body whose faces bound the result's volume within the result's edge tolerance keeps it; where the result is
// exact, the same body does not; and a loose tolerance hides no lost void of a few ten-thousandths of the volume.
TEST(MdResultCheck, TheVolumeKeptIsFittedToTheResultsTolerance)
{
  auto loose = [](TopoDS_Shape s) {
    ShapeFix_ShapeTolerance().SetTolerance(s, 0.01);
    return s;
  };
  const TopoDS_Shape a = box(0, 0, 0, 4, 4, 4);
  // A box a ten-thousandth higher: 0.0016 more of 64, well within 0.01 of the faces' 96.
  std::unique_ptr<OdMdBody> higher = mdBodyFromOcc(box(0, 0, 0, 4, 4, 4.0001));
  EXPECT_TRUE(mdBodyKeepsVolume(loose(box(0, 0, 0, 4, 4, 4)), *higher));
  EXPECT_FALSE(mdBodyKeepsVolume(a, *higher));
  // A void of 0.02 in 64 lost.
  const TopoDS_Shape hollow = BRepAlgoAPI_Cut(a, BRepPrimAPI_MakeSphere(gp_Pnt(2, 2, 2), 0.17).Shape()).Shape();
  std::unique_ptr<OdMdBody> whole = mdBodyFromOcc(a);
  EXPECT_FALSE(mdBodyKeepsVolume(loose(hollow), *whole));
}

namespace
{
TopoDS_Shape compound(std::initializer_list<TopoDS_Shape> shapes)
{
  TopoDS_Compound c;
  BRep_Builder().MakeCompound(c);
  for (const TopoDS_Shape& s : shapes)
    BRep_Builder().Add(c, s);
  return c;
}
}  // namespace

// Solids of one body may touch or lie in another's void; solids that overlap are no body, and a Boolean of such an
// operand counts their shared part twice: its parts do not add up.
TEST(MdResultCheck, SolidsThatOverlapAreNoBody)
{
  const TopoDS_Shape hollow = BRepAlgoAPI_Cut(box(0, 0, 0, 4, 4, 4), box(1, 1, 1, 2, 2, 2)).Shape();
  EXPECT_EQ("", mdOverlappingSolids(compound({box(0, 0, 0, 1, 1, 1), box(1, 0, 0, 1, 1, 1)})));
  EXPECT_EQ("", mdOverlappingSolids(compound({hollow, box(1, 1, 1, 2, 2, 2)})));
  EXPECT_EQ("its solids 1 and 2 of 2 overlap",
            mdOverlappingSolids(compound({box(0, 0, 0, 2, 2, 2), box(1, 1, 1, 2, 2, 2)})));
  // One inside the other, away from its boundary.
  EXPECT_EQ("its solids 2 and 1 of 2 overlap", mdOverlappingSolids(compound({box(0, 0, 0, 4, 4, 4), box(1, 1, 1, 1, 1, 1)})));

  const TopoDS_Shape cutter = box(1.5, -1, -1, 5, 5, 5);
  MdCheckedBoolean sound(compound({hollow, box(1, 1, 1, 2, 2, 2)}), cutter);
  EXPECT_EQ("", sound.fault({0, 1, 2}));
  EXPECT_NEAR(1.5 * 16, mdVolume(sound.part(1)->Shape()), 1e-9);
  MdCheckedBoolean overlapping(compound({box(0, 0, 0, 4, 4, 4), box(1, 1, 1, 2, 2, 2)}), cutter);
  EXPECT_NE(std::string::npos, overlapping.fault({1, 2}).find("do not add up to the first operand"))
    << overlapping.fault({1, 2});
}
