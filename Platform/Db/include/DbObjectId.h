// OdDbObjectId: the id of a drawing object, a 64-bit value that is never dereferenced as a pointer.
#ifndef OD_DB_OBJECT_ID_H
#define OD_DB_OBJECT_ID_H

#include "OdaCommon.h"

class OdDbObjectId
{
public:
  OdDbObjectId() = default;
  explicit OdDbObjectId(OdUInt64 value) : m_value(value) {}

  static const OdDbObjectId kNull;

  bool isNull() const { return m_value == 0; }
  OdUInt64 value() const { return m_value; }

  bool operator==(const OdDbObjectId& other) const { return m_value == other.m_value; }
  bool operator!=(const OdDbObjectId& other) const { return m_value != other.m_value; }
  bool operator<(const OdDbObjectId& other) const { return m_value < other.m_value; }

private:
  OdUInt64 m_value = 0;
};

#endif
