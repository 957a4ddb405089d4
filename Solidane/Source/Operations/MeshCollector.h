// Bodies to one indexed triangle mesh: a draw sink that collects the renderer's shells as triangles with the face
// traits in effect for each, and merges coincident vertices at the end.
#ifndef MESH_COLLECTOR_H
#define MESH_COLLECTOR_H

#include "GiBaseVectorizer.h"
#include "GiDummyGeometry.h"
#include "GiGeometrySimplifier.h"
#include "GiMaterial.h"
#include "OdArray.h"

class OdGiFaceData;

namespace ModelerGeometryUtilsTD
{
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
    // the colour goes back to none after every shell. Faces with an index outside the vertices are left out.
    void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
               const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
               const OdGiVertexData* pVertexData = nullptr) override;
    // The id of the material object whose handle is materialId in the drawing; null when there is none.
    OdDbStub* getStubByMaterialId(OdRxObject* pDb, OdUInt64 materialId) const override;

    // The merged mesh: distinct vertices in order of first appearance, face records pointing at them, and the
    // face data when none was given.
    void getMesh(OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces, OdGiFaceData*& pFaceData) const;
    // A new record of the traits that any face carried (its arrays made with new[]), null when none did.
    OdGiFaceData* makeFaceData() const;

    OdArray<OdGePoint3d> m_vertices;
    OdArray<OdInt32> m_faces;
    OdArray<OdCmEntityColor> m_faceColors;
    OdArray<OdDbStub*> m_faceMaterials;
    // The mapper of each face record, as an index into the mappers of the shells (a copy per shell, the default
    // mapper for shells drawn without one): a face record stays a few bytes.
    OdArray<OdUInt32> m_faceMappers;
    OdArray<OdGiMapper> m_shellMappers;
    bool m_hasColors = false;
    bool m_hasMaterials = false;
    bool m_hasMappers = false;
    int m_collectFlags;
    OdCmEntityColor m_color;
    OdDbStub* m_material = nullptr;
    const OdGiMapper* m_mapper = nullptr;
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
