// OdRxVoidStore: registered on first use like the other kernel classes.
#include "RxVoidStore.h"
#include "RxObjectImpl.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdRxVoidStore, OdRxObject)

OdSmartPtr<OdRxVoidStore> OdRxVoidStore::createNew()
{
  return OdRxObjectImpl<OdRxVoidStore>::createObject();
}
