// Bodies to one indexed triangle mesh: a draw sink that collects the renderer's shells as triangles with the face
// traits in effect for each, merging coincident vertices as they come.
#ifndef MESH_COLLECTOR_H
#define MESH_COLLECTOR_H

#include "GiBaseVectorizer.h"
#include "GiDummyGeometry.h"
#include "GiGeometrySimplifier.h"
#include "GiMaterial.h"
#include "OdArray.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

class OdGiFaceData;

namespace ModelerGeometryUtilsTD
{
  // Memory for the collector's own arrays: from a megabyte on, blocks of whole huge pages that ask for them, since a
  // first write to each fresh small page costs more than the writes themselves (on a virtual machine's paging many
  // times more). The bytes granted come back in granted.
  void* allocateBlock(size_t bytes, size_t& granted);
  void freeBlock(void* block, size_t granted);

  // A growing array of plain values (copied as bytes, never constructed) in such blocks, doubling as it grows.
  template <class T> class BlockArray
  {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");

  public:
    BlockArray() = default;
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;
    ~BlockArray() { freeBlock(m_data, m_granted); }

    size_t size() const { return m_size; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    // Room for more values past the size.
    void roomFor(size_t more)
    {
      if (m_size + more <= m_capacity)
        return;
      size_t granted = 0;
      T* grown = static_cast<T*>(allocateBlock(std::max(m_size + more, 2 * m_capacity) * sizeof(T), granted));
      std::copy(m_data, m_data + m_size, grown);
      freeBlock(m_data, m_granted);
      m_data = grown;
      m_granted = granted;
      m_capacity = granted / sizeof(T);
    }
    // The size within the room made; new values are left as they are.
    void setSize(size_t size) { m_size = size; }
    void push_back(const T& value)
    {
      roomFor(1);
      m_data[m_size++] = value;
    }
    void clear()
    {
      freeBlock(m_data, m_granted);
      m_data = nullptr;
      m_size = m_capacity = m_granted = 0;
    }

  private:
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_granted = 0;
  };

  // Vertices merged as they come, each to the first vertex kept so far in lexicographic order (x, then y, then z,
  // exact comparisons) that is equal to it within the tolerance, lies no further than the window w beyond it in x
  // and not below it less w lexicographically: the entry that a walk over a sorted map from (x, y, z) - w finds
  // first. The kept vertices sit in a hash of small cells (open addressing, a slot packs the cell's hash with the
  // vertex index); only cells within reach of a vertex are looked at, so runs of vertices with one x cost no more
  // than others.
  class MergedVertices
  {
  public:
    MergedVertices();
    // Room for more vertices, none of whose coordinates is larger than largest in size.
    void prepare(OdUInt32 more, double largest);
    // The index of the kept vertex p merges with; p is kept as the next one when there is none.
    OdInt32 merge(const OdGePoint3d& p);
    // Starts reading the memory that merging p will look at first.
    void prefetch(const OdGePoint3d& p) const;
    void clear();

    // The kept vertices in order of first appearance.
    BlockArray<OdGePoint3d> m_points;

  private:
    OdInt64 cellOf(double c) const;
    void rehash(size_t slots);

    BlockArray<OdUInt64> m_slots;
    double m_w;
    double m_reach;
    double m_cell;
    double m_perCell;
  };

  class MeshCollector_Dummy : public OdGiWorldDraw_Dummy
  {
  public:
    // Flag 1: shells are kept as given, not cut into triangles.
    explicit MeshCollector_Dummy(int collectFlags);

    void setTrueColor(const OdCmEntityColor& color) override { m_color = color; }
    OdCmEntityColor trueColor() const override { return m_color; }
    void setMaterial(OdDbStub* materialId) override { m_material = materialId; }
    OdDbStub* material() const override { return m_material; }
    // The mapper is kept by address and copied at each shell.
    void setMapper(const OdGiMapper* pMapper) override { m_mapper = pMapper; }
    const OdGiMapper* mapper() const override { return m_mapper; }

    // Appends the shell's faces (as triangles unless flag 1), each with the colour, material and mapper in effect;
    // the colour goes back to none after every shell. Faces with an index outside the vertices are left out. The
    // shell's vertices are merged with those collected before.
    void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
               const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
               const OdGiVertexData* pVertexData = nullptr) override;
    // The id of the material object whose handle is materialId in the drawing; null when there is none.
    OdDbStub* getStubByMaterialId(OdRxObject* pDb, OdUInt64 materialId) const override;

    // The mesh, each array sized once: distinct vertices in order of first appearance, face records pointing at
    // them, and the face data when none was given. The collector is read once; it is empty afterwards.
    void getMesh(OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces, OdGiFaceData*& pFaceData);
    // A new record of the traits that any face carried (its arrays made with new[]), null when none did.
    OdGiFaceData* makeFaceData() const;

    // The traits of the face records from firstRecord on, up to the next entry's: one entry per shell that gave any.
    struct Traits
    {
      OdUInt32 firstRecord;
      OdCmEntityColor color;
      OdDbStub* material;
      OdGiMapper mapper;
    };

    MergedVertices m_vertices;
    // Face records, their indices into the merged vertices.
    BlockArray<OdInt32> m_faces;
    OdUInt32 m_records = 0;
    OdArray<Traits> m_traits;
    bool m_hasColors = false;
    bool m_hasMaterials = false;
    bool m_hasMappers = false;
    int m_collectFlags;
    OdCmEntityColor m_color;
    OdDbStub* m_material = nullptr;
    const OdGiMapper* m_mapper = nullptr;
    // A shell's vertex indices to merged ones, kept from shell to shell.
    std::vector<OdInt32> m_remap;
  };

  // Cuts one shell into triangles, their vertex indices kept as records of 3.
  class MeshSimplifier : public OdGiGeometrySimplifier, public OdGiBaseVectorizer
  {
  public:
    void triangleOut(const OdInt32* vertices, const OdGeVector3d* normal) override;

    OdArray<OdInt32> m_triangles;
  };
}

#endif
