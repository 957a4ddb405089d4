// OdAuditInfo: the platform's audit object: whether to fix, error counts, object reports and the last message.
#pragma once

#include "OdString.h"

class OdRxObject;

class OdAuditInfo
{
public:
  // The last message: four texts and whether it reports an error.
  struct MsgInfo
  {
    OdString strName;
    OdString strValue;
    OdString strValidation;
    OdString strDefaultValue;
    bool bIsError = false;
  };

  OdAuditInfo();
  virtual ~OdAuditInfo();

  bool fixErrors() const { return m_bFixErrors; }
  void setFixErrors(bool bFix) { m_bFixErrors = bFix; }
  int numErrors() const { return m_nErrors; }
  int numFixes() const { return m_nFixes; }
  void errorsFound(int count) { m_nErrors += count; }
  void errorsFixed(int count) { m_nFixes += count; }

  // Reports a problem of an object; the report becomes the last message (name: the object's class).
  virtual void printError(const OdRxObject* pObject, const OdString& strValue,
                          const OdString& strValidation = OdString::kEmpty,
                          const OdString& strDefaultValue = OdString::kEmpty);
  virtual const MsgInfo& getLastInfo();
  virtual void setLastInfo(MsgInfo& lastInfo);

private:
  bool m_bFixErrors = false;
  int m_nErrors = 0;
  int m_nFixes = 0;
  MsgInfo m_lastInfo;
};
