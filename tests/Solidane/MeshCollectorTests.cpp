// The mesh collector: shells cut into triangles, their traits per face, vertices merged with first-appearance
// indices, material ids found by handle.
#include "Operations/MeshCollector.h"

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbNamedObjects.h"
#include "GiPrimitiveData.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using ModelerGeometryUtilsTD::MeshCollector_Dummy;

namespace
{

typedef solidanetest::CollectedMesh Mesh;

const OdGePoint3d kSquare[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};

// Each face of the unit cube drawn as its own shell of four corners and one quad.
void drawCubeFaceByFace(MeshCollector_Dummy& collector)
{
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& quad : quads)
  {
    OdGePoint3d corners[4];
    for (int k = 0; k < 4; ++k)
      corners[k].set(quad[k] & 1, (quad[k] >> 1) & 1, (quad[k] >> 2) & 1);
    const OdInt32 faceList[] = {4, 0, 1, 2, 3};
    collector.shell(4, corners, 5, faceList);
  }
}

TEST(MeshCollector, ShellsSharingCornersGiveEachCornerOnce)
{
  MeshCollector_Dummy collector(0);
  drawCubeFaceByFace(collector);
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);
  ASSERT_EQ(m.vertices.size(), 8u);
  ASSERT_EQ(m.faces.size(), 12u * 4);
  // Each edge of the closed mesh is used twice, once each way.
  std::map<std::pair<int, int>, int> uses;
  double volume = 0;
  for (unsigned at = 0; at < m.faces.size(); at += 4)
  {
    ASSERT_EQ(m.faces[at], 3);
    for (int k = 0; k < 3; ++k)
      ++uses[{m.faces[at + 1 + k], m.faces[at + 1 + (k + 1) % 3]}];
    const OdGePoint3d &a = m.vertices[m.faces[at + 1]], &b = m.vertices[m.faces[at + 2]], &c = m.vertices[m.faces[at + 3]];
    volume += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6;
  }
  EXPECT_EQ(uses.size(), 36u);
  for (const auto& use : uses)
    EXPECT_EQ(uses.count({use.first.second, use.first.first}), 1u);
  EXPECT_NEAR(volume, 1.0, 1e-12);
  // First appearance gives the order: the first shell's corners come first.
  EXPECT_EQ(m.vertices[0], OdGePoint3d(0, 0, 0));
  EXPECT_EQ(m.vertices[1], OdGePoint3d(0, 1, 0));
  // Nothing carried a colour, material or mapper.
  EXPECT_EQ(m.faceData, nullptr);
}

// The merge takes the first entry in map order within the tolerance, also where an entry between two equal
// vertices (in x) stands in the way.
TEST(MeshCollector, NearVerticesAreFoundPastAnEntryBetweenThem)
{
  MeshCollector_Dummy collector(1);
  // (1, 0, 0) comes first in map order, before the entry the last two are equal to.
  const OdGePoint3d points[] = {OdGePoint3d(1 + 5e-11, 5, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1 + 2e-11, 5, 0),
                                OdGePoint3d(1 + 2e-11, 5 + 4e-11, 1e-11)};
  const OdInt32 faceList[] = {4, 0, 1, 2, 3};
  collector.shell(4, points, 5, faceList);
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);
  ASSERT_EQ(m.vertices.size(), 2u);
  const OdInt32 expected[] = {4, 0, 1, 0, 0};
  EXPECT_EQ(std::vector<OdInt32>(expected, expected + 5), std::vector<OdInt32>(m.faces.begin(), m.faces.end()));
}

// How the vertices of the merge test arrive: in shells of a given size (0: one shell); with farOut every other
// shell from the tenth on lies a million million units along x, where the cells of the merge must be made wider
// while the vertices near the origin go on merging with those kept before.
struct MergeCase
{
  const char* name;
  unsigned shellSize;
  bool farOut;
};

class MeshCollectorMerge : public ::testing::TestWithParam<MergeCase>
{
};

// Many vertices on one x (a plane seen edge-on) and on one line: the same indices as a walk over every entry,
// whether they come in one shell or in many (vertices merged with those of earlier shells as the merge grows).
TEST_P(MeshCollectorMerge, KeepsFirstAppearanceIndices)
{
  const MergeCase& c = GetParam();
  OdArray<OdGePoint3d> points;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j)
    {
      points.append(OdGePoint3d(2.0, i * 0.5, j * 0.25));
      points.append(OdGePoint3d(2.0 + (i % 3) * 4e-11, i * 0.5 + 3e-11, j * 0.25));  // the same within 1e-10
      points.append(OdGePoint3d(2.0, 1.0, j * 1e-3));  // one line
    }
  const unsigned shellSize = c.shellSize ? c.shellSize : points.size();
  for (unsigned i = 0; i < points.size(); ++i)
    if (c.farOut && i / shellSize >= 10 && i / shellSize % 2 == 1)
      points[i].x += 1e12;
  MeshCollector_Dummy collector(1);
  // Each shell's vertices as one record of its own indices.
  for (unsigned first = 0; first < points.size(); first += shellSize)
  {
    const OdInt32 count = OdInt32(std::min(shellSize, points.size() - first));
    std::vector<OdInt32> faceList(1, count);
    for (OdInt32 k = 0; k < count; ++k)
      faceList.push_back(k);
    collector.shell(count, points.getPtr() + first, OdInt32(faceList.size()), faceList.data());
  }
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);

  // Every entry with x up to x + 1e-10 walked from (x, y, z) - 1e-10, the first equal one taken.
  struct Less
  {
    bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const
    {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    }
  };
  std::map<OdGePoint3d, int, Less> walk;
  std::vector<int> remap;
  for (const OdGePoint3d& p : points)
  {
    int found = -1;
    for (auto it = walk.lower_bound(p - OdGeVector3d(1e-10, 1e-10, 1e-10)); it != walk.end() && it->first.x <= p.x + 1e-10;
         ++it)
      if (it->first.isEqualTo(p))
      {
        found = it->second;
        break;
      }
    if (found < 0)
    {
      found = int(walk.size());
      walk.emplace(p, found);
    }
    remap.push_back(found);
  }
  ASSERT_EQ(m.vertices.size(), walk.size());
  std::vector<int> indices;
  for (unsigned at = 0; at < m.faces.size(); at += 1 + m.faces[at])
    indices.insert(indices.end(), m.faces.begin() + at + 1, m.faces.begin() + at + 1 + m.faces[at]);
  EXPECT_EQ(indices, remap);
  for (const auto& entry : walk)
    EXPECT_EQ(m.vertices[entry.second], entry.first);
}

const MergeCase kMergeCases[] = {
    {"OneShell", 0, false},
    {"ShellsOfSeven", 7, false},
    {"ShellsOfFortyFarOutByTurns", 40, true},
};
INSTANTIATE_TEST_SUITE_P(Arrivals, MeshCollectorMerge, ::testing::ValuesIn(kMergeCases),
                         [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// A grid of 256 x 256 quads drawn as shells of 16 x 16, each with its own corners: the collector's arrays grow
// past a megabyte into their large blocks on the way, and every triangle still points at the first appearance of
// its corners.
TEST(MeshCollector, ManyShellsGrowingPastAMegabyteKeepEveryIndex)
{
  const int n = 256, block = 16;
  MeshCollector_Dummy collector(0);
  struct Less
  {
    bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const
    {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    }
  };
  std::map<OdGePoint3d, OdInt32, Less> first;
  std::vector<OdInt32> expected;
  for (int bi = 0; bi < n; bi += block)
    for (int bj = 0; bj < n; bj += block)
    {
      std::vector<OdGePoint3d> corners;
      std::vector<OdInt32> index;
      for (int i = 0; i <= block; ++i)
        for (int j = 0; j <= block; ++j)
        {
          corners.emplace_back(double(bi + i) / n, double(bj + j) / n, 0.0);
          index.push_back(first.emplace(corners.back(), OdInt32(first.size())).first->second);
        }
      std::vector<OdInt32> faceList;
      for (int i = 0; i < block; ++i)
        for (int j = 0; j < block; ++j)
        {
          const OdInt32 a = i * (block + 1) + j, b = a + 1, c = a + block + 2, d = a + block + 1;
          faceList.insert(faceList.end(), {4, a, b, c, d});
          // A convex quad is a fan from its first corner.
          expected.insert(expected.end(), {3, index[a], index[b], index[c], 3, index[a], index[c], index[d]});
        }
      collector.shell(OdInt32(corners.size()), corners.data(), OdInt32(faceList.size()), faceList.data());
    }
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);
  ASSERT_EQ(m.vertices.size(), unsigned((n + 1) * (n + 1)));
  EXPECT_EQ(std::vector<OdInt32>(m.faces.begin(), m.faces.end()), expected);
  for (const auto& entry : first)
    ASSERT_EQ(m.vertices[entry.second], entry.first);
}

TEST(MeshCollector, FacesWithHolesAreCutIntoTrianglesCoveringTheirArea)
{
  MeshCollector_Dummy collector(0);
  const OdGePoint3d points[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(0, 4, 0),
                                OdGePoint3d(1, 1, 0), OdGePoint3d(1, 3, 0), OdGePoint3d(3, 3, 0), OdGePoint3d(3, 1, 0),
                                OdGePoint3d(5, 0, 0), OdGePoint3d(6, 0, 0), OdGePoint3d(6, 2, 0), OdGePoint3d(5.5, 1, 0),
                                OdGePoint3d(5, 2, 0)};
  // A square with a square hole, then a concave pentagon.
  const OdInt32 faceList[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, 5, 8, 9, 10, 11, 12};
  collector.shell(13, points, 16, faceList);
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);
  double area = 0;
  for (unsigned at = 0; at < m.faces.size(); at += 4)
  {
    ASSERT_EQ(m.faces[at], 3);
    const OdGePoint3d &a = m.vertices[m.faces[at + 1]], &b = m.vertices[m.faces[at + 2]], &c = m.vertices[m.faces[at + 3]];
    const double z = (b - a).crossProduct(c - a).z / 2;
    EXPECT_GT(z, 0.0);  // each runs as its face does
    area += z;
  }
  EXPECT_NEAR(area, 12.0 + 1.5, 1e-12);
  EXPECT_EQ(m.vertices.size(), 13u);
}

TEST(MeshCollector, TraitsInEffectGoWithEachFace)
{
  MeshCollector_Dummy collector(0);
  const OdInt32 quad[] = {4, 0, 1, 2, 3};
  collector.setTrueColor(OdCmEntityColor(1, 2, 3));
  OdDbStub* const material = reinterpret_cast<OdDbStub*>(OdIntPtr(0x77));
  collector.setMaterial(material);
  OdGiMapper mapper;
  mapper.setProjection(OdGiMapper::kSphere);
  collector.setMapper(&mapper);
  collector.shell(4, kSquare, 5, quad);
  // The colour is none again after a shell; material and mapper stay.
  EXPECT_TRUE(collector.trueColor().isNone());
  collector.setMapper(nullptr);
  // A shell without a usable face gives no record: its colour goes nowhere.
  collector.setTrueColor(OdCmEntityColor(9, 9, 9));
  const OdInt32 broken[] = {4, 0, 1, 2, 7};
  collector.shell(4, kSquare, 5, broken);
  collector.shell(4, kSquare, 5, quad);
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);
  ASSERT_TRUE(m.faceData);
  ASSERT_TRUE(m.faceData->trueColors() && m.faceData->materials() && m.faceData->mappers());
  ASSERT_EQ(m.faces.size(), 4u * 4);
  for (int face = 0; face < 4; ++face)
  {
    const bool first = face < 2;
    EXPECT_EQ(m.faceData->trueColors()[face], first ? OdCmEntityColor(1, 2, 3) : OdCmEntityColor(OdCmEntityColor::kNone));
    EXPECT_EQ(m.faceData->materials()[face], material);
    EXPECT_EQ(m.faceData->mappers()[face].projection(), first ? OdGiMapper::kSphere : OdGiMapper::kPlanar);
  }

  // A caller's own face data stays as it is.
  OdGiFaceData mine;
  OdGiFaceData* given = &mine;
  collector.getMesh(m.vertices, m.faces, given);
  EXPECT_EQ(given, &mine);
  EXPECT_EQ(mine.trueColors(), nullptr);
}

TEST(MeshCollector, ShellsKeptAsGivenKeepTheirFaces)
{
  MeshCollector_Dummy collector(1);
  const OdInt32 quad[] = {4, 0, 1, 2, 3};
  collector.shell(4, kSquare, 5, quad);
  Mesh m;
  collector.getMesh(m.vertices, m.faces, m.faceData);
  EXPECT_EQ(std::vector<OdInt32>(quad, quad + 5), std::vector<OdInt32>(m.faces.begin(), m.faces.end()));
}

struct BadShell
{
  const char* name;
  OdInt32 numVertices;
  bool points;
  std::vector<OdInt32> faceList;
};

class MeshCollectorBadShell : public ::testing::TestWithParam<BadShell>
{
};

// Broken shells are left out, the good faces of a shell kept; nothing is read outside what was given.
TEST_P(MeshCollectorBadShell, LeavesOutWhatItCannotRead)
{
  for (int flags : {0, 1})
  {
    MeshCollector_Dummy collector(flags);
    collector.shell(GetParam().numVertices, GetParam().points ? kSquare : nullptr,
                    OdInt32(GetParam().faceList.size()), GetParam().faceList.data());
    const OdInt32 good[] = {3, 0, 1, 2};
    collector.shell(4, kSquare, 4, good);
    // The traits keep count of the face records kept.
    OdUInt32 records = 0;
    for (OdUInt32 at = 0; at < collector.m_faces.size(); at += 1 + collector.m_faces[at])
      ++records;
    EXPECT_EQ(collector.m_records, records);
    Mesh m;
    collector.getMesh(m.vertices, m.faces, m.faceData);
    ASSERT_GE(m.faces.size(), 4u);
    for (OdInt32 index : m.faces)
      EXPECT_LT(index, OdInt32(m.vertices.size()));
  }
}

const BadShell kBadShells[] = {
    {"IndexPastTheVertices", 4, true, {3, 0, 1, 4}},
    {"NegativeIndex", 4, true, {3, 0, -1, 2}},
    {"CountPastTheList", 4, true, {5, 0, 1, 2}},
    {"LowestCount", 4, true, {std::numeric_limits<OdInt32>::min(), 0, 1, 2}},
    {"NoVertices", 4, false, {3, 0, 1, 2}},
    {"NegativeVertexCount", -4, true, {3, 0, 1, 2}},
    {"HoleFirst", 4, true, {-3, 0, 1, 2}},
};
INSTANTIATE_TEST_SUITE_P(Kinds, MeshCollectorBadShell, ::testing::ValuesIn(kBadShells),
                         [](const ::testing::TestParamInfo<BadShell>& info) { return std::string(info.param.name); });

TEST(MeshCollector, MaterialsAreFoundByHandleInTheDrawing)
{
  MeshCollector_Dummy collector(0);
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbDictionaryPtr materials = db->getMaterialDictionaryId().safeOpenObject();
  const OdDbObjectId global = materials->getAt(L"Global");
  const OdUInt64 handle = global.getHandle().value();
  EXPECT_EQ(collector.getStubByMaterialId(db, handle), reinterpret_cast<OdDbStub*>(OdIntPtr(global.value())));
  EXPECT_EQ(collector.getStubByMaterialId(db, 0), nullptr);
  EXPECT_EQ(collector.getStubByMaterialId(nullptr, handle), nullptr);
  EXPECT_EQ(collector.getStubByMaterialId(materials, handle), nullptr);  // not a drawing
  EXPECT_EQ(collector.getStubByMaterialId(db, 0xFFFFFFF), nullptr);
  // The handle of an object that is no material.
  EXPECT_EQ(collector.getStubByMaterialId(db, db->getMaterialDictionaryId().getHandle().value()), nullptr);
}

}  // namespace
