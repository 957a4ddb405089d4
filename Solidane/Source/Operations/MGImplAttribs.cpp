// The section cut attribute's runtime class, registered by the module's start.
#include "Operations/MGImplAttribs.h"

#include "RxObjectImpl.h"

ODRX_DEFINE_RTTI_MEMBERS(OdDbSectionViewCutAttrib, OdMdAttrib)
OdRxObjectPtr OdDbSectionViewCutAttrib::pseudoConstructor()
{
  return OdRxObjectPtr(OdRxObjectImpl<OdDbSectionViewCutAttrib>::createObject());
}
ODRX_DEFINE_INIT_MEMBERS(OdDbSectionViewCutAttrib, OdMdAttrib, &OdDbSectionViewCutAttrib::pseudoConstructor, 0, 0, 0,
                         OdString::kEmpty, OdString::kEmpty, 0)
