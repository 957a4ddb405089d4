// The example host services of the platform's kit: drawing host services, IFC host services with their
// progress meter.
#ifndef EX_IFC_HOST_APP_SERVICES_H
#define EX_IFC_HOST_APP_SERVICES_H

#include "DbHostAppServices.h"
#include "IfcFile.h"

// The example drawing host services; the kit's other services (fonts, drawing files) are not needed here.
class ExHostAppServices : public OdDbHostAppServices
{
};

// Counts steps: setting a limit restarts the count; the count is never held to the limit.
class OdExIfcHostAppProgressMeter : public OdDbHostAppProgressMeter
{
public:
  void start(const OdString& = OdString::kEmpty) override {}
  void stop() override {}
  void meterProgress() override { ++m_current; }
  void setLimit(int max) override
  {
    m_limit = max;
    m_current = 0;
  }
  int limit() const { return m_limit; }
  int current() const { return m_current; }

private:
  int m_limit = 0;
  int m_current = 0;
};

class OdExIfcHostAppServices : public OdIfcHostAppServices
{
public:
  OdDbHostAppProgressMeter* newProgressMeter() override { return &m_meter; }
  const OdExIfcHostAppProgressMeter& meter() const { return m_meter; }

private:
  OdExIfcHostAppProgressMeter m_meter;
};

#endif
