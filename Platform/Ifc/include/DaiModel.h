// The SDAI access to a loaded IFC model: entity definitions, application instances and the model.
#ifndef OD_DAI_MODEL_H
#define OD_DAI_MODEL_H

#include <memory>

#include "DaiObjectId.h"
#include "DaiValue.h"
#include "GiDrawable.h"
#include "OdAnsiString.h"
#include "RxObject.h"

class BuildingEntity;

namespace OdIfcStandIn
{
struct ModelData;
}

namespace OdDAI
{
// The definition of an entity as the schema dictionary holds it.
class Entity
{
public:
  Entity(const OdAnsiString& originalName, std::vector<OdAnsiString> inverseNames);
  // All lower case, as the dictionary spells entity names ("ifcwallstandardcase").
  const OdAnsiString& name() const { return m_name; }
  // As the schema writes it ("IfcWallStandardCase").
  const OdAnsiString& originalName() const { return m_originalName; }
  // The inverse attributes of the entity, lower case, in schema order.
  const std::vector<OdAnsiString>& inverseAttributes() const { return m_inverse; }
  bool hasInverse(const char* name) const;

private:
  OdAnsiString m_name, m_originalName;
  std::vector<OdAnsiString> m_inverse;
};

// One instance of the model, drawable (a plain instance draws nothing). Attributes are read by their
// lower-case names.
class ApplicationInstance : public OdGiDrawable
{
public:
  ODRX_DECLARE_MEMBERS(ApplicationInstance);

  // An explicit or an inverse attribute. Unset, or not an attribute of the entity: OdRxValue::empty().
  // An inverse attribute of the entity is a list, also when empty, its members in id order.
  virtual OdRxValue getAttr(const char* name) const;
  // Only inverse attributes; the others read empty.
  OdRxValue getInverseAttr(const char* name) const;
  // The entity definition; for a curve the load rewrote, that of the file's entity.
  const Entity* getInstanceType() const { return m_entity; }
  // The entity's class name as IFC++ spells it ("IfcWallStandardCase").
  OdAnsiString typeName() const;
  OdDAIObjectId id() const;

  // Made by the model; the entity stays alive with the instance.
  void attach(const OdDAI::Model* model, std::shared_ptr<BuildingEntity> entity, const Entity* definition);
  const std::shared_ptr<BuildingEntity>& entity() const { return m_object; }

private:
  const Model* m_model = nullptr;
  std::shared_ptr<BuildingEntity> m_object;
  const Entity* m_entity = nullptr;
};

class Model : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(Model);

  // The instance of the handle; a null id when the model holds none.
  OdDAIObjectId getEntityInstance(OdUInt64 handle) const;
  // The schema the file names ("IFC2X3", "IFC4").
  OdAnsiString underlyingSchemaName() const;

  // Ours: the instance of a handle, opened, or null.
  ApplicationInstancePtr openInstance(OdUInt64 handle) const;
  bool holds(OdUInt64 handle) const;
  // The handles of every instance, ascending.
  std::vector<OdUInt64> handles() const;
  const OdIfcStandIn::ModelData& data() const { return *m_data; }
  void setData(std::shared_ptr<OdIfcStandIn::ModelData> data) { m_data = std::move(data); }

private:
  std::shared_ptr<OdIfcStandIn::ModelData> m_data;
};
typedef OdSmartPtr<Model> ModelPtr;

// The definition of an entity by IFC++'s class name, made once.
const Entity* entityDefinition(const char* className);
}

#endif
