// AcAxDocLock: locks the host document of a drawing database for the object's lifetime.
#pragma once

#include "AcDbCore.h"
#include "MvArxAxExport.h"

// Callers read lockStatus(): 2 before any attempt, 330 when the database has no document, otherwise the
// host's answer. The destructor unlocks what this object locked, once, and makes the former current document
// current again when the lock switched it.
class MVARXAX_EXPORT AcAxDocLock
{
public:
  // 1 locks and makes the document current; any other value only locks.
  enum DocLockType
  {
    kNormal = 0,
    kCurDocSwitch = 1
  };

  AcAxDocLock();
  AcAxDocLock(const AcDbObjectId& id, DocLockType type = kNormal);
  AcAxDocLock(AcDbDatabase* database, DocLockType type = kNormal);
  ~AcAxDocLock();
  AcAxDocLock(const AcAxDocLock&) = delete;
  AcAxDocLock& operator=(const AcAxDocLock&) = delete;

  Acad::ErrorStatus lockStatus() const { return m_lockStatus; }
  void* document() const { return m_document; }

private:
  void lockDocument(AcDbDatabase* database, DocLockType type);
  void initialize();

  Acad::ErrorStatus m_lockStatus = Acad::eNotApplicable;
  void* m_document = nullptr;
  void* m_previousDocument = nullptr;
  bool m_switched = false;
};
