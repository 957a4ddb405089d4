// The mesh collector: shells in, one merged indexed mesh with per-face traits out.
#include "Operations/MeshCollector.h"

#include "DbDatabase.h"
#include "DbNamedObjects.h"
#include "DbObjectId.h"
#include "GiPrimitiveData.h"
#include "SolidaneExport.h"

#include <cmath>
#include <limits>
#include <map>

namespace ModelerGeometryUtilsTD
{

void MeshSimplifier::triangleOut(const OdInt32* vertices, const OdGeVector3d*)
{
  m_triangles.append(3);
  m_triangles.append(vertices[0]);
  m_triangles.append(vertices[1]);
  m_triangles.append(vertices[2]);
}

MeshCollector_Dummy::MeshCollector_Dummy(int collectFlags)
  : m_collectFlags(collectFlags), m_color(OdCmEntityColor::kNone)
{
}

void MeshCollector_Dummy::shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                const OdInt32* faceList, const OdGiEdgeData*, const OdGiFaceData*,
                                const OdGiVertexData*)
{
  const OdCmEntityColor none(OdCmEntityColor::kNone);
  bool usable = numVertices > 0 && vertexList && faceListSize > 0 && faceList;
  for (OdInt32 i = 0; usable && i < numVertices; ++i)
    usable = std::isfinite(vertexList[i].x) && std::isfinite(vertexList[i].y) && std::isfinite(vertexList[i].z);
  if (!usable)
  {
    m_color = none;
    return;
  }
  MeshSimplifier simplifier;
  if (!(m_collectFlags & 1))
  {
    simplifier.m_triangles.reserve(OdUInt32(faceListSize));
    simplifier.setDrawContext(&simplifier);
    simplifier.m_renderMode = 3;
    simplifier.setDestGeometry(&simplifier);
    simplifier.shellProc(numVertices, vertexList, faceListSize, faceList);
    faceList = simplifier.m_triangles.getPtr();
    faceListSize = OdInt32(simplifier.m_triangles.size());
  }
  const OdInt32 base = OdInt32(m_vertices.size());
  m_vertices.reserve(m_vertices.size() + OdUInt32(numVertices));
  m_faces.reserve(m_faces.size() + OdUInt32(faceListSize));
  m_vertices.insert(m_vertices.end(), vertexList, vertexList + numVertices);
  const bool coloured = m_color != none;
  for (OdInt64 at = 0; at < faceListSize;)
  {
    const OdInt64 n = faceList[at];
    bool valid = n > 0 && at + n < faceListSize;
    for (OdInt64 k = 1; valid && k <= n; ++k)
      valid = faceList[at + k] >= 0 && faceList[at + k] < numVertices;
    if (!valid)
    {
      // A hole or a face that is not whole is left out of a mesh kept as given.
      at += 1 + std::abs(n);
      continue;
    }
    m_faces.append(OdInt32(n));
    for (OdInt64 k = 1; k <= n; ++k)
      m_faces.append(faceList[at + k] + base);
    m_faceColors.append(m_color);
    m_hasColors = m_hasColors || coloured;
    m_faceMaterials.append(m_material);
    m_hasMaterials = m_hasMaterials || m_material;
    m_faceMappers.append(m_mapper ? *m_mapper : OdGiMapper());
    m_hasMappers = m_hasMappers || m_mapper;
    at += 1 + n;
  }
  m_color = none;
}

OdDbStub* MeshCollector_Dummy::getStubByMaterialId(OdRxObject* pDb, OdUInt64 materialId) const
{
  if (materialId == 0)
    return nullptr;
  OdDbDatabasePtr db = OdDbDatabase::cast(pDb);
  if (db.isNull())
    return nullptr;
  const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(materialId), false, 0);
  if (id.isNull())
    return nullptr;
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  if (object.isNull() || !object->isKindOf(OdDbMaterial::desc()))
    return nullptr;
  return reinterpret_cast<OdDbStub*>(OdIntPtr(id.value()));
}

namespace
{
  struct Lexicographic
  {
    bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const
    {
      if (a.x != b.x)
        return a.x < b.x;
      if (a.y != b.y)
        return a.y < b.y;
      return a.z < b.z;
    }
  };
  typedef std::map<OdGePoint3d, int, Lexicographic> VertexMap;

  // The first vertex of the map, in map order, equal to p within the tolerance; null when none is. Only points
  // within w of p in every coordinate can be equal to it, so the search jumps from one x to the next and from one y
  // to the next instead of walking every entry that shares an x.
  const VertexMap::value_type* firstMatch(const VertexMap& map, const OdGePoint3d& p, double w, double wYZ)
  {
    const double inf = std::numeric_limits<double>::infinity();
    auto it = map.lower_bound(OdGePoint3d(p.x - w, p.y - wYZ, p.z - wYZ));
    while (it != map.end() && it->first.x <= p.x + w)
    {
      const double x = it->first.x;
      // Within this x, the first y not below the window.
      if (it->first.y < p.y - wYZ)
        it = map.lower_bound(OdGePoint3d(x, p.y - wYZ, p.z - wYZ));
      while (it != map.end() && it->first.x == x && it->first.y <= p.y + wYZ)
      {
        const double y = it->first.y;
        if (it->first.z < p.z - wYZ)
          it = map.lower_bound(OdGePoint3d(x, y, p.z - wYZ));
        for (; it != map.end() && it->first.x == x && it->first.y == y && it->first.z <= p.z + wYZ; ++it)
          if (it->first.isEqualTo(p))
            return &*it;
        it = map.lower_bound(OdGePoint3d(x, y, inf));
      }
      it = map.lower_bound(OdGePoint3d(x, inf, inf));
    }
    return nullptr;
  }
}

void MeshCollector_Dummy::getMesh(OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces,
                                  OdGiFaceData*& pFaceData) const
{
  const double w = 1e-10;
  const double wYZ = std::max(w, OdGeContext::gTol.equalPoint());
  VertexMap mapVx;
  std::vector<int> remap(m_vertices.size(), -1);
  int iLast = 0;
  for (size_t j = 0; j < m_vertices.size(); ++j)
  {
    const OdGePoint3d& p = m_vertices[OdUInt32(j)];
    if (const VertexMap::value_type* match = firstMatch(mapVx, p, w, wYZ))
    {
      remap[j] = match->second;
      continue;
    }
    mapVx.emplace(p, iLast);
    remap[j] = iLast++;
    MV_ASSERT_AT(iLast == int(mapVx.size()), "Solidane/Source/Operations/MeshCollector");
  }
  vertices.resize(OdUInt32(mapVx.size()));
  for (const VertexMap::value_type& entry : mapVx)
    vertices[OdUInt32(entry.second)] = entry.first;
  faces.resize(m_faces.size());
  for (OdUInt32 at = 0; at < m_faces.size();)
  {
    const OdInt32 n = m_faces[at];
    faces[at] = n;
    for (OdInt32 k = 1; k <= n; ++k)
      faces[at + k] = remap[m_faces[at + k]];
    at += 1 + n;
  }
  if (!pFaceData)
    pFaceData = makeFaceData();
}

OdGiFaceData* MeshCollector_Dummy::makeFaceData() const
{
  if (!m_hasColors && !m_hasMaterials && !m_hasMappers)
    return nullptr;
  OdGiFaceData* data = new OdGiFaceData;
  const OdUInt32 count = m_faceColors.size();
  if (m_hasColors)
  {
    OdCmEntityColor* colors = new OdCmEntityColor[count];
    std::copy(m_faceColors.begin(), m_faceColors.end(), colors);
    data->setTrueColors(colors);
  }
  if (m_hasMaterials)
  {
    OdDbStub** materials = new OdDbStub*[count];
    std::copy(m_faceMaterials.begin(), m_faceMaterials.end(), materials);
    data->setMaterials(materials);
  }
  if (m_hasMappers)
  {
    OdGiMapper* mappers = new OdGiMapper[count];
    std::copy(m_faceMappers.begin(), m_faceMappers.end(), mappers);
    data->setMappers(mappers);
  }
  return data;
}

}
