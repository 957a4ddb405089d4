// OdBrepBuilder: forwards every call to its implementation.
#include "BrepBuilder.h"
#include "BrepBuilderBase.h"

OdBrepBuilder::~OdBrepBuilder()
{
  // The builder owns its implementation and deletes it together with itself.
  delete m_pImpl;
}

void OdBrepBuilder::set(OdBrepBuilderBase* pImpl)
{
  // Setting the same pointer again must not delete it; any other pointer, null included, deletes
  // and replaces the old one.
  if (pImpl == m_pImpl)
    return;
  delete m_pImpl;
  m_pImpl = pImpl;
}

OdBrepBuilderBase& OdBrepBuilder::checked() const
{
  // Every forwarding call goes through here, so a builder without an implementation throws
  // OdError(eNullObjectPointer) instead of dereferencing null.
  if (!m_pImpl)
    throw OdError(eNullObjectPointer);
  return *m_pImpl;
}

BrepType OdBrepBuilder::getType() const
{
  return checked().getType();
}

BRepBuilderGeometryId OdBrepBuilder::addComplex()
{
  return checked().addComplex();
}

BRepBuilderGeometryId OdBrepBuilder::addShell(BRepBuilderGeometryId complexId)
{
  return checked().addShell(complexId);
}

BRepBuilderGeometryId OdBrepBuilder::addFace(const OdGeSurface* pSurface, EntityDirection dir,
                                             BRepBuilderGeometryId shellId)
{
  return checked().addFace(pSurface, dir, shellId);
}

BRepBuilderGeometryId OdBrepBuilder::addLoop(BRepBuilderGeometryId faceId)
{
  return checked().addLoop(faceId);
}

BRepBuilderGeometryId OdBrepBuilder::addEdge(const OdGeCurve3d* pCurve)
{
  return checked().addEdge(pCurve);
}

BRepBuilderGeometryId OdBrepBuilder::addEdge(const OdGeCurve3d* pCurve, BRepBuilderGeometryId startVertexId,
                                             BRepBuilderGeometryId endVertexId)
{
  return checked().addEdge(pCurve, startVertexId, endVertexId);
}

BRepBuilderGeometryId OdBrepBuilder::addVertex(const OdGePoint3d& point)
{
  return checked().addVertex(point);
}

BRepBuilderGeometryId OdBrepBuilder::addCoedge(BRepBuilderGeometryId loopId, BRepBuilderGeometryId edgeId,
                                               EntityDirection dir, const OdGeCurve2d* pParCur)
{
  return checked().addCoedge(loopId, edgeId, dir, pParCur);
}

void OdBrepBuilder::finishLoop(BRepBuilderGeometryId loopId)
{
  checked().finishLoop(loopId);
}

void OdBrepBuilder::finishFace(BRepBuilderGeometryId faceId)
{
  checked().finishFace(faceId);
}

void OdBrepBuilder::finishShell(BRepBuilderGeometryId shellId)
{
  checked().finishShell(shellId);
}

void OdBrepBuilder::finishComplex(BRepBuilderGeometryId complexId)
{
  checked().finishComplex(complexId);
}

OdRxObjectPtr OdBrepBuilder::finish()
{
  // The result is whatever the implementation's build makes from everything added so far.
  return checked().build();
}

void OdBrepBuilder::enableValidator(bool bEnable)
{
  // Validator calls also need an implementation and throw without one.
  checked().enableValidator(bEnable);
}

bool OdBrepBuilder::isValidatorEnabled() const
{
  return checked().isValidatorEnabled();
}

BrepBuilderErrorsHolderArray OdBrepBuilder::getValidationErrors() const
{
  return checked().getValidationErrors();
}

OdResult OdBrepBuilder::setFaceColor(BRepBuilderGeometryId faceId, const OdCmEntityColor& color)
{
  // With the base implementation an unknown id gives a result code (eInvalidInput or
  // eNotImplemented) rather than an exception.
  return checked().setFaceColor(faceId, color);
}

OdResult OdBrepBuilder::setEdgeColor(BRepBuilderGeometryId edgeId, const OdCmEntityColor& color)
{
  return checked().setEdgeColor(edgeId, color);
}

OdResult OdBrepBuilder::setFacesMaterial(BRepBuilderGeometryId faceId, OdDbStub* materialId)
{
  return checked().setFacesMaterial(faceId, materialId);
}

OdResult OdBrepBuilder::setFaceMaterialMapping(BRepBuilderGeometryId faceId, const OdGiMapper& mapper)
{
  return checked().setFaceMaterialMapping(faceId, mapper);
}
