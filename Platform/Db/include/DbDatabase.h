// The drawing database: it owns its objects and hands out their ids.
#ifndef OD_DB_DATABASE_H
#define OD_DB_DATABASE_H

#include <vector>

#include "DbObject.h"
#include "RxObjectImpl.h"

class OdDbDatabase;

// Told about events of a database; a transient reactor is not owned by the database.
class OdDbDatabaseReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseReactor);
  // The database is about to be destroyed.
  virtual void goodbye(const OdDbDatabase* pDb);
};

class OdDbDatabase : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);
  OdDbDatabase();
  ~OdDbDatabase() override;
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  // Makes the object resident with a new id; the object stays open for the references its caller holds.
  // An object of another database, or one already resident, throws OdError(eInvalidInput).
  OdDbObjectId addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId = OdDbObjectId::kNull);

  void addReactor(OdDbDatabaseReactor* pReactor);
  void removeReactor(OdDbDatabaseReactor* pReactor);

private:
  friend class OdDbObjectId;
  OdDbObject* objectAt(OdUInt64 index) const;

  OdUInt32 m_serial;
  std::vector<OdDbObject*> m_objects;  // by index - 1; the database holds no reference
  std::vector<OdDbDatabaseReactor*> m_reactors;
};

typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;

#endif
