// AcisBrepBuilderHelper: makes the ACIS geometry, vertices, edges and coedges of a brep build in a file it owns.
#pragma once

#include "AcisFile.h"
#include "Ge/GeTol.h"
#include "OdResult.h"

#include <memory>
#include <unordered_map>
#include <vector>

class OdGeCurve2d;
class OdGeCurve3d;
class OdGePoint3d;
class OdGeSurface;

namespace ACIS
{

class AcisBrepBuilderHelper
{
public:
  // Starts with a new empty file.
  AcisBrepBuilderHelper();
  // Deletes the file unless it was handed out.
  ~AcisBrepBuilderHelper();
  AcisBrepBuilderHelper(const AcisBrepBuilderHelper&) = delete;
  AcisBrepBuilderHelper& operator=(const AcisBrepBuilderHelper&) = delete;

  // The file being built; with bGiveUp the caller takes it over and the helper holds none afterwards.
  File* getAcisData(bool bGiveUp);

  // The tolerance of the ACIS data being made.
  const OdGeTol& tolerance() const { return m_tol; }
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  // With true the caller keeps every curve and surface it gives alive while it uses this helper: they are kept by
  // reference instead of being copied.
  void setGeometryKeptByCaller(bool kept) { m_bGeometryKept = kept; }

  // Room for the entities of a body of the given size, made in one piece instead of growing by steps.
  void reserve(size_t faces, size_t loops, size_t edges, size_t coedges);

  // The surface as ACIS geometry, keeping the direction of its normal; null with res set for a kind that has no
  // ACIS form.
  Surface* createACISSurface(const OdGeSurface* pSurface, double tol, OdResult& res);
  // The kind (OdGe::EntityId number) of the ACIS surface a Ge surface becomes: 25 plane, 32 cone or cylinder,
  // 29 sphere, 31 torus, 49 spline; 0 for none. Spheres and tori bound faces without loops.
  int getACISSurfaceType(const OdGeSurface* pSurface) const;

  // The edge curve as ACIS geometry. Curves without an ACIS form are approximated by a NURBS curve, which raises
  // tol to the approximation's tolerance. The parametric curves and surfaces describe the coedges' faces.
  Curve* createACISCurve(const OdGeCurve3d* pCurve, const OdGeCurve2d* pParCur, Surface* pSurface,
                         const OdGeCurve2d* pPartnerParCur, Surface* pPartnerSurface, double& tol, OdResult& res);
  // Whether the curve between the two vertices shrinks to nothing: one vertex at both ends and a length
  // within tol.
  bool checkDegeneracy(const OdGeCurve3d* pCurve, Vertex* pStart, Vertex* pEnd, double tol) const;
  // An edge on the curve from start to end (degenerate: without a curve, at one vertex). flag tells whether the
  // edge runs against its ACIS curve; every coedge of the edge passes it on.
  Edge* createACISEdge(const OdGeCurve3d* pGeCurve, Curve* pCurve, Vertex* pStart, Vertex* pEnd, bool bDegenerate,
                       double tol, OdResult& res, bool& flag);
  // A coedge on the edge, joined to the edge's other coedges as partners. Parametric curves are not kept: the
  // ACIS surfaces are exact, so readers compute them.
  Coedge* createACISCoedge(Edge* pEdge, const OdGeCurve2d* pParCur, Surface* pSurface, const OdGeSurface* pGeSurface,
                           bool bReversed, bool flag);
  // A vertex at the position. This library keeps no tolerant vertices: the tolerance is not stored.
  Vertex* createAcisVertex(const OdGePoint3d& position, double tol);

  // Gives every vertex an edge once the body is assembled.
  void createNonmanifoldVertices();
  // Orders the coedges of an edge with three or more faces by their faces' angle around it. False when a face
  // direction cannot be found at the edge.
  bool sortCoedgeAroundEdge(Edge* pEdge);

private:
  // An ACIS curve made here: its Ge form (owned when copied or made here) and the ACIS parameters of the Ge curve's
  // ends.
  struct CurveRecord
  {
    Curve* pCurve = nullptr;
    const OdGeCurve3d* pGe = nullptr;
    std::unique_ptr<OdGeCurve3d> pOwned;
    double start = 0;
    double end = 0;
  };
  struct SurfaceRecord
  {
    const Surface* pSurface = nullptr;
    const OdGeSurface* pGe = nullptr;
    std::unique_ptr<OdGeSurface> pOwned;
  };
  void keep(CurveRecord& record, const OdGeCurve3d* pCurve) const;
  // The record of a curve made here, null for another: the one made last is found at once, others through an
  // index built when first needed.
  const CurveRecord* curveRecord(const Curve* pCurve) const;

  // The file being built; OdError eNullFile once it was handed out.
  File& file() const;
  // Ge copies of what became ACIS geometry, for the evaluations that sorting needs.
  const OdGeSurface* geSurface(const Surface* pSurface) const;
  const OdGeCurve3d* geCurve(const Curve* pCurve) const;

  File* m_pFile;
  std::unique_ptr<EntityArena> m_pArena;  // storage of the entities made here
  OdGeTol m_tol;
  bool m_bGeometryKept = false;
  std::vector<SurfaceRecord> m_surfaces;
  std::vector<CurveRecord> m_curves;
  mutable std::unordered_map<const Curve*, size_t> m_curveIndex;
  mutable std::unordered_map<const Surface*, size_t> m_surfaceIndex;
  // The last coedge of the partner rings of three or more coedges (shorter rings are walked).
  std::unordered_map<const Edge*, Coedge*> m_lastCoedge;
};

} // namespace ACIS
