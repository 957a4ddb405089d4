// Speed of the geometry library's hot paths: NURBS evaluation and projection, analytic parameters, intersections.
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCurveCurveInt3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GeTorus.h"
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
  OdGeNurbCurve3d wavyCurve()
  {
    OdGePoint3dArray pts;
    OdGeDoubleArray knots;
    const int n = 40, degree = 3;
    for (int i = 0; i < n; ++i)
      pts.push_back(OdGePoint3d(i, std::sin(i * 0.7) * 3, std::cos(i * 0.3)));
    for (int i = 0; i < n + degree + 1; ++i)
      knots.push_back(std::min(std::max(i - degree, 0), n - degree));
    return OdGeNurbCurve3d(degree, OdGeKnotVector(knots), pts);
  }

  OdGeNurbSurface bumpySurface()
  {
    const int n = 12, degree = 3;
    OdGePoint3dArray pts;
    OdGeDoubleArray knots;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        pts.push_back(OdGePoint3d(i, j, std::sin(i * 0.9) * std::cos(j * 0.6)));
    for (int i = 0; i < n + degree + 1; ++i)
      knots.push_back(std::min(std::max(i - degree, 0), n - degree));
    const OdGeKnotVector kv(knots);
    return OdGeNurbSurface(degree, degree, 0, 0, n, n, pts, OdGeDoubleArray(), kv, kv);
  }
}

static void NurbCurveEvalPointWithDerivatives(benchmark::State& state)
{
  const OdGeNurbCurve3d curve = wavyCurve();
  OdGeVector3dArray d;
  double t = 0.0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(curve.evalPoint(t, 2, d));
    t += 0.0137;
    if (t > 37.0)
      t = 0.0;
  }
}
BENCHMARK(NurbCurveEvalPointWithDerivatives);

static void NurbCurveParamOf(benchmark::State& state)
{
  const OdGeNurbCurve3d curve = wavyCurve();
  const OdGePoint3d p = curve.evalPoint(17.3) + OdGeVector3d(0.01, 0.02, 0.0);
  for (auto _ : state)
    benchmark::DoNotOptimize(curve.paramOf(p));
}
BENCHMARK(NurbCurveParamOf);

static void NurbCurveLength(benchmark::State& state)
{
  const OdGeNurbCurve3d curve = wavyCurve();
  for (auto _ : state)
    benchmark::DoNotOptimize(curve.length(0.0, 37.0));
}
BENCHMARK(NurbCurveLength);

static void NurbSurfaceParamOf(benchmark::State& state)
{
  const OdGeNurbSurface surface = bumpySurface();
  const OdGePoint3d p = surface.evalPoint(OdGePoint2d(4.3, 6.1)) + OdGeVector3d(0, 0, 0.01);
  for (auto _ : state)
    benchmark::DoNotOptimize(surface.paramOf(p));
}
BENCHMARK(NurbSurfaceParamOf);

static void TorusParamOf(benchmark::State& state)
{
  const OdGeTorus torus(5.0, 1.0, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  const OdGePoint3d p(3.0, 4.5, 0.7);
  for (auto _ : state)
    benchmark::DoNotOptimize(torus.paramOf(p));
}
BENCHMARK(TorusParamOf);

static void CurveCurveIntersectionLineCircle(benchmark::State& state)
{
  const OdGeCircArc3d circle(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, 2.0);
  const OdGeLineSeg3d line(OdGePoint3d(-5, 1, 0), OdGePoint3d(5, 1, 0));
  for (auto _ : state)
  {
    OdGeCurveCurveInt3d meet(line, circle);
    benchmark::DoNotOptimize(meet.numIntPoints());
  }
}
BENCHMARK(CurveCurveIntersectionLineCircle);

BENCHMARK_MAIN();
