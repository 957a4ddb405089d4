// Fields and the fields objects keep under names.
#include "DbClassMembers.h"
#include "DbDictionary.h"
#include "DbField.h"

DB_CONS_DEFINE_MEMBERS(OdDbField, OdDbObject)

namespace
{
const wchar_t kFieldDictionary[] = L"ACAD_FIELD";
const wchar_t kStartMarker[] = L"%<";
const wchar_t kEndMarker[] = L">%";
}  // namespace

void OdDbField::setFieldCode(const OdString& code)
{
  assertWriteEnabled();
  const int length = code.getLength();
  if (length >= 4 && code.left(2) == kStartMarker && code.right(2) == kEndMarker)
    m_code = code.mid(2, length - 4);
  else
    m_code = code;
}

OdString OdDbField::getFieldCode(int flags) const
{
  assertReadEnabled();
  if (flags & kAddMarkers)
    return OdString(kStartMarker) + m_code + kEndMarker;
  return m_code;
}

OdDbObjectId OdDbObject::getField(const OdString& fieldName) const
{
  assertReadEnabled();
  OdDbObjectPtr extension = extensionDictionary().openObject();
  auto* dictionary = dynamic_cast<OdDbDictionary*>(extension.get());
  if (!dictionary)
    return OdDbObjectId::kNull;
  OdDbObjectPtr fields = dictionary->getAt(kFieldDictionary).openObject();
  auto* byName = dynamic_cast<OdDbDictionary*>(fields.get());
  return byName ? byName->getAt(fieldName) : OdDbObjectId::kNull;
}

OdDbObjectId OdDbObject::setField(const OdString& fieldName, OdDbField* pField)
{
  assertWriteEnabled();
  if (!database())
    throw OdError(eNotInDatabase);
  if (!pField)
    throw OdError(eNullObjectPointer);
  createExtensionDictionary();
  OdDbDictionaryPtr extension = extensionDictionary().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId fieldsId = extension->getAt(kFieldDictionary);
  if (fieldsId.isNull())
  {
    OdDbDictionaryPtr fresh = OdDbDictionary::createObject();
    fieldsId = extension->setAt(kFieldDictionary, fresh.get());
  }
  OdDbDictionaryPtr fields = fieldsId.safeOpenObject(OdDb::kForWrite);
  return fields->setAt(fieldName, pField);
}
