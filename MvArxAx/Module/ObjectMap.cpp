// The object map: one entry per co-class the server serves.
#include "AcadObject.h"
#include "MvArxAxModule.h"

_ATL_OBJMAP_ENTRY* MvArxAxObjectMap()
{
  BEGIN_OBJECT_MAP(map)
  OBJECT_ENTRY(CLSID_AcadObject, CAxAcadObject)
  END_OBJECT_MAP()
  return map;
}
