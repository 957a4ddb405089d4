// The create routines of the record and collection wrappers.
#include "AcAxCreateRoutines.h"

#include "AcAxCatchChain.h"
#include "AcadBaseObjectImpl.h"
#include "DbDatabase.h"
#include "DbDictionary.h"

HRESULT AcAxCreateFails(AcDbObjectId&, const AcDbObjectId*, const wchar_t*) { return E_FAIL; }

HRESULT AcAxCreateNotImplemented(AcDbObjectId&, const AcDbObjectId*, const wchar_t*) { return AcAxNotImplemented(); }

HRESULT AcAxCreateNothing(AcDbObjectId&, const AcDbObjectId*, const wchar_t*) { return S_OK; }

HRESULT AcAxCreateDictionary(AcDbObjectId& objId, const AcDbObjectId* pOwnerId, const wchar_t*)
{
  return runInCatchChain([&]() -> HRESULT {
    const OdDbObjectId owner = pOwnerId ? convertAdOc(*pOwnerId) : OdDbObjectId::kNull;
    if (owner.isNull())
      throw Acad::eNoDatabase;
    OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
    // The owner must be an object of a drawing that is still there.
    if (!owner.isValid())
      throw OdError(eNotInDatabase);
    objId = convertAdOc(owner.database()->addOdDbObject(dictionary.get(), owner));
    return S_OK;
  });
}
