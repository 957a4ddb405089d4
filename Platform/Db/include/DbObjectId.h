// Object ids of the drawing database: a 64-bit value that every open validates against its database.
#ifndef OD_DB_OBJECT_ID_H
#define OD_DB_OBJECT_ID_H

#include "DbHandle.h"
#include "OdResult.h"
#include "OdaCommon.h"
#include "SmartPtr.h"

class OdDbDatabase;
class OdDbObject;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

namespace OdDb
{
enum OpenMode
{
  kNotOpen = -1,
  kForRead = 0,
  kForWrite = 1,
  kForNotify = 2
};
}

// An id is a value, never a pointer: the database and the object are looked up from it, so an id that a
// client hands over (an ObjectID of an automation wrapper) can only name objects that exist.
class OdDbObjectId
{
public:
  OdDbObjectId() = default;
  explicit OdDbObjectId(OdUInt64 value) : m_value(value) {}
  static const OdDbObjectId kNull;

  // The id carrying a value as a host or client gives it; whether it names anything is checked on use.
  static OdDbObjectId fromValue(OdUInt64 value);
  OdUInt64 value() const { return m_value; }

  bool isNull() const { return m_value == 0; }
  // The object's handle within its database; the null handle for the null id.
  OdDbHandle getHandle() const;
  // Names an object of a database that exists.
  bool isValid() const;
  bool isErased() const;
  // The database of the id, null for the null id and for ids of databases that no longer exist.
  OdDbDatabase* database() const;

  // eNullObjectId, eNotInDatabase, eWasErased, eWasOpenForWrite, eWasOpenForRead or eOk.
  OdResult openObject(OdDbObjectPtr& object, OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // Null when the object cannot be opened.
  OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // Throws OdError with the reason when the object cannot be opened.
  OdDbObjectPtr safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

  bool operator==(const OdDbObjectId& other) const { return m_value == other.m_value; }
  bool operator!=(const OdDbObjectId& other) const { return m_value != other.m_value; }
  bool operator<(const OdDbObjectId& other) const { return m_value < other.m_value; }

private:
  OdUInt64 m_value = 0;
};

#endif
