// The drawing host services and their progress meter: what an application hands the platform to be told of
// warnings and of the progress of long tasks.
#ifndef OD_DB_HOST_APP_SERVICES_H
#define OD_DB_HOST_APP_SERVICES_H

#include "OdError.h"
#include "OdString.h"
#include "RxObject.h"

// A meter the platform drives through a task: start, a limit of steps, one call per step, stop.
class OdDbHostAppProgressMeter
{
public:
  virtual ~OdDbHostAppProgressMeter() = default;
  virtual void start(const OdString& displayString = OdString::kEmpty) = 0;
  virtual void stop() = 0;
  virtual void meterProgress() = 0;
  virtual void setLimit(int max) = 0;
};

class OdDbHostAppServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbHostAppServices);
  // Told of a problem that does not stop the work; ours ignores it.
  virtual void warning(const OdError& error);
};

#endif
