// OdBrepBuilderBase: the implementation side of a brep build; keeps the input as numbered records for build().
#ifndef OD_BREP_BUILDER_BASE_H
#define OD_BREP_BUILDER_BASE_H

#include "BrepBuilder.h"
#include "GiMaterial.h"
#include "Ge/GePoint3d.h"

#include <memory>
#include <utility>
#include <vector>

class BrepBuilderValidator;

class BldEdge
{
public:
  const OdGeCurve3d* getCurve() const { return m_pCurve.get(); }
  // Null when no colour was set.
  const OdCmEntityColor* getColor() const { return m_bHasColor ? &m_color : nullptr; }
  // Vertex ids given with the edge, -1 when none.
  OdInt32 getStartVertexId() const { return m_startVertex; }
  OdInt32 getEndVertexId() const { return m_endVertex; }

private:
  friend class OdBrepBuilderBase;
  std::unique_ptr<OdGeCurve3d> m_pCurve;
  OdCmEntityColor m_color;
  bool m_bHasColor = false;
  OdInt32 m_startVertex = -1;
  OdInt32 m_endVertex = -1;
};

class BldLoop
{
public:
  BRepBuilderGeometryId getFaceId() const { return m_faceId; }
  // The edge id of each coedge; a coedge's index is its position here.
  const OdArray<BRepBuilderGeometryId>& getArrCoedges() const { return m_edges; }
  // Null when the coedge came without a parametric curve.
  // An index past the last coedge throws OdError eInvalidIndex.
  const OdGeCurve2d* getParCur(unsigned coedgeIdx) const
  {
    checkIndex(coedgeIdx);
    return coedgeIdx < m_parCurves.size() ? m_parCurves[coedgeIdx].get() : nullptr;
  }
  bool isReversedCoedge(unsigned coedgeIdx) const { return m_reversed[checkIndex(coedgeIdx)]; }
  bool isFinished() const { return m_bFinished; }

private:
  friend class OdBrepBuilderBase;
  unsigned checkIndex(unsigned coedgeIdx) const
  {
    if (coedgeIdx >= m_edges.size())
      throw OdError_InvalidIndex();
    return coedgeIdx;
  }
  BRepBuilderGeometryId m_faceId = 0;
  OdArray<BRepBuilderGeometryId> m_edges;
  // Up to the last coedge that came with one: most loops have none.
  std::vector<std::unique_ptr<OdGeCurve2d>> m_parCurves;
  std::vector<bool> m_reversed;
  bool m_bFinished = false;
};

class BldFace
{
public:
  const OdGeSurface* getSurface() const { return m_pSurface.get(); }
  // True when the face's normal is opposite to its surface's normal.
  bool getFaceIsReversed() const { return m_bReversed; }
  BRepBuilderGeometryId getShellId() const { return m_shellId; }
  const OdArray<BRepBuilderGeometryId>& getLoopsIds() const { return m_loops; }
  const OdArray<BRepBuilderGeometryId>& arrLoopsIds() const { return m_loops; }
  // Null when none was set.
  const OdCmEntityColor* getColor() const { return m_bHasColor ? &m_color : nullptr; }
  OdDbStub* getMaterial() const { return m_pMaterial; }
  const OdGiMapper* getMaterialMapping() const { return m_pMapper.get(); }
  bool isFinished() const { return m_bFinished; }

private:
  friend class OdBrepBuilderBase;
  std::unique_ptr<OdGeSurface> m_pSurface;
  bool m_bReversed = false;
  BRepBuilderGeometryId m_shellId = 0;
  OdArray<BRepBuilderGeometryId> m_loops;
  OdCmEntityColor m_color;
  bool m_bHasColor = false;
  OdDbStub* m_pMaterial = nullptr;
  // Apart, for few faces have one: the records stay small to move.
  std::unique_ptr<OdGiMapper> m_pMapper;
  bool m_bFinished = false;
};

class BldShell
{
public:
  BRepBuilderGeometryId getComplexId() const { return m_complexId; }
  const OdArray<BRepBuilderGeometryId>& getFacesIds() const { return m_faces; }
  bool isFinished() const { return m_bFinished; }

private:
  friend class OdBrepBuilderBase;
  BRepBuilderGeometryId m_complexId = 0;
  OdArray<BRepBuilderGeometryId> m_faces;
  bool m_bFinished = false;
};

class BldComplex
{
public:
  const OdArray<BRepBuilderGeometryId>& getShellIds() const { return m_shells; }
  bool isFinished() const { return m_bFinished; }

private:
  friend class OdBrepBuilderBase;
  OdArray<BRepBuilderGeometryId> m_shells;
  bool m_bFinished = false;
};

class OdBrepBuilderBase
{
public:
  explicit OdBrepBuilderBase(BrepType type);
  virtual ~OdBrepBuilderBase();
  OdBrepBuilderBase(const OdBrepBuilderBase&) = delete;
  OdBrepBuilderBase& operator=(const OdBrepBuilderBase&) = delete;

  virtual BrepType getType() const { return m_type; }

  // Input. An id that names nothing of the expected kind, a finished owner or missing geometry throws
  // OdError eInvalidInput; geometry is copied.
  virtual BRepBuilderGeometryId addComplex();
  virtual BRepBuilderGeometryId addShell(BRepBuilderGeometryId complexId);
  virtual BRepBuilderGeometryId addFace(const OdGeSurface* pSurface, OdBrepBuilder::EntityDirection dir,
                                        BRepBuilderGeometryId shellId);
  virtual BRepBuilderGeometryId addLoop(BRepBuilderGeometryId faceId);
  virtual BRepBuilderGeometryId addEdge(const OdGeCurve3d* pCurve);
  virtual BRepBuilderGeometryId addEdge(const OdGeCurve3d* pCurve, BRepBuilderGeometryId startVertexId,
                                        BRepBuilderGeometryId endVertexId);
  virtual BRepBuilderGeometryId addVertex(const OdGePoint3d& point);
  virtual BRepBuilderGeometryId addCoedge(BRepBuilderGeometryId loopId, BRepBuilderGeometryId edgeId,
                                          OdBrepBuilder::EntityDirection dir, const OdGeCurve2d* pParCur);
  // As addFace and addEdge, keeping the geometry handed over instead of a copy (a filler's own copies). The
  // copying forms come here: an implementation that looks at faces or edges as they are added overrides these.
  virtual BRepBuilderGeometryId addFaceTaking(std::unique_ptr<OdGeSurface> surface,
                                              OdBrepBuilder::EntityDirection dir, BRepBuilderGeometryId shellId);
  virtual BRepBuilderGeometryId addEdgeTaking(std::unique_ptr<OdGeCurve3d> curve,
                                              BRepBuilderGeometryId startVertexId, BRepBuilderGeometryId endVertexId);
  virtual void finishLoop(BRepBuilderGeometryId loopId);
  virtual void finishFace(BRepBuilderGeometryId faceId);
  virtual void finishShell(BRepBuilderGeometryId shellId);
  virtual void finishComplex(BRepBuilderGeometryId complexId);

  // Colours and mappings are refused (eNotImplemented) unless an implementation accepts them through the
  // default* operations; materials are always kept.
  virtual OdResult setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color);
  virtual OdResult setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color);
  virtual OdResult setFacesMaterial(BRepBuilderGeometryId faceId, OdDbStub* materialId);
  virtual OdResult setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper);

  // The build of the result; OdBrepBuilder::finish answers what it answers.
  virtual OdRxObjectPtr build() = 0;

  // The validator lives in m_pValidator, which the implementation sets; without one these do nothing.
  virtual void enableValidator(bool bEnable);
  virtual bool isValidatorEnabled() const;
  virtual BrepBuilderErrorsHolderArray getValidationErrors() const;

  // Stored input, ids counting from 0 per kind. The getters throw OdError eInvalidInput for an unknown id.
  unsigned numComplexes() const { return unsigned(m_complexes.size()); }
  unsigned numShells() const { return unsigned(m_shells.size()); }
  unsigned numFaces() const { return unsigned(m_faces.size()); }
  unsigned numLoops() const { return unsigned(m_loops.size()); }
  unsigned numEdges() const { return unsigned(m_edges.size()); }
  unsigned numVertices() const { return unsigned(m_vertices.size()); }
  unsigned numCoedges() const { return m_nCoedges; }
  const BldComplex& getComplex(BRepBuilderGeometryId id) const;
  const BldShell& getShell(BRepBuilderGeometryId id) const;
  const BldFace& getFace(BRepBuilderGeometryId id) const;
  const BldLoop& getLoop(BRepBuilderGeometryId id) const;
  const BldEdge& getEdge(BRepBuilderGeometryId id) const;
  const OdGePoint3d& getVertex(BRepBuilderGeometryId id) const;
  const OdArray<BRepBuilderGeometryId>& getLoopsIds(BRepBuilderGeometryId faceId) const
  {
    return getFace(faceId).getLoopsIds();
  }
  bool isValidComplexId(BRepBuilderGeometryId id) const { return id < m_complexes.size(); }
  bool isValidShellId(BRepBuilderGeometryId id) const { return id < m_shells.size(); }
  bool isValidFaceId(BRepBuilderGeometryId id) const { return id < m_faces.size(); }
  bool isValidLoopId(BRepBuilderGeometryId id) const { return id < m_loops.size(); }
  bool isValidEdgeId(BRepBuilderGeometryId id) const { return id < m_edges.size(); }
  bool isValidVertexId(BRepBuilderGeometryId id) const { return id < m_vertices.size(); }

  // The pair cache: for every edge, its coedges as (loop id, coedge index) in the order they were added.
  // init builds it when it is missing or out of date; clear drops it.
  void initEdgeInfoCache();
  void clearEdgeInfoCache();
  // The coedge that follows (loopId, coedgeIdx) among the coedges of the edge, round to the first: the partner
  // of a manifold edge. False when the edge has no other coedge or the cache is not built.
  bool searchPairInCache(BRepBuilderGeometryId edgeId, BRepBuilderGeometryId loopId, unsigned coedgeIdx,
                         BRepBuilderGeometryId& pairLoopId, unsigned& pairCoedgeIdx) const;
  // The face of the first other coedge of the edge: one in another loop, else a second one in the same loop
  // (a seam, whose face is its own neighbour). False when the edge has no other coedge.
  bool getAdjacentFace0(BRepBuilderGeometryId edgeId, BRepBuilderGeometryId loopId,
                        BRepBuilderGeometryId& faceId);

protected:
  OdResult defaultSetFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color);
  OdResult defaultSetEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color);
  OdResult defaultSetFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper);

  // Not owned by the base: the implementation that makes it deletes it.
  BrepBuilderValidator* m_pValidator = nullptr;

private:
  BrepType m_type;
  std::vector<BldComplex> m_complexes;
  std::vector<BldShell> m_shells;
  std::vector<BldFace> m_faces;
  std::vector<BldLoop> m_loops;
  std::vector<BldEdge> m_edges;
  std::vector<OdGePoint3d> m_vertices;
  unsigned m_nCoedges = 0;
  // The pair cache in two arrays: the coedges of edge e are m_edgeCoedges[m_edgeCoedgeStart[e]] up to
  // m_edgeCoedges[m_edgeCoedgeStart[e + 1]].
  std::vector<unsigned> m_edgeCoedgeStart;
  std::vector<std::pair<BRepBuilderGeometryId, unsigned>> m_edgeCoedges;
  typedef std::pair<const std::pair<BRepBuilderGeometryId, unsigned>*, size_t> CoedgeUses;
  CoedgeUses coedgeUses(BRepBuilderGeometryId edgeId) const;
  bool m_bCacheValid = false;
};

#endif
