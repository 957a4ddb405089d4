// The host's length-unit codes and their size in metres, in both directions.
#include "IfcPlusPlusBackend/Units.h"

namespace IFCPP {

namespace {

struct UnitSize {
  int code;
  double metres;
};

// Codes 8 and 9 are micro-inches and mils in the host's numbering; they scale by their true size.
constexpr UnitSize kUnitSizes[] = {
    {1, 0.0254}, {2, 0.3048}, {4, 0.001}, {5, 0.01}, {14, 0.1}, {8, 0.0254e-6}, {9, 0.0254e-3},
};

struct UnitRange {
  double low;
  double high;
  int code;
};

// Tested in this order, bounds included.
constexpr UnitRange kUnitRanges[] = {
    {0.0253, 0.0255, 1}, {0.3047, 0.3049, 2}, {0.0009, 0.0011, 4},
    {0.0099, 0.0101, 5}, {0.0999, 0.1001, 14}, {0.9999, 1.0001, 6},
};

}  // namespace

double MetresPerUnit(int unitCode) {
  for (const auto& unit : kUnitSizes)
    if (unit.code == unitCode) return unit.metres;
  return 1.0;
}

int UnitCodeForMetres(double metres) {
  for (const auto& range : kUnitRanges)
    if (metres >= range.low && metres <= range.high) return range.code;
  return 0;
}

}  // namespace IFCPP
