// Operations on the real bodies of the corpus, checked against each other by the volumes of their meshes: a body
// sliced at planes through it keeps the positive part and hands out the negative one, and the two add up to the
// whole; with a box through its middle, union, common and difference account for every part (inclusion-exclusion).
// An operation either does that or answers a failure and leaves the body as it was.
#include "AcisTestSupport.h"
#include "MeshTestSupport.h"
#include "ModelerOpsTestSupport.h"

#include "Ge/GePlane.h"
#include "MdRefusal.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

using namespace solidanetest;

namespace
{
class CorpusOperations : public WithModelerImpl
{
};

// A real body: the file, the index of the body in it, and whether every operation of the tests must work on it.
struct CorpusBody
{
  const char* file;
  unsigned index;
  bool works;
};

const CorpusBody kCorpusBodies[] = {
    {"arm_blnk.sat", 0, true},
    {"sample01.sat", 1, true},
    {"sample01.sat", 0, true},
    {"5mm_allen_wrench.sat", 0, false},
    {"mallet.hh.f.sat", 0, true},
};

ImplPtr corpusBody(const CorpusBody& b)
{
  const std::string bytes = acistest::readFileBytes(acistest::corpusDir() + "/" + b.file);
  OdArray<ACIS::File*> files;
  if (bytes.empty() || !ACIS::File::In(acistest::streamOf(bytes), nullptr, true, files, nullptr))
    return ImplPtr();
  ImplPtr body;
  for (unsigned i = 0; i < files.size(); ++i)
  {
    if (i == b.index)
      body = implHolding(files[i]);
    else
      delete files[i];
  }
  return body;
}

// Every body of a corpus file (its path under the corpus) in one geometry, as a host restores the file; null when
// the corpus is not there.
ImplPtr wholeCorpusFile(const std::string& path)
{
  const char* corpus = std::getenv("MORV_CORPUS");
  const std::string bytes = corpus ? acistest::readFileBytes(std::string(corpus) + "/" + path) : std::string();
  if (bytes.empty())
    return ImplPtr();
  std::unique_ptr<ACIS::File> file(new ACIS::File);
  if (!file->In(acistest::streamOf(bytes), nullptr, true, nullptr, true))
    return ImplPtr();
  return implHolding(file.release());
}

// The volume of a body by OpenCASCADE where the independent check is built, else by its mesh.
double solidVolume(std::unique_ptr<ACIS::File> body)
{
#ifdef MORV_HAVE_OCCT_CHECK
  const acistest::OcctCheck check = acistest::checkWithOcct(*body);
  EXPECT_TRUE(check.valid && check.solid) << check.problem;
  return check.volume;
#else
  return meshVolume(*implHolding(body.release()));
#endif
}

const double kShare = 0.01;
const int kUnite = 0, kIntersect = 1, kSubtract = 2;
}  // namespace

// Planes across each axis at three depths and one slanted through the middle: both halves have volume and add up
// to the body's.
TEST_F(CorpusOperations, SliceHalvesAddUpToTheWhole)
{
  for (const CorpusBody& b : kCorpusBodies)
  {
    SCOPED_TRACE(testing::Message() << b.file << " #" << b.index);
    ImplPtr whole = corpusBody(b);
    if (whole.isNull())
      GTEST_SKIP() << "the corpus is not there";
    const double volume = meshVolume(*whole);
    const std::string before = bodySat(*whole);
    OdGePoint3d low, high;
    ASSERT_TRUE(meshBox(*whole, low, high));
    std::vector<OdGePlane> planes;
    for (int axis = 0; axis < 3; ++axis)
      for (double depth : {0.3, 0.5, 0.7})
      {
        OdGeVector3d normal;
        normal[axis] = 1;
        planes.push_back(OdGePlane(low + (high - low) * depth, normal));
      }
    planes.push_back(OdGePlane(low + (high - low) * 0.45, OdGeVector3d(1, 2, 3).normal()));
    int worked = 0;
    for (const OdGePlane& cut : planes)
    {
      SCOPED_TRACE(testing::Message() << "through " << cut.pointOnPlane().x << " " << cut.pointOnPlane().y << " "
                                      << cut.pointOnPlane().z << " along " << cut.normal().x << " "
                                      << cut.normal().y << " " << cut.normal().z);
      ImplPtr g = corpusBody(b);
      OdDb3dSolidPtr negative;
      const OdResult res = g->sliceByPlane(cut, true, negative);
      if (res != eOk || negative.isNull())
      {
        // Not cut: the body as it was, whatever the answer.
        EXPECT_TRUE(negative.isNull());
        EXPECT_EQ(before, bodySat(*g));
        EXPECT_NE(eOk, res) << "a plane through the body leaves it whole";
        continue;
      }
      ++worked;
      std::unique_ptr<ACIS::File> negativeBody = bodyOfEntity(negative.get());
      ASSERT_TRUE(negativeBody);
      const double positiveVolume = meshVolume(*g), negativeVolume = meshVolume(*implHolding(negativeBody.release()));
      EXPECT_GT(positiveVolume, 0);
      EXPECT_GT(negativeVolume, 0);
      EXPECT_NEAR(volume, positiveVolume + negativeVolume, kShare * volume);
    }
    if (b.works)
    {
      EXPECT_EQ(int(planes.size()), worked);
    }
  }
}

// A box through the middle along each axis (half the body's size across, twice its size along): the union and the
// common add up to the operands, the difference is the body less the common, and the common is smaller than both.
TEST_F(CorpusOperations, BooleansWithABoxThroughTheMiddleAccountForEveryPart)
{
  for (const CorpusBody& b : kCorpusBodies)
  {
    SCOPED_TRACE(testing::Message() << b.file << " #" << b.index);
    ImplPtr body = corpusBody(b);
    if (body.isNull())
      GTEST_SKIP() << "the corpus is not there";
    const std::string before = bodySat(*body);
    OdGePoint3d low, high;
    ASSERT_TRUE(meshBox(*body, low, high));
    const OdGeVector3d size = high - low, middle = (low.asVector() + high.asVector()) / 2;
    for (int axis = 0; axis < 3; ++axis)
    {
      SCOPED_TRACE(axis);
      OdGeVector3d boxSize = size / 2;
      boxSize[axis] = size[axis] * 2;
      ImplPtr box = implBox(boxSize.x, boxSize.y, boxSize.z);
      box->transformBy(OdGeMatrix3d::translation(middle));
      const double va = meshVolume(*body), vb = boxSize.x * boxSize.y * boxSize.z;
      double v[3] = {0, 0, 0};
      int worked = 0;
      for (int op : {kUnite, kIntersect, kSubtract})
      {
        SCOPED_TRACE(op);
        OdSmartPtr<OdModelerGeometry> result;
        const OdResult res = body->booleanOperationToResult(nullptr, op, box.get(), 2, 2, result, nullptr);
        EXPECT_EQ(before, bodySat(*body));
        if (res != eOk)
        {
          EXPECT_TRUE(result.isNull());
          continue;
        }
        ASSERT_FALSE(result.isNull());
        v[op] = meshVolume(*result);
        ++worked;
      }
      if (b.works)
        ASSERT_EQ(3, worked);
      else if (worked < 3)
        continue;
      EXPECT_GT(v[kIntersect], 0);
      EXPECT_LT(v[kIntersect], std::min(va, vb));
      EXPECT_NEAR(va + vb, v[kUnite] + v[kIntersect], kShare * (va + vb));
      EXPECT_NEAR(va - v[kIntersect], v[kSubtract], kShare * va);
    }
  }
}

// sample01.sat's first body: a ball of radius 20 about the origin. Planes across x and y at +-8 leave its face on
// one side with both of its poles. Each half's volume is the ball's cap on that side, pi h^2 (3r - h) / 3 with
// h = 20 - d on the positive side.
TEST_F(CorpusOperations, SlicesOfTheBallHaveTheirClosedFormVolumes)
{
  const CorpusBody ball = {"sample01.sat", 0, true};
  const double kPi = 3.14159265358979323846;
  auto positiveSide = [&](double d) { return kPi * (20 - d) * (20 - d) * (60 - (20 - d)) / 3; };
  const double whole = 4 * kPi * 20 * 20 * 20 / 3;
  for (int axis = 0; axis < 2; ++axis)
    for (double d : {-8.0, 8.0})
    {
      SCOPED_TRACE(testing::Message() << "axis " << axis << " at " << d);
      ImplPtr g = corpusBody(ball);
      if (g.isNull())
        GTEST_SKIP() << "the corpus is not there";
      OdGePoint3d at;
      OdGeVector3d normal;
      at[axis] = d;
      normal[axis] = 1;
      OdDb3dSolidPtr negative;
      ASSERT_EQ(eOk, g->sliceByPlane(OdGePlane(at, normal), true, negative));
      ASSERT_FALSE(negative.isNull());
      std::unique_ptr<ACIS::File> negativeBody = bodyOfEntity(negative.get());
      ASSERT_TRUE(negativeBody);
      const double positiveVolume = meshVolume(*g), negativeVolume = meshVolume(*implHolding(negativeBody.release()));
      EXPECT_NEAR(positiveSide(d), positiveVolume, kShare * positiveSide(d));
      EXPECT_NEAR(whole - positiveSide(d), negativeVolume, kShare * (whole - positiveSide(d)));
    }
}

// Slices that once answered success with wrong halves are right, or refused with a reason the body explains and
// the body left as it was. soldering_tool.hh.sat is a turned part: below the plane x + y + z = 102 through its
// cone, its revolution profile puts 69,246 (the negative part came out as 37,305 by mesh: a face of it split along
// the cone's seam was read as a sliver, and its faces did not close). mallet.hh.f.sat holds the mallet and the
// stock box it is cut from, overlapping: halves of the two count the mallet's part twice (the positive part at
// y = 50 came out as 944,759, more than the 875,000 of the box's half).
TEST_F(CorpusOperations, SlicesThatCameOutWrongAreRightOrRefusedWithTheReason)
{
  struct Case
  {
    const char* file;
    OdGePoint3d at;
    OdGeVector3d normal;
    double negative;     // the negative part's volume, when the slice is right
    const char* reason;  // else the reason it is refused for
  };
  const Case cases[] = {
      {"more/sat/soldering_tool.hh.sat", OdGePoint3d(0, 102, 0), OdGeVector3d(1, 1, 1), 69245.85, ""},
      {"sat/mallet.hh.f.sat", OdGePoint3d(0, 50, 0), OdGeVector3d::kYAxis, 0,
       "the body cannot be sliced: its solids 1 and 2 of 2 overlap"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    ImplPtr g = wholeCorpusFile(c.file);
    if (g.isNull())
      GTEST_SKIP() << "the corpus is not there";
    const std::string before = bodySat(*g);
    OdDb3dSolidPtr negative;
    const OdResult res = g->sliceByPlane(OdGePlane(c.at, c.normal.normal()), true, negative);
    if (c.negative > 0)
    {
      ASSERT_EQ(eOk, res) << mdLastRefusal();
      ASSERT_FALSE(negative.isNull());
      std::unique_ptr<ACIS::File> negativeBody = bodyOfEntity(negative.get());
      ASSERT_TRUE(negativeBody);
      // Its faces read back and mesh whole: the mesh closes round the volume.
      EXPECT_NEAR(c.negative, meshVolume(*negative->body()), 1e-2 * c.negative);
      EXPECT_NEAR(c.negative, solidVolume(std::move(negativeBody)), 1e-3 * c.negative);
      continue;
    }
    EXPECT_EQ(eInvalidContext, res);
    EXPECT_TRUE(negative.isNull());
    EXPECT_EQ(before, bodySat(*g));
    EXPECT_EQ(c.reason, mdLastRefusal());
  }
}
