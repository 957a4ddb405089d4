// Reading an IFC file with IFC++ and composing its geometry.
#include "frontend/Reading.h"

#include <algorithm>
#include <clocale>
#include <set>
#include <unordered_map>
#include <vector>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>

#include "frontend/AdvancedBreps.h"
#include "frontend/BooleanOperands.h"
#include "frontend/CurveRewriting.h"
#include "frontend/ModelChecks.h"
#include "frontend/ModelCensus.h"
#include "frontend/ModelConverter.h"
#include "frontend/ModelSteps.h"
#include "frontend/ReadValues.h"
#include "frontend/SchemaFitting.h"
#include "frontend/StepFile.h"
#include "frontend/StepReader.h"

namespace IfcFrontEnd {

namespace {

// IFC++'s parser switches the process's numeric locale while it reads; this puts back whatever the host had,
// also when the parser leaves early through an exception.
class LocaleGuard {
 public:
  LocaleGuard() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current ? current : "C";
  }
  ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::string saved_;
};

// Points IFC++'s reports of one object at the load's Reports for as long as it lives.
class Listening {
 public:
  Listening(StatusCallback& source, Reports& reports) : source_(source) { source_.setMessageCallBack(&reports, &OnMessage); }
  ~Listening() { source_.unsetMessageCallBack(); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  StatusCallback& source_;
};

}  // namespace

void OnMessage(void* user, std::shared_ptr<StatusCallback::Message> message) {
  auto* reports = static_cast<Reports*>(user);
  if (!message || !reports) return;
  switch (message->m_message_type) {
    case StatusCallback::MESSAGE_TYPE_ERROR:
      reports->error(message->m_message_text);
      break;
    case StatusCallback::MESSAGE_TYPE_PROGRESS_VALUE:
      if (message->m_progress_type == "parse" && message->m_progress_value >= 0.0)
        reports->parsed(message->m_progress_value);
      break;
    default:
      // Other reports would go to a debugger's output window; this platform has none.
      break;
  }
}

bool ReadIfcModel(const std::wstring& path, unsigned threads, Reports& reports, ReadModel& read) {
  // IFC++'s own file loader sets a named locale that a fresh system lacks and never restores it; so the file is
  // read and checked here and handed to the parser as text.
  std::string content;
  std::wstring problem;
  std::string schema;
  StepLayout layout;
  if (!ReadFileContent(path, content, problem)) {
    reports.error(problem);
    return false;
  }
  const std::wstring refused = L"Cannot load \"" + path + L"\": ";
  if (!CheckStepContent(content, schema, problem, &layout)) {
    reports.error(refused + problem);
    return false;
  }
  // The instances are found once, with their references; the steps that rewrite the text find them anew.
  std::vector<long long> references;
  std::vector<StepInstance> instances = ReadStepInstances(content, layout, 0, &references);
  if (const std::wstring bad = FindBadReferences(content, layout, &instances, threads, &references); !bad.empty()) {
    reports.error(refused + bad);
    return false;
  }
  references = std::vector<long long>();
  if (const std::wstring fitting = FitSchema(content, layout, schema, &instances); !fitting.empty())
    reports.error(L"\"" + path + L"\" " + fitting);
  std::unordered_map<int, std::string> rewrittenClasses;
  RewriteCurvesAsPolylines(content, layout, &rewrittenClasses, &instances);

  auto model = NewBuildingModel();
  auto converter = std::make_shared<ModelConverter>(model);
  converter->setRewrittenClasses(std::move(rewrittenClasses));
  auto reader = std::make_shared<StepReader>(threads);
  converter->resetModel();
  {
    Listening readerReports(*reader, reports);
    Listening converterReports(*converter, reports);
    LocaleGuard locale;
    reader->setInstances(&instances, layout.dataBegin);
    reader->loadModelFromString(content, converter->getBuildingModel());
    reader->setInstances(nullptr, 0);
  }
  // What depends on a number that is not finite, found while the text is at hand.
  const std::vector<long long> damaged = DependentsOf(content, instances, reader->damaged(), threads);
  content.clear();
  content.shrink_to_fit();
  instances.clear();
  instances.shrink_to_fit();

  if (!reader->refusal().empty()) {
    reports.error(refused + reader->refusal());
    return false;
  }
  std::wstring takenAsZero;
  const std::wstring damage = FindDamage(*model, threads, &takenAsZero, true, reader->entityOrder());
  reader->forgetEntityOrder();
  if (!damage.empty()) {
    reports.error(refused + damage);
    return false;
  }
  if (!model->getIfcProject()) {
    reports.error(refused + L"the file has no IfcProject");
    return false;
  }
  if (!damaged.empty()) {
    const int project = model->getIfcProject()->m_entity_id;
    if (std::binary_search(damaged.begin(), damaged.end(), project)) {
      reports.error(refused + L"the file is damaged: the project depends on an instance with a number that is not "
                              L"finite, #" + std::to_wstring(reader->damaged().front()) + L" the first");
      return false;
    }
    const std::set<int> ids(damaged.begin(), damaged.end());
    if (const std::wstring leftOut = LeaveOutProducts(
            *model, ids, "depend on a number that is not finite and are left out, without placement or shape");
        !leftOut.empty())
      reports.error(L"\"" + path + L"\": " + leftOut);
  }
  if (!takenAsZero.empty()) reports.error(L"\"" + path + L"\": " + takenAsZero);
  read.path = path;
  read.schema = schema;
  read.model = model;
  read.converter = converter;
  read.reader = reader;
  return true;
}

void ComposeGeometry(ReadModel& read, unsigned threads, Reports& reports) {
  BuildingModel& model = *read.model;
  ModelConverter& converter = *read.converter;
  // Errors name the file; the name is put together only for one.
  auto error = [&](const std::wstring& text) { reports.error(L"\"" + read.path + L"\": " + text); };
  const ModelCensus census(model);
  if (const std::wstring undrawn = TriangulateAdvancedBreps(model, census, threads); !undrawn.empty()) error(undrawn);
  if (const std::wstring undrawn = TriangulateFaceRepresentations(model, census, threads); !undrawn.empty()) error(undrawn);
  if (const std::wstring refused = FaceSetOperandsAsBreps(census); !refused.empty()) error(refused);

  {
    Listening converterReports(converter, reports);
    converter.convertGeometryParallel(threads, &reports, true, &census);
  }
  const double lengthFactor = model.getUnitConverter() ? model.getUnitConverter()->getLengthInMeterFactor() : 1.0;
  if (const std::wstring uncut = RecutUncutClippings(converter.getShapeInputData(), lengthFactor); !uncut.empty()) error(uncut);
  converter.placeGeometryOnce(threads);
  converter.flattenGeometry(threads);
  if (const std::wstring uncut = converter.uncutShapes(); !uncut.empty()) error(uncut);
  if (const std::wstring shapeless = converter.shapelessItems(); !shapeless.empty()) error(shapeless);
  for (const std::wstring& leftOut : converter.partsLeftOut()) error(leftOut);
  if (const std::wstring open = converter.openSolids(); !open.empty()) error(open);
  // Those left out are not counted again as undrawn.
  if (const std::wstring far = LeaveOutProducts(model, converter.farAway(),
                                                "have points that are not finite, or farther than 1e12 m from the "
                                                "origin once placed, and are left out");
      !far.empty())
    error(far);
  if (const std::wstring undrawn = converter.undrawnProducts(); !undrawn.empty()) error(undrawn);
}

}  // namespace IfcFrontEnd
