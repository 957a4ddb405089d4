// OdIfcFile: a read IFC file with its SDAI model and the geometry composed from it; OdIfcHostAppServices: the
// host services the SDK reads files through.
#ifndef OD_IFC_FILE_H
#define OD_IFC_FILE_H

#include <memory>

#include "DaiModel.h"
#include "DbHostAppServices.h"
#include "OdArray.h"
#include "OdResult.h"

class OdIfcHostAppServices;

namespace OdIfcStandIn
{
struct FileData;
}

class OdIfcFile : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdIfcFile);
  OdIfcFile();
  ~OdIfcFile() override;

  // Builds the geometry of every product, in the model's own length unit and placed in model coordinates.
  // Answers eOk, or the failure.
  virtual OdResult composeEntities();
  // The file's model; null when it has none. The access argument is taken for the SDK's signature.
  virtual OdDAI::ModelPtr getModel(int access = 1) const;
  // The project; a null id when the file has none.
  OdDAIObjectId getProjectId() const;
  // The representation contexts whose items are drawn.
  void setContextSelection(const OdArray<OdDAIObjectId>& contexts);
  const OdArray<OdDAIObjectId>& contextSelection() const;

  // Ours: what the reading left, and whether the geometry was composed.
  OdIfcStandIn::FileData& data() const { return *m_data; }
  bool isComposed() const;

private:
  std::unique_ptr<OdIfcStandIn::FileData> m_data;
};
typedef OdSmartPtr<OdIfcFile> OdIfcFilePtr;

class OdIfcHostAppServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdIfcHostAppServices);
  OdIfcHostAppServices();
  ~OdIfcHostAppServices() override;

  // Reads the IFC file at the path; null when it cannot be read or has no project. The file keeps no pointer
  // to these services: their meter is driven while it reads and, while the services live, while it composes.
  virtual OdIfcFilePtr readFile(const OdString& path);
  // The meter the SDK drives; null for none.
  virtual OdDbHostAppProgressMeter* newProgressMeter();

  // Ours: a link that lapses when the services go.
  std::weak_ptr<OdIfcHostAppServices*> link() const { return m_self; }

private:
  std::shared_ptr<OdIfcHostAppServices*> m_self;
};

#endif
