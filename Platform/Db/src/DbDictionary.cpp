// Dictionaries and the extension dictionaries of objects.
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbDictionary.h"
#include "RxObjectImpl.h"
#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDbDictionary, OdDbObject)

OdUInt32 OdDbDictionary::numEntries() const
{
  assertReadEnabled();
  return static_cast<OdUInt32>(m_entries.size());
}

// Linear scan with a case-insensitive compare, so "Model" finds an entry stored as "MODEL".
// Returns the null id when no key matches.
OdDbObjectId OdDbDictionary::getAt(const OdString& name) const
{
  assertReadEnabled();
  for (const auto& entry : m_entries)
    if (entry.first.iCompare(name) == 0)
      return entry.second;
  return OdDbObjectId::kNull;
}

// The dictionary itself must already be in a database and open for write. An empty name or null
// object throws before anything changes.
OdDbObjectId OdDbDictionary::setAt(const OdString& name, OdDbObject* pObject)
{
  assertWriteEnabled();
  if (!database())
    throw OdError(eNotInDatabase);
  if (!pObject)
    throw OdError(eNullObjectPointer);
  if (name.isEmpty())
    throw OdError(eInvalidInput);
  // An object that is not yet database-resident is added here with this dictionary as its owner.
  // One that is already resident keeps its current id and owner.
  const OdDbObjectId id = pObject->isDBRO() ? pObject->objectId() : database()->addOdDbObject(pObject, objectId());
  // An existing key, matched without regard to case, is repointed in place and keeps its position
  // and stored spelling. The object it named before is not erased here.
  for (auto& entry : m_entries)
  {
    if (entry.first.iCompare(name) == 0)
    {
      entry.second = id;
      return id;
    }
  }
  // New keys are appended, so iteration follows insertion order.
  m_entries.emplace_back(name, id);
  return id;
}

// ---- extension dictionaries

OdDbObjectId OdDbObject::extensionDictionary() const
{
  assertReadEnabled();
  return m_extDictionaryId;
}

void OdDbObject::createExtensionDictionary()
{
  assertWriteEnabled();
  // A live extension dictionary is kept as it is. An erased one is replaced by a new dictionary.
  if (!m_extDictionaryId.isNull() && !m_extDictionaryId.isErased())
    return;
  if (!m_pDatabase)
    throw OdError(eNotInDatabase);
  OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
  // The new dictionary is owned by this object, through m_id.
  m_extDictionaryId = m_pDatabase->addOdDbObject(dictionary.get(), m_id);
}

// ---- walking a dictionary

namespace
{
// Walks a snapshot of the entries taken when the iterator is made, so later setAt calls on the
// dictionary do not change what it yields. Entries whose objects are erased are skipped.
class DictionaryIterator : public OdDbDictionaryIterator
{
public:
  void start(std::vector<std::pair<OdString, OdDbObjectId>> entries)
  {
    m_entries = std::move(entries);
    // Moves onto the first live entry, so done() is already true for a dictionary whose entries
    // are all erased.
    skipErased();
  }

  bool done() const override { return m_pos >= m_entries.size(); }
  // Steps past the current entry and any erased ones after it. Returns true while there is still a
  // current entry.
  bool next() override
  {
    if (!done())
    {
      ++m_pos;
      skipErased();
    }
    return !done();
  }
  // Once done, name and objectId give an empty string and the null id, while getObject throws
  // eInvalidIndex.
  OdString name() const override { return done() ? OdString() : m_entries[m_pos].first; }
  OdDbObjectId objectId() const override { return done() ? OdDbObjectId::kNull : m_entries[m_pos].second; }
  OdDbObjectPtr getObject(OdDb::OpenMode mode) const override
  {
    if (done())
      throw OdError(eInvalidIndex);
    return m_entries[m_pos].second.safeOpenObject(mode);
  }

private:
  void skipErased()
  {
    while (!done() && m_entries[m_pos].second.isErased())
      ++m_pos;
  }

  std::vector<std::pair<OdString, OdDbObjectId>> m_entries;
  size_t m_pos = 0;
};
}  // namespace

DB_NO_CONS_DEFINE_MEMBERS(OdDbDictionaryIterator, OdRxObject)

OdDbDictionaryIteratorPtr OdDbDictionary::newIterator() const
{
  assertReadEnabled();
  OdSmartPtr<DictionaryIterator> it = OdRxObjectImpl<DictionaryIterator>::createObject();
  // Passing m_entries by value copies the list, which is what isolates the iterator from later
  // changes.
  it->start(m_entries);
  return OdDbDictionaryIteratorPtr(it.get());
}
