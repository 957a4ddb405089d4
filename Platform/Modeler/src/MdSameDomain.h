// Whether merging faces on one surface and edges on one curve could change a shape. Private to the modeler's .cpp
// files.
#pragma once

#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

// The shape's edges and the faces on each, as TopExp::MapShapesAndUniqueAncestors maps them, the lists made with
// the map's allocator: a map made on an NCollection_IncAllocator then takes its nodes from a few blocks.
void mdMapFacesOfEdges(const TopoDS_Shape& shape, TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge);

// facesOfEdge: the shape's edges and the faces on each (mdMapFacesOfEdges), mapped once for a result and shared by
// the check, the merging and the transfer back.
// False only when no two faces meeting at an edge can lie on one surface (their normals differ along the edge, or
// they are pieces split at the surface's seam)
// and no vertex joins exactly two edges that go on smoothly: OpenCASCADE's merging would then hand the shape back
// as it is. True whenever that cannot be told cheaply.
bool mdMayMergeSameDomain(const TopoDS_Shape& shape, const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdge);

// Whether the edge lies along the seam of the one elementary surface of both faces, which OpenCASCADE split there
// (a cap of a sphere or a piece of a cylinder across the seam): our faces have no seams, the two are one face.
bool mdSplitAtSeam(const TopoDS_Edge& edge, const TopoDS_Face& a, const TopoDS_Face& b);

// The merging of faces on one surface and edges on one curve, set up and run. Faces split at their surface's seam
// stay apart, for the transfer joins them: OpenCASCADE's merging made of a sphere's two a face bounded by a
// degenerate edge alone (a cap across the seam came back as a whole sphere without its circle).
// facesOfEdge: the shape's, when already mapped.
void mdUnifySameDomain(ShapeUpgrade_UnifySameDomain& unify, const TopoDS_Shape& shape,
                       const TopTools_IndexedDataMapOfShapeListOfShape* facesOfEdge = nullptr);
