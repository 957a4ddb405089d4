// Filling a brep builder from a Br view, and the helper that copies the source's colours and materials.
#include "BrepBuilderFiller.h"

#include "BrImplAccess.h"
#include "BrepBuilderBase.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeSurface.h"
#include "OdError.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

OdBrepBuilderFillerParams& OdBrepBuilderFillerParams::setupFor(int sourceType, int destinationType)
{
  // Both databases are left null; the object returns itself so that calls can be chained.
  return setupFor(sourceType, nullptr, destinationType, nullptr);
}

OdBrepBuilderFillerParams& OdBrepBuilderFillerParams::setupFor(int sourceType, OdRxObject* pSourceDb,
                                                               int destinationType, OdRxObject* pDestinationDb)
{
  m_source = sourceType;
  m_destination = destinationType;
  m_pSourceDb = pSourceDb;
  m_pDestinationDb = pDestinationDb;
  return *this;
}

// ---- the helper that copies the source's colours and materials

OdResult OdBaseMaterialAndColorHelper::init(const OdBrepBuilderFillerParams&)
{
  // The filler calls this once per fill, before any face is read, and it always succeeds.
  m_pFillState.release();
  return eOk;
}

bool OdBaseMaterialAndColorHelper::getSourceFaceColor(const OdBrFace& face, OdCmEntityColor& color) const
{
  return face.getColor(color);
}

bool OdBaseMaterialAndColorHelper::getSourceEdgeColor(const OdBrEdge& edge, OdCmEntityColor& color) const
{
  return edge.getColor(color);
}

OdResult OdBaseMaterialAndColorHelper::getFaceVisualInfo(const OdBrFace& face, OdDbStub*& material,
                                                         OdGiMapper& mapper, bool& hasMapper,
                                                         OdCmEntityColor& color, bool& hasColor)
{
  // The material starts as the default, and a face's own material id overrides it.
  material = m_pDefaultMaterial;
  const auto* f = static_cast<const OdIBrFace*>(OdBrImplAccess::imp(face));
  if (!f)
    return eInvalidInput;
  OdUInt64 id = 0;
  // Ids are looked up linearly in the helper's cache, so every face with the same id gets the same
  // stub.
  if (f->getMaterial(id))
  {
    material = findMaterialInUserCache(id);
    if (!material)
    {
      // The id is handed on as the drawing gave it; it is never looked into here.
      material = reinterpret_cast<OdDbStub*>(static_cast<uintptr_t>(id));
      addMaterialToUserCache(id, material);
    }
  }
  OdGeMatrix3d transform;
  OdUInt8 projection, tiling, autoTransform;
  // The single tiling value is used for both U and V; hasMapper is only ever set to true here, so
  // the caller must start it as false.
  if (f->getMaterialMapper(transform, projection, tiling, autoTransform))
  {
    mapper.setProjection(OdGiMapper::Projection(projection));
    mapper.setUTiling(OdGiMapper::Tiling(tiling));
    mapper.setVTiling(OdGiMapper::Tiling(tiling));
    mapper.setAutoTransform(OdGiMapper::AutoTransform(autoTransform));
    mapper.setTransform(transform);
    hasMapper = true;
  }
  // The colour stays kNone unless the face has one of its own.
  color = OdCmEntityColor(OdCmEntityColor::kNone);
  hasColor = getSourceFaceColor(face, color);
  return eOk;
}

OdResult OdBaseMaterialAndColorHelper::getEdgeColor(const OdBrEdge& edge, OdCmEntityColor& color, bool& hasColor)
{
  color = OdCmEntityColor(OdCmEntityColor::kNone);
  hasColor = getSourceEdgeColor(edge, color);
  return eOk;
}

OdDbStub* OdBaseMaterialAndColorHelper::findMaterialInUserCache(OdUInt64 materialId)
{
  for (const auto& entry : m_materialCache)
    if (entry.first == materialId)
      return entry.second;
  return nullptr;
}

void OdBaseMaterialAndColorHelper::addMaterialToUserCache(OdUInt64 materialId, OdDbStub* material)
{
  m_materialCache.push_back(std::make_pair(materialId, material));
}

// ---- the fill

namespace
{
// One fill of a builder from a source file; edges and vertices are mapped to builder ids by source
// pointer, so an edge shared by several faces is added only once.
class Fill
{
public:
  // m_impl is the builder's base implementation when there is one; through it surfaces and curves
  // are handed over without copying.
  Fill(OdBrepBuilder& builder, OdIBrFile* file, OdIMaterialAndColorHelper* helper)
    : m_builder(builder), m_impl(builder.impl()), m_file(file), m_helper(helper)
  {
  }

  // Complexes and shells as the source groups its faces.
  OdResult run()
  {
    std::vector<OdArray<OdIBrFace*> > shells;
    std::vector<int> complexOf;
    // For each shell, brShells gives its faces and the index of the complex it belongs to.
    m_file->brShells(shells, complexOf);
    if (shells.empty())
    {
      // A body of wires and points only still gets its complex.
      shells.emplace_back();
      complexOf.push_back(0);
    }
    std::vector<BRepBuilderGeometryId> complexes;
    for (size_t i = 0; i < shells.size(); ++i)
    {
      // Complexes are made up to the highest index seen, so shells only in complex 2 also create
      // empty complexes 0 and 1; a negative index goes to complex 0.
      const size_t c = size_t(std::max(complexOf[i], 0));
      while (complexes.size() <= c)
        complexes.push_back(m_builder.addComplex());
      BRepBuilderGeometryId shell = m_builder.addShell(complexes[c]);
      for (OdIBrFace* f : shells[i])
        if (OdResult res = face(f, shell))
          return res;
      m_builder.finishShell(shell);
    }
    for (BRepBuilderGeometryId complex : complexes)
      m_builder.finishComplex(complex);
    return eOk;
  }

private:
  OdResult face(OdIBrFace* f, BRepBuilderGeometryId shell)
  {
    // The face's own copy of its surface goes to the builder as it is.
    std::unique_ptr<OdGeSurface> surface(f->brSurface());
    // A bounded wrapper is replaced by the surface it bounds; reset deletes the wrapper, and the
    // loops supply the bounds.
    if (surface && surface->type() == OdGe::kExternalBoundedSurface)
      surface.reset(static_cast<OdGeExternalBoundedSurface*>(surface.get())->releaseBaseSurface());
    if (!surface)
      return eInvalidInput;
    const OdBrepBuilder::EntityDirection direction =
      f->brOrientToSurface() ? OdBrepBuilder::kForward : OdBrepBuilder::kReversed;
    // With the base implementation the surface moves into the builder; otherwise addFace copies it
    // and the local copy is deleted here.
    BRepBuilderGeometryId faceId = m_impl ? m_impl->addFaceTaking(std::move(surface), direction, shell)
                                          : m_builder.addFace(surface.get(), direction, shell);
    if (m_helper)
    {
      OdDbStub* material = nullptr;
      OdGiMapper mapper = OdGiMapper::kIdentity;
      bool hasMapper = false, hasColor = false;
      OdCmEntityColor color(OdCmEntityColor::kNone);
      OdBrFace handle = OdBrImplAccess::make<OdBrFace>(f);
      // A helper error aborts the face before its loops are read.
      if (OdResult res = m_helper->getFaceVisualInfo(handle, material, mapper, hasMapper, color, hasColor))
        return res;
      if (hasColor)
        m_builder.setFaceColor(faceId, color);
      if (material)
        m_builder.setFacesMaterial(faceId, material);
      if (hasMapper)
        m_builder.setFaceMaterialMapping(faceId, mapper);
    }
    OdArray<OdIBrLoop*>& loops = m_loops;
    f->brLoops(loops);
    for (OdIBrLoop* l : loops)
    {
      OdArray<OdIBrEdge*>& edges = m_loopEdges;
      OdArray<bool>& withLoop = m_withLoop;
      l->brEdges(edges, withLoop);
      // Point edges (a cone's apex) are left out, and so is a loop of nothing else.
      OdArray<BRepBuilderGeometryId>& ids = m_ids;
      OdArray<bool>& directions = m_directions;
      ids.clear();
      directions.clear();
      for (unsigned i = 0; i < edges.size(); ++i)
      {
        if (brIsPointEdge(edges[i]))
          continue;
        BRepBuilderGeometryId edgeId;
        if (OdResult res = edge(edges[i], edgeId))
          return res;
        ids.push_back(edgeId);
        // Each use keeps its direction in the source loop as it is; edge() handles the direction
        // of the edge's curve.
        directions.push_back(withLoop[i]);
      }
      if (ids.isEmpty())
        continue;
      // A loop is added only once its edges are known, so a loop of point edges alone leaves no
      // empty loop on the face.
      BRepBuilderGeometryId loopId = m_builder.addLoop(faceId);
      for (unsigned i = 0; i < ids.size(); ++i)
        m_builder.addCoedge(loopId, ids[i], directions[i] ? OdBrepBuilder::kForward : OdBrepBuilder::kReversed, nullptr);
      m_builder.finishLoop(loopId);
    }
    m_builder.finishFace(faceId);
    return eOk;
  }

  // The builder's edge runs from the edge's start vertex to its end vertex.
  OdResult edge(OdIBrEdge* e, BRepBuilderGeometryId& id)
  {
    // A source edge met again in another loop reuses its id, so its colour is read only once.
    auto found = m_edges.find(e);
    if (found != m_edges.end())
    {
      id = found->second;
      return eOk;
    }
    std::unique_ptr<OdGeCurve3d> curve(e->brCurve());
    if (!curve)
      return eInvalidInput;
    // When the edge runs against its curve the copy is reversed, so along the curve's parameter
    // the builder's edge goes from the start vertex to the end vertex.
    if (!e->brOrientToCurve())
      curve->reverseParam();
    BRepBuilderGeometryId v0, v1;
    // If either vertex is missing or has no point, the edge is added without vertices and is
    // always copied.
    if (!vertex(e->brVertex(true), v0) || !vertex(e->brVertex(false), v1))
      id = m_builder.addEdge(curve.get());
    else
      id = m_impl ? m_impl->addEdgeTaking(std::move(curve), v0, v1) : m_builder.addEdge(curve.get(), v0, v1);
    // The id is remembered before the colour is read, so the edge stays mapped even if the helper
    // then fails.
    m_edges[e] = id;
    if (m_helper)
    {
      OdCmEntityColor color(OdCmEntityColor::kNone);
      bool hasColor = false;
      OdBrEdge handle = OdBrImplAccess::make<OdBrEdge>(e);
      if (OdResult res = m_helper->getEdgeColor(handle, color, hasColor))
        return res;
      if (hasColor)
        m_builder.setEdgeColor(id, color);
    }
    return eOk;
  }

  bool vertex(OdIBrVertex* v, BRepBuilderGeometryId& id)
  {
    if (!v)
      return false;
    // Vertices are shared by pointer in the same way; one that cannot report a point is not
    // remembered and is asked again next time.
    auto found = m_vertices.find(v);
    if (found != m_vertices.end())
    {
      id = found->second;
      return true;
    }
    OdGePoint3d p;
    if (!v->brPoint(p))
      return false;
    id = m_builder.addVertex(p);
    m_vertices[v] = id;
    return true;
  }

  OdBrepBuilder& m_builder;
  OdBrepBuilderBase* m_impl;
  OdIBrFile* m_file;
  OdIMaterialAndColorHelper* m_helper;
  // Lists of the face and loop being read, their room kept from one to the next.
  OdArray<OdIBrLoop*> m_loops;
  OdArray<OdIBrEdge*> m_loopEdges;
  OdArray<bool> m_withLoop, m_directions;
  OdArray<BRepBuilderGeometryId> m_ids;
  std::unordered_map<const OdIBrEdge*, BRepBuilderGeometryId> m_edges;
  std::unordered_map<const OdIBrVertex*, BRepBuilderGeometryId> m_vertices;
};
}  // namespace

OdResult OdBrepBuilderFiller::initFrom(OdBrepBuilder& builder, const OdBrBrep& brep, OdIMaterialAndColorHelper* pHelper)
{
  try
  {
    // The builder signals bad input with OdError, which becomes its code here; any other exception
    // becomes eInvalidContext.
    OdIBrFile* file = OdBrImplAccess::file(brep);
    if (!file)
      return eInvalidInput;
    if (pHelper)
      if (OdResult res = pHelper->init(m_params))
        return res;
    return Fill(builder, file, pHelper).run();
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  catch (...)
  {
    return eInvalidContext;
  }
}
