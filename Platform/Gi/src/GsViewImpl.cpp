// The view's arithmetic: world to eye, eye to device.
#include "GsViewImpl.h"

#include <algorithm>
#include <cmath>

void OdGsViewImpl::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                           double fieldWidth, double fieldHeight, Projection projection)
{
  // Values are stored unchecked; worldToEyeMatrix deals with a camera on its target or an up
  // vector along the line of sight.
  m_position = position;
  m_target = target;
  m_upVector = upVector;
  m_fieldWidth = fieldWidth;
  m_fieldHeight = fieldHeight;
  m_projection = projection;
}

OdGeMatrix3d OdGsViewImpl::worldToEyeMatrix() const
{
  // The eye's z points from the target towards the camera.
  OdGeVector3d z = m_position - m_target;
  if (z.isZeroLength())
    z = OdGeVector3d::kZAxis;
  z.normalize();
  // The up vector loses its part along z, which leaves it perpendicular to the line of sight.
  OdGeVector3d y = m_upVector - z * m_upVector.dotProduct(z);
  if (y.isZeroLength())
  {
    // With the camera at (0,5,0) looking at the origin with up (0,1,0), both the up vector and
    // world y collapse to zero. World x then gives y = (1,0,0), and x = y × z = (0,0,1).
    y = OdGeVector3d::kYAxis - z * z.y;
    if (y.isZeroLength())
      y = OdGeVector3d::kXAxis - z * z.x;
  }
  y.normalize();
  // y × z completes a right-handed set of x, y and z.
  const OdGeVector3d x = y.crossProduct(z);
  // Eye to world has the eye's axes as columns and the target as origin; world to eye is its inverse.
  const OdGeMatrix3d eyeToWorld(x, y, z, m_target);
  return eyeToWorld.inverse();
}

OdGeMatrix3d OdGsViewImpl::eyeToScreenMatrix() const
{
  const double width = m_viewport.m_max.x - m_viewport.m_min.x;
  const double height = m_viewport.m_max.y - m_viewport.m_min.y;
  double scale = 1.0;
  // The smaller ratio fits the whole field. A viewport of 800×600 with a field of 10×5 gives
  // min(80, 120) = 80. A field of zero or less leaves the scale at 1.
  if (m_fieldWidth > 0.0 && m_fieldHeight > 0.0)
    scale = std::min(std::abs(width) / m_fieldWidth, std::abs(height) / m_fieldHeight);
  OdGeMatrix3d screen;
  screen.setToScaling(scale);
  // Premultiplying makes the translation apply after the scale, so the target at the eye origin
  // lands at the viewport's centre.
  screen.preMultBy(OdGeMatrix3d::translation(OdGeVector3d((m_viewport.m_min.x + m_viewport.m_max.x) / 2.0,
                                                          (m_viewport.m_min.y + m_viewport.m_max.y) / 2.0, 0.0)));
  return screen;
}
