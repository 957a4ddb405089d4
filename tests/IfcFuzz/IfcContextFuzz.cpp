// Fuzzes an IFC load through IFC::Context with the backend MORV_FUZZ_BACKEND names: the bytes are the file,
// written to a temporary file for the load; whatever loads is exported and queried (IfcLoadExercise.h). With
// MORV_FUZZ_VERBOSE set, each input's error text is printed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "IfcLoadExercise.h"

// carve's polygon triangulation keeps a few hundred bytes of the faces it triangulates after a chain of cuts,
// and a Boolean that throws keeps its result collector; the leaks are the dependency's, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:carve::triangulate::triangulate\nleak:carve::csg::makeCollector\n";
}

namespace {

std::string filePath;

void fail(const char* what) {
  std::fprintf(stderr, "ifc fuzz: %s\n", what);
  std::abort();
}

void removeFile() { std::remove(filePath.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("TMPDIR");
  filePath = std::string(dir && *dir ? dir : "/tmp") + "/morv-ifc-fuzz-" + std::to_string(getpid()) + ".ifc";
  std::atexit(removeFile);
  IFC::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 17)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(filePath, std::ios::binary | std::ios::trunc) << text;
  const ifcexercise::Outcome outcome =
      ifcexercise::exerciseLoad(MORV_FUZZ_BACKEND, std::wstring(filePath.begin(), filePath.end()), text, &fail);
  if (std::getenv("MORV_FUZZ_VERBOSE"))
    std::fprintf(stderr, "loaded %d, %zu meshes, error: %ls\n", outcome.loaded, outcome.meshes, outcome.error.c_str());
  return 0;
}
