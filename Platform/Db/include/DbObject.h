// Objects of the drawing database: identity, owner, erasure, the open protocol and transient reactors.
#ifndef OD_DB_OBJECT_H
#define OD_DB_OBJECT_H

#include <vector>

#include "DbObjectId.h"
#include "ResBuf.h"
#include "RxObject.h"

class OdDbObject;
class OdDbField;

// Told about events of one object; a transient reactor is not owned by the object.
class OdDbObjectReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbObjectReactor);
  // The object is about to be destroyed.
  virtual void goodbye(const OdDbObject* pObject);
};

// A database-resident object is open while references to it are held: the database itself holds none.
// The first open fixes the mode; further opens for read join a read open, opens for notification join any
// open, every other combination fails. Releasing the last reference closes the object. An object that is
// not in a database is open for write and is destroyed with its last reference.
class OdDbObject : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbObject);
  OdDbObject();
  ~OdDbObject() override;
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;

  void addReference() override;
  void releaseReference() override;
  OdUInt32 numRefs() const override { return m_nRefCounter; }

  OdDbObjectId objectId() const { return m_id; }
  OdDbObjectId ownerId() const { return m_ownerId; }
  virtual void setOwnerId(OdDbObjectId ownerId);
  OdDbDatabase* database() const { return m_pDatabase; }
  bool isDBRO() const { return m_pDatabase != nullptr; }

  bool isErased() const { return m_erased; }
  // Needs the object open for write. Objects every drawing keeps (tables, the named-objects dictionary and
  // its standard dictionaries, the spaces, layer "0", the current layer, the standard linetypes and styles)
  // answer eCannotBeErasedByCaller and stay.
  OdResult erase(bool erasing = true);

  OdDb::OpenMode openMode() const;
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  // Throw OdError(eNotOpenForRead / eNotOpenForWrite) when the object is not open so.
  void assertReadEnabled() const;
  void assertWriteEnabled() const;
  // Read to write and back; throw OdError when the object is not open in the mode left.
  void upgradeOpen();
  void downgradeOpen();

  void addReactor(OdDbObjectReactor* pReactor);
  void removeReactor(OdDbObjectReactor* pReactor);

  // Extended data: chains of items, each group headed by its application's name (kRtXdAppName). The data of
  // one application, or of all applications for an empty name; null when there is none. Needs a read open.
  OdResBufPtr xData(const OdString& appName = OdString()) const;
  // Each application group of the chain replaces that application's data; a group of the name alone removes
  // it. Needs a write open; a chain that does not start with an application name, an empty name or an item
  // that carries no extended-data value throws OdError(eInvalidInput) and changes nothing.
  void setXData(const OdResBuf* pChain);

  // The object's extension dictionary, the null id when it has none. Needs a read open.
  OdDbObjectId extensionDictionary() const;
  // Gives a resident object an extension dictionary owned by it when it has none. Needs a write open.
  void createExtensionDictionary();

  // The field kept under the name (in the "ACAD_FIELD" dictionary of the extension dictionary); the null id when
  // there is none. Needs a read open.
  OdDbObjectId getField(const OdString& fieldName = OdString(L"TEXT")) const;
  // Keeps the field under the name, resident and owned there, in place of one kept before; answers its id. The
  // object must be resident (eNotInDatabase) and open for write; a null field throws eNullObjectPointer.
  OdDbObjectId setField(const OdString& fieldName, OdDbField* pField);

  // Copies the extended data of an object of the same class (OdError_NotThatKindOfClass otherwise); the
  // classes below copy their own state too. Identity, owner and extension dictionary are not copied.
  void copyFrom(const OdRxObject* pSource) override;

  // Writes the CLSID of the automation co-class that stands for the object's class (16 bytes in the layout
  // of a GUID) and answers eOk; eNotApplicable, with nothing written, when the class names none.
  virtual OdResult getClassID(void* pClsid) const;

protected:
  // Runs once the object has become resident, so that objects it keeps (the vertices of a polyline) follow it
  // into the database.
  virtual void addedToDatabase() {}
  // Runs before the erased flag changes, so that objects this one owns follow it; an answer other than eOk
  // refuses the change.
  virtual OdResult subErase(bool erasing);

private:
  friend class OdDbDatabase;
  friend class OdDbObjectId;
  OdResult open(OdDb::OpenMode mode, bool openErased);

  OdUInt32 m_nRefCounter = 1;
  OdDbObjectId m_id;
  OdDbObjectId m_ownerId;
  OdDbDatabase* m_pDatabase = nullptr;
  OdDb::OpenMode m_openMode = OdDb::kNotOpen;
  bool m_erased = false;
  std::vector<OdDbObjectReactor*> m_reactors;
  std::vector<OdResBufPtr> m_xData;  // one chain per application, each headed by its name
  OdDbObjectId m_extDictionaryId;
};

// Makes a new object of a database class with its one reference held by the answer.
template <class T>
OdSmartPtr<T> odDbCreateObject()
{
  return OdSmartPtr<T>(new T, kOdRxObjAttach);
}

#endif
