// OdGiGeometrySimplifier: the last stage of the conveyor, where primitives arrive in output coordinates and are
// broken into polylines and polygons; a device captures what it needs by overriding the procs.
#ifndef OD_GI_GEOMETRY_SIMPLIFIER_H
#define OD_GI_GEOMETRY_SIMPLIFIER_H

#include "GiConveyorContext.h"
#include "GiPrimitiveData.h"
#include "Ge/GePoint3d.h"

#include <vector>

class OdGiGeometrySimplifier
{
public:
  virtual ~OdGiGeometrySimplifier() = default;

  void setDrawContext(OdGiConveyorContext* context) { m_drawContext = context; }
  OdGiConveyorContext* drawContext() const { return m_drawContext; }

  // A polyline: to polylineOut.
  virtual void polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                            const OdGeVector3d* extrusion = nullptr, OdGsMarker baseSubEntMarker = -1);
  // A shell (face list: a count, then as many vertex indices; a negative count is a hole of the face before):
  // shaded (render mode 3 and above) each face with its holes is cut into triangles for triangleOut; otherwise
  // each face that is no hole goes to polygonOut, its hole loops dropped. Faces that cannot be cut are skipped.
  virtual void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                         const OdInt32* faceList, const OdGiEdgeData* edgeData = nullptr,
                         const OdGiFaceData* faceData = nullptr, const OdGiVertexData* vertexData = nullptr);
  // The outputs; ours draw nothing.
  virtual void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList);
  virtual void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr);
  // One triangle of a shaded shell by its three vertex indices, running as its face does; to polygonOut here.
  virtual void triangleOut(const OdInt32* vertices, const OdGeVector3d* normal);

  // How shells come out: 3 (flat shaded) and above as triangles.
  int m_renderMode = 0;

private:
  void triangulateFace(const OdInt32* faceList, OdInt32 at, OdInt32 end, const OdGeVector3d* normal);
  bool fanConvex(const OdInt32* loop, size_t n, const OdGeVector3d* normal);

  OdGiConveyorContext* m_drawContext = nullptr;
  const OdGePoint3d* m_vertices = nullptr;
  OdInt32 m_numVertices = 0;
};

#endif
