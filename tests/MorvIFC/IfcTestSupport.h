// Shared helpers of the MorvIFC tests: fixture paths, a mesh callback that keeps what it receives, and the
// solid its meshes make.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Context/IfcContext.h"
#include "IfcData/IfcData.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"

namespace morvtest {

inline std::string dataPath(const std::string& relative) {
  const char* root = std::getenv("MORV_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/ifc/" + relative;
}

inline std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

inline std::wstring dataFile(const std::string& relative) { return wide(dataPath(relative)); }

// A file with texts replaced (each must occur), written to a temporary file whose path is answered.
inline std::wstring fileVariant(const std::string& path, const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& replacements) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  std::string text = content.str();
  for (const auto& [from, to] : replacements) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  const std::string variant = ::testing::TempDir() + name + ".ifc";
  std::ofstream(variant, std::ios::binary) << text;
  return wide(variant);
}

// A fixture of tests/data with texts replaced, as fileVariant.
inline std::wstring fixtureVariant(const std::string& relative, const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& replacements) {
  return fileVariant(dataPath(relative), name, replacements);
}

// The corpus folder of real IFC files, or empty when it is absent.
inline std::string corpusDir() {
  const char* root = std::getenv("MORV_CORPUS");
  return root ? std::string(root) + "/ifc" : std::string();
}

// A corpus file's name as a test's name: its letters and digits, others as underscores.
inline std::string corpusName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(info.param.find_last_of('/') + 1);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The .ifc files of the corpus: its own folder's, then those of other producers (more/ifc beside it), each folder
// sorted; none from a folder that is absent. largest: files of more bytes are left out (for checks too dear for
// the largest files under the sanitizers).
inline std::vector<std::string> corpusFiles(long long largest = -1) {
  std::vector<std::string> files;
  const char* root = std::getenv("MORV_CORPUS");
  if (!root) return files;
  for (const std::string& dir : {std::string(root) + "/ifc", std::string(root) + "/more/ifc"}) {
    std::vector<std::string> found;
    if (DIR* folder = opendir(dir.c_str())) {
      while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".ifc") != 0) continue;
        const std::string path = dir + "/" + name;
        if (largest >= 0 && static_cast<long long>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg()) > largest)
          continue;
        found.push_back(path);
      }
      closedir(folder);
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

// Whether the text names the instance as "#id=" (not as part of a longer number).
inline bool names(const std::wstring& text, int id) {
  const std::wstring name = L"#" + std::to_wstring(id) + L"=";
  for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1))
    if (at == 0 || !std::iswdigit(text[at - 1])) return true;
  return false;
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

using Point = std::array<double, 3>;

// The volume a tetrahedron from the origin over the triangle a, b, c holds, signed by the triangle's turn.
template <typename P>
double coneVolume(const P& a, const P& b, const P& c) {
  return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
}

// The volume each product's delivered meshes enclose, as they come (vertices not merged), each mesh measured from
// its first vertex: from the origin, georeferenced coordinates would cancel away most digits of a small volume.
inline std::map<int, double> productVolumes(const Meshes& meshes) {
  std::map<int, double> volumes;
  for (const auto& mesh : meshes.meshes) {
    double& volume = volumes[mesh.productId];
    if (mesh.vertices.empty()) continue;
    const std::vector<double>& origin = mesh.vertices.front();
    auto at = [&](long index) {
      const std::vector<double>& v = mesh.vertices[static_cast<size_t>(index)];
      return Point{v[0] - origin[0], v[1] - origin[1], v[2] - origin[2]};
    };
    for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1)
      for (size_t k = 2; k < static_cast<size_t>(mesh.faces[i]); ++k)
        volume += coneVolume(at(mesh.faces[i + 1]), at(mesh.faces[i + k]), at(mesh.faces[i + k + 1]));
  }
  return volumes;
}

// The exported meshes, or those of one product, as polygons over vertices merged by position (exports split
// vertices by normal).
struct Solid {
  std::vector<Point> points;
  std::vector<std::vector<int>> polygons;

  explicit Solid(const Meshes& meshes, int productId = -1) {
    std::map<std::array<long long, 3>, int> index;
    for (const auto& mesh : meshes.meshes) {
      if (productId >= 0 && mesh.productId != productId) continue;
      std::vector<int> merged;
      for (const auto& v : mesh.vertices) {
        const std::array<long long, 3> key{std::llround(v[0] * 1e7), std::llround(v[1] * 1e7), std::llround(v[2] * 1e7)};
        auto [slot, fresh] = index.try_emplace(key, static_cast<int>(points.size()));
        if (fresh) points.push_back({v[0], v[1], v[2]});
        merged.push_back(slot->second);
      }
      for (size_t i = 0; i < mesh.faces.size(); i += static_cast<size_t>(mesh.faces[i]) + 1) {
        std::vector<int> polygon;
        for (long k = 1; k <= mesh.faces[i]; ++k) polygon.push_back(merged[static_cast<size_t>(mesh.faces[i + static_cast<size_t>(k)])]);
        polygons.push_back(polygon);
      }
    }
  }

  // The lowest and the highest coordinates of the points.
  std::pair<Point, Point> box() const {
    Point low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const Point& p : points)
      for (size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    return {low, high};
  }

  // Every edge is met once in each direction: the mesh is closed and its polygons turn alike.
  bool closedAndConsistent() const {
    std::map<std::pair<int, int>, int> uses;
    for (const auto& polygon : polygons)
      for (size_t i = 0; i < polygon.size(); ++i) ++uses[{polygon[i], polygon[(i + 1) % polygon.size()]}];
    for (const auto& [edge, count] : uses) {
      auto back = uses.find({edge.second, edge.first});
      if (count != 1 || back == uses.end() || back->second != 1) return false;
    }
    return !uses.empty();
  }

  // Positive when the polygons face outwards.
  double volume() const {
    double sum = 0;
    for (const auto& polygon : polygons)
      for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Point& a = points[static_cast<size_t>(polygon[0])];
        const Point& b = points[static_cast<size_t>(polygon[i])];
        const Point& c = points[static_cast<size_t>(polygon[i + 1])];
        sum += coneVolume(a, b, c);
      }
    return sum;
  }
};

// A parameterised test with the IFC SDK started around each case, as the backend on it needs.
template <typename Param>
class IfcStartedTest : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override { IFC::Init(); }
  void TearDown() override { IFC::Uninit(); }
};

// The ids less those lost.
inline std::set<int> without(std::set<int> ids, const std::set<int>& lost) {
  for (int id : lost) ids.erase(id);
  return ids;
}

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
