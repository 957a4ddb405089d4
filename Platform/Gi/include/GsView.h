// OdGsView: a view of the graphics system, showing the drawing through one viewport.
#ifndef OD_GS_VIEW_H
#define OD_GS_VIEW_H

#include "RxObject.h"

class OdGsView : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGsView);
  // Brings what the view shows up to date with the drawing (a refresh). A view of its own does nothing here;
  // the host's views draw.
  virtual void update();
};

typedef OdSmartPtr<OdGsView> OdGsViewPtr;

#endif
