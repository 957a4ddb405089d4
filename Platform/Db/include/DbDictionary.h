// Dictionaries: objects that own other objects under names, such as the extension dictionary of an object.
#ifndef OD_DB_DICTIONARY_H
#define OD_DB_DICTIONARY_H

#include <utility>
#include <vector>

#include "DbObject.h"
#include "OdString.h"

// Names are compared without regard to case; entries keep the order they were added in.
class OdDbDictionary : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionary);

  OdUInt32 numEntries() const;
  // The id under the name, the null id when there is none.
  OdDbObjectId getAt(const OdString& name) const;
  // Puts the object under the name, making it resident and owned by the dictionary when it is not yet; an
  // entry of the same name is replaced. The dictionary must be open for write and in a database.
  OdDbObjectId setAt(const OdString& name, OdDbObject* pObject);

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
};

typedef OdSmartPtr<OdDbDictionary> OdDbDictionaryPtr;

#endif
