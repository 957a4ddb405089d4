// Every real IFC file of the shared corpus loads, and its meshes are well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcTestSupport.h"

namespace {

TEST(IfcCorpus, EveryFileLoadsAndDeliversWellFormedMeshes) {
  const auto files = morvtest::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << morvtest::corpusDir();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    void* handle = IFCPP::CreateIFCContext();
    int units = 0;
    ASSERT_TRUE(IFCPP::LoadIFC(morvtest::wide(file).c_str(), handle, units));
    morvtest::Meshes meshes;
    IFCPP::ExportIFC(handle, &morvtest::Meshes::collect, &meshes);
    IFCPP::FreeIFC(handle);

    std::set<int> products;
    for (const auto& mesh : meshes.meshes) {
      products.insert(mesh.productId);
      ASSERT_EQ(static_cast<size_t>(mesh.vertexCount), mesh.vertices.size());
      size_t faces = 0, flags = 0;
      for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1, ++faces) {
        ASSERT_GE(mesh.faces[i], 3);
        ASSERT_LE(i + static_cast<size_t>(mesh.faces[i]), mesh.faces.size() - 1);
        flags += static_cast<size_t>(mesh.faces[i]);
        for (long k = 1; k <= mesh.faces[i]; ++k) ASSERT_LT(static_cast<size_t>(mesh.faces[i + k]), mesh.vertices.size());
      }
      ASSERT_EQ(faces, mesh.normals.size());
      ASSERT_EQ(flags, mesh.edges.size());
    }
    std::printf("%s: unit code %d, %zu products with meshes, %zu meshes, %zu triangles\n", file.c_str(), units,
                products.size(), meshes.meshes.size(), meshes.triangles());
  }
}

}  // namespace
