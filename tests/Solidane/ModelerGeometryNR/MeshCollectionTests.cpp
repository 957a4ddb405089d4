// Bodies to meshes through the renderer and the mesh collector: the module's tessellation record around the call,
// failed draws and geometries without a renderer.
#include "BrepRenderer.h"
#include "CreatorTestSupport.h"
#include "MeshTestSupport.h"
#include "GiPrimitiveData.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "SolidaneStatics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace solidanetest;

namespace
{

typedef solidanetest::CollectedMesh Mesh;

bool sameParams(const TessellationParams& a, const TessellationParams& b)
{
  return a.maxGridLines == b.maxGridLines && a.maxFacetEdgeLength == b.maxFacetEdgeLength
         && a.normalTolerance == b.normalTolerance && a.surfaceTolerance == b.surfaceTolerance
         && a.gridAspectRatio == b.gridAspectRatio && a.auxCount == b.auxCount && a.auxFlags == b.auxFlags
         && a.facetResolutionEnabled == b.facetResolutionEnabled && a.reservedFlag == b.reservedFlag
         && a.lazyDeviationMode == b.lazyDeviationMode;
}

class MeshCollection : public WithCreatorService
{
protected:
  void SetUp() override
  {
    WithCreatorService::SetUp();
    OdModelerGeometryImpl::getTessellationParams(m_saved);
    OdBrepRendererTestHooks::reset();
  }
  void TearDown() override
  {
    OdBrepRendererTestHooks::reset();
    OdModelerGeometryImpl::setTessellationParams(&m_saved);
    WithCreatorService::TearDown();
  }
  static OdSmartPtr<OdModelerGeometryImpl> holding(ACIS::File* pFile)
  {
    OdSmartPtr<OdModelerGeometryImpl> g = OdModelerGeometryImpl::createObject();
    g->setAcisFile(pFile);
    return g;
  }
  static OdModelerGeometry::MeshFaceterSettings settings(double surfaceDeviation)
  {
    return OdModelerGeometry::MeshFaceterSettings{surfaceDeviation, 15.0, 0.0, 0.0, 0};
  }

  ImplClassRegistered m_registered;
  TessellationParams m_saved{true};
};

// The caller's settings steer the draw (no facet resolution, lazy deviation 0); without settings the module's
// record does, with the lazy deviation of a draw without a drawing. The module's record is the same afterwards.
TEST_F(MeshCollection, TheSettingsSteerTheDrawForTheCallOnly)
{
  OdSmartPtr<OdModelerGeometryImpl> g = holding(newSphere(2));
  const TessellationParams before = gTessellationParams;
  const OdModelerGeometry::MeshFaceterSettings s{0.25, 12.0, 3.0, 7.0, 77};
  Mesh m;
  ASSERT_EQ(g->convertToMesh(&s, m.vertices, m.faces, m.faceData), eOk);
  EXPECT_TRUE(sameParams(before, gTessellationParams));
  const OdBrepRendererTestHooks::Record& rec = OdBrepRendererTestHooks::record();
  EXPECT_EQ(rec.lastGeometryBits, OdUInt32(OdBrepRendererImpl::kShaded));
  EXPECT_EQ(rec.lastDrawParams.surfaceTolerance, 0.25);
  EXPECT_EQ(rec.lastDrawParams.normalTolerance, 12.0);
  EXPECT_EQ(rec.lastDrawParams.gridAspectRatio, 3.0);
  EXPECT_EQ(rec.lastDrawParams.maxFacetEdgeLength, 7.0);
  EXPECT_EQ(rec.lastDrawParams.maxGridLines, 77u);
  EXPECT_FALSE(rec.lastDrawParams.facetResolutionEnabled);
  EXPECT_EQ(rec.lastLazyDeviation, 0.0);

  ASSERT_EQ(g->convertToMesh(nullptr, m.vertices, m.faces, m.faceData), eOk);
  EXPECT_TRUE(sameParams(before, gTessellationParams));
  EXPECT_EQ(rec.lastDrawParams.surfaceTolerance, before.surfaceTolerance);
  EXPECT_EQ(rec.lastLazyDeviation, 1.0);
}

TEST_F(MeshCollection, AGeometryWithoutRendererGivesAnEmptyMesh)
{
  OdBrepRendererTestHooks::failCreations(1);
  OdSmartPtr<OdModelerGeometryImpl> g = OdModelerGeometryImpl::createObject();
  g->setAcisFile(newSphere(1));
  Mesh m;
  EXPECT_EQ(g->convertToMesh(nullptr, m.vertices, m.faces, m.faceData), eOk);
  EXPECT_TRUE(m.vertices.isEmpty());
  EXPECT_TRUE(m.faces.isEmpty());
  EXPECT_EQ(m.faceData, nullptr);
}

TEST_F(MeshCollection, AFailedDrawLeavesTheOutputsAndTheRecordAsTheyWere)
{
  OdSmartPtr<OdModelerGeometryImpl> g = holding(newSphere(1));
  const TessellationParams before = gTessellationParams;
  OdBrepRendererTestHooks::setDrawsFail(true);
  Mesh m;
  m.vertices.append(OdGePoint3d(7, 7, 7));
  const OdModelerGeometry::MeshFaceterSettings s = settings(0.01);
  EXPECT_EQ(g->convertToMesh(&s, m.vertices, m.faces, m.faceData), eDegenerateGeometry);
  EXPECT_TRUE(sameParams(before, gTessellationParams));
  EXPECT_EQ(m.vertices.size(), 1u);
  EXPECT_TRUE(m.faces.isEmpty());
  EXPECT_EQ(m.faceData, nullptr);
  EXPECT_EQ(g->convertToMesh(nullptr, m.vertices, m.faces, m.faceData), eDegenerateGeometry);
  EXPECT_TRUE(sameParams(before, gTessellationParams));
}

// A box is its eight corners and two triangles per face; a face given its own colour hands it to its two
// triangles, the other faces have none of theirs.
TEST_F(MeshCollection, ABoxIsEightCornersAndTwelveTriangles)
{
  OdSmartPtr<OdModelerGeometryImpl> g = holding(newBox(4, 2, 3));
  const OdCmEntityColor red(255, 0, 0);
  ASSERT_EQ(eOk, g->setSubentColor(OdDbSubentId(OdDb::kFaceSubentType, 1), OdCmColor(red)));
  const OdModelerGeometry::MeshFaceterSettings s = settings(0.01);
  Mesh m;
  ASSERT_EQ(g->convertToMesh(&s, m.vertices, m.faces, m.faceData), eOk);
  EXPECT_EQ(8u, m.vertices.size());
  ASSERT_EQ(48u, m.faces.size());
  for (const OdGePoint3d& p : m.vertices)
    EXPECT_TRUE(std::abs(p.x) == 2 && std::abs(p.y) == 1 && std::abs(p.z) == 1.5) << p.x << ' ' << p.y << ' ' << p.z;
  ASSERT_NE(nullptr, m.faceData);
  ASSERT_NE(nullptr, m.faceData->trueColors());
  int redTriangles = 0;
  for (int t = 0; t < 12; ++t)
    redTriangles += m.faceData->trueColors()[t] == red;
  EXPECT_EQ(2, redTriangles);
}

// A sphere's mesh has its vertices on the sphere, and its volume comes closer to the sphere's as the deviation
// shrinks, within what the deviation allows.
TEST_F(MeshCollection, ASpheresMeshConvergesWithTheDeviation)
{
  const double kPi = 3.14159265358979323846, volume = 4 * kPi * 8 / 3;
  double lastError = volume;
  // Deviations fine enough that the normal tolerance of 15 degrees leaves the facets to them.
  for (double deviation : {0.01, 0.001})
  {
    SCOPED_TRACE(deviation);
    OdSmartPtr<OdModelerGeometryImpl> g = holding(newSphere(2));
    const OdModelerGeometry::MeshFaceterSettings s = settings(deviation);
    Mesh m;
    ASSERT_EQ(g->convertToMesh(&s, m.vertices, m.faces, m.faceData), eOk);
    for (const OdGePoint3d& p : m.vertices)
      EXPECT_NEAR(2.0, p.asVector().length(), 1e-9);
    double meshVolume = 0;
    for (unsigned i = 0; i + 3 < m.faces.size(); i += 4)
      meshVolume += m.vertices[m.faces[i + 1]].asVector().dotProduct(
                        m.vertices[m.faces[i + 2]].asVector().crossProduct(m.vertices[m.faces[i + 3]].asVector())) /
                    6;
    const double error = volume - meshVolume;
    EXPECT_GT(error, 0.0);
    EXPECT_LT(error, 16 * kPi * deviation);
    EXPECT_LT(error, lastError / 4);
    lastError = error;
  }
}

// The merged mesh of a solid is closed (every edge used once each way) and holds the body's volume within what the
// deviation allows (area x deviation); a limit on facet edges keeps it closed.
TEST_F(MeshCollection, MeshesOfSolidsAreClosedAndHoldTheirVolume)
{
  const double kPi = 3.14159265358979323846;
  struct Case
  {
    const char* name;
    ACIS::File* body;
    double deviation, maxEdge, volume, area;
  } cases[] = {
    {"sphere", newSphere(2), 0.01, 0.0, 4 * kPi * 8 / 3, 16 * kPi},
    {"torus", newFile([](ACIS::File& f) { f.CreateTorus(5, 1); }), 0.005, 0.0, 10 * kPi * kPi, 20 * kPi * kPi},
    {"box with short facets", newBox(4, 2, 3), 0.01, 0.5, 24, 52},
    {"cylinder with short facets", newFile([](ACIS::File& f) { f.CreateFrustum(4, 2, 2, 2); }), 0.01, 0.8,
     16 * kPi, 24 * kPi},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdModelerGeometryImpl> g = holding(c.body);
    OdModelerGeometry::MeshFaceterSettings s = settings(c.deviation);
    s.faceterMaxEdgeLength = c.maxEdge;
    Mesh m;
    ASSERT_EQ(g->convertToMesh(&s, m.vertices, m.faces, m.faceData), eOk);
    std::map<std::pair<OdInt32, OdInt32>, int> uses;
    double volume = 0, longest = 0;
    for (unsigned i = 0; i + 3 < m.faces.size(); i += 4)
    {
      ASSERT_EQ(3, m.faces[i]);
      const OdInt32 t[3] = {m.faces[i + 1], m.faces[i + 2], m.faces[i + 3]};
      if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0])
        continue;  // a facet that closes into a pole
      for (int k = 0; k < 3; ++k)
      {
        ++uses[std::make_pair(t[k], t[(k + 1) % 3])];
        longest = std::max(longest, m.vertices[t[k]].distanceTo(m.vertices[t[(k + 1) % 3]]));
      }
      volume += m.vertices[t[0]].asVector().dotProduct(
                    m.vertices[t[1]].asVector().crossProduct(m.vertices[t[2]].asVector())) / 6;
    }
    for (const auto& u : uses)
    {
      EXPECT_EQ(1, u.second);
      EXPECT_EQ(1u, uses.count(std::make_pair(u.first.second, u.first.first)));
    }
    EXPECT_NEAR(c.volume, volume, c.area * c.deviation * 1.01);
    if (c.maxEdge > 0)
    {
      EXPECT_LE(longest, c.maxEdge);
    }
  }
}

}  // namespace
