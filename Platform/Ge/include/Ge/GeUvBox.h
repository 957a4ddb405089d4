// A box in a surface's parameter space: an interval in u and one in v.
#pragma once
#include "Ge/GeInterval.h"
#include "Ge/GePoint2d.h"

class OdGeUvBox
{
public:
  OdGeUvBox() = default;
  OdGeUvBox(const OdGeInterval& u, const OdGeInterval& v) { intervals[0] = u; intervals[1] = v; }

  bool isBounded() const { return intervals[0].isBounded() && intervals[1].isBounded(); }
  bool contains(const OdGePoint2d& p) const { return intervals[0].contains(p.x) && intervals[1].contains(p.y); }

  OdGeInterval intervals[2];
};
