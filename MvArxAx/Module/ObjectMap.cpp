// The object map: one entry per co-class the server serves.
#include "Acad3DPolyline.h"
#include "AcadDatabase.h"
#include "AcadEntity.h"
#include "AcadLine.h"
#include "AcadObject.h"
#include "MvArxAxModule.h"

_ATL_OBJMAP_ENTRY* MvArxAxObjectMap()
{
  BEGIN_OBJECT_MAP(map)
  OBJECT_ENTRY(CLSID_Acad3DPolyline, CAxAcad3DPolyline)
  OBJECT_ENTRY(CLSID_AcadDatabase, CAxAcadDatabase)
  OBJECT_ENTRY(CLSID_AcadDatabasePreferences, CAxAcadDatabasePreferences)
  OBJECT_ENTRY(CLSID_AcadDynamicBlockReferenceProperty, CAxAcadDynamicBlockReferenceProperty)
  OBJECT_ENTRY(CLSID_AcadEntity, CAxAcadEntity)
  OBJECT_ENTRY(CLSID_AcadLine, CAxAcadLine)
  OBJECT_ENTRY(CLSID_AcadObject, CAxAcadObject)
  OBJECT_ENTRY(CLSID_AcadSectionTypeSettings, CAxAcadSectionTypeSettings)
  OBJECT_ENTRY(CLSID_AcadSummaryInfo, CAxAcadSummaryInfo)
  END_OBJECT_MAP()
  return map;
}
