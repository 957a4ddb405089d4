// ABAuditInfoImpl: counts, flags and the reported problems in the order the library reported them.
#include "ABAuditInfoImpl.h"

#include <cstdarg>

// Fix-on-read starts on; the other flags start off, the counters at zero, and there is no holder.
ABAuditInfoImpl::ABAuditInfoImpl()
  : m_pHolder(nullptr), m_bFixErrors(false), m_nOtherErrors(0), m_nErrorsFound(0), m_nErrorsFixed(0),
    m_bLibraryFlag(false), m_bDiscard(false), m_bFixOnRead(true)
{
}

ABAuditInfoImpl::~ABAuditInfoImpl()
{
  // Each entry owns its texts object, allocated in reportError, so each is freed here.
  for (ACIS::ABAuditError& e : m_errors)
    delete e.m_pTexts;
}

void ABAuditInfoImpl::reportError(const ACIS::Entity* pEntity, ...)
{
  // Allocated before the array grows; if push_back throws, the texts are deleted and the exception
  // rethrown, so nothing leaks.
  ACIS::ABAuditErrorText* texts = new ACIS::ABAuditErrorText;
  va_list args;
  va_start(args, pEntity);
  // One variadic argument is read per text slot, each as a const OdString*, so a caller must pass
  // that many; a null pointer leaves its slot empty.
  for (OdString& t : texts->m_text)
  {
    const OdString* given = va_arg(args, const OdString*);
    if (given)
      t = *given;
  }
  va_end(args);
  ACIS::ABAuditError entry;
  entry.m_pEntity = pEntity;
  entry.m_pTexts = texts;
  try
  {
    m_errors.push_back(entry);
  }
  catch (...)
  {
    delete texts;
    throw;
  }
}

void ABAuditInfoImpl::addErrorsFound(int n)
{
  // The counters only add; no bound or sign is checked.
  m_nErrorsFound += n;
}

void ABAuditInfoImpl::addErrorsFixed(int n)
{
  m_nErrorsFixed += n;
}

void ABAuditInfoImpl::addOtherErrors(int n)
{
  m_nOtherErrors += n;
}

bool ABAuditInfoImpl::notifyHolder(void* pArg)
{
  // false tells the caller that no holder was set and nothing was notified.
  if (!m_pHolder)
    return false;
  m_pHolder->notify(pArg);
  return true;
}

int ABAuditInfoImpl::numErrorsFound() const
{
  return m_nErrorsFound;
}

int ABAuditInfoImpl::numErrorsFixed() const
{
  return m_nErrorsFixed;
}

int ABAuditInfoImpl::numOtherErrors() const
{
  return m_nOtherErrors;
}

ACIS::ABAuditErrorArray* ABAuditInfoImpl::errors()
{
  return &m_errors;
}

void ABAuditInfoImpl::setDiscard(bool bDiscard)
{
  m_bDiscard = bDiscard;
}

bool ABAuditInfoImpl::discard() const
{
  return m_bDiscard;
}

void ABAuditInfoImpl::setLibraryFlag(bool bFlag)
{
  m_bLibraryFlag = bFlag;
}

bool ABAuditInfoImpl::libraryFlag() const
{
  return m_bLibraryFlag;
}

void ABAuditInfoImpl::setFixErrors(bool bFix)
{
  m_bFixErrors = bFix;
}

bool ABAuditInfoImpl::fixErrors() const
{
  return m_bFixErrors;
}

bool ABAuditInfoImpl::fixOnRead() const
{
  return m_bFixOnRead;
}

void ABAuditInfoImpl::setFixOnRead(bool bFix)
{
  m_bFixOnRead = bFix;
}

OdString ABAuditInfoImpl::firstMessage() const
{
  if (m_errors.isEmpty() || !m_errors[0].m_pTexts)
    return OdString::kEmpty;
  // Index 1 is the text that reportAcisFailure puts in the message's value.
  return m_errors[0].m_pTexts->m_text[1];
}
