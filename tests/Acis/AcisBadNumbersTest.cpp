// Numbers that no model can mean are refused where they are read, naming the record and its line: coordinates and
// lengths beyond any precision, numbers that are not finite, counts of spline data that cannot be; numbers of other
// records are read in every form a writer gives them.
#include "AcisTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace acistest;

namespace
{

const char kHeader700[] = "700 0 1 0 \n4 Test 8 ACIS 7.0 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n";

// The exact spline of a face 2 x 3 (degree 3 each way, knots 0 and 1 of multiplicity 4), with the knot counts,
// the first knot and the first control point's x given.
std::string splineSurface(const char* counts, const char* firstKnot, const char* firstX)
{
  std::string points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      points += std::string(" ") + (i + j == 0 ? firstX : std::to_string(i * 2 / 3.0).substr(0, 6)) + " " +
                std::to_string(j) + " 4";
  return std::string("spline-surface $-1 -1 $-1 forward { exactsur nubs 3 3 open open none none ") + counts + " " +
         firstKnot + " 3 1 3 0 3 1 3" + points + " 0 } I I I I #";
}

struct NumberCase
{
  const char* name;
  std::string record;
  // What the refusal says after the place ("line 4, point record: "); empty where the record is read.
  std::string refused;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class AcisBadNumbers : public testing::TestWithParam<NumberCase>
{
};

TEST_P(AcisBadNumbers, RefusedWhereReadNamingRecordAndLine)
{
  const NumberCase& c = GetParam();
  const std::string text = std::string(kHeader700) + c.record + "\nEnd-of-ACIS-data\n";
  const std::string why = refusalOf(text);
  if (c.refused.empty())
  {
    EXPECT_EQ(why, "");
    return;
  }
  const std::string type = c.record.substr(0, c.record.find(' '));
  EXPECT_EQ(why, "line 4, " + type + " record: " + c.refused);
}

const std::string kRange = " is out of the range of coordinates and lengths (1e+12)";

INSTANTIATE_TEST_SUITE_P(
    Records, AcisBadNumbers,
    testing::Values(
        NumberCase{"PointAtTheEndOfDoubles", "point $-1 -1 $-1 1e308 1e308 -1e308 #", "1e+308" + kRange},
        NumberCase{"PointPastAnyPrecision", "point $-1 -1 $-1 0 -2e12 0 #", "-2e+12" + kRange},
        NumberCase{"PointFarButMeant", "point $-1 -1 $-1 0 -9.9e11 0 #", ""},
        NumberCase{"SphereRadiusPastDoubles", "sphere-surface $-1 -1 $-1 0 0 0 1e999 1 0 0 0 0 1 forward_v I I I I #",
                   "1.79769e+308" + kRange},
        NumberCase{"LineRangeEnd", "straight-curve $-1 -1 $-1 0 0 0 1 0 0 F 0 F 1e300 #", "1e+300" + kRange},
        NumberCase{"EdgeParameter", "edge $-1 -1 $-1 $-1 -1e15 $-1 1 $-1 $-1 forward @7 unknown #", "-1e+15" + kRange},
        NumberCase{"TransformTranslation",
                   "transform $-1 -1 1 0 0 0 1 0 0 0 1 0 0 -5e20 1 no_rotate no_reflect no_shear #", "-5e+20" + kRange},
        NumberCase{"TorusMinorRadius", "torus-surface $-1 -1 $-1 0 0 0 0 0 1 5 4e13 1 0 0 forward_v I I I I #",
                   "4e+13" + kRange},
        NumberCase{"SplineSurfaceSound", splineSurface("2 2", "0", "0"), ""},
        NumberCase{"SplineSurfaceNegativeKnotCount", splineSurface("-2 2", "0", "0"),
                   "exact spline data: subtype data, field 10: negative count"},
        NumberCase{"SplineSurfaceKnotPastAnyPrecision", splineSurface("2 2", "-3e14", "0"),
                   "exact spline data: subtype data, field 12: -3e+14" + kRange},
        NumberCase{"SplineSurfaceControlPointPastDoubles", splineSurface("2 2", "0", "1e400"),
                   "exact spline data: subtype data, field 20: 1.79769e+308" + kRange},
        NumberCase{"SplineCurveNegativeKnotCount",
                   "intcurve-curve $-1 -1 $-1 forward { exactcur nubs 3 open -2 0 3 1 3 0 0 0 0.5 0 0 1.5 0 0 2 0 "
                   "0 0 } I I #",
                   "exact spline data: subtype data, field 6: negative count"},
        NumberCase{"SplineCurvePointsMissing",
                   "intcurve-curve $-1 -1 $-1 forward { exactcur nubs 3 open 2 0 3 1 3 1 2 } I I #",
                   "exact spline data: subtype data, field 12: expected a number"},
        // Numbers of records this library does not interpret are kept as they are: a writer's sentinels.
        NumberCase{"RecordOfAnotherKind", "some-unknown $-1 -1 1e300 -4e15 #", ""}),
    [](const testing::TestParamInfo<NumberCase>& i) { return std::string(i.param.name); });

TEST(AcisBadNumbers, BodiesAreRefusedNamingTheRecordAndItsLine)
{
  const struct
  {
    const char* file;
    const char* says;
  } cases[] = {
      {"BoxPointAt1e308.sat", "line 19, point record: 1e+308 is out of the range of coordinates and lengths"},
      {"BoxNurbsTopNegativeKnotCount.sat", "line 40, spline-surface record: exact spline data: "},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    const std::string bytes = readFileBytes(dataDir() + "/" + c.file);
    ASSERT_FALSE(bytes.empty());
    const std::string why = refusalOf(bytes);
    EXPECT_EQ(why.substr(0, std::strlen(c.says)), c.says) << why;
  }
}

TEST(AcisNumbers, BinaryNumbersThatAreNotFiniteAreRefused)
{
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
  for (const char* record : {"point $-1 -1 $-1 0.25 2 3 #", "some-unknown $-1 -1 0.25 #"})
    for (double value : bad)
    {
      SCOPED_TRACE(record);
      std::unique_ptr<ACIS::File> f = readAll(std::string(kHeader700) + record + "\nEnd-of-ACIS-data\n");
      ASSERT_TRUE(f);
      std::string sab = writeAll(*f, ACIS::makeTypeAndVersion(2, 700));
      char quarter[8], patched[8];
      const double q = 0.25;
      std::memcpy(quarter, &q, 8);
      std::memcpy(patched, &value, 8);
      const size_t at = sab.find(std::string(quarter, 8));
      ASSERT_NE(at, std::string::npos);
      sab.replace(at, 8, std::string(patched, 8));
      const std::string why = refusalOf(sab);
      EXPECT_NE(why.find(std::string(record).substr(0, std::strchr(record, ' ') - record) + " record: number not finite"),
                std::string::npos)
          << why;
    }
}

TEST(AcisNumbers, LongMantissaWithAnExponentReadsAsTheNumberItIs)
{
  // Mantissas of 20 digits are past the one-pass reading: the careful way tells them real numbers by their exponent,
  // in records kept as read and in fields past a known record's layout.
  for (const char* token : {"12345678901234567890e-5", "12345678901234567890E-5", "-98765432109876543210e+3"})
    for (const char* record : {"some-unknown $-1 -1 ", "point $-1 -1 $-1 1 2 3 "})
    {
      SCOPED_TRACE(std::string(record) + token);
      std::unique_ptr<ACIS::File> f = readAll(std::string(kHeader700) + record + token + " #\nEnd-of-ACIS-data\n");
      ASSERT_TRUE(f);
      char expected[64];
      char* end = std::to_chars(expected, expected + sizeof expected, std::strtod(token, nullptr)).ptr;
      const std::string written = writeAll(*f, 0);
      EXPECT_NE(written.find(std::string(record) + std::string(expected, size_t(end - expected)) + " #"), std::string::npos) << written;
    }
}

} // namespace
