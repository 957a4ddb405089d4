// Helpers of the Solidane tests: a concrete ACIS-backed geometry that counts its cache purges, ACIS streams of
// primitive bodies, and an audit info that keeps every object report.
#pragma once

#include "AcisTestSupport.h"
#include "HostModelerGeometryCreator.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "OdAuditInfo.h"
#include "RxObjectImpl.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace solidanetest
{
using acistest::bytesOf;
using acistest::streamOf;

const int kSat700 = 0x010002BC;
const int kSab700 = 0x020002BC;

// OdModelerGeometryNRImpl with its pure operations given, as its subclasses give them.
class PlainNrGeometry : public OdModelerGeometryNRImpl
{
public:
  OdResult getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >&) const override { return eOk; }
  OdResult booleanOperationToResult(OdRxObject*, int, OdModelerGeometry*, int, int, OdSmartPtr<OdModelerGeometry>&,
                                    OdArray<OdDbEntityPtr>*) override
  {
    return eOk;
  }
  OdResult booleanOperation(OdRxObject*, int, OdModelerGeometry*, int, int) override { return eOk; }
};

// The same, counting purges and able to pretend to keep a cache, so that the cache protocol shows.
class NrGeometry : public PlainNrGeometry
{
public:
  void purgeCacheData() override
  {
    ++purges;
    OdModelerGeometryNRImpl::purgeCacheData();
  }
  bool isCacheEnabled() const override { return cacheEnabled; }
  void enableCache() override { cacheLog += "on;"; }
  void disableCache(bool clear) override { cacheLog += clear ? "off+clear;" : "off;"; }

  ACIS::File* file() const { return m_pAcisFile; }

  int purges = 0;
  bool cacheEnabled = false;
  std::string cacheLog;
};
typedef OdStaticRxObject<OdRxObjectImpl<NrGeometry> > NrGeometryObject;

// The B-rep modeler geometry's class registered for the scope, as a host registers it before making objects.
class ImplClassRegistered
{
public:
  ImplClassRegistered() { OdModelerGeometryImpl::rxInit(); }
  ~ImplClassRegistered() { OdModelerGeometryImpl::rxUninit(); }
  ImplClassRegistered(const ImplClassRegistered&) = delete;
  ImplClassRegistered& operator=(const ImplClassRegistered&) = delete;
};

// A new ACIS file holding what the builder makes.
inline ACIS::File* newFile(const std::function<void(ACIS::File&)>& build)
{
  ACIS::File* f = new ACIS::File;
  build(*f);
  return f;
}

inline ACIS::File* newBox(double x = 1, double y = 2, double z = 3)
{
  return newFile([=](ACIS::File& f) { f.CreateBox(x, y, z); });
}

// The file written with the type-and-version word.
inline std::string written(const ACIS::File& f, int typeVer)
{
  return acistest::writeAll(f, typeVer);
}

inline std::string boxSat(int typeVer = kSat700)
{
  std::unique_ptr<ACIS::File> box(newBox());
  return written(*box, typeVer);
}

// The box's SAT text with its first vertex pointing one record past the end: it reads only with a source file that
// lends the missing point, and what it reads then points outside its own data.
inline std::string satPointingPastItsEnd()
{
  std::string sat = boxSat();
  std::unique_ptr<ACIS::File> box(newBox());
  const char* vertex = "vertex $-1 -1 $-1 $";
  const size_t at = sat.find(vertex);
  const size_t pointField = sat.find(" $", at + std::strlen(vertex));
  const size_t end = sat.find(' ', pointField + 2);
  return sat.substr(0, pointField) + " $" + std::to_string(box->entities().size()) + sat.substr(end);
}

// An audit info that keeps each object report (the texts after the object) in order.
class RecordingAuditInfo : public OdAuditInfo
{
public:
  struct ObjectReport
  {
    const OdRxObject* object;
    OdString value, validation, defaultValue;
  };
  std::vector<ObjectReport> objectReports;

  void printError(const OdRxObject* pObject, const OdString& value, const OdString& validation,
                  const OdString& defaultValue) override
  {
    objectReports.push_back({pObject, value, validation, defaultValue});
    OdAuditInfo::printError(pObject, value, validation, defaultValue);
  }
};

inline std::string narrow(const OdString& s)
{
  return std::string(s.str().begin(), s.str().end());
}

// The four texts of the last message, joined by '|'.
inline std::string lastMessage(OdAuditInfo& info)
{
  const OdAuditInfo::MsgInfo& m = info.getLastInfo();
  return narrow(m.strName) + "|" + narrow(m.strValue) + "|" + narrow(m.strValidation) + "|" +
         narrow(m.strDefaultValue);
}

}  // namespace solidanetest
