// The exported mapping of ARX error statuses and HRESULTs into one HRESULT.
#include "AcAxErrors.h"

HRESULT RaiseArxException(const GUID& iid, HRESULT hr, Acad::ErrorStatus es)
{
  const uint32_t code = es != Acad::eOk ? kAcAxErrorStatusFacility | static_cast<uint32_t>(es) : 0u;
  return RaiseAcAXException(iid, hr, code);
}

HRESULT RaiseAcAXException(const GUID&, HRESULT hr, uint32_t code, ...)
{
  return hr != S_OK ? hr : static_cast<HRESULT>(code);
}
