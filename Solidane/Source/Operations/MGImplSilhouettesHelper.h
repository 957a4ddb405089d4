// Silhouettes computed face by face: the body as a modeler body in the coordinates of the draw, each face's
// silhouette curves drawn with its colour and marker, the NURBS ones kept for the geometry's cache.
#ifndef MGIMPL_SILHOUETTES_HELPER_H
#define MGIMPL_SILHOUETTES_HELPER_H

#include "BrBrep.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeVector3d.h"
#include "OdArray.h"
#include "OdResult.h"
#include "SharedPtr.h"

#include <memory>

class OdGeNurbCurve3d;
class OdGiViewportDraw;
class OdMdBody;
class OdModelerGeometryNRImpl;

// The two host settings a draw's drawing gives: the silhouette mode (0 without host services) and line weight (-4,
// keep the draw's, without them).
OdInt16 drawSilhouetteMode(const OdGiViewportDraw* pDraw);
OdInt16 drawSilhouetteLineWeight(const OdGiViewportDraw* pDraw);

class MGImplSilhouettesHelper
{
public:
  MGImplSilhouettesHelper();
  ~MGImplSilhouettesHelper();
  MGImplSilhouettesHelper(const MGImplSilhouettesHelper&) = delete;
  MGImplSilhouettesHelper& operator=(const MGImplSilhouettesHelper&) = delete;

  // The geometry's body as a processed modeler body, in the draw's model coordinates, with the view direction.
  OdResult prepareBody(const OdModelerGeometryNRImpl* pGeometry, OdGiViewportDraw* pDraw);
  // Draws every face's silhouettes, once all are computed (nothing is drawn when a face's cannot be); the NURBS
  // curves drawn stay in m_curves.
  OdResult buildAndDraw();

  std::unique_ptr<OdMdBody> m_pBody;
  OdGeVector3d m_viewDir;
  OdGeMatrix3d m_xform;
  OdArray<OdSharedPtr<OdGeNurbCurve3d> > m_curves;
  OdGiViewportDraw* m_pDraw = nullptr;
  OdBrBrep m_brep;
};

#endif
