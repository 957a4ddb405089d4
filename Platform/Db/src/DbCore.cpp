// Database, object ids and the open protocol of the drawing database.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "DbBlockTable.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "OdError.h"

// Classes of the platform register on first use; the database and plain objects can be created.
#define DB_PLATFORM_DEFINE_MEMBERS(ClassName, ParentClass, Constructor)                              \
  OdRxClass* ClassName::g_pDesc = nullptr;                                                          \
  OdRxClass* ClassName::desc()                                                                      \
  {                                                                                                 \
    static OdRxClass* registered = newOdRxClass(OdString(#ClassName), ParentClass::desc(), Constructor); \
    return g_pDesc = registered;                                                                    \
  }                                                                                                 \
  OdRxClass* ClassName::isA() const { return ClassName::desc(); }                                   \
  ODRX_DEFINE_QUERYX_MEMBER(ClassName, ParentClass)                                                 \
  OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(ClassName::desc()->create()); } \
  void ClassName::rxInit() { ClassName::desc(); }                                                   \
  void ClassName::rxInit(AppNameChangeFuncPtr) { ClassName::desc(); }                               \
  void ClassName::rxUninit() {}

namespace
{
// Ids are the database's serial number above the object's index; serials are never reused, so an id of a
// database that is gone names nothing.
constexpr int kIndexBits = 40;
constexpr OdUInt64 kIndexMask = (OdUInt64(1) << kIndexBits) - 1;

struct DatabaseTable
{
  std::mutex mutex;
  OdUInt32 nextSerial = 1;
  std::unordered_map<OdUInt32, OdDbDatabase*> bySerial;
};

DatabaseTable& databases()
{
  static DatabaseTable table;
  return table;
}

OdRxObjectPtr newDatabase() { return OdRxObjectPtr(OdRxObjectImpl<OdDbDatabase>::createObject()); }
OdRxObjectPtr newObject() { return OdRxObjectPtr(odDbCreateObject<OdDbObject>()); }
}  // namespace

DB_PLATFORM_DEFINE_MEMBERS(OdDbObjectReactor, OdRxObject, nullptr)
OdRxObjectPtr OdDbObjectReactor::pseudoConstructor() { return OdRxObjectPtr(); }
void OdDbObjectReactor::goodbye(const OdDbObject*) {}

DB_PLATFORM_DEFINE_MEMBERS(OdDbDatabaseReactor, OdRxObject, nullptr)
OdRxObjectPtr OdDbDatabaseReactor::pseudoConstructor() { return OdRxObjectPtr(); }
void OdDbDatabaseReactor::goodbye(const OdDbDatabase*) {}

DB_PLATFORM_DEFINE_MEMBERS(OdDbObject, OdRxObject, &newObject)
OdRxObjectPtr OdDbObject::pseudoConstructor() { return newObject(); }

DB_PLATFORM_DEFINE_MEMBERS(OdDbDatabase, OdRxObject, &newDatabase)
OdRxObjectPtr OdDbDatabase::pseudoConstructor() { return newDatabase(); }

// ---- OdDbObjectId

OdDbObjectId OdDbObjectId::fromValue(OdUInt64 value) { return OdDbObjectId(value); }

OdDbDatabase* OdDbObjectId::database() const
{
  if (isNull())
    return nullptr;
  DatabaseTable& t = databases();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.bySerial.find(static_cast<OdUInt32>(m_value >> kIndexBits));
  return it == t.bySerial.end() ? nullptr : it->second;
}

bool OdDbObjectId::isValid() const
{
  OdDbDatabase* db = database();
  return db && db->objectAt(m_value & kIndexMask);
}

bool OdDbObjectId::isErased() const
{
  OdDbDatabase* db = database();
  OdDbObject* object = db ? db->objectAt(m_value & kIndexMask) : nullptr;
  return object && object->isErased();
}

// A handle is the object's index in its database: unique there and never reused.
OdDbHandle OdDbObjectId::getHandle() const { return OdDbHandle(m_value & kIndexMask); }

OdResult OdDbObjectId::openObject(OdDbObjectPtr& object, OdDb::OpenMode mode, bool openErased) const
{
  object.release();
  if (isNull())
    return eNullObjectId;
  OdDbDatabase* db = database();
  OdDbObject* found = db ? db->objectAt(m_value & kIndexMask) : nullptr;
  if (!found)
    return eNotInDatabase;
  const OdResult res = found->open(mode, openErased);
  if (res == eOk)
    object = OdDbObjectPtr(found, kOdRxObjAttach);
  return res;
}

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode mode, bool openErased) const
{
  OdDbObjectPtr object;
  openObject(object, mode, openErased);
  return object;
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const
{
  OdDbObjectPtr object;
  const OdResult res = openObject(object, mode, openErased);
  if (res != eOk)
    throw OdError(res);
  return object;
}

// ---- OdDbObject

OdDbObject::OdDbObject() = default;

OdDbObject::~OdDbObject()
{
  // A reactor may remove itself while it is told.
  const std::vector<OdDbObjectReactor*> reactors = m_reactors;
  for (OdDbObjectReactor* r : reactors)
    r->goodbye(this);
}

void OdDbObject::addReference() { ++m_nRefCounter; }

void OdDbObject::releaseReference()
{
  if (m_nRefCounter == 0)
  {
    ODA_ASSERT((m_nRefCounter > 0));
    return;
  }
  if (--m_nRefCounter > 0)
    return;
  if (m_pDatabase)
    m_openMode = OdDb::kNotOpen;  // closed; the database keeps the object
  else
    delete this;
}

// Opens a resident object: the reference taken here is the caller's.
OdResult OdDbObject::open(OdDb::OpenMode mode, bool openErased)
{
  if (m_erased && !openErased)
    return eWasErased;
  const bool isOpen = m_nRefCounter > 0;
  if (!isOpen)
  {
    m_openMode = mode;
  }
  else if (mode == OdDb::kForRead)
  {
    if (m_openMode == OdDb::kForWrite)
      return eWasOpenForWrite;
    m_openMode = OdDb::kForRead;
  }
  else if (mode == OdDb::kForWrite)
  {
    if (m_openMode == OdDb::kForWrite)
      return eWasOpenForWrite;
    if (m_openMode == OdDb::kForRead)
      return eWasOpenForRead;
    m_openMode = OdDb::kForWrite;
  }
  if (mode != OdDb::kForRead)
    ++m_pDatabase->m_modifications;
  ++m_nRefCounter;
  return eOk;
}

void OdDbObject::setOwnerId(OdDbObjectId ownerId) { m_ownerId = ownerId; }

OdResult OdDbObject::erase(bool erasing)
{
  if (!isWriteEnabled())
    return eNotOpenForWrite;
  if (m_pDatabase)
    ++m_pDatabase->m_modifications;
  if (erasing == m_erased)
    return eOk;
  if (erasing && m_pDatabase && m_pDatabase->isPermanent(m_id))
    return eCannotBeErasedByCaller;
  const OdResult res = subErase(erasing);
  if (res != eOk)
    return res;
  m_erased = erasing;
  // The block that holds the entity counts its erased entities.
  if (m_pDatabase && !m_ownerId.isNull())
  {
    OdDbObjectPtr owner = m_ownerId.openObject(OdDb::kForNotify, true);
    if (OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(owner.get()))
      block->entityErased(erasing);
  }
  return eOk;
}

OdResult OdDbObject::subErase(bool) { return eOk; }

OdDb::OpenMode OdDbObject::openMode() const
{
  if (!m_pDatabase)
    return OdDb::kForWrite;
  return m_nRefCounter > 0 ? m_openMode : OdDb::kNotOpen;
}

bool OdDbObject::isReadEnabled() const
{
  const OdDb::OpenMode mode = openMode();
  return mode == OdDb::kForRead || mode == OdDb::kForWrite;
}

bool OdDbObject::isWriteEnabled() const { return openMode() == OdDb::kForWrite; }

bool OdDbObject::isNotifyEnabled() const { return openMode() != OdDb::kNotOpen; }

void OdDbObject::assertReadEnabled() const
{
  if (!isReadEnabled())
    throw OdError(eNotOpenForRead);
}

void OdDbObject::assertWriteEnabled() const
{
  if (!isWriteEnabled())
    throw OdError(eNotOpenForWrite);
  if (m_pDatabase)
    ++m_pDatabase->m_modifications;
}

void OdDbObject::upgradeOpen()
{
  if (!m_pDatabase || m_openMode == OdDb::kForWrite)
    return;
  if (openMode() != OdDb::kForRead)
    throw OdError(eNotOpenForRead);
  m_openMode = OdDb::kForWrite;
  ++m_pDatabase->m_modifications;
}

void OdDbObject::downgradeOpen()
{
  if (!m_pDatabase)
    return;
  if (openMode() != OdDb::kForWrite)
    throw OdError(eNotOpenForWrite);
  m_openMode = OdDb::kForRead;
}

void OdDbObject::addReactor(OdDbObjectReactor* pReactor)
{
  if (pReactor && std::find(m_reactors.begin(), m_reactors.end(), pReactor) == m_reactors.end())
    m_reactors.push_back(pReactor);
}

void OdDbObject::removeReactor(OdDbObjectReactor* pReactor)
{
  m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), pReactor), m_reactors.end());
}

// ---- OdDbDatabase

OdDbDatabase::OdDbDatabase()
{
  // Drawing classes are known by name from the first drawing on, whether or not code has touched them.
  dbRegisterClasses();
  {
    DatabaseTable& t = databases();
    std::lock_guard<std::mutex> lock(t.mutex);
    m_serial = t.nextSerial++;
    t.bySerial[m_serial] = this;
  }
  try
  {
    createDefaultObjects();
  }
  catch (...)
  {
    dismiss();
    throw;
  }
}

OdDbDatabase::~OdDbDatabase()
{
  const std::vector<OdDbDatabaseReactor*> reactors = m_reactors;
  for (OdDbDatabaseReactor* r : reactors)
    r->goodbye(this);
  dismiss();
}

void OdDbDatabase::dismiss()
{
  {
    DatabaseTable& t = databases();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.bySerial.erase(m_serial);
  }
  // Closed objects go with the database; one that is still open leaves it and goes with its last reference.
  for (OdDbObject* object : m_objects)
  {
    object->m_pDatabase = nullptr;
    if (object->m_nRefCounter == 0)
      delete object;
  }
}

OdDbObjectId OdDbDatabase::addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId)
{
  if (!pObject || pObject->m_pDatabase)
    throw OdError(eInvalidInput);
  m_objects.push_back(pObject);
  pObject->m_pDatabase = this;
  pObject->m_id = OdDbObjectId::fromValue((OdUInt64(m_serial) << kIndexBits) | m_objects.size());
  pObject->m_ownerId = ownerId;
  // The caller's references now hold the new object open for write.
  pObject->m_openMode = OdDb::kForWrite;
  ++m_modifications;
  pObject->addedToDatabase();
  return pObject->m_id;
}

OdDbObject* OdDbDatabase::objectAt(OdUInt64 index) const
{
  if (index == 0 || index > m_objects.size())
    return nullptr;
  return m_objects[index - 1];
}

OdDbObjectId OdDbDatabase::getOdDbObjectId(const OdDbHandle& handle, bool, OdUInt32) const
{
  OdDbObject* object = handle.value() <= kIndexMask ? objectAt(handle.value()) : nullptr;
  return object ? object->objectId() : OdDbObjectId::kNull;
}

void OdDbDatabase::addReactor(OdDbDatabaseReactor* pReactor)
{
  if (pReactor && std::find(m_reactors.begin(), m_reactors.end(), pReactor) == m_reactors.end())
    m_reactors.push_back(pReactor);
}

void OdDbDatabase::removeReactor(OdDbDatabaseReactor* pReactor)
{
  m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), pReactor), m_reactors.end());
}
