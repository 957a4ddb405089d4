// OdDbSubentId: names a face, edge or vertex of an entity by type and index.
#ifndef OD_DB_SUBENT_ID_H
#define OD_DB_SUBENT_ID_H

#include "OdaCommon.h"

namespace OdDb
{
enum SubentType
{
  kNullSubentType = 0,
  kFaceSubentType = 1,
  kEdgeSubentType = 2,
  kVertexSubentType = 3
};
}

class OdDbSubentId
{
public:
  OdDbSubentId() = default;
  OdDbSubentId(OdDb::SubentType type, OdGsMarker index) : m_type(type), m_index(index) {}

  OdDb::SubentType type() const { return m_type; }
  void setType(OdDb::SubentType type) { m_type = type; }
  OdGsMarker index() const { return m_index; }
  void setIndex(OdGsMarker index) { m_index = index; }

  bool operator==(const OdDbSubentId& other) const { return m_type == other.m_type && m_index == other.m_index; }
  bool operator!=(const OdDbSubentId& other) const { return !(*this == other); }

private:
  OdDb::SubentType m_type = OdDb::kNullSubentType;
  OdGsMarker m_index = 0;
};

#endif
