// Fuzzes the ACIS reader: any bytes must read, or be refused, or raise ABException; what reads must write and read again.
#include "AcisFile.h"
#include "MemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
OdStreamBufPtr streamOf(const uint8_t* data, size_t size)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(2048);
  if (size)
    s->putBytes(data, OdUInt32(size));
  s->rewind();
  return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  try
  {
    ACIS::File f;
    OdStreamBufPtr s = streamOf(data, size);
    if (f.In(s.get(), nullptr, true, nullptr, true))
    {
      f.audit(nullptr);
      f.bodyType();
      // At its own version nothing may be lost; older versions drop what they cannot hold.
      for (int word : {ACIS::makeTypeAndVersion(1, f.GetVersion()), ACIS::makeTypeAndVersion(2, f.GetVersion())})
      {
        OdMemoryStreamPtr out = OdMemoryStream::createNew(2048);
        try
        {
          f.Out(out.get(), word, true, nullptr);
        }
        catch (const ACIS::ABException&)
        {
          continue;
        }
        out->rewind();
        ACIS::File back;
        if (!back.In(out.get(), nullptr, true, nullptr, true) || !back.isEqualTo(&f))
          std::abort();  // what was written must read back equal
      }
    }
  }
  catch (const ACIS::ABException&)
  {
  }
  try
  {
    OdArray<ACIS::File*> files;
    OdStreamBufPtr s = streamOf(data, size);
    ACIS::File::In(s.get(), nullptr, true, files, nullptr);
    for (ACIS::File* f : files)
      delete f;
  }
  catch (const ACIS::ABException&)
  {
  }
  return 0;
}
