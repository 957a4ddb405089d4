// The two unit tables: host code to metres per unit, and metres per model unit to host code.
#include <gtest/gtest.h>

#include "IfcPlusPlusBackend/Units.h"

namespace {

TEST(IfcUnits, MetresPerHostUnit) {
  const struct {
    int code;
    double metres;
  } cases[] = {{1, 0.0254}, {2, 0.3048}, {4, 0.001}, {5, 0.01}, {14, 0.1}, {8, 2.54e-8}, {9, 2.54e-5},
               {0, 1.0},    {3, 1.0},    {6, 1.0},   {7, 1.0},  {13, 1.0}, {15, 1.0},    {-4, 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(IFCPP::MetresPerUnit(c.code), c.metres) << "code " << c.code;
}

TEST(IfcUnits, HostCodeOfAModelUnitIncludesTheRangeBounds) {
  const struct {
    double metres;
    int code;
  } cases[] = {{0.0254, 1}, {0.0253, 1}, {0.0255, 1},   {0.02529, 0}, {0.3048, 2}, {0.001, 4},
               {0.0011, 4}, {0.01, 5},   {0.1, 14},     {1.0, 6},     {1.0001, 6}, {0.5, 0},
               {1000.0, 0}, {0.0, 0},    {0.30491, 0}};
  for (const auto& c : cases) EXPECT_EQ(IFCPP::UnitCodeForMetres(c.metres), c.code) << c.metres << " m";
}

}  // namespace
