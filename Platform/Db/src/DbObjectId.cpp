// The null object id and handles as text.
#include "DbObjectId.h"

const OdDbObjectId OdDbObjectId::kNull;

OdString OdDbHandle::ascii() const
{
  OdString text;
  return text.format(L"%llX", static_cast<unsigned long long>(m_value));
}
