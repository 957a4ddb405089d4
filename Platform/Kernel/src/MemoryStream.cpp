// OdStreamBuf's default operations and the memory stream.
#include "MemoryStream.h"
#include "RxObjectImpl.h"

#include <algorithm>
#include <cstring>
#include <vector>

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdStreamBuf, OdRxObject)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdMemoryStream, OdStreamBuf)

OdString OdStreamBuf::fileName()
{
  return OdString();
}

bool OdStreamBuf::isEof()
{
  return tell() >= length();
}

OdUInt64 OdStreamBuf::tell()
{
  throw OdError(eNotImplemented);
}

OdUInt64 OdStreamBuf::length()
{
  throw OdError(eNotImplemented);
}

OdUInt64 OdStreamBuf::seek(OdInt64, OdDb::FilerSeekType)
{
  throw OdError(eNotImplemented);
}

OdUInt8 OdStreamBuf::getByte()
{
  OdUInt8 value = 0;
  getBytes(&value, 1);
  return value;
}

void OdStreamBuf::getBytes(void*, OdUInt32)
{
  throw OdError(eNotImplemented);
}

void OdStreamBuf::putByte(OdUInt8 value)
{
  putBytes(&value, 1);
}

void OdStreamBuf::putBytes(const void*, OdUInt32)
{
  throw OdError(eNotImplemented);
}

void OdStreamBuf::copyDataTo(OdStreamBuf* pDestination, OdUInt64 sourceStart, OdUInt64 sourceEnd)
{
  if (!pDestination)
    throw OdError(eInvalidInput);
  if (sourceStart != 0 || sourceEnd != 0)
  {
    if (sourceEnd < sourceStart || sourceEnd > length())
      throw OdError(eInvalidInput);
    seek(static_cast<OdInt64>(sourceStart), OdDb::kSeekFromStart);
  }
  else
  {
    sourceEnd = length();
  }
  std::vector<OdUInt8> chunk(0x10000);
  while (tell() < sourceEnd)
  {
    OdUInt32 n = static_cast<OdUInt32>(std::min<OdUInt64>(chunk.size(), sourceEnd - tell()));
    getBytes(chunk.data(), n);
    pDestination->putBytes(chunk.data(), n);
  }
}

void OdStreamBuf::rewind()
{
  seek(0, OdDb::kSeekFromStart);
}

void OdStreamBuf::truncate()
{
  throw OdError(eNotImplemented);
}

namespace
{

class OdMemoryStreamImpl : public OdMemoryStream
{
public:
  explicit OdMemoryStreamImpl(OdUInt32 pageDataSize) : m_pageDataSize(pageDataSize) { m_data.reserve(pageDataSize); }

  OdUInt64 tell() override { return m_position; }
  OdUInt64 length() override { return m_data.size(); }
  bool isEof() override { return m_position >= m_data.size(); }
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType) override
  {
    OdInt64 base = seekType == OdDb::kSeekFromStart     ? 0
                   : seekType == OdDb::kSeekFromCurrent ? static_cast<OdInt64>(m_position)
                                                        : static_cast<OdInt64>(m_data.size());
    OdInt64 target = base + offset;
    if (target < 0 || target > static_cast<OdInt64>(m_data.size()))
      throw OdError(eEndOfFile);
    m_position = static_cast<size_t>(target);
    return m_position;
  }
  void getBytes(void* buffer, OdUInt32 numBytes) override
  {
    if (numBytes > m_data.size() - m_position)
      throw OdError(eEndOfFile);
    if (numBytes == 0)
      return;
    if (!buffer)
      throw OdError(eInvalidInput);
    std::memcpy(buffer, m_data.data() + m_position, numBytes);
    m_position += numBytes;
  }
  void putBytes(const void* buffer, OdUInt32 numBytes) override
  {
    if (numBytes == 0)
      return;
    if (!buffer)
      throw OdError(eInvalidInput);
    size_t end = m_position + numBytes;
    if (end > m_data.size())
    {
      if (end > m_data.capacity() && m_pageDataSize > 0)
        m_data.reserve(std::max(end, m_data.capacity() * 2) + m_pageDataSize);
      m_data.resize(end);
    }
    std::memcpy(m_data.data() + m_position, buffer, numBytes);
    m_position = end;
  }
  void truncate() override { m_data.resize(m_position); }

  OdUInt32 pageDataSize() const override { return m_pageDataSize; }
  void setPageDataSize(OdUInt32 pageDataSize) override { m_pageDataSize = pageDataSize; }
  void reserve(OdUInt64 numBytes) override { m_data.reserve(static_cast<size_t>(numBytes)); }

private:
  OdUInt32 m_pageDataSize;
  std::vector<OdUInt8> m_data;
  size_t m_position = 0;
};

}  // namespace

OdMemoryStreamPtr OdMemoryStream::createNew(OdUInt32 pageDataSize)
{
  return OdMemoryStreamPtr(new OdRxObjectImpl<OdMemoryStreamImpl, OdMemoryStream>(pageDataSize), kOdRxObjAttach);
}
