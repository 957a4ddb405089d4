// Helpers of the creator tests: Solidane started with the host's creator as the creator service, and ACIS streams
// of several bodies.
#pragma once

#include "DbModelerEntities.h"
#include "HostModelerGeometryCreator.h"
#include "SolidaneTestSupport.h"
#include "Solidane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace solidanetest
{

// Solidane started and the host's creator registered as the service, switches reset; all undone afterwards.
class WithCreatorService : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Solidane::initialize();
    HostModelerGeometryCreator::registerService();
    HostModelerGeometryCreator::switches() = HostModelerGeometryCreator::Switches();
    HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr {
      return OdRxObjectImpl<PlainNrGeometry>::createObject();
    };
    HostModelerGeometryCreator::newGeometryCalls() = 0;
  }
  void TearDown() override
  {
    HostModelerGeometryCreator::switches() = HostModelerGeometryCreator::Switches();
    HostModelerGeometryCreator::unregisterService();
    Solidane::uninitialize();
  }
};

// One stream block holding the bodies of the files, which are consumed.
inline std::string bodiesInOneBlock(std::vector<ACIS::File*> files, int typeVer = kSat700)
{
  OdArray<ACIS::File*> parts;
  for (ACIS::File* f : files)
    parts.append(f);
  ACIS::File whole;
  whole.appendFiles(parts, false);
  for (ACIS::File* f : files)
    delete f;
  return written(whole, typeVer);
}

inline ACIS::File* newSphere(double r)
{
  return newFile([=](ACIS::File& f) { f.CreateSphere(r); });
}

// The body the host stores for the geometry, read back; null when there is none.
inline std::unique_ptr<ACIS::File> storedBody(const HostModelerGeometry& host)
{
  if (host.stored->length() == 0)
    return nullptr;
  host.stored->rewind();
  std::unique_ptr<ACIS::File> file(new ACIS::File);
  if (!file->In(host.stored.get(), nullptr, true, nullptr, true))
    return nullptr;
  return file;
}

// The geometry's body written as SAT and read back by the ACIS library; null when either fails.
inline std::unique_ptr<ACIS::File> satRoundTrip(const OdModelerGeometry& g)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew();
  if (g.out(s.get(), kSat700, true) != eOk)
    return nullptr;
  s->rewind();
  std::unique_ptr<ACIS::File> file(new ACIS::File);
  if (!file->In(s.get(), nullptr, true, nullptr, true))
    return nullptr;
  return file;
}

// The body of the geometry wherever it lives: in its implementation, else on the host; null when none.
inline std::unique_ptr<ACIS::File> bodyOf(const HostModelerGeometry& host)
{
  if (host.implementation()->isNull())
    return storedBody(host);
  return satRoundTrip(*host.implementation());
}

// The body an entity holds, as ACIS data; null without one.
inline std::unique_ptr<ACIS::File> bodyOfEntity(const OdDbEntity* pEntity)
{
  const OdDbModelerGeometryEntity* holder = dynamic_cast<const OdDbModelerGeometryEntity*>(pEntity);
  if (!holder || holder->body().isNull())
    return nullptr;
  OdMemoryStreamPtr s = OdMemoryStream::createNew();
  if (holder->acisOut(s, kSat700) != eOk)
    return nullptr;
  s->rewind();
  std::unique_ptr<ACIS::File> file(new ACIS::File);
  if (!file->In(s, nullptr, true, nullptr, true))
    return nullptr;
  return file;
}

// A stream whose first read hands out zeros instead of its bytes: the whole-stream read fails on it and the
// body-by-body read after it sees the real data.
class ZerosFirstStream : public OdStreamBuf
{
public:
  static OdSmartPtr<ZerosFirstStream> create(const std::string& bytes)
  {
    OdSmartPtr<ZerosFirstStream> s = OdRxObjectImpl<ZerosFirstStream>::createObject();
    s->m_data = streamOf(bytes);
    return s;
  }
  OdUInt64 tell() override { return m_data->tell(); }
  OdUInt64 length() override { return m_data->length(); }
  bool isEof() override { return m_data->isEof(); }
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType type) override { return m_data->seek(offset, type); }
  void getBytes(void* buffer, OdUInt32 n) override
  {
    m_data->getBytes(buffer, n);
    if (!m_readOnce)
      std::memset(buffer, 0, n);
    m_readOnce = true;
  }
  OdUInt8 getByte() override
  {
    OdUInt8 b = 0;
    getBytes(&b, 1);
    return b;
  }

private:
  OdStreamBufPtr m_data;
  bool m_readOnce = false;
};

}  // namespace solidanetest
