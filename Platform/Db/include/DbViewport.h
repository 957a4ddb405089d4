// Viewports of paper space: windows onto model space, each showing it through its own view.
#ifndef OD_DB_VIEWPORT_H
#define OD_DB_VIEWPORT_H

#include <vector>

#include "DbEntity.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

class OdGsView;

// A window of width x height paper units around its centre point. Its view looks at the target from the side
// the direction points to, the up vector upwards on the paper, and shows a height of viewHeight drawing units;
// the width shown follows the window's aspect. A new viewport is 16 x 9 around (8, 4.5, 0) and shows a height
// of 9 around the origin in plan (direction (0, 0, 1), up (0, 1, 0)), parallel.
class OdDbViewport : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbViewport);
  OdDbViewport();

  // Sizes and heights must be above 0, points and vectors finite, the direction not zero and the up vector not
  // along it (OdError(eInvalidInput) otherwise, nothing changed); the up vector is kept unit and square to
  // the direction.
  OdGePoint3d centerPoint() const;
  void setCenterPoint(const OdGePoint3d& center);
  double width() const;
  void setWidth(double width);
  double height() const;
  void setHeight(double height);
  // Paper units per drawing unit of the view (1 for a new viewport); kept as given, the view is not refitted.
  double customScale() const;
  void setCustomScale(double scale);

  OdGePoint3d viewTarget() const;
  void setViewTarget(const OdGePoint3d& target);
  OdGeVector3d viewDirection() const;
  void setViewDirection(const OdGeVector3d& direction);
  OdGeVector3d viewUp() const;
  void setViewUp(const OdGeVector3d& up);
  double viewHeight() const;
  void setViewHeight(double height);
  bool isPerspectiveOn() const;
  void setPerspectiveOn();
  void setPerspectiveOff();

  // The graphics view the host gave the viewport (held with a reference), null when none.
  OdGsView* gsView() const;
  void setGsView(OdGsView* pView);

  // The views that the view extension's setView replaced, newest last, at most 10 (our choice); the oldest
  // is dropped first. Restoring makes the newest current again and forgets it; false when there is none.
  int previousViewCount() const;
  bool restorePreviousView();

  // The window on the paper.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // Moves and uniform scalings that keep the window square to the paper's axes (eNotApplicable otherwise, nothing
  // changed): the centre follows, the width and height scale; the view is left alone.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  friend class OdDbViewportViewPE;
  struct View
  {
    OdGePoint3d target;
    OdGeVector3d direction{0.0, 0.0, 1.0};
    OdGeVector3d up{0.0, 1.0, 0.0};
    double height = 9.0;
    bool perspective = false;
  };
  static View checkedView(const View& view);
  void pushPreviousView();
  template <class Change>
  void changeView(Change change);

  OdGePoint3d m_center{8.0, 4.5, 0.0};
  double m_width = 16.0;
  double m_height = 9.0;
  double m_customScale = 1.0;
  View m_view;
  std::vector<View> m_previous;
  OdGsView* m_pGsView = nullptr;
  OdRxObjectPtr m_gsViewReference;  // keeps m_pGsView alive
};

typedef OdSmartPtr<OdDbViewport> OdDbViewportPtr;

#endif
