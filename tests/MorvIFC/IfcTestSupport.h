// Shared helpers of the MorvIFC tests: fixture paths and a mesh callback that keeps what it receives.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "IfcData/IfcData.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"

namespace morvtest {

inline std::string dataPath(const std::string& relative) {
  const char* root = std::getenv("MORV_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/ifc/" + relative;
}

inline std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

inline std::wstring dataFile(const std::string& relative) { return wide(dataPath(relative)); }

// A fixture with texts replaced (each must occur), written to a temporary file whose path is answered.
inline std::wstring fixtureVariant(const std::string& relative, const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& replacements) {
  std::ifstream in(dataPath(relative), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  for (const auto& [from, to] : replacements) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  const std::string path = ::testing::TempDir() + name + ".ifc";
  std::ofstream(path, std::ios::binary) << text;
  return wide(path);
}

// The corpus folder of real IFC files, or empty when it is absent.
inline std::string corpusDir() {
  const char* root = std::getenv("MORV_CORPUS");
  return root ? std::string(root) + "/ifc" : std::string();
}

// The .ifc files of the corpus folder, sorted; none when it is absent.
inline std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  const std::string dir = corpusDir();
  if (DIR* folder = dir.empty() ? nullptr : opendir(dir.c_str())) {
    while (dirent* entry = readdir(folder)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ifc") == 0) files.push_back(dir + "/" + name);
    }
    closedir(folder);
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Mesh {
  long vertexCount;
  std::vector<std::vector<double>> vertices;
  std::vector<long> faces;
  std::vector<unsigned char> edges;
  std::vector<std::vector<double>> normals;
  IFCDATA::material material;
  int productId;
};

struct Meshes {
  std::vector<Mesh> meshes;
  std::vector<double> progressSeen;  // progress read through progressOf at each callback
  double (*progressOf)(void*) = nullptr;
  void* handle = nullptr;

  static void collect(long vertexCount, std::vector<std::vector<double>>& vertices, std::vector<long>& faces,
                      std::vector<unsigned char>& edges, std::vector<std::vector<double>>& normals,
                      const IFCDATA::material& material, int productId, void* user) {
    auto& self = *static_cast<Meshes*>(user);
    self.meshes.push_back({vertexCount, vertices, faces, edges, normals, material, productId});
    if (self.progressOf) self.progressSeen.push_back(self.progressOf(self.handle));
  }

  size_t triangles() const {
    size_t count = 0;
    for (const auto& mesh : meshes)
      for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1)
        count += mesh.faces[i] >= 3 ? static_cast<size_t>(mesh.faces[i]) - 2 : 0;
    return count;
  }

  std::vector<const Mesh*> ofProduct(int id) const {
    std::vector<const Mesh*> found;
    for (const auto& mesh : meshes)
      if (mesh.productId == id) found.push_back(&mesh);
    return found;
  }
};

// A context of the IFC++ backend, freed with the test.
struct Handle {
  void* h = IFCPP::CreateIFCContext();
  ~Handle() { IFCPP::FreeIFC(h); }
  bool load(const std::wstring& path, int& units) { return IFCPP::LoadIFC(path.c_str(), h, units); }
  bool load(const std::wstring& path) {
    int units = 0;
    return load(path, units);
  }
  Meshes meshes() {
    Meshes out;
    IFCPP::ExportIFC(h, &Meshes::collect, &out);
    return out;
  }
  std::wstring error() {
    std::wstring text;
    IFCPP::GetError(h, text);
    return text;
  }
};

}  // namespace morvtest
