// Imprinting onto the B-rep modeler geometry's body: the tool entity as a modeler body.
#ifndef MGIMPL_IMPRINT_HELPER_H
#define MGIMPL_IMPRINT_HELPER_H

#include "DbEntity.h"

#include <memory>

class OdMdBody;

// A tool without a body of its own as a wire: a curve along itself, a 2D solid, 3D face or trace along its closed
// outline; 5 for a null entity and for anything else.
OdResult makeImprintToolBody(const OdDbEntity* pEntity, std::unique_ptr<OdMdBody>& pBody);

#endif
