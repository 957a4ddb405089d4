// B-rep data -> OpenCASCADE shape: the edge and face builders every conversion shares, and any Br view whole with
// the map of its elements. Private to the .cpp files of the libraries that hand bodies to OpenCASCADE (Br, Modeler).
#pragma once

#include "GeOccConvert.h"
#include "Ge/GeInterval.h"

#include <NCollection_DataMap.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <unordered_map>
#include <vector>

class OdBrBrep;
class OdGeCurve2d;
class OdGeCurve3d;
class OdGePoint3d;
class OdGeSurface;
class OdIBrEntity;

namespace BrOcc
{
  TopoDS_Vertex makeVertex(const OdGePoint3d& point, double tol);

  // An edge along the curve over the interval (the curve's own when unbounded), from the first vertex to the
  // second; a null vertex is made at the curve's end. Vertex tolerances grow to cover the gap to the curve's ends.
  // map receives how the curve's parameters correspond. Throws OdError(eInvalidInput) for a curve OpenCASCADE
  // cannot take.
  TopoDS_Edge makeEdge(const OdGeCurve3d& curve, OdGeInterval interval, const TopoDS_Vertex* start,
                       const TopoDS_Vertex* end, double tol, GeOcc::CurveMap& map);

  // The use of an edge by a loop; its parameter curve (null: computed by OpenCASCADE) runs with the edge's curve,
  // whose map is edgeMap.
  struct CoedgeUse
  {
    TopoDS_Edge edge;
    bool reversed;
    const OdGeCurve2d* pcurve;
    const GeOcc::CurveMap* edgeMap;
  };
  typedef std::vector<CoedgeUse> LoopUses;

  // The face on the surface (its normal opposite to the surface's when reversed) bounded by the loops, healed
  // through the context (seams, poles, parameter curves, the natural bounds of a closed surface without loops)
  // unless it is a bounded plane. Throws OdError(eInvalidInput) for a surface OpenCASCADE cannot take.
  TopoDS_Face makeFace(const OdGeSurface& surface, bool reversed, const std::vector<LoopUses>& loops,
                       const Handle(ShapeBuild_ReShape)& context, double tol);

  // Faces, edges and vertices of a Br view and of its shape.
  struct Map
  {
    std::unordered_map<const OdIBrEntity*, TopoDS_Shape> toOcc;
    NCollection_DataMap<TopoDS_Shape, const OdIBrEntity*, TopTools_ShapeMapHasher> toBr;

    void bind(const OdIBrEntity* entity, const TopoDS_Shape& shape);
    const OdIBrEntity* find(const TopoDS_Shape& shape) const;
  };

  // The bodies of the view as a compound of their faces (sharing their edges) and free edges, placed by the
  // view's transformation. Throws OdError(eInvalidInput) for a view without data and for a face or edge without
  // geometry OpenCASCADE can take; with skipFaces, a face OpenCASCADE cannot take is left out (of the map too) and
  // only a view of no face it can take throws.
  TopoDS_Shape brepToOcc(const OdBrBrep& brep, Map* map = nullptr, double tol = 1e-7, bool skipFaces = false);
}
