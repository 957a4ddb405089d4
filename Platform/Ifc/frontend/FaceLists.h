// Lists of faces (the shells of faceted breps) made into meshes as IFC++ makes them, each face triangulated on its
// own and the points of all merged where they round to the same micrometre.
#pragma once

#include <utility>
#include <vector>

#include <ifcpp/geometry/Carve/FaceConverter.h>

class IfcPolygonalFaceSet;
class IfcTessellatedFaceSet;

namespace IfcFrontEnd {

class NotedItems;

// What FaceConverter::convertIfcFaceList does (with Sweeper::createTriangulated3DFace for each face, its messages
// sent as theirs), the points merged through a hash table instead of IFC++'s tree of trees of trees, and each
// face's numbers kept in vectors instead of trees. An edge loop, whose points IFC++ leaves out, is drawn through
// its vertices. A face left out, or drawn without one of its bounds (a face without bounds, a bound without a
// loop, a loop of fewer than three distinct points), is noted in leftOut when given.
void ConvertFaceList(FaceConverter& converter, const std::vector<shared_ptr<IfcFace>>& faces,
                     const shared_ptr<ItemShapeData>& item, FaceConverter::ShellType shell,
                     NotedItems* leftOut = nullptr);

// What TessellatedItemConverter::convertPolygonalFaceSet does with a polygonal face set's faces (indices through
// its point index map when there is one; a face with an index outside the points left out, so is a hole), except
// that a point repeated at once is taken once, a loop of fewer than three points is left out, and a face with
// holes is triangulated in its plane with each hole turned against its outline, whichever way the file runs it,
// where IFC++ bridges each hole to the outline's nearest corner and relies on its turning.
void ConvertPolygonalFaces(const IfcPolygonalFaceSet& faceSet, size_t coordinates, carve::input::PolyhedronData& data);

// Notes in leftOut the faces of a face set that are left out, or drawn without one of their holes: a loop of fewer
// than three points (a point repeated at once taken once), or with an index (through the point index map when
// there is one) outside the point list. A polygonal face is named by itself, a triangle by its set.
void NoteUnusableIndexedFaces(const IfcTessellatedFaceSet& faceSet, NotedItems& leftOut);

// How many numbers ConvertPolygonalFaces's face list of the set takes at most: per face its corner count and
// corners, or for a face with holes its triangles, each a count and three corners.
size_t PolygonalFaceIndices(const IfcPolygonalFaceSet& faceSet);

// PolyInputCache3D::addPoint's numbering of points: a point whose coordinates round to those of one added before
// gets that one's number, others are added to the cache's polyhedron. Found through a hash table; a point with a
// coordinate that is not a number (which IFC++'s trees place by where their search ends) hands the numbering to
// the cache's own trees, filled as IFC++ would have filled them.
class PointNumbers {
 public:
  explicit PointNumbers(PolyInputCache3D& cache) : cache_(cache) {}
  size_t add(const vec3& point);

 private:
  struct Key {
    double x, y, z;
    bool operator==(const Key& other) const { return x == other.x && y == other.y && z == other.z; }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  // The slot of key in the table of numbers, by open addressing, empty (unused) when key is new; the table grows
  // by doubling, so that a list of faces costs a few allocations rather than one for every point.
  struct Slot {
    Key key;
    size_t number;
    bool used;
  };
  Slot& slotOf(const Key& key);

  PolyInputCache3D& cache_;
  std::vector<Slot> numbers_;
  size_t used_ = 0;
  std::vector<std::pair<Key, size_t>> order_;  // the points as first added, for the trees
  bool trees_ = false;
};

}  // namespace IfcFrontEnd
