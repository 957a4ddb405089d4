// The graphics system's view.
#include "GsView.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject)

void OdGsView::update() {}
