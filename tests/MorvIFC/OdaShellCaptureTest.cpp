// The capturing device of the backend on the IFC SDK, fed shells directly: what each callback receives.
#include <gtest/gtest.h>

#include "CmPalette.h"
#include "IfcTestSupport.h"
#include "OdaIfcBackend/UnderlayDevice.h"
#include "RxObjectImpl.h"

namespace {

using ODAIFC::IfcUnderlayDevice;

// Hands the device the traits data a test sets; the device's colour and transparency come from
// effectiveTraits.
struct Traits : OdGiConveyorContext {
  OdGiSubEntityTraitsData data;
  const OdGiSubEntityTraitsData& effectiveTraits() const override { return data; }
};

// Only the first six bytes are real; the 9s behind them would show in the captured edges if a
// shell were read past its entries.
const OdUInt8 kVisibility[16] = {1, 0, 1, 1, 1, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
// Two real normals; (7,7,7) behind them would show if a normal were taken past the faces.
const OdGeVector3d kNormals[4] = {{0, 0, 1}, {0, 0, -1}, {7, 7, 7}, {7, 7, 7}};

// A capturing device with traits in effect, and edge and face data longer than any shell here needs.
struct DeviceFixture {
  morvtest::Meshes meshes;
  std::vector<morvtest::Mesh>& captured = meshes.meshes;
  Traits traits;
  OdStaticRxObject<IfcUnderlayDevice> device;
  OdGiEdgeData edges;
  OdGiFaceData faces;
  // Capturing must be on and the product id non-zero, or shellProc captures nothing.
  DeviceFixture() {
    edges.setVisibility(kVisibility);
    faces.setNormals(kNormals);
    device.callback = &morvtest::Meshes::collect;
    device.user = &meshes;
    device.capturing = true;
    device.currentProductId = 42;
    device.setDrawContext(&traits);
  }
};

const OdGePoint3d kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Each triangle is a count of 3 followed by its three indices: 8 entries for two faces.
const OdInt32 kTwoTriangles[8] = {3, 0, 1, 2, 3, 0, 2, 3};

TEST(OdaShellCapture, CopiesFacesAndTakesOneEdgeByteAndNormalPerEntry) {
  DeviceFixture f;
  // Two triangles take 3 edge bytes each, 6 in all, and one normal each, 2 in all.
  f.device.shellProc(4, kSquare, 8, kTwoTriangles, &f.edges, &f.faces);
  ASSERT_EQ(f.captured.size(), 1u);
  const morvtest::Mesh& c = f.captured[0];
  EXPECT_EQ(c.vertexCount, 4);
  EXPECT_EQ(c.vertices[2], (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(c.faces, (std::vector<long>{3, 0, 1, 2, 3, 0, 2, 3}));
  EXPECT_EQ(c.edges, (std::vector<unsigned char>{1, 0, 1, 1, 1, 0}));
  EXPECT_EQ(c.normals, (std::vector<std::vector<double>>{{0, 0, 1}, {0, 0, -1}}));
  EXPECT_EQ(c.productId, 42);
}

// A negative count is a hole of the face before: copied as it is, its edges and its normal counted.
TEST(OdaShellCapture, HoleLoopsCountAsEntries) {
  DeviceFixture f;
  const OdInt32 withHole[8] = {4, 0, 1, 2, 3, -3, 0, 1};
  // The list is two entries short of its hole loop's indices: counting stops where the data ends.
  f.device.shellProc(4, kSquare, 8, withHole, &f.edges, &f.faces);
  ASSERT_EQ(f.captured.size(), 1u);
  EXPECT_EQ(f.captured[0].faces, (std::vector<long>{4, 0, 1, 2, 3, -3, 0, 1}));
  EXPECT_EQ(f.captured[0].edges.size(), 4u);
  EXPECT_EQ(f.captured[0].normals.size(), 1u);

  const OdInt32 complete[9] = {4, 0, 1, 2, 3, -3, 0, 1, 2};
  // With the hole complete: 4 + 3 = 7 edge bytes, and the hole takes a normal of its own, 2 in
  // all.
  f.device.shellProc(4, kSquare, 9, complete, &f.edges, &f.faces);
  EXPECT_EQ(f.captured[1].edges.size(), 7u);
  EXPECT_EQ(f.captured[1].normals.size(), 2u);
}

TEST(OdaShellCapture, WithoutEdgeOrFaceDataTheVectorsStayEmpty) {
  DeviceFixture f;
  // Without edge or face data the device is given null pointers, yet the shell is still captured.
  f.device.shellProc(4, kSquare, 8, kTwoTriangles);
  ASSERT_EQ(f.captured.size(), 1u);
  EXPECT_TRUE(f.captured[0].edges.empty());
  EXPECT_TRUE(f.captured[0].normals.empty());
  OdGiEdgeData noVisibility;
  OdGiFaceData noNormals;
  // An empty shell is captured too, with empty vertices and faces.
  f.device.shellProc(0, nullptr, 0, nullptr, &noVisibility, &noNormals);
  ASSERT_EQ(f.captured.size(), 2u);
  EXPECT_TRUE(f.captured[1].vertices.empty());
  EXPECT_TRUE(f.captured[1].faces.empty());
}

TEST(OdaShellCapture, NothingBeforeTheFirstEntityOrWhileNotCapturing) {
  DeviceFixture f;
  // Product id 0 and capturing off each suppress capture; the polyline is not captured either.
  f.device.currentProductId = 0;
  f.device.shellProc(4, kSquare, 8, kTwoTriangles);
  f.device.currentProductId = 5;
  f.device.capturing = false;
  f.device.shellProc(4, kSquare, 8, kTwoTriangles);
  f.device.polylineProc(4, kSquare);
  EXPECT_TRUE(f.captured.empty());
}

struct MaterialCase {
  const char* name;
  OdCmEntityColor color;
  OdCmTransparency transparency;
  IFCDATA::material expected;
};

void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.name; }

class OdaShellMaterial : public ::testing::TestWithParam<MaterialCase> {};

// Colour bytes over 256, opacity alpha over 255 only for a transparency by alpha.
TEST_P(OdaShellMaterial, ComesFromTheEffectiveTraits) {
  DeviceFixture f;
  f.traits.data.setTrueColor(GetParam().color);
  f.traits.data.setTransparency(GetParam().transparency);
  f.device.shellProc(4, kSquare, 8, kTwoTriangles);
  ASSERT_EQ(f.captured.size(), 1u);
  const IFCDATA::material& m = f.captured[0].material;
  const IFCDATA::material& e = GetParam().expected;
  EXPECT_DOUBLE_EQ(m.r, e.r);
  EXPECT_DOUBLE_EQ(m.g, e.g);
  EXPECT_DOUBLE_EQ(m.b, e.b);
  EXPECT_DOUBLE_EQ(m.a, e.a);
  EXPECT_EQ(m.id, 0);
}

// Red and green come out as 255/256 and 128/256 = 0.5, not 1 and 0.5. An alpha of 127 gives
// 127/255; by layer and by block leave the shell opaque.
INSTANTIATE_TEST_SUITE_P(
    Traits, OdaShellMaterial,
    ::testing::Values(
        MaterialCase{"alpha", OdCmEntityColor(255, 128, 0), OdCmTransparency(OdUInt8(127)), {255 / 256.0, 0.5, 0, 127 / 255.0, 0}},
        MaterialCase{"by_layer", OdCmEntityColor(255, 128, 0), OdCmTransparency(), {255 / 256.0, 0.5, 0, 1.0, 0}},
        MaterialCase{"by_block", OdCmEntityColor(0, 0, 255), OdCmTransparency(OdCmTransparency::kByBlock), {0, 0, 255 / 256.0, 1.0, 0}}));

TEST(OdaPalette, ForegroundAgainstTheBackground) {
  // Index 7 takes the colour against the background: black on white and on light grey, white on
  // black. Index 1 stays red.
  const ODCOLORREF* white = odcmAcadPalette(0xFFFFFF);
  EXPECT_EQ(white[7], ODRGB(0, 0, 0));
  EXPECT_EQ(white[1], ODRGB(255, 0, 0));
  EXPECT_EQ(odcmAcadPalette(0x000000)[7], ODRGB(255, 255, 255));
  EXPECT_EQ(odcmAcadPalette(0xC0C0C0)[7], ODRGB(0, 0, 0));
}

}  // namespace
