// ACIS::ABException: the exception the ACIS library raises; code 11 means the data could not be read or written.
#pragma once

#include "OdString.h"

namespace ACIS
{

enum ABErrorCode
{
  eABInvalidArgument = 5,
  eABBadData = 11  // unreadable, broken or unwritable ACIS data; the audit info holds the text
};

class ABException
{
public:
  ABException(int code, const OdString& message) : m_code(code), m_message(message) {}
  int getErrorCode() const { return m_code; }
  const OdString& message() const { return m_message; }

private:
  int m_code;
  OdString m_message;
};

} // namespace ACIS
