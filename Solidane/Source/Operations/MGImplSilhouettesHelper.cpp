// Silhouettes of the B-rep modeler geometry: drawn by the renderer, or computed face by face with the silhouette
// builder on a modeler copy of the body and drawn curve by curve, the NURBS curves cached.
#include "Operations/MGImplSilhouettesHelper.h"

#include "BrepRenderer.h"
#include "DbDatabase.h"
#include "DebugStuff.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSilhouetteBuilder.h"
#include "GiCommonDraw.h"
#include "MdBodyProcessor.h"
#include "MdFaceRegion.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "SolidaneStatics.h"

#include <algorithm>
#include <vector>

namespace
{
OdDbHostAppServices* drawServices(const OdGiViewportDraw* pDraw)
{
  // Draw, context and database are each checked; a missing link at any step gives null, which the
  // callers turn into their defaults.
  OdGiContext* context = pDraw ? pDraw->context() : nullptr;
  OdDbDatabasePtr database = OdDbDatabase::cast(context ? context->database() : nullptr);
  return database.isNull() ? nullptr : database->appServices();
}

bool isIdentity(const OdGeMatrix3d& m)
{
  // Compared within the global Ge tolerance, so a near-identity brep transformation is treated as
  // none.
  return m.isEqualTo(OdGeMatrix3d::kIdentity, OdGeContext::gTol);
}

// The colour of a face: its true colour, else its colour index up to 256, else none.
OdCmEntityColor faceColor(const OdMdFace& face)
{
  OdCmEntityColor color(OdCmEntityColor::kNone);
  OdUInt32 packed = 0;
  OdUInt16 index = 0;
  // True colour wins; an index is taken only when no true colour is set and it is at most 256, a
  // larger index leaving no colour.
  if (face.getTrueColor(packed))
    color.setColor(packed);
  else if (face.getColorIndex(index) && index <= 256)
    color.setColorIndex(OdInt16(index));
  return color;
}

bool isNoColor(const OdCmEntityColor& color)
{
  // Both an unset colour and the ACI none index leave the draw's current colour in place.
  return color.isNone() || (color.isByACI() && color.colorIndex() == OdCmEntityColor::kACInone);
}

// Draws one silhouette curve by its kind; true when it is a NURBS curve (which the caller keeps).
bool drawCurve(OdGiViewportGeometry& geometry, OdGeCurve3d* pCurve)
{
  switch (pCurve->type())
  {
  case OdGe::kCircArc3d:
  {
    const OdGeCircArc3d* arc = static_cast<const OdGeCircArc3d*>(pCurve);
    // A closed arc is a full circle and is drawn as one.
    if (arc->isClosed(OdGeContext::gTol))
      geometry.circle(arc->center(), arc->radius(), arc->normal());
    else
    {
      OdGeInterval interval(1e-12);
      arc->getInterval(interval);
      // Three points fix the arc: start, the point at the mid-parameter, and end; an arc on [0,
      // pi/2] is drawn through its point at pi/4.
      const double middle = 0.5 * (interval.lowerBound() + interval.upperBound());
      OdGePoint3d start, end;
      arc->hasStartPoint(start);
      arc->hasEndPoint(end);
      geometry.circularArc(start, arc->evalPoint(middle), end, OdGiArcType::kOdGiArcSimple);
    }
    return false;
  }
  case OdGe::kEllipArc3d:
    geometry.ellipArc(*static_cast<const OdGeEllipArc3d*>(pCurve), nullptr, OdGiArcType::kOdGiArcSimple);
    return false;
  case OdGe::kLineSeg3d:
  {
    const OdGeLineSeg3d* line = static_cast<const OdGeLineSeg3d*>(pCurve);
    const OdGePoint3d points[2] = {line->startPoint(), line->endPoint()};
    geometry.polyline(2, points, nullptr, -1);
    return false;
  }
  case OdGe::kPolyline3d:
  {
    const OdGePolyline3d* polyline = static_cast<const OdGePolyline3d*>(pCurve);
    OdGePoint3dArray points;
    // Only the fit points are drawn, as a straight polyline.
    polyline->getFitPoints(points);
    geometry.polyline(OdInt32(points.size()), points.getPtr(), nullptr, -1);
    return false;
  }
  case OdGe::kNurbCurve3d:
    geometry.nurbs(*static_cast<const OdGeNurbCurve3d*>(pCurve));
    return true;
  default:
    // Other curve kinds are not drawn and stay with the caller's list.
    return false;
  }
}
}  // namespace

OdInt16 drawSilhouetteMode(const OdGiViewportDraw* pDraw)
{
  OdDbHostAppServices* services = drawServices(pDraw);
  return services ? services->getSilhouetteMode() : 0;
}

OdInt16 drawSilhouetteLineWeight(const OdGiViewportDraw* pDraw)
{
  OdDbHostAppServices* services = drawServices(pDraw);
  return services ? services->getSilhouetteLineWeight() : -4;
}

MGImplSilhouettesHelper::MGImplSilhouettesHelper() = default;
MGImplSilhouettesHelper::~MGImplSilhouettesHelper() = default;

OdResult MGImplSilhouettesHelper::prepareBody(const OdModelerGeometryNRImpl* pGeometry, OdGiViewportDraw* pDraw)
{
  // Stored before the checks, so the helper keeps the draw even when preparation fails.
  m_pDraw = pDraw;
  if (!pGeometry || !pDraw || !pGeometry->brep(m_brep) || m_brep.isNull())
    return eInvalidInput;
  m_viewDir = pDraw->viewport().viewDir();
  // A brep without a transformation is treated as having the identity.
  if (!m_brep.getTransformation(m_xform))
    m_xform.setToIdentity();

  // Stays the identity when the brep has no transformation, so the transfer then moves nothing.
  OdGeMatrix3d conversion;
  if (!isIdentity(m_xform))
  {
    OdGiViewportGeometry& geometry = pDraw->geometry();
    // Pushing the transformation briefly gives its world-to-model matrix; the view direction is
    // moved into model coordinates, where the silhouettes are computed, and the stack is left as
    // found.
    geometry.pushModelTransform(m_xform);
    conversion = geometry.getWorldToModelTransform();
    m_viewDir.transformBy(conversion);
    geometry.popModelTransform();
  }
  // Body type 2 reads the brep as a solid; the conversion matrix carries it into the same model
  // coordinates as the view direction.
  MdBodyFromBrep transfer(&m_brep, pGeometry->bodyType() == 2, true, nullptr, &conversion);
  transfer.m_bValidate = false;
  transfer.m_flags = 0x20;
  OdMdBody* body = nullptr;
  OdResult res = transfer.run(body);
  // The body is owned even when the transfer fails, and is freed with the helper.
  m_pBody.reset(body);
  if (res != eOk)
    return res;
  if (!m_pBody)
    return eInvalidInput;

  OdMdBodyProcessorSettings settings;
  settings.setTolerance(OdGeTol(1e-6, 1e-6));
  settings.add(5);
  settings.add(17);
  return OdMdBodyProcessor(m_pBody.get(), settings).run();
}

namespace
{
// One face's silhouette curves, each curve once: a curve that several pieces share is copied for every piece after
// its first. False when the builder cannot compute them.
bool faceSilhouettes(OdMdFace* face, const OdGeVector3d& viewDir, std::vector<std::unique_ptr<OdGeCurve3d>>& curves)
{
  OdGeSilhouetteBuilder builder;
  builder.setExcludeCoincidentEnable(false);
  builder.setViewDirection(viewDir);
  builder.setTolerance(OdGeTol(1e-6, 1e-6));
  OdMdFaceRegion region(face);
  builder.setSurface(face->surface(), face->domain(), &region);
  if (!builder.run())
    return false;
  const OdArray<OdGeSilhouette> pieces = builder.getResult();
  builder.release();
  std::vector<OdGeCurve3d*> handedOut;
  for (const OdGeSilhouette& piece : pieces)
  {
    OdGeCurve3d* curve = piece.getCurve3d();
    if (!curve)
      continue;
    // Each piece keeps only its part of the curve: its 3D range becomes the interval of the curve
    // handed out for it.
    const OdGeInterval range(piece.getRange3d().m_min, piece.getRange3d().m_max, 1e-12);
    if (std::find(handedOut.begin(), handedOut.end(), curve) == handedOut.end())
    {
      handedOut.push_back(curve);
      curves.emplace_back(curve);
    }
    else
      curves.emplace_back(static_cast<OdGeCurve3d*>(curve->copy()));
    curves.back()->setInterval(range);
  }
  return true;
}
}  // namespace

OdResult MGImplSilhouettesHelper::buildAndDraw()
{
  // Done once per draw on the helper's own body copy, before any face is evaluated.
  for (OdMdEdge* edge : m_pBody->getEdges())
    OdMdEdgeExt(edge).removeRefinability();
  // Every face computed before anything is drawn: a face whose silhouettes cannot be computed fails the whole
  // draw rather than leave out its lines.
  const OdArray<OdMdFace*> faces = m_pBody->getFaces();
  // One curve list per face, in face order, so the drawing loop pairs faces[i] with curves[i].
  std::vector<std::vector<std::unique_ptr<OdGeCurve3d>>> curves(faces.size());
  for (size_t i = 0; i < faces.size(); ++i)
    if (!faceSilhouettes(faces[i], m_viewDir, curves[i]))
      return eInvalidContext;

  OdGiViewportGeometry& geometry = m_pDraw->geometry();
  OdGiSubEntityTraits& traits = m_pDraw->subEntityTraits();
  const bool transformed = !isIdentity(m_xform);
  // The curves are in model coordinates, so the brep transformation is pushed for the draw and
  // popped at the end.
  if (transformed)
    geometry.pushModelTransform(m_xform);
  const int savedLineWeight = traits.lineWeight();
  const OdInt16 lineWeight = drawSilhouetteLineWeight(m_pDraw);
  // -4 means keep the draw's line weight; any larger host value replaces it until all faces are
  // drawn.
  if (lineWeight > -4)
    traits.setLineWeight(lineWeight);
  for (size_t i = 0; i < faces.size(); ++i)
  {
    const OdMdFace* face = faces[i];
    const OdCmEntityColor color = faceColor(*face);
    const bool colored = !isNoColor(color);
    const OdCmEntityColor savedColor = traits.trueColor();
    // A face's own colour applies only to its curves and is restored afterwards.
    if (colored)
      traits.setTrueColor(color);
    const OdGsMarker index = face->brFile()->brSubIndex(face);
    // Four markers per face index, this one the first odd slot: index 3 gives 13, and 13 % 4 == 1.
    const OdGsMarker gsMarker = index * 4 + 1;
    ODA_ASSERT(index > 0 && gsMarker % 4 == 1);
    for (std::unique_ptr<OdGeCurve3d>& curve : curves[i])
    {
      // Set again before every curve.
      traits.setSelectionMarker(gsMarker);
      // NURBS curves move into the cache as shared pointers; the rest are deleted with their list
      // when this method returns.
      if (drawCurve(geometry, curve.get()))
        m_curves.append(OdSharedPtr<OdGeNurbCurve3d>(static_cast<OdGeNurbCurve3d*>(curve.release())));
    }
    if (colored)
      traits.setTrueColor(savedColor);
  }

  if (lineWeight > -4)
    traits.setLineWeight(savedLineWeight);
  if (transformed)
    geometry.popModelTransform();
  return eOk;
}

bool OdModelerGeometryImpl::drawSilhouettes(OdGiViewportDraw* pVd)
{
  if (!pVd)
    return false;
  switch (drawSilhouetteMode(pVd))
  {
  case 0:
    // The renderer draws with its cache enabled; in lazy-deviation mode a copy of the global
    // tessellation settings gets a deviation computed for this viewport when facet resolution is
    // on, leaving the globals unchanged.
    try
    {
      OdBrepRendererImpl* renderer = getBrepRenderer();
      if (!renderer)
        return false;
      renderer->enableCache();
      if (gTessellationParams.lazyDeviationMode)
      {
        TessellationParams params = gTessellationParams;
        if (params.facetResolutionEnabled)
          calcDeviation(pVd, &params, pVd->viewport().isPerspective());
        renderer->setTessellationParams(&params);
      }
      return renderer->drawSilhouettes(pVd);
    }
    catch (...)
    {
      return false;
    }
  case 1:
  {
    const int kind = bodyType();
    // Only body types 2 and 4 are handled here; any other draws nothing.
    if (kind != 2 && kind != 4)
      return false;
    // As the renderer's path: a failure inside is a false answer, the cache left as it was.
    try
    {
      MGImplSilhouettesHelper helper;
      if (helper.prepareBody(this, pVd) != eOk || helper.buildAndDraw() != eOk)
        return false;
      // m_curves holds only the NURBS curves drawn; other kinds are not cached.
      m_silhouettes = helper.m_curves;
      return true;
    }
    catch (...)
    {
      return false;
    }
  }
  // Any other host mode draws no silhouettes.
  default:
    return false;
  }
}

OdResult OdModelerGeometryImpl::getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >& silhouettes) const
{
  // Copies are appended, so the caller's existing entries remain and the cache stays apart from
  // what is returned.
  for (const OdSharedPtr<OdGeNurbCurve3d>& curve : m_silhouettes)
    silhouettes.append(OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(curve->copy())));
  return eOk;
}
