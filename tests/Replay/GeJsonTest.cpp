// Curves, surfaces and numbers through JSON text: each kind reads back as the geometry written, numbers to the
// bit, and what JSON cannot hold is refused.
#include "ReplayJson.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeLine3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace
{

// Pi to more digits than a double holds, used for arc and surface angles.
const double kPi = 3.14159265358979323846;

// Writes with the function into a document, passes it through its text, and reads with the other.
template <class T>
T throughText(const std::function<void(OdSerializer&)>& write, const std::function<T(OdDeserializer&)>& read)
{
  // Writes into the root of a first document, turns it into text and parses that text into a
  // second document. The read therefore sees only what survived the text form.
  OdJson::Document written;
  OdSerializer out;
  out.setCursor(written.root());
  write(out);
  // resolve is called once after all writes, and again after the read before the value is
  // returned.
  out.resolve();
  OdJson::Document parsed;
  std::string error;
  // This is EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(parsed.parse(written.text(), error)) << error;
  OdDeserializer in;
  in.setCursor(parsed.root());
  T value = read(in);
  in.resolve();
  return value;
}

struct CurveCase
{
  const char* name;
  std::function<OdGeCurve3d*()> make;
};

void PrintTo(const CurveCase& c, std::ostream* os)
{
  *os << c.name;
}

// Builds a knot vector from a braced list, for example knots({0, 0, 1, 1}).
OdGeKnotVector knots(std::initializer_list<double> values)
{
  OdGeDoubleArray a;
  for (double v : values)
    a.append(v);
  return OdGeKnotVector(a);
}

OdGePoint3dArray points3d(std::initializer_list<OdGePoint3d> values)
{
  OdGePoint3dArray a;
  for (const OdGePoint3d& p : values)
    a.append(p);
  return a;
}

// Covers each curve kind, trimmed where the kind allows, so both the defining data and the
// interval have to survive.
const CurveCase kCurves[] = {
    {"LineSegment", [] { return new OdGeLineSeg3d(OdGePoint3d(0.1, 0.2, 0.3), OdGePoint3d(1.7, -2.9, 3.3)); }},
    {"TrimmedLineSegment",
     [] {
       OdGeLineSeg3d* line = new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3));
       // An interval of its own, which the reader has to restore or the samples would fall
       // elsewhere.
       line->setInterval(OdGeInterval(0.25, 3.5));
       return line;
     }},
    {"CircularArc",
     [] {
       return new OdGeCircArc3d(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0.6, 0.8), OdGeVector3d(1, 0, 0), 2.5, 0.3, 2.9);
     }},
    {"EllipticalArc",
     [] {
       return new OdGeEllipArc3d(OdGePoint3d(-1, 0, 2), OdGeVector3d(1, 1, 0), OdGeVector3d(-1, 1, 0), 3, 1.25, -0.5,
                                 4);
     }},
    {"RationalNurbs",
     [] {
       // Degree 2 with weights 1, √½, 1 on these three points gives the well-known rational
       // quarter of the unit circle. It reads back only if the weights do.
       OdGeDoubleArray weights;
       weights.append(1);
       weights.append(std::sqrt(0.5));
       weights.append(1);
       return new OdGeNurbCurve3d(2, knots({0, 0, 0, 1, 1, 1}),
                                  points3d({OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)}),
                                  weights);
     }},
    {"TrimmedNurbs",
     [] {
       // Degree 3 with five points needs 5 + 3 + 1 = 9 knots, as given. The interval 0.4 to 1.7
       // lies inside the knot range 0 to 2.
       OdGeNurbCurve3d* c = new OdGeNurbCurve3d(
           3, knots({0, 0, 0, 0, 1, 2, 2, 2, 2}),
           points3d({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(2, -1, 1), OdGePoint3d(3, 0, 2),
                     OdGePoint3d(4, 1, 0)}));
       c->setInterval(OdGeInterval(0.4, 1.7));
       return c;
     }},
    {"Polyline", [] {
       return new OdGePolyline3d(points3d({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 1)}));
     }},
    {"Composite",
     [] {
       OdGeCurve3dPtrArray pieces;
       pieces.append(OdGeCurve3dPtr(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0))));
       // The quarter arc around (1, 1, 0) with reference direction (0, -1, 0) starts at (1, 0, 0),
       // where the line segment ends, so the pieces join.
       pieces.append(OdGeCurve3dPtr(
           new OdGeCircArc3d(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(0, -1, 0), 1, 0, kPi / 2)));
       return new OdGeCompositeCurve3d(pieces);
     }},
};

class CurveThroughJson : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(CurveThroughJson, ReadsBackAsTheSameCurve)
{
  // make returns a new curve. The unique_ptr owns it, just as the other owns the curve read back.
  std::unique_ptr<OdGeCurve3d> curve(GetParam().make());
  std::unique_ptr<OdGeCurve3d> back(throughText<OdGeCurve3d*>([&](OdSerializer& out) { out.writeCurve("c", *curve); },
                                                              [](OdDeserializer& in) { return in.readCurve3d("c"); }));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type(), curve->type());
  OdGeInterval a, b;
  curve->getInterval(a);
  back->getInterval(b);
  // The interval bounds are compared to 1e-12 first, since the samples are taken over the original
  // interval.
  EXPECT_NEAR(a.lowerBound(), b.lowerBound(), 1e-12);
  EXPECT_NEAR(a.upperBound(), b.upperBound(), 1e-12);
  for (int i = 0; i <= 8; ++i)
  {
    // Nine evenly spaced parameters from the lower to the upper bound. For 0.25 to 3.5, i = 4
    // gives t = 1.875.
    const double t = a.lowerBound() + (a.upperBound() - a.lowerBound()) * i / 8;
    EXPECT_TRUE(curve->evalPoint(t).isEqualTo(back->evalPoint(t), OdGeTol(1e-12))) << "at " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CurveThroughJson, ::testing::ValuesIn(kCurves),
                         [](const ::testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

TEST(CurveThroughJson, AParametricNurbsCurveReadsBackTheSame)
{
  OdGePoint2dArray points;
  points.append(OdGePoint2d(0, 0));
  points.append(OdGePoint2d(0.5, 1));
  points.append(OdGePoint2d(1, 0));
  OdGeNurbCurve2d curve(2, knots({0, 0, 0, 1, 1, 1}), points);
  std::unique_ptr<OdGeCurve2d> back(throughText<OdGeCurve2d*>(
      [&](OdSerializer& out) { out.writeCurve("c", curve); }, [](OdDeserializer& in) { return in.readCurve2d("c"); }));
  ASSERT_TRUE(back);
  // A parametric curve is compared as a whole, to a tolerance of 1e-15.
  EXPECT_TRUE(back->isEqualTo(curve, OdGeTol(1e-15)));
}

struct SurfaceCase
{
  const char* name;
  std::function<OdGeSurface*()> make;
};

void PrintTo(const SurfaceCase& c, std::ostream* os)
{
  *os << c.name;
}

// Flips the normal and hands back the same pointer, so it can wrap a new in a single expression.
template <class S> S* reversed(S* s)
{
  s->reverseNormal();
  return s;
}

// Surfaces with and without envelopes and reversed normals. The reader has to restore both.
const SurfaceCase kSurfaces[] = {
    {"Plane", []() -> OdGeSurface* { return new OdGePlane(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0.6, 0.8)); }},
    {"BoundedReversedPlane",
     []() -> OdGeSurface* {
       OdGePlane* p = new OdGePlane(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis);
       p->setEnvelope(OdGeInterval(-1.0, 2.0), OdGeInterval(0.0, 5.0));
       return reversed(p);
     }},
    {"Cylinder",
     []() -> OdGeSurface* {
       return new OdGeCylinder(1.5, OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 1), OdGeVector3d(1, 0, 0),
                               OdGeInterval(-1.0, 2.0), 0.5, 5);
     }},
    {"EllipticalCylinder",
     []() -> OdGeSurface* {
       return new OdGeEllipCylinder(1, 2, OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                                    OdGeInterval(0.0, 3.0), 0, 2 * kPi);
     }},
    {"ReversedCone",
     []() -> OdGeSurface* {
       return reversed(new OdGeCone(0.8, -0.6, OdGePoint3d(0, 0, 0), 2, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                                    OdGeInterval(0.0, 2.0), 0, 2 * kPi));
     }},
    {"EllipticalCone",
     []() -> OdGeSurface* {
       return new OdGeEllipCone(0.8, 0.6, OdGePoint3d(0, 1, 0), 1, 2, OdGeVector3d::kYAxis, OdGeVector3d::kZAxis,
                                OdGeInterval(0.0, 1.0), 0, kPi);
     }},
    {"PartSphere",
     []() -> OdGeSurface* {
       return new OdGeSphere(2, OdGePoint3d(1, 1, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 0, kPi, -0.5, 1);
     }},
    {"Torus",
     []() -> OdGeSurface* {
       return new OdGeTorus(3, 1, OdGePoint3d(0, 0, 1), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), 0, 2 * kPi, -kPi,
                            kPi);
     }},
    {"RationalNurbsSurface",
     []() -> OdGeSurface* {
       OdGePoint3dArray pts;
       OdGeDoubleArray w;
       for (int i = 0; i < 3; ++i)
         for (int j = 0; j < 4; ++j)
         {
           pts.append(OdGePoint3d(i, j, 0.1 * i * j));
           w.append(1 + 0.1 * (i + j));
         }
       // Degree 2 by 3 over a 3 by 4 grid of points, with weights 1 + 0.1 (i + j). Each direction
       // has points + degree + 1 knots, which is 6 and 8 as given.
       return new OdGeNurbSurface(2, 3, 0, 0, 3, 4, pts, w, knots({0, 0, 0, 1, 1, 1}),
                                  knots({0, 0, 0, 0, 1, 1, 1, 1}));
     }},
};

class SurfaceThroughJson : public ::testing::TestWithParam<SurfaceCase>
{
};

TEST_P(SurfaceThroughJson, ReadsBackAsTheSameSurface)
{
  std::unique_ptr<OdGeSurface> surface(GetParam().make());
  std::unique_ptr<OdGeSurface> back(
      throughText<OdGeSurface*>([&](OdSerializer& out) { out.writeSurface("s", *surface); },
                                [](OdDeserializer& in) { return in.readSurface("s"); }));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type(), surface->type());
  // A reversed normal does not show in evalPoint, so it is compared on its own.
  EXPECT_EQ(back->isNormalReversed(), surface->isNormalReversed());
  OdGeInterval u, v, bu, bv;
  surface->getEnvelope(u, v);
  back->getEnvelope(bu, bv);
  EXPECT_EQ(u.isBounded(), bu.isBounded());
  EXPECT_EQ(v.isBounded(), bv.isBounded());
  // Bounded directions are sampled over their bounds and unbounded ones over -1 to 1. An unbounded
  // u therefore runs -1 to 1, and i = 2 gives 0.
  const double u0 = u.isBoundedBelow() ? u.lowerBound() : -1, u1 = u.isBoundedAbove() ? u.upperBound() : 1;
  const double v0 = v.isBoundedBelow() ? v.lowerBound() : -1, v1 = v.isBoundedAbove() ? v.upperBound() : 1;
  // A 5 by 5 grid, corners included.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j)
    {
      OdGePoint2d uv(u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4);
      EXPECT_TRUE(surface->evalPoint(uv).isEqualTo(back->evalPoint(uv), OdGeTol(1e-12)));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SurfaceThroughJson, ::testing::ValuesIn(kSurfaces),
                         [](const ::testing::TestParamInfo<SurfaceCase>& info) { return info.param.name; });

TEST(NumbersThroughJson, ReadBackToTheBit)
{
  // Covers a value that needs all 17 digits (0.1 + 0.2), the extremes of the range, the smallest
  // subnormal and a negative zero.
  const double values[] = {0.1 + 0.2, 1e-300, -0.0, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), kPi, -123456789.123456789};
  for (double value : values)
  {
    double back = throughText<double>([&](OdSerializer& out) { out.writeDouble("x", value); },
                                      [](OdDeserializer& in) { return in.readDouble("x"); });
    // Compared byte by byte, since EXPECT_EQ would take -0.0 and 0.0 as equal.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof(double)), 0) << value;
  }
  // Above 2^63, so neither a signed 64-bit integer nor a double holds it exactly. It reads back
  // only if it stays an unsigned 64-bit number on the way.
  const OdUInt64 big = 0xFEDCBA9876543210ull;
  EXPECT_EQ(throughText<OdUInt64>([&](OdSerializer& out) { out.writeUInt("h", big); },
                                  [](OdDeserializer& in) { return in.readUInt("h"); }),
            big);
}

TEST(NumbersThroughJson, NonFiniteNumbersAreRefusedAndNotWritten)
{
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double value : bad)
  {
    OdJson::Document doc;
    OdSerializer out;
    out.setCursor(doc.root());
    try
    {
      // JSON has no literal for NaN or infinity, so writeDouble throws OdError with eInvalidInput
      // instead of writing one.
      out.writeDouble("x", value);
      ADD_FAILURE() << "accepted " << value;
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    OdGePoint3d p(1, value, 2);
    // A point with one bad coordinate is refused too. The document is still an empty object
    // afterwards, so nothing of the point was written.
    EXPECT_THROW(out.writePoint("p", p), OdError);
    EXPECT_EQ(doc.text(false), "{}");
    OdGeLineSeg3d line(OdGePoint3d(0, 0, 0), OdGePoint3d(value, 0, 0));
    EXPECT_THROW(out.writeCurve("c", line), OdError);
    // A refused curve must not leave a null in the text in place of the bad number either.
    EXPECT_EQ(doc.text().find("null"), std::string::npos);
  }
}

TEST(BytesThroughJson, EveryByteValueReadsBack)
{
  std::string bytes;
  // All 256 byte values, including 0 and the bytes from 0x80 up that are not text on their own.
  for (int i = 0; i < 256; ++i)
    bytes += char(i);
  EXPECT_EQ(throughText<std::string>([&](OdSerializer& out) { out.writeBytes("b", bytes); },
                                     [](OdDeserializer& in) { return in.readBytes("b"); }),
            bytes);
  // Characters outside ASCII, one of them also outside Latin-1, so the string check covers more
  // than single bytes.
  const OdString wide(L"Wand \u00e9\u4e2d");
  EXPECT_EQ(throughText<OdString>([&](OdSerializer& out) { out.writeString("s", wide); },
                                  [](OdDeserializer& in) { return in.readString("s"); }),
            wide);
}

TEST(GeometryThroughJson, KindsItDoesNotKnowAreRefused)
{
  OdJson::Document doc;
  OdSerializer out;
  out.setCursor(doc.root());
  // An unbounded line has no kind the writer accepts, so writeCurve throws OdError.
  OdGeLine3d unbounded(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis);
  EXPECT_THROW(out.writeCurve("c", unbounded), OdError);
}

struct DamagedCase
{
  const char* name;
  const char* json;
  std::function<void(OdDeserializer&)> read;
  const char* where;  // part of the message
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
  *os << c.name;
}

// Each row is valid JSON that the reader has to refuse with eInvalidInput and a message containing
// where. Ids read against a count of 4 allow 0 to 3, so 4 and 2^64 - 1 are out of range. A degree
// of 4000000000 is above the largest 32-bit signed integer, and sizes of 100000 by 100000 declare
// 10^10 points with none given.
const DamagedCase kDamaged[] = {
    {"MissingKey", R"({"a": 1})", [](OdDeserializer& in) { in.readInt("b"); }, "/b: missing"},
    {"StringForNumber", R"({"a": "1"})", [](OdDeserializer& in) { in.readDouble("a"); }, "/a: not a number"},
    {"NegativeId", R"({"a": -1})", [](OdDeserializer& in) { in.readIndex("a", 4); }, "not an unsigned integer"},
    {"IdOutOfRange", R"({"a": 4})", [](OdDeserializer& in) { in.readIndex("a", 4); }, "4 is out of range"},
    {"HugeId", R"({"a": 18446744073709551615})", [](OdDeserializer& in) { in.readIndex("a", 4); }, "out of range"},
    {"FractionForInteger", R"({"a": 1.5})", [](OdDeserializer& in) { in.readInt("a"); }, "not an integer"},
    {"PointOfTwo", R"({"p": [1, 2]})", [](OdDeserializer& in) { in.readPoint3d("p"); }, "wrong number"},
    {"PastTheArray", R"({"l": [1]})",
     [](OdDeserializer& in) {
       in.startArray("l");
       // A null key reads the next element of the current array, so the second read runs past its
       // single element.
       in.readInt(nullptr);
       in.readInt(nullptr);
     },
     "past the end"},
    {"NotAnObject", R"({"o": []})", [](OdDeserializer& in) { in.startObject("o"); }, "not an object"},
    {"UnknownCurve", R"({"c": {"kind": "Spiral"}})", [](OdDeserializer& in) { delete in.readCurve3d("c"); },
     "unknown geometry kind"},
    {"NurbsThatDoesNotFit",
     R"({"c": {"kind": "NurbCurve3d", "degree": 3, "periodic": false, "knots": [0, 1], "points": [0, 0, 0],
         "weights": [], "interval": {}}})",
     [](OdDeserializer& in) { delete in.readCurve3d("c"); }, "cannot be built"},
    {"HugeDegree",
     R"({"c": {"kind": "NurbCurve3d", "degree": 4000000000, "periodic": false, "knots": [0, 1], "points": [],
         "weights": [], "interval": {}}})",
     [](OdDeserializer& in) { delete in.readCurve3d("c"); }, "degree out of range"},
    {"SurfaceSizesBeyondItsPoints",
     R"({"s": {"kind": "NurbSurface", "degreeU": 1, "degreeV": 1, "propsU": 0, "propsV": 0, "numU": 100000,
         "numV": 100000, "points": [], "weights": [], "knotsU": [], "knotsV": [], "reversed": false}})",
     [](OdDeserializer& in) { delete in.readSurface("s"); }, "do not fit"},
    {"ConeOfZeroCosine",
     R"({"s": {"kind": "Cone", "cos": 0, "sin": 1, "baseOrigin": [0,0,0], "baseRadius": 1, "axis": [0,0,1],
         "refAxis": [1,0,0], "height": {"lower": 0, "upper": 1}, "angles": [0, 1], "reversed": false}})",
     [](OdDeserializer& in) { delete in.readSurface("s"); }, "cannot be built"},
};

class DamagedJson : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedJson, IsRefusedWithFiveNamingThePlace)
{
  const DamagedCase& c = GetParam();
  OdJson::Document doc;
  std::string error;
  ASSERT_TRUE(doc.parse(c.json, error)) << error;
  OdDeserializer in;
  in.setCursor(doc.root());
  try
  {
    c.read(in);
    ADD_FAILURE() << "read without complaint";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
    // Each wide character is narrowed by plain conversion. That is enough because every where
    // string is ASCII.
    std::wstring text = e.description().c_str();
    EXPECT_NE(std::string(text.begin(), text.end()).find(c.where), std::string::npos)
        << std::string(text.begin(), text.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedJson, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(JsonDocument, TextThatIsNotJsonIsRefusedWithTheReason)
{
  OdJson::Document doc;
  std::string error;
  // An unclosed array and object make parse return false with a reason, leaving the document an
  // empty object.
  EXPECT_FALSE(doc.parse("{\"a\": [1, 2", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(doc.text(false), "{}");
}

}  // namespace
