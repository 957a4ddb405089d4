// OpenCASCADE side of the NURBS curves: the evaluators behind OdGeNurbCurve2d/3d and the conversions to and
// from our flat knot vectors. Only .cpp files of this library include it.
#pragma once
#include "Ge/GeKnotVector.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePoint3dArray.h"
#include "Ge/GeVector2d.h"
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

class OdGeNurbsCurveEval3d
{
public:
  Handle(Geom_BSplineCurve) curve;
};

class OdGeNurbsCurveEval2d
{
public:
  Handle(Geom2d_BSplineCurve) curve;
};

class OdGeNurbsSurfaceEval
{
public:
  Handle(Geom_BSplineSurface) surface;
};

namespace GeOcc
{
  inline gp_Pnt toOcc(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
  inline gp_Pnt2d toOcc(const OdGePoint2d& p) { return gp_Pnt2d(p.x, p.y); }
  inline OdGePoint3d fromOcc(const gp_Pnt& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }
  inline OdGePoint2d fromOcc(const gp_Pnt2d& p) { return OdGePoint2d(p.X(), p.Y()); }
  inline OdGeVector3d fromOcc(const gp_Vec& v) { return OdGeVector3d(v.X(), v.Y(), v.Z()); }
  inline OdGeVector2d fromOcc(const gp_Vec2d& v) { return OdGeVector2d(v.X(), v.Y()); }

  // Checks a NURBS definition (see OdGeNurbCurve3d's constructor); throws OdError eInvalidInput when it is not one.
  void checkDefinition(int degree, const OdGeKnotVector& knots, int numPoints, const OdGeDoubleArray& weights);
  // Distinct knots and multiplicities of a checked flat knot vector.
  void splitKnots(const OdGeKnotVector& knots, TColStd_Array1OfReal& values, TColStd_Array1OfInteger& mults);
  OdGeKnotVector flatKnots(const TColStd_Array1OfReal& values, const TColStd_Array1OfInteger& mults, double tol);

  Handle(Geom_BSplineCurve) makeCurve(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& points,
                                      const OdGeDoubleArray& weights);
  Handle(Geom2d_BSplineCurve) makeCurve(int degree, const OdGeKnotVector& knots, const OdGePoint2dArray& points,
                                        const OdGeDoubleArray& weights);
  // Reads a curve back; weights stay empty unless rational is asked or the curve is rational.
  void readCurve(const Handle(Geom_BSplineCurve)& c, bool rational, int& degree, OdGeKnotVector& knots,
                 OdGePoint3dArray& points, OdGeDoubleArray& weights);
  void readCurve(const Handle(Geom2d_BSplineCurve)& c, bool rational, int& degree, OdGeKnotVector& knots,
                 OdGePoint2dArray& points, OdGeDoubleArray& weights);
}
