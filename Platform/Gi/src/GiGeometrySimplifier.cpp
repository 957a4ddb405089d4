// The geometry simplifier's default handling of primitives.
#include "GiGeometrySimplifier.h"

#include <cstdlib>
#include <vector>

void OdGiGeometrySimplifier::polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d*,
                                          const OdGeVector3d*, OdGsMarker) {
  polylineOut(numPoints, vertexList);
}

void OdGiGeometrySimplifier::shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                       const OdInt32* faceList, const OdGiEdgeData*, const OdGiFaceData* faceData,
                                       const OdGiVertexData*) {
  if (!vertexList || !faceList) return;
  std::vector<OdGePoint3d> polygon;
  OdInt32 entry = 0;
  for (OdInt32 at = 0; at < faceListSize; ++entry) {
    const OdInt32 count = faceList[at];
    const OdInt32 length = std::abs(count);
    if (at + length >= faceListSize) return;  // a count that runs past the list ends it
    if (count > 0) {
      polygon.clear();
      for (OdInt32 k = 1; k <= length; ++k) {
        const OdInt32 index = faceList[at + k];
        if (index >= 0 && index < numVertices) polygon.push_back(vertexList[index]);
      }
      const OdGeVector3d* normal = faceData && faceData->normals() ? &faceData->normals()[entry] : nullptr;
      polygonOut(static_cast<OdInt32>(polygon.size()), polygon.data(), normal);
    }
    at += length + 1;
  }
}

void OdGiGeometrySimplifier::polylineOut(OdInt32, const OdGePoint3d*) {}

void OdGiGeometrySimplifier::polygonOut(OdInt32, const OdGePoint3d*, const OdGeVector3d*) {}
