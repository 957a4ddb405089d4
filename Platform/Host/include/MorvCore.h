// Host application services of MorvCore: the document manager, the active viewport, UCS conversion.
#pragma once

#include "DbDatabase.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeScale3d.h"

namespace Morv
{
// The host application's status; 0 is success.
enum ErrorStatus : int32_t
{
  eOk = 0,
  eKeepWcsPoint = 508,  // mvdbWcs2Ucs: the caller keeps the WCS point
};
}

class MvApDocument;

class MorvBaseDocument
{
public:
  virtual ~MorvBaseDocument() = default;
  static MorvBaseDocument* safeCast(MvApDocument* pDoc);
};

class MvApDocument : public MorvBaseDocument
{
public:
  virtual OdDbDatabase* database() const = 0;
};

class MvApDocManager
{
public:
  virtual ~MvApDocManager() = default;
  virtual MvApDocument* curDocument() const = 0;
  virtual Morv::ErrorStatus setCurDocument(MvApDocument* pDoc, int mode) = 0;
  // The document of a database, null when it has none.
  virtual MvApDocument* document(const OdDbDatabase* pDb) const = 0;
  virtual int documentCount() const = 0;
  virtual Morv::ErrorStatus lockDocument(MvApDocument* pDoc, int lockMode, const wchar_t* globalCmd,
                                         const wchar_t* localCmd, bool prompt) = 0;
  virtual Morv::ErrorStatus unlockDocument(MorvBaseDocument* pDoc) = 0;
};

// Null while the host has no document manager.
MvApDocManager* mvDocManagerPtr();
OdDbObjectId mvedActiveViewportId();
Morv::ErrorStatus mvdbWcs2Ucs(const OdGePoint3d& wcs, OdGePoint3d& ucs);

// The host's insert (ours): a reference to the block of the name, appended to the space (a block record), at the
// position, turned and scaled, with one attribute per definition of the block that is not constant, placed as the
// reference places the definition and holding its default text. A drawing result otherwise (the name of no block:
// eKeyNotFound; a refused rotation or factor: eInvalidInput), nothing appended.
Morv::ErrorStatus mvdbInsertBlock(const OdDbObjectId& spaceId, const OdString& blockName, const OdGePoint3d& position,
                                  double rotation, const OdGeScale3d& scale, OdDbObjectId& referenceId);
