// The renderer's tessellation.
#include "BrRenderMesh.h"

#include "GiCommonDraw.h"

OdGeExtents3d BrRenderCache::extents() const
{
  OdGeExtents3d box;
  for (const BrFaceMesh& face : faces)
    box.addPoints(face.points);
  for (const BrEdgeLine& line : edges)
    box.addPoints(line.points);
  return box;
}

void BrRenderCache::transformBy(const OdGeMatrix3d& xform)
{
  auto move = [&](OdGePoint3dArray& points) {
    for (OdGePoint3d& p : points)
      p.transformBy(xform);
  };
  for (BrFaceMesh& face : faces)
    move(face.points);
  for (BrEdgeLine& line : edges)
    move(line.points);
  for (BrEdgeLine& line : isolines)
    move(line.points);
  placement.preMultBy(xform);
}

BrMeshSettings brMeshSettings(const TessellationParams& params, double, const OdGiCommonDraw*, const OdGePoint3d&)
{
  BrMeshSettings settings;
  settings.deflection = params.surfaceTolerance;
  return settings;
}

std::unique_ptr<BrRenderCache> brTessellate(const OdBrBrep&, const BrMeshSettings& settings)
{
  std::unique_ptr<BrRenderCache> cache(new BrRenderCache);
  cache->settings = settings;
  return cache;
}

void brMakeIsolines(BrRenderCache& cache, const OdBrepRendererImpl::NumIsolines& counts)
{
  cache.hasIsolines = true;
  cache.isolineCounts = counts;
  cache.isolines.clear();
}
