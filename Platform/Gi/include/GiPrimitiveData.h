// Per-edge, per-face and per-vertex data that comes with a shell or mesh primitive; each array is optional.
#ifndef OD_GI_PRIMITIVE_DATA_H
#define OD_GI_PRIMITIVE_DATA_H

#include "CmColorBase.h"
#include "CmTransparency.h"
#include "Ge/GeVector3d.h"
#include "OdaCommon.h"

class OdDbStub;
class OdGiMapper;

// Edge visibility values as the vectorizer passes them.
enum OdGiVisibility
{
  kOdGiInvisible = 0,
  kOdGiVisible = 1,
  kOdGiSilhouette = 2
};

// One entry per edge of the face list, faces in order (hole loops included).
class OdGiEdgeData
{
public:
  const OdUInt8* visibility() const { return m_visibility; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  OdGiEdgeData& setVisibility(const OdUInt8* visibility) { m_visibility = visibility; return *this; }
  OdGiEdgeData& setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; return *this; }

private:
  const OdUInt8* m_visibility = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
};

// One entry per entry of the face list (hole loops included).
class OdGiFaceData
{
public:
  const OdGeVector3d* normals() const { return m_normals; }
  const OdUInt8* visibility() const { return m_visibility; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  const OdCmTransparency* transparency() const { return m_transparency; }
  OdGiFaceData& setNormals(const OdGeVector3d* normals) { m_normals = normals; return *this; }
  OdGiFaceData& setVisibility(const OdUInt8* visibility) { m_visibility = visibility; return *this; }
  OdGiFaceData& setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; return *this; }
  OdGiFaceData& setTransparency(const OdCmTransparency* transparency) { m_transparency = transparency; return *this; }
  OdDbStub* const* materials() const { return m_materials; }
  const OdGiMapper* mappers() const { return m_mappers; }
  OdGiFaceData& setMaterials(OdDbStub* const* materials) { m_materials = materials; return *this; }
  OdGiFaceData& setMappers(const OdGiMapper* mappers) { m_mappers = mappers; return *this; }

private:
  const OdGeVector3d* m_normals = nullptr;
  const OdUInt8* m_visibility = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
  const OdCmTransparency* m_transparency = nullptr;
  OdDbStub* const* m_materials = nullptr;
  const OdGiMapper* m_mappers = nullptr;
};

// One entry per vertex.
class OdGiVertexData
{
public:
  const OdGeVector3d* normals() const { return m_normals; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  OdGiVertexData& setNormals(const OdGeVector3d* normals) { m_normals = normals; return *this; }
  OdGiVertexData& setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; return *this; }

private:
  const OdGeVector3d* m_normals = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
};

#endif
