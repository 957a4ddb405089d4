// OdGsViewImpl: a view with its camera, field, viewport and render mode, and the arithmetic from world to
// eye to device coordinates.
#ifndef OD_GS_VIEW_IMPL_H
#define OD_GS_VIEW_IMPL_H

#include "Ge/GeMatrix3d.h"
#include "GsDCRect.h"
#include "GsView.h"

class OdGsViewImpl : public OdGsView
{
public:
  enum Projection
  {
    kParallel = 0,
    kPerspective = 1
  };
  enum RenderMode
  {
    kBoundingBox = -1,
    k2DOptimized = 0,
    kWireframe = 1,
    kHiddenLine = 2,
    kFlatShaded = 3,
    kGouraudShaded = 4,
    kFlatShadedWithWireframe = 5,
    kGouraudShadedWithWireframe = 6
  };

  void setViewport(const OdGsDCRectDouble& rect) { m_viewport = rect; }
  const OdGsDCRectDouble& viewport() const { return m_viewport; }
  virtual void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection = kParallel);
  const OdGePoint3d& position() const { return m_position; }
  const OdGePoint3d& target() const { return m_target; }
  const OdGeVector3d& upVector() const { return m_upVector; }
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  bool isPerspective() const { return m_projection == kPerspective; }
  void setMode(RenderMode mode) { m_mode = mode; }
  RenderMode mode() const { return m_mode; }
  // Marks what the view shows as out of date; the next update draws it again.
  void invalidate() { m_valid = false; }
  bool isValid() const { return m_valid; }
  void setValid(bool valid) { m_valid = valid; }

  // World to eye: the target at the origin, x to the right, y up, z towards the viewer. A camera on its target
  // looks down the world's z (a plan view); an up vector along the line of sight is replaced by world y, or x.
  OdGeMatrix3d worldToEyeMatrix() const;
  // Eye to device: the field fitted into the viewport keeping its aspect, the target at the viewport's centre,
  // one scale on all three axes so that directions and normals keep theirs; device y grows upwards.
  OdGeMatrix3d eyeToScreenMatrix() const;

private:
  OdGsDCRectDouble m_viewport;
  OdGePoint3d m_position;
  OdGePoint3d m_target;
  OdGeVector3d m_upVector = OdGeVector3d::kYAxis;
  double m_fieldWidth = 1.0;
  double m_fieldHeight = 1.0;
  Projection m_projection = kParallel;
  RenderMode m_mode = k2DOptimized;
  bool m_valid = false;
};

#endif
