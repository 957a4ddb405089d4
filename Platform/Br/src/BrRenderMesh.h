// The renderer's tessellation of a body: per face a triangle mesh with its traits, per edge a polyline, and what
// isolines need (internal to the B-rep library).
#pragma once

#include "BrepRenderer.h"
#include "CmColorBase.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GePoint3dArray.h"
#include "GiMaterial.h"
#include "OdArray.h"

#include <memory>
#include <vector>

class OdGiCommonDraw;

// How fine a tessellation is: the largest distance to the surface, the largest angle between the normals of
// neighbouring facets (radians) and the longest facet edge (0: any).
struct BrMeshSettings
{
  double deflection = 0.0;
  double angle = 0.5;
  double maxEdgeLength = 0.0;

  bool operator==(const BrMeshSettings& o) const
  {
    return deflection == o.deflection && angle == o.angle && maxEdgeLength == o.maxEdgeLength;
  }
};

struct BrFaceMesh
{
  OdGePoint3dArray points;
  // Face list of triangles: 3 and three indices into points each.
  OdArray<OdInt32> faceList;
  OdGsMarker marker = 0;
  bool hasColor = false;
  OdCmEntityColor color;
  bool hasMaterial = false;
  OdUInt64 materialId = 0;
  bool hasMapper = false;
  OdGiMapper mapper;
};

struct BrEdgeLine
{
  OdGePoint3dArray points;
  OdGsMarker marker = 0;
  bool hasColor = false;
  OdCmEntityColor color;
};

// The geometry the isolines are cut from; kept with the cache.
struct BrIsolineSource;

struct BrRenderCache
{
  BrMeshSettings settings;
  std::vector<BrFaceMesh> faces;
  std::vector<BrEdgeLine> edges;
  // Isolines of the last counts asked, per face.
  bool hasIsolines = false;
  OdBrepRendererImpl::NumIsolines isolineCounts{0, 0};
  std::vector<BrEdgeLine> isolines;
  std::shared_ptr<BrIsolineSource> isolineSource;
  // Moves applied to the cache since it was made.
  OdGeMatrix3d placement;
  // The faces were meshed again by the classic mesher (the first left one without triangles).
  bool classic = false;

  OdGeExtents3d extents() const;
  void transformBy(const OdGeMatrix3d& xform);
};

// The settings of a draw from its record, the lazy facet resolution and the draw (whose facet deviation counts
// near the point given).
BrMeshSettings brMeshSettings(const TessellationParams& params, double lazyDeviation, const OdGiCommonDraw* pDraw,
                              const OdGePoint3d& near);
// The renderer's test hook: the face of the index (from 1, 0 none) that the first mesher's run leaves without triangles.
int brFirstMesherLeavesFace();
// The tessellation of the body; null when it cannot be tessellated.
std::unique_ptr<BrRenderCache> brTessellate(const OdBrBrep& brep, const BrMeshSettings& settings);
// The silhouette of each face's triangles seen along the view direction (body coordinates): the chains of mesh
// edges whose two triangles face opposite ways, one line per chain with the face's marker and colour.
std::vector<BrEdgeLine> brSilhouettes(const BrRenderCache& cache, const OdGeVector3d& viewDir);
// The isolines of every face of the cache for the counts.
void brMakeIsolines(BrRenderCache& cache, const OdBrepRendererImpl::NumIsolines& counts);
