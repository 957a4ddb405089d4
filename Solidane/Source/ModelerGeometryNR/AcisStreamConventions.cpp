// Body memory streams and the report of failed ACIS reads and writes to the audit object.
#include "AcisStreamConventions.h"

#include "ABAuditInfoImpl.h"
#include "OdAuditInfo.h"

namespace AcisStream
{
const OdChar* const kCannotRestore = L"Modeling Operation Error: cannot restore from acis file";
const OdChar* const kCannotSave = L"Modeling Operation Error: cannot save acis file";

OdMemoryStreamPtr newBodyStream()
{
  // kBodyStreamSize is only the initial size handed to createNew.
  return OdMemoryStream::createNew(kBodyStreamSize);
}

void reportAcisFailure(OdAuditInfo* pInfo, const ABAuditInfoImpl& acisInfo, const OdString& message,
                       const OdString& action)
{
  if (!pInfo)
    return;
  // The last message is read, four texts are replaced, and it is written back, so its other
  // fields, such as its flag, stay as they were.
  OdAuditInfo::MsgInfo info = pInfo->getLastInfo();
  info.strName = message;
  // This is empty when the library reported nothing.
  info.strValue = acisInfo.firstMessage();
  info.strValidation = L"Invalid";
  info.strDefaultValue = action;
  pInfo->setLastInfo(info);
}

void reportAcisNotice(OdAuditInfo* pInfo, const ABAuditInfoImpl& acisInfo)
{
  // Only the first reported problem is passed on, its texts mapped in order to name, value,
  // validation and default value.
  if (!pInfo || acisInfo.m_errors.isEmpty() || !acisInfo.m_errors[0].m_pTexts)
    return;
  const OdString* texts = acisInfo.m_errors[0].m_pTexts->m_text;
  OdAuditInfo::MsgInfo info = pInfo->getLastInfo();
  info.strName = texts[0];
  info.strValue = texts[1];
  info.strValidation = texts[2];
  info.strDefaultValue = texts[3];
  pInfo->setLastInfo(info);
}
} // namespace AcisStream
