// OdBrepRendererImpl: the protocol around the tessellation: the body, the parameter records, the cache, the draws
// and the test hooks.
#include "BrepRenderer.h"

#include "BrRenderMesh.h"
#include "GiCommonDraw.h"
#include "OdAlloc.h"

#include <stdexcept>

namespace
{
// A single process-wide state shared by the test hooks and every renderer: counters in record,
// plus switches that make allocation, cache calls or draws fail.
struct HookState
{
  OdBrepRendererTestHooks::Record record;
  int failCreations = 0;
  bool cacheCallsThrow = false;
  bool drawsFail = false;
  int firstMesherLeavesFace = 0;
};

// Created on first use; reset() replaces it with a default-constructed value, zeroing every
// counter and switch together.
HookState& hooks()
{
  static HookState state;
  return state;
}

// Called first in each cache method, so a throwing call changes no counter and no renderer state.
void throwIfCacheCallsThrow()
{
  if (hooks().cacheCallsThrow)
    throw std::runtime_error("renderer cache call failed (test hook)");
}

// Each face after its own colour, material, mapper and marker; what the face does not carry stays as the draw had
// it, and the draw gets its traits back at the end.
class TraitsScope
{
public:
  // Captures the draw's colour, material and marker, and copies the mapper only when the draw has
  // one, so restore() can put back exactly what was found.
  explicit TraitsScope(OdGiSubEntityTraits& traits)
    : m_traits(traits), m_color(traits.trueColor()), m_material(traits.material()), m_marker(traits.selectionMarker())
  {
    if (const OdGiMapper* mapper = traits.mapper())
    {
      m_mapper = *mapper;
      m_hasMapper = true;
    }
  }
  // Restoring here as well covers early returns, such as an abort partway through the faces in
  // draw().
  ~TraitsScope() { restore(); }

  // Falls back to the captured draw values rather than the previous face's, so one face's colour,
  // material or mapper never carries over to the next. The marker is always taken from the face.
  void apply(const BrFaceMesh& face, OdDbStub* material)
  {
    m_traits.setTrueColor(face.hasColor ? face.color : m_color);
    m_traits.setMaterial(face.hasMaterial ? material : m_material);
    if (face.hasMapper)
      m_traits.setMapper(&face.mapper);
    else
      m_traits.setMapper(m_hasMapper ? &m_mapper : nullptr);
    m_traits.setSelectionMarker(face.marker);
  }
  // Sets only the colour and marker; material and mapper stay as the last face or restore() left
  // them.
  void apply(const BrEdgeLine& line)
  {
    m_traits.setTrueColor(line.hasColor ? line.color : m_color);
    m_traits.setSelectionMarker(line.marker);
  }
  void restore()
  {
    m_traits.setTrueColor(m_color);
    m_traits.setMaterial(m_material);
    m_traits.setMapper(m_hasMapper ? &m_mapper : nullptr);
    m_traits.setSelectionMarker(m_marker);
  }

private:
  OdGiSubEntityTraits& m_traits;
  OdCmEntityColor m_color;
  OdDbStub* m_material;
  OdGsMarker m_marker;
  OdGiMapper m_mapper;
  bool m_hasMapper = false;
};

// Lines with fewer than two points are skipped without touching the traits.
void drawLines(OdGiCommonDraw& draw, TraitsScope& traits, const std::vector<BrEdgeLine>& lines)
{
  for (const BrEdgeLine& line : lines)
  {
    if (line.points.size() < 2)
      continue;
    traits.apply(line);
    draw.rawGeometry().polyline(static_cast<OdInt32>(line.points.size()), line.points.getPtr());
  }
}
}  // namespace

const OdBrepRendererTestHooks::Record& OdBrepRendererTestHooks::record()
{
  return hooks().record;
}

void OdBrepRendererTestHooks::reset()
{
  hooks() = HookState();
}

void OdBrepRendererTestHooks::failCreations(int n)
{
  hooks().failCreations = n;
}

void OdBrepRendererTestHooks::setCacheCallsThrow(bool bThrow)
{
  hooks().cacheCallsThrow = bThrow;
}

void OdBrepRendererTestHooks::setDrawsFail(bool bFail)
{
  hooks().drawsFail = bFail;
}

void OdBrepRendererTestHooks::setFirstMesherLeavesFace(int index)
{
  hooks().firstMesherLeavesFace = index;
}

int brFirstMesherLeavesFace()
{
  return hooks().firstMesherLeavesFace;
}

void* OdBrepRendererImpl::operator new(size_t size)
{
  void* p = ::odrxAlloc(size);
  if (!p)
    throw std::bad_alloc();
  return p;
}

// While failCreations is positive, each nothrow allocation counts it down and answers null. No
// object is constructed then, so record.created stays unchanged.
void* OdBrepRendererImpl::operator new(size_t size, const std::nothrow_t&) noexcept
{
  if (hooks().failCreations > 0)
  {
    --hooks().failCreations;
    return nullptr;
  }
  return ::odrxAlloc(size);
}

void OdBrepRendererImpl::operator delete(void* p) noexcept
{
  ::odrxFree(p);
}

void OdBrepRendererImpl::operator delete(void* p, const std::nothrow_t&) noexcept
{
  ::odrxFree(p);
}

OdBrepRendererImpl::OdBrepRendererImpl()
{
  ++hooks().record.created;
}

OdBrepRendererImpl::~OdBrepRendererImpl() = default;

// The cache is dropped when the body differs or only one of the two is null; setting the same body
// again keeps the tessellation.
void OdBrepRendererImpl::setBrep(const OdBrBrep& brep)
{
  ++hooks().record.setBrepCalls;
  if (!m_brep.isEqualTo(&brep) || m_brep.isNull() != brep.isNull())
    m_pCache.reset();
  m_brep = brep;
}

void OdBrepRendererImpl::enableCache()
{
  throwIfCacheCallsThrow();
  ++hooks().record.cacheOnCalls;
  m_bCache = true;
}

// Without clear, the existing cache is still used by the next draw, which then drops it because
// caching is off.
void OdBrepRendererImpl::disableCache(bool clear)
{
  throwIfCacheCallsThrow();
  ++hooks().record.cacheOffCalls;
  hooks().record.lastClearFlag = clear;
  m_bCache = false;
  if (clear)
    m_pCache.reset();
}

bool OdBrepRendererImpl::isCacheEnabled() const
{
  throwIfCacheCallsThrow();
  return m_bCache;
}

// The first non-null record becomes the module record, kept by pointer. Later calls with that same
// pointer cancel any pending one-shot record, and a null pointer is ignored.
void OdBrepRendererImpl::setTessellationParams(const TessellationParams* pParams)
{
  hooks().record.lastParamsPointer = pParams;
  if (!pParams)
    return;
  if (!m_pModuleParams)
  {
    m_pModuleParams = pParams;
    return;
  }
  // A record other than the module's may die with its caller: it is copied.
  m_bNextParams = pParams != m_pModuleParams;
  if (m_bNextParams)
    m_nextParams = *pParams;
}

void OdBrepRendererImpl::setLazyDeviation(double facetResolution)
{
  m_lazyDeviation = facetResolution;
}

// A one-shot record is answered once and then forgotten; after that come the module record, then a
// default.
const TessellationParams& OdBrepRendererImpl::paramsForDraw()
{
  static const TessellationParams kDefault(true);
  if (m_bNextParams)
  {
    m_bNextParams = false;
    return m_nextParams;
  }
  return m_pModuleParams ? *m_pModuleParams : kDefault;
}

// Hook data is recorded, and the one-shot parameters consumed, before any early return, so a
// failed or empty draw still uses them up. A null body draws nothing and succeeds.
bool OdBrepRendererImpl::draw(OdGiCommonDraw* pDraw, OdUInt32 geometryBits, const NumIsolines* pNumIsolines)
{
  OdBrepRendererTestHooks::Record& rec = hooks().record;
  ++rec.draws;
  rec.lastGeometryBits = geometryBits;
  rec.lastHadIsolines = pNumIsolines != nullptr;
  if (pNumIsolines)
    rec.lastIsolines = *pNumIsolines;
  const TessellationParams params = paramsForDraw();
  rec.lastDrawParams = params;
  rec.lastLazyDeviation = m_lazyDeviation;
  if (hooks().drawsFail || !pDraw)
    return false;
  if (m_brep.isNull())
    return true;
  if (!tessellationFor(pDraw, params))
    return false;
  BrRenderCache& cache = *m_pCache;

  TraitsScope traits(pDraw->subEntityTraits());
  OdGiGeometry& geometry = pDraw->rawGeometry();
  if (geometryBits & (kShaded | kShadedToo))
  {
    OdGiContext* context = pDraw->context();
    OdRxObject* database = context ? context->database() : nullptr;
    for (const BrFaceMesh& face : cache.faces)
    {
      // On abort the method returns at once; the scope's destructor restores the traits and the
      // cache is kept even when caching is off.
      if (pDraw->regenAbort())
        return false;
      if (face.faceList.isEmpty())
        continue;
      OdDbStub* material = nullptr;
      if (face.hasMaterial)
      {
        // The renderer's material table is looked up first, then the context. Without a table
        // entry or a context, the material stays null.
        auto it = m_pMaterialTable ? m_pMaterialTable->find(face.materialId) : OdMaterialResolutionTable::const_iterator();
        if (m_pMaterialTable && it != m_pMaterialTable->end())
          material = it->second;
        else if (context)
          material = context->getStubByMaterialId(database, face.materialId);
      }
      traits.apply(face, material);
      geometry.shell(static_cast<OdInt32>(face.points.size()), face.points.getPtr(),
                     static_cast<OdInt32>(face.faceList.size()), face.faceList.getPtr());
    }
  }
  if (geometryBits & kEdges)
    drawLines(*pDraw, traits, cache.edges);
  if (geometryBits & kIsolines)
  {
    // Without explicit counts, the draw's isoline number is used in both directions.
    const NumIsolines counts =
        pNumIsolines ? *pNumIsolines : NumIsolines(pDraw->numberOfIsolines(), pDraw->numberOfIsolines());
    // Isolines are rebuilt only when none are cached or the counts changed.
    if (!cache.hasIsolines || cache.isolineCounts != counts)
      brMakeIsolines(cache, counts);
    drawLines(*pDraw, traits, cache.isolines);
  }
  traits.restore();
  const bool aborted = pDraw->regenAbort();
  // With caching off, each draw tessellates anew and drops the result when it is done.
  if (!m_bCache)
    m_pCache.reset();
  return !aborted;
}

// The previous mesh's centre (the origin when there is none) goes into the settings. The body is
// tessellated again only when the settings differ. The indices of faces left without triangles are
// rebuilt from their markers: markers 1 to 4 give 0, and 9 gives 2.
BrRenderCache* OdBrepRendererImpl::tessellationFor(OdGiCommonDraw* pDraw, const TessellationParams& params)
{
  OdBrepRendererTestHooks::Record& rec = hooks().record;
  OdGePoint3d near;
  if (m_pCache)
    near = m_pCache->extents().center();
  const BrMeshSettings settings = brMeshSettings(params, m_lazyDeviation, pDraw, near);
  if (!m_pCache || !(m_pCache->settings == settings))
  {
    ++rec.tessellations;
    m_pCache = brTessellate(m_brep, settings);
    if (m_pCache && m_pCache->classic)
      ++rec.classicTessellations;
    m_unmeshed.clear();
    if (m_pCache)
      for (const BrFaceMesh& face : m_pCache->faces)
        if (face.faceList.isEmpty())
          m_unmeshed.push_back((face.marker - 1) / 4);
  }
  return m_pCache.get();
}

// Consumes the one-shot parameters before the null checks, as draw() does, and needs a
// tessellation to derive the silhouettes.
bool OdBrepRendererImpl::drawSilhouettes(OdGiViewportDraw* pDraw)
{
  ++hooks().record.silhouetteDraws;
  const TessellationParams params = paramsForDraw();
  if (!pDraw || hooks().drawsFail || m_brep.isNull())
    return false;
  BrRenderCache* cache = tessellationFor(pDraw, params);
  if (!cache)
    return false;
  // The view in the body's coordinates, where the tessellation lies.
  OdGeVector3d view = pDraw->viewport().viewDir();
  view.transformBy(pDraw->geometry().getWorldToModelTransform());
  const std::vector<BrEdgeLine> lines = brSilhouettes(*cache, view);
  TraitsScope traits(pDraw->subEntityTraits());
  drawLines(*pDraw, traits, lines);
  traits.restore();
  const bool aborted = pDraw->regenAbort();
  if (!m_bCache)
    m_pCache.reset();
  return !aborted;
}

// Moves only the cached mesh, leaving its settings and the body as they are, so later draws with
// the same settings reuse the moved mesh. Without a cache nothing happens.
void OdBrepRendererImpl::transform(const OdGeMatrix3d& xform)
{
  ++hooks().record.transforms;
  if (m_pCache)
    m_pCache->transformBy(xform);
}

// pArg1 points to the query code, and the answers go to pArg2 and pArg3; any null argument answers
// false.
bool OdBrepRendererImpl::query(void* pArg1, void* pArg2, void* pArg3)
{
  if (!pArg1 || !pArg2 || !pArg3)
    return false;
  switch (*static_cast<const OdUInt32*>(pArg1))
  {
  case kQueryCachedMesh:
  {
    if (!m_pCache)
      return false;
    OdUInt64 triangles = 0, vertices = 0;
    for (const BrFaceMesh& face : m_pCache->faces)
    {
      // Four face-list entries per triangle: a list of 8 entries counts 2 triangles.
      triangles += face.faceList.size() / 4;
      vertices += face.points.size();
    }
    *static_cast<OdUInt64*>(pArg2) = triangles;
    *static_cast<OdUInt64*>(pArg3) = vertices;
    return true;
  }
  case kQueryUnmeshedFaces:
    *static_cast<OdUInt64*>(pArg2) = m_unmeshed.size();
    *static_cast<OdGsMarker*>(pArg3) = m_unmeshed.empty() ? 0 : m_unmeshed.front();
    return true;
  default:
    return false;
  }
}

// Grows the given extents rather than replacing them. Without a cache, tessellates with the module
// record or the default, leaving any one-shot record pending, and keeps the result only when
// caching is on.
void OdBrepRendererImpl::getExtents(OdGeExtents3d& extents, int)
{
  if (m_brep.isNull())
    return;
  std::unique_ptr<BrRenderCache> temporary;
  const BrRenderCache* cache = m_pCache.get();
  if (!cache)
  {
    static const TessellationParams kDefault(true);
    temporary = brTessellate(m_brep, brMeshSettings(m_pModuleParams ? *m_pModuleParams : kDefault, 0.0, nullptr,
                                                    OdGePoint3d()));
    cache = temporary.get();
    if (m_bCache)
      m_pCache = std::move(temporary);
  }
  if (!cache)
    return;
  const OdGeExtents3d box = cache->extents();
  if (box.isValidExtents())
    extents.addExt(box);
}

// The box starts empty, so the centre is that of this body alone, or the origin when it has no
// valid extents.
void OdBrepRendererImpl::getReferencePoint(OdGePoint3d& point)
{
  OdGeExtents3d box;
  getExtents(box, 6);
  point = box.isValidExtents() ? box.center() : OdGePoint3d::kOrigin;
}
