// OdMemoryStream: a stream held in memory, growing as it is written.
#ifndef OD_MEMORY_STREAM_H
#define OD_MEMORY_STREAM_H

#include "OdStreamBuf.h"

class OdMemoryStream;
typedef OdSmartPtr<OdMemoryStream> OdMemoryStreamPtr;

class OdMemoryStream : public OdStreamBuf
{
public:
  ODRX_DECLARE_MEMBERS(OdMemoryStream);

  // An empty stream whose storage grows by pages of the given size.
  static OdMemoryStreamPtr createNew(OdUInt32 pageDataSize = 0x800);

  virtual OdUInt32 pageDataSize() const = 0;
  virtual void setPageDataSize(OdUInt32 pageDataSize) = 0;
  virtual void reserve(OdUInt64 numBytes) = 0;
};

#endif
