// The geometry conversion over several threads gives what the conversion on one thread gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"
#include "frontend/ModelConverter.h"
#include "IfcTestSupport.h"

// carve's global tag epoch; every carve routine that marks visited elements advances it.
extern int carveTagEpoch asm("_ZN5carve7tagable7s_countE");

namespace {

// What a load delivers, reduced to a form that does not depend on the order of conversion: per product its
// meshes' sizes, their sorted vertex coordinates, and each mesh's face list with its edge flags.
struct Summary {
  std::map<int, std::vector<std::vector<double>>> vertices;
  std::map<int, std::vector<size_t>> faceListSizes;
  std::map<int, std::vector<std::vector<long>>> facesAndFlags;
  std::wstring errors;
  bool operator==(const Summary& other) const {
    return vertices == other.vertices && faceListSizes == other.faceListSizes &&
           facesAndFlags == other.facesAndFlags && errors == other.errors;
  }
};

Summary loadWith(const std::wstring& path, unsigned threads) {
  IFCPP::ContextData data;
  int units = 4;
  EXPECT_TRUE(IFCPP::LoadModel(path.c_str(), data, units, threads));
  morvtest::Meshes meshes;
  IFCPP::ExportIFC(&data, &morvtest::Meshes::collect, &meshes);
  Summary summary;
  for (const auto& mesh : meshes.meshes) {
    auto& points = summary.vertices[mesh.productId];
    for (const auto& v : mesh.vertices)
      points.push_back({std::round(v[0] * 1e3) / 1e3, std::round(v[1] * 1e3) / 1e3, std::round(v[2] * 1e3) / 1e3});
    summary.faceListSizes[mesh.productId].push_back(mesh.faces.size());
    std::vector<long>& list = summary.facesAndFlags[mesh.productId].emplace_back(mesh.faces);
    list.insert(list.end(), mesh.edges.begin(), mesh.edges.end());
  }
  for (auto& [id, points] : summary.vertices) std::sort(points.begin(), points.end());
  for (auto& [id, sizes] : summary.faceListSizes) std::sort(sizes.begin(), sizes.end());
  for (auto& [id, lists] : summary.facesAndFlags) std::sort(lists.begin(), lists.end());
  summary.errors = data.errorText;
  return summary;
}

std::vector<std::wstring> models() {
  // Advanced breps are built by OpenCASCADE on threads of their own before the conversion.
  std::vector<std::wstring> paths{morvtest::dataFile("ifc4/styled.ifc"), morvtest::dataFile("ifc2x3/box_millimetre.ifc"),
                                  morvtest::dataFile("ifc4/advanced_brep_products.ifc")};
  const std::string corpus = morvtest::corpusDir();
  if (!corpus.empty()) {
    // A house whose walls have window and door openings cut by carve's Boolean operations.
    const std::string house = corpus + "/IfcOpenHouse_IFC4.ifc";
    if (FILE* file = std::fopen(house.c_str(), "rb")) {
      std::fclose(file);
      paths.push_back(morvtest::wide(house));
    }
  }
  return paths;
}

TEST(ParallelConversion, GivesWhatOneThreadGivesUnderRepeatedLoads) {
  for (const auto& path : models()) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    const Summary serial = loadWith(path, 1);
    ASSERT_FALSE(serial.vertices.empty());
    for (int round = 0; round < 3; ++round)
      for (unsigned threads : {2u, 8u}) EXPECT_TRUE(loadWith(path, threads) == serial) << threads << " threads";
  }
}

TEST(ParallelConversion, EdgesMetByMoreThanTwoFacesAreFlaggedAlikeOnEveryLoad) {
  // carve joins the faces at such an edge in an order set by where they lie in memory, which differs from load
  // to load and with the threads; the flags must not.
  std::vector<std::wstring> paths{morvtest::dataFile("ifc4/shared_edges.ifc")};
  if (const char* root = std::getenv("MORV_CORPUS")) {
    const std::string house = std::string(root) + "/more/ifc/House.ifc";
    if (FILE* file = std::fopen(house.c_str(), "rb")) {
      std::fclose(file);
      paths.push_back(morvtest::wide(house));
    }
  }
  for (const auto& path : paths) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    const Summary first = loadWith(path, 1);
    ASSERT_FALSE(first.facesAndFlags.empty());
    for (int round = 0; round < 3; ++round)
      for (unsigned threads : {1u, 6u}) EXPECT_TRUE(loadWith(path, threads) == first) << threads << " threads";
  }
}

TEST(ParallelConversion, NeverAdvancesCarvesSharedTagEpoch) {
  // The epoch is one global counter; were a conversion to advance it while another thread walks its own
  // tagged elements, that walk would go wrong. The conversion must not reach such routines at all.
  const int before = carveTagEpoch;
  for (const auto& path : models()) loadWith(path, 4);
  EXPECT_EQ(carveTagEpoch, before);
}

}  // namespace

namespace {

TEST(ParallelConversion, SmallModelsStayOnOneThread) {
  using IfcFrontEnd::ModelConverter;
  EXPECT_EQ(ModelConverter::defaultThreadCount(0), 1u);
  EXPECT_EQ(ModelConverter::defaultThreadCount(ModelConverter::kProductsPerThread * 2 - 1), 1u);
  const unsigned many = ModelConverter::defaultThreadCount(ModelConverter::kProductsPerThread * 1000);
  EXPECT_GE(many, 1u);
  EXPECT_LE(many, 16u);
}

}  // namespace

namespace {

// What a load delivers to the last bit: per product a digest of its meshes' vertices and faces as delivered, in
// their order, and the volume its meshes enclose.
struct Delivered {
  std::map<int, std::uint64_t> digests;
  std::map<int, double> volumes;
  std::wstring errors;
};

void mix(std::uint64_t& digest, std::uint64_t value) { digest = (digest ^ value) * 0x100000001b3ULL; }

Delivered deliveredBy(const std::string& path, int units, unsigned threads) {
  IFCPP::ContextData data;
  EXPECT_TRUE(IFCPP::LoadModel(morvtest::wide(path).c_str(), data, units, threads));
  morvtest::Meshes meshes;
  IFCPP::ExportIFC(&data, &morvtest::Meshes::collect, &meshes);
  Delivered delivered;
  for (const auto& mesh : meshes.meshes) {
    std::uint64_t& digest = delivered.digests.try_emplace(mesh.productId, 0xcbf29ce484222325ULL).first->second;
    for (const auto& v : mesh.vertices)
      for (double coordinate : v) {
        std::uint64_t bits;
        std::memcpy(&bits, &coordinate, sizeof bits);
        mix(digest, bits);
      }
    for (long index : mesh.faces) mix(digest, static_cast<std::uint64_t>(index));
  }
  delivered.volumes = morvtest::productVolumes(meshes);
  delivered.errors = data.errorText;
  return delivered;
}

bool largeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long long>(in.tellg()) > 2'500'000;
}

class CorpusRepeatability : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusRepeatability, GivesTheSameMeshesOnEveryRunAndThreadCountAndTheSameShapesInEveryUnit) {
  const std::string& file = GetParam();
  const int metre = 6, millimetre = 4;
  const Delivered reference = deliveredBy(file, metre, 1);
  ASSERT_FALSE(reference.digests.empty());
  const Delivered threaded = deliveredBy(file, metre, 0);
  EXPECT_TRUE(threaded.digests == reference.digests) << "metres on all threads";
  EXPECT_EQ(threaded.errors, reference.errors);
  // A large file is checked on its threads in metres alone: each further load of it takes half a minute or more
  // under the sanitizers on two cores, and the units are checked on the others.
  if (largeFile(file)) return;
  const Delivered millimetres = deliveredBy(file, millimetre, 1);
  EXPECT_TRUE(deliveredBy(file, millimetre, 0).digests == millimetres.digests) << "millimetres on all threads";
  EXPECT_EQ(millimetres.errors, reference.errors);
  ASSERT_EQ(millimetres.volumes.size(), reference.volumes.size());
  for (const auto& [id, volume] : reference.volumes) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(millimetres.volumes.at(id) * 1e-9, volume, 1e-9 * std::abs(volume) + 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRepeatability, ::testing::ValuesIn(morvtest::corpusFiles()), morvtest::corpusName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusRepeatability);

}  // namespace
