// The brep builder implementation that makes modeler bodies.
#include "MdBrepBuilder.h"

#include "BrepBuilderBase.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeSurface.h"
#include "MdTestHooks.h"
#include "OdError.h"
#include "RxObjectImpl.h"

#include <cmath>
#include <unordered_map>
#include <vector>

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdMdBodyHolder, OdRxObject)

OdSmartPtr<OdMdBodyHolder> OdMdBodyHolder::create(std::unique_ptr<OdMdBody> body)
{
  OdSmartPtr<OdMdBodyHolder> h = OdRxObjectImpl<OdMdBodyHolder>::createObject();
  // The holder takes over the body; the smart pointer returned keeps it alive.
  h->m_body = std::move(body);
  return h;
}

void OdMdAttribSetter::setFaceColor(OdMdFace& face, const OdCmEntityColor& color)
{
  // Removing first leaves at most one color attribute, so a second call replaces the first color.
  face.attributes().remove(OdMdColorAttrib::desc());
  face.attributes().add(OdMdColorAttrib::create(color));
}

void OdMdAttribSetter::setEdgeColor(OdMdEdge& edge, const OdCmEntityColor& color)
{
  edge.attributes().remove(OdMdColorAttrib::desc());
  edge.attributes().add(OdMdColorAttrib::create(color));
}

void OdMdAttribSetter::setFaceMaterial(OdMdFace& face, OdDbStub* material)
{
  // The old material is always removed; a null material leaves the face with none.
  face.attributes().remove(OdMdMaterialAttrib::desc());
  if (material)
    face.attributes().add(OdMdMaterialAttrib::create(static_cast<OdUInt64>(reinterpret_cast<uintptr_t>(material))));
}

namespace
{
// Vertices by position, merged within the tolerance: a hash grid of cells twice the tolerance wide, so that the
// points within the tolerance of a point lie in at most two cells along each axis.
class VertexMerger
{
public:
  // The tolerance is floored at 1e-12 so the cell width is never zero; cell() divides by it.
  VertexMerger(OdMdBody& body, double tol) : m_body(body), m_tol(std::max(tol, 1e-12)), m_cell(2 * m_tol) {}

  OdMdVertex* at(const OdGePoint3d& p)
  {
    // Cells covering p ± tol on each axis: with tol 0.5 (cell 1) and p.x = 2.3, x runs from
    // floor(1.8) = 1 to floor(2.8) = 2.
    const long x0 = cell(p.x - m_tol), x1 = cell(p.x + m_tol);
    const long y0 = cell(p.y - m_tol), y1 = cell(p.y + m_tol);
    const long z0 = cell(p.z - m_tol), z1 = cell(p.z + m_tol);
    for (long x = x0; x <= x1; ++x)
      for (long y = y0; y <= y1; ++y)
        for (long z = z0; z <= z1; ++z)
        {
          auto it = m_cells.find(Key{x, y, z});
          if (it == m_cells.end())
            continue;
          for (OdMdVertex* v : it->second)
            if (v->point().distanceTo(p) <= m_tol)
              return v;
        }
    OdMdVertex* v = m_body.addVertex(p);
    // A new vertex is filed only under the cell of its own position.
    m_cells[Key{cell(p.x), cell(p.y), cell(p.z)}].push_back(v);
    return v;
  }

private:
  struct Key
  {
    long x, y, z;
    bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  struct KeyHash
  {
    size_t operator()(const Key& k) const
    {
      // Different cells may hash alike; the map tells them apart with operator==.
      return size_t(k.x) * 73856093u ^ size_t(k.y) * 19349663u ^ size_t(k.z) * 83492791u;
    }
  };
  // floor, not truncation, so negatives go to the lower cell: -0.3 with cell 1 gives -1, not 0.
  long cell(double c) const { return long(std::floor(c / m_cell)); }
  OdMdBody& m_body;
  double m_tol, m_cell;
  std::unordered_map<Key, std::vector<OdMdVertex*>, KeyHash> m_cells;
};

class MdBrepBuilderImpl : public OdBrepBuilderBase
{
public:
  MdBrepBuilderImpl(BrepType type, OdMdAttribSetter* setter, const OdGeTol& tol)
    : OdBrepBuilderBase(type), m_pSetter(setter), m_tol(tol)
  {
  }

  OdResult setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color) override
  {
    return defaultSetFaceColor(faceId, color);
  }
  OdResult setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color) override
  {
    return defaultSetEdgeColor(edgeId, color);
  }
  OdResult setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper) override
  {
    return defaultSetFaceMaterialMapping(faceId, mapper);
  }

  OdRxObjectPtr build() override
  {
    OdRxObjectPtr forced;
    // A test override replaces the whole build, and no body is made.
    if (MdTestHooks::finishOverride(forced))
      return forced;
    std::unique_ptr<OdMdBody> body(new OdMdBody);
    VertexMerger merger(*body, m_tol.equalPoint());
    // One entry per builder vertex id, so each id maps to a single body vertex no matter how many
    // edges use it.
    std::vector<OdMdVertex*> given(numVertices(), nullptr);
    auto vertexAt = [&](OdInt32 id, const OdGePoint3d& p) {
      // Negative or out-of-range ids fall back to merging the curve's own end point.
      if (id < 0 || unsigned(id) >= given.size())
        return merger.at(p);
      if (!given[id])
        given[id] = merger.at(getVertex(id));
      return given[id];
    };
    std::vector<OdMdEdge*> edges(numEdges(), nullptr);
    for (unsigned i = 0; i < numEdges(); ++i)
    {
      const BldEdge& e = getEdge(i);
      // The edge owns a copy; the builder keeps its own curve.
      OdGeCurve3d* c = static_cast<OdGeCurve3d*>(e.getCurve()->copy());
      OdGeInterval iv;
      c->getInterval(iv);
      OdMdVertex* v0 = nullptr;
      OdMdVertex* v1 = nullptr;
      // An unbounded curve gets no vertices at either end.
      if (iv.isBounded())
      {
        v0 = vertexAt(e.getStartVertexId(), c->evalPoint(iv.lowerBound()));
        v1 = vertexAt(e.getEndVertexId(), c->evalPoint(iv.upperBound()));
      }
      edges[i] = body->addEdge(c, iv, v0, v1);
      // Colors are applied only when there is a setter.
      if (e.getColor() && m_pSetter)
        m_pSetter->setEdgeColor(*edges[i], *e.getColor());
    }
    for (unsigned ci = 0; ci < numComplexes(); ++ci)
    {
      OdMdComplex* complex = body->addComplex();
      for (BRepBuilderGeometryId si : getComplex(ci).getShellIds())
      {
        OdMdShell* shell = complex->addShell();
        for (BRepBuilderGeometryId fi : getShell(si).getFacesIds())
        {
          const BldFace& f = getFace(fi);
          OdGeSurface* s = nullptr;
          // A wrapped bounded surface is replaced by its base surface; if none comes back, the
          // wrapper itself is copied.
          if (f.getSurface()->type() == OdGe::kExternalBoundedSurface)
            static_cast<const OdGeExternalBoundedSurface*>(f.getSurface())->getBaseSurface(s);
          if (!s)
            s = static_cast<OdGeSurface*>(f.getSurface()->copy());
          OdMdFace* face = shell->addFace(s, f.getFaceIsReversed());
          if (m_pSetter)
          {
            if (f.getColor())
              m_pSetter->setFaceColor(*face, *f.getColor());
            // Called even when the material is null, which clears any material on the face.
            m_pSetter->setFaceMaterial(*face, f.getMaterial());
          }
          for (BRepBuilderGeometryId li : f.getLoopsIds())
          {
            const BldLoop& l = getLoop(li);
            OdMdLoop* loop = face->addLoop();
            for (unsigned k = 0; k < l.getArrCoedges().size(); ++k)
            {
              const OdGeCurve2d* pc = l.getParCur(k);
              // Coedges look up edges by builder id in the array filled above, so every edge is
              // made before any face.
              loop->addCoedge(edges[l.getArrCoedges()[k]], l.isReversedCoedge(k),
                              pc ? static_cast<OdGeCurve2d*>(pc->copy()) : nullptr);
            }
          }
        }
      }
    }
    return OdRxObjectPtr(OdMdBodyHolder::create(std::move(body)).get());
  }

private:
  OdMdAttribSetter* m_pSetter;
  OdGeTol m_tol;
};
}  // namespace

OdMdAttribSetter* OdMdBrepBuilderHelpers::createDwgAttribSetter(bool first, bool second, bool third)
{
  return new OdMdAttribSetter(first, second, third);
}

OdResult OdMdBrepBuilderHelpers::initMDBrepBuilder(OdBrepBuilder& builder, BrepType type, OdMdAttribSetter* pSetter,
                                                   bool flag, const OdGeTol& tol)
{
  MdTestHooks::record("initMDBrepBuilder", {double(type), flag ? 1.0 : 0.0, tol.equalPoint()});
  // The builder takes the implementation; flag is only recorded, and the result is always eOk.
  builder.set(new MdBrepBuilderImpl(type, pSetter, tol));
  return eOk;
}
