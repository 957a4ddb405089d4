// Brep-builder input of test bodies, a builder that keeps its ACIS result, and counts of the built topology.
#pragma once

#include "ABBCommon/AcisBrepBuilderBase.h"
#include "AcisFile.h"
#include "BrepBuilder.h"

#include <memory>
#include <string>

namespace abbtest
{

// The ACIS brep builder with the simplest result: the file stays with the builder.
class TestBrepBuilder : public AcisBrepBuilderBase
{
public:
  explicit TestBrepBuilder(BrepType type) : AcisBrepBuilderBase(type) {}
  OdResult makeResult(ACIS::File* pFile, OdRxObjectPtr& result) override;
  // Colours and mappings are taken as given.
  OdResult setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color) override
  {
    return defaultSetFaceColor(faceId, color);
  }
  OdResult setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color) override
  {
    return defaultSetEdgeColor(edgeId, color);
  }
  OdResult setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper) override
  {
    return defaultSetFaceMaterialMapping(faceId, mapper);
  }

  std::unique_ptr<ACIS::File> m_pFile;
  // What makeResult answers; a failure deletes the file.
  OdResult m_answer = eOk;
};

// An OdBrepBuilder over a new TestBrepBuilder.
struct Builder
{
  explicit Builder(BrepType type) : impl(new TestBrepBuilder(type)) { bb.set(impl); }
  OdBrepBuilder bb;
  TestBrepBuilder* impl;
};

// Box [0, dx] x [0, dy] x [0, dz]; its bottom face lies on an inward plane and is reversed. With nurbsTop the top
// face is a flat bicubic NURBS patch whose coedges carry parametric lines.
void fillBox(OdBrepBuilder& bb, double dx, double dy, double dz, bool nurbsTop = false);
// Cylinder about +Z from z = 0 to h: two discs and a side face bounded by the two circles (no seam).
void fillCylinder(OdBrepBuilder& bb, double r, double h);
// Cone with its base circle of radius r at z = 0 and its apex at z = h, the apex a one-coedge loop on a point.
void fillCone(OdBrepBuilder& bb, double r, double h);
// Whole sphere and torus: one face without loops.
void fillSphere(OdBrepBuilder& bb, double r);
void fillTorus(OdBrepBuilder& bb, double majorRadius, double minorRadius);
// A domed bicubic NURBS sheet over [0, size]^2 bounded by its four iso-curves with parametric lines.
void fillNurbsFace(OdBrepBuilder& bb, double size);
// Three planar unit sheets around the z axis meeting on one edge.
void fillThreeFacesOnEdge(OdBrepBuilder& bb);
// A planar grid of n x n unit squares (one sheet face each).
void fillSheet(OdBrepBuilder& bb, int n);
// A grid of n x n bicubic NURBS faces, neighbours sharing their boundary curves.
void fillNurbsGrid(OdBrepBuilder& bb, int n);

struct TopologyCounts
{
  int lumps = 0, shells = 0, faces = 0, loops = 0, coedges = 0, edges = 0, vertices = 0;
  std::string text() const;
};
// Counts what the body of the file reaches (edges and vertices once each).
TopologyCounts countTopology(const ACIS::File& file);

// The records as "code|message" lines, for comparing whole lists.
std::string recordsText(const BrepBuilderErrorsHolderArray& records);

} // namespace abbtest
