// OdAbstractViewPE: the protocol extension through which a viewport's view is read and changed, in world and
// in eye coordinates.
#ifndef OD_ABSTRACT_VIEW_PE_H
#define OD_ABSTRACT_VIEW_PE_H

#include "Ge/GeBoundBlock3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeVector2d.h"
#include "RxObject.h"

// Eye coordinates have their origin at the view's target, x to the right, y up and z towards the eye (the view
// direction). The field is the width and height of drawing shown around the target. Drawing viewports answer
// it through queryX of OdAbstractViewPE::desc().
class OdAbstractViewPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdAbstractViewPE);

  virtual OdGePoint3d target(const OdRxObject* pViewport) const = 0;
  virtual OdGeVector3d direction(const OdRxObject* pViewport) const = 0;
  virtual OdGeVector3d upVector(const OdRxObject* pViewport) const = 0;
  virtual double fieldWidth(const OdRxObject* pViewport) const = 0;
  virtual double fieldHeight(const OdRxObject* pViewport) const = 0;
  virtual bool isPerspective(const OdRxObject* pViewport) const = 0;
  // Replaces the view; the viewport shows at least the field asked for and keeps its aspect. The view offset
  // moves the target within the view plane, in eye units. A field of no size, a value that is not finite, a
  // zero direction or an up vector along it throw OdError(eInvalidInput) and change nothing.
  virtual void setView(OdRxObject* pViewport, const OdGePoint3d& target, const OdGeVector3d& direction,
                       const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool isPerspective,
                       const OdGeVector2d& viewOffset = OdGeVector2d::kIdentity) const = 0;
  virtual OdGeMatrix3d worldToEye(const OdRxObject* pViewport) const = 0;
  virtual OdGeMatrix3d eyeToWorld(const OdRxObject* pViewport) const = 0;
  // Shows the box (in eye coordinates; null: everything the viewport's database holds in model space) with
  // its centre at the middle of the view and the field coef times its size. False, and nothing changed, when
  // the box has no width and no height as seen (or model space holds nothing that has extents).
  virtual bool zoomExtents(OdRxObject* pViewport, const OdGeBoundBlock3d* pExtents, double coef = 1.02) const = 0;
};

typedef OdSmartPtr<OdAbstractViewPE> OdAbstractViewPEPtr;

#endif
