// Bodies through OpenCASCADE and back: shapes made by OpenCASCADE become modeler bodies without seams and
// degenerate edges and come back with the same volume, area and counts; every Ge kind converts exactly.
#include "GeOccConvert.h"
#include "MdMeasure.h"
#include "MdOcc.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePlane.h"
#include "Ge/GeSphere.h"
#include "Ge/GeSurface.h"
#include "Ge/GeTorus.h"
#include "Ge/GeVector3dArray.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <Geom_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pln.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>
#include <sstream>
#include <algorithm>
#include <functional>

namespace
{
  const double kPi = 3.14159265358979323846;

  // gtest test names allow only letters, digits and underscores. Every other character becomes
  // '_', so "nurbs-topped block" names the case nurbs_topped_block.
  template <class Case>
  std::string caseName(const ::testing::TestParamInfo<Case>& i)
  {
    std::string n = i.param.name;
    for (char& ch : n)
      if (!isalnum((unsigned char)ch))
        ch = '_';
    return n;
  }

  // Overloads for OpenCASCADE shapes, with the library's default precision. MdMeasure.h's versions
  // of the same names take modeler bodies.
  double volumeOf(const TopoDS_Shape& s)
  {
    GProp_GProps p;
    BRepGProp::VolumeProperties(s, p);
    return p.Mass();
  }

  double areaOf(const TopoDS_Shape& s)
  {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(s, p);
    return p.Mass();
  }

  TopoDS_Shape nurbsTopBlock()
  {
    // A 4 x 4 bicubic patch bulging upwards, pushed down into a block.
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    // The 16 poles lie on the grid x, y in 0..3. The four inner ones are raised to 1.5, so the
    // patch bulges in the middle and keeps its boundary flat at z = 0.
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j)
        poles.SetValue(i, j, gp_Pnt(i - 1, j - 1, (i == 2 || i == 3) && (j == 2 || j == 3) ? 1.5 : 0.0));
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mults(1, 2);
    // One knot span with multiplicity 4 at each end clamps the degree-3 patch to its corner poles.
    mults(1) = mults(2) = 4;
    Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
    TopoDS_Face f = BRepBuilderAPI_MakeFace(s, 1e-7);
    // Extruding the face by 2 downwards gives a block with 6 faces, 12 edges and 8 vertices.
    return BRepPrimAPI_MakePrism(f, gp_Vec(0, 0, -2));
  }

  struct ShapeCase
  {
    const char* name;
    std::function<TopoDS_Shape()> make;
    // The expected counts are those of the modeler body, which has no seam or degenerate edges.
    int faces, edges, vertices;
    double volume, area;  // negative: not checked against a closed form
  };

  // The closed forms per case. Box 2 x 3 x 4: volume 24, area 2·(6 + 8 + 12) = 52. Cylinder r = 2,
  // h = 5: π·4·5 and 2π·4 + 2π·2·5. Frustum R = 3, r = 1, h = 4: πh/3·(9 + 3 + 1), with slant
  // sqrt(16 + 4). Sphere r = 3: 4π·27/3. Torus R = 5, r = 1: 2π²·5 and 4π²·5.
  const ShapeCase kShapes[] = {
    {"box", [] { return BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 2, 3, 4).Shape(); }, 6, 12, 8, 24, 52},
    {"cylinder", [] { return BRepPrimAPI_MakeCylinder(2, 5).Shape(); }, 3, 2, 2, kPi * 4 * 5, 2 * kPi * 4 + 2 * kPi * 2 * 5},
    {"frustum",
     [] { return BRepPrimAPI_MakeCone(3, 1, 4).Shape(); }, 3, 2, 2, kPi * 4 / 3 * (9 + 3 + 1),
     kPi * (9 + 1) + kPi * (3 + 1) * std::sqrt(16 + 4)},
    // Faces between two circles go to OpenCASCADE with a seam made for them: widening either way, tipped, turned
    // and mirrored (circles that run against the axis), and holes.
    {"frustum widening upwards",
     [] { return BRepPrimAPI_MakeCone(1, 3, 4).Shape(); }, 3, 2, 2, kPi * 4 / 3 * (9 + 3 + 1),
     kPi * (9 + 1) + kPi * (3 + 1) * std::sqrt(16 + 4)},
    {"mirrored tipped cylinder",
     [] {
       gp_Trsf mirror;
       mirror.SetMirror(gp_Ax2(gp_Pnt(0.5, 0, 0), gp_Dir(1, 0.2, 0)));
       // The mirror and the tipped axis change neither size nor shape, so the plain cylinder's
       // volume and area still hold.
       TopoDS_Shape c = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0)), 2, 5);
       return BRepBuilderAPI_Transform(c, mirror, true).Shape();
     },
     3, 2, 2, kPi * 4 * 5, 2 * kPi * 4 + 2 * kPi * 2 * 5},
    {"cone with apex", [] { return BRepPrimAPI_MakeCone(2, 0, 3).Shape(); }, 2, 1, 1, kPi * 4 * 3 / 3,
     kPi * 4 + kPi * 2 * std::sqrt(4 + 9)},
    {"sphere", [] { return BRepPrimAPI_MakeSphere(gp_Pnt(1, 1, 1), 3).Shape(); }, 1, 0, 0, 4 * kPi * 27 / 3,
     4 * kPi * 9},
    {"torus", [] { return BRepPrimAPI_MakeTorus(5, 1).Shape(); }, 1, 0, 0, 2 * kPi * kPi * 5, 4 * kPi * kPi * 5},
    {"half cylinder",
     [] { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 1, 2, kPi).Shape(); }, 5, 9, 6,
     kPi * 2 / 2, kPi + 2 * 2 + kPi * 2},
    {"box with a hole",
     [] {
       // The 4 x 4 x 2 box loses a radius 1 cylinder: volume 32 − 2π. The hole adds one face and
       // two circles with one vertex each, giving 7 faces, 14 edges and 10 vertices.
       TopoDS_Shape box = BRepPrimAPI_MakeBox(4, 4, 2).Shape();
       TopoDS_Shape tool = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp::DZ()), 1, 4).Shape();
       return BRepAlgoAPI_Cut(box, tool).Shape();
     },
     7, 14, 10, 32 - kPi * 2, 2 * (16 - kPi) + 4 * 8 + 2 * kPi * 2},
    {"nurbs-topped block", nurbsTopBlock, 6, 12, 8, -1, -1},
    // A rod across a cylinder through the cylinder's seam: each hole comes as two halves with pieces of the seam
    // between them and the end circles, and goes back as a loop of its own.
    {"cylinder less a rod across its seam",
     [] {
       TopoDS_Shape body = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -3), gp::DZ()), 2, 6).Shape();
       TopoDS_Shape rod = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-4, 0, 0), gp::DX(), gp::DY()), 1, 8).Shape();
       return BRepAlgoAPI_Cut(body, rod).Shape();
     },
     4, 6, 6, -1, -1},
  };

  // By name: gtest would otherwise print the case's bytes, padding and all.
  void PrintTo(const ShapeCase& c, std::ostream* os)
  {
    *os << c.name;
  }

  class MdOccShapes : public ::testing::TestWithParam<ShapeCase>
  {
  };

  // Each distinct subshape of the kind counts once, however many faces share it.
  int count(const TopoDS_Shape& s, TopAbs_ShapeEnum kind)
  {
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(s, kind, m);
    return m.Extent();
  }
}

TEST_P(MdOccShapes, RoundTripKeepsShapeAndCounts)
{
  const ShapeCase& c = GetParam();
  TopoDS_Shape original = c.make();
  ASSERT_FALSE(original.IsNull());

  MdOccMap fromMap;
  // Conversion into a modeler body. fromMap is filled but not examined in this test.
  std::unique_ptr<OdMdBody> body = mdBodyFromOcc(original, &fromMap);
  EXPECT_EQ(c.faces, (int)body->getFaces().size());
  EXPECT_EQ(c.edges, (int)body->getEdges().size());
  EXPECT_EQ(c.vertices, (int)body->getVertices().size());
  for (const OdMdEdge* e : body->getEdges())
  {
    EXPECT_FALSE(e->isFree());
    // In a closed solid without seams, each edge lies between two face uses.
    EXPECT_EQ(2u, e->coedges().size()) << "each edge of a closed solid has two uses";
  }
  expectClosedShellsAndChainedLoops(*body);

  MdOccMap toMap;
  TopoDS_Shape back = mdBodyToOcc(*body, &toMap);
  EXPECT_TRUE(BRepCheck_Analyzer(back).IsValid());
  double v0 = volumeOf(original), a0 = areaOf(original);
  // The tolerance is relative to the measured value but never below 1e-6. A volume of 24 allows
  // 2.4e-5, while a volume of 0.5 still allows 1e-6.
  EXPECT_NEAR(v0, volumeOf(back), 1e-6 * std::max(1.0, v0));
  EXPECT_NEAR(a0, areaOf(back), 1e-6 * std::max(1.0, a0));
  // A negative expected volume means the case has no closed form, so only the comparison with the
  // original applies.
  if (c.volume >= 0)
  {
    EXPECT_NEAR(c.volume, volumeOf(back), 1e-6 * c.volume);
    EXPECT_NEAR(c.area, areaOf(back), 1e-6 * c.area);
  }
  EXPECT_EQ(count(original, TopAbs_FACE), count(back, TopAbs_FACE));

  // The maps name every face, edge and vertex of the body with a shape of the right kind.
  for (const OdMdFace* f : body->getFaces())
    EXPECT_EQ(TopAbs_FACE, toMap.toOcc.at(f).ShapeType());
  for (const OdMdEdge* e : body->getEdges())
    EXPECT_EQ(TopAbs_EDGE, toMap.toOcc.at(e).ShapeType());

  // Second generation: the same counts, the same surface kinds.
  std::unique_ptr<OdMdBody> again = mdBodyFromOcc(back);
  EXPECT_EQ(body->getFaces().size(), again->getFaces().size());
  EXPECT_EQ(body->getEdges().size(), again->getEdges().size());
  EXPECT_EQ(body->getVertices().size(), again->getVertices().size());
  for (unsigned i = 0; i < body->getFaces().size() && i < again->getFaces().size(); ++i)
    EXPECT_EQ(body->getFaces()[i]->surface()->type(), again->getFaces()[i]->surface()->type());
}

INSTANTIATE_TEST_SUITE_P(Shapes, MdOccShapes, ::testing::ValuesIn(kShapes),
                         caseName<ShapeCase>);

TEST(MdOcc, ParameterCurvesLieUnderTheirEdges)
{
  // The cylinder's side face has one loop per end circle, and each disc has one loop, so 4 coedges
  // are checked.
  std::unique_ptr<OdMdBody> body = mdBodyFromOcc(BRepPrimAPI_MakeCylinder(2, 5).Shape());
  int checked = 0;
  for (const OdMdFace* f : body->getFaces())
    for (const OdMdLoop* l : f->getLoops())
      for (const OdMdCoedge* c : l->coedges())
      {
        ASSERT_NE(nullptr, c->curve2d());
        const OdGeInterval& i = c->interval();
        for (double t : {0.0, 0.3, 0.77})
        {
          // Parameters spread over the coedge's interval. The edge curve is evaluated at the same
          // p, so the parameter curve must share the edge curve's parametrization.
          double p = i.lowerBound() + t * (i.upperBound() - i.lowerBound());
          OdGePoint3d onSurface = f->surface()->evalPoint(c->curve2d()->evalPoint(p));
          EXPECT_LT(onSurface.distanceTo(c->edge()->curve()->evalPoint(p)), 1e-9);
        }
        ++checked;
      }
  EXPECT_EQ(4, checked);
}

namespace
{
  // The build of a face: its wire's edges in order with their orientation, flags, range, parameter lines (both
  // sides of a seam), 3d curve and vertices (numbered as first met), tolerances included.
  std::string faceBuild(const TopoDS_Face& face)
  {
    // The face is forced forward so the dump reads its parameter curves the same way whatever the
    // orientation it came with.
    const TopoDS_Face F = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    std::ostringstream out;
    out.precision(12);
    out << "face tol " << BRep_Tool::Tolerance(F) << " natural " << BRep_Tool::NaturalRestriction(F) << "\n";
    // Vertices are recognised by their TShape address and printed as their first-met index. Two
    // builds then compare by structure, not by memory address.
    std::vector<const void*> vertices;
    // A line parameter curve is printed by location and direction. Any other curve is printed by
    // its type name, or "none".
    auto line = [&](const Handle(Geom2d_Curve)& c) {
      Handle(Geom2d_Line) l = Handle(Geom2d_Line)::DownCast(c);
      if (l.IsNull())
        return std::string(c.IsNull() ? "none" : c->DynamicType()->Name());
      std::ostringstream o;
      o.precision(12);
      o << "line " << l->Location().X() << " " << l->Location().Y() << " " << l->Direction().X() << " "
        << l->Direction().Y();
      return o.str();
    };
    for (TopoDS_Iterator w(F); w.More(); w.Next())
    {
      out << "wire " << w.Value().Orientation() << " closed " << w.Value().Closed() << "\n";
      for (TopoDS_Iterator it(w.Value()); it.More(); it.Next())
      {
        const TopoDS_Edge E = TopoDS::Edge(it.Value());
        double f = 0, l = 0, pf = 0, pl = 0;
        Handle(Geom_Curve) c = BRep_Tool::Curve(E, f, l);
        out << " edge " << E.Orientation() << " degenerate " << BRep_Tool::Degenerated(E) << " tol "
            << BRep_Tool::Tolerance(E) << " range " << f << " " << l << " curve "
            << (c.IsNull() ? "none" : c->DynamicType()->Name()) << " same " << BRep_Tool::SameParameter(E)
            << BRep_Tool::SameRange(E) << " closed " << E.Closed() << "\n  pcurve "
            << line(BRep_Tool::CurveOnSurface(E, F, pf, pl)) << " on " << pf << " " << pl;
        // On a seam edge the face has a second parameter curve, read through the reversed edge.
        if (BRep_Tool::IsClosed(E, F))
          out << " other side " << line(BRep_Tool::CurveOnSurface(TopoDS::Edge(E.Reversed()), F, pf, pl));
        out << "\n";
        // The false argument keeps each vertex's own orientation rather than composing it with the
        // edge's.
        for (TopoDS_Iterator v(E, false); v.More(); v.Next())
        {
          const TopoDS_Vertex V = TopoDS::Vertex(v.Value());
          auto found = std::find(vertices.begin(), vertices.end(), V.TShape().get());
          if (found == vertices.end())
            found = vertices.insert(vertices.end(), V.TShape().get());
          const gp_Pnt p = BRep_Tool::Pnt(V);
          out << "  vertex " << (found - vertices.begin()) << " " << V.Orientation() << " tol "
              << BRep_Tool::Tolerance(V) << " at " << p.X() << " " << p.Y() << " " << p.Z() << " param "
              << BRep_Tool::Parameter(V, E) << "\n";
        }
      }
    }
    return out.str();
  }
}

// A whole sphere goes to OpenCASCADE built as its own face on all of a surface is, to the last bit: seam, poles,
// parameter lines, tolerances.
TEST(MdOcc, WholeSphereFaceIsBuiltAsOpenCascadeBuildsIt)
{
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(0.5, 0, 0), gp_Dir(1, 0.2, 0)));
  // A large sphere, a tiny one with a tipped axis, one far from the origin with a large radius,
  // and a mirrored one.
  const TopoDS_Shape spheres[] = {
    BRepPrimAPI_MakeSphere(gp_Pnt(1, 2, 3), 20).Shape(),
    BRepPrimAPI_MakeSphere(gp_Ax2(gp_Pnt(-4, 0, 7), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0)), 0.001).Shape(),
    BRepPrimAPI_MakeSphere(gp_Pnt(1e5, 0, 0), 3e4).Shape(),
    BRepBuilderAPI_Transform(BRepPrimAPI_MakeSphere(gp_Pnt(1, 1, 1), 3).Shape(), mirror, true).Shape(),
  };
  for (const TopoDS_Shape& sphere : spheres)
  {
    std::unique_ptr<OdMdBody> body = mdBodyFromOcc(sphere);
    ASSERT_EQ(1u, body->getFaces().size());
    // A whole sphere becomes a face with no loops, meaning its full surface.
    ASSERT_TRUE(body->getFaces()[0]->getLoops().isEmpty());
    const TopoDS_Shape back = mdBodyToOcc(*body);
    TopExp_Explorer faces(back, TopAbs_FACE);
    ASSERT_TRUE(faces.More());
    const TopoDS_Face ours = TopoDS::Face(faces.Current());
    // OpenCASCADE's own face on the full surface, at the same tolerance, is the reference the
    // dumps must match.
    const TopoDS_Face own =
      BRepBuilderAPI_MakeFace(BRep_Tool::Surface(ours), BRep_Tool::Tolerance(ours)).Face();
    EXPECT_EQ(faceBuild(own), faceBuild(ours));
    EXPECT_TRUE(BRepCheck_Analyzer(back).IsValid());
  }
}

TEST(MdOcc, SolidsWithVoidsSheetsAndWiresKeepTheirPlaces)
{
  // A box with a spherical void, a cylinder beside it, a square sheet and a free line: each part of the compound
  // comes back as what it was (the line as a wire edge, outside every complex).
  BRep_Builder bb;
  TopoDS_Solid hollow;
  bb.MakeSolid(hollow);
  bb.Add(hollow, BRepPrimAPI_MakeBox(4, 4, 4).Shell());
  // The reversed sphere shell becomes a second shell inside the box's solid, a void.
  bb.Add(hollow, BRepPrimAPI_MakeSphere(gp_Pnt(2, 2, 2), 1).Shell().Reversed());
  TopoDS_Compound all;
  bb.MakeCompound(all);
  bb.Add(all, hollow);
  bb.Add(all, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 0, 0), gp::DZ()), 1, 3).Shape());
  bb.Add(all, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 10), gp::DZ()), 0, 2, 0, 2).Shape());
  // The free edge is added straight into the compound, so it belongs to no solid or shell.
  bb.Add(all, BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(20, 5, 0)).Shape());

  std::unique_ptr<OdMdBody> body = mdBodyFromOcc(all);
  // Complexes are the hollow box, the cylinder and the sheet. The free edge is counted separately
  // by getFreeEdges.
  ASSERT_EQ(3u, body->complexes().size());
  const OdMdComplex* box = body->complexes()[0];
  ASSERT_EQ(2u, box->shells().size()) << "the void is a second shell of the box's complex";
  EXPECT_EQ(6u, box->shells()[0]->faces().size());
  EXPECT_EQ(1u, box->shells()[1]->faces().size());
  ASSERT_EQ(1u, body->complexes()[1]->shells().size());
  EXPECT_TRUE(body->complexes()[1]->shells()[0]->isClosed());
  ASSERT_EQ(1u, body->complexes()[2]->shells().size());
  EXPECT_FALSE(body->complexes()[2]->shells()[0]->isClosed()) << "the sheet";
  EXPECT_EQ(1u, body->getFreeEdges().size());
  // The box has 6 faces, the void 1, the cylinder 3 and the sheet 1.
  EXPECT_EQ(6u + 1 + 3 + 1, body->getFaces().size());
  // The Br view groups the faces as the complexes and shells hold them.
  std::vector<OdArray<OdIBrFace*> > shells;
  std::vector<int> complexOf;
  // One face array per shell, each with its complex's index: the box's outer shell and void both
  // belong to complex 0.
  body->brShells(shells, complexOf);
  ASSERT_EQ(4u, shells.size());
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2}), complexOf);
  EXPECT_EQ(6u, shells[0].size());
  EXPECT_EQ(1u, shells[1].size());
  EXPECT_EQ(3u, shells[2].size());

  TopoDS_Shape back = mdBodyToOcc(*body);
  EXPECT_TRUE(BRepCheck_Analyzer(back).IsValid());
  // Only the hollow box and the cylinder are solids. Their shells, with the void and the sheet's
  // shell, make 4.
  EXPECT_EQ(2, count(back, TopAbs_SOLID));
  EXPECT_EQ(4, count(back, TopAbs_SHELL));
  // The void's face points into the void: its volume counts against the box's.
  const double expected = 64 - 4 * kPi / 3 + kPi * 3;
  double solids = 0;
  for (TopExp_Explorer so(back, TopAbs_SOLID); so.More(); so.Next())
    solids += volumeOf(so.Current());
  EXPECT_NEAR(expected, solids, 1e-6 * expected);
  EXPECT_NEAR(areaOf(all), areaOf(back), 1e-6 * areaOf(all));

  std::unique_ptr<OdMdBody> again = mdBodyFromOcc(back);
  ASSERT_EQ(3u, again->complexes().size());
  EXPECT_EQ(2u, again->complexes()[0]->shells().size());
  EXPECT_EQ(body->getFaces().size(), again->getFaces().size());
  EXPECT_EQ(body->getEdges().size(), again->getEdges().size());
  EXPECT_EQ(body->getVertices().size(), again->getVertices().size());
}

namespace
{
  struct SurfaceCase
  {
    const char* name;
    std::function<OdGeSurface*()> make;
  };

  // A reflection flips orientation, so the mirrored cases test how the conversion handles a
  // surface whose normal turned.
  OdGeMatrix3d mirrored()
  {
    OdGeMatrix3d m;
    m.setToMirroring(OdGePlane(OdGePoint3d(0, 0, 0.5), OdGeVector3d(0.3, 1, 0.2)));
    return m;
  }

  template <class S>
  S* moved(S* s, const OdGeMatrix3d& m)
  {
    // The surface is transformed in place and the same pointer is returned, so it fits inside the
    // case lambdas.
    s->transformBy(m);
    return s;
  }

  const SurfaceCase kSurfaces[] = {
    {"plane", [] { return new OdGePlane(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 2, 0), OdGeVector3d(1, 1, 3)); }},
    {"cylinder",
     [] {
       return new OdGeCylinder(2, OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                               OdGeInterval(-1.0, 4.0), 0, 2 * kPi);
     }},
    {"mirrored cylinder", [] { return moved(new OdGeCylinder(2, OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 1)), mirrored()); }},
    {"reversed cylinder",
     [] {
       OdGeCylinder* c = new OdGeCylinder(2, OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 1));
       c->reverseNormal();
       return c;
     }},
    {"cone", [] { return new OdGeCone(0.8, 0.6, OdGePoint3d(0, 0, 1), 2, OdGeVector3d(0, 0, 1)); }},
    {"narrowing cone", [] { return new OdGeCone(0.8, -0.6, OdGePoint3d(0, 0, 1), 2, OdGeVector3d(1, 0, 1)); }},
    {"scaled cone",
     [] {
       OdGeMatrix3d s;
       s.setToScaling(2.5, OdGePoint3d(1, 1, 1));
       return moved(new OdGeCone(0.8, 0.6, OdGePoint3d(0, 0, 1), 2, OdGeVector3d(0, 0, 1)), s);
     }},
    {"sphere",
     [] {
       return new OdGeSphere(3, OdGePoint3d(1, 1, 1), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), -kPi / 2, kPi / 2,
                             0, 2 * kPi);
     }},
    {"mirrored sphere", [] { return moved(new OdGeSphere(3, OdGePoint3d(1, 1, 1)), mirrored()); }},
    {"torus", [] { return new OdGeTorus(5, 1, OdGePoint3d(0, 1, 0), OdGeVector3d(1, 1, 0)); }},
    {"mirrored torus", [] { return moved(new OdGeTorus(5, 1, OdGePoint3d(0, 1, 0), OdGeVector3d(1, 1, 0)), mirrored()); }},
    {"elliptic cylinder",
     [] {
       return new OdGeEllipCylinder(1, 3, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                    OdGeInterval(0.0, 4.0), 0, 2 * kPi);
     }},
    {"elliptic cylinder wider across",
     [] {
       return new OdGeEllipCylinder(3, 1, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                    OdGeInterval(0.0, 4.0), 0, 2 * kPi);
     }},
    {"elliptic cone",
     [] {
       return new OdGeEllipCone(0.8, 0.6, OdGePoint3d(0, 0, 0), 1, 2, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                OdGeInterval(0.0, 2.0), 0, 2 * kPi);
     }},
  };

  class GeOccSurfaces : public ::testing::TestWithParam<SurfaceCase>
  {
  };
}

// Every point of the Ge surface is the OpenCASCADE surface's point at the mapped parameters (or lies on it where
// no affine map exists), and the normals agree as the map says.
TEST_P(GeOccSurfaces, ConvertExactly)
{
  // The case lambda allocates, and the unique_ptr owns the result.
  std::unique_ptr<OdGeSurface> ge(GetParam().make());
  GeOcc::SurfaceMap map;
  Handle(Geom_Surface) occ = GeOcc::surfaceToOcc(*ge, &map);
  ASSERT_FALSE(occ.IsNull());
  for (double u : {0.1, 0.7, 1.3})
    for (double v : {0.2, 1.9, 4.0})
    {
      OdGeVector3dArray d;
      OdGeVector3d n;
      // Derivative order 1 makes evalPoint also fill the normal n that is compared below.
      OdGePoint3d p = ge->evalPoint(OdGePoint2d(u, v), 1, d, n);
      // When Ge parameters map affinely to OpenCASCADE ones, each sampled point is checked: its
      // position, the normal's sign, and that toGe inverts toOcc.
      if (map.affine)
      {
        OdGePoint2d o = map.toOcc(OdGePoint2d(u, v));
        gp_Pnt q;
        gp_Vec su, sv;
        occ->D1(o.x, o.y, q, su, sv);
        EXPECT_LT(q.Distance(gp_Pnt(p.x, p.y, p.z)), 1e-9) << u << " " << v;
        // The OpenCASCADE normal comes from the cross product of the two partial derivatives.
        // sameNormal says whether it agrees with Ge's, so the dot product must be +1 or −1.
        gp_Vec on = su.Crossed(sv).Normalized();
        EXPECT_NEAR(map.sameNormal ? 1.0 : -1.0, on.Dot(gp_Vec(n.x, n.y, n.z)), 1e-9);
        OdGePoint2d backUv = map.toGe(o);
        EXPECT_NEAR(u, backUv.x, 1e-12);
        EXPECT_NEAR(v, backUv.y, 1e-12);
      }
    }
  // With no affine map, points are sampled across the OpenCASCADE surface's own bounds. Each must
  // lie within 1e-7 of the Ge surface.
  if (!map.affine)
  {
    // The exact NURBS form passes through the surface's points.
    double u1, u2, v1, v2;
    occ->Bounds(u1, u2, v1, v2);
    for (double s : {0.0, 0.25, 0.5, 0.9})
      for (double t : {0.0, 0.33, 0.71})
      {
        gp_Pnt q = occ->Value(u1 + s * (u2 - u1), v1 + t * (v2 - v1));
        OdGePoint3d g(q.X(), q.Y(), q.Z());
        EXPECT_LT(ge->closestPointTo(g).distanceTo(g), 1e-7);
      }
  }
  // Back to Ge: the same points at the same parameters for the kinds OpenCASCADE keeps.
  GeOcc::SurfaceMap backMap;
  // Converting back may give a different kind. Points are compared only when the returned map is
  // affine.
  std::unique_ptr<OdGeSurface> back(GeOcc::surfaceFromOcc(occ, &backMap));
  ASSERT_NE(nullptr, back.get());
  if (backMap.affine)
  {
    double u1, u2, v1, v2;
    occ->Bounds(u1, u2, v1, v2);
    gp_Pnt q = occ->Value(0.4, 0.6);
    OdGePoint3d g = back->evalPoint(backMap.toGe(OdGePoint2d(0.4, 0.6)));
    EXPECT_LT(q.Distance(gp_Pnt(g.x, g.y, g.z)), 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GeOccSurfaces, ::testing::ValuesIn(kSurfaces),
                         caseName<SurfaceCase>);

TEST(GeOccCurves, KeepTheirPoints)
{
  std::unique_ptr<OdGeCurve3d> curves[] = {
    std::unique_ptr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 0, 3))),
    std::unique_ptr<OdGeCurve3d>(new OdGeCircArc3d(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 1), OdGeVector3d(1, 0, 0), 2, 0.5, 4)),
    std::unique_ptr<OdGeCurve3d>(new OdGeEllipArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1, 3, 0, 5)),
  };
  for (const auto& c : curves)
  {
    GeOcc::CurveMap m;
    // The curve map turns a Ge parameter t into the OpenCASCADE parameter at the same point.
    Handle(Geom_Curve) occ = GeOcc::curveToOcc(*c, &m);
    ASSERT_FALSE(occ.IsNull());
    for (double t : {0.0, 0.4, 0.9})
    {
      OdGePoint3d p = c->evalPoint(t);
      EXPECT_LT(occ->Value(m.toOcc(t)).Distance(gp_Pnt(p.x, p.y, p.z)), 1e-9);
    }
    // The returned Ge curve is built over the OpenCASCADE range for Ge parameters 0 to 0.9. It is
    // evaluated at OpenCASCADE parameters, so it keeps that parametrization.
    std::unique_ptr<OdGeCurve3d> back(GeOcc::curveFromOcc(occ, m.toOcc(0.0), m.toOcc(0.9)));
    ASSERT_NE(nullptr, back.get());
    for (double t : {0.0, 0.4, 0.9})
    {
      gp_Pnt q = occ->Value(m.toOcc(t));
      EXPECT_LT(back->evalPoint(m.toOcc(t)).distanceTo(OdGePoint3d(q.X(), q.Y(), q.Z())), 1e-9);
    }
  }
}

// An intersection's spline that ends a few thousandths short of its vertices, within the edge's tolerance, comes
// back ending at them (a reader taking the curve as exact finds the vertex at its end); an exact one is kept.
TEST(MdOccConversion, ASplineEdgeComesBackEndingAtItsVertices)
{
  TColgp_Array1OfPnt poles(1, 4);
  poles(1) = gp_Pnt(0, 0, 0);
  poles(2) = gp_Pnt(3, 1, 0);
  poles(3) = gp_Pnt(7, 1, 0);
  poles(4) = gp_Pnt(10, 0, 0);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0;
  knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = mults(2) = 4;
  // Four poles with multiplicity 4 at both ends make a single cubic span from (0,0,0) to (10,0,0).
  // At t = 0.5 its x is (0 + 3·3 + 3·7 + 10)/8 = 5.
  Handle(Geom_BSplineCurve) spline = new Geom_BSplineCurve(poles, knots, mults, 3);
  // A gap of 0 is the exact case. A gap of 0.005 puts the end vertex at x = 10.005, inside the
  // edge's 0.01 tolerance.
  for (const double gap : {0.0, 0.005})
  {
    BRep_Builder bb;
    TopoDS_Vertex v0, v1;
    bb.MakeVertex(v0, gp_Pnt(0, 0, 0), 1e-7);
    bb.MakeVertex(v1, gp_Pnt(10 + gap, 0, 0), 0.01);
    TopoDS_Edge e;
    bb.MakeEdge(e, spline, 0.01);
    // The forward vertex marks the edge's start and the reversed one its end.
    bb.Add(e, v0.Oriented(TopAbs_FORWARD));
    bb.Add(e, v1.Oriented(TopAbs_REVERSED));
    bb.Range(e, 0, 1);
    // A lone edge converts to a body with that single edge.
    std::unique_ptr<OdMdBody> body = mdBodyFromOcc(e);
    ASSERT_EQ(1u, body->getEdges().size());
    const OdMdEdge* back = body->getEdges()[0];
    const OdGePoint3d start = back->curve()->evalPoint(back->interval().lowerBound()),
                      end = back->curve()->evalPoint(back->interval().upperBound());
    EXPECT_LT(start.distanceTo(back->startVertex()->point()), 1e-9) << gap;
    EXPECT_LT(end.distanceTo(back->endVertex()->point()), 1e-9) << gap;
    // However the end is corrected, the middle of the curve may move by no more than the gap.
    EXPECT_NEAR(5, back->curve()->evalPoint(0.5).x, gap + 1e-9) << "the middle stays";
  }
}
