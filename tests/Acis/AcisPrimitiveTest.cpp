// Primitive bodies: their topology counts, audit, round trips, and volume and area against OpenCASCADE.
#include "AcisTestSupport.h"

#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include "Ge/GeMatrix3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace acistest;

namespace
{
const double kPi = 3.14159265358979323846;

struct Counts
{
  int faces = 0, edges = 0, vertices = 0, loops = 0;
};

// Probes subentity ids of types 1, 2 and 3 from 1 upward until one is missing, then counts each
// face's loops by following GetNext from its first loop. The static_cast relies on every type 1
// entity being a Face.
Counts countsOf(const ACIS::File& f)
{
  Counts c;
  while (f.GetEntBySubId(1, c.faces + 1))
    ++c.faces;
  while (f.GetEntBySubId(2, c.edges + 1))
    ++c.edges;
  while (f.GetEntBySubId(3, c.vertices + 1))
    ++c.vertices;
  for (int i = 1; i <= c.faces; ++i)
    for (auto* l = static_cast<ACIS::Face*>(f.GetEntBySubId(1, i))->GetLoop(); l; l = l->GetNext())
      ++c.loops;
  return c;
}

// make builds the body; volume and area are exact measures, -1 where none is known, and the counts
// and genus feed the Euler check.
struct PrimitiveCase
{
  const char* name;
  std::function<void(ACIS::File&)> make;
  double volume;
  double area;
  int faces, edges, vertices, loops, genus;  // -1: not pinned
  bool occt;                                  // OpenCASCADE can represent it
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

// Slant length of a side with rise h and run d; slant(3, 1) = sqrt(10) for the cone of height 3
// and radius 1.
double slant(double h, double d)
{
  return std::sqrt(h * h + d * d);
}

std::vector<PrimitiveCase> cases()
{
  // Side and apothem of a square inscribed in a circle of radius 2: 2r sin(pi/4) = 2 sqrt 2 and r
  // cos(pi/4) = sqrt 2, so the base area is 8 and each triangle's height is slant(3, sqrt 2) =
  // sqrt 11.
  const double pyrSide = 2 * 2 * std::sin(kPi / 4), pyrApothem = 2 * std::cos(kPi / 4);
  // The volumes read CreateFrustum as height, two base radii and top radius: (2, 2, 1, 2) gives pi
  // 2 1 2, and a top of 0 gives a cone. The wedge has half the box's volume, 12.
  return {
      {"Box", [](ACIS::File& f) { f.CreateBox(2, 3, 4); }, 24, 52, 6, 12, 8, 6, 0, true},
      {"Cylinder", [](ACIS::File& f) { f.CreateFrustum(2, 1.5, 1.5, 1.5); }, kPi * 2.25 * 2,
       2 * kPi * 1.5 * 2 + 2 * kPi * 2.25, 3, 2, 2, 4, 0, true},
      {"Frustum", [](ACIS::File& f) { f.CreateFrustum(2, 1, 1, 0.5); }, kPi * 2 / 3 * (1 + 0.5 + 0.25),
       kPi * 1.5 * slant(2, 0.5) + kPi + kPi * 0.25, 3, 2, 2, 4, 0, true},
      {"Cone", [](ACIS::File& f) { f.CreateFrustum(3, 1, 1, 0); }, kPi * 3 / 3, kPi * slant(3, 1) + kPi, 2, 1, 1, 2,
       0, true},
      {"EllipticCylinder", [](ACIS::File& f) { f.CreateFrustum(2, 2, 1, 2); }, kPi * 2 * 1 * 2, -1, 3, 2, 2, 4, 0,
       false},
      {"Sphere", [](ACIS::File& f) { f.CreateSphere(2); }, 4.0 / 3 * kPi * 8, 4 * kPi * 4, 1, 0, 0, 0, 0, true},
      {"Torus", [](ACIS::File& f) { f.CreateTorus(3, 1); }, 2 * kPi * kPi * 3, 4 * kPi * kPi * 3, 1, 0, 0, 0, 1,
       true},
      {"Wedge", [](ACIS::File& f) { f.CreateWedge(2, 3, 4); }, 12, 6 + 8 + 12 + 3 * slant(2, 4), 5, 9, 6, 5, 0, true},
      {"Pyramid", [](ACIS::File& f) { ASSERT_EQ(f.CreatePyramid(3, 4, 2, 0), 0); }, 8.0 * 3 / 3,
       8 + 4 * pyrSide * slant(3, pyrApothem) / 2, 5, 8, 5, 5, 0, true},
      {"PyramidFrustum", [](ACIS::File& f) { ASSERT_EQ(f.CreatePyramid(2, 6, 2, 1), 0); }, -1, -1, 8, 18, 12, 8, 0,
       true},
  };
}

class AcisPrimitive : public testing::TestWithParam<PrimitiveCase>
{
};

} // namespace

TEST_P(AcisPrimitive, HasTheExpectedTopologyAndAuditsClean)
{
  const PrimitiveCase& c = GetParam();
  ACIS::File f;
  c.make(f);
  EXPECT_EQ(f.bodyType(), 2);
  Counts n = countsOf(f);
  EXPECT_EQ(n.faces, c.faces);
  EXPECT_EQ(n.edges, c.edges);
  EXPECT_EQ(n.vertices, c.vertices);
  EXPECT_EQ(n.loops, c.loops);
  // Euler-Poincare for one shell: V - E + F - (L - F) = 2 (1 - G), faces counted as discs. A face
  // without loops on a torus is the whole torus (characteristic 0, not the disc's 1): one more.
  const int wholeTori = c.genus == 1 && n.loops == 0 ? 1 : 0;
  // A box gives 8 - 12 + 6 - (6 - 6) = 2, and a sphere's single loopless face gives 0 - 0 + 1 - (0
  // - 1) = 2. The torus, genus 1, gives that 2 minus the 2 for wholeTori, 0.
  EXPECT_EQ(n.vertices - n.edges + n.faces - (n.loops - n.faces) - 2 * wholeTori, 2 * (1 - c.genus));
  RecordingAuditInfo info;
  EXPECT_TRUE(f.audit(&info));
  EXPECT_EQ(info.found, 0);
  EXPECT_TRUE(info.reports.empty());
}

TEST_P(AcisPrimitive, RoundTripsThroughSatAndSab)
{
  ACIS::File f;
  GetParam().make(f);
  // Two raw words plus the SAT and SAB forms at 21800; each round trip must give an equal body
  // that still audits.
  for (int word : {0x010002BC, 0x020002BC, ACIS::makeTypeAndVersion(1, 21800), ACIS::makeTypeAndVersion(2, 21800)})
  {
    SCOPED_TRACE(word);
    auto back = readAll(writeAll(f, word));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(&f));
    RecordingAuditInfo info;
    EXPECT_TRUE(back->audit(&info));
  }
}

#ifdef MORV_HAVE_OCCT_CHECK
TEST_P(AcisPrimitive, AgreesWithOpenCascadeOnVolumeAndArea)
{
  const PrimitiveCase& c = GetParam();
  if (!c.occt)
    GTEST_SKIP() << "not representable there";
  ACIS::File f;
  c.make(f);
  OcctCheck check = checkWithOcct(f);
  ASSERT_TRUE(check.converted) << check.problem;
  EXPECT_TRUE(check.valid);
  EXPECT_TRUE(check.solid);
  // The pyramid frustum pins no volume, so only a positive one is asked; area is compared only
  // where one is pinned.
  if (c.volume > 0)
  {
    EXPECT_NEAR(check.volume, c.volume, 1e-6 * c.volume);
  }
  else
  {
    EXPECT_GT(check.volume, 0);
  }
  if (c.area > 0)
  {
    EXPECT_NEAR(check.area, c.area, 1e-6 * c.area);
  }

  // Placement moves the body without changing its measures.
  OdGeMatrix3d m = OdGeMatrix3d::rotation(0.7, OdGeVector3d(1, 2, 3).normal(), OdGePoint3d(1, 0, 0));
  // The moved measures are compared with the ones just taken, so cases without pinned values are
  // covered too.
  m.preMultBy(OdGeMatrix3d::translation(OdGeVector3d(5, -2, 1)));
  f.GetBody()->TransformBy(m);
  OcctCheck moved = checkWithOcct(f);
  EXPECT_TRUE(moved.valid);
  EXPECT_NEAR(moved.volume, check.volume, 1e-6 * check.volume);
  EXPECT_NEAR(moved.area, check.area, 1e-6 * check.area);
}
#endif

INSTANTIATE_TEST_SUITE_P(Bodies, AcisPrimitive, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<PrimitiveCase>& i) { return std::string(i.param.name); });

TEST(AcisPrimitives, PlanarBodiesSurviveTheOldestFormat)
{
  // 1.05 data has no edge parameters: reading takes them from the curves again.
  for (int sides : {3, 4, 7})
  {
    ACIS::File f;
    // Pyramids with 3, 4 and 7 sides, the last cut at a top of 0.5, are written at 1.05.
    ASSERT_EQ(f.CreatePyramid(2, sides, 1, sides == 7 ? 0.5 : 0), 0);
    auto back = readAll(writeAll(f, ACIS::makeTypeAndVersion(1, 105)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualTo(&f));
  }
}

TEST(AcisPrimitives, InvalidSizesAreRefused)
{
  ACIS::File f;
  EXPECT_THROW(f.CreateBox(0, 1, 1), ACIS::ABException);
  EXPECT_THROW(f.CreateSphere(-1), ACIS::ABException);
  EXPECT_THROW(f.CreateTorus(1, 2), ACIS::ABException);
  EXPECT_THROW(f.CreateFrustum(1, 1, 1, -1), ACIS::ABException);
  EXPECT_THROW(f.CreateWedge(1, NAN, 1), ACIS::ABException);
  // CreatePyramid reports bad input by returning 5 where the other builders throw; after all these
  // failures no body exists.
  EXPECT_EQ(f.CreatePyramid(1, 2, 1, 0), 5);
  EXPECT_EQ(f.CreatePyramid(-1, 5, 1, 0), 5);
  EXPECT_FALSE(f.GetBody());
}

TEST(AcisPrimitives, ANewPrimitiveReplacesTheBody)
{
  ACIS::File f;
  f.CreateBox(1, 1, 1);
  // After the sphere there is one face and no edge 1, so none of the box's entities remain.
  f.CreateSphere(1);
  EXPECT_EQ(countsOf(f).faces, 1);
  EXPECT_FALSE(f.GetEntBySubId(2, 1));
}
