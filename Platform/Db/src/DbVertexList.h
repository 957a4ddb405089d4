// The vertices a polyline owns (internal).
#pragma once

#include "DbOwnedEntities.h"
#include "DbVertex.h"

class OdDbVertexList : public DbOwnedEntities<OdDbVertex>
{
};
