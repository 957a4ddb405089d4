// OdBrepBuilder: the caller's side of a brep build, forwarding every call to the implementation it owns.
#ifndef OD_BREP_BUILDER_H
#define OD_BREP_BUILDER_H

#include "BrepType.h"
#include "CmColorBase.h"
#include "OdArray.h"
#include "OdString.h"
#include "RxObject.h"

class OdGeCurve2d;
class OdGeCurve3d;
class OdGePoint3d;
class OdGeSurface;
class OdGiMapper;
class OdDbStub;
class OdBrepBuilderBase;

// Id of a complex, shell, face, loop, coedge, edge or vertex: each kind counts from 0 in the order of adding.
typedef OdUInt32 BRepBuilderGeometryId;

// One problem found by a build: result code, the ids involved (-1 when not given) and a readable message.
struct BrepBuilderErrorsHolder
{
  OdInt32 errorCode = 0;
  OdInt32 complexId = -1;
  OdInt32 shellId = -1;
  OdInt32 faceId = -1;
  OdInt32 loopId = -1;
  OdInt32 edgeId = -1;
  OdInt32 coedgeId = -1;
  OdString errorMessage;
};
typedef OdArray<BrepBuilderErrorsHolder> BrepBuilderErrorsHolderArray;

class OdBrepBuilder
{
public:
  enum EntityDirection
  {
    kForward = 0,
    kReversed = 1
  };

  OdBrepBuilder() = default;
  ~OdBrepBuilder();
  OdBrepBuilder(const OdBrepBuilder&) = delete;
  OdBrepBuilder& operator=(const OdBrepBuilder&) = delete;

  // Takes the implementation over (a previous one is deleted).
  void set(OdBrepBuilderBase* pImpl);
  OdBrepBuilderBase* impl() const { return m_pImpl; }

  // Every call below throws OdError eNullObjectPointer when no implementation is set, and eInvalidInput for an
  // id that names nothing of the expected kind. Geometry is copied: the caller keeps what it passes.
  BrepType getType() const;
  BRepBuilderGeometryId addComplex();
  BRepBuilderGeometryId addShell(BRepBuilderGeometryId complexId);
  BRepBuilderGeometryId addFace(const OdGeSurface* pSurface, EntityDirection dir, BRepBuilderGeometryId shellId);
  BRepBuilderGeometryId addLoop(BRepBuilderGeometryId faceId);
  BRepBuilderGeometryId addEdge(const OdGeCurve3d* pCurve);
  BRepBuilderGeometryId addEdge(const OdGeCurve3d* pCurve, BRepBuilderGeometryId startVertexId,
                                BRepBuilderGeometryId endVertexId);
  BRepBuilderGeometryId addVertex(const OdGePoint3d& point);
  // The parametric curve runs in the direction of the edge curve, on the face's surface.
  BRepBuilderGeometryId addCoedge(BRepBuilderGeometryId loopId, BRepBuilderGeometryId edgeId,
                                  EntityDirection dir = kForward, const OdGeCurve2d* pParCur = nullptr);
  void finishLoop(BRepBuilderGeometryId loopId);
  void finishFace(BRepBuilderGeometryId faceId);
  void finishShell(BRepBuilderGeometryId shellId);
  void finishComplex(BRepBuilderGeometryId complexId);
  // Builds the result from what was added; failures arrive as exceptions of the implementation.
  OdRxObjectPtr finish();

  void enableValidator(bool bEnable = true);
  bool isValidatorEnabled() const;
  BrepBuilderErrorsHolderArray getValidationErrors() const;

  OdResult setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color);
  OdResult setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color);
  OdResult setFacesMaterial(BRepBuilderGeometryId faceId, OdDbStub* materialId);
  OdResult setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper);

private:
  OdBrepBuilderBase& checked() const;
  OdBrepBuilderBase* m_pImpl = nullptr;
};

#endif
