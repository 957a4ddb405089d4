// A table of operations on the bodies of the corpus, each either right by OpenCASCADE's volumes of the results (read
// back independently) or refused with a reason: five slice planes, the three Booleans with a box over the +x half
// of the body, and sections along the axes. Halves must add up to the whole and the Booleans satisfy
// inclusion-exclusion, within 0.1 %. The test runs the bodies that are cheap under the sanitizers; with
// MORV_OPERATION_TABLE=all it runs every corpus file and prints the table.
#include "AcisTestSupport.h"
#include "MeshTestSupport.h"
#include "ModelerOpsTestSupport.h"
#include "SectionTestSupport.h"

#include "Ge/GePlane.h"
#include "MdRefusal.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace solidanetest;

namespace
{
const double kShare = 1e-3;

// What an operation answered: a refusal (with its reason), or results whose volumes are to be judged.
struct Outcome
{
  std::string op;
  bool refused = false;
  std::string reason;
  std::vector<double> volumes;  // of the results, by OpenCASCADE
  std::string wrong;            // why the results are wrong, once judged
  std::string note;             // how they were found right when OpenCASCADE's reading of them was not
};

// OpenCASCADE's volume of a body's data, read back independently of the library, lump by lump; -1 when it is no
// closed solid.
double occtVolume(const ACIS::File& body)
{
#ifdef MORV_HAVE_OCCT_CHECK
  const acistest::OcctCheck check = acistest::checkWithOcct(body);
  return check.solid ? check.lumpsVolume : -1;
#else
  (void)body;
  return -1;
#endif
}

double volumeOfEntity(const OdDbEntity* entity)
{
  std::unique_ptr<ACIS::File> body = entity ? bodyOfEntity(entity) : nullptr;
  return body ? occtVolume(*body) : -1;
}

double volumeOfGeometry(OdModelerGeometry& g)
{
  return volumeOfEntity(entityOf(OdDb3dSolid::desc(), &g).get());
}

// The volume of the mesh of an entity's body; -1 without one.
double meshOfEntity(const OdDbEntity* entity)
{
  const OdDbModelerGeometryEntity* holder = dynamic_cast<const OdDbModelerGeometryEntity*>(entity);
  return holder && !holder->body().isNull() ? meshVolume(*holder->body()) : -1;
}

std::string text(double v)
{
  char t[32];
  std::snprintf(t, sizeof t, "%.7g", v);
  return t;
}

bool near(double a, double b, double whole)
{
  return std::abs(a - b) <= kShare * std::abs(whole);
}

class CorpusOperationTable : public WithModelerImpl, public ::testing::WithParamInterface<std::string>
{
protected:
  // The file of the case, and which of its bodies (from 1) is operated on alone: "FILE#N"; 0 for all of them.
  std::string path() const { return GetParam().substr(0, GetParam().find('#')); }
  unsigned bodyNumber() const
  {
    const size_t hash = GetParam().find('#');
    return hash == std::string::npos ? 0 : unsigned(std::stoul(GetParam().substr(hash + 1)));
  }

  // The file's bodies, each read on its own; empty when they cannot be read.
  std::vector<std::unique_ptr<ACIS::File>> bodies() const
  {
    std::vector<std::unique_ptr<ACIS::File>> owned;
    const std::string bytes = acistest::readFileBytes(path());
    OdArray<ACIS::File*> read;
    if (bytes.empty() || !ACIS::File::In(acistest::streamOf(bytes), nullptr, true, read, nullptr))
      return owned;
    for (ACIS::File* b : read)
      owned.emplace_back(b);
    return owned;
  }

  // The volume of the case's bodies, each read back on its own.
  double wholeVolume()
  {
    std::vector<std::unique_ptr<ACIS::File>> read = bodies();
    double volume = read.empty() ? -1 : 0;
    for (unsigned i = 0; i < read.size(); ++i)
      if (bodyNumber() == 0 || bodyNumber() == i + 1)
      {
        const double v = occtVolume(*read[i]);
        volume = volume < 0 || v < 0 ? -1 : volume + v;
      }
    return volume;
  }

  // Every body of the file in one geometry, as a host restores it; or the one body of the case alone, written out
  // once so that the big file it comes from is read once.
  ImplPtr whole()
  {
    if (bodyNumber() > 0 && m_body.isNull())
    {
      std::vector<std::unique_ptr<ACIS::File>> read = bodies();
      if (bodyNumber() > read.size())
        return ImplPtr();
      m_body = OdMemoryStream::createNew();
      read[bodyNumber() - 1]->Out(m_body.get(), 0, true, nullptr);
    }
    OdStreamBufPtr data = m_body;
    if (m_body.isNull())
      data = acistest::streamOf(acistest::readFileBytes(path()));
    data->rewind();
    std::unique_ptr<ACIS::File> file(new ACIS::File);
    if (data->length() == 0 || !file->In(data.get(), nullptr, true, nullptr, true))
      return ImplPtr();
    return implHolding(file.release());
  }

  OdMemoryStreamPtr m_body;

  static void refusal(Outcome& o, OdResult res)
  {
    o.refused = true;
    o.reason = std::to_string(int(res)) + (mdLastRefusal().empty() ? std::string() : ": " + mdLastRefusal());
  }

  // Two parts of the body must both have volume and add up to it, by OpenCASCADE's reading of them; where that
  // reading of a part's lumps differs from its mesh, the meshes must add up to the body's (within their
  // tessellation).
  void judgeParts(Outcome& o, const char* what, double volume, const std::vector<double>& meshes)
  {
    if (o.volumes[0] > 0 && o.volumes[1] > 0 && near(o.volumes[0] + o.volumes[1], volume, volume))
      return;
    o.wrong = std::string(what) + " " + text(o.volumes[0]) + " + " + text(o.volumes[1]) + " of " + text(volume);
    if (m_wholeMesh > 0 && meshes[0] > 0 && meshes[1] > 0 &&
        std::abs(meshes[0] + meshes[1] - m_wholeMesh) <= 10 * kShare * m_wholeMesh)
    {
      o.note = "by the meshes (" + text(meshes[0]) + " + " + text(meshes[1]) + " of " + text(m_wholeMesh) +
               "); OpenCASCADE reads " + o.wrong;
      o.wrong.clear();
    }
  }

  double m_wholeMesh = -1;

  Outcome slice(const OdGePlane& plane, const char* name, double volume)
  {
    Outcome o;
    o.op = name;
    ImplPtr g = whole();
    mdClearRefusal();
    OdDb3dSolidPtr negative;
    const OdResult res = g->sliceByPlane(plane, true, negative);
    if (res != eOk)
      return refusal(o, res), o;
    o.volumes = {volumeOfGeometry(*g), negative.isNull() ? 0.0 : volumeOfEntity(negative.get())};
    judgeParts(o, "halves", volume, {meshVolume(*g), negative.isNull() ? 0.0 : meshOfEntity(negative.get())});
    return o;
  }

  Outcome section(int axis, const OdGePoint3d& centre, double volume)
  {
    Outcome o;
    o.op = std::string("section ") + "xyz"[axis];
    ImplPtr g = whole();
    OdGeVector3d direction;
    direction[axis] = 1;
    OdDbEntityPtr solid = entityOf(OdDb3dSolid::desc(), g.get());
    SectionRun s(centre, direction);
    mdClearRefusal();
    const OdResult res = s.run(*g, solid.get());
    if (res != eOk)
      return refusal(o, res), o;
    double parts[2] = {0, 0}, meshes[2] = {0, 0};
    const OdArray<OdDbEntityPtr>* lists[2] = {&s.part1, &s.part2};
    for (int i = 0; i < 2; ++i)
      for (const OdDbEntityPtr& e : *lists[i])
      {
        const double v = volumeOfEntity(e.get()), m = meshOfEntity(e.get());
        parts[i] = parts[i] < 0 || v < 0 ? -1 : parts[i] + v;
        meshes[i] = meshes[i] < 0 || m < 0 ? -1 : meshes[i] + m;
      }
    o.volumes = {parts[0], parts[1]};
    judgeParts(o, "parts", volume, {meshes[0], meshes[1]});
    return o;
  }
};

// The bodies the suite runs under the sanitizers: the cheap ones. OpenCASCADE leaks what it made when it fails to
// intersect brazing_tool.hh.sat's spline faces, which the leak checker reports: it runs with the whole table.
std::vector<std::string> tableFiles()
{
  std::vector<std::string> files;
  const char* all = std::getenv("MORV_OPERATION_TABLE");
  const bool everything = all && std::string(all) == "all";
  const char* kCheap[] = {"sat/5mm_allen_wrench.sat", "sat/arm_blnk.sat", "sat/mallet.hh.f.sat", "sat/sample01.sat",
                          "more/sat/geom.sat", "more/sat/soldering_tool.hh.sat", "more/sat/new_demo_us.hh.sat"};
  // Bodies operated on alone, out of files too big to run whole: the file and the body's number.
  const std::pair<const char*, const char*> kBodies[] = {{"more/sat/boeing_part.hh.f.sat", "#1"}};
  auto is = [](const std::string& f, const char* c) {
    return f.size() > std::strlen(c) && f.compare(f.size() - std::strlen(c), std::strlen(c), c) == 0 &&
           f[f.size() - std::strlen(c) - 1] == '/';
  };
  for (const std::string& f : acistest::corpusFiles())
  {
    bool chosen = everything;
    for (const char* c : kCheap)
      chosen = chosen || is(f, c);
    if (chosen)
      files.push_back(f);
    for (const auto& b : kBodies)
      if (is(f, b.first))
        files.push_back(f + b.second);
  }
  if (files.empty())
    files.push_back("");
  return files;
}

std::string nameOf(const ::testing::TestParamInfo<std::string>& info)
{
  std::string name = info.param.empty() ? "NoCorpus" : info.param.substr(info.param.rfind('/') + 1);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}
}  // namespace

TEST_P(CorpusOperationTable, EveryOperationIsRightOrRefusedWithAReason)
{
#ifndef MORV_HAVE_OCCT_CHECK
  GTEST_SKIP() << "OpenCASCADE's independent check is not built";
#endif
  if (GetParam().empty())
    GTEST_SKIP() << "the corpus is not there";
  const double volume = wholeVolume();
  ImplPtr body = whole();
  ASSERT_FALSE(body.isNull());
  m_wholeMesh = meshVolume(*body);
  std::vector<Outcome> table;
  if (volume <= 0)
  {
    Outcome o;
    o.op = "all";
    o.refused = true;
    o.reason = "not a closed solid by OpenCASCADE";
    table.push_back(o);
  }
  OdGePoint3d low, high;
  ASSERT_TRUE(meshBox(*body, low, high));
  const OdGePoint3d centre = low + (high - low) / 2;
  if (volume > 0)
  {
    table.push_back(slice(OdGePlane(centre, OdGeVector3d::kXAxis), "slice x", volume));
    table.push_back(slice(OdGePlane(centre, OdGeVector3d::kYAxis), "slice y", volume));
    table.push_back(slice(OdGePlane(centre, OdGeVector3d::kZAxis), "slice z", volume));
    table.push_back(slice(OdGePlane(low + (high - low) * 0.3, OdGeVector3d::kXAxis), "slice x 30%", volume));
    table.push_back(slice(OdGePlane(centre, OdGeVector3d(1, 1, 1).normal()), "slice 111", volume));

    // A box over the +x half, reaching a tenth of the size beyond the body elsewhere.
    const OdGeVector3d size = high - low;
    const OdGeVector3d boxSize(size.x * 0.6, size.y * 1.2, size.z * 1.2);
    const OdGePoint3d boxCentre(centre.x + boxSize.x / 2, centre.y, centre.z);
    ImplPtr box = implBox(boxSize.x, boxSize.y, boxSize.z);
    box->transformBy(OdGeMatrix3d::translation(boxCentre.asVector()));
    const double vb = boxSize.x * boxSize.y * boxSize.z;
    const char* names[3] = {"union", "common", "difference"};
    Outcome booleans[3];
    for (int op = 0; op < 3; ++op)
    {
      booleans[op].op = names[op];
      ImplPtr g = whole();
      OdSmartPtr<OdModelerGeometry> result;
      mdClearRefusal();
      const OdResult res = g->booleanOperationToResult(nullptr, op, box.get(), 2, 2, result, nullptr);
      if (res != eOk || result.isNull())
        refusal(booleans[op], res);
      else
        booleans[op].volumes = {volumeOfGeometry(*result)};
    }
    auto got = [&](int op) { return booleans[op].refused ? std::nan("") : booleans[op].volumes[0]; };
    const double u = got(0), c = got(1), d = got(2);
    // The union is the difference and the box; the difference and the common make the body.
    if (!std::isnan(u) && !std::isnan(d) && !near(u, d + vb, volume + vb))
      booleans[0].wrong = booleans[2].wrong = "union " + text(u) + " is not difference " + text(d) + " + box " + text(vb);
    if (!std::isnan(c) && !std::isnan(d) && !near(c + d, volume, volume))
      booleans[1].wrong = booleans[2].wrong = "common " + text(c) + " + difference " + text(d) + " is not " + text(volume);
    if (!std::isnan(u) && !std::isnan(c) && !near(u + c, volume + vb, volume + vb))
      booleans[0].wrong = booleans[1].wrong = "union " + text(u) + " + common " + text(c) + " is not " + text(volume + vb);
    for (const Outcome& o : booleans)
      table.push_back(o);
    for (int axis = 0; axis < 3; ++axis)
      table.push_back(section(axis, centre, volume));
  }
  int right = 0, refused = 0;
  for (const Outcome& o : table)
  {
    std::string verdict = !o.wrong.empty() ? "WRONG " + o.wrong
                          : o.refused      ? "refused " + o.reason
                                           : "right" + (o.note.empty() ? std::string() : " " + o.note);
    std::printf("table: %s | %s | %s\n", GetParam().substr(GetParam().rfind('/') + 1).c_str(), o.op.c_str(),
                verdict.c_str());
    EXPECT_TRUE(o.wrong.empty()) << o.op << ": " << o.wrong;
    EXPECT_TRUE(!o.refused || o.reason.find(": ") != std::string::npos || o.op == "all")
        << o.op << " refused without a reason: " << o.reason;
    right += o.wrong.empty() && !o.refused;
    refused += o.refused;
  }
  std::printf("table: %s | total | %d right, %d refused, %d wrong\n", GetParam().c_str(), right, refused,
              int(table.size()) - right - refused);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusOperationTable, ::testing::ValuesIn(tableFiles()), nameOf);
