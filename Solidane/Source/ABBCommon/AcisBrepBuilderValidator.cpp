// AcisBBValidator: elliptic geometry, poles, tolerances, directions, zero-area faces and vertices on curves.
#include "ABBCommon/AcisBrepBuilderValidator.h"
#include "ABBCommon/AcisBrepBuilderTolGeomDecl.h"

#include "Ge/GeCurve2d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GePlane.h"
#include "Ge/GeUtils.h"

#include <algorithm>
#include <cmath>

// The header flags start false here, so records made before a check raises them carry only the tab
// and the description, with no Complex, Shell, Face or Loop line.
AcisBBValidator::AcisBBValidator()
  : m_acisTol(0.001), m_bComplexHeader(false), m_bShellHeader(false), m_bFaceHeader(false), m_bLoopHeader(false),
    m_pTolGeom(nullptr)
{
}

// All four header flags start true, and m_pTolGeom stays null until setTolGeom is called, so until
// then checkTolerances skips its edge and vertex tolerance warnings.
AcisBBValidator::AcisBBValidator(const OdGeTol& acisTol, const OdGeTol& resTol, OdBrepBuilderBase* pBuilder)
  : BrepBuilderValidator(resTol, pBuilder), m_acisTol(acisTol), m_bComplexHeader(true), m_bShellHeader(true),
    m_bFaceHeader(true), m_bLoopHeader(true), m_pTolGeom(nullptr)
{
}

AcisBBValidator::~AcisBBValidator() = default;

void AcisBBValidator::validate()
{
  if (!builder() || !isEnadled())
    return;
  // The first four groups throw the last record they produced, and the later ones throw the first,
  // so the order of the calls decides which message reaches the caller.
  if (!checkTrimmingLoopsDef())
    throwLastError();
  if (!checkPCurveIntervals(tol()))
    throwLastError();
  if (!checkTolerances())
    throwLastError();
  if (!checkDirections())
    throwLastError();
  // checkZeroAreaFaces runs for every builder type and leaves its records, but its failure throws
  // only for a solid.
  if (!checkZeroAreaFaces() && builder()->getType() == kSolid)
    throwFirstError();
  if (!checkNOuterLoops(tol()))
    throwFirstError();
  if (!checkVerticesOnCurves())
    throwFirstError();
}

// Each header flag is cleared once its line is written. For example, with the face and loop flags
// set, (msg, desc, -1, -1, 3, 0) gives "\n\nFace 3: msg\nLoop 0\n\tdesc", while a second record
// for the same face and loop gives only "\n\tdesc". The message is printed only inside a Complex,
// Shell or Face line, so it is lost when none of those is due.
void AcisBBValidator::addRecord(const OdString& message, const OdString& description, int complexIdx, int shellIdx,
                                int faceIdx, int loopIdx)
{
  OdString text, line;
  if (m_bComplexHeader && complexIdx >= 0)
  {
    text += line.format(L"\n\nComplex %i: %s", complexIdx, message.c_str());
    m_bComplexHeader = false;
  }
  if (m_bShellHeader && shellIdx >= 0)
  {
    text += line.format(L"\nShell %i: %s", shellIdx, message.c_str());
    m_bShellHeader = false;
  }
  if (m_bFaceHeader && faceIdx >= 0)
  {
    text += line.format(L"\n\nFace %i: %s", faceIdx, message.c_str());
    m_bFaceHeader = false;
  }
  if (m_bLoopHeader && loopIdx >= 0)
  {
    text += line.format(L"\nLoop %i", loopIdx);
    m_bLoopHeader = false;
  }
  text += L"\n\t";
  text += description;
  addError(eInvalidInput, text);
}

// No builder: returns false with answer false. Builder but disabled: returns false with answer
// true. Builder and enabled: returns true, and answer is not used.
bool AcisBBValidator::walks(bool& answer) const
{
  answer = builder() ? !isEnadled() : false;
  return builder() && isEnadled();
}

// Only elliptic cones and cylinders are judged, and every other surface passes. A ratio up to 1 +
// tol() is accepted, so with tol 1e-6 a ratio of 1.0000005 passes.
bool AcisBBValidator::checkEllipticSurface(const OdGeSurface* pSurface, int faceIdx)
{
  double ratio;
  if (pSurface->type() == OdGe::kEllipCone)
    ratio = static_cast<const OdGeEllipCone*>(pSurface)->radiusRatio();
  else if (pSurface->type() == OdGe::kEllipCylinder)
    ratio = static_cast<const OdGeEllipCylinder*>(pSurface)->radiusRatio();
  else
    return true;
  if (ratio <= 1 + tol())
    return true;
  addRecord(L"Base curve (ellipse) has radius ratio greater than 1.0.", OdString(), -1, -1, faceIdx);
  return false;
}

bool AcisBBValidator::checkEllipseRatio(const OdGeCurve3d* pCurve, int faceIdx, int loopIdx, int edgeId,
                                        int coedgeIdx)
{
  if (pCurve->type() != OdGe::kEllipArc3d)
    return true;
  const OdGeEllipArc3d* pEllipse = static_cast<const OdGeEllipArc3d*>(pCurve);
  // The ratio is minor over major. For example, minor 2 and major 1 give 2, which is above 1 +
  // tol(), and a minor radius of 0 gives the zero-ratio message.
  double ratio = pEllipse->minorRadius() / pEllipse->majorRadius();
  const wchar_t* message;
  if (ratio > 1 + tol())
    message = L"ellipse has radius ratio greater than 1.0.";
  else if (std::fabs(ratio) <= tol())
    message = L"ellipse has zero radius ratio.";
  else
    return true;
  OdString description;
  description.format(L"\nEdge%i, coedge %i, radius ratio(m/M) = %.7f", edgeId, coedgeIdx, ratio);
  addRecord(message, description, -1, -1, faceIdx, loopIdx);
  return false;
}

// A pole equal to the curve's start or end within tol() is allowed. Any other pole that lies on
// the curve makes its own record, and poles off the curve are ignored.
bool AcisBBValidator::checkPoles(const OdGePoint3dArray& poles, const OdGeCurve3d* pCurve, int faceIdx, int loopIdx,
                                 int edgeId)
{
  OdGePoint3d start, end;
  bool bStart = pCurve->hasStartPoint(start);
  bool bEnd = pCurve->hasEndPoint(end);
  const OdGeTol poleTol(tol());
  bool ok = true;
  for (const OdGePoint3d& pole : poles)
  {
    if ((bStart && pole.isEqualTo(start, poleTol)) || (bEnd && pole.isEqualTo(end, poleTol)))
      continue;
    // The on-curve test uses the global tolerance, not tol().
    if (!pCurve->isOn(pole, OdGeContext::gTol))
      continue;
    OdString description;
    description.format(L"\nSurface %i has pole (%.7f, %.7f, %.7f) on edge %i", faceIdx, pole.x, pole.y, pole.z,
                       edgeId);
    addRecord(L"Invalid pole", description, -1, -1, faceIdx, loopIdx);
    ok = false;
  }
  return ok;
}

bool AcisBBValidator::checkTolerances()
{
  bool answer;
  if (!walks(answer))
    return answer;
  // The threshold is the larger of tol() and one hundredth of the tolerant geometry's extents
  // diagonal. For example, a diagonal of 50 gives 0.5.
  double threshold = tol();
  if (m_pTolGeom && m_pTolGeom->getExtents().isValidExtents())
    threshold = std::max(threshold, m_pTolGeom->getExtents().diagonal().length() / 100);
  const OdBrepBuilderBase& bb = *builder();
  bool ok = true;
  for (BRepBuilderGeometryId f = 0; f < bb.numFaces(); ++f)
  {
    const BldFace& face = bb.getFace(f);
    const OdGeSurface* pSurface = face.getSurface();
    m_bFaceHeader = true;
    // The check is written before "&& ok" so that it still runs and records after an earlier
    // failure.
    ok = checkEllipticSurface(pSurface, int(f)) && ok;
    const OdArray<BRepBuilderGeometryId>& loops = face.getLoopsIds();
    for (unsigned i = 0; i < loops.size(); ++i)
    {
      m_bLoopHeader = true;
      // i and k are positions within the face's loop list and the loop's coedge list, while e is
      // the edge id used with getEdge and the tolerant geometry.
      const OdArray<BRepBuilderGeometryId>& coedges = bb.getLoop(loops[i]).getArrCoedges();
      for (unsigned k = 0; k < coedges.size(); ++k)
      {
        const BRepBuilderGeometryId e = coedges[k];
        const OdGeCurve3d* pCurve = bb.getEdge(e).getCurve();
        ok = checkEllipseRatio(pCurve, int(f), int(i), int(e), int(k)) && ok;
        OdGeDoubleArray uParams, vParams;
        OdGePoint3dArray uPoles, vPoles;
        bool bPoles = false;
        // A getPoles that throws counts the same as a surface without poles.
        try
        {
          bPoles = pSurface->getPoles(uParams, vParams, uPoles, vPoles, OdGeTol(tol()));
        }
        catch (...)
        {
          bPoles = false;
        }
        if (bPoles)
        {
          // The u and v poles are checked together against this coedge's curve.
          uPoles.append(vPoles);
          ok = checkPoles(uPoles, pCurve, int(f), int(i), int(e)) && ok;
        }
        if (!m_pTolGeom)
          continue;
        const ABBEdge* pABBEdge = m_pTolGeom->getEdge(e);
        OdString description;
        // An edge that is missing from the tolerant geometry is a real failure, unlike the
        // tolerance warnings below.
        if (!pABBEdge)
        {
          ODA_ASSERT(!"Error - edge wasn't processed.");
          addRecord(L"Error - edge wasn't processed.",
                    description.format(L"\nEdge %i wasn't processed during tolerant geometry calculations.", int(e)));
          ok = false;
          continue;
        }
        // Tolerances above the threshold are warnings: the check still passes.
        if (pABBEdge->m_dTol > threshold)
        {
          ODA_ASSERT(!"Warning - edge has too big tolerance.");
          addRecord(L"Warning - edge has too big tolerance.",
                    description.format(L"\nEdge %i has the tolerance (%.7f) which is greater than 0.01 of extense "
                                       L"diagonal(%.7f).",
                                       int(e), pABBEdge->m_dTol, threshold));
        }
        // Either vertex pointer may be null, and a null vertex gets no test.
        if (pABBEdge->m_pStartVertex && pABBEdge->m_pStartVertex->m_dTol > threshold)
        {
          ODA_ASSERT(!"Vertex has too big tolerance.");
          addRecord(L"Warning - vertex has too big tolerance.",
                    description.format(L"\nStart vertex of edge %i has the tolerance (%.7f) which is greater than "
                                       L"0.01 of extense diagonal(%.7f).",
                                       int(e), pABBEdge->m_pStartVertex->m_dTol, threshold));
        }
        if (pABBEdge->m_pEndVertex && pABBEdge->m_pEndVertex->m_dTol > threshold)
        {
          ODA_ASSERT(!"Vertex has too big tolerance.");
          addRecord(L"Warning - vertex has too big tolerance.",
                    description.format(L"\nEnd vertex of edge %i has the tolerance (%.7f) which is greater than "
                                       L"0.01 of extense diagonal(%.7f).",
                                       int(e), pABBEdge->m_pEndVertex->m_dTol, threshold));
        }
      }
    }
  }
  return ok;
}

bool AcisBBValidator::checkDirections()
{
  bool answer;
  if (!walks(answer))
    return answer;
  const OdBrepBuilderBase& bb = *builder();
  bool ok = true;
  for (BRepBuilderGeometryId f = 0; f < bb.numFaces(); ++f)
  {
    const BldFace& face = bb.getFace(f);
    m_bFaceHeader = true;
    const OdArray<BRepBuilderGeometryId>& loops = face.getLoopsIds();
    for (unsigned i = 0; i < loops.size(); ++i)
    {
      m_bLoopHeader = true;
      const BldLoop& loop = bb.getLoop(loops[i]);
      // Coedges without a parametric curve are skipped. For the rest, the tolerance grows to the
      // edge's tolerant-geometry tolerance when that is larger.
      for (unsigned k = 0; k < loop.getArrCoedges().size(); ++k)
      {
        const OdGeCurve2d* pParCur = loop.getParCur(k);
        if (!pParCur)
          continue;
        const BRepBuilderGeometryId e = loop.getArrCoedges()[k];
        double tolerance = tol();
        if (const ABBEdge* pABBEdge = m_pTolGeom ? m_pTolGeom->getEdge(e) : nullptr)
          tolerance = std::max(tolerance, pABBEdge->m_dTol);
        bool coincide = false;
        OdResult res =
            geIsDir2dOnSurfCoincide3d(face.getSurface(), bb.getEdge(e).getCurve(), pParCur, coincide, OdGeTol(tolerance));
        // A call that does not return eOk counts as a mismatch, the same as non-coincident
        // directions.
        if (res == eOk && coincide)
          continue;
        OdString description;
        addRecord(L"parametric curve direction != 3d curve direction.",
                  description.format(L"edge %i coedge %i", int(e), int(k)), -1, -1, int(f), int(i));
        ok = false;
      }
    }
  }
  return ok;
}

bool AcisBBValidator::checkZeroAreaFaces()
{
  bool answer;
  if (!walks(answer))
    return answer;
  const OdBrepBuilderBase& bb = *builder();
  bool ok = true;
  for (BRepBuilderGeometryId c = 0; c < bb.numComplexes(); ++c)
  {
    m_bComplexHeader = true;
    // With no shells anywhere, every complex is skipped.
    if (bb.numShells() == 0)
      continue;
    for (BRepBuilderGeometryId s : bb.getComplex(c).getShellIds())
    {
      m_bShellHeader = true;
      for (BRepBuilderGeometryId f : bb.getShell(s).getFacesIds())
      {
        m_bFaceHeader = true;
        const BldFace& face = bb.getFace(f);
        // Only planar faces that have loops are measured, because isZeroAreaFace casts the surface
        // to a plane.
        if (face.getSurface()->type() != OdGe::kPlane || face.getLoopsIds().isEmpty())
          continue;
        if (!isZeroAreaFace(face, tol()))
          continue;
        OdString description;
        // The message is empty, so the Face line shows only the index. The reported limit is tol
        // squared, which is the bound isZeroAreaFace uses.
        addRecord(OdString(), description.format(L"\nFace has zero area tol %.7f)", tol() * tol()), int(c), int(s),
                  int(f));
        ok = false;
      }
    }
  }
  return ok;
}

// Each loop is sampled into a polygon, projected into the plane's 2D coordinates and measured by
// the trapezoid sum. The signed results of all loops are added, so a loop running the other way
// subtracts its area. The face counts as zero area when the absolute total is at most tol squared.
bool AcisBBValidator::isZeroAreaFace(const BldFace& face, double tol) const
{
  const OdGePlane& plane = static_cast<const OdGePlane&>(*face.getSurface());
  const OdBrepBuilderBase& bb = *builder();
  double total = 0;
  for (BRepBuilderGeometryId loopId : face.getLoopsIds())
  {
    const BldLoop& loop = bb.getLoop(loopId);
    OdGePoint3dArray points;
    for (unsigned k = 0; k < loop.getArrCoedges().size(); ++k)
    {
      const OdGeCurve3d* pCurve = bb.getEdge(loop.getArrCoedges()[k]).getCurve();
      OdGePoint3dArray curvePoints;
      // Circular and elliptic arcs get 21 sample points each, and other curves are sampled over
      // their whole interval.
      if (pCurve->type() == OdGe::kCircArc3d || pCurve->type() == OdGe::kEllipArc3d)
        pCurve->getSamplePoints(21, curvePoints);
      else
      {
        OdGeInterval interval(1e-12);
        pCurve->getInterval(interval);
        OdGeDoubleArray params;
        pCurve->getSamplePoints(interval.lowerBound(), interval.upperBound(), 0, curvePoints, params);
      }
      // A reversed coedge's points are flipped so that the polygon follows the loop's direction.
      if (loop.isReversedCoedge(k))
        std::reverse(curvePoints.begin(), curvePoints.end());
      points.append(curvePoints);
    }
    if (points.isEmpty())
      continue;
    // Points that nearly meet are made to meet, so that rounding leaves no sliver of area.
    std::vector<bool> snapped(points.size(), false);
    // For every consecutive pair closer than tol, each point not yet moved that lies within tol of
    // the first point is set onto it. The flags let a point move only once.
    for (unsigned m = 0; m + 1 < points.size(); ++m)
    {
      if (points[m].distanceTo(points[m + 1]) >= tol)
        continue;
      const OdGePoint3d target = points[m];
      for (unsigned j = 0; j < points.size(); ++j)
      {
        if (!snapped[j] && points[j].distanceTo(target) < tol)
        {
          points[j] = target;
          snapped[j] = true;
        }
      }
    }
    OdArray<OdGePoint2d> flat;
    for (const OdGePoint3d& p : points)
      flat.append(p.convert2d(plane));
    // The points are not empty here, so last is at least 0.
    const unsigned last = flat.size() - 1;
    for (unsigned m = 0; m < last; ++m)
      total += (flat[m + 1].x - flat[m].x) * (flat[m + 1].y + flat[m].y) / 2;
    // The closing segment runs from the last point back to the first.
    total += (flat[0].x - flat[last].x) * (flat[0].y + flat[last].y) / 2;
  }
  return std::fabs(total) <= tol * tol;
}

bool AcisBBValidator::checkVerticesOnCurves()
{
  bool answer;
  if (!walks(answer))
    return answer;
  const OdBrepBuilderBase& bb = *builder();
  const double t = tol();
  bool ok = true;
  for (BRepBuilderGeometryId f = 0; f < bb.numFaces(); ++f)
  {
    const BldFace& face = bb.getFace(f);
    const OdGeSurface* pSurface = face.getSurface();
    // Only NURBS faces, and below only NURBS edges with a parametric curve, are tested.
    if (pSurface->type() != OdGe::kNurbSurface)
      continue;
    m_bFaceHeader = true;
    const OdArray<BRepBuilderGeometryId>& loops = face.getLoopsIds();
    for (unsigned i = 0; i < loops.size(); ++i)
    {
      m_bFaceHeader = true;
      const BldLoop& loop = bb.getLoop(loops[i]);
      for (unsigned k = 0; k < loop.getArrCoedges().size(); ++k)
      {
        const OdGeCurve2d* pParCur = loop.getParCur(k);
        const BRepBuilderGeometryId e = loop.getArrCoedges()[k];
        const OdGeCurve3d* pCurve = bb.getEdge(e).getCurve();
        if (!pParCur || pCurve->type() != OdGe::kNurbCurve3d)
          continue;
        OdGeInterval range3d(1e-12), range2d(1e-12);
        pCurve->getInterval(range3d);
        pParCur->getInterval(range2d);
        const struct
        {
          double bound3d;
          double bound2d;
          const wchar_t* format;
        } ends[] = {
            {range3d.lowerBound(), range2d.lowerBound(),
             L"\nEdge %i start vertex not on curve:\nvertex loc = %.7f %.7f %.7f\nnear_pos = %.7f %.7f %.7f\ndist = %.7f)"},
            {range3d.upperBound(), range2d.upperBound(),
             L"\nEdge %i end vertex not on curve:\nvertex loc = %.7f %.7f %.7f\nnear_pos = %.7f %.7f %.7f\ndist = %.7f)"},
        };
        for (const auto& end : ends)
        {
          // An end whose 3D and 2D parameter bounds agree within t is taken as consistent and not
          // evaluated.
          if (std::fabs(end.bound3d - end.bound2d) <= t)
            continue;
          OdGePoint3d loc = pCurve->evalPoint(end.bound3d);
          OdGePoint3d near = pSurface->evalPoint(pParCur->evalPoint(end.bound3d));
          double dist = loc.distanceTo(near);
          // Ends whose points lie within t of each other pass, and each farther end makes its own
          // record.
          if (dist <= t)
            continue;
          OdString description;
          description.format(end.format, int(e), loc.x, loc.y, loc.z, near.x, near.y, near.z, dist);
          addRecord(OdString(), description, -1, -1, int(f), int(i));
          ok = false;
        }
      }
    }
  }
  return ok;
}
