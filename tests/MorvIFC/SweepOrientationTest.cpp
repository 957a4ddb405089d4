// Solids swept, cut or given in the ways that can leave a mesh inside out (extruded downwards, profiles drawn
// clockwise, mirroring transformations, revolutions the other way, directrices reversed, unnormalised directions,
// closed shells wound inwards), through both backends: each closed, facing outwards, enclosing what the file's
// values give.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Context/IfcContext.h"
#include "IfcTestSupport.h"

namespace {

struct Swept {
  const char* name;
  int id;
  double low, high;  // the volume, in cubic metres, or the range a meshed curve leaves it in
  double height = 0;  // the height of the product's box, where it tells the profile's turn
};

void PrintTo(const Swept& c, std::ostream* os) { *os << c.name; }

// Each backend's meshes of the fixture, the SDK's (in millimetres, scaled by its view) brought to metres.
struct Loaded {
  morvtest::Meshes meshes;
  double scale = 1;
};

const std::vector<Loaded>& loaded() {
  static const std::vector<Loaded> both = [] {
    std::vector<Loaded> all;
    for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
      IFC::Init();
      std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(backend);
      int units = 6;
      EXPECT_TRUE(context->LoadIFC(morvtest::dataFile("ifc4/sweep_orientations.ifc").c_str(), units));
      Loaded one;
      context->ExportIFC(&morvtest::Meshes::collect, &one.meshes);
      one.scale = backend == IFC::Context::OdaIfc ? 1.08e3 : 1.0;
      IFC::Uninit();
      all.push_back(std::move(one));
    }
    return all;
  }();
  return both;
}

class SweepOrientations : public ::testing::TestWithParam<Swept> {};

TEST_P(SweepOrientations, CloseFacingOutwardsWithTheVolumeOfTheFilesValues) {
  const Swept& c = GetParam();
  for (const Loaded& backend : loaded()) {
    SCOPED_TRACE(backend.scale == 1 ? "IFC++" : "IFC SDK");
    const morvtest::Solid solid(backend.meshes, c.id);
    EXPECT_TRUE(solid.closedAndConsistent());
    const double volume = solid.volume() / (backend.scale * backend.scale * backend.scale);
    EXPECT_GE(volume, c.low - 1e-9 * c.low);
    EXPECT_LE(volume, c.high + 1e-9 * c.high);
    if (c.height > 0) {
      const auto [low, high] = solid.box();
      EXPECT_NEAR((high[2] - low[2]) / backend.scale, c.height, 1e-9);
    }
  }
}

const double kSlanted = 0.5 * 2 / std::sqrt(1.09);
// A quarter turn (1.5707963) of 0.5 m2 at 1.5 m from the axis, and the chords of at least 6 segments an arc
// under it.
const double kRevolved = 0.5 * 1.5 * 1.5707963,
             kRevolvedChords = kRevolved * std::sin(1.5707963 / 6) / (1.5707963 / 6);
// A disk of radius 0.1 along 2 m, and the 14-gon that stands for it.
const double kDisk = M_PI * 0.01 * 2, kDiskPolygon = 7 * std::sin(2 * M_PI / 14) * 0.01 * 2;

INSTANTIATE_TEST_SUITE_P(
    Fixture, SweepOrientations,
    ::testing::Values(Swept{"ExtrudedDownwards", 50, 1, 1, 2}, Swept{"ClockwiseProfile", 51, 1, 1, 2},
                      Swept{"ClockwiseProfileDownwards", 52, 1, 1, 2},
                      Swept{"UnnormalisedDirection", 53, kSlanted, kSlanted, 2 / std::sqrt(1.09)},
                      Swept{"MirroredInX", 54, 1, 1, 2}, Swept{"ClippedThenMirrored", 55, 0.7, 0.7},
                      Swept{"MirroredInZ", 56, 1, 1, 2}, Swept{"MirroredByNonUniformScale", 57, 1, 1, 2},
                      Swept{"Revolved", 58, kRevolvedChords, kRevolved},
                      Swept{"RevolvedByANegativeAngle", 59, kRevolvedChords, kRevolved},
                      Swept{"RevolvedAboutTheAxisReversed", 60, kRevolvedChords, kRevolved},
                      Swept{"SweptDisk", 61, kDiskPolygon, kDisk}, Swept{"SweptDiskReversed", 62, kDiskPolygon, kDisk},
                      // The 300 of the profile's x stand along the fixed reference, upwards.
                      Swept{"FixedReferenceStraight", 63, 0.12, 0.12, 0.3},
                      Swept{"FixedReferenceCorner", 64, 0.21, 0.21, 0.3},
                      Swept{"FixedReferenceCornerReversed", 65, 0.21, 0.21, 0.3},
                      Swept{"OnAPlane", 66, 0.21, 0.21, 0.3}, Swept{"OnAPlaneReversed", 67, 0.21, 0.21, 0.3},
                      Swept{"OnAPlaneFacingDown", 68, 0.21, 0.21, 0.3},
                      // Closed shells the file winds inwards.
                      Swept{"TriangulatedFaceSetWoundInwards", 69, 1, 1, 2},
                      Swept{"PolygonalFaceSetWoundInwards", 70, 1, 1, 2},
                      Swept{"FacetedBrepWoundInwards", 71, 1, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
