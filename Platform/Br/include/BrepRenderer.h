// OdBrepRendererImpl: draws and tessellates the body of a Br view, shaded or as edges and isolines, with a cache of
// its tessellation.
#pragma once

#include "BrBrep.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"
#include "MaterialResolver.h"
#include "OdaCommon.h"
#include "TessellationParams.h"

#include <memory>
#include <vector>
#include <new>
#include <utility>

class OdGeExtents3d;
struct BrRenderCache;
class OdGiCommonDraw;
class OdGiViewportDraw;

class OdBrepRendererImpl
{
public:
  // Isoline counts of a draw: first the curves of constant v, then those of constant u.
  typedef std::pair<OdUInt32, OdUInt32> NumIsolines;

  // What a draw draws, by bits: 1 the edges, 2 the isolines, 4 or 0x20 the faces shaded.
  enum GeometryBits
  {
    kEdges = 0x1,
    kIsolines = 0x2,
    kShaded = 0x4,
    kShadedToo = 0x20
  };

  // Queries of forwardToRenderer, by the code that its first argument points to (an OdUInt32).
  enum Query
  {
    // The second argument points to an OdUInt64 that takes the triangles of the cached tessellation, the third
    // to one that takes its vertices; false without a cached tessellation.
    kQueryCachedMesh = 1,
    // Faces the last tessellation could not mesh: the second argument points to an OdUInt64 that takes how many,
    // the third to an OdGsMarker that takes the index of the first (from 1; 0 when there is none).
    kQueryUnmeshedFaces = 2
  };

  OdBrepRendererImpl();
  virtual ~OdBrepRendererImpl();
  OdBrepRendererImpl(const OdBrepRendererImpl&) = delete;
  OdBrepRendererImpl& operator=(const OdBrepRendererImpl&) = delete;

  // Made in the platform's heap; the nothrow form answers null when no memory is left (or a test says so).
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;

  // The body to draw (the brep's data must outlive its use here). A body other than the one held drops the cache.
  virtual void setBrep(const OdBrBrep& brep);
  // The tessellation cache: while it is on the last tessellation is kept for the next draws; switching it off
  // with clearing drops it, and so does any draw while it is off.
  virtual void enableCache();
  virtual void disableCache(bool clear);
  virtual bool isCacheEnabled() const;
  // The first record given is the module's: it is read at every draw through its address. A record given later
  // is copied and steers the next draw only.
  virtual void setTessellationParams(const TessellationParams* pParams);
  // Draws by the geometry bits; with isoline counts the isolines are drawn with them, else with the draw's own
  // count. False when the body cannot be tessellated or the draw was aborted.
  virtual bool draw(OdGiCommonDraw* pDraw, OdUInt32 geometryBits, const NumIsolines* pNumIsolines);
  // The outline of the shaded body seen along the viewport's direction, as polylines.
  virtual bool drawSilhouettes(OdGiViewportDraw* pDraw);
  // Moves what is cached (the body itself was moved by its owner); nothing when nothing is cached.
  virtual void transform(const OdGeMatrix3d& xform);
  // See Query; false for unknown codes and null arguments.
  virtual bool query(void* pArg1, void* pArg2, void* pArg3);
  // The box of the tessellated body (tessellated when nothing is cached); the flags are not used. Left as it was
  // when there is nothing to bound.
  virtual void getExtents(OdGeExtents3d& extents, int flags);
  // The centre of the extents; the origin when there is nothing to bound.
  virtual void getReferencePoint(OdGePoint3d& point);

  // The facet resolution of shaded draws whose record gives no surface tolerance: the deflection becomes the
  // draw's facet deviation divided by it. 0 switches it off.
  void setLazyDeviation(double facetResolution);

  // Set directly by the owner; null resolves every material through the draw's context.
  const OdMaterialResolutionTable* m_pMaterialTable = nullptr;

private:
  const TessellationParams& paramsForDraw();
  // The tessellation for the draw's settings, made when none is cached for them; null when the body cannot be
  // tessellated.
  BrRenderCache* tessellationFor(OdGiCommonDraw* pDraw, const TessellationParams& params);

  OdBrBrep m_brep;
  const TessellationParams* m_pModuleParams = nullptr;
  TessellationParams m_nextParams{true};
  bool m_bNextParams = false;
  double m_lazyDeviation = 0.0;
  bool m_bCache = false;
  std::unique_ptr<BrRenderCache> m_pCache;
  // The indices of the faces the last tessellation left without triangles.
  std::vector<OdGsMarker> m_unmeshed;
};

// What tests see of renderers and how they make them fail.
namespace OdBrepRendererTestHooks
{
  struct Record
  {
    int created = 0;
    int setBrepCalls = 0;
    int cacheOnCalls = 0;
    int cacheOffCalls = 0;
    bool lastClearFlag = false;
    const TessellationParams* lastParamsPointer = nullptr;
    int draws = 0;
    OdUInt32 lastGeometryBits = 0;
    bool lastHadIsolines = false;
    OdBrepRendererImpl::NumIsolines lastIsolines{0, 0};
    // The record the last draw went by, and the lazy facet resolution then.
    TessellationParams lastDrawParams{true};
    double lastLazyDeviation = 0.0;
    int transforms = 0;
    int tessellations = 0;
    // Tessellations whose faces the classic mesher meshed again, the first having left one without triangles.
    int classicTessellations = 0;
    int silhouetteDraws = 0;
  };
  const Record& record();
  void reset();
  // The next n creations through the nothrow form give null.
  void failCreations(int n);
  // Every cache call throws (an exception that is not an OdError) while set.
  void setCacheCallsThrow(bool bThrow);
  // Every draw answers false, drawing nothing, while set.
  void setDrawsFail(bool bFail);
  // The first mesher's run leaves the face of the index (from 1, 0 none) without triangles while set, as it leaves
  // some faces, so that the classic mesher takes over.
  void setFirstMesherLeavesFace(int index);
}
