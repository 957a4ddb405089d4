// ACIS::File: a set of ACIS bodies in memory, read from and written to SAT and SAB streams.
#pragma once

#include "AcisAuditInfo.h"
#include "AcisEntity.h"
#include "AcisException.h"
#include "AcisGeometry.h"
#include "AcisTopology.h"
#include "DbSubentId.h"
#include "Ge/GeExtents3d.h"
#include "Ge/GePoint3d.h"
#include "OdResult.h"
#include "OdArray.h"
#include "OdStreamBuf.h"
#include "RxObjectImpl.h"

#include <map>
#include <mutex>
#include <vector>

namespace ACIS
{

// The type-and-version word of Out: form in the high byte, ACIS version in the low 24 bits.
enum AcisForm
{
  kAcisFormOwn = 0,  // the form the data was read in (SAT for new data)
  kAcisFormSat = 1,
  kAcisFormSab = 2
};
inline int makeTypeAndVersion(int form, int version)
{
  return (form << 24) | (version & 0xFFFFFF);
}

class File : public OdIBrFile
{
public:
  // Files live in the platform's heap: a failed allocation throws std::bad_alloc, or answers null in the
  // nothrow form.
  ODRX_HEAP_OPERATORS();
  void* operator new(size_t size, const std::nothrow_t&) noexcept { return ::odrxAlloc(size); }
  void operator delete(void* p, const std::nothrow_t&) noexcept { ::odrxFree(p); }

  File();
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads every block of the stream into this file. With no stream, answers the held version
  // through pVersion. False when the stream holds no ACIS data; broken ACIS data raises
  // ABException with code 11 after reporting the problem to pAuditInfo.
  bool In(OdStreamBuf* pStream, int* pVersion, bool bFlag, ABAuditInfo* pAuditInfo, bool bLast);
  // Reads one block of the stream, one new file per body, and leaves the stream after the block.
  // False (stream moved back) when there is no block or it holds no body.
  static bool In(OdStreamBuf* pStream, int* pVersion, bool bFlag, OdArray<File*>& files, ABAuditInfo* pAuditInfo);
  // Writes every body as one block in the form and version of the type-and-version word (0: as held).
  // Data that cannot be written in that form raises ABException 11 and writes nothing.
  void Out(OdStreamBuf* pStream, int typeAndVersion, bool bFlag, ABAuditInfo* pAuditInfo) const;

  int GetVersion() const { return m_version; }
  Body* GetBody() const;
  // 0 nothing, 1 wire, 2 solid, 3 region, 4 surface.
  int bodyType() const;
  bool isEqualTo(const File* pOther) const;
  // Checks pointer types, loop closure, coedge partners and vertex matching; fixes what it can
  // when the audit info allows it. Answers true when nothing unfixed was found.
  bool audit(ABAuditInfo* pAuditInfo);

  // Indexing: entities in list order; sub-entities (1 face, 2 edge, 3 vertex) from 1 in traversal order.
  void RestoreIndexing(bool bSkipDeleted, int startIndex);
  Entity* GetEntityByIndex(int index) const;
  Entity* GetEntBySubId(int type, OdInt64 index) const;

  // The box around the bodies in their placement: their vertices and edges (curves other than lines sampled and
  // their extremes refined, to 1e-9 of the curve's size), their faces without loops (whole spheres and tori
  // exactly, other surfaces sampled over their bounded range) and the apexes of cone faces that reach them. Any
  // other face whose extremes lie inside it, away from its edges (a hemisphere's pole), counts by its edges only.
  // False when there is nothing to bound.
  bool getExtents(OdGeExtents3d& extents) const;

  double getMMPerUnit() const { return m_mmPerUnit; }
  void setMMPerUnit(double mm) { m_mmPerUnit = mm; }
  // Material ids of the bodies and the drawing material ids they stand for, as the drawing resolves them; kept in
  // memory only.
  std::map<OdUInt64, OdUInt64>& materialMap() { return m_materialMap; }
  const std::map<OdUInt64, OdUInt64>& materialMap() const { return m_materialMap; }

  // Primitives, centred on the origin, replacing what the file holds. Invalid sizes raise ABException 5.
  void CreateBox(double xLen, double yLen, double zLen);
  // Elliptic frustum along Z: base radii x and y, top x radius (0: a cone to an apex).
  void CreateFrustum(double height, double xRadius, double yRadius, double topXRadius);
  void CreateSphere(double radius);
  void CreateTorus(double majorRadius, double minorRadius);
  // Base rectangle in XY; the slope falls from the top edge at -x to the base edge at +x.
  void CreateWedge(double xLen, double yLen, double zLen);
  // Regular pyramid along Z with the given number of sides and circumradii (top 0: an apex); 0 or 5.
  int CreatePyramid(double height, int sides, double radius, double topRadius);

  // Colours, materials and material mappings. Colour types: 3 true colour, 1 colour index. SetColor gives the
  // bodies their colour (kept as their own attribute) and every face without a colour of its own takes it; with
  // bOverride set, faces that showed the bodies' previous colour take the new one as well, and a face whose own
  // colour differs keeps it (our rule: colours set on faces survive whole-body colours). The material and mapper
  // setters give every face the value; with bOverride false a face that has its own keeps it.
  enum MaterialState
  {
    kNoMaterials = 0,
    kHasMaterials = 1,
    kUnknownMaterials = 2
  };
  void SetColor(OdUInt32 color, int colorIndex, int colorType, bool bOverride);
  void SetMaterial(OdUInt64 materialId, bool bOverride);
  void SetMaterialMapper(const OdGeMatrix3d& transform, OdUInt8& projection, OdUInt8& tiling, OdUInt8& autoTransform,
                         bool bOverride);
  void ClearColorAttributes();
  // Of the listed faces (type 1 ids), or of all faces when the list is null.
  void ClearMaterialAttributes(const OdArray<OdDbSubentId>* pFaces);
  void ClearMaterialMapperAttributes();
  MaterialState hasMaterials() const;
  // The colour of one face or edge of this file, replacing the one it had (the flag is taken and has no effect);
  // a packed colour of type 3 whose method is not by colour (by ACI, layer, block, ...) is kept as the index it
  // stands for. False for another kind of entity or an entity of another file.
  bool SetSubentColor(Entity* pEntity, OdUInt32 color, int colorIndex, int colorType, bool bOverride);
  // Face ids only (type 1, index from 1); false when there is no such face.
  bool SetSubentMaterial(int type, OdGsMarker index, OdUInt64 materialId);
  bool SetSubentMaterialMapper(int type, OdGsMarker index, const OdGeMatrix3d& transform, OdUInt8& projection,
                               OdUInt8& tiling, OdUInt8& autoTransform);
  // Makes every face double- or single-sided; false when there is no face.
  bool ChangeFacesDoubleSidedParam(bool bDoubleSided);
  // The attribute data of one face or edge as numbers: colour (true colour, index, type), material (low and
  // high half of the id) or mapper (projection, tiling, automatic transform). 5 when the entity is not of the
  // kind named by arrFirst (0 face, 1 edge), 28 when it has no such data.
  OdResult evaluateAttributeIDs(const Entity* pEntity, int dataType, int arrFirst, OdArray<OdUInt32>& ids) const;
  // The curve of the edge whose id (from 1) is the first of the indexes; 5 when there is none.
  OdResult getEdgeSubentityGeometry(const OdArray<OdUInt32>& indexes, OdGeCurve3d*& pCurve) const;

  // A new file whose body is a copy of one face (type 1 id, index from 1), double-sided, without the
  // body's placement (bodies placed apart: with it); false when there is no such face.
  bool copyFace(const OdDbSubentId& id, File*& pNewFile) const;
  // The bodies in pieces, without the placement: one new file per face of a solid or of a body of
  // several faces; the edge curves of a single-face body; the curves of wire edges and the points of
  // lone vertices. False without a body.
  bool Explode(OdArray<File*>& pieces, OdArray<OdGeCurve3d*>& curves, OdArray<OdGePoint3d>& points) const;
  // Replaces the data by a planar region bounded by the closed chain of curves (each may run either way).
  // False when the curves are empty, do not close or do not lie in one plane.
  bool CreateFromCurves(const OdArray<OdGeCurve3d*>& curves, bool bFlag);

  // Composes the matrix into the placement of every body.
  void transformBy(const OdGeMatrix3d& m);

  // Moves the entities of the files into this one; the files are left empty.
  bool appendFiles(OdArray<File*>& files, bool bFlag);
  // Deletes the entities marked deleted; pointers to them become null.
  void EraseDeletedEntities();

  // The bodies as a brep: faces and edges in traversal order, sub-entities by index from 1. Bodies placed alike
  // share the first one's placement; bodies placed apart leave the brep none (false), and its surfaces, curves and
  // points come placed by their own body's.
  bool brGetTransformation(OdGeMatrix3d& xfm) const override;
  void brFaces(OdArray<OdIBrFace*>& faces) const override;
  void brEdges(OdArray<OdIBrEdge*>& edges) const override;
  // Shells as the lumps hold them; faces outside any shell form one more shell of a complex of their own.
  void brShells(std::vector<OdArray<OdIBrFace*> >& shells, std::vector<int>& complexOf) const override;
  OdIBrEntity* brSubEntity(int type, OdGsMarker index) const override;
  OdGsMarker brSubIndex(const OdIBrEntity* pEntity) const override;

  // Entities in list order (owned), and the entities of a referenced file that pointers past
  // the last record of a read resolve to.
  const std::vector<Entity*>& entities() const { return m_entities; }
  std::vector<Entity*>& referencedEntities() { return m_refEntities; }
  // Takes ownership of a new entity and appends it.
  template <class T> T* add(T* e)
  {
    addEntity(e);
    return e;
  }

private:
  friend class FileImpl;
  void addEntity(Entity* e);
  void clear();

  // Face, edge and vertex ids in traversal order, kept until the topology changes.
  struct IdCache;
  uint64_t m_generation = 0;
  mutable std::mutex m_idsLock;
  mutable IdCache* m_pIds = nullptr;

  std::vector<Entity*> m_entities;
  std::vector<Entity*> m_refEntities;
  int m_version = 700;
  int m_form = kAcisFormSat;
  double m_mmPerUnit = 1.0;
  std::map<OdUInt64, OdUInt64> m_materialMap;
  double m_resabs = 1e-6;
  double m_resnor = 1e-10;
  OdInt64 m_flags = 0;
  std::string m_product;
  std::string m_date;
  // The logical and string after the unit line of the later versions, written back where the version has them.
  bool m_hasHeaderTag = false;
  bool m_headerTagFlag = false;
  std::string m_headerTag;
};

} // namespace ACIS
