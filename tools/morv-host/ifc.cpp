// morv-host ifc: loads an IFC file through a MorvIFC context, exports its meshes and can write them as OBJ + MTL;
// prints the hierarchy, property groups and wall and slab answers on request.
#include <algorithm>
#include <chrono>
#include <climits>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Context/IfcContext.h"
#include "Subcommand.h"

namespace {

// Ids given on the command line, or all of a kind found in the tree.
struct IdList {
  // Set when parseIds reads "all"; runQueries then adds every hierarchy node whose type starts
  // with the kind's prefix to the ids, after any ids already listed.
  bool all = false;
  std::vector<int> ids;
};

// Filled by runIfc from the arguments; backend is cast to IFC::Context::Type, and units is passed
// by reference to LoadIFC and printed afterwards as the unit code.
struct Options {
  std::string file;
  int backend = 0;
  int units = 0;
  std::string obj;
  bool tree = false;
  bool compare = false;
  IdList props, walls, slabs;
};

// What the export delivered, and the OBJ being written when one was asked for.
struct Received {
  // Distinct ids of products that delivered at least one mesh; compareBackends compares these sets
  // between the two backends.
  std::set<int> products;
  size_t meshes = 0;
  size_t vertices = 0;
  size_t faces = 0;
  // Counts the zero entries of each mesh's edges vector.
  size_t hiddenEdges = 0;
  // A loop of n indices counts n - 2 triangles, so a quad adds 2; hole loops and loops under 3 add
  // nothing.
  size_t triangles = 0;
  // Null means counting only: onMesh returns before writing anything.
  std::ofstream* obj = nullptr;
  // Running totals over all earlier meshes, used to turn each mesh's 0-based local indices into
  // the file's 1-based global numbering.
  size_t objVertices = 0;
  size_t objNormals = 0;
  // Each distinct colour and style id gets the name "material" followed by the map's size before
  // insertion, so names run material0, material1, ... and never repeat.
  std::map<std::tuple<double, double, double, double, int>, std::string> materials;
};

// Converts with the current locale, which runIfc sets before loading; a first call counts the wide
// characters, and bytes that fail to convert make the whole text widen byte by byte instead.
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

// Converts one wide character at a time with a fresh state; a character the locale cannot encode
// becomes '?'.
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

// Callback of ExportIFC, with user pointing at a Received. faces is a flat list of loops, each a
// count followed by that many vertex indices, a negative count marking a hole loop:
// {3,0,1,2,-3,4,5,6} is one triangle and one hole, counted as 2 faces and 1 triangle.
void onMesh(long vertexCount, std::vector<std::vector<double>>& vertices, std::vector<long>& faces,
            std::vector<unsigned char>& edges, std::vector<std::vector<double>>& normals,
            const IFCDATA::material& material, int productId, void* user) {
  auto& received = *static_cast<Received*>(user);
  received.products.insert(productId);
  ++received.meshes;
  received.vertices += static_cast<size_t>(vertexCount);
  for (unsigned char visible : edges) received.hiddenEdges += visible ? 0 : 1;
  // Steps over the count and its |count| indices, so hole loops are counted as faces too.
  for (size_t i = 0; i < faces.size(); i += static_cast<size_t>(std::labs(faces[i])) + 1) {
    ++received.faces;
    if (faces[i] >= 3) received.triangles += static_cast<size_t>(faces[i]) - 2;
  }
  // The statistics above are gathered whether or not an OBJ is being written.
  if (!received.obj) return;

  std::ofstream& obj = *received.obj;
  // The style id is part of the key, so two styles of equal colour stay separate materials.
  auto key = std::make_tuple(material.r, material.g, material.b, material.a, material.id);
  auto found = received.materials.find(key);
  if (found == received.materials.end())
    found = received.materials.emplace(key, "material" + std::to_string(received.materials.size())).first;
  // One group per mesh, named by product; a product with several meshes yields several groups of
  // the same name.
  obj << "g product" << productId << "\nusemtl " << found->second << "\n";
  for (const auto& v : vertices) obj << "v " << v[0] << ' ' << v[1] << ' ' << v[2] << "\n";
  for (const auto& n : normals) obj << "vn " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n";

  // A negative count marks a hole loop of the face before it; OBJ has no holes, so those loops are left out.
  size_t faceIndex = 0;
  for (size_t i = 0; i < faces.size(); ++faceIndex) {
    const long count = faces[i];
    const size_t length = static_cast<size_t>(std::labs(count));
    // The last index of the loop, at i + length, must lie inside faces; a hole loop or a loop
    // under 3 indices is not written.
    if (count >= 3 && i + length < faces.size() + 0) {
      obj << "f";
      for (size_t k = 1; k <= length; ++k) {
        // Example: after a first mesh of 8 vertices, local index 0 of the second mesh is written
        // as 8 + 0 + 1 = 9.
        obj << ' ' << received.objVertices + static_cast<size_t>(faces[i + k]) + 1;
        // Normals are taken one per loop: faceIndex counts every loop, written or not, so the k-th
        // loop pairs with the k-th normal; when a mesh has fewer normals the face gets vertex
        // indices only.
        if (faceIndex < normals.size()) obj << "//" << received.objNormals + faceIndex + 1;
      }
      obj << "\n";
    }
    // Advances past the whole loop even when it was not written.
    i += length + 1;
  }
  // Offsets grow only after the mesh is written, since its own indices start from the totals of
  // earlier meshes.
  received.objVertices += vertices.size();
  received.objNormals += normals.size();
}

// Writes one material per map entry, in key order: the colour serves as both ambient and diffuse,
// alpha becomes d. Returns false when the file could not be opened or any write failed.
bool writeMtl(const std::string& path, const Received& received) {
  std::ofstream mtl(path);
  mtl.precision(6);
  for (const auto& [key, name] : received.materials) {
    const auto& [r, g, b, a, id] = key;
    mtl << "# style " << id << "\nnewmtl " << name << "\nKa " << r << ' ' << g << ' ' << b << "\nKd " << r << ' ' << g
        << ' ' << b << "\nKs 0 0 0\nd " << a << "\nillum 1\n\n";
  }
  mtl.close();  // a write that fails only when the buffer is flushed counts too
  return static_cast<bool>(mtl);
}

// Only '/' counts as a separator; a path without one comes back whole.
std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shared by the usage message of usageError and the registration at the end of the file.
#define IFC_USAGE                                                                                   \
  "ifc FILE [--backend 0|1] [--units CODE] [--obj OUT.obj] [--tree] [--props ID,...] [--wall ID,...|all] " \
  "[--slab ID,...|all] [--compare]"

// Exit code 2 for bad arguments, the same code main's usage gives on stderr.
int usageError(const char* message) {
  std::fprintf(stderr, "morv-host ifc: %s\nusage: morv-host " IFC_USAGE "\n", message);
  return 2;
}

// "all" (when allowed) or ids separated by commas.
bool parseIds(const std::string& text, bool allowAll, IdList& list) {
  if (allowAll && text == "all") {
    list.all = true;
    return true;
  }
  size_t at = 0;
  // The <= lets a trailing comma yield an empty last item, which is rejected: "3,5" gives items
  // "3" and "5", while "3," fails.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    char* end = nullptr;
    const long id = std::strtol(item.c_str(), &end, 10);
    // A nonempty *end rejects trailing text such as "12x"; the range check keeps the cast to int
    // exact. strtol skips leading whitespace, so " 7" is accepted.
    if (item.empty() || *end || id < INT_MIN || id > INT_MAX) return false;
    list.ids.push_back(static_cast<int>(id));
    at = comma + 1;
  }
  return !list.ids.empty();
}

// parent 0 marks a top-level node, as printTree reads it.
struct Node {
  int parent, id;
  std::wstring type, name;
};

// Appends in callback order; printTree relies on a parent arriving before its children.
void onNode(int parent, int id, const std::wstring& type, const std::wstring& name, void* user) {
  static_cast<std::vector<Node>*>(user)->push_back({parent, id, type, name});
}

void printTree(const std::vector<Node>& nodes) {
  std::map<int, int> depth;
  std::printf("tree:\n");
  for (const Node& node : nodes) {
    // A parent not seen yet is inserted by operator[] at depth 0, so its child lands at level 1.
    // Example: #1 with parent 0 is level 0, indented 2; its child #5 is level 1, indented 4.
    const int level = node.parent == 0 ? 0 : depth[node.parent] + 1;
    depth[node.id] = level;
    // "%*s" with an empty string prints 2 + 2 * level spaces of indentation.
    std::printf("%*s#%d %s \"%s\"\n", 2 + 2 * level, "", node.id, narrow(node.type).c_str(), narrow(node.name).c_str());
  }
}

// The result of GetProductProperties is not checked; empty groups print " none" on the heading
// line.
void printProperties(IFC::Context& context, int id) {
  IFC::PropertyGroups groups;
  context.GetProductProperties(id, groups);
  std::printf("properties of #%d:%s\n", id, groups.empty() ? " none" : "");
  for (const auto& [group, entries] : groups) {
    std::printf("  [%s]\n", narrow(group).c_str());
    for (const auto& [name, value] : entries) std::printf("    %s = %s\n", narrow(name).c_str(), narrow(value).c_str());
  }
}

void printPoint(const IFCDATA::point2d& p) { std::printf("(%g, %g)", p.x, p.y); }

// Each query is asked on its own; one that returns false prints "not answered" and the rest still
// run.
void printWall(IFC::Context& context, int id) {
  std::printf("wall #%d:\n  representation type: %d\n", id, static_cast<int>(context.GetWallRepresentationType(id)));
  IFCDATA::point2d start{}, end{};
  double depth = 0;
  std::printf("  straight points: ");
  if (context.GetWallStraightPoints(id, start, end, depth)) {
    printPoint(start);
    std::printf(" - ");
    printPoint(end);
    std::printf(", depth %g\n", depth);
  } else {
    std::printf("not answered\n");
  }
  std::vector<IFCDATA::opening2d> openings;
  if (context.GetWallOpenings(id, openings)) {
    std::printf("  openings: %zu\n", openings.size());
    for (const auto& o : openings) {
      std::printf("    offset %g, elevation %g, width %g, height %g, position ", o.offset, o.elevation, o.width, o.height);
      printPoint(o.position);
      std::printf(", filling %d \"%s\"\n", o.fillingKind, narrow(o.fillingTypeName).c_str());
    }
  } else {
    std::printf("  openings: not answered\n");
  }
  IFCDATA::SWallData wall{};
  std::printf("  wall data: ");
  if (context.GetWallData(id, wall)) {
    std::printf("height %g, base elevation %g, thickness %g, start ", wall.height, wall.baseElevation, wall.thickness);
    printPoint(wall.start);
    std::printf(", end ");
    printPoint(wall.end);
    std::printf(", type \"%s\", handle %llu\n", narrow(wall.typeName).c_str(),
                static_cast<unsigned long long>(wall.handle));
  } else {
    std::printf("not answered\n");
  }
  std::wstring name;
  // Its return value is not checked, so the name is printed even when empty.
  context.GetProductTypeName(id, name);
  std::printf("  product type name: \"%s\"\n", narrow(name).c_str());
  // Cleared so a failed entity query leaves no product type name behind.
  name.clear();
  if (context.GetEntityTypeName(id, name)) std::printf("  entity type name: %s\n", narrow(name).c_str());
  else std::printf("  entity type name: not answered\n");
}

// hasBox is printed even when GetSlabBase returns false.
void printSlab(IFC::Context& context, int id) {
  bool axisDirection = false, hasBox = false;
  double depth = 0;
  std::printf("slab #%d:\n  base: ", id);
  if (context.GetSlabBase(id, axisDirection, hasBox, depth))
    std::printf("axis direction %s, box %s, depth %g\n", axisDirection ? "yes" : "no", hasBox ? "yes" : "no", depth);
  else
    std::printf("not answered%s\n", hasBox ? " (has a box)" : "");
  IFCDATA::SSlabData slab{};
  std::printf("  slab data: ");
  // On failure none of the slab fields are printed.
  if (!context.GetSlabData(id, slab)) {
    std::printf("not answered\n");
    return;
  }
  std::printf("elevation %g, depth %g, slope angle %g, roof %s, slope axis ", slab.elevation, slab.depth, slab.slopeAngle,
              slab.isRoof ? "yes" : "no");
  printPoint(slab.slopeAxisStart);
  std::printf(" - ");
  printPoint(slab.slopeAxisEnd);
  std::printf(", outline of %zu points:", slab.outline.size());
  for (const auto& p : slab.outline) {
    std::printf(" ");
    printPoint(p);
  }
  std::printf("\n");
}

// rfind from position 0 can match only at the start, so this is a prefix test: L"IfcWall" also
// matches any type name that begins with it.
bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// The queries asked for, after the export.
void runQueries(IFC::Context& context, const Options& options) {
  std::vector<Node> nodes;
  // The hierarchy is exported only when the tree is printed or some kind asks for "all".
  if (options.tree || options.walls.all || options.slabs.all) context.ExportHierarchy(&onNode, &nodes);
  if (options.tree) printTree(nodes);
  for (int id : options.props.ids) printProperties(context, id);
  // Listed ids come first, then matching nodes; an id given and also found is queried twice.
  auto idsOf = [&](const IdList& list, const wchar_t* typePrefix) {
    std::vector<int> ids = list.ids;
    if (list.all)
      for (const Node& node : nodes)
        if (startsWith(node.type, typePrefix)) ids.push_back(node.id);
    return ids;
  };
  for (int id : idsOf(options.walls, L"IfcWall")) printWall(context, id);
  for (int id : idsOf(options.slabs, L"IfcSlab")) printSlab(context, id);
}

// Loads the file through the context; a watcher shows its progress on stderr every 200 ms and is woken when the
// load ends.
bool loadWithProgress(IFC::Context& context, const std::string& file, int& units, double& loadMs) {
  using Clock = std::chrono::steady_clock;
  std::mutex watch;
  std::condition_variable ended;
  bool loading = true;
  // The watcher holds the lock except while wait_for sleeps, so it prints progress at once and
  // then every 200 ms until loading turns false.
  std::thread progress([&] {
    std::unique_lock<std::mutex> lock(watch);
    while (loading) {
      std::fprintf(stderr, "\rloading %5.1f %%", context.GetIFCProgress());
      ended.wait_for(lock, std::chrono::milliseconds(200), [&] { return !loading; });
    }
  });
  const Clock::time_point loadStart = Clock::now();
  // The path is widened under the locale set in runIfc; units is passed by reference.
  const bool loaded = context.LoadIFC(widen(file).c_str(), units);
  loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
  {
    // Set under the mutex so the change cannot fall between the watcher's check of loading and its
    // wait.
    std::lock_guard<std::mutex> lock(watch);
    loading = false;
  }
  // Wakes the watcher early instead of letting it sleep out its 200 ms.
  ended.notify_one();
  progress.join();
  // The final line ends with a newline so later stderr output starts on a fresh line.
  std::fprintf(stderr, "\rloading %5.1f %%\n", context.GetIFCProgress());
  return loaded;
}

// --compare: the file through both backends, then what only one reports. The SDK's backend loads first; the IFC++
// backend then loads with the unit code given, or else with the project unit the SDK's answers, so that both
// build their geometry in the same unit.
int compareBackends(const Options& options) {
  // Indexed by backend number.
  Received received[2];
  bool loaded[2] = {false, false};
  int projectUnits[2] = {0, 0};
  // Backend 1 runs first, because backend 0 may take its unit code from backend 1's answer.
  for (int backend : {1, 0}) {
    // Each context is released at the end of its iteration, before the next one is created.
    std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(static_cast<IFC::Context::Type>(backend));
    // Backend 1 always gets options.units; backend 0 gets it when nonzero, else backend 1's
    // project unit. Example: --units 0 with backend 1 answering 3 loads backend 0 with 3.
    int units = options.units != 0 || backend == 1 ? options.units : projectUnits[1];
    double loadMs = 0;
    loaded[backend] = loadWithProgress(*context, options.file, units, loadMs);
    if (loaded[backend]) context->ExportIFC(&onMesh, &received[backend]);
    // Asked even when the load failed.
    projectUnits[backend] = context->GetProjectUnits();
  }
  for (int backend = 0; backend < 2; ++backend)
    std::printf("backend %d: %s, %zu products, %zu meshes, %zu triangles, project unit code %d\n", backend,
                loaded[backend] ? "loaded" : "not loaded", received[backend].products.size(), received[backend].meshes,
                received[backend].triangles, projectUnits[backend]);
  for (int backend = 0; backend < 2; ++backend) {
    std::vector<int> only;
    // Each side lists the products the other never delivered.
    for (int id : received[backend].products)
      if (!received[1 - backend].products.count(id)) only.push_back(id);
    std::printf("only backend %d: %zu", backend, only.size());
    for (int id : only) std::printf(" #%d", id);
    std::printf("\n");
  }
  // Exit 0 needs both loads; differences in products do not change it.
  return loaded[0] && loaded[1] ? 0 : 1;
}

int runIfc(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the next argument so it is not read as the file; null when the option comes last.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (arg == "--tree") {
      options.tree = true;
    } else if (arg == "--compare") {
      options.compare = true;
    } else if (arg == "--props" || arg == "--wall" || arg == "--slab") {
      const std::string* v = value();
      // Only --wall and --slab accept "all".
      IdList& list = arg == "--props" ? options.props : arg == "--wall" ? options.walls : options.slabs;
      if (!v || !parseIds(*v, arg != "--props", list)) return usageError("expected ids separated by commas");
    } else if (arg == "--backend" || arg == "--units" || arg == "--obj") {
      const std::string* v = value();
      if (!v) return usageError("an option lacks its value");
      if (arg == "--obj") options.obj = *v;
      else {
        char* end = nullptr;
        long number = std::strtol(v->c_str(), &end, 10);
        // An empty or partly numeric value is rejected.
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

  // Set after parsing but before widen and narrow run, since both convert through the locale.
  std::setlocale(LC_ALL, "");  // as a host application does; file names and messages follow the user's locale
  // Every return after this point calls IFC::Uninit.
  IFC::Init();
  if (options.compare) {
    const int status = compareBackends(options);
    IFC::Uninit();
    return status;
  }
  std::shared_ptr<IFC::Context> context;
  try {
    // An invalid_argument from CreateContext ends the run with exit code 2.
    context = IFC::Context::CreateContext(static_cast<IFC::Context::Type>(options.backend));
  } catch (const std::invalid_argument& e) {
    IFC::Uninit();
    std::fprintf(stderr, "morv-host ifc: %s\n", e.what());
    return 2;
  }

  int units = options.units;
  double loadMs = 0;
  const bool loaded = loadWithProgress(*context, options.file, units, loadMs);
  Received received;
  std::ofstream obj;
  // Replaces the text from the last '.' with ".mtl": "out/model.obj" gives "out/model.mtl"; with
  // no '.', ".mtl" is appended to the whole name.
  const std::string mtlPath = options.obj.empty() ? "" : options.obj.substr(0, options.obj.rfind('.')) + ".mtl";
  bool written = true;
  // The OBJ is opened only after a successful load.
  if (loaded && !options.obj.empty()) {
    obj.open(options.obj);
    if (!obj) {
      std::fprintf(stderr, "morv-host ifc: cannot write %s\n", options.obj.c_str());
      written = false;
    } else {
      obj.precision(9);
      // mtllib names the MTL by base name, so readers look for it beside the OBJ.
      obj << "# " << baseName(options.file) << ", unit code " << units << "\nmtllib " << baseName(mtlPath) << "\n";
      // Setting obj is what makes onMesh write geometry.
      received.obj = &obj;
    }
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point exportStart = Clock::now();
  // The export time includes writing the OBJ when one was asked for.
  if (loaded) context->ExportIFC(&onMesh, &received);
  const double exportMs = std::chrono::duration<double, std::milli>(Clock::now() - exportStart).count();

  std::wstring error;
  // The error text is asked for even when the load failed.
  const bool hasError = context->GetError(error);
  std::wstring schema;
  const bool hasSchema = loaded && context->GetSchemaName(schema);
  std::printf("file: %s\nbackend: %d\nloaded: %s\nschema: %s\nproducts: %zu\nmeshes: %zu\nvertices: %zu\nfaces: %zu\n"
              "triangles: %zu\nhidden edges: %zu\nunit code: %d\nproject unit code: %d\n",
              options.file.c_str(), options.backend, loaded ? "yes" : "no",
              hasSchema ? narrow(schema).c_str() : "not answered", received.products.size(), received.meshes,
              received.vertices, received.faces, received.triangles, received.hiddenEdges, units,
              loaded ? context->GetProjectUnits() : 0);
  std::printf("load: %.1f ms\nexport: %.1f ms%s\n", loadMs, exportMs, options.obj.empty() ? "" : " (with the OBJ)");
  // The temporary string lives until the end of the statement, so its c_str stays valid for the
  // printf.
  std::printf("errors: %s\n", hasError ? ("\n" + narrow(error)).c_str() : "none");
  if (loaded) runQueries(*context, options);

  // Status 1 when the load failed or the OBJ could not be opened.
  int status = loaded && written ? 0 : 1;
  if (received.obj) {
    obj.close();
    // Closing flushes the OBJ before its state is checked; the MTL is written only when the OBJ
    // closed without error.
    if (!obj || !writeMtl(mtlPath, received)) {
      std::fprintf(stderr, "morv-host ifc: cannot write %s\n", options.obj.c_str());
      status = 1;
    } else {
      std::printf("wrote: %s, %s\n", options.obj.c_str(), mtlPath.c_str());
    }
  }
  // The context is released before IFC::Uninit.
  context.reset();
  IFC::Uninit();
  return status;
}

}  // namespace

// Registers at static initialization, before main runs its lookup.
MORV_HOST_SUBCOMMAND("ifc", IFC_USAGE, runIfc);
