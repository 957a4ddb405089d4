// Symbol tables and their records: the block, layer and linetype tables; block table records with entities.
#include <algorithm>

#include "DbBlockTable.h"
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbEntity.h"
#include "DbIdWalker.h"
#include "DbLayerTable.h"
#include "DbLinetypeTable.h"

DB_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTableIterator, OdRxObject)
DB_NO_CONS_DEFINE_MEMBERS(OdDbObjectIterator, OdRxObject)

void OdDbObjectIterator::stepForward(OdUInt32 count, bool skipErased)
{
  for (OdUInt32 i = 0; i < count && !done(); ++i)
    step(true, skipErased);
}
DB_CONS_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbSymbolTable, OdDbObject)
DB_CONS_DEFINE_MEMBERS(OdDbBlockTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbSymbolTableRecord)
DB_CONS_DEFINE_MEMBERS(OdDbLayerTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbSymbolTableRecord)
DB_CONS_DEFINE_MEMBERS(OdDbLinetypeTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbSymbolTableRecord)

OdDbLayerTableRecord::OdDbLayerTableRecord()
{
  m_color.setColorIndex(7);
}

OdCmColor OdDbLayerTableRecord::color() const
{
  assertReadEnabled();
  return m_color;
}

void OdDbLayerTableRecord::setColor(const OdCmColor& color)
{
  assertWriteEnabled();
  m_color = color;
}

namespace
{
// A NUL cannot stand in a name: whatever reads the name as a C string would end it there.
bool validName(const OdString& name)
{
  static const wchar_t forbidden[] = L"<>/\\\":;?|,=`";
  if (name.isEmpty() || name.find(L'\0') >= 0)
    return false;
  for (int i = 0; i < name.getLength(); ++i)
    for (const wchar_t* f = forbidden; *f; ++f)
      if (name.getAt(i) == *f)
        return false;
  return true;
}

class SymbolTableIterator : public DbIdWalker<OdDbSymbolTableIterator>
{
public:
  OdDbObjectId getRecordId() const override { return current(); }
  OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode mode, bool openErased) const override
  {
    if (done())
      throw OdError(eInvalidIndex);
    return OdDbSymbolTableRecordPtr(current().safeOpenObject(mode, openErased));
  }
};

}  // namespace

// Each entity with its object, which the database keeps until it is destroyed: the iterators, which hold the
// database, see whether an entity is erased without looking its id up. How many of the record's entities are
// erased now is shared by the lists copied from one another: each is a beginning of the record's list, so while
// none is erased, none of theirs is, and iterators step without looking at the entities.
struct DbBlockEntities
{
  struct Entry
  {
    OdDbObjectId id;
    const OdDbObject* object;
  };
  std::vector<Entry> entries;
  std::shared_ptr<std::ptrdiff_t> erased = std::make_shared<std::ptrdiff_t>(0);
};

namespace
{
// Walks without a call per entity beyond its own: Item of a block container steps from the first entity on every
// call.
class EntityIterator : public OdDbObjectIterator
{
public:
  void setEntities(std::shared_ptr<const DbBlockEntities> entities, OdDbDatabase* db)
  {
    m_entities = std::move(entities);
    m_db = db;
    m_first = m_entities ? m_entities->entries.data() : nullptr;
    m_count = m_entities ? static_cast<std::ptrdiff_t>(m_entities->entries.size()) : 0;
    m_erased = m_entities ? m_entities->erased.get() : nullptr;
  }
  void start(bool atBeginning, bool skipErased) final
  {
    m_pos = atBeginning ? 0 : m_count - 1;
    if (skipErased)
      skip(atBeginning ? 1 : -1);
  }
  bool done() const final { return m_pos < 0 || m_pos >= m_count; }
  void step(bool forward, bool skipErased) final
  {
    if (done())
      return;
    const std::ptrdiff_t by = forward ? 1 : -1;
    m_pos += by;
    if (skipErased)
      skip(by);
  }
  void stepForward(OdUInt32 count, bool skipErased) final
  {
    if (skipErased && m_erased && *m_erased != 0)
    {
      for (OdUInt32 i = 0; i < count && !done(); ++i)
        step(true, true);
      return;
    }
    if (!done())
      m_pos = std::min<std::ptrdiff_t>(m_count, m_pos + static_cast<std::ptrdiff_t>(count));
  }
  OdDbObjectId objectId() const final { return done() ? OdDbObjectId::kNull : m_first[m_pos].id; }
  OdDbEntityPtr entity(OdDb::OpenMode mode, bool openErasedEntity) final
  {
    if (done())
      throw OdError(eInvalidIndex);
    return OdDbEntityPtr(objectId().safeOpenObject(mode, openErasedEntity));
  }

private:
  void skip(std::ptrdiff_t by)
  {
    if (m_erased && *m_erased == 0)
      return;
    while (!done() && m_first[m_pos].object->isErased())
      m_pos += by;
  }

  std::shared_ptr<const DbBlockEntities> m_entities;
  OdDbDatabasePtr m_db;
  const DbBlockEntities::Entry* m_first = nullptr;
  std::ptrdiff_t m_count = 0;
  std::ptrdiff_t m_pos = 0;
  const std::ptrdiff_t* m_erased = nullptr;
};
}  // namespace

// ---- records

OdString OdDbSymbolTableRecord::getName() const
{
  assertReadEnabled();
  return m_name;
}

void OdDbSymbolTableRecord::setName(const OdString& name)
{
  assertWriteEnabled();
  if (!validName(name))
    throw OdError(eInvalidInput);
  // The two spaces are found by their names.
  if (const OdDbDatabase* db = database())
    if (objectId() == db->getModelSpaceId() || objectId() == db->getPaperSpaceId())
      throw OdError(eInvalidInput);
  // A resident record's table may be open in any mode: a notification open reads it alongside.
  OdDbObjectPtr owner = ownerId().openObject(OdDb::kForNotify, true);
  auto* table = dynamic_cast<OdDbSymbolTable*>(owner.get());
  if (table && !table->findName(name, true, objectId()).isNull())
    throw OdError(eDuplicateRecordName);
  if (table)
    table->renamed(m_name, name, objectId());
  m_name = name;
}

// ---- tables

OdRxClass* OdDbSymbolTable::recordClass() const { return OdDbSymbolTableRecord::desc(); }
OdRxClass* OdDbBlockTable::recordClass() const { return OdDbBlockTableRecord::desc(); }
OdRxClass* OdDbLayerTable::recordClass() const { return OdDbLayerTableRecord::desc(); }
OdRxClass* OdDbLinetypeTable::recordClass() const { return OdDbLinetypeTableRecord::desc(); }

std::wstring OdDbSymbolTable::nameKey(const OdString& name)
{
  // The whole name: one with a NUL inside finds no record whose name ends there.
  OdString key(name);
  return key.makeLower().str();
}

OdDbObjectId OdDbSymbolTable::findName(const OdString& name, bool getErasedRecord, const OdDbObjectId& except) const
{
  const auto found = m_byName.find(nameKey(name));
  if (found == m_byName.end() || found->second == except)
    return OdDbObjectId::kNull;
  if (!getErasedRecord && found->second.isErased())
    return OdDbObjectId::kNull;
  return found->second;
}

// A record of the table changed its name (checked free before).
void OdDbSymbolTable::renamed(const OdString& oldName, const OdString& newName, const OdDbObjectId& recordId)
{
  const auto old = m_byName.find(nameKey(oldName));
  if (old != m_byName.end() && old->second == recordId)
    m_byName.erase(old);
  m_byName[nameKey(newName)] = recordId;
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name, bool getErasedRecord) const
{
  assertReadEnabled();
  return findName(name, getErasedRecord, OdDbObjectId::kNull);
}

OdDbSymbolTableRecordPtr OdDbSymbolTable::getAt(const OdString& name, OdDb::OpenMode mode, bool getErasedRecord) const
{
  const OdDbObjectId id = getAt(name, getErasedRecord);
  return id.isNull() ? OdDbSymbolTableRecordPtr() : OdDbSymbolTableRecordPtr(id.safeOpenObject(mode, getErasedRecord));
}

bool OdDbSymbolTable::has(const OdString& name) const { return !getAt(name).isNull(); }

bool OdDbSymbolTable::has(const OdDbObjectId& id) const
{
  assertReadEnabled();
  for (const OdDbObjectId& r : m_records)
    if (r == id && !id.isErased())
      return true;
  return false;
}

OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* pRecord)
{
  assertWriteEnabled();
  if (!database())
    throw OdError(eNotInDatabase);
  if (!pRecord)
    throw OdError(eNullObjectPointer);
  if (pRecord->isDBRO())
    throw OdError(eAlreadyInDb);
  if (!pRecord->isKindOf(recordClass()))
    throw OdError_NotThatKindOfClass(pRecord->isA(), recordClass());
  if (!validName(pRecord->m_name))
    throw OdError(eInvalidInput);
  if (!findName(pRecord->m_name, true, OdDbObjectId::kNull).isNull())
    throw OdError(eDuplicateRecordName);
  const OdDbObjectId id = database()->addOdDbObject(pRecord, objectId());
  m_records.push_back(id);
  m_byName[nameKey(pRecord->m_name)] = id;
  return id;
}

OdDbSymbolTableIteratorPtr OdDbSymbolTable::newIterator(bool atBeginning, bool skipErased) const
{
  assertReadEnabled();
  OdSmartPtr<SymbolTableIterator> it = OdRxObjectImpl<SymbolTableIterator>::createObject();
  it->setIds(m_records);
  it->start(atBeginning, skipErased);
  return OdDbSymbolTableIteratorPtr(it.get());
}

// ---- block table records

OdGePoint3d OdDbBlockTableRecord::origin() const
{
  assertReadEnabled();
  return m_origin;
}

void OdDbBlockTableRecord::setOrigin(const OdGePoint3d& origin)
{
  assertWriteEnabled();
  DbChecks::input(DbChecks::isFinite(origin));
  m_origin = origin;
}

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* pEntity)
{
  assertWriteEnabled();
  if (!database())
    throw OdError(eNotInDatabase);
  if (!pEntity)
    throw OdError(eNullEntityPointer);
  if (pEntity->isDBRO())
    throw OdError(eAlreadyInDb);
  // Our choice: faces, 3D polylines, meshes and custom objects come without database defaults.
  if (pEntity->layerId().isNull())
    pEntity->setLayer(database()->getLayerZeroId());
  if (pEntity->linetypeId().isNull())
    pEntity->setLinetype(database()->getLinetypeByLayerId());
  if (!m_entities)
    m_entities = std::make_shared<DbBlockEntities>();
  else if (m_entities.use_count() > 1)
    m_entities = std::make_shared<DbBlockEntities>(*m_entities);
  // Room first, growing by doubling, so that a failed push leaves no entity in the database outside the list.
  std::vector<DbBlockEntities::Entry>& entries = m_entities->entries;
  if (entries.size() == entries.capacity())
    entries.reserve(entries.empty() ? 16 : 2 * entries.size());
  const OdDbObjectId id = database()->addOdDbObject(pEntity, objectId());
  entries.push_back({id, pEntity});
  if (pEntity->isErased())
    ++*m_entities->erased;
  return id;
}

void OdDbBlockTableRecord::entityErased(bool erasing)
{
  if (m_entities)
    *m_entities->erased += erasing ? 1 : -1;
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::newIterator(bool atBeginning, bool skipErased, bool) const
{
  assertReadEnabled();
  OdSmartPtr<EntityIterator> it = OdRxObjectImpl<EntityIterator>::createObject();
  it->setEntities(m_entities, database());
  it->start(atBeginning, skipErased);
  return OdDbObjectIteratorPtr(it.get());
}
