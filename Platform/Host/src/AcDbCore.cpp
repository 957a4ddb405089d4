// Host ARX services: host objects and databases over the drawing database, opening, conversions, locale.
#include <mutex>
#include <unordered_map>

#include "AcDbCore.h"
#include "DbEntity.h"
#include "HostState.h"
#include "OdError.h"
#include "RxDictionary.h"
#include "RxObjectImpl.h"

using HostDetail::state;

// The null id: its value stays 0, so isNull is true for it.
const AcDbObjectId AcDbObjectId::kNull;

AcDbObjectId AcDbObjectId::fromValue(OdUInt64 value)
{
  AcDbObjectId id;
  id.m_value = value;
  return id;
}

// Validity is the drawing id's validity for the same value.
bool AcDbObjectId::isValid() const { return convertAdOc(*this).isValid(); }

AcDbDatabase* AcDbObjectId::database() const
{
  // The host database is looked up or made on first use by AcDbDatabase::of; an id that names no
  // drawing database gives null.
  OdDbDatabase* db = convertAdOc(*this).database();
  return db ? AcDbDatabase::of(db) : nullptr;
}

OdDbObjectId convertAdOc(const AcDbObjectId& id) { return OdDbObjectId::fromValue(id.value()); }

AcDbObjectId convertAdOc(const OdDbObjectId& id) { return AcDbObjectId::fromValue(id.value()); }

// Our choice of table: a drawing-library result and the host status share their number.
Acad::ErrorStatus convertAdOc(OdResult res) { return static_cast<Acad::ErrorStatus>(res); }

// Our choice as well: a host application status keeps its number.
Acad::ErrorStatus convertAcMv(Morv::ErrorStatus status) { return static_cast<Acad::ErrorStatus>(status); }

namespace
{
// Host databases and objects live as long as the drawing database or object they stand for.
class HostDatabase final : public AcDbDatabase
{
public:
  // The reactor lets the drawing database's goodbye remove this host database's entry from the map
  // below.
  explicit HostDatabase(OdDbDatabase* pDb) : m_pDb(pDb) { pDb->addReactor(&m_farewell); }
  OdRxObject* drawingDatabase() const override { return m_pDb; }

private:
  struct Farewell : OdStaticRxObject<OdDbDatabaseReactor>
  {
    void goodbye(const OdDbDatabase* pDb) override;
  } m_farewell;
  OdDbDatabase* m_pDb;
};

// The map owns each host database; an entry lives from the first AcDbDatabase::of for a drawing
// database until that database's goodbye.
std::unordered_map<const OdDbDatabase*, std::unique_ptr<HostDatabase>>& hostDatabases()
{
  static std::unordered_map<const OdDbDatabase*, std::unique_ptr<HostDatabase>> map;
  return map;
}

void HostDatabase::Farewell::goodbye(const OdDbDatabase* pDb)
{
  HostDetail::forgetDatabase(pDb);
  hostDatabases().erase(pDb);
}

class HostObject;
// The map does not own the host objects: each one deletes itself when its drawing object says
// goodbye.
std::unordered_map<const OdDbObject*, HostObject*>& hostObjects()
{
  static std::unordered_map<const OdDbObject*, HostObject*> map;
  return map;
}

class HostObject final : public AcDbObject, public AcOdBridgeInterface
{
public:
  explicit HostObject(OdDbObject* pObject) : m_pObject(pObject)
  {
    m_farewell.owner = this;
    pObject->addReactor(&m_farewell);
    // An object not yet in a database is held by m_owned, so deleting the host object drops the
    // last hold on it.
    if (!pObject->isDBRO())
      m_owned = pObject;  // a new object belongs to its host object
    hostObjects()[pObject] = this;
  }

  ~HostObject() override
  {
    // A null drawing object means goodbye has already done the cleanup, and nothing of the object
    // may be touched.
    if (!m_pObject)
      return;
    hostObjects().erase(m_pObject);
    HostDetail::forgetObject(m_pObject);
    m_pObject->removeReactor(&m_farewell);
    m_opens.clear();
    m_owned.release();
  }

  AcDbObjectId objectId() const override { return convertAdOc(m_pObject->objectId()); }
  AcDbDatabase* database() const override
  {
    return m_pObject->database() ? AcDbDatabase::of(m_pObject->database()) : nullptr;
  }

  Acad::ErrorStatus close() override
  {
    // Opens end last-in first-out. With no opens left, an object that has since entered a database
    // gives up its ownership. Example: a new object is appended, and a later close with no open
    // releases m_owned.
    if (!m_opens.empty())
      m_opens.pop_back();
    else if (m_pObject->isDBRO())
      m_owned.release();  // appended since: the database has it now
    return Acad::eOk;
  }

  bool isWriteEnabled() const override { return m_pObject->isWriteEnabled(); }

  // Drawing-library errors thrown by the change come back as the matching host status instead of
  // escaping.
  Acad::ErrorStatus downgradeOpen() override { return guarded([this] { m_pObject->downgradeOpen(); }); }
  Acad::ErrorStatus upgradeOpen() override { return guarded([this] { m_pObject->upgradeOpen(); }); }

  Acad::ErrorStatus getClassID(CLSID* pClsid) const override
  {
    // The object's own class is checked first, then each parent. A CLSID programmed for OdDbEntity
    // therefore answers for a line. A null pClsid still gets eOk when a programmed CLSID is found.
    for (const OdRxClass* c = m_pObject->isA(); c; c = c->myParent())
    {
      auto it = state().classIds.find(c);
      if (it != state().classIds.end())
      {
        if (pClsid)
          *pClsid = it->second;
        return Acad::eOk;
      }
    }
    static_assert(sizeof(CLSID) == 16, "a drawing class writes 16 bytes");
    return convertAdOc(m_pObject->getClassID(pClsid));
  }

  AcRxClass* isA() const override { return m_pObject->isA(); }
  OdDbObject* drawingObject() const override { return m_pObject; }

  // Each successful acdbOpenObject adds one smart pointer, which keeps the drawing object open
  // until the matching close.
  void keepOpen(OdDbObjectPtr open) { m_opens.push_back(std::move(open)); }

private:
  template <class F>
  static Acad::ErrorStatus guarded(F f)
  {
    try
    {
      f();
      return Acad::eOk;
    }
    catch (const OdError& e)
    {
      return convertAdOc(e.code());
    }
  }

  struct Farewell : OdStaticRxObject<OdDbObjectReactor>
  {
    void goodbye(const OdDbObject*) override
    {
      // The drawing object is going: nothing of it may be touched any more.
      hostObjects().erase(owner->m_pObject);
      HostDetail::forgetObject(owner->m_pObject);
      owner->m_pObject = nullptr;
      delete owner;
    }
    HostObject* owner = nullptr;
  } m_farewell;

  OdDbObject* m_pObject;
  OdDbObjectPtr m_owned;
  std::vector<OdDbObjectPtr> m_opens;
};

HostObject* hostObjectOf(OdDbObject* pObject)
{
  auto it = hostObjects().find(pObject);
  // The constructor registers the new host object, so later lookups for the same drawing object
  // find this one.
  return it != hostObjects().end() ? it->second : new HostObject(pObject);
}
}  // namespace

AcDbDatabase* AcDbDatabase::of(OdDbDatabase* pDb)
{
  if (!pDb)
    return nullptr;
  auto& map = hostDatabases();
  auto it = map.find(pDb);
  if (it == map.end())
    it = map.emplace(pDb, std::make_unique<HostDatabase>(pDb)).first;
  return it->second.get();
}

bool AcDbObject::isKindOf(const AcRxClass* pClass) const
{
  const AcRxClass* own = isA();
  // False when either class is null.
  return own && pClass && own->isDerivedFrom(pClass);
}

AcRxClass* AcDbEntity::desc() { return OdDbEntity::desc(); }

Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                 const AcRxClass* pClass)
{
  // pObj is null on every failure path.
  pObj = nullptr;
  auto failure = state().openFailures.find(mode);
  // A failure programmed for this mode wins before any open is tried.
  if (failure != state().openFailures.end())
    return failure->second;
  OdDbObjectPtr opened;
  const OdResult res = convertAdOc(id).openObject(opened, static_cast<OdDb::OpenMode>(mode), openErased);
  if (res != eOk)
    return convertAdOc(res);
  // On a class mismatch the opened pointer is dropped here, which ends that open without a host
  // object.
  if (pClass && !opened->isA()->isDerivedFrom(pClass))
    return convertAdOc(eNotThatKindOfClass);
  HostObject* host = hostObjectOf(opened.get());
  host->keepOpen(std::move(opened));
  pObj = host;
  return Acad::eOk;
}

AcOdBridgeInterface* AcOdBridge::getOrCreateAcRxObject(OdRxObject* pObject)
{
  // Only drawing objects get a host object; other objects and null give null.
  if (!pObject || !pObject->isKindOf(OdDbObject::desc()))
    return nullptr;
  return hostObjectOf(static_cast<OdDbObject*>(pObject));
}

AcLocale acrxProductLocale() { return AcLocale(state().locale); }

namespace
{
struct OldIds
{
  std::mutex mutex;
  std::unordered_map<int64_t, int32_t> to32;
  // Slot 0 holds 0, so the 32-bit 0 maps back to 0 and the first number handed out is 1.
  std::vector<int64_t> to64{0};
};
OldIds& oldIds()
{
  static OldIds ids;
  return ids;
}
}  // namespace

// 32-bit ids are numbers the host hands out on demand, one per 64-bit id.
int32_t acutGetObjectId32(const int64_t& id64)
{
  // 0 maps to 0 without using up a number.
  if (id64 == 0)
    return 0;
  OldIds& ids = oldIds();
  std::lock_guard<std::mutex> lock(ids.mutex);
  auto it = ids.to32.find(id64);
  if (it != ids.to32.end())
    return it->second;
  // A new id gets the next index. The first distinct id gets 1, the second 2, and asking again for
  // either returns the same number.
  const int32_t id32 = static_cast<int32_t>(ids.to64.size());
  ids.to64.push_back(id64);
  ids.to32[id64] = id32;
  return id32;
}

int64_t acutGetObjectId64(const int32_t& id32)
{
  OldIds& ids = oldIds();
  std::lock_guard<std::mutex> lock(ids.mutex);
  // Zero, negative and never-issued numbers all answer 0.
  return id32 > 0 && static_cast<size_t>(id32) < ids.to64.size() ? ids.to64[id32] : 0;
}
