// The layout of every record type the library knows, one record standing alone per version where layouts differ
// (1.06, 6.0, 7.0, 21.0), and records of the versions around them (1.0 to 1.05, 2.0, 26.0 to 33.0): it reads into
// its class with the values written, and writes back as it was, in SAT byte for byte and through SAB unchanged.
#include "AcisGeometry.h"
#include "AcisTestSupport.h"
#include "AcisTopology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace acistest;

namespace
{

// One record standing alone: the save version it is written at, its exact text, and the class and
// values it must read into.
struct RecordCase
{
  // It becomes the test's name, so it must be unique and made of letters, digits and underscores.
  const char* name;
  int version;
  const char* record;
  // Checks the fields read; false fails the case.
  std::function<bool(const ACIS::Entity&)> check;
};

// Lets gtest print a failing case by its name.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Below 200 only the first header line is built, so 106 gives "106 0 1 0". From 200 on, a product
// line with "ACIS major.minor" and its length follows, then the tolerance line: 2100 gives "ACIS
// 21.0", 9 characters, and 600 gives "ACIS 6.0", 8.
std::string headerOf(int version)
{
  if (version < 200)
    return std::to_string(version) + " 0 1 0 \n";
  const std::string acis = "ACIS " + std::to_string(version / 100) + "." + std::to_string(version % 100 / 10);
  // Each text is preceded by its character count, as the 4 before Test counts that word.
  return std::to_string(version) + " 0 1 0 \n4 Test " + std::to_string(acis.size()) + " " + acis +
         " 24 Mon Jan 01 00:00:00 2024 \n1 1e-06 1e-10 \n";
}

// Gives null when e is not a T, and every check treats that as a failure.
template <class T> const T* as(const ACIS::Entity& e)
{
  return dynamic_cast<const T*>(&e);
}

// An absolute 1e-12 is enough because the records hold short decimals, so values read must match
// what was written.
bool near(double a, double b)
{
  return std::fabs(a - b) < 1e-12;
}

// Checks by class.
auto pointAt(double x, double y, double z)
{
  // Each builder returns a check that casts to its class and compares only the fields named; a
  // record read into another class fails through the null cast.
  return [=](const ACIS::Entity& e) {
    const ACIS::Point* p = as<ACIS::Point>(e);
    return p && near(p->pos[0], x) && near(p->pos[1], y) && near(p->pos[2], z);
  };
}
// reversedU is true when a sense word says reversed and false when the record has no sense word.
auto cone(double sine, double cosine, double scale, bool reversedU)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::ConeSurface* c = as<ACIS::ConeSurface>(e);
    return c && near(c->sine, sine) && near(c->cosine, cosine) && near(c->uScale, scale) && c->reversedU == reversedU;
  };
}
// Parameters are read through startParam and endParam, so a record without them, as in edge106,
// must give 0 and 0.
auto edge(double start, double end, bool reversed)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::Edge* g = as<ACIS::Edge>(e);
    return g && near(g->startParam(), start) && near(g->endParam(), end) && g->isReversed() == reversed;
  };
}
// The sense word and the sided word decide the result: "reversed double" gives true and true,
// "forward single" false and false.
auto face(bool reversed, bool doubleSided)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::Face* f = as<ACIS::Face>(e);
    return f && f->isReversed() == reversed && f->isDoubleSided() == doubleSided;
  };
}
// Checks the class only, for records that carry nothing but pointers, ids and flags.
template <class T> std::function<bool(const ACIS::Entity&)> is()
{
  return [](const ACIS::Entity& e) { return as<T>(e) != nullptr; };
}
auto sphere(double radius)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::SphereSurface* s = as<ACIS::SphereSurface>(e);
    return s && near(s->radius, radius);
  };
}
auto torus(double major, double minor)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::TorusSurface* t = as<ACIS::TorusSurface>(e);
    return t && near(t->majorRadius, major) && near(t->minorRadius, minor);
  };
}
// Looks only at the scale, the z of the translation and the rotate flag; the records put 2 as the
// scale and 5 as that z.
auto transform(double scale, double tz, bool rotate)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::Transform* t = as<ACIS::Transform>(e);
    return t && near(t->scale, scale) && near(t->translation[2], tz) && t->rotate == rotate;
  };
}
// dir[0] is the x of the direction, which is 1 in every straight-curve record here.
auto straight(double dx)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::StraightCurve* s = as<ACIS::StraightCurve>(e);
    return s && near(s->dir[0], dx);
  };
}
auto ellipse(double ratio)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::EllipseCurve* c = as<ACIS::EllipseCurve>(e);
    return c && near(c->ratio, ratio);
  };
}
// In 1.06 the sense is 0 or 1, and coedge106 writes 1, read as reversed; later versions use a
// word.
auto coedge(bool reversed)
{
  return [=](const ACIS::Entity& e) {
    const ACIS::Coedge* c = as<ACIS::Coedge>(e);
    return c && c->isReversed() == reversed;
  };
}

class AcisRecordLayout : public testing::TestWithParam<RecordCase>
{
};

TEST_P(AcisRecordLayout, ReadsIntoItsClassAndWritesBackAsWritten)
{
  const RecordCase& c = GetParam();
  // Versions before 1.06 have no end marker, so the text stops after the record; from 106 on,
  // End-of-ACIS-data follows it.
  const std::string end = c.version < 106 ? "" : "End-of-ACIS-data\n";
  const std::string text = headerOf(c.version) + c.record + "\n" + end;
  RecordingAuditInfo info;
  std::unique_ptr<ACIS::File> f;
  try
  {
    // info is passed so that on an ABException the first report's message can be shown; with no
    // report the failure just says refused.
    f = readAll(text, &info);
  }
  catch (const ACIS::ABException&)
  {
    FAIL() << (info.reports.empty() ? std::string("refused")
                                    : std::string(info.reports[0].text[1].begin(), info.reports[0].text[1].end()));
  }
  ASSERT_TRUE(f);
  // The record stands alone, so exactly one entity must come out, and the check looks at that one.
  ASSERT_EQ(f->entities().size(), 1u);
  EXPECT_TRUE(c.check(*f->entities()[0]));
  // Every field must belong to the class's layout for that version; leftover fields fail the case
  // even when the value check passes.
  EXPECT_FALSE(f->entities()[0]->hasTail()) << "fields past the known layout";
  const std::string sat = writeAll(*f, ACIS::makeTypeAndVersion(1, c.version));
  // Written as SAT at the same version, the record must come back byte for byte on a line of its
  // own.
  EXPECT_NE(sat.find(std::string("\n") + c.record + "\n"), std::string::npos) << sat;
  // SAB output cannot be matched as text, so it is read back and compared with the first read.
  auto back = readAll(writeAll(*f, ACIS::makeTypeAndVersion(2, c.version)));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqualTo(f.get()));
}

// Where a cone's u scale is missing, as in cone105WithoutScale and cone200WithoutScale, the check
// expects the length of the major axis: (2, 0, 0) gives 2 and (-8.98, -8.98, 0) gives hypot(8.98,
// 8.98). In edge106Params, the -1.5 after the start vertex marks parameters and the trailing 1 is
// the reversed sense; edge106ParamsConvexity has a 0 sense followed by the convexity as length and
// text. Negative sphere and torus radii are kept as written.
const RecordCase kRecords[] = {
    // 1.0 to 1.05: no parameter ranges; the cone's u scale where the data has one (1.03 writers put it, 1.05 data
    // may end the record).
    {"body100", 100, "body $-1 $-1 $-1 $-1 #", is<ACIS::Body>()},
    {"cone103", 103, "cone-surface $-1 0 -0.41 1.296 0 0 1 0.126 0 0 1 0 1 0 #", cone(0, 1, 0, false)},
    {"point105", 105, "point $-1 1 2 3 #", pointAt(1, 2, 3)},
    {"cone105WithoutScale", 105, "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 0.6 -0.8 #", cone(0.6, -0.8, 2, false)},
    // 1.06: no history id, logicals as 0 and 1 (range ends as I and F), edges without parameters, shells without
    // wires.
    {"body106", 106, "body $-1 $-1 $-1 $-1 #", is<ACIS::Body>()},
    {"lump106", 106, "lump $-1 $-1 $-1 $-1 #", is<ACIS::Lump>()},
    {"shell106", 106, "shell $-1 $-1 $-1 $-1 $-1 #", is<ACIS::Shell>()},
    {"subshell106", 106, "subshell $-1 $-1 $-1 $-1 $-1 #", is<ACIS::Subshell>()},
    {"face106", 106, "face $-1 $-1 $-1 $-1 $-1 $-1 reversed double out #", face(true, true)},
    {"loop106", 106, "loop $-1 $-1 $-1 $-1 #", is<ACIS::Loop>()},
    {"coedge106", 106, "coedge $-1 $-1 $-1 $-1 $-1 1 $-1 $-1 #", coedge(true)},
    {"edge106", 106, "edge $-1 $-1 $-1 $-1 $-1 0 #", edge(0, 0, false)},
    // Parameters, and a convexity after them, as some writers put them before 2.0: the number after the start
    // vertex tells.
    {"edge106Params", 106, "edge $-1 $-1 -1.5 $-1 2.5 $-1 $-1 1 #", edge(-1.5, 2.5, true)},
    {"edge106ParamsConvexity", 106, "edge $-1 $-1 -1.5 $-1 2.5 $-1 $-1 0 7 unknown #", edge(-1.5, 2.5, false)},
    {"vertex106", 106, "vertex $-1 $-1 $-1 #", is<ACIS::Vertex>()},
    {"point106", 106, "point $-1 1 2 3 #", pointAt(1, 2, 3)},
    {"transform106", 106, "transform $-1 1 0 0 0 1 0 0 0 1 0 0 5 2 1 0 0 #", transform(2, 5, true)},
    {"straight106", 106, "straight-curve $-1 0 0 0 1 0 0 F 0 F 2 #", straight(1)},
    {"ellipse106", 106, "ellipse-curve $-1 0 0 0 0 0 1 2 0 0 0.5 I I #", ellipse(0.5)},
    {"plane106", 106, "plane-surface $-1 0 0 1 0 0 1 1 0 0 0 I I I I #", is<ACIS::PlaneSurface>()},
    {"cone106", 106, "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 I I 0.6 -0.8 2 I I I I #", cone(0.6, -0.8, 2, false)},
    {"sphere106", 106, "sphere-surface $-1 0 0 0 -3 0 I I I I #", sphere(-3)},
    {"torus106", 106, "torus-surface $-1 0 0 0 0 0 1 5 -1 0 I I I I #", torus(5, -1)},
    // 6.0 (as 2.0 to 5.0): logical words, edge parameters and convexity, wires of shells and subshells, the
    // directions of spheres and tori; a cone without the sense word, and one with it as some writers put it.
    {"body600", 600, "body $-1 $-1 $-1 $-1 #", is<ACIS::Body>()},
    {"lump600", 600, "lump $-1 $-1 $-1 $-1 #", is<ACIS::Lump>()},
    {"shell600", 600, "shell $-1 $-1 $-1 $-1 $-1 $-1 #", is<ACIS::Shell>()},
    {"subshell600", 600, "subshell $-1 $-1 $-1 $-1 $-1 $-1 #", is<ACIS::Subshell>()},
    {"face600", 600, "face $-1 $-1 $-1 $-1 $-1 $-1 forward single #", face(false, false)},
    {"loop600", 600, "loop $-1 $-1 $-1 $-1 #", is<ACIS::Loop>()},
    {"coedge600", 600, "coedge $-1 $-1 $-1 $-1 $-1 forward $-1 $-1 #", coedge(false)},
    {"edge600", 600, "edge $-1 $-1 -1.5 $-1 2.5 $-1 $-1 reversed 7 unknown #", edge(-1.5, 2.5, true)},
    {"vertex600", 600, "vertex $-1 $-1 $-1 #", is<ACIS::Vertex>()},
    {"point600", 600, "point $-1 1 2 3 #", pointAt(1, 2, 3)},
    {"transform600", 600, "transform $-1 1 0 0 0 1 0 0 0 1 0 0 5 2 rotate no_reflect no_shear #",
     transform(2, 5, true)},
    {"straight600", 600, "straight-curve $-1 0 0 0 1 0 0 F 0 F 2 #", straight(1)},
    {"ellipse600", 600, "ellipse-curve $-1 0 0 0 0 0 1 2 0 0 0.5 I I #", ellipse(0.5)},
    {"plane600", 600, "plane-surface $-1 0 0 1 0 0 1 1 0 0 reverse_v I I I I #", is<ACIS::PlaneSurface>()},
    {"cone600", 600, "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 I I 0.6 -0.8 2 I I I I #", cone(0.6, -0.8, 2, false)},
    {"cone600SenseWord", 600, "cone-surface $-1 0 0 0 0 0 1 2 0 0 1 I I 0.6 -0.8 2 reversed I I I I #",
     cone(0.6, -0.8, 2, true)},
    // 2.0 as an ACIS 4.0 writer put it: no u scale, the sense word after the cosine (the scale is the major radius).
    {"cone200WithoutScale", 200,
     "cone-surface $-1 274.375 163.731 106.589 0 0 -1 -8.98 -8.98 0 1 I I 0 -1 forward I I I I #",
     cone(0, -1, std::hypot(8.98, 8.98), false)},
    {"sphere600", 600, "sphere-surface $-1 0 0 0 -3 1 0 0 0 0 1 forward_v I I I I #", sphere(-3)},
    {"torus600", 600, "torus-surface $-1 0 0 0 0 0 1 5 -1 1 0 0 forward_v I I I I #", torus(5, -1)},
    // 7.0: the history id, and on geometry and topology a pointer after it; strings as "@len text"; the cone's
    // sense word.
    {"body700", 700, "body $-1 -1 $-1 $-1 $-1 $-1 #", is<ACIS::Body>()},
    {"lump700", 700, "lump $-1 -1 $-1 $-1 $-1 $-1 #", is<ACIS::Lump>()},
    {"shell700", 700, "shell $-1 -1 $-1 $-1 $-1 $-1 $-1 $-1 #", is<ACIS::Shell>()},
    {"subshell700", 700, "subshell $-1 -1 $-1 $-1 $-1 $-1 $-1 $-1 #", is<ACIS::Subshell>()},
    {"face700", 700, "face $-1 -1 $-1 $-1 $-1 $-1 $-1 $-1 reversed double in #", face(true, true)},
    {"loop700", 700, "loop $-1 -1 $-1 $-1 $-1 $-1 #", is<ACIS::Loop>()},
    {"coedge700", 700, "coedge $-1 -1 $-1 $-1 $-1 $-1 $-1 reversed $-1 $-1 #", coedge(true)},
    {"edge700", 700, "edge $-1 -1 $-1 $-1 -1.5 $-1 2.5 $-1 $-1 forward @7 unknown #", edge(-1.5, 2.5, false)},
    {"vertex700", 700, "vertex $-1 -1 $-1 $-1 $-1 #", is<ACIS::Vertex>()},
    {"point700", 700, "point $-1 -1 $-1 1 2 3 #", pointAt(1, 2, 3)},
    {"transform700", 700, "transform $-1 -1 1 0 0 0 1 0 0 0 1 0 0 5 2 rotate no_reflect no_shear #",
     transform(2, 5, true)},
    {"straight700", 700, "straight-curve $-1 -1 $-1 0 0 0 1 0 0 F 0 F 2 #", straight(1)},
    {"ellipse700", 700, "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 2 0 0 0.5 I I #", ellipse(0.5)},
    {"plane700", 700, "plane-surface $-1 -1 $-1 0 0 1 0 0 1 1 0 0 forward_v I I I I #", is<ACIS::PlaneSurface>()},
    {"cone700", 700, "cone-surface $-1 -1 $-1 0 0 0 0 0 1 2 0 0 1 I I 0.6 -0.8 2 reversed I I I I #",
     cone(0.6, -0.8, 2, true)},
    {"sphere700", 700, "sphere-surface $-1 -1 $-1 0 0 0 -3 1 0 0 0 0 1 forward_v I I I I #", sphere(-3)},
    {"torus700", 700, "torus-surface $-1 -1 $-1 0 0 0 0 0 1 5 -1 1 0 0 forward_v I I I I #", torus(5, -1)},
    // 21.0 (from 10.0): an integer before that pointer, and the cached boxes of topology.
    {"body2100", 2100, "body $-1 -1 -1 $-1 $-1 $-1 $-1 F #", is<ACIS::Body>()},
    {"lump2100", 2100, "lump $-1 -1 -1 $-1 $-1 $-1 $-1 F #", is<ACIS::Lump>()},
    {"shell2100", 2100, "shell $-1 -1 -1 $-1 $-1 $-1 $-1 $-1 $-1 F #", is<ACIS::Shell>()},
    {"subshell2100", 2100, "subshell $-1 -1 -1 $-1 $-1 $-1 $-1 $-1 $-1 F #", is<ACIS::Subshell>()},
    {"face2100", 2100, "face $-1 -1 -1 $-1 $-1 $-1 $-1 $-1 $-1 forward single F #", face(false, false)},
    {"loop2100", 2100, "loop $-1 -1 -1 $-1 $-1 $-1 $-1 F #", is<ACIS::Loop>()},
    {"coedge2100", 2100, "coedge $-1 -1 -1 $-1 $-1 $-1 $-1 $-1 forward $-1 $-1 #", coedge(false)},
    {"edge2100", 2100, "edge $-1 -1 -1 $-1 $-1 0 $-1 1 $-1 $-1 forward @7 unknown F #", edge(0, 1, false)},
    {"vertex2100", 2100, "vertex $-1 -1 -1 $-1 $-1 $-1 #", is<ACIS::Vertex>()},
    {"point2100", 2100, "point $-1 -1 -1 $-1 1 2 3 #", pointAt(1, 2, 3)},
    {"transform2100", 2100, "transform $-1 -1 1 0 0 0 1 0 0 0 1 0 0 5 2 rotate no_reflect no_shear #",
     transform(2, 5, true)},
    {"straight2100", 2100, "straight-curve $-1 -1 -1 $-1 0 0 0 1 0 0 F 0 F 2 #", straight(1)},
    {"ellipse2100", 2100, "ellipse-curve $-1 -1 -1 $-1 0 0 0 0 0 1 2 0 0 0.5 I I #", ellipse(0.5)},
    {"plane2100", 2100, "plane-surface $-1 -1 -1 $-1 0 0 1 0 0 1 1 0 0 forward_v I I I I #",
     is<ACIS::PlaneSurface>()},
    {"cone2100", 2100, "cone-surface $-1 -1 -1 $-1 0 0 0 0 0 1 2 0 0 1 I I 0.6 -0.8 2 forward I I I I #",
     cone(0.6, -0.8, 2, false)},
    {"sphere2100", 2100, "sphere-surface $-1 -1 -1 $-1 0 0 0 -3 1 0 0 0 0 1 forward_v I I I I #", sphere(-3)},
    {"torus2100", 2100, "torus-surface $-1 -1 -1 $-1 0 0 0 0 0 1 5 -1 1 0 0 forward_v I I I I #", torus(5, -1)},
    // 26.0, 31.0 and 33.0: the layout of 21.0.
    {"body2600", 2600, "body $-1 -1 -1 $-1 $-1 $-1 $-1 F #", is<ACIS::Body>()},
    {"edge3100", 3100, "edge $-1 -1 -1 $-1 $-1 0 $-1 1 $-1 $-1 reversed @7 unknown F #", edge(0, 1, true)},
    {"cone3300", 3300, "cone-surface $-1 -1 -1 $-1 0 0 0 0 0 1 2 0 0 1 I I 0.6 -0.8 2 forward I I I I #",
     cone(0.6, -0.8, 2, false)},
};

// Each test's name ends in the case's name field, such as cone106, so a failure points at its
// record.
INSTANTIATE_TEST_SUITE_P(Records, AcisRecordLayout, testing::ValuesIn(kRecords),
                         [](const testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.name); });

} // namespace
