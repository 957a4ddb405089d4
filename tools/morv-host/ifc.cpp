// morv-host ifc: loads an IFC file through a MorvIFC context, exports its meshes and can write them as OBJ + MTL.
#include <atomic>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "Context/IfcContext.h"
#include "Subcommand.h"

namespace {

struct Options {
  std::string file;
  int backend = 0;
  int units = 0;
  std::string obj;
};

// What the export delivered, and the OBJ being written when one was asked for.
struct Received {
  std::set<int> products;
  size_t meshes = 0;
  size_t vertices = 0;
  size_t faces = 0;
  size_t hiddenEdges = 0;
  std::ofstream* obj = nullptr;
  size_t objVertices = 0;
  size_t objNormals = 0;
  std::map<std::tuple<double, double, double, double, int>, std::string> materials;
};

std::wstring widen(const std::string& text) {
  std::wstring out;
  std::mbstate_t state{};
  const char* source = text.c_str();
  size_t length = std::mbsrtowcs(nullptr, &source, 0, &state);
  if (length == static_cast<size_t>(-1)) return std::wstring(text.begin(), text.end());
  out.resize(length);
  source = text.c_str();
  std::mbsrtowcs(&out[0], &source, length, &state);
  return out;
}

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t length = std::wcrtomb(buffer, c, &state);
    if (length == static_cast<size_t>(-1)) out += '?';
    else out.append(buffer, length);
  }
  return out;
}

void onMesh(long vertexCount, std::vector<std::vector<double>>& vertices, std::vector<long>& faces,
            std::vector<unsigned char>& edges, std::vector<std::vector<double>>& normals,
            const IFCDATA::material& material, int productId, void* user) {
  auto& received = *static_cast<Received*>(user);
  received.products.insert(productId);
  ++received.meshes;
  received.vertices += static_cast<size_t>(vertexCount);
  for (unsigned char visible : edges) received.hiddenEdges += visible ? 0 : 1;
  for (size_t i = 0; i < faces.size(); i += static_cast<size_t>(std::labs(faces[i])) + 1) ++received.faces;
  if (!received.obj) return;

  std::ofstream& obj = *received.obj;
  auto key = std::make_tuple(material.r, material.g, material.b, material.a, material.id);
  auto found = received.materials.find(key);
  if (found == received.materials.end())
    found = received.materials.emplace(key, "material" + std::to_string(received.materials.size())).first;
  obj << "g product" << productId << "\nusemtl " << found->second << "\n";
  for (const auto& v : vertices) obj << "v " << v[0] << ' ' << v[1] << ' ' << v[2] << "\n";
  for (const auto& n : normals) obj << "vn " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n";

  // A negative count marks a hole loop of the face before it; OBJ has no holes, so those loops are left out.
  size_t faceIndex = 0;
  for (size_t i = 0; i < faces.size(); ++faceIndex) {
    const long count = faces[i];
    const size_t length = static_cast<size_t>(std::labs(count));
    if (count >= 3 && i + length < faces.size() + 0) {
      obj << "f";
      for (size_t k = 1; k <= length; ++k) {
        obj << ' ' << received.objVertices + static_cast<size_t>(faces[i + k]) + 1;
        if (faceIndex < normals.size()) obj << "//" << received.objNormals + faceIndex + 1;
      }
      obj << "\n";
    }
    i += length + 1;
  }
  received.objVertices += vertices.size();
  received.objNormals += normals.size();
}

bool writeMtl(const std::string& path, const Received& received) {
  std::ofstream mtl(path);
  mtl.precision(6);
  for (const auto& [key, name] : received.materials) {
    const auto& [r, g, b, a, id] = key;
    mtl << "# style " << id << "\nnewmtl " << name << "\nKa " << r << ' ' << g << ' ' << b << "\nKd " << r << ' ' << g
        << ' ' << b << "\nKs 0 0 0\nd " << a << "\nillum 1\n\n";
  }
  return static_cast<bool>(mtl);
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int usageError(const char* message) {
  std::fprintf(stderr, "morv-host ifc: %s\nusage: morv-host ifc FILE [--backend 0|1] [--units CODE] [--obj OUT.obj]\n",
               message);
  return 2;
}

int runIfc(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (arg == "--backend" || arg == "--units" || arg == "--obj") {
      const std::string* v = value();
      if (!v) return usageError("an option lacks its value");
      if (arg == "--obj") options.obj = *v;
      else {
        char* end = nullptr;
        long number = std::strtol(v->c_str(), &end, 10);
        if (v->empty() || *end) return usageError("expected a number");
        (arg == "--backend" ? options.backend : options.units) = static_cast<int>(number);
      }
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      return usageError("more than one file given");
    }
  }
  if (options.file.empty()) return usageError("no file given");

  std::setlocale(LC_ALL, "");  // as a host application does; file names and messages follow the user's locale
  IFC::Init();
  std::shared_ptr<IFC::Context> context;
  try {
    context = IFC::Context::CreateContext(static_cast<IFC::Context::Type>(options.backend));
  } catch (const std::invalid_argument& e) {
    IFC::Uninit();
    std::fprintf(stderr, "morv-host ifc: %s\n", e.what());
    return 2;
  }

  // The load runs here; a watcher shows its progress on stderr.
  std::atomic<bool> loading{true};
  std::thread progress([&] {
    while (loading) {
      std::fprintf(stderr, "\rloading %5.1f %%", context->GetIFCProgress());
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  int units = options.units;
  const bool loaded = context->LoadIFC(widen(options.file).c_str(), units);
  loading = false;
  progress.join();
  std::fprintf(stderr, "\rloading %5.1f %%\n", context->GetIFCProgress());

  Received received;
  std::ofstream obj;
  const std::string mtlPath = options.obj.empty() ? "" : options.obj.substr(0, options.obj.rfind('.')) + ".mtl";
  if (loaded && !options.obj.empty()) {
    obj.open(options.obj);
    if (!obj) {
      std::fprintf(stderr, "morv-host ifc: cannot write %s\n", options.obj.c_str());
    } else {
      obj.precision(9);
      obj << "# " << baseName(options.file) << ", unit code " << units << "\nmtllib " << baseName(mtlPath) << "\n";
      received.obj = &obj;
    }
  }
  if (loaded) context->ExportIFC(&onMesh, &received);

  std::wstring error;
  const bool hasError = context->GetError(error);
  std::printf("file: %s\nbackend: %d\nloaded: %s\nproducts: %zu\nmeshes: %zu\nvertices: %zu\nfaces: %zu\n"
              "hidden edges: %zu\nunit code: %d\n",
              options.file.c_str(), options.backend, loaded ? "yes" : "no", received.products.size(), received.meshes,
              received.vertices, received.faces, received.hiddenEdges, units);
  std::printf("errors: %s\n", hasError ? ("\n" + narrow(error)).c_str() : "none");

  int status = loaded ? 0 : 1;
  if (received.obj) {
    obj.close();
    if (!obj || !writeMtl(mtlPath, received)) {
      std::fprintf(stderr, "morv-host ifc: cannot write %s\n", options.obj.c_str());
      status = 1;
    } else {
      std::printf("wrote: %s, %s\n", options.obj.c_str(), mtlPath.c_str());
    }
  }
  context.reset();
  IFC::Uninit();
  return status;
}

}  // namespace

MORV_HOST_SUBCOMMAND("ifc", "ifc FILE [--backend 0|1] [--units CODE] [--obj OUT.obj]", runIfc);
