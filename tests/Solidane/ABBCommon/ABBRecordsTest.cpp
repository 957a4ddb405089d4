// Problems of brep-builder input: the records a build writes, byte for byte, and whether it stops.
#include "ABBFixtures.h"

#include "AssertCapture.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GeNurbsBuilder.h"
#include "Ge/GePlane.h"
#include "Ge/GeSphere.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace abbtest;

namespace
{
// Used only for the full 2π sweep of the elliptic cylinder.
const double kPi = 3.14159265358979323846;
typedef OdBrepBuilder::EntityDirection Dir;
const Dir kFwd = OdBrepBuilder::kForward;
const Dir kRev = OdBrepBuilder::kReversed;

// A planar sheet face through the points, one line edge per side.
void fillPolygon(OdBrepBuilder& bb, const std::vector<OdGePoint3d>& ring, const OdGeVector3d& normal)
{
  // The plane passes through the first point with the given normal. Side i joins point i to point
  // i + 1, with the last wrapping to the first, so n points give n edges and n coedges.
  BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  OdGePlane plane(ring[0], normal);
  BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&plane, kFwd, shell));
  for (size_t i = 0; i < ring.size(); ++i)
  {
    OdGeLineSeg3d line(ring[i], ring[(i + 1) % ring.size()]);
    bb.addCoedge(loop, bb.addEdge(&line), kFwd);
  }
}

void fillUnitSquare(OdBrepBuilder& bb)
{
  fillPolygon(bb, {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)},
              OdGeVector3d::kZAxis);
}

// The unit square with a zero-length line at its third corner.
void fillSquareWithPointEdge(OdBrepBuilder& bb)
{
  // Points 2 and 3 are both (1, 1, 0), so side 2 has zero length. Five points give five sides, and
  // the expected counts of 4 coedges and 4 edges show that the body leaves side 2 out.
  fillPolygon(bb,
              {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0),
               OdGePoint3d(0, 1, 0)},
              OdGeVector3d::kZAxis);
}

void fillCollinearTriangle(OdBrepBuilder& bb)
{
  // All three points lie on the x axis. The closing side runs from (2, 0) back to (0, 0) along the
  // same line, so the loop encloses zero area.
  fillPolygon(bb, {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)}, OdGeVector3d::kZAxis);
}

void fillPlaneWithoutLoops(OdBrepBuilder& bb)
{
  // The face has a surface but no loop, so it has no boundary.
  OdGePlane plane;
  bb.addFace(&plane, kFwd, bb.addShell(bb.addComplex()));
}

// A planar face bounded by one ellipse whose minor radius is twice its major one.
void fillWideEllipse(OdBrepBuilder& bb)
{
  // With minor radius 2 and major radius 1, the record reports the ratio m/M as 2 / 1 = 2.0000000.
  OdGeEllipArc3d ellipse(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 1, 2);
  OdGePlane plane;
  BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&plane, kFwd, bb.addShell(bb.addComplex())));
  bb.addCoedge(loop, bb.addEdge(&ellipse), kFwd);
}

// A planar face bounded by one ellipse flattened to its major axis (minor radius 0).
void fillFlatEllipse(OdBrepBuilder& bb)
{
  // Here the ratio m/M is 0 / 1 = 0.0000000, which the record reports as a zero radius ratio.
  OdGeEllipArc3d ellipse(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 1, 0);
  OdGePlane plane;
  BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&plane, kFwd, bb.addShell(bb.addComplex())));
  bb.addCoedge(loop, bb.addEdge(&ellipse), kFwd);
}

void fillWideEllipticCylinder(OdBrepBuilder& bb)
{
  // Radii 2 and 1 make the record report a base-curve ratio greater than 1.0. The face spans
  // heights 0 to 1 and a full turn, and it has no loops.
  OdGeEllipCylinder cylinder(2, 1, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                             OdGeInterval(0.0, 1.0), 0, 2 * kPi);
  bb.addFace(&cylinder, kFwd, bb.addShell(bb.addComplex()));
}

// A sphere face bounded by a meridian circle that runs through both poles.
void fillSphereCutThroughPoles(OdBrepBuilder& bb)
{
  OdGeSphere sphere(1, OdGePoint3d::kOrigin);
  // The circle's normal is the y axis and its radius is 1, so it lies in the xz plane and passes
  // through (0, 0, -1) and (0, 0, 1). The record lists exactly these two points as poles on edge
  // 0.
  OdGeCircArc3d meridian(OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, OdGeVector3d::kXAxis, 1);
  BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&sphere, kFwd, bb.addShell(bb.addComplex())));
  bb.addCoedge(loop, bb.addEdge(&meridian), kFwd);
}

// The unit NURBS patch with the parametric line of its first coedge given backwards, or over [0, 2].
void fillNurbsPatch(OdBrepBuilder& bb, bool backwardsLine, bool longerRange)
{
  // Four control points at the corners of [0, 1]² in z = 0, degree 1 both ways, with clamped knots
  // {0, 0, 1, 1}, make a flat unit patch.
  OdGePoint3dArray points;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      points.append(OdGePoint3d(i, j, 0));
  const double k[] = {0, 0, 1, 1};
  OdGeNurbSurface s(1, 1, 0, 0, 2, 2, points, OdGeDoubleArray(), OdGeKnotVector(4, k), OdGeKnotVector(4, k));
  BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&s, kFwd, bb.addShell(bb.addComplex())));
  // Each side is an iso-curve at a fixed parameter, the coedge direction, and the ends of its 2D
  // line. Sides 2 and 3 are added reversed so the loop goes round the square, while their lines
  // still run from a to b.
  const struct
  {
    bool byU;
    double param;
    Dir dir;
    OdGePoint2d a, b;
  } sides[] = {
      {false, 0, kFwd, OdGePoint2d(0, 0), OdGePoint2d(1, 0)},
      {true, 1, kFwd, OdGePoint2d(1, 0), OdGePoint2d(1, 1)},
      {false, 1, kRev, OdGePoint2d(0, 1), OdGePoint2d(1, 1)},
      {true, 0, kRev, OdGePoint2d(0, 0), OdGePoint2d(0, 1)},
  };
  for (int i = 0; i < 4; ++i)
  {
    std::unique_ptr<OdGeCurve3d> curve(s.makeIsoparamCurve(sides[i].byU, sides[i].param));
    OdGePoint2d a = sides[i].a, b = sides[i].b;
    if (i == 0 && backwardsLine)
      std::swap(a, b);
    OdGeInterval range(0.0, i == 0 && longerRange ? 2.0 : 1.0);
    std::unique_ptr<OdGeNurbCurve2d> line(OdGeNurbsBuilder::createLineSegment2d(a, b, range));
    bb.addCoedge(loop, bb.addEdge(curve.get()), sides[i].dir, line.get());
  }
}

// records is the exact text recordsText must give. A null counts means the build must leave no
// file.
struct RecordCase
{
  const char* name;
  BrepType type;
  bool validate;
  std::function<void(OdBrepBuilder&)> fill;
  int thrown;  // the OdError code that ends the build, 0 when it finishes
  const char* records;
  const char* counts;  // of the finished body
};

// Lets googletest show a failing case by its name rather than its raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os)
{
  *os << c.name;
}

// The counts of a body with nothing in it: the validator is off, so a file is made anyway.
const char* const kEmpty = "lumps 0 shells 0 faces 0 loops 0 coedges 0 edges 0 vertices 0";

// Most inputs appear twice, with and without the validator, to show which records stop the build
// and which are written while it still finishes. The number before '|' is each record's code.
const RecordCase kCases[] = {
    {"EmptyBuilderStopsWithValidator", kSolid, true, [](OdBrepBuilder&) {}, 207,
     "207|\n\nEmpty sat not allowed\n", nullptr},
    {"EmptyBuilderGivesEmptyBodyWithoutValidator", kSolid, false, [](OdBrepBuilder&) {}, 0,
     "207|\n\nEmpty sat not allowed\n", kEmpty},
    {"PlanarFaceWithoutLoopsEmptiesItsShell", kOpenShell, true, fillPlaneWithoutLoops, 5,
     "455|\n\nCan't create acis face 0 - it hasn't loops\n"
     "5|\n\nEmpty shell. Shell 0, lump 0\n",
     nullptr},
    {"PlanarFaceWithoutLoopsLeavesNothingWithoutValidator", kOpenShell, false, fillPlaneWithoutLoops, 0,
     "455|\n\nCan't create acis face 0 - it hasn't loops\n"
     "5|\n\nEmpty shell. Shell 0, lump 0\n"
     "5|\n\nEmpty lump 0\n"
     "207|\n\nEmpty sat not allowed\n",
     kEmpty},
    {"ZeroLengthEdgeIsSkippedWithWarning", kOpenShell, true, fillSquareWithPointEdge, 0,
     "5|\n\nWarning! Edge 2 has zero-length geometry. Complex 0 - shell 0 - face 0 - coedge 2\n",
     "lumps 1 shells 1 faces 1 loops 1 coedges 4 edges 4 vertices 4"},
    {"EdgeWithOneVertexIsLeftOutWithoutValidator", kOpenShell, false, fillSquareWithPointEdge, 0,
     "0|\n\nWarning! The acis edge was not created because the start vertex is equal to the end vertex. Degenerate "
     "edges are not allowed. Face 0, loop 0, edge 2\n",
     "lumps 1 shells 1 faces 1 loops 1 coedges 4 edges 4 vertices 4"},
    {"SolidFaceWithoutNeighbourStops", kSolid, true, fillUnitSquare, 5,
     "5|\n\nCreating entity is a solid is being created but face 0 hasn't any adjacent face.\n", nullptr},
    {"SolidFaceWithoutNeighbourIsKeptWithoutValidator", kSolid, false, fillUnitSquare, 0,
     "5|\n\nCreating entity is a solid is being created but face 0 hasn't any adjacent face.\n"
     "5|\n\nCreating entity is a solid is being created but face 0 hasn't any adjacent face.\n"
     "5|\n\nCreating entity is a solid is being created but face 0 hasn't any adjacent face.\n"
     "5|\n\nCreating entity is a solid is being created but face 0 hasn't any adjacent face.\n",
     "lumps 1 shells 1 faces 1 loops 1 coedges 4 edges 4 vertices 4"},
    {"ZeroAreaSheetFaceIsRecordedAndBuilt", kOpenShell, true, fillCollinearTriangle, 0,
     "5|\n\nComplex 0: \nShell 0: \n\nFace 0: \n\t\nFace has zero area tol 0.0000000)\n",
     "lumps 1 shells 1 faces 1 loops 1 coedges 3 edges 3 vertices 3"},
    {"ZeroAreaSolidFaceFailsValidation", kSolid, true, fillCollinearTriangle, 5,
     "5|\n\nComplex 0: \nShell 0: \n\nFace 0: \n\t\nFace has zero area tol 0.0000000)\n", nullptr},
    {"WideEllipticCylinderFailsValidation", kOpenShell, true, fillWideEllipticCylinder, 5,
     "5|\n\nFace 0: Base curve (ellipse) has radius ratio greater than 1.0.\n\t\n", nullptr},
    {"WideEllipseEdgeFailsValidation", kOpenShell, true, fillWideEllipse, 5,
     "5|\n\nFace 0: ellipse has radius ratio greater than 1.0.\nLoop 0\n\t\nEdge0, coedge 0, radius ratio(m/M) = "
     "2.0000000\n",
     nullptr},
    {"FlatEllipseEdgeFailsValidation", kOpenShell, true, fillFlatEllipse, 5,
     "5|\n\nFace 0: ellipse has zero radius ratio.\nLoop 0\n\t\nEdge0, coedge 0, radius ratio(m/M) = 0.0000000\n",
     nullptr},
    {"WideEllipseEdgeIsBuiltWithoutValidator", kOpenShell, false, fillWideEllipse, 0, "",
     "lumps 1 shells 1 faces 1 loops 1 coedges 1 edges 1 vertices 1"},
    {"EdgeThroughSurfacePolesFailsValidation", kOpenShell, true, fillSphereCutThroughPoles, 5,
     "5|\n\nFace 0: Invalid pole\nLoop 0\n\t\nSurface 0 has pole (0.0000000, 0.0000000, -1.0000000) on edge 0\n"
     "5|\n\t\nSurface 0 has pole (0.0000000, 0.0000000, 1.0000000) on edge 0\n",
     nullptr},
    {"BackwardsParametricCurveFailsValidation", kOpenShell, true,
     [](OdBrepBuilder& bb) { fillNurbsPatch(bb, true, false); }, 5,
     // The line's ends lie a unit away from the curve's: the vertex warnings come first and do not stop the build.
     "5|\n\t\nStart vertex of edge 0 has the tolerance (1.0500000) which is greater than 0.01 of extense "
     "diagonal(0.0141421).\n"
     "5|\n\t\nEnd vertex of edge 0 has the tolerance (1.0500000) which is greater than 0.01 of extense "
     "diagonal(0.0141421).\n"
     "5|\n\t\nStart vertex of edge 1 has the tolerance (1.0500000) which is greater than 0.01 of extense "
     "diagonal(0.0141421).\n"
     "5|\n\t\nStart vertex of edge 3 has the tolerance (1.0500000) which is greater than 0.01 of extense "
     "diagonal(0.0141421).\n"
     "5|\n\nFace 0: parametric curve direction != 3d curve direction.\nLoop 0\n\tedge 0 coedge 0\n",
     nullptr},
    {"VertexOffItsParametricCurveFailsValidation", kOpenShell, true,
     [](OdBrepBuilder& bb) { fillNurbsPatch(bb, false, true); }, 5,
     "5|\n\nFace 0: \nLoop 0\n\t\nEdge 0 end vertex not on curve:\nvertex loc = 1.0000000 0.0000000 0.0000000\n"
     "near_pos = 0.5000000 0.0000000 0.0000000\ndist = 0.5000000)\n",
     nullptr},
};

class BuildRecords : public ::testing::TestWithParam<RecordCase>
{
};
} // namespace

TEST_P(BuildRecords, AreWrittenByteForByte)
{
  const RecordCase& c = GetParam();
  AssertCapture asserts;
  Builder b(c.type);
  b.bb.enableValidator(c.validate);
  c.fill(b.bb);
  // A stopped build throws. Catching it keeps the code and still lets the records and the file
  // state be checked.
  int thrown = 0;
  try
  {
    b.bb.finish();
  }
  catch (const OdError& e)
  {
    thrown = e.code();
  }
  EXPECT_EQ(thrown, c.thrown);
  // The records are compared as one text, so any extra, missing or reordered record fails the
  // case.
  EXPECT_EQ(recordsText(b.bb.getValidationErrors()), c.records);
  // When counts are given, the build must leave a file with exactly those counts. When they are
  // null, it must leave none.
  if (c.counts)
  {
    ASSERT_TRUE(b.impl->m_pFile);
    EXPECT_EQ(countTopology(*b.impl->m_pFile).text(), c.counts);
  }
  else
    EXPECT_FALSE(b.impl->m_pFile);
}

// Each case's name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Inputs, BuildRecords, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });
