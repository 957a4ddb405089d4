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
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "OdAuditInfo.h"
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

// Lends a geometry an audit info for one restore, so that what the ACIS library said can be shown: the record and
// line of a failed restore, or what a read that went through left aside or took on trust (a version newer than the
// library knows).
// The geometries of the solid-modeler library (whose type information the host does not link) are of its
// geometry class: the checks of dynamic types stay out of these calls.
class RestoreText {
 public:
  __attribute__((no_sanitize("vptr"))) explicit RestoreText(OdModelerGeometry* geometry)
      : m_geometry(static_cast<OdModelerGeometryNRImpl*>(geometry)) {
    if (m_geometry) m_geometry->setAuditInfo(&m_info);
  }
  __attribute__((no_sanitize("vptr"))) ~RestoreText() {
    if (m_geometry) m_geometry->setAuditInfo(nullptr);
  }
  RestoreText(const RestoreText&) = delete;
  RestoreText& operator=(const RestoreText&) = delete;
  // ": TEXT" after a restore that left one, else nothing.
  std::string suffix() {
    const std::string text = narrow(m_info.getLastInfo().strValue);
    return text.empty() ? std::string() : ": " + text;
  }

 private:
  OdModelerGeometryNRImpl* m_geometry;
  OdAuditInfo m_info;
};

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

// Each body of the ACIS data as a stream of its own, written as read; empty when no body can be read, the ACIS
// library's text of the failure in error.
inline std::vector<OdMemoryStreamPtr> bodyStreams(const std::string& data, std::string& error) {
  std::vector<OdMemoryStreamPtr> streams;
  OdArray<ACIS::File*> bodies;
  try {
    if (!ACIS::File::In(streamOf(data), nullptr, true, bodies, nullptr)) return streams;
  } catch (const ACIS::ABException& e) {
    error = narrow(e.message());
    return streams;
  }
  std::vector<std::unique_ptr<ACIS::File>> owned;
  for (ACIS::File* file : bodies) owned.emplace_back(file);
  try {
    for (const std::unique_ptr<ACIS::File>& body : owned) {
      OdMemoryStreamPtr single = OdMemoryStream::createNew();
      body->Out(single, 0, true, nullptr);
      single->rewind();
      streams.push_back(single);
    }
  } catch (const ACIS::ABException& e) {
    error = "body " + std::to_string(streams.size() + 1) + " cannot be written: " + narrow(e.message());
    streams.clear();
  }
  return streams;
}

}  // namespace morvhost
