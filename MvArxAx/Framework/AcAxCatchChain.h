// The standard catch chain around member bodies: whatever is thrown below a member ends as one HRESULT (internal).
#pragma once

#include "OleTypes.h"

// The HRESULT of the exception being handled; call it only inside a catch block. Error statuses, drawing-library
// results and errors go to facility 0x8020 (S_OK for status 0), a thrown HRESULT and a _com_error give their own
// value, anything else (allocation failures included) E_FAIL.
HRESULT hresultOfCaughtException() noexcept;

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
