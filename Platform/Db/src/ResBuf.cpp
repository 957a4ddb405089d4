// Items of extended data and their chains.
#include "ResBuf.h"

#include "DbClassMembers.h"
#include "OdError.h"
#include "RxObjectImpl.h"

namespace
{
OdRxObjectPtr newResBuf() { return OdRxObjectPtr(OdRxObjectImpl<OdResBuf>::createObject()); }
}  // namespace

OdRxObjectPtr OdResBuf::pseudoConstructor() { return newResBuf(); }
DB_LOADABLE_MEMBERS(OdResBuf, OdRxObject, &OdResBuf::pseudoConstructor)

OdResBuf::Kind OdResBuf::kindOf(int restype)
{
  if (restype == kDxfXdBinaryChunk)
    return kBinary;
  if (restype >= 1000 && restype <= 1009)
    return kString;
  if (restype >= 1010 && restype <= 1013)
    return kPoint;
  if (restype >= 1040 && restype <= 1042)
    return kReal;
  if (restype == kDxfXdInteger16)
    return kInt16;
  if (restype == kDxfXdInteger32)
    return kInt32;
  return kNoValue;
}

OdResBufPtr OdResBuf::newRb(int restype)
{
  OdResBufPtr item = OdRxObjectImpl<OdResBuf>::createObject();
  item->m_restype = restype;
  return item;
}

OdResBufPtr OdResBuf::last() const
{
  OdResBufPtr item(this);
  while (!item->m_next.isNull())
    item = item->m_next;
  return item;
}

OdResBufPtr OdResBuf::setNext(OdResBuf* pNext)
{
  m_next = pNext;
  return m_next;
}

void OdResBuf::expect(Kind wanted) const
{
  if (kind() != wanted)
    throw OdError(eInvalidInput);
}

const OdString& OdResBuf::getString() const
{
  expect(kString);
  return m_string;
}

void OdResBuf::setString(const OdString& value)
{
  expect(kString);
  m_string = value;
}

const OdBinaryData& OdResBuf::getBinaryChunk() const
{
  expect(kBinary);
  return m_binary;
}

void OdResBuf::setBinaryChunk(const OdBinaryData& value)
{
  expect(kBinary);
  m_binary = value;
}

const OdGePoint3d& OdResBuf::getPoint3d() const
{
  expect(kPoint);
  return m_point;
}

void OdResBuf::setPoint3d(const OdGePoint3d& value)
{
  expect(kPoint);
  m_point = value;
}

double OdResBuf::getDouble() const
{
  expect(kReal);
  return m_real;
}

void OdResBuf::setDouble(double value)
{
  expect(kReal);
  m_real = value;
}

OdInt16 OdResBuf::getInt16() const
{
  expect(kInt16);
  return static_cast<OdInt16>(m_integer);
}

void OdResBuf::setInt16(OdInt16 value)
{
  expect(kInt16);
  m_integer = value;
}

OdInt32 OdResBuf::getInt32() const
{
  expect(kInt32);
  return m_integer;
}

void OdResBuf::setInt32(OdInt32 value)
{
  expect(kInt32);
  m_integer = value;
}

OdResBufPtr OdResBuf::copyItem() const
{
  OdResBufPtr copy = newRb(m_restype);
  copy->m_string = m_string;
  copy->m_binary = m_binary;
  copy->m_point = m_point;
  copy->m_real = m_real;
  copy->m_integer = m_integer;
  return copy;
}

OdResBufPtr OdResBuf::copyChain() const
{
  OdResBufPtr head = copyItem();
  OdResBufPtr tail = head;
  for (OdResBufPtr item = m_next; !item.isNull(); item = item->m_next)
    tail = tail->setNext(item->copyItem().get());
  return head;
}
