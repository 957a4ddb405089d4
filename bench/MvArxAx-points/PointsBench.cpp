// Point lists: appending one by one (growth doubling, then 64 KiB steps), and coordinate arrays read through
// the copying list append, through the in-place range, and made from a list.
#include <benchmark/benchmark.h>

#include "AcAxPoint.h"
#include "OleAuto.h"
#include "SafeArrayPointRange.h"

namespace
{
// A fresh list per iteration, so each timing covers growth from empty to n points.
void appendOneByOne(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state)
  {
    AcGePoint3dArray list;
    for (int i = 0; i < n; ++i) list.append(AcGePoint3d(i, i, i));
    // Keeps the filled list from being optimised away.
    benchmark::DoNotOptimize(list.asArrayPtr());
  }
  // Items are points, so the rate reads as points per second.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(appendOneByOne)->Arg(1000)->Arg(100000)->Arg(1000000);

// A VARIANT holding a one-dimensional double SAFEARRAY of 3 × points elements with lower bound 0:
// 1000 points give 3000 doubles. The caller owns it and frees it with VariantClear.
VARIANT coordinates(int points)
{
  SAFEARRAYBOUND bound = {static_cast<ULONG>(3 * points), 0};
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = SafeArrayCreate(VT_R8, 1, &bound);
  return v;
}

void listFromVariant(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  // Made once outside the loop, so only the copying append is timed.
  VARIANT v = coordinates(n);
  for (auto _ : state)
  {
    AcAxPoint3dArray list;
    list.append(v);
    benchmark::DoNotOptimize(list.asArrayPtr());
  }
  // VariantClear destroys the SAFEARRAY that coordinates created.
  VariantClear(&v);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(listFromVariant)->Arg(1000)->Arg(100000);

void rangeInPlace(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  VARIANT v = coordinates(n);
  for (auto _ : state)
  {
    // Views the array's doubles as points without copying. Summing x touches every point, so the
    // read is timed too.
    SafeArrayPointRange<AcGePoint3d> range(v);
    double sum = 0;
    for (const AcGePoint3d* p = range.begin; p != range.end; ++p) sum += p->x;
    benchmark::DoNotOptimize(sum);
  }
  VariantClear(&v);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(rangeInPlace)->Arg(1000)->Arg(100000);

void listToArray(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  AcAxPoint3dArray list;
  // n points set once. Each iteration then times only the conversion into a new SAFEARRAY.
  list.setLogicalLength(n);
  for (auto _ : state)
  {
    SAFEARRAY* sa = list.asSafeArrayPtr();
    benchmark::DoNotOptimize(sa);
    // Each iteration destroys its own array, so memory does not build up over the run.
    SafeArrayDestroy(sa);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(listToArray)->Arg(1000)->Arg(100000);
}  // namespace

BENCHMARK_MAIN();
