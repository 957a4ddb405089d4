// Loads and exports IFC files through IFC::Context as a host does and prints, per file, one JSON line: the
// load and export times of each run, the memory the first run added (its peak resident growth less the pages
// of the libraries it brought in, which are given apart), the products with their bounding boxes and the
// volumes their meshes enclose (metres, model coordinates) and the error text. The comparison scripts beside it
// read these lines.
//
// --dump writes every mesh of the first run as text (product, material, vertices, faces with their edge flags
// and normals) to PATH, one file after another, so that two builds can be compared mesh by mesh.
//
//   MorvIFCMeasure [--runs N] [--no-boxes] [--dump PATH] FILE...
//   MorvIFCMeasure --write-model PRODUCTS PATH [--mapped-breps|--terrain]   (writes a generated model, see
//       ModelGenerator.h; --mapped-breps: one of instanced faceted breps; --terrain: one terrain of about PRODUCTS
//       triangles)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Context/IfcContext.h"
#include "ModelGenerator.h"

namespace {

using Clock = std::chrono::steady_clock;

// The process's resident megabytes, and those of them that are pages of mapped files: the libraries' code and
// data, which the first load of a process brings in whatever the file's size.
struct Resident {
  double total = 0, files = 0;
};

Resident resident() {
  std::ifstream status("/proc/self/status");
  Resident out;
  std::string key;
  double kilobytes = 0;
  while (status >> key) {
    if (key == "VmRSS:" && status >> kilobytes) out.total = kilobytes / 1024.0;
    else if (key == "RssFile:" && status >> kilobytes) out.files = kilobytes / 1024.0;
  }
  return out;
}

// The process's peak resident megabytes since it started this program: unlike getrusage's, which keeps the peak
// of the program that started it (node, for the comparison script), when that was larger.
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kilobytes = 0;
  while (status >> key)
    if (key == "VmHWM:" && status >> kilobytes) return kilobytes / 1024.0;
  return 0;
}

struct Box {
  double low[3] = {1e300, 1e300, 1e300};
  double high[3] = {-1e300, -1e300, -1e300};
  double volume = 0;
};

struct Received {
  bool boxes = true;
  FILE* dump = nullptr;
  std::map<int, Box> products;
  size_t triangles = 0;
};

void onMesh(long, std::vector<std::vector<double>>& vertices, std::vector<long>& faces,
            std::vector<unsigned char>& edges, std::vector<std::vector<double>>& normals,
            const IFCDATA::material& material, int productId, void* user) {
  auto& received = *static_cast<Received*>(user);
  for (size_t i = 0; i < faces.size(); i += static_cast<size_t>(std::labs(faces[i])) + 1)
    if (faces[i] >= 3) received.triangles += static_cast<size_t>(faces[i]) - 2;
  if (received.dump) {
    std::fprintf(received.dump, "mesh %d material %.17g %.17g %.17g %.17g %d vertices %zu\n", productId, material.r,
                 material.g, material.b, material.a, material.id, vertices.size());
    for (const auto& v : vertices) std::fprintf(received.dump, "v %.17g %.17g %.17g\n", v[0], v[1], v[2]);
    size_t flag = 0, face = 0;
    for (size_t i = 0; i < faces.size(); i += static_cast<size_t>(std::labs(faces[i])) + 1, ++face) {
      std::fprintf(received.dump, "f");
      for (long k = 1; k <= std::labs(faces[i]); ++k)
        std::fprintf(received.dump, " %ld/%d", faces[i + static_cast<size_t>(k)],
                     flag < edges.size() ? static_cast<int>(edges[flag++]) : -1);
      if (face < normals.size())
        std::fprintf(received.dump, " n %.17g %.17g %.17g", normals[face][0], normals[face][1], normals[face][2]);
      std::fprintf(received.dump, "\n");
    }
  }
  Box& box = received.products[productId];
  if (!received.boxes) return;
  for (const auto& v : vertices)
    for (int k = 0; k < 3; ++k) {
      box.low[k] = std::min(box.low[k], v[static_cast<size_t>(k)]);
      box.high[k] = std::max(box.high[k], v[static_cast<size_t>(k)]);
    }
  // The volume the faces enclose, each face a fan of triangles from its first corner, measured from the mesh's
  // first vertex: from the origin, georeferenced coordinates (hundreds of kilometres) would cancel away the
  // volume of a small product.
  if (vertices.empty()) return;
  const std::vector<double> origin = vertices.front();
  auto from = [&](long index) {
    const auto& v = vertices[static_cast<size_t>(index)];
    return std::array<double, 3>{v[0] - origin[0], v[1] - origin[1], v[2] - origin[2]};
  };
  for (size_t i = 0; i < faces.size(); i += static_cast<size_t>(std::labs(faces[i])) + 1)
    for (long k = 2; k < faces[i]; ++k) {
      const auto a = from(faces[i + 1]);
      const auto b = from(faces[i + static_cast<size_t>(k)]);
      const auto c = from(faces[i + static_cast<size_t>(k) + 1]);
      box.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
    }
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c == '\n') out += "\\n";
    else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

void measure(const std::string& file, int runs, bool boxes, FILE* dump) {
  const std::wstring path(file.begin(), file.end());
  std::vector<double> loads, exports;
  double added = 0, library = 0;
  Received received;
  received.boxes = boxes;
  received.dump = dump;
  if (dump) std::fprintf(dump, "file %s\n", file.c_str());
  std::wstring error;
  bool loaded = true;
  for (int run = 0; run < runs && loaded; ++run) {
    const Resident before = resident();
    std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(IFC::Context::IfcPlusPlus);
    int units = 0;
    const auto start = Clock::now();
    loaded = context->LoadIFC(path.c_str(), units);
    const auto loadedAt = Clock::now();
    Received counting;
    counting.boxes = false;
    Received& target = run == 0 ? received : counting;
    if (loaded) context->ExportIFC(&onMesh, &target);
    const auto exportedAt = Clock::now();
    loads.push_back(std::chrono::duration<double, std::milli>(loadedAt - start).count());
    exports.push_back(std::chrono::duration<double, std::milli>(exportedAt - loadedAt).count());
    if (run == 0) {
      library = resident().files - before.files;
      added = peakMegabytes() - before.total - library;
      context->GetError(error);
    }
  }
  std::printf("{\"file\":%s,\"loaded\":%s,\"load_ms\":[", jsonString(file).c_str(), loaded ? "true" : "false");
  for (size_t i = 0; i < loads.size(); ++i) std::printf("%s%.3f", i ? "," : "", loads[i]);
  std::printf("],\"export_ms\":[");
  for (size_t i = 0; i < exports.size(); ++i) std::printf("%s%.3f", i ? "," : "", exports[i]);
  std::printf("],\"added_mb\":%.1f,\"library_mb\":%.1f,\"products\":%zu,\"triangles\":%zu,\"errors\":%s,\"boxes\":{",
              added, library, received.products.size(), received.triangles, jsonString(narrow(error)).c_str());
  bool first = true;
  for (const auto& [id, box] : received.products) {
    if (!boxes) break;
    // Every digit: georeferenced coordinates need nine or more for millimetres.
    std::printf("%s\"%d\":[%.17g,%.17g,%.17g,%.17g,%.17g,%.17g]", first ? "" : ",", id, box.low[0], box.low[1],
                box.low[2], box.high[0], box.high[1], box.high[2]);
    first = false;
  }
  std::printf("},\"volumes\":{");
  first = true;
  for (const auto& [id, box] : received.products) {
    if (!boxes) break;
    std::printf("%s\"%d\":%.17g", first ? "" : ",", id, box.volume);
    first = false;
  }
  std::printf("}}\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  bool boxes = true;
  FILE* dump = nullptr;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--write-model" && i + 2 < argc) {
      const auto count = static_cast<size_t>(std::atoll(argv[i + 1]));
      const std::string kind = i + 3 < argc ? argv[i + 3] : "";
      const std::string model = kind == "--mapped-breps" ? morvbench::GenerateMappedBrepModel(count)
                                : kind == "--terrain"    ? morvbench::GenerateTerrainModel(count)
                                                         : morvbench::GenerateModel(count);
      std::ofstream out(argv[i + 2], std::ios::binary);
      out << model;
      return out ? 0 : 1;
    }
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--no-boxes") boxes = false;
    else if (arg == "--dump" && i + 1 < argc) {
      dump = std::fopen(argv[++i], "w");
      if (!dump) {
        std::fprintf(stderr, "cannot write %s\n", argv[i]);
        return 1;
      }
    }
    else files.push_back(arg);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: MorvIFCMeasure [--runs N] [--no-boxes] [--dump PATH] FILE...\n"
                         "       MorvIFCMeasure --write-model PRODUCTS PATH [--mapped-breps|--terrain]\n");
    return 2;
  }
  IFC::Init();
  for (const std::string& file : files) measure(file, runs, boxes, dump);
  if (dump) std::fclose(dump);
  IFC::Uninit();
  return 0;
}
