// ACIS::ABAuditInfo: what the ACIS library reports while it reads, writes or audits a body goes through this interface.
#pragma once

#include "OdArray.h"
#include "OdString.h"

namespace ACIS
{
class Entity;

// The four texts of one reported problem, in the order the library passed them.
struct ABAuditErrorText
{
  OdString m_text[4];
};

// One reported problem: the entity (not owned) and its texts (owned by the audit object).
struct ABAuditError
{
  const Entity* m_pEntity = nullptr;
  ABAuditErrorText* m_pTexts = nullptr;
};
typedef OdArray<ABAuditError> ABAuditErrorArray;

// The object that an audit info may pass notifications on to.
class ABAuditInfoHolder
{
public:
  virtual ~ABAuditInfoHolder() {}
  virtual void notify(void* pArg) = 0;
};

class ABAuditInfo
{
public:
  virtual ~ABAuditInfo() {}
  // The reporting entity, then four texts, each passed as a pointer to a constant OdString.
  virtual void reportError(const Entity* pEntity, ...) = 0;
  virtual void addErrorsFound(int n) = 0;
  virtual void addErrorsFixed(int n) = 0;
  virtual void addOtherErrors(int n) = 0;
  virtual bool notifyHolder(void* pArg) = 0;
  virtual int numErrorsFound() const = 0;
  virtual int numErrorsFixed() const = 0;
  virtual int numOtherErrors() const = 0;
  virtual ABAuditErrorArray* errors() = 0;
  virtual void setDiscard(bool bDiscard) = 0;
  virtual bool discard() const = 0;
  virtual void setLibraryFlag(bool bFlag) = 0;
  virtual bool libraryFlag() const = 0;
  virtual void setFixErrors(bool bFix) = 0;
  virtual bool fixErrors() const = 0;
  virtual bool fixOnRead() const = 0;
  virtual void setFixOnRead(bool bFix) = 0;
};

// How the library reports one problem: entity and four texts (name, value, validation, default).
void reportAuditError(ABAuditInfo* pInfo, const Entity* pEntity, const OdString& name, const OdString& value,
                      const OdString& validation, const OdString& defaultValue);

} // namespace ACIS
