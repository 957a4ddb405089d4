// IFC files of the SDK stand-in: the model a reading left, the project, the context selection, the compose.
#include "IfcFile.h"

#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/model/BuildingModel.h>

#include "IfcFaultHooks.h"
#include "IfcSdk.h"
#include "IfcppSchema.h"
#include "RxObjectImpl.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdIfcFile, OdRxObject)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdIfcHostAppServices, OdRxObject)

OdIfcFilePtr OdIfcStandIn::makeFile(std::shared_ptr<BuildingModel> model,
                                    std::unordered_map<int, std::string> fileClasses, const std::string& schema,
                                    std::shared_ptr<GeometryConverter> geometry) {
  OdIfcFilePtr file(new OdRxObjectImpl<OdIfcFile>, kOdRxObjAttach);
  file->data().model = makeModel(std::move(model), std::move(fileClasses), schema);
  const_cast<ModelData&>(file->data().model->data()).geometry = std::move(geometry);
  return file;
}

OdIfcFile::OdIfcFile() : m_data(std::make_unique<OdIfcStandIn::FileData>()) {}
OdIfcFile::~OdIfcFile() = default;

OdResult OdIfcFile::composeEntities() {
  if (odIfcFaultHooks().composeFails || m_data->model.isNull()) return eInvalidInput;
  m_data->composed = true;
  return eOk;
}

bool OdIfcFile::isComposed() const { return m_data->composed; }

OdDAI::ModelPtr OdIfcFile::getModel(int) const {
  if (odIfcFaultHooks().nullModel) return OdDAI::ModelPtr();
  return m_data->model;
}

OdDAIObjectId OdIfcFile::getProjectId() const {
  if (m_data->model.isNull() || !m_data->model->data().model) return OdDAIObjectId();
  const shared_ptr<IfcProject> project = m_data->model->data().model->getIfcProject();
  return project ? m_data->model->getEntityInstance(static_cast<OdUInt32>(project->m_entity_id)) : OdDAIObjectId();
}

void OdIfcFile::setContextSelection(const OdArray<OdDAIObjectId>& contexts) {
  m_data->contexts = contexts;
  if (m_data->model.isNull()) return;
  auto& selected = const_cast<OdIfcStandIn::ModelData&>(m_data->model->data()).contexts;
  selected.clear();
  for (const OdDAIObjectId& id : contexts) selected.push_back(static_cast<int>(id.getHandle()));
}

const OdArray<OdDAIObjectId>& OdIfcFile::contextSelection() const { return m_data->contexts; }

OdIfcHostAppServices::OdIfcHostAppServices() : m_self(std::make_shared<OdIfcHostAppServices*>(this)) {}
OdIfcHostAppServices::~OdIfcHostAppServices() = default;

OdIfcFilePtr OdIfcHostAppServices::readFile(const OdString&) {
  if (!odIfcIsInitialized()) throw OdError(eNotInitializedYet);
  if (odIfcFaultHooks().readThrows) throw OdError(eInvalidInput);
  return OdIfcFilePtr();
}

OdDbHostAppProgressMeter* OdIfcHostAppServices::newProgressMeter() { return nullptr; }
