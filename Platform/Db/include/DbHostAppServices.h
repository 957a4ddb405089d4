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

  // Two settings of ours for solids drawn in a viewport: how their silhouettes are made (0, the default, by the
  // B-rep renderer; 1 computed face by face) and the line weight they are drawn with (-4, the default, keeps the
  // draw's own).
  virtual OdInt16 getSilhouetteMode() const { return m_silhouetteMode; }
  void setSilhouetteMode(OdInt16 mode) { m_silhouetteMode = mode; }
  virtual OdInt16 getSilhouetteLineWeight() const { return m_silhouetteLineWeight; }
  void setSilhouetteLineWeight(OdInt16 lineWeight) { m_silhouetteLineWeight = lineWeight; }

private:
  OdInt16 m_silhouetteMode = 0;
  OdInt16 m_silhouetteLineWeight = -4;
};

#endif
