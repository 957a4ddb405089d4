// Whether merging faces on one surface and edges on one curve could change a shape. Private to the modeler's .cpp
// files.
#pragma once

#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopoDS_Shape.hxx>

// False only when no two faces meeting at an edge can lie on one surface (their normals differ along the edge)
// and no vertex joins exactly two edges that go on smoothly: OpenCASCADE's merging would then hand the shape back
// as it is. True whenever that cannot be told cheaply.
bool mdMayMergeSameDomain(const TopoDS_Shape& shape);

// The merging of faces on one surface and edges on one curve, set up and run. Faces on a sphere that meet along
// its seam stay apart: OpenCASCADE's merging makes of them a face bounded by a degenerate edge alone (a cap that
// crosses the seam came back as a whole sphere without its circle, the solid an open surface).
void mdUnifySameDomain(ShapeUpgrade_UnifySameDomain& unify, const TopoDS_Shape& shape);
