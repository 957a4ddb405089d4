// Ge <-> OpenCASCADE geometry: every curve and surface kind of the library as the matching OpenCASCADE geometry
// and back. Private to the .cpp files of the libraries that hand geometry to OpenCASCADE (Ge, Br, Modeler).
#pragma once
#include "Ge/GeInterval.h"
#include "Ge/GePoint2d.h"
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>

class Geom_BSplineCurve;
class Geom2d_BSplineCurve;
class OdGeNurbCurve2d;
class OdGeNurbCurve3d;
class OdGeCurve2d;
class OdGeCurve3d;
class OdGeSurface;

namespace GeOcc
{
  // Parameter of a curve on the other side: occ = scale * ge + shift.
  struct CurveMap
  {
    double scale = 1.0;
    double shift = 0.0;
    double toOcc(double t) const { return scale * t + shift; }
    double toGe(double t) const { return (t - shift) / scale; }
  };

  // Parameters of a surface on the other side. Affine maps take occ = a * ge + b (a row by row); a surface without
  // one (an exact NURBS form of an elliptic cone) maps points through projection. sameNormal tells whether the
  // OpenCASCADE normal (Su x Sv of its parameters) points like the Ge normal (reversal included).
  struct SurfaceMap
  {
    bool affine = true;
    double a[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    double b[2] = {0.0, 0.0};
    bool sameNormal = true;
    OdGePoint2d toOcc(const OdGePoint2d& p) const;
    OdGePoint2d toGe(const OdGePoint2d& p) const;
  };

  Handle(Geom_BSplineCurve) nurbsToOcc(const OdGeNurbCurve3d& curve);
  Handle(Geom2d_BSplineCurve) nurbsToOcc(const OdGeNurbCurve2d& curve);

  // The curve over its whole definition (Ge intervals become the OCC range through the map); null when the kind
  // cannot be expressed.
  Handle(Geom_Curve) curveToOcc(const OdGeCurve3d& curve, CurveMap* map = nullptr);
  Handle(Geom2d_Curve) curveToOcc(const OdGeCurve2d& curve, CurveMap* map = nullptr);
  // A new Ge curve with the same parameters as the OpenCASCADE curve, its interval [first, last]; null when the
  // curve cannot be read.
  OdGeCurve3d* curveFromOcc(const Handle(Geom_Curve)& curve, double first, double last);
  OdGeCurve2d* curveFromOcc(const Handle(Geom2d_Curve)& curve, double first, double last);

  // uvBounds (u1, u2, v1, v2 in the Ge surface's parameters), when given, is the part the caller needs of a surface
  // that has no bounds of its own where OpenCASCADE's form must have them (the heights of an elliptic cone).
  Handle(Geom_Surface) surfaceToOcc(const OdGeSurface& surface, SurfaceMap* map = nullptr,
                                    const double* uvBounds = nullptr);
  // A new Ge surface; map receives how the parameters correspond. Kinds that Ge lacks become NURBS over the part
  // within uvBounds (u1, u2, v1, v2; the whole surface when null), with the same parameters where their NURBS form
  // keeps them.
  OdGeSurface* surfaceFromOcc(const Handle(Geom_Surface)& surface, SurfaceMap* map = nullptr,
                              const double* uvBounds = nullptr);

  // A parameter curve of a Ge surface as OpenCASCADE wants it beside an edge: in the OpenCASCADE surface's
  // parameters and in the parameter of the edge's OpenCASCADE curve (edgeMap of the edge's Ge curve). Null when no
  // exact form exists; OpenCASCADE then computes its own.
  Handle(Geom2d_Curve) pcurveToOcc(const OdGeCurve2d& curve, const SurfaceMap& map, const CurveMap& edgeMap);

  // A parameter-space curve of the OpenCASCADE surface carried into the Ge surface's parameters (same curve
  // parameters); null unless the map is affine.
  OdGeCurve2d* pcurveFromOcc(const Handle(Geom2d_Curve)& curve, double first, double last, const SurfaceMap& map);
}
