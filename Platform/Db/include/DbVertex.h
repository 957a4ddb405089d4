// Vertices: the entities a polyline owns, one per point of its path.
#ifndef OD_DB_VERTEX_H
#define OD_DB_VERTEX_H

#include "DbEntity.h"

// No pseudo-constructor: the kinds of polyline have their own vertex classes.
class OdDbVertex : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbVertex);
};

typedef OdSmartPtr<OdDbVertex> OdDbVertexPtr;

#endif
