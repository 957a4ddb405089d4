// Carve meshes flattened into the lists a host takes: vertices in first-use order, each face's corner count
// followed by its vertex numbers, an edge flag per face corner, a normal per face. The load keeps them so in
// place of carve's meshes, and both backends hand them out, with the same numbering and the same hidden edges.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/geometry/Carve/GeometryConverter.h>

#include "frontend/ReusedTable.h"

#include "frontend/HostRows.h"

namespace IfcFrontEnd {

// A mesh as hosts take it, kept in place of carve's half-edge mesh once the geometry is final: carve's takes
// several times the memory.
struct FlatMesh {
  std::vector<double> points;            // x, y, z of each vertex, in first-use order
  std::vector<int> faces;                // per face its corner count, then its vertex numbers
  std::vector<unsigned char> edgeFlags;  // per face corner, 1 when the edge from it is shown
  std::vector<double> normals;           // x, y, z of each face's normal
  bool negative = false;                 // turned inside out: the surface of a void
  // Where in the face list the faces of each further carve mesh joined into this one start (see MeshFlattener).
  std::vector<int> parts;
};

// An item's meshes, those of its closed mesh sets and then those of its open ones, and the box carve gives each
// of its sets.
struct FlatItem {
  std::vector<FlatMesh> meshes;
  std::vector<carve::geom::aabb<3>> closedBoxes, openBoxes;
};

class MeshFlattener {
 public:
  using Mesh = carve::mesh::Mesh<3>;
  using Face = carve::mesh::Face<3>;
  using Edge = carve::mesh::Edge<3>;
  using Vertex = carve::mesh::Vertex<3>;

  // The item's meshes flattened, to stand in for its mesh sets. Two vertices at equal coordinates stay two; an
  // edge shared by two faces that are coplanar and face the same way is hidden on both sides, and where more than
  // two faces meet at an edge, each side that has such a face across it is hidden, whichever carve joined. The
  // meshes of an open mesh set (none of them inside out) are joined into one, its vertices shared where carve's
  // are: carve parts a surface into a mesh for each run of faces that agree in their winding (a terrain whose
  // triangles wind either way into a mesh per triangle), which changes nothing of the faces but makes the host
  // take each part apart.
  FlatItem flatten(const ItemShapeData& item);

  class MovedCopies;

  // The same for an item whose mesh sets are shared with other uses and left unmoved: they are flattened as if moved
  // first by mapping (as ItemShapeData::applyTransformToItem moves them, turning their faces over when it mirrors)
  // and then by placement (as TransformItem does), each when given, the placement not mirroring. What does not hang
  // on where the points are is laid out once per mesh set, in copies for every use on every thread.
  FlatItem flatten(const ItemShapeData& item, const carve::math::Matrix* mapping, const carve::math::Matrix* placement,
                   MovedCopies& copies);

 private:
  using MeshSet = carve::mesh::MeshSet<3>;

  // What flattening a mesh finds that does not hang on where its points are: its vertices by their place in the
  // set's storage, its face list, and the pairs of faces across an edge, hidden when the faces are coplanar.
  struct Layout {
    struct Pair {
      std::uint32_t face, other;  // by their place in the mesh
      std::uint32_t flag, otherFlag;
    };
    std::vector<std::uint32_t> vertices;
    std::vector<int> faces;
    std::vector<std::uint32_t> corners;  // each face's corners by their place in the set's storage, face after face
    size_t faceCount = 0, flagCount = 0;
    std::vector<Pair> pairs;
    // Faces of fewer than three corners, which keep the normal they had: no plane fits them.
    std::vector<std::pair<std::uint32_t, carve::geom::vector<3>>> unfitted;
  };

  // The layouts of a shared mesh set's meshes, made under the lock by its first use and then only read.
  struct MovedCopy {
    std::mutex lock;
    shared_ptr<MeshSet> original;
    bool laidOut = false;
    bool flat = false;  // false: the set is not laid out (a vertex outside its storage, a face outside its mesh)
    std::vector<Layout> layouts;
    // The same for the set with its faces turned over, as a mirroring mapping turns them, made by its first mirrored
    // use; not laid out either for a mesh inside out or a face of fewer than three corners.
    bool turnedLaidOut = false;
    bool turnedFlat = false;
    std::vector<Layout> turned;
  };

  // Appends the meshes of the set and its box.
  void append(const MeshSet& meshes, bool closed, FlatItem& flat);
  // Appends the meshes of the copy's set and its box as moved: its points moved and its faces refitted, through
  // the layouts of its meshes, found the first time.
  void appendMoved(MovedCopy& copy, const carve::math::Matrix* mapping, const carve::math::Matrix* placement,
                   bool closed, FlatItem& flat);
  // The set laid out in layouts; false when it cannot be.
  bool layOut(const MeshSet& meshes, std::vector<Layout>& layouts);
  // Joins a part to the joined mesh, its vertices by their place in the set's storage in sources_ (kOutside for
  // one that lies outside it, which is shared with none); the first part (null) is the joined mesh itself, whose
  // vertices it numbers. endJoin ends a joined mesh.
  void join(FlatMesh& joined, const FlatMesh* part);
  void endJoin();
  static constexpr std::uint32_t kOutside = ~std::uint32_t(0);

  // Flattens mesh into the lists below, numbering its vertices through their place in its mesh set's vertex
  // storage; with layout, keeps its layout there (false when it cannot).
  bool flatten(const Mesh& mesh, Layout* layout = nullptr);
  // Hides the halves of the edges of mesh (as flattened in faceList_) that meet a coplanar face across them.
  void hideCoplanarEdges(const Mesh& mesh, Layout* layout);
  size_t indexOf(const Vertex* vertex);

  const std::vector<Vertex>* storage_ = nullptr;
  // A face corner's edge by the numbers of its ends, for hideCoplanarEdges.
  struct Half {
    std::uint32_t low, high;
    std::uint32_t flag;  // the corner's place in the flags
    std::uint32_t face;
    bool forward;        // runs from low to high
  };
  std::vector<Half> halves_, sorted_;
  std::vector<std::uint32_t> bucketStarts_, fillAt_;
  std::vector<long> slots_;  // for each vertex of the storage, its index in the mesh's list, or -1
  std::unordered_map<const Vertex*, long> others_;  // vertices outside the storage, which carve does not make
  std::vector<const Vertex*> vertexList_;  // in first-use order
  std::vector<long> faceList_;             // per face its corner count, then its vertex numbers
  std::vector<unsigned char> edgeFlags_;   // per face corner, 1 when the edge from it is shown
  std::vector<carve::geom::vector<3>> points_;
  // For moved sets: the storage's points moved, the normals of a mesh's faces, the boxes of its faces and of the
  // set's meshes.
  std::vector<carve::geom::vector<3>> moved_;
  std::vector<carve::geom::vector<3>> normals_;
  std::vector<carve::geom::aabb<3>> meshBoxes_;
  std::vector<double> gathered_;  // a moved mesh's points or normals, x, y, z each
  // For join: a part's vertices by their place in the storage and by their number in the joined mesh, each
  // storage place's number in the joined mesh (-1 for none yet) and the places numbered.
  std::vector<std::uint32_t> sources_;
  std::vector<int> numbers_;
  std::vector<long> joinedAs_;
  std::vector<std::uint32_t> numbered_;

 public:
  // The copies of the shared mesh sets of one conversion, by the set they copy, for all its threads.
  class MovedCopies {
   public:
    shared_ptr<MovedCopy> of(const shared_ptr<MeshSet>& meshes);
    // Lets the copy of meshes go (a use still flattening through it keeps it until done).
    void release(const MeshSet* meshes);

   private:
    std::mutex lock_;
    std::unordered_map<const MeshSet*, shared_ptr<MovedCopy>> copies_;
  };
};

}  // namespace IfcFrontEnd
