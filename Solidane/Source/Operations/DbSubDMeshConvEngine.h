// Polygon meshes to bodies: planar faces as they are, other faces cut into triangles, shared mesh edges shared,
// connected faces grouped into shells, built through the brep builder of the creator service.
#ifndef DB_SUBD_MESH_CONV_ENGINE_H
#define DB_SUBD_MESH_CONV_ENGINE_H

#include "BrepBuilder.h"
#include "CmColorBase.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GePlane.h"
#include "Ge/GePoint3d.h"
#include "GiPrimitiveData.h"
#include "OdArray.h"
#include "RxObject.h"

#include <map>
#include <memory>
#include <vector>

class OdDbStub;

class DbSubDMeshConvEngine
{
public:
  struct Loop;
  struct Face;

  struct Coedge;
  struct Edge
  {
    int m_startIndex = -1;
    int m_endIndex = -1;
    OdGePoint3d m_startPoint;
    OdGePoint3d m_endPoint;
    std::shared_ptr<OdGeLineSeg3d> m_curve;
    Coedge* m_firstCoedge = nullptr;
    OdInt64 m_builderEdgeId = -1;
  };

  struct Coedge
  {
    Loop* m_loop = nullptr;
    Edge* m_edge = nullptr;
    Coedge* m_nextOnEdge = nullptr;
    // The coedge runs from the edge's end point to its start point.
    bool m_reversed = false;
    // Takes this coedge off its edge's list.
    void unlink();
  };

  struct Loop
  {
    Face* m_face = nullptr;
    std::vector<std::unique_ptr<Coedge> > m_coedges;
    ~Loop();
  };

  struct Face
  {
    int m_ShellId = -1;
    std::shared_ptr<OdGePlane> m_surface;
    std::vector<std::unique_ptr<Loop> > m_arrpLoop;
    OdDbStub* m_material = nullptr;
    bool m_hasColor = false;
    OdCmEntityColor m_faceColor;

    // Adds the loop and gives the face the plane of its points (the given plane's origin and axes when there is
    // one), its normal along the winding of the face's outer loop: a second or later loop is a hole and runs the
    // other way.
    static void attachLoop(Face* pFace, const OdGePlane* pGiven, Loop* pLoop);
  };

  DbSubDMeshConvEngine(const OdArray<OdGePoint3d>& points, const OdArray<OdInt32>& faces,
                       const OdArray<OdArray<OdInt32> >& faceLoops, const OdGiFaceData& faceData,
                       const OdArray<bool>& faceHasColor, const OdArray<bool>& faceHasMaterial);
  ~DbSubDMeshConvEngine();
  DbSubDMeshConvEngine(const DbSubDMeshConvEngine&) = delete;
  DbSubDMeshConvEngine& operator=(const DbSubDMeshConvEngine&) = delete;

  // The body of the mesh into result: 0; 225 when a solid is asked for and an edge has one face only; 10 without
  // a creator; the creator's own failure of initBrepBuilder; 5 for a mesh that cannot be read (a loop under three
  // vertices or past its list, an index outside the points, a point not finite, no faces, flags or face data
  // shorter than the faces, nothing left to build) and for anything thrown. Nothing is built on failure.
  OdResult convert(OdRxObjectPtr& result, bool makeSolid);

  // A new coedge from vertex a to vertex b on the edge between them, made on first use.
  Coedge* getCoedge(int a, int b);
  Edge* makeEdge(int a, int b) const;
  // Turns the triangles of a face's loop (its vertex indices) so that none runs its first edge backwards.
  static void orientTriangles(const OdInt32* loop, int n, OdArray<OdInt32>& triangles);
  // Shell number per face record, faces grouped by shell; false when a solid is asked for and the mesh is open.
  bool groupShells(std::map<int, std::vector<Face*> >& shells, bool makeSolid);
  OdResult calcSignedVolume(double& volume) const;
  static void buildCoedge(OdBrepBuilder& builder, const Face& face, Coedge& coedge, BRepBuilderGeometryId loopId,
                          bool flip);

private:
  bool validInput() const;
  void makeFaceRecords();

  OdArray<OdGePoint3d> m_points;
  OdArray<OdInt32> m_faces;
  OdArray<OdArray<OdInt32> > m_faceLoops;
  OdGiFaceData m_faceData;
  OdArray<bool> m_faceHasColor;
  OdArray<bool> m_faceHasMaterial;
  // Key: the product of the edge's vertex indices, wide enough for any two indices.
  std::map<OdInt64, std::vector<std::unique_ptr<Edge> > > m_edgeMap;
  std::vector<std::unique_ptr<Face> > m_faceRecords;
};

#endif
