// OdModelerGeometryImpl: its runtime class, the renderer with the two caches in front of it, the module's
// tessellation record, drawing, moving, reloading and taking over result bodies.
#include "ModelerGeometryNR/ModelerGeometryImpl.h"

#include "AcisFile.h"
#include "BrepRenderer.h"
#include "DbBaseFullSubentPath.h"
#include "DbDatabase.h"
#include "Ge/GeNurbCurve3d.h"
#include "GiCommonDraw.h"
#include "MemoryStream.h"
#include "DbModelerEntities.h"
#include "DbSection.h"
#include "Operations/MGImplDbSectionHelper.h"
#include "Operations/MGImplPlanarBaseHelper.h"
#include "Operations/ModelerSectionGeom.h"
#include "Operations/MeshCollector.h"
#include "RxDynamicModule.h"
#include "RxObjectImpl.h"
#include "SolidaneStatics.h"

#include <atomic>
#include <cmath>
#include <new>

// The initialisation macro below defines rxInit and rxUninit, and the header leaves the calls to
// them to the host.
ODRX_DEFINE_RTTI_MEMBERS(OdModelerGeometryImpl, OdModelerGeometry)
OdRxObjectPtr OdModelerGeometryImpl::pseudoConstructor()
{
  // This goes through the constructor, so it throws while the class is not registered.
  return OdRxObjectPtr(OdRxObjectImpl<OdModelerGeometryImpl>::createObject());
}
// pseudoConstructor becomes the class's constructor function for the rxInit and rxUninit defined
// here.
ODRX_DEFINE_INIT_MEMBERS(OdModelerGeometryImpl, OdModelerGeometry, &OdModelerGeometryImpl::pseudoConstructor, 0, 0,
                         0, OdString::kEmpty, OdString::kEmpty, 0)

double drawFacetResolution(const OdGiCommonDraw* pDraw)
{
  OdGiContext* context = pDraw ? pDraw->context() : nullptr;
  // cast gives null for a database of another class, so a draw of some other kind of database also
  // gets 1.0.
  OdDbDatabasePtr database = OdDbDatabase::cast(context ? context->database() : nullptr);
  return database.isNull() ? 1.0 : database->getFACETRES();
}

OdModelerGeometryImpl::OdModelerGeometryImpl()
{
  // The renderer is made with nothrow, so it may be null; each method below checks it, and such an
  // object draws nothing and reports success.
  m_pRenderer = createRenderer();
  if (m_pRenderer)
    m_pRenderer->setTessellationParams(&gTessellationParams);
  // desc() is null until rxInit has run. The renderer is deleted by hand because the destructor
  // does not run for an object whose constructor throws.
  OdRxClass* pClass = desc();
  if (!pClass)
  {
    delete m_pRenderer;
    throw OdError(eNotInitializedYet, odrxNotInitializedText("OdModelerGeometryImpl"));
  }
  // The module reference is kept so that the module outlives every object of its class.
  m_pModule = pClass->module();
}

OdModelerGeometryImpl::~OdModelerGeometryImpl()
{
  m_pModule.release();
  delete m_pRenderer;
}

OdBrepRendererImpl* OdModelerGeometryImpl::createRenderer()
{
  // A failed allocation yields null instead of throwing, which leaves the geometry without a
  // renderer.
  return new (std::nothrow) OdBrepRendererImpl;
}

void OdModelerGeometryImpl::getTessellationParams(TessellationParams& params)
{
  // The record is module-wide, so every object of the class reads and writes the same values.
  params = gTessellationParams;
}

void OdModelerGeometryImpl::setTessellationParams(const TessellationParams* pParams)
{
  if (pParams)
    gTessellationParams = *pParams;
}

OdBrepRendererImpl* OdModelerGeometryImpl::getBrepRenderer()
{
  // Without a renderer the cached B-rep is dropped too, so no stale body is kept.
  if (!m_pRenderer)
  {
    m_brep = OdBrBrep();
    return nullptr;
  }
  // The body is loaded into the renderer only while m_brep is null. purgeCacheData nulls it, which
  // makes the next call load the current body again.
  if (m_brep.isNull() && brep(m_brep))
  {
    // A null subent type with index 0 addresses the whole body.
    OdDbBaseFullSubentPath path(OdDb::kNullSubentType, 0);
    m_brep.setSubentPath(m_brep, path);
    m_pRenderer->setBrep(m_brep);
  }
  return m_pRenderer;
}

bool OdModelerGeometryImpl::setDeviation(double deviation)
{
  if (!m_pRenderer)
    return false;
  // In lazy mode, or with facet resolution off, the deviation is left to each draw.
  if (!gTessellationParams.facetResolutionEnabled || gTessellationParams.lazyDeviationMode)
    return false;
  double angle = 0.0;
  // A deviation that cannot be turned into a normal tolerance is refused with no change.
  if (!deviationToNormalTolerance(deviation, angle))
    return false;
  // A change of no more than 1e-10 keeps the cached tessellation. A larger change writes the
  // module-wide record but purges only this object's caches.
  if (std::fabs(angle - gTessellationParams.normalTolerance) > 1e-10)
  {
    gTessellationParams.normalTolerance = angle;
    purgeCacheData();
  }
  return true;
}

bool OdModelerGeometryImpl::worldDraw(OdGiCommonDraw* pWd, OdUInt32 geomType, const NumIsolines* pNumIsolines)
{
  if (!m_pRenderer)
    return true;
  OdBrepRendererImpl* renderer = getBrepRenderer();
  enableCache();
  if (pNumIsolines)
  {
    // The renderer's isolines type takes V before U. A request of numU 4 and numV 2 therefore
    // reaches the renderer as (2, 4).
    const OdBrepRendererImpl::NumIsolines swapped(pNumIsolines->numV, pNumIsolines->numU);
    return renderer->draw(pWd, geomType, &swapped);
  }
  if (gTessellationParams.lazyDeviationMode)
  {
    TessellationParams trParams = gTessellationParams;
    // The draw counts as shaded when bit 4 or bit 0x20 is set. For example, geomType 0x24 is
    // shaded and geomType 1 is not.
    const bool shaded = (geomType & 4) != 0 || (geomType & 0x20) != 0;
    if (trParams.facetResolutionEnabled && shaded)
      renderer->setLazyDeviation(drawFacetResolution(pWd));
    else
      renderer->setLazyDeviation(0.0);
    renderer->setTessellationParams(&trParams);
  }
  return renderer->draw(pWd, geomType, nullptr);
}

void OdModelerGeometryImpl::calcDeviation(OdGiCommonDraw* pDraw, TessellationParams* pParams, bool useReferencePoint)
{
  if (!pDraw || !pParams)
    return;
  // The surface tolerance is the facet deviation divided by the drawing's facet resolution. A
  // deviation of 0.5 with FACETRES 2 gives 0.25.
  const double facetResolution = drawFacetResolution(pDraw);
  OdGePoint3d ptSurface = OdGePoint3d::kOrigin;
  // Without a renderer, or when not asked to, the deviation is measured at the origin.
  if (useReferencePoint && m_pRenderer)
    m_pRenderer->getReferencePoint(ptSurface);
  const double dev = pDraw->deviation(kOdGiMaxDevForFacet, ptSurface);
  if (std::fabs(dev) > 1e-10)
    pParams->surfaceTolerance = dev / facetResolution;
}

void OdModelerGeometryImpl::transformBy(const OdGeMatrix3d& xform)
{
  // The body moves first, and the renderer then gets the same matrix so that its drawn copy stays
  // in step.
  OdModelerGeometryNRImpl::transformBy(xform);
  if (m_pRenderer)
    m_pRenderer->transform(xform);
}

OdResult OdModelerGeometryImpl::setMaterialResolver(const OdMaterialResolver* pResolver)
{
  // A null resolver clears both the renderer's table and the body's material map before the base
  // class sees it.
  if (m_pRenderer)
    m_pRenderer->m_pMaterialTable = pResolver ? pResolver->m_pResolutionTable : nullptr;
  if (m_pAcisFile)
  {
    if (pResolver)
      m_pAcisFile->materialMap() = pResolver->m_materialMap;
    else
      m_pAcisFile->materialMap().clear();
  }
  OdModelerGeometryNRImpl::setMaterialResolver(pResolver);
  return eOk;
}

OdResult OdModelerGeometryImpl::reloadWithSourceFile(const OdModelerGeometry* pSource)
{
  // A source of another class is refused before anything changes.
  const OdModelerGeometryImpl* other = dynamic_cast<const OdModelerGeometryImpl*>(pSource);
  if (!other)
    return eInvalidInput;
  if (!other->m_pAcisFile)
  {
    static std::atomic<bool> reported(false);
    // exchange returns the previous value, so only the first call in the process asserts. Every
    // such call returns eOk and leaves this body as it was.
    if (!reported.exchange(true))
      OdAssert("Invalid Execution.", "ModelerGeometryNR/ModelerGeometryImpl", __LINE__);
    return eOk;
  }
  // The source file is set only for this round trip. The first in call, given no stream, supplies
  // the version, and the body is then written at that version into memory and read back.
  setSourceFile(other->m_pAcisFile);
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  int version = 0;
  OdResult res = in(nullptr, &version, false);
  if (res == eOk)
    res = out(stream.get(), version, false);
  if (res == eOk)
  {
    // Writing leaves the stream at its end; without the rewind, the read would find nothing.
    stream->rewind();
    res = in(stream.get(), nullptr, false);
  }
  // The source file is reset whatever the result.
  setSourceFile(nullptr);
  return res;
}

bool OdModelerGeometryImpl::forwardToRenderer(void* pArg1, void* pArg2, void* pArg3)
{
  OdBrepRendererImpl* renderer = getBrepRenderer();
  return renderer ? renderer->query(pArg1, pArg2, pArg3) : false;
}

void OdModelerGeometryImpl::purgeCacheData()
{
  m_brep = OdBrBrep();
  OdModelerGeometryNRImpl::purgeCacheData();
}

void OdModelerGeometryImpl::enableCache()
{
  if (!m_pRenderer)
    return;
  try
  {
    m_pRenderer->enableCache();
  }
  catch (...)
  {
  }
}

void OdModelerGeometryImpl::disableCache(bool clear)
{
  if (!m_pRenderer)
    return;
  try
  {
    m_pRenderer->disableCache(clear);
  }
  catch (...)
  {
  }
}

bool OdModelerGeometryImpl::isCacheEnabled() const
{
  if (!m_pRenderer)
    return false;
  try
  {
    return m_pRenderer->isCacheEnabled();
  }
  catch (...)
  {
    return false;
  }
}

OdResult OdModelerGeometryImpl::takeResultBodies(OdRxObjectPtr pResult)
{
  // cast goes through queryX, so an object of another class gives null here.
  OdSmartPtr<OdModelerGeometryImpl> result = OdModelerGeometryImpl::cast(pResult.get());
  if (result.isNull())
    return eNotThatKindOfClass;
  return takeBodyFrom(result.get());
}

namespace
{
// A request fit to run: its section and settings, an array for each output it asks for, an entity of a class with
// a modeler body.
bool usableSectionRequest(const SectionGeometryRequest& request, const OdDbEntity* pEntity)
{
  if (!request.m_pSection || request.m_pSettings.isNull() || !pEntity)
    return false;
  // Each output the request asks for needs an array to receive it.
  if ((request.m_bMakePart2 && !request.m_pPart2Entities) || (request.m_bMakePart1 && !request.m_pPart1Entities) ||
      (request.m_bMakeBoundary && !request.m_pBoundaryEntities) || (request.m_bMakeFill && !request.m_pFillEntities))
    return false;
  return pEntity->isKindOf(OdDb3dSolid::desc()) || pEntity->isKindOf(OdDbSurface::desc()) ||
         pEntity->isKindOf(OdDbRegion::desc()) || pEntity->isKindOf(OdDbBody::desc());
}
}  // namespace

OdResult OdModelerGeometryImpl::generateSectionGeometry(SectionGeometryRequest& request, OdDbEntity* pEntity,
                                                        bool* pFlag)
{
  if (!usableSectionRequest(request, pEntity))
    return eInvalidInput;
  try
  {
    // Only a plane section with exactly two vertices runs the helper; every other request goes
    // straight to finishing.
    if (request.m_pSection->state() == OdDbSection::kPlane && request.m_pSection->numVertices() == 2)
    {
      MGImplDbSectionHelper helper(&request, this, pEntity);
      helper.run();
    }
    return finishSectionGeometry(this, request, pEntity, pFlag);
  }
  catch (const OdError& e)
  {
    // An OdError becomes its code, and any other exception becomes eInvalidContext.
    return e.code();
  }
  catch (...)
  {
    return eInvalidContext;
  }
}

OdResult OdModelerGeometryImpl::getRegionProperties(double& area) const
{
  if (bodyType() != 3)
    return eNotImplemented;
  MGImplPlanarBaseHelper helper;
  // OdResult eOk is 0, so any failure of the setup is returned as it stands.
  if (OdResult res = helper.initFromGeometry(this))
    return res;
  return helper.getArea(area);
}

OdResult OdModelerGeometryImpl::convertToMesh(const MeshFaceterSettings* pSettings, OdArray<OdGePoint3d>& vertices,
                                              OdArray<OdInt32>& faces, OdGiFaceData*& pFaceData)
{
  TessellationParams prevParams(false), newParams(true);
  if (pSettings)
  {
    // The current record is saved and replaced for this call only. It is restored on both the
    // normal and the exception path.
    getTessellationParams(prevParams);
    newParams.maxGridLines = pSettings->faceterMaxGrid;
    newParams.maxFacetEdgeLength = pSettings->faceterMaxEdgeLength;
    newParams.normalTolerance = pSettings->faceterDevNormal;
    newParams.surfaceTolerance = pSettings->faceterDevSurface;
    newParams.gridAspectRatio = pSettings->faceterGridRatio;
    newParams.facetResolutionEnabled = false;
    newParams.lazyDeviationMode = true;
    setTessellationParams(&newParams);
  }
  ModelerGeometryUtilsTD::MeshCollector_Dummy collector(0);
  bool ok = false;
  try
  {
    ok = worldDraw(&collector, OdBrepRendererImpl::kShaded, nullptr);
  }
  catch (...)
  {
    // The module's record goes back before the failure is passed on.
    if (pSettings)
      setTessellationParams(&prevParams);
    throw;
  }
  if (pSettings)
    setTessellationParams(&prevParams);
  // A failed draw returns before the collector is read, so the outputs are untouched.
  if (!ok)
    return eDegenerateGeometry;
  collector.getMesh(vertices, faces, pFaceData);
  return eOk;
}
