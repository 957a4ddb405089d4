// Loading an IFC file with IFC++: reading, fitting the length unit to the host's, converting the geometry.
#include <clocale>
#include <exception>
#include <string>

#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "frontend/AdvancedBreps.h"
#include "frontend/BooleanOperands.h"
#include "IfcPlusPlusBackend/ContextData.h"
#include "frontend/CurveRewriting.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcPlusPlusBackend/Messages.h"
#include "frontend/ModelChecks.h"
#include "frontend/ModelConverter.h"
#include "frontend/SchemaFitting.h"
#include "frontend/StepFile.h"
#include "frontend/StepReader.h"
#include "IfcPlusPlusBackend/Units.h"

namespace IFCPP {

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

std::wstring widen(const char* text) {
  std::string narrow = text ? text : "";
  return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace

bool LoadModel(const wchar_t* path, ContextData& data, int& units, unsigned threads) {
  const std::wstring filePath = path ? path : L"";

  // IFC++'s own file loader sets a named locale that a fresh system lacks and never restores it; so the file is
  // read and checked here and handed to the parser as text.
  std::string content;
  std::wstring problem;
  std::string schema;
  IfcFrontEnd::StepLayout layout;
  if (!IfcFrontEnd::ReadFileContent(filePath, content, problem)) {
    data.appendError(problem);
    return false;
  }
  if (!IfcFrontEnd::CheckStepContent(content, schema, problem, &layout)) {
    data.appendError(L"Cannot load \"" + filePath + L"\": " + problem);
    return false;
  }
  // The instances are found once; the steps that rewrite the text find them anew.
  std::vector<IfcFrontEnd::StepInstance> instances = IfcFrontEnd::ReadStepInstances(content, layout);
  if (const std::wstring bad = IfcFrontEnd::FindBadReferences(content, layout, &instances, threads); !bad.empty()) {
    data.appendError(L"Cannot load \"" + filePath + L"\": " + bad);
    return false;
  }
  if (const std::wstring fitting = IfcFrontEnd::FitSchema(content, layout, schema, &instances); !fitting.empty())
    data.appendError(L"\"" + filePath + L"\" " + fitting);
  std::unordered_map<int, std::string> rewrittenClasses;
  IfcFrontEnd::RewriteCurvesAsPolylines(content, layout, &rewrittenClasses, &instances);

  auto model = std::make_shared<BuildingModel>();
  auto converter = std::make_shared<IfcFrontEnd::ModelConverter>(model);
  converter->setRewrittenClasses(std::move(rewrittenClasses));
  auto reader = std::make_shared<IfcFrontEnd::StepReader>(threads);
  auto wrapper = std::make_shared<MessageWrapper>(MessageWrapper{&data});

  converter->resetModel();
  reader->setMessageCallBack(wrapper.get(), &OnMessage);
  converter->setMessageCallBack(wrapper.get(), &OnMessage);
  {
    LocaleGuard locale;
    reader->setInstances(&instances, layout.dataBegin);
    reader->loadModelFromString(content, converter->getBuildingModel());
    reader->setInstances(nullptr, 0);
  }
  content.clear();
  content.shrink_to_fit();
  instances.clear();
  instances.shrink_to_fit();

  const std::wstring damage = IfcFrontEnd::FindDamage(*model, threads);
  if (!damage.empty()) {
    data.appendError(L"Cannot load \"" + filePath + L"\": " + damage);
    return false;
  }

  if (!model->getIfcProject()) {
    data.appendError(L"Cannot load \"" + filePath + L"\": the file has no IfcProject");
    return false;
  }

  if (shared_ptr<UnitConverter>& unitConverter = model->getUnitConverter()) {
    const double hostMetres = MetresPerUnit(units);
    const double modelMetres = unitConverter->getLengthInMeterFactor();
    if (units == 0) units = UnitCodeForMetres(modelMetres);
    unitConverter->setLengthInMeterFactor(modelMetres / hostMetres);
  }

  if (const std::wstring undrawn = IfcFrontEnd::TriangulateAdvancedBreps(*model, threads); !undrawn.empty())
    data.appendError(L"\"" + filePath + L"\": " + undrawn);
  if (const std::wstring undrawn = IfcFrontEnd::TriangulateFaceRepresentations(*model); !undrawn.empty())
    data.appendError(L"\"" + filePath + L"\": " + undrawn);
  if (const std::wstring refused = IfcFrontEnd::FaceSetOperandsAsBreps(*model); !refused.empty())
    data.appendError(L"\"" + filePath + L"\": " + refused);

  converter->convertGeometryParallel(threads);
  const double lengthFactor = model->getUnitConverter() ? model->getUnitConverter()->getLengthInMeterFactor() : 1.0;
  if (const std::wstring uncut = IfcFrontEnd::FindUncutClippings(converter->getShapeInputData(), lengthFactor); !uncut.empty())
    data.appendError(L"\"" + filePath + L"\": " + uncut);
  converter->placeGeometryOnce(threads);
  if (const std::wstring undrawn = converter->undrawnProducts(); !undrawn.empty())
    data.appendError(L"\"" + filePath + L"\": " + undrawn);

  // Nothing reports into the wrapper after this point; it dies with the load.
  reader->unsetMessageCallBack();
  converter->unsetMessageCallBack();

  data.reader = reader;
  data.converter = converter;
  data.model = model;
  return true;
}

bool LoadIFC(const wchar_t* path, void* handle, int& units) {
  auto* data = static_cast<ContextData*>(handle);
  if (!data) return false;
  // No exception leaves an exported function: whatever IFC++ throws becomes error text, and the record keeps
  // the model it had, since it is written only at the very end.
  try {
    return LoadModel(path, *data, units, 0);
  } catch (const std::exception& e) {
    data->appendError(L"IFC++ stopped the load: " + widen(e.what()));
  } catch (...) {
    data->appendError(L"IFC++ stopped the load with an unknown error");
  }
  return false;
}

}  // namespace IFCPP
