// The mesh collector: shells in, one merged indexed mesh with per-face traits out.
#include "Operations/MeshCollector.h"

#include "DbDatabase.h"
#include "DbNamedObjects.h"
#include "DbObjectId.h"
#include "GiPrimitiveData.h"
#include "OdHugePages.h"
#include "SolidaneExport.h"

#include <algorithm>
#include <cstdlib>
#include <new>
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

void* allocateBlock(size_t bytes, size_t& granted)
{
  if (bytes >= kOdHugePageSize / 2)
    return odrxAllocHugePages(bytes, granted);
  return odrxAllocLarge(bytes, granted);
}

void freeBlock(void* block, size_t granted)
{
  odrxFreeLarge(block, granted);
}

namespace
{
  // The array made exactly count values long and filled from values; the huge pages that fit inside it are asked
  // for before it is written.
  template <class T> void handOver(OdArray<T>& array, const T* values, size_t count)
  {
    array.clear();
    array.reserve(OdUInt32(count));
    odrxAdviseHugePages(array.getPtr(), count * sizeof(T));
    array.resize(OdUInt32(count));
    std::copy(values, values + count, array.begin());
  }

  bool lexicographicLess(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    if (a.x != b.x)
      return a.x < b.x;
    if (a.y != b.y)
      return a.y < b.y;
    return a.z < b.z;
  }

  OdUInt64 cellHash(OdInt64 x, OdInt64 y, OdInt64 z)
  {
    OdUInt64 h = OdUInt64(x) * 0x9E3779B97F4A7C15ULL ^ OdUInt64(y) * 0xC2B2AE3D27D4EB4FULL
                 ^ OdUInt64(z) * 0x165667B19E3779F9ULL;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
  }

  // A slot: the cell's hash in the high half (to pass over other cells' vertices without reading them), the
  // vertex index + 1 in the low half; 0 is empty.
  OdUInt64 slotOf(OdUInt64 hash, OdUInt32 index) { return (hash & 0xFFFFFFFF00000000ULL) | (OdUInt64(index) + 1); }
}

MergedVertices::MergedVertices()
  : m_w(1e-10)
{
  m_reach = std::max(m_w, OdGeContext::gTol.equalPoint()) * (1.0 + 1e-9);
  // Cells wide enough that a vertex usually reaches one alone.
  m_cell = 64.0 * m_reach;
  m_perCell = 1.0 / m_cell;
}

OdInt64 MergedVertices::cellOf(double c) const
{
  // Zero, where whole planes of vertices lie, is a cell's middle rather than its edge: a vertex there reaches one
  // cell, not two.
  return OdInt64(std::floor(c * m_perCell + 0.5));
}

void MergedVertices::prepare(OdUInt32 more, double largest)
{
  bool again = false;
  // Few enough cells to count in 64 bits; wider by a margin, so that this seldom happens again.
  if (largest * 0x1p-50 > m_cell)
  {
    m_cell = largest * 0x1p-46;
    m_perCell = 1.0 / m_cell;
    again = true;
  }
  m_points.roomFor(more);
  size_t slots = std::max<size_t>(m_slots.size(), 16);
  while (slots < 2 * (size_t(m_points.size()) + more))
    slots *= 2;
  if (again || slots != m_slots.size())
    rehash(slots);
}

void MergedVertices::rehash(size_t slots)
{
  m_slots.clear();
  m_slots.roomFor(slots);
  m_slots.setSize(slots);
  std::fill(m_slots.data(), m_slots.data() + slots, OdUInt64(0));
  const size_t mask = slots - 1;
  for (OdUInt32 k = 0; k < m_points.size(); ++k)
  {
    const OdGePoint3d& p = m_points[k];
    const OdUInt64 h = cellHash(cellOf(p.x), cellOf(p.y), cellOf(p.z));
    size_t i = size_t(h) & mask;
    while (m_slots[i])
      i = (i + 1) & mask;
    m_slots[i] = slotOf(h, k);
  }
}

void MergedVertices::prefetch(const OdGePoint3d& p) const
{
  const OdUInt64 h = cellHash(cellOf(p.x), cellOf(p.y), cellOf(p.z));
  __builtin_prefetch(m_slots.data() + (size_t(h) & (m_slots.size() - 1)));
}

OdInt32 MergedVertices::merge(const OdGePoint3d& p)
{
  const OdGePoint3d q(p.x - m_w, p.y - m_w, p.z - m_w);
  const OdGePoint3d* points = m_points.data();
  const size_t mask = m_slots.size() - 1;
  OdInt64 best = -1;
  const OdInt64 x0 = cellOf(p.x - m_reach), x1 = cellOf(p.x + m_reach);
  const OdInt64 y0 = cellOf(p.y - m_reach), y1 = cellOf(p.y + m_reach);
  const OdInt64 z0 = cellOf(p.z - m_reach), z1 = cellOf(p.z + m_reach);
  for (OdInt64 cx = x0; cx <= x1; ++cx)
    for (OdInt64 cy = y0; cy <= y1; ++cy)
      for (OdInt64 cz = z0; cz <= z1; ++cz)
      {
        const OdUInt64 h = cellHash(cx, cy, cz);
        for (size_t i = size_t(h) & mask; m_slots[i]; i = (i + 1) & mask)
        {
          if ((m_slots[i] ^ h) >> 32)
            continue;
          const OdInt64 k = OdInt64(m_slots[i] & 0xFFFFFFFFULL) - 1;
          const OdGePoint3d& e = points[k];
          if (e.x <= p.x + m_w && !lexicographicLess(e, q) && e.isEqualTo(p)
              && (best < 0 || lexicographicLess(e, points[best])))
            best = k;
        }
      }
  if (best >= 0)
    return OdInt32(best);
  const OdUInt32 k = OdUInt32(m_points.size());
  const OdUInt64 h = cellHash(cellOf(p.x), cellOf(p.y), cellOf(p.z));
  size_t i = size_t(h) & mask;
  while (m_slots[i])
    i = (i + 1) & mask;
  m_slots[i] = slotOf(h, k);
  m_points.push_back(p);
  return OdInt32(k);
}

void MergedVertices::clear()
{
  m_points.clear();
  m_slots.clear();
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
  double largest = 0.0;
  for (OdInt32 i = 0; usable && i < numVertices; ++i)
  {
    const OdGePoint3d& p = vertexList[i];
    usable = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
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
  m_vertices.prepare(OdUInt32(numVertices), largest);
  m_remap.resize(size_t(numVertices));
  // The slots of the vertices a few places on are fetched while this one merges: the lookups go all over memory.
  const OdInt32 ahead = 8;
  for (OdInt32 i = 0; i < numVertices; ++i)
  {
    if (i + ahead < numVertices)
      m_vertices.prefetch(vertexList[i + ahead]);
    m_remap[size_t(i)] = m_vertices.merge(vertexList[i]);
  }
  // The records go straight into the room made for them; what is left out is cut off after.
  m_faces.roomFor(size_t(faceListSize));
  OdInt32* out = m_faces.data() + m_faces.size();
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
    *out++ = OdInt32(n);
    for (OdInt64 k = 1; k <= n; ++k)
      *out++ = m_remap[size_t(faceList[at + k])];
    ++records;
    at += 1 + n;
  }
  m_faces.setSize(size_t(out - m_faces.data()));
  // The traits are the shell's, the same for each of its face records.
  if (records)
  {
    m_traits.append(Traits{m_records, m_color, m_material, m_mapper ? *m_mapper : OdGiMapper()});
    m_records += records;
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

void MeshCollector_Dummy::getMesh(OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces,
                                  OdGiFaceData*& pFaceData)
{
  if (!pFaceData)
    pFaceData = makeFaceData();
  handOver(vertices, m_vertices.m_points.data(), m_vertices.m_points.size());
  handOver(faces, m_faces.data(), m_faces.size());
  m_vertices.clear();
  m_faces.clear();
  m_traits = OdArray<Traits>();
  m_records = 0;
  m_hasColors = m_hasMaterials = m_hasMappers = false;
}

OdGiFaceData* MeshCollector_Dummy::makeFaceData() const
{
  if (!m_hasColors && !m_hasMaterials && !m_hasMappers)
    return nullptr;
  OdGiFaceData* data = new OdGiFaceData;
  OdCmEntityColor* colors = m_hasColors ? new OdCmEntityColor[m_records] : nullptr;
  OdDbStub** materials = m_hasMaterials ? new OdDbStub*[m_records] : nullptr;
  OdGiMapper* mappers = m_hasMappers ? new OdGiMapper[m_records] : nullptr;
  for (OdUInt32 t = 0; t < m_traits.size(); ++t)
  {
    const Traits& traits = m_traits[t];
    const OdUInt32 from = traits.firstRecord, to = t + 1 < m_traits.size() ? m_traits[t + 1].firstRecord : m_records;
    if (colors)
      std::fill(colors + from, colors + to, traits.color);
    if (materials)
      std::fill(materials + from, materials + to, traits.material);
    if (mappers)
      std::fill(mappers + from, mappers + to, traits.mapper);
  }
  data->setTrueColors(colors);
  data->setMaterials(materials);
  data->setMappers(mappers);
  return data;
}

}
