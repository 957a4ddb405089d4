// BrepBuilderValidator: the shared checks of loops, parametric-curve intervals and outer loops.
#include "BrepBuilderValidator.h"

#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GePlane.h"
#include "Ge/GeSurface.h"

#include <cmath>

// Without a builder, validate() returns at once, while each check called directly answers false.
BrepBuilderValidator::BrepBuilderValidator() : m_pBuilder(nullptr), m_resTol(1e-6), m_bEnabled(true)
{
}

BrepBuilderValidator::BrepBuilderValidator(const OdGeTol& resTol, OdBrepBuilderBase* pBuilder)
  : m_pBuilder(pBuilder), m_resTol(resTol), m_bEnabled(true)
{
}

BrepBuilderValidator::~BrepBuilderValidator() = default;

// The checks run in a fixed order and the first that fails throws. The loop and interval checks
// throw the code of the latest record, and the outer-loop check throws the code of the earliest.
// All use the point tolerance of m_resTol.
void BrepBuilderValidator::validate()
{
  if (!m_pBuilder || !m_bEnabled)
    return;
  if (!checkTrimmingLoopsDef())
    throwLastError();
  if (!checkPCurveIntervals(m_resTol.equalPoint()))
    throwLastError();
  if (!checkNOuterLoops(m_resTol.equalPoint()))
    throwFirstError();
}

// Answers the stored record rather than the local one, so callers can fill in face, loop and edge
// ids right after the call.
BrepBuilderErrorsHolder& BrepBuilderValidator::addError(OdInt32 code, const OdString& message)
{
  BrepBuilderErrorsHolder record;
  record.errorCode = code;
  record.errorMessage = message;
  m_errors.append(record);
  return m_errors.last();
}

// A failing check without a record of its own still ends the validation with a code.
void BrepBuilderValidator::throwLastError() const
{
  throw OdError(m_errors.isEmpty() ? eInvalidInput : OdResult(m_errors.last().errorCode));
}

void BrepBuilderValidator::throwFirstError() const
{
  throw OdError(m_errors.isEmpty() ? eInvalidInput : OdResult(m_errors.first().errorCode));
}

// Calls check on every loop of every face in face order, and does not stop at the first failure,
// so one pass records every faulty loop.
template <class LoopCheck> bool BrepBuilderValidator::checkLoops(LoopCheck check)
{
  if (!m_pBuilder)
    return false;
  if (!m_bEnabled)
    return true;
  bool ok = true;
  for (BRepBuilderGeometryId f = 0; f < m_pBuilder->numFaces(); ++f)
    for (BRepBuilderGeometryId l : m_pBuilder->getLoopsIds(f))
      ok = check(f, l, m_pBuilder->getLoop(l)) && ok;
  return ok;
}

// A loop fails when it has no coedges, or when only some of its coedges carry a parametric curve.
// For example, with 3 coedges of which 2 have curves, withCurve is 2 and n is 3, so an error is
// recorded.
bool BrepBuilderValidator::checkTrimmingLoopsDef()
{
  return checkLoops([this](BRepBuilderGeometryId f, BRepBuilderGeometryId l, const BldLoop& loop) {
    unsigned n = loop.getArrCoedges().size();
    unsigned withCurve = 0;
    for (unsigned k = 0; k < n; ++k)
      withCurve += loop.getParCur(k) ? 1 : 0;
    OdString message;
    if (n == 0)
      message.format(L"\n\nLoop %i of face %i has no coedges.", int(l), int(f));
    else if (withCurve != 0 && withCurve != n)
      message.format(L"\n\nLoop %i of face %i has coedges with and without parametric curves.", int(l), int(f));
    else
      return true;
    BrepBuilderErrorsHolder& record = addError(eInvalidInput, message);
    record.faceId = OdInt32(f);
    record.loopId = OdInt32(l);
    return false;
  });
}

// Each coedge that has a parametric curve needs a bounded interval longer than tol. Coedges
// without a curve are skipped, since the mixed case is checked above.
bool BrepBuilderValidator::checkPCurveIntervals(double tol)
{
  return checkLoops([this, tol](BRepBuilderGeometryId f, BRepBuilderGeometryId l, const BldLoop& loop) {
    bool ok = true;
    for (unsigned k = 0; k < loop.getArrCoedges().size(); ++k)
    {
      const OdGeCurve2d* pParCur = loop.getParCur(k);
      if (!pParCur)
        continue;
      OdGeInterval interval;
      pParCur->getInterval(interval);
      // With tol 1e-6, an interval [0, 1e-7] fails, and so does any unbounded interval, whatever
      // its length.
      if (interval.isBounded() && interval.length() > tol)
        continue;
      OdString message;
      message.format(L"\n\nParametric curve of coedge %i of loop %i of face %i has an invalid interval.", int(k),
                     int(l), int(f));
      BrepBuilderErrorsHolder& record = addError(eInvalidInput, message);
      record.faceId = OdInt32(f);
      record.loopId = OdInt32(l);
      // edgeId takes the edge id stored for the coedge, while coedgeId takes its position k in the
      // loop.
      record.edgeId = OdInt32(loop.getArrCoedges()[k]);
      record.coedgeId = OdInt32(k);
      ok = false;
    }
    return ok;
  });
}

namespace
{
// Twice the signed area of the loop in the plane's coordinates, from sample points of its coedges.
double loopArea2(const OdBrepBuilderBase& builder, const BldLoop& loop, const OdGePlane& plane)
{
  // Samples 21 points on each coedge's edge curve and reverses them for reversed coedges, so the
  // ring follows the loop's direction. A point shared by two coedges appears twice in a row, and
  // such a pair adds a.x*a.y - a.x*a.y = 0 to the sum.
  OdArray<OdGePoint2d> ring;
  for (unsigned k = 0; k < loop.getArrCoedges().size(); ++k)
  {
    OdGePoint3dArray points;
    builder.getEdge(loop.getArrCoedges()[k]).getCurve()->getSamplePoints(21, points);
    if (loop.isReversedCoedge(k))
      std::reverse(points.begin(), points.end());
    for (const OdGePoint3d& p : points)
      ring.append(p.convert2d(plane));
  }
  // Shoelace sum, with the modulo closing the ring back to its first point. For the square
  // (0,0),(1,0),(1,1),(0,1) the terms are 0, 1, 1 and 0, giving 2, twice the area.
  // Counterclockwise rings come out positive.
  double area2 = 0;
  for (unsigned i = 0; i < ring.size(); ++i)
  {
    const OdGePoint2d& a = ring[i];
    const OdGePoint2d& b = ring[(i + 1) % ring.size()];
    area2 += a.x * b.y - b.x * a.y;
  }
  return area2;
}
} // namespace

// Only planar faces with two or more loops are checked. A loop counts as outer when its area,
// oriented by the face's sense, is positive beyond the threshold. Clockwise loops and near-zero
// loops are not counted, and a face with more than one outer loop fails.
bool BrepBuilderValidator::checkNOuterLoops(double tol)
{
  if (!m_pBuilder)
    return false;
  if (!m_bEnabled)
    return true;
  bool ok = true;
  for (BRepBuilderGeometryId f = 0; f < m_pBuilder->numFaces(); ++f)
  {
    const BldFace& face = m_pBuilder->getFace(f);
    if (face.getLoopsIds().size() < 2 || face.getSurface()->type() != OdGe::kPlane)
      continue;
    const OdGePlane& plane = static_cast<const OdGePlane&>(*face.getSurface());
    // The plane's coordinates turn counterclockwise about the unreversed normal.
    double sense = (plane.isNormalReversed() ? -1.0 : 1.0) * (face.getFaceIsReversed() ? -1.0 : 1.0);
    int outer = 0;
    for (BRepBuilderGeometryId l : face.getLoopsIds())
    {
      double area2 = loopArea2(*m_pBuilder, m_pBuilder->getLoop(l), plane) * sense;
      // area2 is twice the area, so this tests area > tol squared. With tol 1e-6, the threshold is
      // 2e-12.
      if (area2 > 2 * tol * tol)
        ++outer;
    }
    if (outer <= 1)
      continue;
    OdString message;
    message.format(L"\n\nFace %i has %i outer loops.", int(f), outer);
    addError(eInvalidInput, message).faceId = OdInt32(f);
    ok = false;
  }
  return ok;
}
