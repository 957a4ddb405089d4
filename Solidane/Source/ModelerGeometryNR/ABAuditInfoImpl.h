// ABAuditInfoImpl: collects what the ACIS library reports during one read, write or audit.
#ifndef AB_AUDIT_INFO_IMPL_H
#define AB_AUDIT_INFO_IMPL_H

#include "AcisAuditInfo.h"

class ABAuditInfoImpl : public ACIS::ABAuditInfo
{
public:
  ABAuditInfoImpl();
  ~ABAuditInfoImpl() override;
  ABAuditInfoImpl(const ABAuditInfoImpl&) = delete;
  ABAuditInfoImpl& operator=(const ABAuditInfoImpl&) = delete;

  // The entity, then four texts, each passed as a pointer to a constant OdString.
  void reportError(const ACIS::Entity* pEntity, ...) override;
  void addErrorsFound(int n) override;
  void addErrorsFixed(int n) override;
  void addOtherErrors(int n) override;
  bool notifyHolder(void* pArg) override;
  int numErrorsFound() const override;
  int numErrorsFixed() const override;
  int numOtherErrors() const override;
  ACIS::ABAuditErrorArray* errors() override;
  void setDiscard(bool bDiscard) override;
  bool discard() const override;
  void setLibraryFlag(bool bFlag) override;
  bool libraryFlag() const override;
  void setFixErrors(bool bFix) override;
  bool fixErrors() const override;
  bool fixOnRead() const override;
  void setFixOnRead(bool bFix) override;

  // The second text of the first reported problem; empty when nothing was reported.
  OdString firstMessage() const;

  ACIS::ABAuditInfoHolder* m_pHolder;
  bool m_bFixErrors;
  int m_nOtherErrors;
  int m_nErrorsFound;
  int m_nErrorsFixed;
  bool m_bLibraryFlag;
  bool m_bDiscard;
  bool m_bFixOnRead;
  ACIS::ABAuditErrorArray m_errors;
};

#endif
