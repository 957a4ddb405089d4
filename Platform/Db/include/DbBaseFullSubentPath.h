// OdDbBaseFullSubentPath: a sub-entity named by the path of object ids that leads to its entity and its sub-entity id.
#ifndef OD_DB_BASE_FULL_SUBENT_PATH_H
#define OD_DB_BASE_FULL_SUBENT_PATH_H

#include "DbObjectId.h"
#include "DbSubentId.h"
#include "OdArray.h"

typedef OdArray<OdDbObjectId> OdDbObjectIdArray;

class OdDbBaseFullSubentPath
{
public:
  OdDbBaseFullSubentPath() = default;
  OdDbBaseFullSubentPath(OdDb::SubentType type, OdGsMarker index) : m_subentId(type, index) {}
  OdDbBaseFullSubentPath(const OdDbObjectIdArray& objectIds, const OdDbSubentId& subentId)
    : m_objectIds(objectIds), m_subentId(subentId)
  {
  }

  OdDbObjectIdArray& objectIds() { return m_objectIds; }
  const OdDbObjectIdArray& objectIds() const { return m_objectIds; }
  OdDbSubentId& subentId() { return m_subentId; }
  const OdDbSubentId& subentId() const { return m_subentId; }

private:
  OdDbObjectIdArray m_objectIds;
  OdDbSubentId m_subentId;
};

#endif
