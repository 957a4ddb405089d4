// Products clipped by chains of half spaces as other producers write them (slivers a fraction of a millimetre
// wide, unnormalised planes, boxed and polygonal bounded half spaces agreeing either way, turned positions),
// through both backends: closed meshes facing outwards that enclose the volume worked out by hand from the
// file's values, every cut made.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Context/IfcContext.h"
#include "IfcTestSupport.h"

namespace {

struct ClippedProduct {
  const char* name;
  const char* file;
  int id;
  double volume;  // in cubic metres
};

void PrintTo(const ClippedProduct& c, std::ostream* os) { *os << c.name; }

// The volume of what the meshes of one product enclose, and whether they close facing outwards; the SDK's
// backend draws in the file's millimetres, moved and scaled by its view.
struct Delivered {
  double volume = 0;
  bool closed = false;
};

Delivered deliveredBy(IFC::Context::Type backend, const std::string& file, int id, std::wstring& error) {
  IFC::Init();
  std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(backend);
  int units = 6;  // metres; the SDK's backend keeps the file's unit
  EXPECT_TRUE(context->LoadIFC(morvtest::wide(file).c_str(), units));
  morvtest::Meshes meshes;
  context->ExportIFC(&morvtest::Meshes::collect, &meshes);
  context->GetError(error);
  IFC::Uninit();
  const bool sdk = backend == IFC::Context::OdaIfc;
  const morvtest::Solid solid(meshes, id);
  const double scale = sdk ? 1.08 * 1e3 : 1.0;
  return {solid.volume() / (scale * scale * scale), solid.closedAndConsistent()};
}

class ClippingChains : public ::testing::TestWithParam<ClippedProduct> {};

TEST_P(ClippingChains, EncloseTheVolumeOfTheFilesValuesThroughBothBackends) {
  const ClippedProduct& c = GetParam();
  for (IFC::Context::Type backend : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    SCOPED_TRACE(backend == IFC::Context::IfcPlusPlus ? "IFC++" : "IFC SDK");
    std::wstring error;
    const Delivered delivered = deliveredBy(backend, morvtest::dataPath(c.file), c.id, error);
    EXPECT_TRUE(delivered.closed);
    EXPECT_NEAR(delivered.volume, c.volume, 1e-6 * c.volume);
    EXPECT_EQ(error.find(L"could not be made"), std::wstring::npos) << std::string(error.begin(), error.end());
    EXPECT_EQ(error.find(L"uncut"), std::wstring::npos) << std::string(error.begin(), error.end());
  }
}

// The wall's third plane: its axis (0.0081, 0, 0.025756553) tilts it by this slope along x.
const double kSlope = 0.0081 / 0.025756553;

// The beam, 0.2 x 3.713 x 5.79, loses from its start x < 0.3 + 0.3 z and from its end x > 5.39 - z / 4, each
// as far as it reaches across z from -1.8565 to 1.8565.
const double kBeam = 0.2 * 3.713 * 5.79 - 0.2 * (0.3 * 2.8565 + 0.15 * (1.8565 * 1.8565 - 1)) -
                     0.2 * (0.4 * 3.4565 + (1.8565 * 1.8565 - 1.6 * 1.6) / 8);

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ClippingChains,
    ::testing::Values(
        // 5 x 0.3 x 3 less a slot 0.43 mm wide and 1 m deep, a corner under a slope of 0.75 (half of 2/3 by
        // 0.5), a corner under the unnormalised plane (half of 0.4 by 0.4 / slope) and two openings 0.9 x 1.2.
        ClippedProduct{"SliverPolygonTurnedPositionAndUnnormalisedPlane", "ifc2x3/clipping_chains.ifc", 50,
                       4.5 - 0.43e-3 * 0.3 * 1.0 - 0.3 * 0.5 * (2.0 / 3) * 0.5 - 0.3 * 0.5 * 0.4 * (0.4 / kSlope) -
                           2 * 0.9 * 1.2 * 0.3},
        ClippedProduct{"BeamClippedAtBothEndsAgreeingEitherWay", "ifc2x3/clipping_chains.ifc", 51, kBeam},
        // Boxed half spaces cut as their planes do, whatever their enclosures.
        ClippedProduct{"BeamClippedByBoxedHalfSpaces", "ifc2x3/clipping_chains.ifc", 52, kBeam},
        // 4 x 0.2 x 3 less a notch 1.2 long, 0.1 deep and 0.8 high from the top.
        ClippedProduct{"NotchByAHalfSpaceAgreeingWithItsNormal", "ifc2x3/clipping_chains.ifc", 53,
                       4 * 0.2 * 3 - 1.2 * 0.1 * 0.8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
