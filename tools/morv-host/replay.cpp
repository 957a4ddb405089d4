// morv-host replay: records brep builds of the host's creator as replay files, and runs a record again.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ABBCommon/AcisBrepBuilderTDReplay.h"
#include "BrepBuilder.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"
#include "HostModelerGeometryCreator.h"
#include "OdError.h"
#include "ReplayManager.h"
#include "Solidane.h"
#include "Subcommand.h"

namespace {

// Keeps each code unit from 32 to 126 as its ASCII char and turns every other one into '?', so a
// tab or an accented letter in a description prints as '?' and the output stays one byte per unit.
std::string narrow(const OdString& text) {
  std::string out;
  for (wchar_t c : text.str()) out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  return out;
}

// A planar polyhedron from its corners and its faces (corner rings counterclockwise seen from outside); each edge is
// made once for the two faces that share it.
void fillPolyhedron(OdBrepBuilder& bb, const std::vector<OdGePoint3d>& corners,
                    const std::vector<std::vector<int>>& faces) {
  // Edges are keyed by their corner pair with the smaller index first, so the ring steps 2→3 and
  // 3→2 find the same edge, and each segment is made only once.
  std::map<std::pair<int, int>, BRepBuilderGeometryId> edges;
  const BRepBuilderGeometryId shell = bb.addShell(bb.addComplex());
  for (const std::vector<int>& ring : faces) {
    // The normal comes from the ring's first two steps. For the box face {0,2,3,1} with dx 2 and
    // dy 3, (0,3,0)×(2,0,0) = (0,0,-6), which normalises to (0,0,-1), pointing out of the bottom
    // face. Each ring needs at least three corners, and its first three must not be collinear.
    const OdGeVector3d normal =
        (corners[ring[1]] - corners[ring[0]]).crossProduct(corners[ring[2]] - corners[ring[1]]).normal();
    OdGePlane plane(corners[ring[0]], normal);
    const BRepBuilderGeometryId loop = bb.addLoop(bb.addFace(&plane, OdBrepBuilder::kForward, shell));
    for (size_t k = 0; k < ring.size(); ++k) {
      // The modulo closes the ring: the last corner is joined back to the first.
      const int a = ring[k], b = ring[(k + 1) % ring.size()];
      const std::pair<int, int> key(std::min(a, b), std::max(a, b));
      auto found = edges.find(key);
      if (found == edges.end()) {
        OdGeLineSeg3d line(corners[key.first], corners[key.second]);
        found = edges.emplace(key, bb.addEdge(&line)).first;
      }
      // The coedge is forward when the ring walks from the smaller index to the larger, the way
      // the segment was made. Two counterclockwise faces walk a shared edge in opposite
      // directions, so one of them gets kReversed.
      bb.addCoedge(loop, found->second, a < b ? OdBrepBuilder::kForward : OdBrepBuilder::kReversed);
    }
  }
}

std::vector<OdGePoint3d> boxCorners(double dx, double dy, double dz) {
  std::vector<OdGePoint3d> corners;
  // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z: i = 5 (binary 101) gives (dx, 0, dz).
  for (int i = 0; i < 8; ++i) corners.emplace_back(i & 1 ? dx : 0, i & 2 ? dy : 0, i & 4 ? dz : 0);
  return corners;
}

// Builds one body through the creator's builder, printing what came of it and of its record; false when the record
// could not be written.
bool build(HostModelerGeometryCreator& creator, const char* name, BrepType type,
           const std::vector<OdGePoint3d>& corners, const std::vector<std::vector<int>>& faces) {
  OdBrepBuilder bb;
  // The creator sets the builder up for the body type before any shell or face is added.
  creator.initBrepBuilder(bb, type);
  fillPolyhedron(bb, corners, faces);
  // A failed finish is printed but does not make build return false; only a missing record does.
  try {
    bb.finish();
    std::printf("%-8s built", name);
  } catch (const OdError& e) {
    std::printf("%-8s failed: %s", name, narrow(e.description()).c_str());
  }
  const std::string failure = OdReplayManager::lastFailure();
  std::printf(", %s\n", failure.empty() ? "recorded" : ("not recorded: " + failure).c_str());
  return failure.empty();
}

int record(const std::string& folder) {
  OdReplayManager::setFolder(folder);
  OdReplayPushEnabled();
  HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();
  const std::vector<std::vector<int>> boxFaces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // build is called on the left of && so that every body is still built and recorded after an
  // earlier one failed.
  bool recorded = build(*creator, "box", kSolid, boxCorners(2, 3, 4), boxFaces);
  const std::vector<OdGePoint3d> apexes = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                           OdGePoint3d(0, 0, 1)};
  recorded = build(*creator, "tetra", kSolid, apexes, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}) && recorded;
  // A single face cannot close a solid: the build fails, and its record keeps the failure.
  recorded = build(*creator, "sheet", kSolid, boxCorners(1, 1, 0), {{0, 1, 3, 2}}) && recorded;
  OdReplayPopEnabled();
  OdReplayManager::setFolder(std::string());
  return recorded ? 0 : 1;
}

int run(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "morv-host replay: cannot open %s\n", file.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  OdReplay::RunReport report;
  // The result is whether the run matched the record, and report is filled with the operator name,
  // whether it ran, and the difference.
  const bool same = OdReplay::runRecord(text.str(), report);
  std::printf("record:  %s\n", file.c_str());
  std::printf("operator: %s\n", report.operatorName.isEmpty() ? "?" : narrow(report.operatorName).c_str());
  std::printf("run:     %s\n", report.ran ? "built" : "failed");
  std::printf("output:  %s%s\n", same ? "the recorded one" : "differs: ", narrow(report.difference).c_str());
  return same ? 0 : 1;
}

int replayCommand(const std::vector<std::string>& args) {
  // Exactly two arguments are accepted: the verb and its one path.
  if (args.size() != 2 || (args[0] != "record" && args[0] != "run")) {
    std::fprintf(stderr, "usage: morv-host replay record DIR | replay run FILE.json\n");
    return 2;
  }
  // Setup and teardown are paired in reverse order. The teardown also runs after a caught OdError,
  // in which case status stays 1.
  Solidane::initialize();
  HostModelerGeometryCreator::registerService();
  int status = 1;
  try {
    status = args[0] == "record" ? record(args[1]) : run(args[1]);
  } catch (const OdError& e) {
    std::fprintf(stderr, "morv-host replay: %s\n", narrow(e.description()).c_str());
  }
  HostModelerGeometryCreator::unregisterService();
  Solidane::uninitialize();
  return status;
}

}  // namespace

// Binds the "replay" name to its usage line and handler.
MORV_HOST_SUBCOMMAND("replay", "replay record DIR | replay run FILE.json", replayCommand);
