// Plain records and callback types that cross the library's exported interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace IFCDATA {

struct material {
  double r;
  double g;
  double b;
  double a;  // opacity: 1.0 is fully opaque
  int id;    // style id of the colour's source; 0 when the backend has none
};

struct point2d {
  double x;
  double y;
};

struct opening2d {
  double offset;
  double elevation;
  double width;
  double height;
  point2d position;
  int fillingKind;  // 0 window, 1 door, -1 anything else
  std::wstring fillingTypeName;
};

enum WallRepresentationType : int {
  Undefined = -1,
  Other = 0,
  AxisPolyline = 1,
  AxisTrimmedCurve = 2,
};

struct SWallData {
  double height;
  double baseElevation;
  double thickness;
  unsigned char reserved[8];  // written by no query
  point2d start;
  point2d end;
  std::wstring typeName;
  std::uint64_t handle;
};

struct SSlabData {
  std::vector<point2d> outline;
  point2d slopeAxisStart;
  point2d slopeAxisEnd;
  double elevation;
  double depth;
  double slopeAngle;
  bool isRoof;
};

// One mesh: vertex count, vertices (x, y, z each), face list (count then indices per face),
// one edge-visibility byte per face edge, one normal per face, material, product id, user pointer.
using MeshCallback = void (*)(long vertexCount, std::vector<std::vector<double>>& vertices, std::vector<long>& faces,
                              std::vector<unsigned char>& edgeVisibility, std::vector<std::vector<double>>& normals,
                              const material& mat, int productId, void* user);

// One object of the spatial hierarchy: parent id (0 below the project), id, entity type name, name, user pointer.
using HierarchyCallback = void (*)(int parentId, int id, const std::wstring& typeName, const std::wstring& name,
                                   void* user);

}  // namespace IFCDATA
