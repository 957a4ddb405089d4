// The standard catch chain around member bodies: whatever is thrown below a member ends as one HRESULT (internal).
#pragma once

#include "AcAxErrors.h"
#include "AcDbCore.h"
#include "ComError.h"
#include "OdError.h"

// The chain passes the application interface's id; no error object is made from it.
inline constexpr GUID kCatchChainIid = {0x41D854CE, 0x8591, 0x45A7, {0x93, 0x09, 0x64, 0xC2, 0x5D, 0x09, 0x75, 0x61}};

// The HRESULT of the exception being handled; call it only inside a catch block. Error statuses, drawing-library
// results and errors go to facility 0x8020 (S_OK for status 0), a thrown HRESULT and a _com_error give their own
// value, anything else (allocation failures included) E_FAIL.
inline HRESULT hresultOfCaughtException() noexcept
{
  try
  {
    throw;
  }
  catch (Acad::ErrorStatus es)
  {
    return RaiseArxException(kCatchChainIid, S_OK, es);
  }
  catch (OdResult res)
  {
    return RaiseArxException(kCatchChainIid, S_OK, convertAdOc(res));
  }
  catch (HRESULT hr)
  {
    return hr;
  }
  catch (const _com_error& e)
  {
    return e.Error();
  }
  catch (const OdError& e)
  {
    return RaiseArxException(kCatchChainIid, S_OK, convertAdOc(e.code()));
  }
  catch (...)
  {
    return E_FAIL;
  }
}

// Runs a member body that answers an HRESULT inside the chain: no exception leaves it.
template <class Body>
HRESULT runInCatchChain(Body&& body) noexcept
{
  try
  {
    return body();
  }
  catch (...)
  {
    return hresultOfCaughtException();
  }
}
