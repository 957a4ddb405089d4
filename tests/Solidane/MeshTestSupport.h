// A mesh as convertToMesh and the mesh collector hand it out, freeing the face data it was given.
#pragma once

#include "Ge/GePoint3d.h"
#include "ModelerGeometry.h"
#include "GiMaterial.h"
#include "GiPrimitiveData.h"
#include "OdArray.h"

#include <algorithm>

namespace solidanetest
{

struct CollectedMesh
{
  OdArray<OdGePoint3d> vertices;
  OdArray<OdInt32> faces;
  OdGiFaceData* faceData = nullptr;
  CollectedMesh() = default;
  CollectedMesh(const CollectedMesh&) = delete;
  CollectedMesh& operator=(const CollectedMesh&) = delete;
  ~CollectedMesh()
  {
    if (faceData)
    {
      delete[] faceData->trueColors();
      delete[] faceData->materials();
      delete[] faceData->mappers();
      delete faceData;
    }
  }
};

// The volume a mesh encloses, from the signed volumes of its triangles.
inline double meshVolumeOf(const CollectedMesh& m)
{
  double volume = 0;
  for (unsigned i = 0; i + 3 < m.faces.size(); i += m.faces[i] + 1)
  {
    if (m.faces[i] != 3)
      continue;
    const OdGeVector3d a = m.vertices[m.faces[i + 1]].asVector(), b = m.vertices[m.faces[i + 2]].asVector(),
                       c = m.vertices[m.faces[i + 3]].asVector();
    volume += a.dotProduct(b.crossProduct(c)) / 6;
  }
  return volume;
}

// The volume of the geometry's mesh; -1 when it has none.
inline double meshVolume(OdModelerGeometry& g)
{
  CollectedMesh m;
  return g.convertToMesh(nullptr, m.vertices, m.faces, m.faceData) == eOk ? meshVolumeOf(m) : -1;
}

// The box of the geometry's mesh: its lowest and highest corner; false when it has no mesh.
inline bool meshBox(OdModelerGeometry& g, OdGePoint3d& low, OdGePoint3d& high)
{
  CollectedMesh m;
  if (g.convertToMesh(nullptr, m.vertices, m.faces, m.faceData) != eOk || m.vertices.isEmpty())
    return false;
  low = high = m.vertices[0];
  for (const OdGePoint3d& p : m.vertices)
    for (int i = 0; i < 3; ++i)
    {
      low[i] = std::min(low[i], p[i]);
      high[i] = std::max(high[i], p[i]);
    }
  return true;
}

}  // namespace solidanetest
