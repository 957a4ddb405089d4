// Fuzzes the passes over a STEP file's text before and while IFC++ reads it, without the geometry: the file
// checks, the instance scan, the reference check, schema fitting, curve rewriting, then the parse through the
// direct readers and the damage check. The passes that rewrite the text must leave a file that checks, and
// the instances and layout they keep must be those found in it anew; the direct readers must read what IFC++'s
// own reader reads.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <ifcpp/model/BuildingModel.h>

#include "frontend/CurveRewriting.h"
#include "frontend/ModelChecks.h"
#include "frontend/SchemaFitting.h"
#include "frontend/StepFile.h"
#include "frontend/StepReader.h"

namespace {

using namespace IfcFrontEnd;

void fail(const char* what) {
  std::fprintf(stderr, "step fuzz: %s\n", what);
  std::abort();
}

void print(const char* what, const StepInstance& i) {
  std::fprintf(stderr, "%s: #%lld %.*s at %zu-%zu, arguments %zu-%zu, %zu of them\n", what, i.id,
               static_cast<int>(i.type.size()), i.type.data(), i.begin, i.end, i.argumentsBegin, i.argumentsEnd,
               i.argumentCount);
}

// Equal, or the first difference told.
bool sameInstances(const std::vector<StepInstance>& found, const std::vector<StepInstance>& kept) {
  for (size_t i = 0; i < found.size() && i < kept.size(); ++i) {
    const StepInstance& a = found[i];
    const StepInstance& b = kept[i];
    if (a.begin != b.begin || a.end != b.end || a.id != b.id || a.type != b.type ||
        a.argumentsBegin != b.argumentsBegin || a.argumentsEnd != b.argumentsEnd || a.argumentCount != b.argumentCount) {
      print("found", a);
      print("kept", b);
      return false;
    }
  }
  if (found.size() == kept.size()) return true;
  std::fprintf(stderr, "%zu instances found, %zu kept\n", found.size(), kept.size());
  return false;
}

// The file as checked anew must have the layout and the instances the passes kept.
void expectKept(const std::string& content, const StepLayout& layout, const std::vector<StepInstance>& instances,
                const char* pass) {
  std::string schema;
  std::wstring error;
  StepLayout again;
  if (!CheckStepContent(content, schema, error, &again)) {
    std::fprintf(stderr, "after %s: %ls\n", pass, error.c_str());
    fail("a rewritten file no longer checks");
  }
  if (again.schemaBegin != layout.schemaBegin || again.schemaEnd != layout.schemaEnd ||
      again.dataBegin != layout.dataBegin || again.dataEnd != layout.dataEnd) {
    std::fprintf(stderr, "after %s: schema %zu-%zu, data %zu-%zu kept; %zu-%zu, %zu-%zu found\n", pass,
                 layout.schemaBegin, layout.schemaEnd, layout.dataBegin, layout.dataEnd, again.schemaBegin,
                 again.schemaEnd, again.dataBegin, again.dataEnd);
    if (const char* dump = std::getenv("MORV_FUZZ_DUMP")) std::fwrite(content.data(), 1, content.size(), std::fopen(dump, "wb"));
    fail("the layout kept is not the file's");
  }
  if (!sameInstances(ReadStepInstances(content, again, 1), instances)) {
    std::fprintf(stderr, "after %s\n", pass);
    fail("the instances kept are not the file's");
  }
}

void keepErrors(void* user, shared_ptr<StatusCallback::Message> message) {
  if (message && message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR)
    *static_cast<std::wstring*>(user) += message->m_message_text + L"\n";
}

struct Parsed {
  ~Parsed() { model->clearIfcModel(); }
  std::shared_ptr<BuildingModel> model = std::make_shared<BuildingModel>();
  std::wstring errors;
  std::map<int, std::string> lines;
};

// Parses through the direct readers (with the instances) or IFC++'s own reader (without).
void parse(const std::string& text, const std::vector<StepInstance>* instances, size_t dataBegin, Parsed& out) {
  std::string content = text;
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  {
    StepReader reader(1);
    reader.setMessageCallBack(&out.errors, &keepErrors);
    reader.setInstances(instances, dataBegin);
    reader.loadModelFromString(content, out.model);
    reader.setInstances(nullptr, 0);
  }
  std::setlocale(LC_ALL, locale.c_str());
  for (const auto& [id, entity] : out.model->getMapIfcEntities()) {
    if (!entity) continue;
    std::stringstream line;
    entity->getStepLine(line);
    out.lines[id] = line.str();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 17)) return 0;
  std::string content(reinterpret_cast<const char*>(data), size);
  std::string schema;
  std::wstring error;
  StepLayout layout;
  if (!CheckStepContent(content, schema, error, &layout)) {
    if (error.empty()) fail("a refused file without a reason");
    return 0;
  }
  std::vector<StepInstance> instances = ReadStepInstances(content, layout, 1);
  if (!FindBadReferences(content, layout, &instances, 1).empty()) return 0;
  FitSchema(content, layout, schema, &instances);
  expectKept(content, layout, instances, "schema fitting");
  RewriteCurvesAsPolylines(content, layout, nullptr, &instances);
  expectKept(content, layout, instances, "curve rewriting");

  try {
    Parsed direct;
    parse(content, &instances, layout.dataBegin, direct);
    Parsed own;
    parse(content, nullptr, 0, own);
    // IFC++'s reader takes the spaces out of a string that spans lines; the direct readers keep the string.
    if (direct.errors.empty() && own.errors.empty() && direct.lines.size() != own.lines.size())
      fail("the direct readers read another number of entities than IFC++");
    for (const auto& [id, line] : own.lines) {
      if (!direct.errors.empty() || !own.errors.empty()) break;
      if (line.find("\\X\\0A") != std::string::npos || line.find("\\X\\0D") != std::string::npos) continue;
      auto found = direct.lines.find(id);
      if (found == direct.lines.end() || found->second != line) {
        std::fprintf(stderr, "IFC++: %s\ndirect: %s\n", line.c_str(),
                     found == direct.lines.end() ? "(none)" : found->second.c_str());
        fail("the direct readers read otherwise than IFC++");
      }
    }
    FindDamage(*direct.model, 1);
  } catch (const std::exception&) {
    // IFC++ throws on what it cannot read; the load turns that into an error text.
  }
  return 0;
}
