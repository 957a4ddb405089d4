// Helices: splines made from an axis, a start point, a number of turns and a height.
#ifndef OD_DB_HELIX_H
#define OD_DB_HELIX_H

#include "DbSpline.h"

// A cylindrical helix about its axis through its start point: the radius is the start point's distance from the
// axis, the height runs along the axis vector, and the turns go counterclockwise about it unless twisted the other
// way. Every change makes its NURBS curve anew (a cubic fit within 1e-8 of the radius). A new helix has no turns.
class OdDbHelix : public OdDbSpline
{
public:
  ODRX_DECLARE_MEMBERS(OdDbHelix);
  OdDbHelix();

  OdGePoint3d axisPoint() const;
  void setAxisPoint(const OdGePoint3d& point);
  // Stored normalised; a zero vector throws OdError(eInvalidInput) and changes nothing.
  OdGeVector3d axisVector() const;
  void setAxisVector(const OdGeVector3d& vector);
  OdGePoint3d startPoint() const;
  void setStartPoint(const OdGePoint3d& point);
  // Turns above 0 and finite, else OdError(eInvalidInput).
  double turns() const;
  void setTurns(double turns);
  // Finite, else OdError(eInvalidInput).
  double height() const;
  void setHeight(double height);
  bool twist() const;
  void setTwist(bool counterClockwise);

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  void makeCurve();

  OdGePoint3d m_axisPoint;
  OdGeVector3d m_axisVector = OdGeVector3d::kZAxis;
  OdGePoint3d m_startPoint = OdGePoint3d(1, 0, 0);
  double m_turns = 0.0;
  double m_height = 0.0;
  bool m_ccw = true;
};

typedef OdSmartPtr<OdDbHelix> OdDbHelixPtr;

#endif
