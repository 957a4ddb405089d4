// OdStreamBuf: the platform's byte stream interface (files, memory), read and written by position.
#ifndef OD_STREAM_BUF_H
#define OD_STREAM_BUF_H

#include "RxObject.h"

namespace OdDb
{
enum FilerSeekType
{
  kSeekFromStart = 0,
  kSeekFromCurrent = 1,
  kSeekFromEnd = 2
};
}

// Every operation of the base throws OdError(eNotImplemented) unless a stream class supplies it;
// reading past the end throws OdError(eEndOfFile).
class OdStreamBuf : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdStreamBuf);

  virtual OdString fileName();
  virtual bool isEof();
  virtual OdUInt64 tell();
  virtual OdUInt64 length();
  // Answers the new position; a position outside [0, length()] throws OdError(eEndOfFile).
  virtual OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType);
  virtual OdUInt8 getByte();
  virtual void getBytes(void* buffer, OdUInt32 numBytes);
  virtual void putByte(OdUInt8 value);
  virtual void putBytes(const void* buffer, OdUInt32 numBytes);
  // Copies [sourceStart, sourceEnd) into the destination; with both 0, from the current position to the end.
  virtual void copyDataTo(OdStreamBuf* pDestination, OdUInt64 sourceStart = 0, OdUInt64 sourceEnd = 0);
  virtual void rewind();
  // Cuts the stream at the current position.
  virtual void truncate();
};

typedef OdSmartPtr<OdStreamBuf> OdStreamBufPtr;

#endif
