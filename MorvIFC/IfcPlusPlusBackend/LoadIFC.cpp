// Loading an IFC file with IFC++: reading, fitting the length unit to the host's, converting the geometry.
#include <algorithm>
#include <clocale>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include <ifcpp/IFC4/include/IfcObjectDefinition.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"
#include "IfcPlusPlusBackend/Messages.h"
#include "IfcPlusPlusBackend/ModelConverter.h"
#include "IfcPlusPlusBackend/SchemaFitting.h"
#include "IfcPlusPlusBackend/StepFile.h"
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

// IFC++'s reader leaves an empty entry in a list when an entry refers to a missing instance or to one of the
// wrong type, and its geometry code reads such entries without checking. A valid file never has them, so
// their presence marks a damaged file; the first one is named.
bool findDamagedReference(const BuildingModel& model, std::wstring& where) {
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  for (const auto& [id, entity] : model.getMapIfcEntities()) {
    if (!entity) continue;
    attributes.clear();
    entity->getAttributes(attributes);
    for (const auto& [name, value] : attributes) {
      auto list = dynamic_pointer_cast<AttributeObjectVector>(value);
      if (!list || std::all_of(list->m_vec.begin(), list->m_vec.end(), [](const auto& item) { return item; }))
        continue;
      const std::string text = "#" + std::to_string(id) + "=" + entity->className() + ", attribute " + name;
      where.assign(text.begin(), text.end());
      return true;
    }
  }
  return false;
}

// The parts and contents of an object, as IFC++ walks them when it builds the spatial structure.
std::vector<IfcObjectDefinition*> partsOf(IfcObjectDefinition& object) {
  std::vector<IfcObjectDefinition*> parts;
  for (const auto& weak : object.m_IsDecomposedBy_inverse)
    if (auto relation = weak.lock())
      for (const auto& part : relation->m_RelatedObjects)
        if (part) parts.push_back(part.get());
  if (auto* spatial = dynamic_cast<IfcSpatialStructureElement*>(&object))
    for (const auto& weak : spatial->m_ContainsElements_inverse)
      if (auto relation = weak.lock())
        for (const auto& element : relation->m_RelatedElements)
          if (element) parts.push_back(element.get());
  return parts;
}

// IFC++ builds the spatial structure by recursion over the parts and contents of each object, without end
// when an object is part of itself. A valid file has no such cycle; the first one found is named.
bool findDecompositionCycle(const BuildingModel& model, std::wstring& where) {
  enum class Mark { none, open, done };
  std::unordered_map<const IfcObjectDefinition*, Mark> marks;
  struct Step {
    IfcObjectDefinition* object;
    std::vector<IfcObjectDefinition*> parts;
    size_t next = 0;
  };
  for (const auto& [id, entity] : model.getMapIfcEntities()) {
    auto* root = dynamic_cast<IfcObjectDefinition*>(entity.get());
    if (!root || marks[root] != Mark::none) continue;
    std::vector<Step> path{{root, partsOf(*root)}};
    marks[root] = Mark::open;
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next == step.parts.size()) {
        marks[step.object] = Mark::done;
        path.pop_back();
        continue;
      }
      IfcObjectDefinition* part = step.parts[step.next++];
      Mark& mark = marks[part];
      if (mark == Mark::open) {
        const std::string text = "#" + std::to_string(part->m_entity_id) + "=" + part->className() +
                                 " is a part or content of itself";
        where.assign(text.begin(), text.end());
        return true;
      }
      if (mark == Mark::none) {
        mark = Mark::open;
        path.push_back({part, partsOf(*part)});
      }
    }
  }
  return false;
}

}  // namespace

bool LoadModel(const wchar_t* path, ContextData& data, int& units, unsigned threads) {
  const std::wstring filePath = path ? path : L"";

  // IFC++'s own file loader sets a named locale that a fresh system lacks and never restores it; so the file is
  // read and checked here and handed to the parser as text.
  std::string content;
  std::wstring problem;
  std::string schema;
  StepLayout layout;
  if (!ReadFileContent(filePath, content, problem)) {
    data.appendError(problem);
    return false;
  }
  if (!CheckStepContent(content, schema, problem, &layout)) {
    data.appendError(L"Cannot load \"" + filePath + L"\": " + problem);
    return false;
  }
  if (IsLaterIfc4Schema(schema)) {
    const std::wstring fitting = FitToIfc4(content, layout);
    if (!fitting.empty()) data.appendError(L"\"" + filePath + L"\" " + fitting);
  }

  auto model = std::make_shared<BuildingModel>();
  auto converter = std::make_shared<ModelConverter>(model);
  auto reader = std::make_shared<ReaderSTEP>();
  auto wrapper = std::make_shared<MessageWrapper>(MessageWrapper{&data});

  converter->resetModel();
  reader->setMessageCallBack(wrapper.get(), &OnMessage);
  converter->setMessageCallBack(wrapper.get(), &OnMessage);
  {
    LocaleGuard locale;
    reader->loadModelFromString(content, converter->getBuildingModel());
  }
  content.clear();
  content.shrink_to_fit();

  std::wstring damage;
  if (findDamagedReference(*model, damage)) {
    data.appendError(L"Cannot load \"" + filePath + L"\": the file is damaged: " + damage +
                     L" refers to an instance that is missing or of the wrong type");
    return false;
  }

  if (findDecompositionCycle(*model, damage)) {
    data.appendError(L"Cannot load \"" + filePath + L"\": the file is damaged: " + damage);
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

  converter->convertGeometryParallel(threads);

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
