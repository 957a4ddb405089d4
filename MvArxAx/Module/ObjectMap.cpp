// The object map: one entry per co-class the server serves.
#include "Acad3DFace.h"
#include "AcadAcCmColor.h"
#include "AcadBlock.h"
#include "AcadBlockReference.h"
#include "AcadDatabase.h"
#include "AcadEntity.h"
#include "AcadHostLinked.h"
#include "AcadHyperlinks.h"
#include "AcadLayer.h"
#include "AcadLine.h"
#include "AcadPolylines.h"
#include "AcadSubEntity.h"
#include "AcadTexts.h"
#include "EntityCatalogue.h"
#include "MvArxAxModule.h"
#include "RecordWrappers.h"

_ATL_OBJMAP_ENTRY* MvArxAxObjectMap()
{
  BEGIN_OBJECT_MAP(map)
  OBJECT_ENTRY(CLSID_Acad3DFace, CAxAcad3DFace)
  OBJECT_ENTRY(CLSID_AcadAcCmColor, CAxAcadAcCmColor)
  OBJECT_ENTRY(CLSID_AcadAttribute, CAxAcadAttribute)
  OBJECT_ENTRY(CLSID_AcadAttributeReference, CAxAcadAttributeReference)
  OBJECT_ENTRY(CLSID_AcadBlock, CAxAcadBlock)
  OBJECT_ENTRY(CLSID_AcadBlockReference, CAxAcadBlockReference)
  OBJECT_ENTRY(CLSID_AcadDatabase, CAxAcadDatabase)
  OBJECT_ENTRY(CLSID_AcadDatabasePreferences, CAxAcadDatabasePreferences)
  OBJECT_ENTRY(CLSID_AcadDocument, CAxAcadDocument)
  OBJECT_ENTRY(CLSID_AcadDocuments, CAxAcadDocuments)
  OBJECT_ENTRY(CLSID_AcadDynamicBlockReferenceProperty, CAxAcadDynamicBlockReferenceProperty)
  OBJECT_ENTRY(CLSID_AcadEntity, CAxAcadEntity)
  OBJECT_ENTRY(CLSID_AcadHyperlink, CAxAcadHyperlink)
  OBJECT_ENTRY(CLSID_AcadHyperlinks, CAxAcadHyperlinks)
  OBJECT_ENTRY(CLSID_AcadLayer, CAxAcadLayer)
  OBJECT_ENTRY(CLSID_AcadLine, CAxAcadLine)
  OBJECT_ENTRY(CLSID_AcadLWPolyline, CAxAcadLWPolyline)
  OBJECT_ENTRY(CLSID_AcadMLeaderLeader, CAxAcadMLeaderLeader)
  OBJECT_ENTRY(CLSID_AcadMText, CAxAcadMText)
  OBJECT_ENTRY(CLSID_AcadModelSpace, CAxAcadModelSpace)
  OBJECT_ENTRY(CLSID_AcadPaperSpace, CAxAcadPaperSpace)
  OBJECT_ENTRY(CLSID_AcadPolyline, CAxAcadPolyline)
  OBJECT_ENTRY(CLSID_AcadPreferences, CAxAcadPreferences)
  OBJECT_ENTRY(CLSID_AcadSectionTypeSettings, CAxAcadSectionTypeSettings)
  OBJECT_ENTRY(CLSID_AcadSubEntity, CAxAcadSubEntity)
  OBJECT_ENTRY(CLSID_AcadSubEntSolidEdge, CAxAcadSubEntSolidEdge)
  OBJECT_ENTRY(CLSID_AcadSubEntSolidFace, CAxAcadSubEntSolidFace)
  OBJECT_ENTRY(CLSID_AcadSubEntSolidVertex, CAxAcadSubEntSolidVertex)
  OBJECT_ENTRY(CLSID_AcadSummaryInfo, CAxAcadSummaryInfo)
  OBJECT_ENTRY(CLSID_AcadText, CAxAcadText)
  ACAX_ENTITY_CATALOGUE_OBJECT_ENTRIES
  ACAX_RECORD_WRAPPERS_OBJECT_ENTRIES
  END_OBJECT_MAP()
  return map;
}
