// Splines and helices: the NURBS curve in the data object, and the helix's curve made from its axis and turns.
#include "DbClassMembers.h"
#include "DbHelix.h"
#include "Ge/GeLineSeg3d.h"
#include "OdError.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

DB_CONS_DEFINE_MEMBERS(OdDbSpline, OdDbCurve)
DB_CONS_DEFINE_MEMBERS(OdDbHelix, OdDbSpline)

namespace
{

OdDbSplineData* newSplineData()
{
  return new (std::nothrow) OdDbSplineData;
}

const double kTwoPi = 6.28318530717958647692;

// The helix as a Ge curve over [0, 2 pi turns], for the NURBS fit.
class HelixCurve : public OdGeCurve3d
{
public:
  HelixCurve(const OdGePoint3d& base, const OdGeVector3d& axis, const OdGeVector3d& x, double radius, double turns,
             double height, bool ccw)
    : m_base(base), m_axis(axis), m_x(x), m_y(axis.crossProduct(x)), m_radius(radius), m_end(kTwoPi * turns),
      m_rise(height / (kTwoPi * turns)), m_sense(ccw ? 1.0 : -1.0)
  {
  }
  OdGe::EntityId type() const override { return OdGe::kHelix; }
  OdGeEntity3d* copy() const override { return new HelixCurve(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol&) const override { return &other == this; }

protected:
  void getIntervalImpl(OdGeInterval& interval) const override { interval.set(0.0, m_end); }
  void reverseParamImpl() override {}
  void transformByImpl(const OdGeMatrix3d&) override {}
  void evaluate(double t, int numDeriv, OdGePoint3d& point, OdGeVector3d* derivs) const override
  {
    const double angle = m_sense * t;
    point = m_base + m_axis * (m_rise * t) + (m_x * std::cos(angle) + m_y * std::sin(angle)) * m_radius;
    // The k-th derivative of cos and sin is the function a quarter turn k times further on.
    double scale = m_radius;
    for (int k = 1; k <= numDeriv; ++k)
    {
      scale *= m_sense;
      const double shifted = angle + k * (kTwoPi / 4);
      derivs[k - 1] = (m_x * std::cos(shifted) + m_y * std::sin(shifted)) * scale;
    }
    if (numDeriv > 0)
      derivs[0] += m_axis * m_rise;
  }

private:
  OdGePoint3d m_base;
  OdGeVector3d m_axis, m_x, m_y;
  double m_radius, m_end, m_rise, m_sense;
};

}  // namespace

// ---- OdDbSpline

OdDbSpline::OdDbSpline() : m_pData(newSplineData()) {}

OdDbSpline::OdDbSpline(OdDbSplineData* pData) : m_pData(pData) {}

OdDbSpline::~OdDbSpline()
{
  delete m_pData;
}

OdInt16 OdDbSpline::cvFrame() const
{
  assertReadEnabled();
  return m_pData ? m_pData->m_cvFrame : 0;
}

void OdDbSpline::setCvFrame(OdInt16 show)
{
  assertWriteEnabled();
  if (m_pData)
    m_pData->m_cvFrame = show;
}

OdResult OdDbSpline::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (m_pData)
    m_pData->m_curve.transformBy(xform);
  return eOk;
}

void OdDbSpline::copyFrom(const OdRxObject* pSource)
{
  OdDbCurve::copyFrom(pSource);
  const OdDbSpline* source = static_cast<const OdDbSpline*>(pSource);
  if (m_pData && source->m_pData)
  {
    m_pData->m_curve = source->m_pData->m_curve;
    m_pData->m_cvFrame = source->m_pData->m_cvFrame;
  }
}

// ---- OdDbHelix

OdDbHelix::OdDbHelix() : OdDbSpline(newSplineData()) {}

OdGePoint3d OdDbHelix::axisPoint() const
{
  assertReadEnabled();
  return m_axisPoint;
}

void OdDbHelix::setAxisPoint(const OdGePoint3d& point)
{
  assertWriteEnabled();
  m_axisPoint = point;
  makeCurve();
}

OdGeVector3d OdDbHelix::axisVector() const
{
  assertReadEnabled();
  return m_axisVector;
}

void OdDbHelix::setAxisVector(const OdGeVector3d& vector)
{
  assertWriteEnabled();
  if (vector.isZeroLength())
    throw OdError(eInvalidInput);
  m_axisVector = vector.normal();
  makeCurve();
}

OdGePoint3d OdDbHelix::startPoint() const
{
  assertReadEnabled();
  return m_startPoint;
}

void OdDbHelix::setStartPoint(const OdGePoint3d& point)
{
  assertWriteEnabled();
  m_startPoint = point;
  makeCurve();
}

double OdDbHelix::turns() const
{
  assertReadEnabled();
  return m_turns;
}

void OdDbHelix::setTurns(double turns)
{
  assertWriteEnabled();
  if (!(turns > 0.0) || !std::isfinite(turns))
    throw OdError(eInvalidInput);
  m_turns = turns;
  makeCurve();
}

double OdDbHelix::height() const
{
  assertReadEnabled();
  return m_height;
}

void OdDbHelix::setHeight(double height)
{
  assertWriteEnabled();
  if (!std::isfinite(height))
    throw OdError(eInvalidInput);
  m_height = height;
  makeCurve();
}

bool OdDbHelix::twist() const
{
  assertReadEnabled();
  return m_ccw;
}

void OdDbHelix::setTwist(bool counterClockwise)
{
  assertWriteEnabled();
  m_ccw = counterClockwise;
  makeCurve();
}

OdResult OdDbHelix::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdGeVector3d axis = xform * (m_axisVector * m_height);
  m_axisPoint = xform * m_axisPoint;
  m_startPoint = xform * m_startPoint;
  if (!axis.isZeroLength())
  {
    m_height = axis.length();
    m_axisVector = axis.normal();
  }
  else
    m_axisVector = (xform * m_axisVector).normal();
  makeCurve();
  return eOk;
}

void OdDbHelix::copyFrom(const OdRxObject* pSource)
{
  OdDbSpline::copyFrom(pSource);
  const OdDbHelix* source = static_cast<const OdDbHelix*>(pSource);
  m_axisPoint = source->m_axisPoint;
  m_axisVector = source->m_axisVector;
  m_startPoint = source->m_startPoint;
  m_turns = source->m_turns;
  m_height = source->m_height;
  m_ccw = source->m_ccw;
}

void OdDbHelix::makeCurve()
{
  OdDbSplineData* pData = dataObject();
  if (!pData)
    return;
  if (!(m_turns > 0.0))
  {
    pData->m_curve = OdGeNurbCurve3d();
    return;
  }
  const OdGeVector3d fromAxis = m_startPoint - m_axisPoint;
  const OdGePoint3d base = m_axisPoint + m_axisVector * fromAxis.dotProduct(m_axisVector);
  const OdGeVector3d radial = m_startPoint - base;
  const double radius = radial.length();
  // A start point on the axis makes a straight rise.
  if (radius <= 1e-12)
  {
    OdGeLineSeg3d rise(base, base + m_axisVector * m_height);
    pData->m_curve = OdGeNurbCurve3d(rise);
    return;
  }
  HelixCurve helix(base, m_axisVector, radial / radius, radius, m_turns, m_height, m_ccw);
  for (double tolerance : {1e-8, 1e-6, 1e-4})
  {
    std::unique_ptr<OdGeNurbCurve3d> fitted(OdGeNurbCurve3d::convertFrom(&helix, OdGeTol(tolerance * radius)));
    if (fitted)
    {
      pData->m_curve = *fitted;
      return;
    }
  }
}

OdResult OdDbSpline::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  if (!m_pData || m_pData->m_curve.numControlPoints() == 0)
    return eInvalidExtents;
  const OdGeNurbCurve3d& curve = m_pData->m_curve;
  // The box touches the curve: a coordinate is extreme at the span ends or where its derivative changes sign, which
  // sixteen samples a knot span find and bisection narrows down.
  const double from = curve.startParam(), to = curve.endParam();
  OdGeDoubleArray knots;
  curve.knots().getDistinctKnots(knots);
  std::vector<double> breaks{from};
  for (double knot : knots)
    if (knot > from && knot < to)
      breaks.push_back(knot);
  breaks.push_back(to);
  const auto derivative = [&](double t) {
    OdGeVector3dArray d;
    curve.evalPoint(t, 1, d);
    return d[0];
  };
  const int kSamples = 16;
  extents = OdGeExtents3d();
  extents.addPoint(curve.evalPoint(from));
  for (size_t span = 0; span + 1 < breaks.size(); ++span)
  {
    double t0 = breaks[span];
    OdGeVector3d d0 = derivative(t0);
    for (int i = 1; i <= kSamples; ++i)
    {
      const double t1 =
          i == kSamples ? breaks[span + 1] : breaks[span] + (breaks[span + 1] - breaks[span]) * i / kSamples;
      const OdGeVector3d d1 = derivative(t1);
      extents.addPoint(curve.evalPoint(t1));
      for (int axis = 0; axis < 3; ++axis)
        if ((d0[axis] < 0.0) != (d1[axis] < 0.0))
        {
          double lo = t0, hi = t1;
          for (int k = 0; k < 64 && lo < hi; ++k)
          {
            const double mid = 0.5 * (lo + hi);
            if (mid <= lo || mid >= hi)
              break;
            ((derivative(mid)[axis] < 0.0) == (d0[axis] < 0.0) ? lo : hi) = mid;
          }
          extents.addPoint(curve.evalPoint(0.5 * (lo + hi)));
        }
      t0 = t1;
      d0 = d1;
    }
  }
  return eOk;
}

OdResult OdDbSpline::getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol&) const
{
  assertReadEnabled();
  pGeCurve = nullptr;
  if (!m_pData || m_pData->m_curve.numControlPoints() == 0)
    return eDegenerateGeometry;
  pGeCurve = static_cast<OdGeCurve3d*>(m_pData->m_curve.copy());
  return eOk;
}
