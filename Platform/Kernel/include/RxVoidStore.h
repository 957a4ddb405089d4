// OdRxVoidStore: a counted runtime object that carries one untyped pointer it does not own.
#ifndef OD_RX_VOID_STORE_H
#define OD_RX_VOID_STORE_H

#include "RxObject.h"

class OdRxVoidStore : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxVoidStore);

  // A new store whose pointer is null.
  static OdSmartPtr<OdRxVoidStore> createNew();
  void* data() const { return m_pData; }
  void setData(void* pData) { m_pData = pData; }

private:
  void* m_pData = nullptr;
};

typedef OdSmartPtr<OdRxVoidStore> OdRxVoidStorePtr;

#endif
