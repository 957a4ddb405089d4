// The active viewport of a host document: a viewport in its paper space, the graphics view the host draws it
// with, and the document's internal interface that zooms back to the previous view (internal).
#pragma once

#include <vector>

#include "GsView.h"
#include "MorvCommon.h"
#include "DbObjectId.h"

class OdDbDatabase;

// Refreshing lists the model-space entities whose extents meet the viewport's field.
class HostGsView : public OdGsView
{
public:
  void setViewport(const OdDbObjectId& viewportId) { m_viewportId = viewportId; }
  void update() override;
  const std::vector<OdDbObjectId>& entitiesInView() const { return m_inView; }

private:
  OdDbObjectId m_viewportId;
  std::vector<OdDbObjectId> m_inView;
};

class HostDocumentView final : public IMorvBaseDocInternal
{
public:
  // Appends the viewport to the database's paper space (nothing without a database).
  explicit HostDocumentView(OdDbDatabase* pDb);
  OdDbObjectId viewportId() const { return m_viewportId; }
  const std::vector<OdDbObjectId>& entitiesInView() const { return m_view->entitiesInView(); }
  // Restores the viewport's last replaced view; nothing when there is none or the viewport cannot be opened.
  void zoomPrevious() override;

private:
  OdDbObjectId m_viewportId;
  OdSmartPtr<HostGsView> m_view;
};
