// The standard catch chain: each thrown type to the HRESULT a member answers.
#include "AcAxCatchChain.h"

#include "AcAxErrors.h"
#include "AcDbCore.h"
#include "AutoCAD.h"
#include "ComError.h"
#include "OdError.h"

HRESULT hresultOfCaughtException() noexcept
{
  // The application interface's id goes with every status; no error object is made from it.
  try
  {
    throw;
  }
  catch (Acad::ErrorStatus es)
  {
    return RaiseArxException(IID_IAcadApplication, S_OK, es);
  }
  catch (OdResult res)
  {
    return RaiseArxException(IID_IAcadApplication, S_OK, convertAdOc(res));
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
    return RaiseArxException(IID_IAcadApplication, S_OK, convertAdOc(e.code()));
  }
  catch (...)
  {
    return E_FAIL;
  }
}
