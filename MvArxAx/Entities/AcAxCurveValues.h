// Values of curves that their drawing classes give through out-arguments or statuses, as the expressions of the
// member table (EntityMembers.txt) call them.
#pragma once

#include <cmath>

#include "AcAxPoint.h"
#include "DbArc.h"
#include "DbPolyline.h"

// The curve's start or end point; a curve that cannot tell leaves the origin (its status is not reported).
inline OdGePoint3d AcAxStartPoint(const OdDbCurve& curve)
{
  OdGePoint3d point(0.0, 0.0, 0.0);
  curve.getStartPoint(point);
  return point;
}

inline OdGePoint3d AcAxEndPoint(const OdDbCurve& curve)
{
  OdGePoint3d point(0.0, 0.0, 0.0);
  curve.getEndPoint(point);
  return point;
}

// The angle an arc sweeps from its start to its end angle, counter-clockwise: end - start raised by whole turns
// into [0, 2pi), so that an arc over angle 0 is not read backwards.
inline double AcAxSweep(const OdDbArc& arc)
{
  const double turn = 2.0 * M_PI;
  double sweep = std::fmod(arc.endAngle() - arc.startAngle(), turn);
  if (sweep < 0.0)
    sweep += turn;
  return sweep < turn ? sweep : 0.0;
}

// The area an arc encloses with its chord; an arc that has none answers E_FAIL.
inline double AcAxArcArea(const OdDbArc& arc)
{
  double area = 0.0;
  if (arc.getArea(area) != eOk)
    throw E_FAIL;
  return area;
}

// A curve's area and its length to the end parameter; a refusal is thrown as its status.
inline double AcAxArea(const OdDbCurve& curve)
{
  double area = 0.0;
  if (const OdResult status = curve.getArea(area); status != eOk)
    throw OdError(status);
  return area;
}

inline double AcAxLength(const OdDbCurve& curve)
{
  double end = 0.0;
  double length = 0.0;
  if (const OdResult status = curve.getEndParam(end); status != eOk)
    throw OdError(status);
  if (const OdResult status = curve.getDistAtParam(end, length); status != eOk)
    throw OdError(status);
  return length;
}

// A vertex of a lightweight polyline (an index it does not have is refused by the polyline).
inline OdGePoint2d AcAxVertexAt(const OdDbPolyline& polyline, unsigned int index)
{
  OdGePoint2d point(0.0, 0.0);
  polyline.getPointAt(index, point);
  return point;
}
