// The active viewport of each host document and its graphics view.
#include "HostDocumentView.h"

#include <cmath>

#include "AbstractViewPE.h"
#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbViewport.h"
#include "RxObjectImpl.h"

void HostGsView::update()
{
  // The list is cleared first, so a viewport or model space that cannot be opened leaves it empty.
  m_inView.clear();
  OdDbViewportPtr viewport = OdDbViewport::cast(m_viewportId.openObject().get());
  if (viewport.isNull())
    return;
  OdAbstractViewPEPtr view = OdAbstractViewPE::cast(viewport.get());
  const OdGeMatrix3d toEye = view->worldToEye(viewport.get());
  const double halfWidth = view->fieldWidth(viewport.get()) / 2.0;
  const double halfHeight = view->fieldHeight(viewport.get()) / 2.0;
  OdDbBlockTableRecordPtr space = viewport->database()->getModelSpaceId().openObject();
  if (space.isNull())
    return;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = OdDbEntity::cast(it->objectId().openObject().get());
    OdGeExtents3d extents;
    if (entity.isNull() || entity->getGeomExtents(extents) != eOk)
      continue;
    extents.transformBy(toEye);
    const OdGePoint3d& low = extents.minPoint();
    const OdGePoint3d& high = extents.maxPoint();
    // An entity counts as in view when its eye-space box overlaps the field rectangle centred on
    // the eye origin: with halfWidth 5, a box from x 4 to 8 passes, since 8 >= -5 and 4 <= 5.
    if (high.x >= -halfWidth && low.x <= halfWidth && high.y >= -halfHeight && low.y <= halfHeight)
      m_inView.push_back(it->objectId());
  }
}

HostDocumentView::HostDocumentView(OdDbDatabase* pDb) : m_view(OdRxObjectImpl<HostGsView>::createObject())
{
  // Without a database no viewport is made, so the view has none and update finds nothing.
  if (!pDb)
    return;
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  viewport->setDatabaseDefaults(pDb);
  viewport->setGsView(m_view.get());
  OdDbBlockTableRecordPtr paper = pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
  m_viewportId = paper->appendOdDbEntity(viewport.get());
  // The view is given the viewport id only after the append, since the id exists once the viewport
  // sits in paper space.
  m_view->setViewport(m_viewportId);
}

void HostDocumentView::zoomPrevious()
{
  OdDbViewportPtr viewport = OdDbViewport::cast(m_viewportId.openObject(OdDb::kForWrite).get());
  // A viewport that cannot be opened is skipped silently.
  if (!viewport.isNull())
    viewport->restorePreviousView();
}
