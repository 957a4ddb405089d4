// OdError and its subclasses: codes with their standard texts.
#include "OdError.h"
#include "RxObject.h"

// The description is the standard text of the code.
OdError::OdError(OdResult code) : m_code(code), m_description(codeText(code)) {}

OdError::OdError(OdResult code, const OdString& description) : m_code(code), m_description(description) {}

// A description alone is reported under eInvalidInput.
OdError::OdError(const OdString& description) : m_code(eInvalidInput), m_description(description) {}

OdString OdError::codeText(OdResult code)
{
  switch (code)
  {
// ODA_RESULT_CODES expands this macro once per code, giving one case returning each listed code's
// text.
#define ODA_RESULT_TEXT(name, number, text) \
  case name:                                \
    return OdString(text);
    ODA_RESULT_CODES(ODA_RESULT_TEXT)
#undef ODA_RESULT_TEXT
  }
  // A code outside the list is reported by number.
  return OdString().format(L"Unknown error %d", static_cast<int>(code));
}

namespace
{
OdString className(const OdRxClass* pClass)
{
  // A null class is named "(unregistered)", so the message can always be formatted.
  return pClass ? pClass->name() : OdString(L"(unregistered)");
}
}  // namespace

OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* objectClass, const OdRxClass* expectedClass)
    : OdError(eNotThatKindOfClass,
              OdString().format(L"Object of class %ls can't be cast to %ls.", className(objectClass).c_str(),
                                className(expectedClass).c_str())),
      m_objectClass(objectClass),
      m_expectedClass(expectedClass)
{
}
