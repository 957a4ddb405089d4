// The document lock: the host document manager locks the document of a database and may make it current.
#include "AcAxDocLock.h"

#include "MorvCore.h"

namespace
{
constexpr int kLockForWrite = 4;
}

AcAxDocLock::AcAxDocLock() { initialize(); }

AcAxDocLock::AcAxDocLock(const AcDbObjectId& id, DocLockType type)
{
  initialize();
  lockDocument(id.database(), type);
}

AcAxDocLock::AcAxDocLock(AcDbDatabase* database, DocLockType type)
{
  initialize();
  lockDocument(database, type);
}

void AcAxDocLock::initialize() {}

void AcAxDocLock::lockDocument(AcDbDatabase* database, DocLockType type)
{
  MvApDocManager* manager = mvDocManagerPtr();
  OdDbDatabase* db = database ? dynamic_cast<OdDbDatabase*>(database->drawingDatabase()) : nullptr;
  // Without a document manager there is no document to lock.
  MvApDocument* doc = manager ? manager->document(db) : nullptr;
  if (!doc)
  {
    m_lockStatus = Acad::eNoDocument;
    return;
  }
  m_lockStatus = convertAcMv(manager->lockDocument(doc, kLockForWrite, nullptr, nullptr, true));
  if (m_lockStatus != Acad::eOk)
    return;
  m_document = doc;
  // A refused lock switches nothing: only what was locked is made current.
  if (type != kCurDocSwitch)
    return;
  MvApDocument* current = manager->curDocument();
  if (current != doc)
  {
    manager->setCurDocument(doc, 0);
    m_switched = true;
    m_previousDocument = current;
  }
}

AcAxDocLock::~AcAxDocLock()
{
  if (!m_document)
    return;
  MvApDocManager* manager = mvDocManagerPtr();
  if (!manager)
    return;
  auto* doc = static_cast<MvApDocument*>(m_document);
  manager->unlockDocument(MorvBaseDocument::safeCast(doc));
  m_document = nullptr;
  if (m_switched)
    manager->setCurDocument(static_cast<MvApDocument*>(m_previousDocument), 0);
}
