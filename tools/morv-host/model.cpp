// morv-host model: restores ACIS bodies into the B-rep modeler geometry (the class registered and the creator
// making its objects, as a host that uses it does), runs one operation of the table on them and prints what came
// out: the operation's code, the kind of body, its counts, and the volume and area of its mesh.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AcisFile.h"
#include "AcisTopology.h"
#include "BrBrep.h"
#include "GiDummyGeometry.h"
#include "GiPrimitiveData.h"
#include "MdTopology.h"
#include "HostModelerGeometryCreator.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "Solidane.h"
#include "SolidText.h"
#include "Subcommand.h"

namespace {

using morvhost::kindText;
using morvhost::readWhole;
using morvhost::resultText;
using morvhost::streamOf;
using morvhost::writeWhole;

// Geometries are reached through the modeler-geometry interface only: the class's own members stay inside the
// library, save the registration and making ones it exports.
typedef OdModelerGeometryPtr ImplPtr;

ImplPtr newGeometry() { return ImplPtr(OdModelerGeometryImpl::pseudoConstructor()); }

// What an operation works on and hands back.
struct Run {
  ImplPtr geometry;
  ImplPtr other;  // the second file's body, for operations of two bodies
  std::vector<double> args;
};

// The body through the B-rep modeler and back, as every operation carries its operands and result; the result
// geometry takes the body's place.
OdResult copyOp(Run& run) {
  OdBrBrep brep;
  if (!run.geometry->brep(brep)) return eInvalidInput;
  const bool solid = run.geometry->bodyType() == 2;
  OdMdBody* body = nullptr;
  OdResult res = MdBodyFromBrep(&brep, solid, true, nullptr, nullptr).run(body);
  if (res != eOk) return res;
  std::unique_ptr<OdMdBody> owned(body);
  OdRxObjectPtr result;
  res = MdBodyToGeometry(owned.get(), solid, OdGeTol(1e-10, 1e-6), false, nullptr).run(result);
  if (res != eOk) return res;
  ImplPtr copy(result);
  if (copy.isNull()) return eNotThatKindOfClass;
  run.geometry = copy;
  return eOk;
}

// A draw of everything (faces shaded, edges, isolines), counted.
OdResult drawOp(Run& run) {
  OdGiCaptureDraw draw;
  const bool drawn = run.geometry->worldDraw(&draw, 0x1 | 0x2 | 0x4);
  size_t triangles = 0;
  for (const OdGiCaptureDraw::Shell& s : draw.shells) triangles += s.faces.size() / 4;
  std::printf("draw:    %zu shell(s), %zu triangle(s), %zu polyline(s)\n", draw.shells.size(), triangles,
              draw.curves.size());
  return drawn ? eOk : eDegenerateGeometry;
}

OdResult areaOp(Run& run) {
  double area = 0;
  const OdResult res = run.geometry->getRegionProperties(area);
  if (res == eOk) std::printf("area:    region %.9g\n", area);
  return res;
}

struct Operation {
  const char* name;
  int files;  // bodies it takes
  int args;   // numbers after its name
  OdResult (*run)(Run&);
  const char* help;
};

const Operation kOperations[] = {
    {"copy", 1, 0, copyOp, "the body to the modeler and back"},
    {"draw", 1, 0, drawOp, "a draw of faces, edges and isolines"},
    {"area", 1, 0, areaOp, "the area of a region"},
};

const Operation* findOperation(const std::string& name) {
  for (const Operation& op : kOperations)
    if (name == op.name) return &op;
  return nullptr;
}

struct Options {
  std::vector<std::string> files;
  std::string op;
  std::vector<double> args;
  std::string out;
  std::string obj;
};

bool isBodyFile(const std::string& name) {
  return name.size() > 4 && (name.compare(name.size() - 4, 4, ".sat") == 0 || name.compare(name.size() - 4, 4, ".sab") == 0);
}

bool parse(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      options.out = args[++i];
    } else if (args[i] == "--obj" && i + 1 < args.size()) {
      options.obj = args[++i];
    } else if (options.op.empty() && isBodyFile(args[i]) && options.files.size() < 2) {
      options.files.push_back(args[i]);
    } else if (options.op.empty() && !args[i].empty() && args[i][0] != '-') {
      options.op = args[i];
    } else if (!options.op.empty() && !args[i].empty()) {
      char* end = nullptr;
      const double value = std::strtod(args[i].c_str(), &end);
      if (end == args[i].c_str() || *end) return false;
      options.args.push_back(value);
    } else {
      return false;
    }
  }
  return !options.files.empty() && !options.op.empty();
}

// The body of the file as the host restores it into a new geometry; null (with a message) when it cannot.
ImplPtr restore(const std::string& path) {
  std::string data;
  if (!readWhole(path, data)) {
    std::fprintf(stderr, "morv-host model: cannot read %s\n", path.c_str());
    return ImplPtr();
  }
  ImplPtr g = newGeometry();
  int version = 0;
  const OdResult res = g->in(streamOf(data), &version, true);
  std::printf("restore: %s %s, %s\n", path.c_str(), resultText(res).c_str(), kindText(g->bodyType()));
  return res == eOk ? g : ImplPtr();
}

// The merged mesh of a shaded draw, freeing the face data it comes with.
struct Mesh {
  OdArray<OdGePoint3d> vertices;
  OdArray<OdInt32> faces;
  OdResult res;

  explicit Mesh(OdModelerGeometry& g) {
    OdGiFaceData* data = nullptr;
    res = g.convertToMesh(nullptr, vertices, faces, data);
    if (data) {
      delete[] data->trueColors();
      delete[] data->materials();
      delete[] data->mappers();
      delete data;
    }
  }
  template <class F> void eachTriangle(F f) const {
    for (unsigned i = 0; i + 3 < faces.size(); i += faces[i] + 1)
      if (faces[i] == 3) f(vertices[faces[i + 1]], vertices[faces[i + 2]], vertices[faces[i + 3]]);
  }
  double volume() const {
    double v = 0;
    eachTriangle([&](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
      v += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6;
    });
    return v;
  }
  double area() const {
    double s = 0;
    eachTriangle([&](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
      s += (b - a).crossProduct(c - a).length() / 2;
    });
    return s;
  }
  bool writeObj(const std::string& path) const {
    std::ofstream out(path);
    for (const OdGePoint3d& p : vertices) out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
    for (unsigned i = 0; i + 1 < faces.size(); i += faces[i] + 1) {
      out << 'f';
      for (int k = 1; k <= faces[i] && i + k < faces.size(); ++k) out << ' ' << faces[i + k] + 1;
      out << '\n';
    }
    out.close();
    return static_cast<bool>(out);
  }
};

int countOf(const ACIS::File& file, int type) {
  int n = 0;
  while (file.GetEntBySubId(type, n + 1)) ++n;
  return n;
}

int report(OdModelerGeometry& g, const Options& options) {
  ACIS::Body* body = g.body();
  const ACIS::File* file = body ? body->file() : nullptr;
  std::printf("body:    %s, %d face(s), %d edge(s), %d vertex(es)\n", kindText(g.bodyType()),
              file ? countOf(*file, 1) : 0, file ? countOf(*file, 2) : 0, file ? countOf(*file, 3) : 0);
  int status = 0;
  Mesh mesh(g);
  if (mesh.res == eOk)
    std::printf("mesh:    %u vertices, volume %.9g, area %.9g\n", mesh.vertices.size(), mesh.volume(), mesh.area());
  else
    std::printf("mesh:    %s\n", resultText(mesh.res).c_str());
  if (!options.obj.empty() && (mesh.res != eOk || !mesh.writeObj(options.obj))) {
    std::fprintf(stderr, "morv-host model: cannot write %s\n", options.obj.c_str());
    status = 1;
  }
  if (!options.out.empty()) {
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    const OdResult written = g.out(out, (1 << 24) | 700, true);
    if (written != eOk || !writeWhole("model", options.out, out)) {
      std::printf("write:   %s\n", resultText(written).c_str());
      status = 1;
    }
  }
  return status;
}

int runModel(const Options& options, const Operation& op) {
  Run run;
  run.args = options.args;
  run.geometry = restore(options.files[0]);
  if (options.files.size() > 1) run.other = restore(options.files[1]);
  if (run.geometry.isNull() || (options.files.size() > 1 && run.other.isNull())) return 1;
  const OdResult res = op.run(run);
  std::printf("%s:%*s%s\n", op.name, int(8 - std::string(op.name).size()), "", resultText(res).c_str());
  const int status = report(*run.geometry, options);
  return res == eOk ? status : 1;
}

int modelCommand(const std::vector<std::string>& args) {
  Options options;
  const Operation* op = nullptr;
  if (!parse(args, options) || !(op = findOperation(options.op)) || int(options.files.size()) != op->files ||
      int(options.args.size()) != op->args) {
    std::fprintf(stderr, "usage: morv-host model FILE.sat [FILE2.sat] OP [ARGS] [--out R.sat] [--obj R.obj]\n"
                         "operations:\n");
    for (const Operation& o : kOperations) std::fprintf(stderr, "  %-8s %s\n", o.name, o.help);
    return 2;
  }
  Solidane::initialize();
  HostModelerGeometryCreator::registerService();
  OdModelerGeometryImpl::rxInit();
  // The brep builder's results are geometries of the registered class.
  HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
  HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr { return newGeometry(); };
  int status = 0;
  try {
    status = runModel(options, *op);
  } catch (const OdError& e) {
    std::printf("error:   %s\n", resultText(e.code()).c_str());
    status = 1;
  }
  HostModelerGeometryCreator::switches() = HostModelerGeometryCreator::Switches();
  OdModelerGeometryImpl::rxUninit();
  HostModelerGeometryCreator::unregisterService();
  Solidane::uninitialize();
  return status;
}

}  // namespace

MORV_HOST_SUBCOMMAND("model", "model FILE.sat [FILE2.sat] OP [ARGS] [--out R.sat] [--obj R.obj]", modelCommand);
