// A mesh as convertToMesh and the mesh collector hand it out, freeing the face data it was given.
#pragma once

#include "Ge/GePoint3d.h"
#include "GiMaterial.h"
#include "GiPrimitiveData.h"
#include "OdArray.h"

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

}  // namespace solidanetest
