// OdError: the exception of the platform libraries, a result code with a description.
#ifndef OD_ERROR_H
#define OD_ERROR_H

#include "OdResult.h"
#include "OdString.h"

class OdRxClass;

class OdError
{
public:
  // The description is the code's standard text.
  explicit OdError(OdResult code);
  OdError(OdResult code, const OdString& description);
  // A description without a specific code (eInvalidInput).
  explicit OdError(const OdString& description);
  virtual ~OdError() = default;

  OdResult code() const { return m_code; }
  OdString description() const { return m_description; }

  // The standard text of a code; "Unknown error N" for a number without a name.
  static OdString codeText(OdResult code);

private:
  OdResult m_code;
  OdString m_description;
};

// An object was not of the class that the caller needed.
class OdError_NotThatKindOfClass : public OdError
{
public:
  OdError_NotThatKindOfClass(const OdRxClass* objectClass, const OdRxClass* expectedClass);
  const OdRxClass* objectClass() const { return m_objectClass; }
  const OdRxClass* expectedClass() const { return m_expectedClass; }

private:
  const OdRxClass* m_objectClass;
  const OdRxClass* m_expectedClass;
};

// An array or string index was out of range.
class OdError_InvalidIndex : public OdError
{
public:
  OdError_InvalidIndex() : OdError(eInvalidIndex) {}
};

#endif
