// Host ARX services (MvArx, MvArxBridge): error statuses, ids, host database and object handles, opening,
// id and result conversion, product locale, 32/64-bit id conversion.
#pragma once

#include "AcadErrorStatus.h"
#include "DbDatabase.h"
#include "OleTypes.h"

namespace AcDb
{
enum OpenMode
{
  kForRead = 0,
  kForWrite = 1,
  kForNotify = 2
};
}

class AcDbDatabase;
class AcDbObject;
typedef OdRxClass AcRxClass;

// The host's object id: one 64-bit value, the same as the drawing database's id of the object.
class AcDbObjectId
{
public:
  AcDbObjectId() = default;
  static const AcDbObjectId kNull;
  static AcDbObjectId fromValue(OdUInt64 value);
  OdUInt64 value() const { return m_value; }
  bool isNull() const { return m_value == 0; }
  bool isValid() const;
  // The host database of the id; null for the null id and ids that name no database.
  AcDbDatabase* database() const;
  bool operator==(const AcDbObjectId& other) const { return m_value == other.m_value; }
  bool operator!=(const AcDbObjectId& other) const { return m_value != other.m_value; }

private:
  OdUInt64 m_value = 0;
};

// The host's database object: one per drawing database, alive as long as it.
class AcDbDatabase
{
public:
  virtual ~AcDbDatabase() = default;
  // The drawing database this one stands for.
  virtual OdRxObject* drawingDatabase() const = 0;
  static AcDbDatabase* of(OdDbDatabase* pDb);
};

// The host's object: one per drawing object, alive as long as it. Each successful acdbOpenObject opens the
// drawing object once more and each close ends one such open. An object that is not in a database belongs to
// its host object, and deleting the host object deletes it.
class AcDbObject
{
public:
  virtual ~AcDbObject() = default;
  virtual AcDbObjectId objectId() const = 0;
  virtual AcDbDatabase* database() const = 0;
  virtual Acad::ErrorStatus close() = 0;
  virtual bool isWriteEnabled() const = 0;
  virtual Acad::ErrorStatus downgradeOpen() = 0;
  virtual Acad::ErrorStatus upgradeOpen() = 0;
  // The CLSID of the automation co-class of the object's class (one programmed for a class or one of its
  // parents first, then the drawing class's own); eNotApplicable when none is named.
  virtual Acad::ErrorStatus getClassID(CLSID* pClsid) const = 0;
  virtual AcRxClass* isA() const = 0;
  bool isKindOf(const AcRxClass* pClass) const;
  // The drawing object behind it.
  virtual OdDbObject* drawingObject() const = 0;
};

class AcDbEntity
{
public:
  // The class of entities.
  static AcRxClass* desc();
};

Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false,
                                 const AcRxClass* pClass = nullptr);

// One object, two ids: both carry the same value.
OdDbObjectId convertAdOc(const AcDbObjectId& id);
AcDbObjectId convertAdOc(const OdDbObjectId& id);
// The status of a drawing-library result; 0 only for success.
Acad::ErrorStatus convertAdOc(OdResult res);

namespace Morv
{
enum ErrorStatus : int32_t;
}
// The ARX status of a host application status; 0 stays 0.
Acad::ErrorStatus convertAcMv(Morv::ErrorStatus status);

// The host's base for objects it relates to drawing-library objects.
class AcOdBridgeInterface
{
public:
  virtual ~AcOdBridgeInterface() = default;
};

namespace AcOdBridge
{
// The host object of a drawing-library object (an AcDbObject for drawing objects), or null.
AcOdBridgeInterface* getOrCreateAcRxObject(OdRxObject* pObject);
}

class AcLocale
{
public:
  explicit AcLocale(LCID lcid) : m_lcid(lcid) {}
  operator int() const { return static_cast<int>(m_lcid); }  // NOLINT: the host converts implicitly

private:
  LCID m_lcid;
};

AcLocale acrxProductLocale();

int32_t acutGetObjectId32(const int64_t& id64);
int64_t acutGetObjectId64(const int32_t& id32);
