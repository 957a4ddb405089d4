// morv-host solid: restores an ACIS body through MvModelerGeometry as the host does, audits it, and writes it back,
// printing each step.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "AcisFile.h"
#include "AcisTopology.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "HostModelerGeometry.h"
#include "MemoryStream.h"
#include "OdAuditInfo.h"
#include "OdError.h"
#include "Solidane.h"
#include "Subcommand.h"

namespace {

struct Options {
  std::string file;
  std::string out;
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
    form = endsWith(options.out, ".sab") ? 2 : endsWith(options.out, ".sat") ? 1 : 0;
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
    std::string outBytes(static_cast<size_t>(output->length()), '\0');
    output->rewind();
    output->getBytes(&outBytes[0], static_cast<OdUInt32>(outBytes.size()));
    std::ofstream out(options.out, std::ios::binary);
    out.write(outBytes.data(), static_cast<std::streamsize>(outBytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "morv-host solid: cannot write %s\n", options.out.c_str());
      return 1;
    }
  }
  return status;
}

int solidCommand(const std::vector<std::string>& args) {
  Options options;
  if (!parse(args, options)) {
    std::fprintf(stderr, "usage: morv-host solid FILE [--out FILE.sat|FILE.sab] [--audit]\n");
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

}  // namespace

MORV_HOST_SUBCOMMAND("solid", "solid FILE [--out FILE.sat|FILE.sab] [--audit]",
                     solidCommand);
