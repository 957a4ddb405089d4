// Fixtures read into the SDK stand-in's model (by IFC++ alone) and file (as the SDK reads them), for tests of what
// reads through them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "IfcSdk.h"
#include "IfcppSchema.h"
#include "RxObjectImpl.h"

namespace ifctest {

inline std::string fixturePath(const std::string& relative) {
  const char* root = std::getenv("MORV_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/ifc/" + relative;
}

// path: absolute, relative to the test data's ifc folder, or already under that folder as fixturePath gives it.
inline std::string resolvedPath(const std::string& path) {
  if (path.front() == '/') return path;
  const std::string root = fixturePath("");
  return path.compare(0, root.size(), root) == 0 ? path : fixturePath(path);
}

// The schema name the file's header gives.
inline std::string schemaOf(const std::string& content) {
  const size_t keyword = content.find("FILE_SCHEMA");
  const size_t open = keyword == std::string::npos ? keyword : content.find('\'', keyword);
  if (open == std::string::npos) return std::string();
  const size_t close = content.find('\'', open + 1);
  return close == std::string::npos ? std::string() : content.substr(open + 1, close - open - 1);
}

struct ParsedFixture {
  std::shared_ptr<BuildingModel> model;
  std::string schema;  // as the file names it
};

// path: as resolvedPath takes it.
inline std::string readText(const std::string& path) {
  std::ifstream in(resolvedPath(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline ParsedFixture parseFixture(const std::string& path) {
  std::string content = readText(path);
  ParsedFixture parsed;
  parsed.schema = schemaOf(content);
  parsed.model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(content, parsed.model);
  return parsed;
}

// Curves named in fileClasses count as rewritten from that class.
inline OdDAI::ModelPtr loadModel(const std::string& path, std::unordered_map<int, std::string> fileClasses = {}) {
  ParsedFixture parsed = parseFixture(path);
  return OdIfcStandIn::makeModel(parsed.model, std::move(fileClasses), parsed.schema);
}

// The file as the SDK reads it through its host services (started for the read), not yet composed.
inline OdIfcFilePtr loadFile(const std::string& path) {
  const std::string full = resolvedPath(path);
  odIfcInitialize(false, false, 0);
  OdStaticRxObject<OdIfcHostAppServices> services;
  OdIfcFilePtr file = services.readFile(OdString(std::wstring(full.begin(), full.end())));
  odIfcUninitialize();
  return file;
}

}  // namespace ifctest
