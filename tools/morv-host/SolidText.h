// What the solid-modeler subcommands share: result and kind texts, whole files in and out of streams, entities
// holding bodies.
#pragma once

#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "AcisFile.h"
#include "DbModelerEntities.h"
#include "MemoryStream.h"
#include "OdError.h"
#include "OdString.h"

namespace morvhost {

inline std::string narrow(const OdString& text) {
  std::string out;
  for (wchar_t c : text.str()) out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  return out;
}

inline std::string resultText(OdResult result) {
  return std::to_string(static_cast<int>(result)) + " (" + narrow(OdError::codeText(result)) + ")";
}

inline const char* kindText(int kind) {
  switch (kind) {
    case 0: return "none";
    case 1: return "wire";
    case 2: return "solid";
    case 3: return "region";
    case 4: return "surface";
    default: return "other";
  }
}

inline bool readWhole(const std::string& path, std::string& data) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  data = bytes.str();
  return true;
}

inline OdMemoryStreamPtr streamOf(const std::string& data) {
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  if (!data.empty()) stream->putBytes(data.data(), static_cast<OdUInt32>(data.size()));
  stream->rewind();
  return stream;
}

// Writes the stream's bytes to the file; false (with a message) when that fails.
inline bool writeWhole(const char* command, const std::string& path, OdStreamBuf* stream) {
  std::string bytes(static_cast<size_t>(stream->length()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->getBytes(&bytes[0], static_cast<OdUInt32>(bytes.size()));
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "morv-host %s: cannot write %s\n", command, path.c_str());
  return static_cast<bool>(out);
}

// A new entity of the class for the body's kind (a solid, region, surface, or else a body) holding the geometry.
inline OdSmartPtr<OdDbModelerGeometryEntity> entityHolding(const OdModelerGeometryPtr& geometry) {
  OdSmartPtr<OdDbModelerGeometryEntity> entity;
  switch (geometry->bodyType()) {
    case 2: entity = OdDb3dSolid::createObject(); break;
    case 3: entity = OdDbRegion::createObject(); break;
    case 4: entity = OdDbSurface::createObject(); break;
    default: entity = OdDbBody::createObject(); break;
  }
  entity->setBody(geometry);
  return entity;
}

// Each body of the ACIS data as a stream of its own, written as read; empty when no body can be read.
inline std::vector<OdMemoryStreamPtr> bodyStreams(const std::string& data) {
  std::vector<OdMemoryStreamPtr> streams;
  OdArray<ACIS::File*> bodies;
  if (!ACIS::File::In(streamOf(data), nullptr, true, bodies, nullptr)) return streams;
  for (ACIS::File* file : bodies) {
    std::unique_ptr<ACIS::File> body(file);
    OdMemoryStreamPtr single = OdMemoryStream::createNew();
    body->Out(single, 0, true, nullptr);
    single->rewind();
    streams.push_back(single);
  }
  return streams;
}

}  // namespace morvhost
