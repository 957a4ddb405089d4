// Handles: the number that names an object within its database, written as hexadecimal text.
#ifndef OD_DB_HANDLE_H
#define OD_DB_HANDLE_H

#include "OdString.h"
#include "OdaCommon.h"

class OdDbHandle
{
public:
  OdDbHandle() = default;
  explicit OdDbHandle(OdUInt64 value) : m_value(value) {}

  bool isNull() const { return m_value == 0; }
  OdUInt64 value() const { return m_value; }
  // Upper-case hexadecimal without leading zeros ("0" for the null handle).
  OdString ascii() const;

  bool operator==(const OdDbHandle& other) const { return m_value == other.m_value; }
  bool operator!=(const OdDbHandle& other) const { return m_value != other.m_value; }

private:
  OdUInt64 m_value = 0;
};

#endif
