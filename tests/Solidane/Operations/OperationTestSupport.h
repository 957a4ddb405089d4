// Helpers of the modeling-operation tests: the B-rep modeler geometry registered with a creator that makes its
// objects for the brep builder, the geometry an operation runs on with the modeler's codes forced, tables of cases as
// test parameters, operands from ACIS primitives, regions of curves and circles, and the checks every result passes
// (SAT round trip, audit, OpenCASCADE's checker and measures, Euler-Poincare).
#pragma once

#include "CreatorTestSupport.h"
#include "MdTestHooks.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include "DbCircle.h"
#include "DbModelerEntities.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solidanetest
{
const double kPi = 3.14159265358979323846;

typedef OdSmartPtr<OdModelerGeometryImpl> ImplPtr;

// Solidane started, the B-rep modeler geometry registered, and the host's creator making objects of it for the
// brep builder's results, as a host that works with it sets up; the modeler's hooks reset.
class WithImplCreator : public WithCreatorService
{
protected:
  void SetUp() override
  {
    WithCreatorService::SetUp();
    OdModelerGeometryImpl::rxInit();
    HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
    HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr {
      return OdModelerGeometryImpl::createObject();
    };
    MdTestHooks::reset();
  }
  void TearDown() override
  {
    MdTestHooks::reset();
    WithCreatorService::TearDown();
    OdModelerGeometryImpl::rxUninit();
  }
};

inline ImplPtr implOf(ACIS::File* pBody, const OdGeMatrix3d& placement = OdGeMatrix3d::kIdentity)
{
  ImplPtr g = OdModelerGeometryImpl::createObject();
  g->setAcisFile(pBody);
  if (placement != OdGeMatrix3d::kIdentity)
    g->transformBy(placement);
  return g;
}

// A modeler code forced on an operation's run and what the operation answers for it.
struct ForcedCode
{
  int forced;
  OdResult answered;
};

// The codes of the modeler that the operations pass on as they are.
const ForcedCode kCodesPassedOn[] = {{1, OdResult(1)}, {2, OdResult(2)}, {5, OdResult(5)}, {6, OdResult(6)},
                                     {144, OdResult(144)}};

// An operation run on a geometry whose body every failure must leave alone: a unit sphere.
class WithOperationTarget : public WithImplCreator
{
protected:
  ImplPtr target() { return implOf(newSphere(1)); }
  void expectUnchanged(const ImplPtr& g)
  {
    ImplPtr before = implOf(newSphere(1));
    EXPECT_TRUE(g->isEqualTo(before.get()));
  }
  // Each code forced on the modeler's run of the operation is answered as the table says, the body kept.
  template <size_t N>
  void expectForcedCodes(const char* operation, const ForcedCode (&codes)[N],
                         const std::function<OdResult(OdModelerGeometryImpl&)>& run)
  {
    for (const ForcedCode& c : codes)
    {
      SCOPED_TRACE(c.forced);
      ImplPtr g = target();
      MdTestHooks::forceCode(operation, c.forced);
      EXPECT_EQ(c.answered, run(*g));
      expectUnchanged(g);
    }
  }
};

// The cases of a table run as parameters of a fixture, each test named by its case's name.
template <class Fixture, class Case>
class CasesOf : public Fixture, public ::testing::WithParamInterface<Case>
{
};
struct CaseName
{
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const
  {
    return info.param.name;
  }
};

// A circle entity.
inline OdDbCirclePtr circle(const OdGePoint3d& centre, double r, const OdGeVector3d& normal = OdGeVector3d::kZAxis)
{
  OdDbCirclePtr c = odDbCreateObject<OdDbCircle>();
  c->setCenter(centre);
  c->setRadius(r);
  c->setNormal(normal);
  return c;
}

inline ACIS::File* newFrustum(double height, double radius, double topRadius)
{
  return newFile([=](ACIS::File& f) { f.CreateFrustum(height, radius, radius, topRadius); });
}

// A planar region bounded by the closed chain of curves (taken over and deleted).
inline ACIS::File* newRegion(std::vector<OdGeCurve3d*> curves)
{
  OdArray<OdGeCurve3d*> chain;
  for (OdGeCurve3d* c : curves)
    chain.append(c);
  ACIS::File* f = new ACIS::File;
  EXPECT_TRUE(f->CreateFromCurves(chain, false));
  for (OdGeCurve3d* c : curves)
    delete c;
  return f;
}

// A w x h rectangle in the plane z = 0 from (x, y).
inline ACIS::File* newRectangle(double x, double y, double w, double h)
{
  OdGePoint3d a(x, y, 0), b(x + w, y, 0), c(x + w, y + h, 0), d(x, y + h, 0);
  return newRegion({new OdGeLineSeg3d(a, b), new OdGeLineSeg3d(b, c), new OdGeLineSeg3d(c, d), new OdGeLineSeg3d(d, a)});
}

inline ACIS::File* newDisc(const OdGePoint3d& centre, double r, const OdGeVector3d& normal = OdGeVector3d::kZAxis)
{
  return newRegion({new OdGeCircArc3d(centre, normal, r)});
}

// A region entity holding the geometry.
inline OdDbRegionPtr regionOf(const ImplPtr& g)
{
  OdDbRegionPtr region = odDbCreateObject<OdDbRegion>();
  region->setBody(OdModelerGeometryPtr(g.get()));
  return region;
}

// A w x h rectangle from the origin with a round hole of radius r at its centre, made by subtracting regions.
inline ImplPtr rectangleWithHole(double w, double h, double r)
{
  ImplPtr plate = implOf(newRectangle(0, 0, w, h));
  ImplPtr hole = implOf(newDisc(OdGePoint3d(w / 2, h / 2, 0), r));
  EXPECT_EQ(eOk, plate->booleanOperation(nullptr, 2, hole.get(), 3, 3));
  MdTestHooks::reset();
  return plate;
}

// What a sound result is expected to measure; genus and shells for Euler-Poincare.
struct Expected
{
  double volume;  // 0 for a sheet
  double area;
  double relTol = 1e-6;
  int shells = 1;
  int genus = 0;
  int faces = -1;  // -1: not checked
};

// The result written as SAT and read back equal, audited clean, and checked by OpenCASCADE: valid, the measures
// within the relative tolerance, counts that satisfy Euler-Poincare.
inline void expectSoundResult(const OdModelerGeometry& g, const Expected& e)
{
  std::unique_ptr<ACIS::File> back = satRoundTrip(g);
  ASSERT_NE(nullptr, back.get()) << "the result writes and reads back as SAT";
  EXPECT_TRUE(g.isEqualTo(implOf(satRoundTrip(g).release()).get())) << "the body read back equals the result";
  EXPECT_TRUE(back->audit(nullptr)) << "the ACIS library's audit finds nothing";
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck check = acistest::checkWithOcct(*back);
  ASSERT_TRUE(check.converted) << check.problem;
  EXPECT_TRUE(check.valid);
  if (e.volume > 0)
  {
    EXPECT_TRUE(check.solid);
    EXPECT_NEAR(e.volume, check.volume, e.relTol * e.volume);
  }
  EXPECT_NEAR(e.area, check.area, e.relTol * e.area);
  EXPECT_EQ(e.shells, check.shells);
  if (e.faces >= 0)
  {
    EXPECT_EQ(e.faces, check.faces);
  }
  // Euler-Poincare holds for closed shells; a sheet's boundary counts otherwise.
  if (e.volume > 0)
  {
    EXPECT_EQ(2 * (check.shells - e.genus), check.vertices - check.edges + check.faces - (check.loops - check.faces))
        << "V " << check.vertices << " E " << check.edges << " F " << check.faces << " L " << check.loops;
  }
#endif
}

}  // namespace solidanetest
