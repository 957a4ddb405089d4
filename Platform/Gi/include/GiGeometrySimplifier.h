// OdGiGeometrySimplifier: the last stage of the conveyor, where primitives arrive in output coordinates and are
// broken into polylines and polygons; a device captures what it needs by overriding the procs.
#ifndef OD_GI_GEOMETRY_SIMPLIFIER_H
#define OD_GI_GEOMETRY_SIMPLIFIER_H

#include "GiConveyorContext.h"
#include "GiPrimitiveData.h"
#include "Ge/GePoint3d.h"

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
  // each face that is no hole to polygonOut, its hole loops dropped.
  virtual void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                         const OdInt32* faceList, const OdGiEdgeData* edgeData = nullptr,
                         const OdGiFaceData* faceData = nullptr, const OdGiVertexData* vertexData = nullptr);
  // The outputs; ours draw nothing.
  virtual void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList);
  virtual void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr);

private:
  OdGiConveyorContext* m_drawContext = nullptr;
};

#endif
