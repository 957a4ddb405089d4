// morv-host solid: restores an ACIS body through MvModelerGeometry as the host does, audits it, writes it back or
// splits it into one geometry per body, printing each step; morv-host sat: restores several files and writes their
// bodies as one stream through the creator.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "AcisFile.h"
#include "AcisTopology.h"
#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "HostModelerGeometry.h"
#include "HostModelerGeometryCreator.h"
#include "MemoryStream.h"
#include "OdAuditInfo.h"
#include "OdError.h"
#include "Solidane.h"
#include "Subcommand.h"

namespace {

struct Options {
  std::string file;
  std::string out;
  std::string splitFolder;
  bool audit = false;
};

std::string narrow(const OdString& text) {
  std::string out;
  for (wchar_t c : text.str()) out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  return out;
}

std::string resultText(OdResult result) {
  return std::to_string(static_cast<int>(result)) + " (" + narrow(OdError::codeText(result)) + ")";
}

const char* kindText(int kind) {
  switch (kind) {
    case 0: return "none";
    case 1: return "wire";
    case 2: return "solid";
    case 3: return "region";
    case 4: return "surface";
    default: return "other";
  }
}

// The host's audit report: each object report as one line.
// How many bodies the file held and which of them is the modeler geometry's body (the others stay in the file).
void reportBodies(OdModelerGeometry* geometry) {
  ACIS::Body* taken = geometry ? geometry->body() : nullptr;
  if (!taken || !taken->file()) return;
  int count = 0, takenOrdinal = 0;
  for (ACIS::Entity* e : taken->file()->entities()) {
    if (e->isDeleted() || !dynamic_cast<ACIS::Body*>(e)) continue;
    ++count;
    if (e == taken) takenOrdinal = count;
  }
  std::printf("bodies:  %d in the file, the modeler geometry takes body %d (record $%lld); all are kept and written\n",
              count, takenOrdinal, static_cast<long long>(taken->index()));
}

class PrintingAuditInfo : public OdAuditInfo {
 public:
  void printError(const OdRxObject* pObject, const OdString& value, const OdString& validation,
                  const OdString& defaultValue) override {
    std::printf("audit:   report '%s' '%s' '%s'\n", narrow(value).c_str(), narrow(validation).c_str(),
                narrow(defaultValue).c_str());
    OdAuditInfo::printError(pObject, value, validation, defaultValue);
  }
};

bool parse(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--audit") {
      options.audit = true;
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      options.out = args[++i];
    } else if (args[i] == "--split" && i + 1 < args.size()) {
      options.splitFolder = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && options.file.empty()) {
      options.file = args[i];
    } else {
      return false;
    }
  }
  return !options.file.empty();
}

bool endsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// 1 for a .sat name, 2 for .sab, 0 for another.
int formOfName(const std::string& name) {
  return endsWith(name, ".sab") ? 2 : endsWith(name, ".sat") ? 1 : 0;
}

bool readWhole(const std::string& path, std::string& data) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  data = bytes.str();
  return true;
}

OdMemoryStreamPtr streamOf(const std::string& data) {
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  if (!data.empty()) stream->putBytes(data.data(), static_cast<OdUInt32>(data.size()));
  stream->rewind();
  return stream;
}

// Writes the stream's bytes to the file; false (with a message) when that fails.
bool writeWhole(const char* command, const std::string& path, OdStreamBuf* stream) {
  std::string bytes(static_cast<size_t>(stream->length()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->getBytes(&bytes[0], static_cast<OdUInt32>(bytes.size()));
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "morv-host %s: cannot write %s\n", command, path.c_str());
  return static_cast<bool>(out);
}

// The file's bodies one by one, each restored into a geometry of its own as the host restores a body, and written
// to the folder as NAME-N.sat (or .sab as the file was) in the version read.
int split(const std::string& data, const std::string& file, const std::string& folder) {
  OdMemoryStreamPtr input = streamOf(data);
  OdArray<ACIS::File*> bodies;
  if (!ACIS::File::In(input, nullptr, true, bodies, nullptr)) {
    std::printf("split:   no body could be read\n");
    return 1;
  }
  std::string base = file.substr(file.find_last_of('/') + 1);
  base = base.substr(0, base.find_last_of('.'));
  int status = 0;
  for (unsigned i = 0; i < bodies.size(); ++i) {
    std::unique_ptr<ACIS::File> body(bodies[i]);
    OdMemoryStreamPtr single = OdMemoryStream::createNew();
    body->Out(single, 0, true, nullptr);
    single->rewind();
    HostModelerGeometryPtr geometry = HostModelerGeometry::create();
    int version = 0;
    const OdResult restored = geometry->callIn(single, &version, true);
    const int form = data.compare(0, 4, "ACIS") == 0 || data.compare(0, 3, "ASM") == 0 ? 2 : 1;
    const std::string path = folder + "/" + base + "-" + std::to_string(i + 1) + (form == 2 ? ".sab" : ".sat");
    OdMemoryStreamPtr output = OdMemoryStream::createNew();
    const OdResult written =
        restored == eOk ? geometry->callOut(output, (form << 24) | (version & 0xFFFFFF), true) : restored;
    std::printf("split:   body %u %s, restored %s, %s\n", i + 1, kindText(geometry->bodyType()),
                resultText(restored).c_str(), path.c_str());
    if (written != eOk || !writeWhole("solid", path, output)) status = 1;
  }
  return status;
}

int runSolid(const Options& options) {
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
    if (!form) {
      std::fprintf(stderr, "morv-host solid: --out takes a .sat or .sab file\n");
      return 2;
    }
  }
  std::printf("solid: %s (%zu bytes)\n", options.file.c_str(), data.size());

  // The host's drawing object restores its body; Solidane hands it back to be stored.
  HostModelerGeometryPtr solid = HostModelerGeometry::create();
  OdMemoryStreamPtr input = OdMemoryStream::createNew();
  if (!data.empty()) input->putBytes(data.data(), static_cast<OdUInt32>(data.size()));
  input->rewind();
  int version = 0;
  const OdResult restored = solid->callIn(input, &version, true);
  std::printf("restore: %s, ACIS version %d, body %s\n", resultText(restored).c_str(), version,
              kindText(solid->bodyType()));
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
    if (info.numErrors() > info.numFixes() || owner->isErased()) status = 1;
  }

  if (!options.out.empty()) {
    // The body restored above stays with the geometry; a geometry whose body lives only on the host borrows it.
    OdMemoryStreamPtr output = OdMemoryStream::createNew();
    const int word = (form << 24) | (version & 0xFFFFFF);
    const OdResult written = solid->callOut(output, word, true);
    std::printf("write:   %s as %s version %d: %s, %llu bytes, body borrowed from the host %d time(s)\n",
                options.out.c_str(), form == 2 ? "SAB" : "SAT", version, resultText(written).c_str(),
                static_cast<unsigned long long>(output->length()), solid->getStreamDataCalls);
    if (written != eOk || output->length() == 0) return 1;
    if (!writeWhole("solid", options.out, output)) return 1;
  }
  if (!options.splitFolder.empty() && split(data, options.file, options.splitFolder) != 0) status = 1;
  return status;
}

int solidCommand(const std::vector<std::string>& args) {
  Options options;
  if (!parse(args, options)) {
    std::fprintf(stderr, "usage: morv-host solid FILE [--out FILE.sat|FILE.sab] [--audit] [--split DIR]\n");
    return 2;
  }
  Solidane::initialize();
  int status = 1;
  try {
    status = runSolid(options);
  } catch (const OdError& e) {
    std::fprintf(stderr, "morv-host solid: %s\n", narrow(e.description()).c_str());
  }
  Solidane::uninitialize();
  return status;
}

// The inputs restored as the host restores bodies, each held by the drawing entity of its kind, and their bodies
// written as one stream by the creator in the form of OUT and the version of the first input.
int satCommand(const std::vector<std::string>& args) {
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
      if (!readWhole(args[i], data)) {
        std::fprintf(stderr, "morv-host sat: cannot open %s\n", args[i].c_str());
        status = 1;
        continue;
      }
      HostModelerGeometryPtr geometry = HostModelerGeometry::create();
      int read = 0;
      const OdResult restored = geometry->callIn(streamOf(data), &read, true);
      std::printf("input:   %s: %s, ACIS version %d, body %s\n", args[i].c_str(), resultText(restored).c_str(), read,
                  kindText(geometry->bodyType()));
      if (restored != eOk) {
        status = 1;
        continue;
      }
      if (!version) version = read;
      OdSmartPtr<OdDbModelerGeometryEntity> entity;
      switch (geometry->bodyType()) {
        case 2: entity = OdDb3dSolid::createObject(); break;
        case 3: entity = OdDbRegion::createObject(); break;
        case 4: entity = OdDbSurface::createObject(); break;
        default: entity = OdDbBody::createObject(); break;
      }
      entity->setDatabaseDefaults(drawing);
      entity->setBody(geometry);
      space->appendOdDbEntity(entity);
      entities.append(entity);
    }
    HostModelerGeometryCreatorPtr creator = HostModelerGeometryCreator::create();
    OdMemoryStreamPtr output = OdMemoryStream::createNew();
    const int form = formOfName(args[0]);
    const OdResult written = creator->createSat(entities, output, (form << 24) | (version & 0xFFFFFF), true);
    std::printf("write:   %s as %s version %d: %s, %u entit%s, %llu bytes\n", args[0].c_str(),
                form == 2 ? "SAB" : "SAT", version, resultText(written).c_str(), entities.size(),
                entities.size() == 1 ? "y" : "ies", static_cast<unsigned long long>(output->length()));
    if (!creator->errorText().isEmpty()) std::printf("left out: %s", narrow(creator->errorText()).c_str());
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

MORV_HOST_SUBCOMMAND("solid", "solid FILE [--out FILE.sat|FILE.sab] [--audit] [--split DIR]", solidCommand);
MORV_HOST_SUBCOMMAND("sat", "sat OUT.sat|OUT.sab IN...", satCommand);
