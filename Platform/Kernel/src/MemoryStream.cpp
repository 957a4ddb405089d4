// OdStreamBuf's default operations and the memory stream.
#include "MemoryStream.h"
#include "OdHugePages.h"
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
  // This default works only where tell and length are overridden; the base versions throw
  // eNotImplemented.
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
  // Single-byte access goes through the bulk methods, so a subclass needs to override only
  // getBytes and putBytes.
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
  // Both bounds zero means copy from the current position to the end, without seeking; otherwise
  // the range is checked against the length and copying starts at sourceStart, e.g. (10, 20)
  // copies 10 bytes.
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
    // Each read is at most one 64 KiB chunk and never passes sourceEnd; the loop ends because
    // getBytes advances tell.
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
  // Storage for one page of data is allocated up front.
  explicit OdMemoryStreamImpl(OdUInt32 pageDataSize) : m_pageDataSize(pageDataSize) { grow(pageDataSize); }
  // m_capacity is the granted size, which odrxFreeLarge needs to tell a huge-page block from a
  // heap one.
  ~OdMemoryStreamImpl() override { odrxFreeLarge(m_data, m_capacity); }

  OdUInt64 tell() override { return m_position; }
  OdUInt64 length() override { return m_size; }
  bool isEof() override { return m_position >= m_size; }
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType) override
  {
    // Any seek type other than from start or from current counts from the end.
    OdInt64 base = seekType == OdDb::kSeekFromStart     ? 0
                   : seekType == OdDb::kSeekFromCurrent ? static_cast<OdInt64>(m_position)
                                                        : static_cast<OdInt64>(m_size);
    OdInt64 target = base + offset;
    // The end itself is a valid position, but nothing past it, so no gap can open between the size
    // and the position.
    if (target < 0 || target > static_cast<OdInt64>(m_size))
      throw OdError(eEndOfFile);
    m_position = static_cast<size_t>(target);
    return m_position;
  }
  void getBytes(void* buffer, OdUInt32 numBytes) override
  {
    // m_position never exceeds m_size, so the subtraction cannot wrap; a short read throws without
    // moving the position.
    if (numBytes > m_size - m_position)
      throw OdError(eEndOfFile);
    if (numBytes == 0)
      return;
    if (!buffer)
      throw OdError(eInvalidInput);
    std::memcpy(buffer, m_data + m_position, numBytes);
    m_position += numBytes;
  }
  void putBytes(const void* buffer, OdUInt32 numBytes) override
  {
    if (numBytes == 0)
      return;
    if (!buffer)
      throw OdError(eInvalidInput);
    size_t end = m_position + numBytes;
    // At least doubles, plus one page, e.g. capacity 4096, page 4096 and a write ending at 5000
    // give max(5000, 8192) + 4096 = 12288.
    if (end > m_capacity)
      grow(std::max(end, m_capacity * 2) + m_pageDataSize);
    std::memcpy(m_data + m_position, buffer, numBytes);
    m_position = end;
    // Writing inside existing data overwrites it and leaves the size unchanged.
    m_size = std::max(m_size, end);
  }
  // Drops bytes past the position; the storage is kept.
  void truncate() override { m_size = m_position; }

  OdUInt32 pageDataSize() const override { return m_pageDataSize; }
  void setPageDataSize(OdUInt32 pageDataSize) override { m_pageDataSize = pageDataSize; }
  void reserve(OdUInt64 numBytes) override
  {
    if (numBytes > m_capacity)
      grow(static_cast<size_t>(numBytes));
  }

private:
  // Storage of megabytes lies on huge pages; bytes past the size are never cleared, since every byte up to the size
  // has been written.
  void grow(size_t capacity)
  {
    if (capacity <= m_capacity)
      return;
    // The granted size is written back into capacity, so m_capacity records what was really
    // allocated, rounded up for huge-page blocks.
    OdUInt8* data = static_cast<OdUInt8*>(odrxAllocLarge(capacity, capacity));
    // Only bytes up to the size are copied; the rest of the old storage was never written.
    if (m_size)
      std::memcpy(data, m_data, m_size);
    odrxFreeLarge(m_data, m_capacity);
    m_data = data;
    m_capacity = capacity;
  }

  OdUInt32 m_pageDataSize;
  OdUInt8* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
  size_t m_position = 0;
};

}  // namespace

OdMemoryStreamPtr OdMemoryStream::createNew(OdUInt32 pageDataSize)
{
  // kOdRxObjAttach makes the smart pointer take over the reference instead of adding one.
  return OdMemoryStreamPtr(new OdRxObjectImpl<OdMemoryStreamImpl, OdMemoryStream>(pageDataSize), kOdRxObjAttach);
}
