// OdGiMapper: the identity mapper.
#include "GiMaterial.h"

const OdGiMapper OdGiMapper::kIdentity;
