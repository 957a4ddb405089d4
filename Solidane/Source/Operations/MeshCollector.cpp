// The mesh collector: shells in, one merged indexed mesh with per-face traits out.
#include "Operations/MeshCollector.h"

#include "DbDatabase.h"
#include "DbNamedObjects.h"
#include "DbObjectId.h"
#include "GiPrimitiveData.h"
#include "SolidaneExport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ModelerGeometryUtilsTD
{

void MeshSimplifier::triangleOut(const OdInt32* vertices, const OdGeVector3d*)
{
  m_triangles.append(3);
  m_triangles.append(vertices[0]);
  m_triangles.append(vertices[1]);
  m_triangles.append(vertices[2]);
}

namespace
{
  // Room for more entries, growing by at least half again so that many small shells cost linear time.
  template <class T> void roomFor(OdArray<T>& array, OdUInt32 more)
  {
    const OdUInt32 need = array.size() + more;
    if (need > array.capacity())
      array.reserve(std::max(need, array.capacity() + array.capacity() / 2));
  }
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
  roomFor(m_vertices, OdUInt32(numVertices));
  roomFor(m_faces, OdUInt32(faceListSize));
  for (OdInt32 i = 0; i < numVertices; ++i)
    m_vertices.append(vertexList[i]);
  m_shellMappers.append(m_mapper ? *m_mapper : OdGiMapper());
  const OdUInt32 mapper = m_shellMappers.size() - 1;
  const OdUInt32 firstRecord = m_faceColors.size();
  OdUInt32 records = 0;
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
    ++records;
    at += 1 + n;
  }
  // The traits are the shell's, the same for each of its face records: filled in one go.
  if (records)
  {
    roomFor(m_faceColors, records);
    roomFor(m_faceMaterials, records);
    roomFor(m_faceMappers, records);
    m_faceColors.resize(firstRecord + records, m_color);
    m_faceMaterials.resize(firstRecord + records, m_material);
    m_faceMappers.resize(firstRecord + records, mapper);
    m_hasColors = m_hasColors || m_color != none;
    m_hasMaterials = m_hasMaterials || m_material;
    m_hasMappers = m_hasMappers || m_mapper;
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
  bool lexicographicLess(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    if (a.x != b.x)
      return a.x < b.x;
    if (a.y != b.y)
      return a.y < b.y;
    return a.z < b.z;
  }

  // The merged vertices in a hash grid. A vertex merges with the first vertex kept so far, in lexicographic order
  // (x, then y, then z, exact comparisons), that is equal to it within the tolerance, lies no further than the
  // window w beyond it in x and not below it less w lexicographically: the entry that a walk over a sorted map
  // from (x, y, z) - w finds first. Only cells within reach of the vertex are looked at, so runs of vertices with
  // one x cost no more than others.
  class VertexGrid
  {
  public:
    VertexGrid(const OdArray<OdGePoint3d>& all, double w) : m_w(w)
    {
      m_reach = std::max(w, OdGeContext::gTol.equalPoint()) * (1.0 + 1e-9);
      double largest = 0.0;
      for (const OdGePoint3d& p : all)
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
      // Cells wide enough that a vertex usually reaches one alone, few enough to count in 64 bits.
      m_cell = std::max(64.0 * m_reach, largest * 0x1p-50);
      size_t buckets = 16;
      while (buckets < 2 * size_t(all.size()))
        buckets *= 2;
      m_heads.assign(buckets, -1);
      m_next.reserve(all.size());
      m_points.reserve(all.size());
    }

    // The index of the vertex p merges with, -1 when none.
    int find(const OdGePoint3d& p) const
    {
      const OdGePoint3d q(p.x - m_w, p.y - m_w, p.z - m_w);
      int best = -1;
      const OdInt64 x0 = cellOf(p.x - m_reach), x1 = cellOf(p.x + m_reach);
      const OdInt64 y0 = cellOf(p.y - m_reach), y1 = cellOf(p.y + m_reach);
      const OdInt64 z0 = cellOf(p.z - m_reach), z1 = cellOf(p.z + m_reach);
      for (OdInt64 cx = x0; cx <= x1; ++cx)
        for (OdInt64 cy = y0; cy <= y1; ++cy)
          for (OdInt64 cz = z0; cz <= z1; ++cz)
            for (int k = m_heads[bucket(cx, cy, cz)]; k >= 0; k = m_next[k])
            {
              const OdGePoint3d& e = m_points[k];
              if (e.x <= p.x + m_w && !lexicographicLess(e, q) && e.isEqualTo(p)
                  && (best < 0 || lexicographicLess(e, m_points[best])))
                best = k;
            }
      return best;
    }

    int add(const OdGePoint3d& p)
    {
      const int k = int(m_points.size());
      m_points.push_back(p);
      int& head = m_heads[bucket(cellOf(p.x), cellOf(p.y), cellOf(p.z))];
      m_next.push_back(head);
      head = k;
      return k;
    }

    const std::vector<OdGePoint3d>& points() const { return m_points; }

  private:
    OdInt64 cellOf(double c) const { return OdInt64(std::floor(c / m_cell)); }
    size_t bucket(OdInt64 x, OdInt64 y, OdInt64 z) const
    {
      OdUInt64 h = OdUInt64(x) * 0x9E3779B97F4A7C15ULL;
      h ^= OdUInt64(y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
      h ^= OdUInt64(z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
      h ^= h >> 29;
      return size_t(h) & (m_heads.size() - 1);
    }

    double m_w;
    double m_reach;
    double m_cell;
    std::vector<int> m_heads;
    std::vector<int> m_next;
    std::vector<OdGePoint3d> m_points;
  };
}

void MeshCollector_Dummy::getMesh(OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces,
                                  OdGiFaceData*& pFaceData) const
{
  VertexGrid mapVx(m_vertices, 1e-10);
  std::vector<int> remap(m_vertices.size(), -1);
  int iLast = 0;
  for (size_t j = 0; j < m_vertices.size(); ++j)
  {
    const OdGePoint3d& p = m_vertices[OdUInt32(j)];
    const int match = mapVx.find(p);
    if (match >= 0)
    {
      remap[j] = match;
      continue;
    }
    remap[j] = mapVx.add(p);
    ++iLast;
    MV_ASSERT_AT(iLast == int(mapVx.points().size()), "Solidane/Source/Operations/MeshCollector");
  }
  vertices.resize(OdUInt32(mapVx.points().size()));
  std::copy(mapVx.points().begin(), mapVx.points().end(), vertices.begin());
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
    for (OdUInt32 i = 0; i < count; ++i)
      mappers[i] = m_shellMappers[m_faceMappers[i]];
    data->setMappers(mappers);
  }
  return data;
}

}
