// Fixtures read by IFC++ alone into the SDK stand-in's model and file, for tests of what reads through them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "IfcppSchema.h"

namespace ifctest {

inline std::string fixturePath(const std::string& relative) {
  const char* root = std::getenv("MORV_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/ifc/" + relative;
}

struct ParsedFixture {
  std::shared_ptr<BuildingModel> model;
  std::string schema;  // as the file names it
};

// path: absolute, or relative to the test data's ifc folder.
inline ParsedFixture parseFixture(const std::string& path) {
  std::ifstream in(path.front() == '/' ? path : fixturePath(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  ParsedFixture parsed;
  const size_t at = content.find("FILE_SCHEMA(('") + 14;
  parsed.schema = content.substr(at, content.find('\'', at) - at);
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

inline OdIfcFilePtr loadFile(const std::string& path) {
  ParsedFixture parsed = parseFixture(path);
  return OdIfcStandIn::makeFile(parsed.model, {}, parsed.schema);
}

}  // namespace ifctest
