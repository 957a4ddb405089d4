// OdGiDrawable: an object that draws itself into a world draw.
#ifndef OD_GI_DRAWABLE_H
#define OD_GI_DRAWABLE_H

#include "GiCommonDraw.h"
#include "RxObject.h"

class OdGiDrawable : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiDrawable);
  // Draws into the world draw; true when the drawable needs no drawing per viewport. Draws nothing here.
  virtual bool worldDraw(OdGiWorldDraw* worldDraw) const;
};
typedef OdSmartPtr<OdGiDrawable> OdGiDrawablePtr;

#endif
