// OdModelerGeometryImpl: the modeler geometry that also draws its body and runs the B-rep modeler's operations.
#ifndef MODELER_GEOMETRY_IMPL_H
#define MODELER_GEOMETRY_IMPL_H

#include "BrBrep.h"
#include "RxDynamicModule.h"
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "SharedPtr.h"
#include "SolidaneExport.h"
#include "TessellationParams.h"

class OdBrepRendererImpl;
class OdRxModule;
class OdGeNurbCurve3d;

// The module does not register the class: a host (or a test) runs rxInit before it makes the first object and
// rxUninit after the last one is gone, so the registration members are exported.
class OdModelerGeometryImpl : public OdModelerGeometryNRImpl
{
public:
  static OdSmartPtr<OdModelerGeometryImpl> cast(const OdRxObject* pObject)
  {
    if (!pObject)
      return OdSmartPtr<OdModelerGeometryImpl>();
    return OdSmartPtr<OdModelerGeometryImpl>(
        static_cast<OdModelerGeometryImpl*>(pObject->queryX(OdModelerGeometryImpl::desc())), kOdRxObjAttach);
  }
  static OdRxClass* g_pDesc;
  SOLIDANE_EXPORT static OdRxClass* desc();
  OdRxClass* isA() const override;
  OdRxObject* queryX(const OdRxClass* pClass) const override;
  SOLIDANE_EXPORT static OdRxObjectPtr pseudoConstructor();
  SOLIDANE_EXPORT static OdSmartPtr<OdModelerGeometryImpl> createObject();
  SOLIDANE_EXPORT static void rxInit();
  // The callback goes to the new class, whose init callback is then not run.
  SOLIDANE_EXPORT static void rxInit(AppNameChangeFuncPtr pAppNameChangeCallback);
  SOLIDANE_EXPORT static void rxUninit();

  // Holds a reference on the module of the registered class while it lives: made only while the class is
  // registered (OdError 255 otherwise).
  OdModelerGeometryImpl();
  ~OdModelerGeometryImpl() override;

  bool setDeviation(double deviation) override;
  bool worldDraw(OdGiCommonDraw* pWd, OdUInt32 geomType, const NumIsolines* pNumIsolines = nullptr) override;
  // Silhouettes drawn by the renderer, or (by the drawing's host setting) computed face by face on a modeler copy
  // of a solid or surface, whose NURBS curves are then cached.
  bool drawSilhouettes(OdGiViewportDraw* pVd) override;
  // Copies of the cached NURBS silhouette curves.
  OdResult getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >& silhouettes) const override;
  void transformBy(const OdGeMatrix3d& xform) override;
  // Operations of the B-rep modeler, each handing its result to takeResultBodies (in their helpers' modules).
  OdResult extrude(const OdDbRegion* pRegion, double height, double taperAngle, bool isSolid = true) override;
  OdResult createExtrudedSolid(OdDbEntity* pProfile, const OdGeVector3d& extrusion, OdDbSweepOptions& options,
                               bool isSolid = true) override;
  OdResult revolve(const OdDbRegion* pRegion, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                   double angleOfRevolution, bool isSolid = true) override;
  OdResult createRevolvedSolid(OdDbEntity* pProfile, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                               double revAngle, double startAngle, OdDbRevolveOptions& options,
                               bool isSolid = true) override;
  OdResult extrudeAlongPath(const OdDbRegion* pRegion, const OdDbEntity* pPath, double draftAngle,
                            bool isSolid = true) override;
  // 0 for a profile or path the sweep takes, 418 for none, 5 for another entity.
  OdResult checkProfile(OdDbEntity* pProfile, int sweepType, bool displayErrors) override;
  OdResult checkPath(OdDbEntity* pPath, int sweepType) override;
  OdResult booleanOperationToResult(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                                    int otherKind, OdSmartPtr<OdModelerGeometry>& pResult,
                                    OdArray<OdDbEntityPtr>* pResultEntities) override;
  OdResult booleanOperation(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                            int otherKind) override;
  // The edges of the tool (a body, a curve or the outline of a planar entity) marked on this body's faces.
  OdResult imprintEntity(const OdDbEntity* pTool) override;
  // A solid cut by a plane or a surface, keeping the positive part; the negative part on request as a new solid.
  OdResult sliceByPlane(const OdGePlane& plane, bool getNegHalf, OdDb3dSolidPtr& pNegHalf) override;
  OdResult sliceBySurface(OdDbSurface* pSurface, bool getNegHalf, OdDb3dSolidPtr& pNegHalf) override;
  // A region or surface cut by a plane or a surface into two new surfaces, or this body keeping the positive part.
  OdResult sliceByPlaneBothSides(const OdGePlane& plane, OdDbSurfacePtr& pNegHalf, OdDbSurfacePtr& pPosHalf,
                                 bool keepThisBody) override;
  OdResult sliceBySurfaceBothSides(OdDbSurfacePtr pSurface, OdDbSurfacePtr& pNegHalf, OdDbSurfacePtr& pPosHalf,
                                   bool keepThisBody) override;
  // The area of a region (body kind 3) from its loops; 3 for other bodies.
  OdResult getRegionProperties(double& area) const override;
  OdResult setMaterialResolver(const OdMaterialResolver* pResolver) override;
  OdResult generateSectionGeometry(SectionGeometryRequest& request, OdDbEntity* pEntity,
                                   bool* pFlag = nullptr) override;
  OdResult reloadWithSourceFile(const OdModelerGeometry* pSource) override;
  bool forwardToRenderer(void* pArg1, void* pArg2, void* pArg3) override;

  void purgeCacheData() override;
  void enableCache() override;
  void disableCache(bool clear) override;
  bool isCacheEnabled() const override;
  // Takes the body of a result object of this class: 303 for another class, 5 when it holds no body.
  OdResult takeResultBodies(OdRxObjectPtr pResult) override;
  // The body drawn shaded into the mesh collector: 0 with the merged triangle mesh, 147 when the draw fails (the
  // outputs untouched). The settings, when given, steer the module's tessellation record for this call only.
  OdResult convertToMesh(const MeshFaceterSettings* pSettings, OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces,
                         OdGiFaceData*& pFaceData) override;

  // The renderer, made to see the body first; null without one.
  OdBrepRendererImpl* getBrepRenderer();
  // The surface deviation of a draw (its facet deviation near the renderer's reference point, or the origin,
  // divided by the facet resolution) into the record; a deviation of 0 leaves the record as it was.
  void calcDeviation(OdGiCommonDraw* pDraw, TessellationParams* pParams, bool useReferencePoint);
  static OdBrepRendererImpl* createRenderer();
  // Copies of the module's whole tessellation record, out and in (null changes nothing).
  static void getTessellationParams(TessellationParams& params);
  static void setTessellationParams(const TessellationParams* pParams);

protected:
  OdBrepRendererImpl* m_pRenderer = nullptr;
  OdBrBrep m_brep;
  // The silhouettes of the last computation.
  OdArray<OdSharedPtr<OdGeNurbCurve3d> > m_silhouettes;

private:
  // The module of the class, held while the object lives (the class may be unregistered before it goes).
  OdSmartPtr<OdRxModule> m_pModule;
};

// The facet resolution of the draw's drawing (1.0 when it draws no drawing database).
double drawFacetResolution(const OdGiCommonDraw* pDraw);

#endif
