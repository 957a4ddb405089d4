// OdAuditInfo: counts and the last message; reports of objects name the object's class.
#include "OdAuditInfo.h"

#include "RxObject.h"

OdAuditInfo::OdAuditInfo() {}

OdAuditInfo::~OdAuditInfo() {}

void OdAuditInfo::printError(const OdRxObject* pObject, const OdString& strValue, const OdString& strValidation,
                             const OdString& strDefaultValue)
{
  MsgInfo info;
  info.strName = pObject ? pObject->isA()->name() : OdString::kEmpty;
  info.strValue = strValue;
  info.strValidation = strValidation;
  info.strDefaultValue = strDefaultValue;
  info.bIsError = true;
  m_lastInfo = info;
}

const OdAuditInfo::MsgInfo& OdAuditInfo::getLastInfo()
{
  return m_lastInfo;
}

void OdAuditInfo::setLastInfo(MsgInfo& lastInfo)
{
  m_lastInfo = lastInfo;
}
