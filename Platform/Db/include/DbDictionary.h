// Dictionaries: objects that own other objects under names, such as the extension dictionary of an object.
#ifndef OD_DB_DICTIONARY_H
#define OD_DB_DICTIONARY_H

#include <utility>
#include <vector>

#include "DbObject.h"
#include "OdString.h"

// Walks a dictionary's entries in the order they were added, over the entries it held when the iterator was
// made; entries whose object is erased are passed over.
class OdDbDictionaryIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDictionaryIterator);
  virtual bool done() const = 0;
  // Steps to the next entry; false when there is none.
  virtual bool next() = 0;
  // The entry's name and object id; empty and the null id when done.
  virtual OdString name() const = 0;
  virtual OdDbObjectId objectId() const = 0;
  // Throws OdError when done or when the object cannot be opened.
  virtual OdDbObjectPtr getObject(OdDb::OpenMode mode = OdDb::kForRead) const = 0;
};

typedef OdSmartPtr<OdDbDictionaryIterator> OdDbDictionaryIteratorPtr;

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
  OdDbDictionaryIteratorPtr newIterator() const;

  // The named-objects dictionary names the co-class of the dictionaries; the group, layout, plot settings and
  // material dictionaries of a drawing name their collections' co-classes; any other the dictionary's.
  OdResult getClassID(void* pClsid) const override;

private:
  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
};

typedef OdSmartPtr<OdDbDictionary> OdDbDictionaryPtr;

#endif
