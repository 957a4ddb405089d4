// What the ACIS build makes of faces, edges, colours, materials and parametric curves, and how it fails.
#include "ABBFixtures.h"

#include "AcisAttribs.h"
#include "Ge/GeLineSeg2d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeVector3d.h"
#include "MemoryStream.h"

#include "AssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace abbtest;

namespace
{
// Every face and coedge in these tests is added forward, so any reversed face comes from the fill
// functions alone.
const OdBrepBuilder::EntityDirection kFwd = OdBrepBuilder::kForward;

// The code of the OdError the call throws, 0 when it returns.
int thrownCode(const std::function<void()>& call)
{
  return thrownOdError(call).code;
}

// Follows only the first shell of the first lump. Tests that index the result rely on the faces
// keeping the order in which the builder added them.
std::vector<const ACIS::Face*> facesOf(const ACIS::File& file)
{
  std::vector<const ACIS::Face*> faces;
  for (const ACIS::Face* f = file.GetBody()->GetLump()->GetShell()->GetFace(); f; f = f->GetNext())
    faces.push_back(f);
  return faces;
}

// A unit square sheet face, its edges along the sides.
struct Square
{
  // Adds the complex, shell, face, loop and four edges but no coedges, so a test can attach a
  // coedge of its own (for example one with a parametric curve) or call addCoedges for the plain
  // loop.
  explicit Square(Builder& b)
  {
    OdGePlane plane;
    face = b.bb.addFace(&plane, kFwd, b.bb.addShell(b.bb.addComplex()));
    loop = b.bb.addLoop(face);
    OdGePoint3d p[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
    for (int i = 0; i < 4; ++i)
    {
      // Side i runs from corner i to corner i + 1. The modulo makes side 3 close the square from
      // (0, 1) back to (0, 0).
      OdGeLineSeg3d side(p[i], p[(i + 1) % 4]);
      edges[i] = b.bb.addEdge(&side);
    }
  }
  // Adds the edges in index order, all forward, so the loop runs (0,0) → (1,0) → (1,1) → (0,1),
  // counterclockwise seen from +z.
  void addCoedges(Builder& b)
  {
    for (BRepBuilderGeometryId e : edges)
      b.bb.addCoedge(loop, e, kFwd);
  }
  BRepBuilderGeometryId face, loop, edges[4];
};
} // namespace

// There is no enableValidator call, so this checks the builder's starting state.
TEST(AcisBuildPipeline, ParametricCurveOfAnotherKindIsRefusedWithValidator)
{
  Builder b(kOpenShell);
  Square square(b);
  OdGeLineSeg2d uv(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  EXPECT_EQ(thrownCode([&] { b.bb.addCoedge(square.loop, square.edges[0], kFwd, &uv); }), eInvalidInput);
  // The refused call must not leave a half-added coedge: the loop's coedge array stays empty.
  EXPECT_EQ(b.impl->getLoop(square.loop).getArrCoedges().size(), 0u);
}

// Without the validator the curve is kept in NURBS form, so that nothing of another kind reaches the ACIS helper.
TEST(AcisBuildPipeline, ParametricCurveOfAnotherKindIsKeptAsNurbsWithoutValidator)
{
  Builder b(kOpenShell);
  b.bb.enableValidator(false);
  Square square(b);
  OdGeLineSeg2d uv(OdGePoint2d(0, 0), OdGePoint2d(1, 0));
  b.bb.addCoedge(square.loop, square.edges[0], kFwd, &uv);
  // getParCur(0) is the parametric curve of the loop's first coedge. The point at 0.5 is (0.5, 0),
  // the line's midpoint, which holds when the conversion keeps the line's shape over its [0, 1]
  // range.
  const OdGeCurve2d* kept = b.impl->getLoop(square.loop).getParCur(0);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->type(), OdGe::kNurbCurve2d);
  EXPECT_TRUE(kept->evalPoint(0.5).isEqualTo(OdGePoint2d(0.5, 0)));
}

TEST(AcisBuildPipeline, FaceSenseAndSidednessFollowTheInput)
{
  Builder solid(kSolid);
  fillBox(solid.bb, 1, 1, 1);
  solid.bb.finish();
  std::vector<const ACIS::Face*> faces = facesOf(*solid.impl->m_pFile);
  ASSERT_EQ(faces.size(), 6u);
  // Only the first face comes out reversed, matching fillBox's reversed bottom face, while the
  // next one stays forward. Faces of a solid are single-sided.
  EXPECT_TRUE(faces[0]->isReversed());
  EXPECT_FALSE(faces[1]->isReversed());
  EXPECT_FALSE(faces[0]->isDoubleSided());

  Builder sheet(kOpenShell);
  fillNurbsFace(sheet.bb, 1);
  sheet.bb.finish();
  // The face of an open-shell sheet, by contrast, must come out double-sided.
  EXPECT_TRUE(facesOf(*sheet.impl->m_pFile)[0]->isDoubleSided());
}

TEST(AcisBuildPipeline, ConeApexBecomesAnEdgeWithoutCurve)
{
  Builder b(kSolid);
  fillCone(b.bb, 1, 2);
  b.bb.finish();
  // faces[1] is the cone's side. Its second loop is the apex loop, whose single coedge sits on a
  // point.
  const ACIS::Face* side = facesOf(*b.impl->m_pFile)[1];
  const ACIS::Loop* apexLoop = side->GetLoop()->GetNext();
  ASSERT_TRUE(apexLoop);
  const ACIS::Edge* apex = apexLoop->GetStart()->GetEdge();
  // The apex edge has no curve and starts and ends on one vertex, at z = h = 2 as passed to
  // fillCone(b.bb, 1, 2).
  EXPECT_EQ(apex->GetCurve(), nullptr);
  EXPECT_EQ(apex->GetStart(), apex->GetEnd());
  const double* pos = apex->GetStart()->GetPoint()->pos;
  EXPECT_NEAR(pos[2], 2, 1e-12);
}

TEST(AcisBuildPipeline, ColoursReachFacesAndEdgesByMethod)
{
  // Each case gives the packed colour set on the face and on edge 2, whether an attribute must
  // appear, and the true colour, index and type it must hold.
  const struct
  {
    OdUInt32 packed;
    bool set;
    OdUInt32 trueColor;
    int index;
    int type;
  } cases[] = {
      {0xC2102030u, true, 0xC2102030u, 257, 3},  // by colour
      {0xC0000000u, true, 0, 256, 1},            // by layer
      {0xC3000100u, true, 0, 256, 1},            // by ACI 256
      {0xC1000000u, true, 0, 0, 1},              // by block
      {0xC3000000u, true, 0, 0, 1},              // by ACI 0
      {0xC3000005u, true, 0, 5, 1},              // by ACI
      {0xC7000009u, true, 0, 9, 1},              // by DGN index
      {0xC5000000u, false, 0, 0, 0},             // foreground
      {0xC8000000u, false, 0, 0, 0},             // none
      {0xC4000003u, false, 0, 0, 0},             // by pen
  };
  for (const auto& c : cases)
  {
    Builder b(kOpenShell);
    Square square(b);
    square.addCoedges(b);
    OdCmEntityColor color;
    color.setColor(c.packed);
    ASSERT_EQ(b.bb.setFaceColor(square.face, color), eOk);
    ASSERT_EQ(b.bb.setEdgeColor(square.edges[2], color), eOk);
    b.bb.finish();
    const ACIS::Face* face = facesOf(*b.impl->m_pFile)[0];
    // Edge 2 is reached as the third coedge of the loop, which relies on coedges keeping the order
    // addCoedges gave them.
    const ACIS::Edge* edge = face->GetLoop()->GetStart()->GetNext()->GetNext()->GetEdge();
    for (const ACIS::Entity* entity : {static_cast<const ACIS::Entity*>(face), static_cast<const ACIS::Entity*>(edge)})
    {
      auto* attrib = dynamic_cast<const ACIS::ColorAttrib*>(entity->findAttrib(ACIS::ColorAttrib::typeName()));
      EXPECT_EQ(attrib != nullptr, c.set) << std::hex << c.packed;
      // Presence was already checked against c.set above. The field checks run only where an
      // attribute both exists and is expected.
      if (!attrib || !c.set)
        continue;
      EXPECT_EQ(attrib->trueColor, c.trueColor) << std::hex << c.packed;
      EXPECT_EQ(attrib->colorIndex, c.index) << std::hex << c.packed;
      EXPECT_EQ(attrib->colorType, c.type) << std::hex << c.packed;
    }
    // Edge 0 had no colour set, so the first coedge's edge must carry no attribute at all.
    EXPECT_EQ(face->GetLoop()->GetStart()->GetEdge()->GetAttrib(), nullptr);
  }
}

TEST(AcisBuildPipeline, MaterialAndMappingReachTheFaceAndSurviveSat)
{
  Builder b(kOpenShell);
  Square square(b);
  square.addCoedges(b);
  OdGiMapper mapper;
  mapper.setProjection(OdGiMapper::kCylinder);
  mapper.setUTiling(OdGiMapper::kMirror);
  mapper.setAutoTransform(OdGiMapper::kObject);
  mapper.setTransform(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  ASSERT_EQ(b.bb.setFaceMaterialMapping(square.face, mapper), eOk);
  // The material id is a pointer-sized value wider than 32 bits. materialId must return all of it,
  // 0x1234567890, not a truncated part.
  ASSERT_EQ(b.bb.setFacesMaterial(square.face, reinterpret_cast<OdDbStub*>(OdIntPtr(0x1234567890LL))), eOk);
  b.bb.finish();
  const ACIS::Face* face = facesOf(*b.impl->m_pFile)[0];
  auto* material = dynamic_cast<const ACIS::MaterialAttrib*>(face->findAttrib(ACIS::MaterialAttrib::typeName()));
  ASSERT_TRUE(material);
  EXPECT_EQ(material->materialId, 0x1234567890ULL);
  auto* mapping = dynamic_cast<const ACIS::MapperAttrib*>(face->findAttrib(ACIS::MapperAttrib::typeName()));
  ASSERT_TRUE(mapping);
  EXPECT_EQ(mapping->projection, OdGiMapper::kCylinder);
  EXPECT_EQ(mapping->tiling, OdGiMapper::kMirror);
  EXPECT_EQ(mapping->autoTransform, OdGiMapper::kObject);
  // Row 2, column 3 holds the z part of the translation (1, 2, 3).
  EXPECT_EQ(mapping->transform[2][3], 3);

  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  // Writes the file as SAB at version 700 into memory so that the attributes can be checked after
  // a read back.
  b.impl->m_pFile->Out(stream.get(), ACIS::makeTypeAndVersion(ACIS::kAcisFormSab, 700), false, nullptr);
  // Rewinding is needed because In reads from the current position, which after Out is the end of
  // the data.
  stream->rewind();
  ACIS::File back;
  ASSERT_TRUE(back.In(stream.get(), nullptr, false, nullptr, true));
  EXPECT_TRUE(back.isEqualTo(b.impl->m_pFile.get()));
  const ACIS::Face* backFace = facesOf(back)[0];
  // Looks the material up by its saved name, which shows that reading maps the name back to the
  // same attribute type.
  auto* backMaterial = dynamic_cast<const ACIS::MaterialAttrib*>(backFace->findAttrib("material-adesk-attrib"));
  ASSERT_TRUE(backMaterial);
  EXPECT_EQ(backMaterial->materialId, 0x1234567890ULL);
}

TEST(AcisBuildPipeline, EdgeOfThreeFacesHasItsCoedgesSortedAroundIt)
{
  Builder b(kOpenShell);
  fillThreeFacesOnEdge(b.bb);
  b.bb.finish();
  const ACIS::Face* first = facesOf(*b.impl->m_pFile)[0];
  const ACIS::Edge* shared = first->GetLoop()->GetStart()->GetEdge();
  // Follows partner links from the edge's first coedge until the ring returns to it. The cap of
  // ten stops a ring that never closes.
  std::vector<const ACIS::Coedge*> ring;
  const ACIS::Coedge* c = shared->GetCoedge();
  do
  {
    ring.push_back(c);
    c = c->GetPartner();
  } while (c && c != shared->GetCoedge() && ring.size() < 10);
  ASSERT_EQ(ring.size(), 3u);
  // Around the edge (the z axis) the faces leave at 0, 120 and 240 degrees: the ring visits them in turn.
  std::vector<double> angles;
  for (const ACIS::Coedge* coedge : ring)
  {
    const ACIS::Coedge* next = coedge->GetNext();
    const double* a = next->GetEdge()->GetStart()->GetPoint()->pos;
    const double* z = next->GetEdge()->GetEnd()->GetPoint()->pos;
    // The next coedge's edge leaves the z axis. Whichever of its ends is off the axis (|x| + |y| >
    // 1e-9) gives the face's direction around the edge.
    double x = std::fabs(a[0]) + std::fabs(a[1]) > 1e-9 ? a[0] : z[0];
    double y = std::fabs(a[0]) + std::fabs(a[1]) > 1e-9 ? a[1] : z[1];
    angles.push_back(std::atan2(y, x));
  }
  // step is the counterclockwise angle from one direction to the next, in (0, 2π].
  auto step = [](double from, double to) {
    double d = to - from;
    while (d <= 0)
      d += 2 * 3.14159265358979323846;
    return d;
  };
  // In counterclockwise order the steps sum to one turn: 0 → 120 → 240 → 0 degrees gives 120 + 120
  // + 120 = 360. The reverse order 0 → 240 → 120 → 0 gives 240 + 240 + 240 = 720 and fails.
  double turn = step(angles[0], angles[1]) + step(angles[1], angles[2]) + step(angles[2], angles[0]);
  EXPECT_NEAR(turn, 2 * 3.14159265358979323846, 1e-9);
}

TEST(AcisBuildPipeline, ResultFailureBecomesOdErrorAndDropsTheFile)
{
  Builder b(kSolid);
  fillBox(b.bb, 1, 1, 1);
  // makeResult now answers eNullFile, which the header says also deletes the file.
  b.impl->m_answer = eNullFile;
  EXPECT_EQ(thrownCode([&] { b.bb.finish(); }), eNullFile);
  EXPECT_FALSE(b.impl->m_pFile);
  // The records of a failed build stay for the caller.
  b.impl->m_answer = eOk;
  // A second finish on the same builder, with makeResult answering eOk, must return and leave a
  // file. The failed build therefore did not use up the input.
  EXPECT_EQ(thrownCode([&] { b.bb.finish(); }), 0);
  EXPECT_TRUE(b.impl->m_pFile);
}

TEST(AcisBuildPipeline, RecordsStayAfterAFailedBuild)
{
  Builder b(kSolid);
  Square square(b);
  square.addCoedges(b);
  // A single square in a solid has no neighbour faces, so validation stops finish with
  // eInvalidInput.
  EXPECT_EQ(thrownCode([&] { b.bb.finish(); }), eInvalidInput);
  BrepBuilderErrorsHolderArray records = b.bb.getValidationErrors();
  ASSERT_EQ(records.size(), 1u);
  // The one record names face 0, while complexId and edgeId hold -1.
  EXPECT_EQ(records[0].faceId, 0);
  EXPECT_EQ(records[0].complexId, -1);
  EXPECT_EQ(records[0].edgeId, -1);
}

TEST(AcisBuildPipeline, CurveWithoutAcisFormBecomesExactSplineCurve)
{
  Builder b(kOpenShell);
  OdGePlane plane;
  BRepBuilderGeometryId loop = b.bb.addLoop(b.bb.addFace(&plane, kFwd, b.bb.addShell(b.bb.addComplex())));
  OdGePoint3dArray bottomPoints;
  bottomPoints.append(OdGePoint3d(0, 0, 0));
  bottomPoints.append(OdGePoint3d(0.5, 0, 0));
  bottomPoints.append(OdGePoint3d(1, 0, 0));
  // The bottom side is a two-segment polyline, and the test expects it to come out as an exact
  // spline curve.
  OdGePolyline3d bottom(bottomPoints);
  OdGeLineSeg3d right(OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)), top(OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)),
      left(OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 0));
  for (const OdGeCurve3d* c : {static_cast<const OdGeCurve3d*>(&bottom), static_cast<const OdGeCurve3d*>(&right),
                               static_cast<const OdGeCurve3d*>(&top), static_cast<const OdGeCurve3d*>(&left)})
    b.bb.addCoedge(loop, b.bb.addEdge(c), kFwd);
  b.bb.finish();
  const ACIS::Edge* edge = facesOf(*b.impl->m_pFile)[0]->GetLoop()->GetStart()->GetEdge();
  auto* spline = dynamic_cast<const ACIS::IntCurve*>(edge->GetCurve());
  ASSERT_TRUE(spline);
  ACIS::NurbsCurveData data;
  ASSERT_TRUE(spline->nurbs(data));
  // The spline is degree 1 and has the polyline's three points as its control points.
  EXPECT_EQ(data.degree, 1);
  EXPECT_EQ(data.numPoints(), 3);
  // The parameters run from 0 to 2, one unit per polyline segment, so the spline keeps the
  // polyline's own parametrisation.
  EXPECT_EQ(edge->startParam(), 0);
  EXPECT_EQ(edge->endParam(), 2);
}
