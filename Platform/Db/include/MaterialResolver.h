// OdMaterialResolver: how a modeler geometry resolves the material ids of its body when it is drawn.
#ifndef OD_MATERIAL_RESOLVER_H
#define OD_MATERIAL_RESOLVER_H

#include "OdaCommon.h"

#include <map>

class OdDbStub;

// Material ids of a body and the drawing materials they stand for.
typedef std::map<OdUInt64, OdDbStub*> OdMaterialResolutionTable;

class OdMaterialResolver
{
public:
  // The renderer's material-resolution table (not owned), null when there is none.
  const OdMaterialResolutionTable* m_pResolutionTable = nullptr;
  // Material ids of the body's data and the drawing material ids they stand for.
  std::map<OdUInt64, OdUInt64> m_materialMap;
};

#endif
