// OdBrepBuilderBase: storage of the input records, colours and materials, and the pair cache.
#include "BrepBuilderBase.h"
#include "BrepBuilderValidator.h"

#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"

namespace
{
void invalid()
{
  // Every input error of the builder ends here as OdError(eInvalidInput).
  throw OdError(eInvalidInput);
}

template <class T> T& record(std::vector<T>& records, BRepBuilderGeometryId id)
{
  // Ids are plain indices into per-kind record vectors, so a face id and an edge id can share a
  // number; an id at or past the end throws.
  if (id >= records.size())
    invalid();
  return records[id];
}

template <class T> const T& record(const std::vector<T>& records, BRepBuilderGeometryId id)
{
  if (id >= records.size())
    invalid();
  return records[id];
}
} // namespace

OdBrepBuilderBase::OdBrepBuilderBase(BrepType type) : m_type(type)
{
}

OdBrepBuilderBase::~OdBrepBuilderBase() = default;

BRepBuilderGeometryId OdBrepBuilderBase::addComplex()
{
  // Complexes need no parent, and the id is the new record's index, 0 for the first.
  m_complexes.emplace_back();
  return BRepBuilderGeometryId(m_complexes.size() - 1);
}

BRepBuilderGeometryId OdBrepBuilderBase::addShell(BRepBuilderGeometryId complexId)
{
  BldComplex& complex = record(m_complexes, complexId);
  // Once finishComplex has marked a complex, no shell can join it; the shell records its complex,
  // and the complex lists the shell.
  if (complex.m_bFinished)
    invalid();
  BRepBuilderGeometryId id = BRepBuilderGeometryId(m_shells.size());
  m_shells.emplace_back();
  m_shells.back().m_complexId = complexId;
  complex.m_shells.append(id);
  return id;
}

BRepBuilderGeometryId OdBrepBuilderBase::addFace(const OdGeSurface* pSurface, OdBrepBuilder::EntityDirection dir,
                                                 BRepBuilderGeometryId shellId)
{
  if (!pSurface)
    invalid();
  // The caller's surface is copied, so the builder never owns what was passed; addFaceTaking is
  // the path that adopts a surface.
  return addFaceTaking(std::unique_ptr<OdGeSurface>(static_cast<OdGeSurface*>(pSurface->copy())), dir, shellId);
}

BRepBuilderGeometryId OdBrepBuilderBase::addFaceTaking(std::unique_ptr<OdGeSurface> surface,
                                                       OdBrepBuilder::EntityDirection dir, BRepBuilderGeometryId shellId)
{
  // The shell id is checked first, so a bad shell id throws even when the surface is null.
  BldShell& shell = record(m_shells, shellId);
  if (!surface || shell.m_bFinished)
    invalid();
  BRepBuilderGeometryId id = BRepBuilderGeometryId(m_faces.size());
  BldFace face;
  face.m_pSurface = std::move(surface);
  face.m_bReversed = dir == OdBrepBuilder::kReversed;
  face.m_shellId = shellId;
  m_faces.push_back(std::move(face));
  shell.m_faces.append(id);
  return id;
}

BRepBuilderGeometryId OdBrepBuilderBase::addLoop(BRepBuilderGeometryId faceId)
{
  BldFace& face = record(m_faces, faceId);
  if (face.m_bFinished)
    invalid();
  BRepBuilderGeometryId id = BRepBuilderGeometryId(m_loops.size());
  m_loops.emplace_back();
  m_loops.back().m_faceId = faceId;
  face.m_loops.append(id);
  return id;
}

BRepBuilderGeometryId OdBrepBuilderBase::addEdge(const OdGeCurve3d* pCurve)
{
  if (!pCurve)
    invalid();
  BldEdge edge;
  edge.m_pCurve.reset(static_cast<OdGeCurve3d*>(pCurve->copy()));
  m_edges.push_back(std::move(edge));
  // Each new edge makes the edge-to-coedge cache stale, because the cache's size follows the edge
  // count.
  m_bCacheValid = false;
  return BRepBuilderGeometryId(m_edges.size() - 1);
}

BRepBuilderGeometryId OdBrepBuilderBase::addEdge(const OdGeCurve3d* pCurve, BRepBuilderGeometryId startVertexId,
                                                 BRepBuilderGeometryId endVertexId)
{
  if (!pCurve)
    invalid();
  return addEdgeTaking(std::unique_ptr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(pCurve->copy())), startVertexId,
                       endVertexId);
}

BRepBuilderGeometryId OdBrepBuilderBase::addEdgeTaking(std::unique_ptr<OdGeCurve3d> curve,
                                                       BRepBuilderGeometryId startVertexId,
                                                       BRepBuilderGeometryId endVertexId)
{
  // Both vertex ids must already exist; vertices have no parent and need no finish.
  if (!curve || !isValidVertexId(startVertexId) || !isValidVertexId(endVertexId))
    invalid();
  BldEdge edge;
  edge.m_pCurve = std::move(curve);
  edge.m_startVertex = OdInt32(startVertexId);
  edge.m_endVertex = OdInt32(endVertexId);
  m_edges.push_back(std::move(edge));
  m_bCacheValid = false;
  return BRepBuilderGeometryId(m_edges.size() - 1);
}

BRepBuilderGeometryId OdBrepBuilderBase::addVertex(const OdGePoint3d& point)
{
  m_vertices.push_back(point);
  return BRepBuilderGeometryId(m_vertices.size() - 1);
}

BRepBuilderGeometryId OdBrepBuilderBase::addCoedge(BRepBuilderGeometryId loopId, BRepBuilderGeometryId edgeId,
                                                   OdBrepBuilder::EntityDirection dir, const OdGeCurve2d* pParCur)
{
  BldLoop& loop = record(m_loops, loopId);
  if (!isValidEdgeId(edgeId) || loop.m_bFinished)
    invalid();
  std::unique_ptr<OdGeCurve2d> parCur;
  if (pParCur)
    parCur.reset(static_cast<OdGeCurve2d*>(pParCur->copy()));
  // Parameter curves are kept by coedge position, padded first to the edges already in the loop:
  // coedges 0 and 1 without curves and coedge 2 with one give [null, null, curve], and later
  // coedges without one leave m_parCurves shorter than m_edges.
  if (parCur)
  {
    loop.m_parCurves.resize(loop.m_edges.size());
    loop.m_parCurves.push_back(std::move(parCur));
  }
  loop.m_edges.append(edgeId);
  loop.m_reversed.push_back(dir == OdBrepBuilder::kReversed);
  m_bCacheValid = false;
  // The returned id counts coedges across all loops of the builder, not the position within this
  // loop.
  return m_nCoedges++;
}

void OdBrepBuilderBase::finishLoop(BRepBuilderGeometryId loopId)
{
  // Finishing only marks the record so that later additions to it throw; its children are not
  // checked.
  record(m_loops, loopId).m_bFinished = true;
}

void OdBrepBuilderBase::finishFace(BRepBuilderGeometryId faceId)
{
  record(m_faces, faceId).m_bFinished = true;
}

void OdBrepBuilderBase::finishShell(BRepBuilderGeometryId shellId)
{
  record(m_shells, shellId).m_bFinished = true;
}

void OdBrepBuilderBase::finishComplex(BRepBuilderGeometryId complexId)
{
  record(m_complexes, complexId).m_bFinished = true;
}

OdResult OdBrepBuilderBase::setFaceColor(BRepBuilderGeometryId, const OdCmEntityColor&)
{
  // The base builder keeps no colours or mappings through these entry points; the default helpers
  // below are the ones that store them.
  return eNotImplemented;
}

OdResult OdBrepBuilderBase::setEdgeColor(BRepBuilderGeometryId, const OdCmEntityColor&)
{
  return eNotImplemented;
}

OdResult OdBrepBuilderBase::setFaceMaterialMapping(BRepBuilderGeometryId, const OdGiMapper&)
{
  return eNotImplemented;
}

OdResult OdBrepBuilderBase::setFacesMaterial(BRepBuilderGeometryId faceId, OdDbStub* materialId)
{
  // The material pointer is stored as given; a bad face id returns eInvalidInput instead of
  // throwing, unlike the add calls.
  if (!isValidFaceId(faceId))
    return eInvalidInput;
  m_faces[faceId].m_pMaterial = materialId;
  return eOk;
}

OdResult OdBrepBuilderBase::defaultSetFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color)
{
  if (!isValidFaceId(faceId))
    return eInvalidInput;
  m_faces[faceId].m_color = color;
  m_faces[faceId].m_bHasColor = true;
  return eOk;
}

OdResult OdBrepBuilderBase::defaultSetEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color)
{
  if (!isValidEdgeId(edgeId))
    return eInvalidInput;
  m_edges[edgeId].m_color = color;
  m_edges[edgeId].m_bHasColor = true;
  return eOk;
}

OdResult OdBrepBuilderBase::defaultSetFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper)
{
  if (!isValidFaceId(faceId))
    return eInvalidInput;
  // The mapper is copied, so the caller's object may go away afterwards.
  m_faces[faceId].m_pMapper.reset(new OdGiMapper(mapper));
  return eOk;
}

void OdBrepBuilderBase::enableValidator(bool bEnable)
{
  // Without a validator the switch is ignored, isValidatorEnabled reports false and the error list
  // is empty.
  if (m_pValidator)
    m_pValidator->enable(bEnable);
}

bool OdBrepBuilderBase::isValidatorEnabled() const
{
  return m_pValidator && m_pValidator->isEnadled();
}

BrepBuilderErrorsHolderArray OdBrepBuilderBase::getValidationErrors() const
{
  return m_pValidator ? m_pValidator->getErrors() : BrepBuilderErrorsHolderArray();
}

const BldComplex& OdBrepBuilderBase::getComplex(BRepBuilderGeometryId id) const
{
  return record(m_complexes, id);
}

const BldShell& OdBrepBuilderBase::getShell(BRepBuilderGeometryId id) const
{
  return record(m_shells, id);
}

const BldFace& OdBrepBuilderBase::getFace(BRepBuilderGeometryId id) const
{
  return record(m_faces, id);
}

const BldLoop& OdBrepBuilderBase::getLoop(BRepBuilderGeometryId id) const
{
  return record(m_loops, id);
}

const BldEdge& OdBrepBuilderBase::getEdge(BRepBuilderGeometryId id) const
{
  return record(m_edges, id);
}

const OdGePoint3d& OdBrepBuilderBase::getVertex(BRepBuilderGeometryId id) const
{
  return record(m_vertices, id);
}

void OdBrepBuilderBase::initEdgeInfoCache()
{
  // For each edge the cache lists the (loop id, position in loop) uses, as a start-offset array
  // plus one flat array; it is rebuilt only after an edge or coedge has been added.
  if (m_bCacheValid)
    return;
  // Counted first, then placed: two arrays however many edges there are.
  m_edgeCoedgeStart.assign(m_edges.size() + 1, 0);
  // Example: with edges 0..2, loop 0 using [0,1] and loop 1 using [1,2], the counts give starts
  // [0,1,2,1] and the running sum gives [0,1,3,4].
  for (const BldLoop& loop : m_loops)
    for (BRepBuilderGeometryId e : loop.m_edges)
      ++m_edgeCoedgeStart[e + 1];
  for (size_t e = 0; e < m_edges.size(); ++e)
    m_edgeCoedgeStart[e + 1] += m_edgeCoedgeStart[e];
  m_edgeCoedges.resize(m_edgeCoedgeStart.back());
  // next holds each edge's write position; loops are walked in id order, so edge 1's uses come out
  // as (0,1) and then (1,0), ordered by loop and then by position.
  std::vector<unsigned> next(m_edgeCoedgeStart.begin(), m_edgeCoedgeStart.end() - 1);
  for (BRepBuilderGeometryId loopId = 0; loopId < m_loops.size(); ++loopId)
  {
    const OdArray<BRepBuilderGeometryId>& edges = m_loops[loopId].m_edges;
    for (unsigned k = 0; k < edges.size(); ++k)
      m_edgeCoedges[next[edges[k]]++] = std::make_pair(loopId, k);
  }
  m_bCacheValid = true;
}

void OdBrepBuilderBase::clearEdgeInfoCache()
{
  // The memory is released too, and the next initEdgeInfoCache rebuilds from scratch.
  m_edgeCoedgeStart.clear();
  m_edgeCoedgeStart.shrink_to_fit();
  m_edgeCoedges.clear();
  m_edgeCoedges.shrink_to_fit();
  m_bCacheValid = false;
}

OdBrepBuilderBase::CoedgeUses OdBrepBuilderBase::coedgeUses(BRepBuilderGeometryId edgeId) const
{
  // An edge the cache does not cover, such as one added after it was built, has no uses.
  if (edgeId + 1 >= m_edgeCoedgeStart.size())
    return CoedgeUses(nullptr, 0);
  const unsigned first = m_edgeCoedgeStart[edgeId];
  return CoedgeUses(m_edgeCoedges.data() + first, m_edgeCoedgeStart[edgeId + 1] - first);
}

bool OdBrepBuilderBase::searchPairInCache(BRepBuilderGeometryId edgeId, BRepBuilderGeometryId loopId,
                                          unsigned coedgeIdx, BRepBuilderGeometryId& pairLoopId,
                                          unsigned& pairCoedgeIdx) const
{
  // The cache is only read here, never built; while it is stale there is no answer.
  if (!m_bCacheValid)
    return false;
  const CoedgeUses uses = coedgeUses(edgeId);
  if (uses.second < 2)
    return false;
  for (size_t i = 0; i < uses.second; ++i)
  {
    if (uses.first[i].first == loopId && uses.first[i].second == coedgeIdx)
    {
      // The pair is the next use in cyclic order: with two uses each names the other, and with
      // three they form a→b→c→a.
      const auto& next = uses.first[(i + 1) % uses.second];
      pairLoopId = next.first;
      pairCoedgeIdx = next.second;
      return true;
    }
  }
  return false;
}

bool OdBrepBuilderBase::getAdjacentFace0(BRepBuilderGeometryId edgeId, BRepBuilderGeometryId loopId,
                                         BRepBuilderGeometryId& faceId)
{
  // The cache is rebuilt here when stale.
  initEdgeInfoCache();
  if (edgeId >= m_edges.size())
    return false;
  const CoedgeUses uses = coedgeUses(edgeId);
  int inThisLoop = 0;
  // The first use in another loop gives the neighbour face; if every use lies in loopId and there
  // are at least two, as when a loop runs over the same edge twice, the loop's own face is the
  // answer, and a single use gives none.
  for (size_t i = 0; i < uses.second; ++i)
  {
    const auto& use = uses.first[i];
    if (use.first != loopId)
    {
      faceId = m_loops[use.first].m_faceId;
      return true;
    }
    ++inThisLoop;
  }
  if (inThisLoop < 2 || !isValidLoopId(loopId))
    return false;
  faceId = m_loops[loopId].m_faceId;
  return true;
}
