// morv-host solid: restores an ACIS body through MvModelerGeometry as the host does, audits it, writes it back or
// splits it into one geometry per body, printing each step; morv-host sat: restores several files and writes their
// bodies as one stream through the creator.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "AcisFile.h"
#include "AcisTopology.h"
#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbBaseFullSubentPath.h"
#include "DbModelerEntities.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"
#include "HostModelerGeometry.h"
#include "HostModelerGeometryCreator.h"
#include "MemoryStream.h"
#include "OdAuditInfo.h"
#include "OdError.h"
#include "Solidane.h"
#include "SolidText.h"
#include "Subcommand.h"

namespace {

using morvhost::kindText;
using morvhost::narrow;
using morvhost::readWhole;
using morvhost::resultText;
using morvhost::streamOf;
using morvhost::writeWhole;

// Filled by parse. Either file or make is set, never both, and makeArgs is only used with make.
struct Options {
  std::string file;
  std::string out;
  std::string splitFolder;
  bool audit = false;
  bool props = false;
  bool markers = false;
  std::string explodeFolder;
  std::string copy;
  std::string make;
  std::vector<double> makeArgs;
};

// The host's audit report: each object report as one line.
// How many bodies the file held and which of them is the modeler geometry's body (the others stay in the file).
void reportBodies(OdModelerGeometry* geometry) {
  ACIS::Body* taken = geometry ? geometry->body() : nullptr;
  if (!taken || !taken->file()) return;
  // The ordinal counts only bodies that are not deleted, starting from 1. If the file holds three
  // bodies and taken is the second, this prints 3 and 2. takenOrdinal stays 0 if taken is not
  // among them.
  int count = 0, takenOrdinal = 0;
  for (ACIS::Entity* e : taken->file()->entities()) {
    if (e->isDeleted() || !dynamic_cast<ACIS::Body*>(e)) continue;
    ++count;
    if (e == taken) takenOrdinal = count;
  }
  std::printf("bodies:  %d in the file, the modeler geometry takes body %d (record $%lld); all are kept and written\n",
              count, takenOrdinal, static_cast<long long>(taken->index()));
}

// Prints each reported problem as one line, then passes it on to the base class so its own
// handling still runs.
class PrintingAuditInfo : public OdAuditInfo {
 public:
  void printError(const OdRxObject* pObject, const OdString& value, const OdString& validation,
                  const OdString& defaultValue) override {
    std::printf("audit:   report '%s' '%s' '%s'\n", narrow(value).c_str(), narrow(validation).c_str(),
                narrow(defaultValue).c_str());
    OdAuditInfo::printError(pObject, value, validation, defaultValue);
  }
};

// A flag that takes a value uses up the next argument. A flag given last without its value starts
// with '-', so it falls to the final else and fails. A second positional file or a second --make
// fails the same way.
bool parse(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--audit") {
      options.audit = true;
    } else if (args[i] == "--props") {
      options.props = true;
    } else if (args[i] == "--markers") {
      options.markers = true;
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      options.out = args[++i];
    } else if (args[i] == "--split" && i + 1 < args.size()) {
      options.splitFolder = args[++i];
    } else if (args[i] == "--explode" && i + 1 < args.size()) {
      options.explodeFolder = args[++i];
    } else if (args[i] == "--copy" && i + 1 < args.size()) {
      options.copy = args[++i];
    } else if (args[i] == "--make" && i + 1 < args.size() && options.make.empty()) {
      options.make = args[++i];
      // The primitive's numbers follow its kind.
      while (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) {
        char* end = nullptr;
        const double value = std::strtod(args[i + 1].c_str(), &end);
        // strtod must use up the whole argument: "2x" and "" both fail the parse. The number of
        // values is checked later, in makePrimitive.
        if (end == args[i + 1].c_str() || *end) return false;
        options.makeArgs.push_back(value);
        ++i;
      }
    } else if (!args[i].empty() && args[i][0] != '-' && options.file.empty()) {
      options.file = args[i];
    } else {
      return false;
    }
  }
  // Success requires exactly one source: with --make no file may be named, and without it a file
  // is required.
  return options.make.empty() ? !options.file.empty() : options.file.empty();
}

bool endsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  // The match is case-sensitive, so "A.SAT" gets form 0.
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// 1 for a .sat name, 2 for .sab, 0 for another.
int formOfName(const std::string& name) {
  // This value is shifted into the top byte of the version word given to callOut, out and
  // createSat.
  return endsWith(name, ".sab") ? 2 : endsWith(name, ".sat") ? 1 : 0;
}

// The file's bodies one by one, each restored into a geometry of its own as the host restores a body, and written
// to the folder as NAME-N.sat (or .sab as the file was) in the version read.
int split(const std::string& data, const std::string& file, const std::string& folder) {
  std::string error;
  const std::vector<OdMemoryStreamPtr> bodies = morvhost::bodyStreams(data, error);
  if (bodies.empty()) {
    std::printf("split:   no body could be read%s\n", error.empty() ? "" : (": " + error).c_str());
    return 1;
  }
  // Strips everything up to the last '/' (npos + 1 is 0, so a bare name stays whole), then the
  // last extension: "dir/part.v2.sat" becomes "part.v2", and a name without '.' is kept as it is.
  std::string base = file.substr(file.find_last_of('/') + 1);
  base = base.substr(0, base.find_last_of('.'));
  int status = 0;
  for (unsigned i = 0; i < bodies.size(); ++i) {
    HostModelerGeometryPtr geometry = HostModelerGeometry::create();
    int version = 0;
    morvhost::RestoreText text(geometry->implementation());
    const OdResult restored = geometry->callIn(bodies[i], &version, true);
    // The form comes from the input's leading bytes: data starting with "ACIS" or "ASM" is written
    // as .sab, anything else as .sat. Every body of the file gets the same form.
    const int form = data.compare(0, 4, "ACIS") == 0 || data.compare(0, 3, "ASM") == 0 ? 2 : 1;
    const std::string path = folder + "/" + base + "-" + std::to_string(i + 1) + (form == 2 ? ".sab" : ".sat");
    OdMemoryStreamPtr output = OdMemoryStream::createNew();
    const OdResult written =
        restored == eOk ? geometry->callOut(output, (form << 24) | (version & 0xFFFFFF), true) : restored;
    std::printf("split:   body %u %s, restored %s%s, %s\n", i + 1, kindText(geometry->bodyType()),
                resultText(restored).c_str(), text.suffix().c_str(), path.c_str());
    if (written != eOk || !writeWhole("solid", path, output)) status = 1;
  }
  return status;
}

// ---- queries of the body (--props, --markers, --explode, --copy) and primitives (--make)

const char* kSubentNames[] = {"", "face", "edge", "vertex"};

// How many sub-entities of the type (1 face, 2 edge, 3 vertex) the body has.
int countOf(const ACIS::File& file, int type) {
  int n = 0;
  while (file.GetEntBySubId(type, n + 1)) ++n;
  return n;
}

std::string colorText(const OdCmColor& c) {
  // By layer and by block are checked before an index or RGB colour.
  if (c.isByLayer()) return "by layer";
  if (c.isByBlock()) return "by block";
  if (c.isByACI()) return "index " + std::to_string(c.colorIndex());
  if (c.isByColor())
    return "rgb " + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
  return "none";
}

void printProps(OdModelerGeometry& g, const ACIS::File& file) {
  std::printf("props:   %s, %d face(s), %d edge(s), %d vertex(es)\n", kindText(g.bodyType()), countOf(file, 1),
              countOf(file, 2), countOf(file, 3));
  double perimeter = 0;
  const OdResult p = g.getPerimeter(perimeter);
  if (p == eOk) std::printf("perimeter: %.9g\n", perimeter);
  else std::printf("perimeter: %s\n", resultText(p).c_str());
  OdGePlane plane;
  const OdResult pl = g.getPlane(plane);
  if (pl == eOk) {
    const OdGePoint3d o = plane.pointOnPlane();
    const OdGeVector3d n = plane.normal();
    std::printf("plane:   origin %.9g %.9g %.9g normal %.9g %.9g %.9g\n", o.x, o.y, o.z, n.x, n.y, n.z);
  } else {
    std::printf("plane:   %s\n", resultText(pl).c_str());
  }
  OdGeExtents3d box;
  if (file.getExtents(box))
    std::printf("extents: %.9g %.9g %.9g to %.9g %.9g %.9g\n", box.minPoint().x, box.minPoint().y, box.minPoint().z,
                box.maxPoint().x, box.maxPoint().y, box.maxPoint().z);
  else
    std::printf("extents: none\n");
  // Only faces and edges (types 1 and 2) are looked at, and colours that are by layer are left
  // out, so only explicitly coloured ones print.
  for (int type = 1; type <= 2; ++type)
    for (int i = 1, n = countOf(file, type); i <= n; ++i) {
      OdCmColor c;
      if (g.getSubentColor(OdDbSubentId(OdDb::SubentType(type), i), c) == eOk && !c.isByLayer())
        std::printf("colour:  %s %d %s\n", kSubentNames[type], i, colorText(c).c_str());
    }
}

// Each face's and edge's markers, and the path each marker leads back to.
int printMarkers(OdModelerGeometry& g, const ACIS::File& file) {
  int status = 0;
  for (int type = 1; type <= 2; ++type)
    for (int i = 1, n = countOf(file, type); i <= n; ++i) {
      OdArray<OdGsMarker> markers;
      const OdResult r = g.getGsMarkersAtSubentPath(OdDbBaseFullSubentPath(OdDb::SubentType(type), i), markers);
      std::string line;
      for (OdGsMarker m : markers) line += " " + std::to_string(static_cast<long long>(m));
      std::printf("markers: %s %d:%s%s\n", kSubentNames[type], i, r == eOk ? "" : (" " + resultText(r)).c_str(),
                  line.c_str());
      // Only edges that returned at least one marker are checked in reverse.
      if (type != 2 || markers.isEmpty()) continue;
      // An edge's own marker leads back to the edge.
      OdArray<OdDbBaseFullSubentPath> paths;
      OdArray<OdDbObjectId> stack;  // the entity a pick names
      stack.append(OdDbObjectId::fromValue(1));
      // The edge's first marker, picked at the origin under the identity matrix, must give exactly
      // one path with this edge's index. Anything else prints a line and sets status to 1.
      g.getSubentPathsAtGsMarker(OdDb::kEdgeSubentType, markers[0], OdGePoint3d::kOrigin, OdGeMatrix3d::kIdentity,
                                 paths, &stack);
      if (paths.size() != 1 || paths[0].subentId().index() != i) {
        std::printf("markers: edge %d: marker %lld does not lead back\n", i, static_cast<long long>(markers[0]));
        status = 1;
      }
    }
  return status;
}

// Writes an entity's body as SAT; false when it has none.
bool writeEntityBody(const OdDbEntity* entity, const std::string& path) {
  const OdDbModelerGeometryEntity* holder = dynamic_cast<const OdDbModelerGeometryEntity*>(entity);
  // Only modeler-geometry entities with a body are written. The version word is SAT form at
  // version 700, whatever the input's version was.
  if (!holder || holder->body().isNull()) return false;
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  return holder->acisOut(out, (1 << 24) | 700) == eOk && writeWhole("solid", path, out);
}

int explodeInto(OdModelerGeometry& g, const std::string& folder) {
  OdArray<OdDbEntityPtr> pieces;
  if (!g.explode(pieces)) {
    std::printf("explode: failed\n");
    return 1;
  }
  int status = 0;
  for (unsigned i = 0; i < pieces.size(); ++i) {
    const std::string name = narrow(pieces[i]->isA()->name());
    const std::string path = folder + "/piece-" + std::to_string(i + 1) + ".sat";
    // Pieces with a body are written; curves and points are only named.
    const bool hasBody = dynamic_cast<const OdDbModelerGeometryEntity*>(pieces[i].get()) != nullptr;
    // A piece that has a body but could not be written sets status to 1. Pieces without a body
    // never affect status.
    const bool written = hasBody && writeEntityBody(pieces[i], path);
    if (hasBody && !written) status = 1;
    std::printf("explode: %u %s%s\n", i + 1, name.c_str(), written ? (" " + path).c_str() : "");
  }
  std::printf("explode: %u piece(s)\n", pieces.size());
  return status;
}

int copyOf(OdModelerGeometry& g, const std::string& spec) {
  const size_t colon = spec.find(':');
  const std::string kind = spec.substr(0, colon);
  // For "edge:3", colon is 4, kind is "edge", type is 2 and index is 3. A spec without a colon
  // takes the whole text as kind and then fails on the npos check. Usage errors return 2, which
  // keeps them apart from failures, which return 1.
  const int type = kind == "face" ? 1 : kind == "edge" ? 2 : kind == "vertex" ? 3 : 0;
  long long index = 0;
  if (!type || colon == std::string::npos || !(std::istringstream(spec.substr(colon + 1)) >> index)) {
    std::fprintf(stderr, "morv-host solid: --copy takes face:N, edge:N or vertex:N\n");
    return 2;
  }
  OdDbEntityPtr copy;
  // The parsed index is passed as the sub-entity id's marker value.
  const OdResult r = g.copySubentity(OdDbSubentId(OdDb::SubentType(type), OdGsMarker(index)), copy);
  std::printf("copy:    %s %lld: %s%s\n", kind.c_str(), index, resultText(r).c_str(),
              copy.isNull() ? "" : (", " + narrow(copy->isA()->name())).c_str());
  if (r != eOk || copy.isNull()) return 1;
  OdGeExtents3d box;
  if (copy->getGeomExtents(box) == eOk)
    std::printf("copy:    extents %.9g %.9g %.9g to %.9g %.9g %.9g\n", box.minPoint().x, box.minPoint().y,
                box.minPoint().z, box.maxPoint().x, box.maxPoint().y, box.maxPoint().z);
  return 0;
}

// A primitive made by the modeler geometry and written as SAT or SAB; the arguments are the primitive's own, in
// the order of its creation call.
int makePrimitive(const Options& options) {
  static const struct {
    const char* name;
    size_t count;
  } kinds[] = {{"box", 3}, {"frustum", 4}, {"sphere", 1}, {"torus", 2}, {"wedge", 3}, {"pyramid", 4}};
  // The kind's name sets how many numbers it needs. An unknown kind leaves count at 0, which leads
  // to the usage error, as does a wrong count or an --out that is neither .sat nor .sab.
  size_t count = 0;
  for (const auto& k : kinds)
    if (options.make == k.name) count = k.count;
  const int form = formOfName(options.out);
  if (!count || options.makeArgs.size() != count || !form) {
    std::fprintf(stderr, "usage: morv-host solid --make box X Y Z|frustum H RX RY TOPRX|sphere R|torus R r|"
                         "wedge X Y Z|pyramid H SIDES R TOPR --out FILE.sat|FILE.sab\n");
    return 2;
  }
  const std::vector<double>& a = options.makeArgs;
  // The solid-modeler geometry behind the host's object makes the primitive.
  HostModelerGeometryPtr g = HostModelerGeometry::create();
  OdModelerGeometry* body = g->implementation();
  // Only createPyramid's result is kept. For the other kinds, a refusal is detected afterwards by
  // bodyType() being 0. The empty branch below leaves eNullObjectPointer when there is no
  // implementation.
  OdResult made = body ? eOk : eNullObjectPointer;
  if (!body) {
  } else if (options.make == "box") {
    body->createBox(a[0], a[1], a[2]);
  } else if (options.make == "frustum") {
    body->createFrustum(a[0], a[1], a[2], a[3]);
  } else if (options.make == "sphere") {
    body->createSphere(a[0]);
  } else if (options.make == "torus") {
    body->createTorus(a[0], a[1]);
  } else if (options.make == "wedge") {
    body->createWedge(a[0], a[1], a[2]);
  } else {
    // SIDES is truncated to an int: 5.9 gives a five-sided pyramid.
    made = body->createPyramid(a[0], static_cast<int>(a[1]), a[2], a[3]);
  }
  if (made != eOk || !body || body->bodyType() == 0) {
    std::printf("make:    %s refused%s\n", options.make.c_str(), made != eOk ? (": " + resultText(made)).c_str() : "");
    return 1;
  }
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  // A primitive is always written at version 700, in the form named by --out.
  const OdResult written = body->out(out, (form << 24) | 700, true);
  std::printf("make:    %s, %s, written %s\n", options.make.c_str(), kindText(body->bodyType()),
              resultText(written).c_str());
  if (written != eOk) return 1;
  // Properties are printed after the stream is written successfully but before the file is saved.
  if (options.props && body->body()) printProps(*body, *body->body()->file());
  return writeWhole("solid", options.out, out) ? 0 : 1;
}

int runSolid(const Options& options) {
  // --make skips reading any input file.
  if (!options.make.empty()) return makePrimitive(options);
  std::ifstream file(options.file, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "morv-host solid: cannot open %s\n", options.file.c_str());
    return 1;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string data = bytes.str();
  int form = 0;
  if (!options.out.empty()) {
    form = formOfName(options.out);
    // The --out name is checked before any restore, so a bad extension exits with 2 without doing
    // any work.
    if (!form) {
      std::fprintf(stderr, "morv-host solid: --out takes a .sat or .sab file\n");
      return 2;
    }
  }
  std::printf("solid: %s (%zu bytes)\n", options.file.c_str(), data.size());

  // The host's drawing object restores its body; Solidane hands it back to be stored.
  HostModelerGeometryPtr solid = HostModelerGeometry::create();
  OdMemoryStreamPtr input = OdMemoryStream::createNew();
  // An empty file puts no bytes, so callIn gets an empty stream.
  if (!data.empty()) input->putBytes(data.data(), static_cast<OdUInt32>(data.size()));
  input->rewind();
  int version = 0;
  OdResult restored;
  {
    morvhost::RestoreText text(solid->implementation());
    restored = solid->callIn(input, &version, true);
    std::printf("restore: %s%s, ACIS version %d, body %s\n", resultText(restored).c_str(), text.suffix().c_str(),
                version, kindText(solid->bodyType()));
  }
  // The host object's own fields are printed even when the restore failed, which shows what it
  // kept either way.
  std::printf("host:    stored %llu bytes (word 0x%08X), %d change notice(s)\n",
              static_cast<unsigned long long>(solid->stored->length()), static_cast<unsigned>(solid->storedTypeVer),
              solid->streamDataChangedCalls);
  if (restored != eOk) return 1;
  reportBodies(solid->implementation());

  int status = 0;
  if (options.audit) {
    // The drawing object that owns the body: a body beyond repair takes it with it.
    OdDbDatabasePtr drawing = OdDbDatabase::createObject();
    OdDb3dSolidPtr owner = OdDb3dSolid::createObject();
    drawing->addOdDbObject(owner);
    PrintingAuditInfo info;
    info.setFixErrors(true);
    solid->auditBody(&info, owner.get());
    std::printf("audit:   %d error(s), %d fixed%s\n", info.numErrors(), info.numFixes(),
                owner->isErased() ? ", the solid was erased" : "");
    // status is 1 when some errors remain unfixed or the owner was erased, but the remaining steps
    // still run.
    if (info.numErrors() > info.numFixes() || owner->isErased()) status = 1;
  }

  if (!options.out.empty()) {
    // The body restored above stays with the geometry; a geometry whose body lives only on the host borrows it.
    // It is written at its own version: as read, or the newest the library knows for data of a later one, which it
    // read with that layout. The version written is read back from what was written.
    OdMemoryStreamPtr output = OdMemoryStream::createNew();
    // The low 24 bits are 0 here, so only the form is asked for. The version written is found
    // afterwards by reading the output again, and it stays 0 if that read fails or throws.
    const OdResult written = solid->callOut(output, form << 24, true);
    int writtenVersion = 0;
    if (written == eOk && output->length() != 0) {
      output->rewind();
      try {
        ACIS::File again;
        if (!again.In(output, &writtenVersion, true, nullptr, true)) writtenVersion = 0;
      } catch (const ACIS::ABException&) {
        writtenVersion = 0;
      }
    }
    std::printf("write:   %s as %s version %d: %s, %llu bytes, body borrowed from the host %d time(s)\n",
                options.out.c_str(), form == 2 ? "SAB" : "SAT", writtenVersion, resultText(written).c_str(),
                static_cast<unsigned long long>(output->length()), solid->getStreamDataCalls);
    // A failed write returns at once, skipping --split and the queries.
    if (written != eOk || output->length() == 0 || writtenVersion == 0) return 1;
    if (!writeWhole("solid", options.out, output)) return 1;
  }
  // Splitting works from the original file bytes, not from the geometry restored above.
  if (!options.splitFolder.empty() && split(data, options.file, options.splitFolder) != 0) status = 1;
  OdModelerGeometry* g = solid->implementation();
  const ACIS::File* body = g && g->body() ? g->body()->file() : nullptr;
  // Every query needs a body held by the implementation. Without one, none of them run.
  if ((options.props || options.markers || !options.explodeFolder.empty() || !options.copy.empty()) && !body) {
    std::printf("query:   the geometry holds no body\n");
    return 1;
  }
  if (options.props) printProps(*g, *body);
  if (options.markers && printMarkers(*g, *body) != 0) status = 1;
  if (!options.explodeFolder.empty() && explodeInto(*g, options.explodeFolder) != 0) status = 1;
  if (!options.copy.empty()) {
    const int copied = copyOf(*g, options.copy);
    // A failed copy returns its own code, 2 for a bad spec or 1 for a refusal, instead of folding
    // it into status.
    if (copied != 0) return copied;
  }
  return status;
}

int solidCommand(const std::vector<std::string>& args) {
  Options options;
  // A bad command line prints both usage forms and exits with 2 before any setup.
  if (!parse(args, options)) {
    std::fprintf(stderr, "usage: morv-host solid FILE [--out FILE.sat|FILE.sab] [--audit] [--split DIR] [--props] [--markers] "
                         "[--explode DIR] [--copy face:N|edge:N|vertex:N]\n"
                         "       morv-host solid --make box|frustum|sphere|torus|wedge|pyramid ARGS --out FILE [--props]\n");
    return 2;
  }
  Solidane::initialize();
  // Pieces of an explode and copies of faces become entities through the creator, as in the host.
  HostModelerGeometryCreator::registerService();
  // status stays 1 when runSolid throws an OdError. The services are unregistered in either case.
  int status = 1;
  try {
    status = runSolid(options);
  } catch (const OdError& e) {
    std::fprintf(stderr, "morv-host solid: %s\n", narrow(e.description()).c_str());
  }
  HostModelerGeometryCreator::unregisterService();
  Solidane::uninitialize();
  return status;
}

// The inputs restored as the host restores bodies, each held by the drawing entity of its kind, and their bodies
// written as one stream by the creator in the form of OUT and the version of the first input.
int satCommand(const std::vector<std::string>& args) {
  // At least OUT and one input are needed, and OUT must end in .sat or .sab.
  if (args.size() < 2 || !formOfName(args[0])) {
    std::fprintf(stderr, "usage: morv-host sat OUT.sat|OUT.sab IN...\n");
    return 2;
  }
  Solidane::initialize();
  HostModelerGeometryCreator::registerService();
  int status = 0;
  try {
    OdDbDatabasePtr drawing = OdDbDatabase::createObject();
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdArray<OdDbEntityPtr> entities;
    int version = 0;
    for (size_t i = 1; i < args.size(); ++i) {
      std::string data;
      // An input that cannot be read or restored is reported and skipped. status becomes 1, but
      // the remaining inputs are still processed.
      if (!readWhole(args[i], data)) {
        std::fprintf(stderr, "morv-host sat: cannot open %s\n", args[i].c_str());
        status = 1;
        continue;
      }
      HostModelerGeometryPtr geometry = HostModelerGeometry::create();
      int read = 0;
      morvhost::RestoreText text(geometry->implementation());
      const OdResult restored = geometry->callIn(streamOf(data), &read, true);
      std::printf("input:   %s: %s%s, ACIS version %d, body %s\n", args[i].c_str(), resultText(restored).c_str(),
                  text.suffix().c_str(), read, kindText(geometry->bodyType()));
      if (restored != eOk) {
        status = 1;
        continue;
      }
      // The version comes from the first input that restored; the later ones do not change it.
      if (!version) version = read;
      // Each entity gets the drawing's defaults, is appended to model space, and is collected for
      // createSat.
      OdSmartPtr<OdDbModelerGeometryEntity> entity = morvhost::entityHolding(geometry);
      entity->setDatabaseDefaults(drawing);
      space->appendOdDbEntity(entity);
      entities.append(entity);
    }
    HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();
    OdMemoryStreamPtr output = OdMemoryStream::createNew();
    const int form = formOfName(args[0]);
    // version & 0xFFFFFF keeps the version out of the form byte. If no input restored, version
    // stays 0 and entities is empty, so status becomes 1 below.
    const OdResult written = creator->createSat(entities, output, (form << 24) | (version & 0xFFFFFF), true);
    std::printf("write:   %s as %s version %d: %s, %u entit%s, %llu bytes\n", args[0].c_str(),
                form == 2 ? "SAB" : "SAT", version, resultText(written).c_str(), entities.size(),
                entities.size() == 1 ? "y" : "ies", static_cast<unsigned long long>(output->length()));
    if (!creator->errorText().isEmpty()) std::printf("left out: %s", narrow(creator->errorText()).c_str());
    // An empty entity list counts as failure even when createSat reports eOk.
    if (written != eOk || entities.isEmpty() || !writeWhole("sat", args[0], output)) status = 1;
  } catch (const OdError& e) {
    std::fprintf(stderr, "morv-host sat: %s\n", narrow(e.description()).c_str());
    status = 1;
  }
  HostModelerGeometryCreator::unregisterService();
  Solidane::uninitialize();
  return status;
}

}  // namespace

// Binds "solid" to its usage line and to solidCommand.
MORV_HOST_SUBCOMMAND("solid",
                     "solid FILE [--out FILE.sat|FILE.sab] [--audit] [--split DIR] [--props] [--markers] "
                     "[--explode DIR] [--copy face:N|edge:N|vertex:N] | solid --make KIND ARGS --out FILE",
                     solidCommand);
// Binds "sat" to its usage line and to satCommand.
MORV_HOST_SUBCOMMAND("sat", "sat OUT.sat|OUT.sab IN...", satCommand);
