// OdModelerGeometryNRImpl: primitives, whole-body properties and attributes, sub-entity attributes and paths,
// graphics markers, and the surface queries of a single-face body.
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"

#include "AcisFile.h"
#include "BrBrep.h"
#include "BrEdge.h"
#include "BrFace.h"
#include "BrLoop.h"
#include "BrTraversers.h"
#include "BrVertex.h"
#include "CmColor.h"
#include "DbBaseFullSubentPath.h"
#include "DbModelerEntities.h"
#include "DbObject.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"
#include "OdError.h"
#include "SolidaneExport.h"

#include <cmath>
#include <memory>

namespace
{

// The colour of a face or edge: its true colour, else its colour index up to 256; 4 when it has neither.
template <class I> OdResult colorOf(const I* pEntity, OdCmColor& color)
{
  // A true colour wins over a colour index. An index above 256 counts as no colour.
  OdUInt32 packed = 0;
  OdUInt16 index = 0;
  if (pEntity->getTrueColor(packed))
  {
    color.setColor(packed);
    return eOk;
  }
  if (pEntity->getColorIndex(index) && index <= 256)
  {
    color.setColorIndex(OdInt16(index));
    return eOk;
  }
  return eAmbiguousInput;
}

OdResult faceColorOf(ACIS::Entity* pEntity, OdCmColor& color)
{
  // The entity is cast through ACIS::Face unchecked, so callers must pass a face; edgeColorOf
  // likewise needs an edge.
  return colorOf(static_cast<const OdIBrFace*>(static_cast<ACIS::Face*>(pEntity)), color);
}

OdResult edgeColorOf(ACIS::Entity* pEntity, OdCmColor& color)
{
  return colorOf(static_cast<const OdIBrEdge*>(static_cast<ACIS::Edge*>(pEntity)), color);
}

}  // namespace

// ---- primitives

bool OdModelerGeometryNRImpl::replaceBody()
{
  // The old body is deleted before the new one exists. If newAcisFile gives null, the object has
  // no body and the false result makes each primitive return early.
  purgeCacheData();
  delete m_pAcisFile;
  m_pAcisFile = newAcisFile();
  return m_pAcisFile != nullptr;
}

void OdModelerGeometryNRImpl::createBox(double xLen, double yLen, double zLen)
{
  if (!replaceBody())
    return;
  try
  {
    // Any exception from the construction is swallowed, so the geometry may be left holding the
    // new body as newAcisFile made it.
    m_pAcisFile->CreateBox(xLen, yLen, zLen);
  }
  catch (...)
  {
  }
}

void OdModelerGeometryNRImpl::createFrustum(double height, double xRadius, double yRadius, double topXRadius)
{
  if (!replaceBody())
    return;
  try
  {
    m_pAcisFile->CreateFrustum(height, xRadius, yRadius, topXRadius);
  }
  catch (...)
  {
  }
}

void OdModelerGeometryNRImpl::createSphere(double radius)
{
  if (!replaceBody())
    return;
  try
  {
    m_pAcisFile->CreateSphere(radius);
  }
  catch (...)
  {
  }
}

void OdModelerGeometryNRImpl::createTorus(double majorRadius, double minorRadius)
{
  if (!replaceBody())
    return;
  try
  {
    m_pAcisFile->CreateTorus(majorRadius, minorRadius);
  }
  catch (...)
  {
  }
}

void OdModelerGeometryNRImpl::createWedge(double xLen, double yLen, double zLen)
{
  if (!replaceBody())
    return;
  try
  {
    m_pAcisFile->CreateWedge(xLen, yLen, zLen);
  }
  catch (...)
  {
  }
}

OdResult OdModelerGeometryNRImpl::createPyramid(double height, int sides, double radius, double topRadius)
{
  if (!replaceBody())
    return eInvalidContext;
  // Unlike the other primitives, this returns the file's own code, and it lets exceptions pass
  // out.
  return OdResult(m_pAcisFile->CreatePyramid(height, sides, radius, topRadius));
}

// ---- whole-body properties and attributes

void OdModelerGeometryNRImpl::clearColorAttributes()
{
  if (!m_pAcisFile)
    return;
  try
  {
    // The cached drawing is purged first so that it does not keep showing the removed attributes.
    purgeCacheData();
    m_pAcisFile->ClearColorAttributes();
  }
  catch (...)
  {
  }
}

void OdModelerGeometryNRImpl::clearMaterialAttributes(const OdArray<OdDbSubentId>* pSubents)
{
  if (!m_pAcisFile)
    return;
  try
  {
    purgeCacheData();
    m_pAcisFile->ClearMaterialAttributes(pSubents);
  }
  catch (...)
  {
  }
}

void OdModelerGeometryNRImpl::clearMaterialMapperAttributes()
{
  if (!m_pAcisFile)
    return;
  try
  {
    purgeCacheData();
    m_pAcisFile->ClearMaterialMapperAttributes();
  }
  catch (...)
  {
  }
}

OdModelerGeometry::MaterialState OdModelerGeometryNRImpl::hasMaterials() const
{
  if (!m_pAcisFile)
    return kUnknownMaterials;
  try
  {
    // The file's answer is taken as a MaterialState value; an exception gives kUnknownMaterials.
    return MaterialState(m_pAcisFile->hasMaterials());
  }
  catch (...)
  {
    return kUnknownMaterials;
  }
}

OdResult OdModelerGeometryNRImpl::setColor(const OdCmColor& color)
{
  if (isNull())
    return eInvalidInput;
  purgeCacheData();
  // The 'true' flag is passed on for every whole-body attribute set here.
  setAcisBodyColor(m_pAcisFile, color, true);
  return eOk;
}

OdResult OdModelerGeometryNRImpl::setMaterial(OdDbObjectId materialId)
{
  if (isNull())
    return eInvalidInput;
  purgeCacheData();
  setAcisBodyMaterial(m_pAcisFile, materialId, true);
  return eOk;
}

OdResult OdModelerGeometryNRImpl::setMaterialMapper(const OdGeMatrix3d& mx, OdUInt8& projection, OdUInt8& tiling,
                                                    OdUInt8& autoTransform)
{
  if (isNull())
    return eInvalidInput;
  purgeCacheData();
  setAcisBodyMaterialMapper(m_pAcisFile, mx, projection, tiling, autoTransform, true);
  return eOk;
}

OdResult OdModelerGeometryNRImpl::changeFacesDoubleSidedParam(bool isDoubleSided)
{
  // A missing body and a refused change both give eInvalidContext.
  if (m_pAcisFile && m_pAcisFile->ChangeFacesDoubleSidedParam(isDoubleSided))
    return eOk;
  return eInvalidContext;
}

bool OdModelerGeometryNRImpl::setMMPerUnit(double mmPerUnit)
{
  // A value must be positive and finite, or exactly -1.0. For example, 25.4 and -1.0 pass, while
  // 0, -2, infinity and NaN are refused with no change.
  if (!m_pAcisFile || !(mmPerUnit > 0.0 || mmPerUnit == -1.0) || !std::isfinite(mmPerUnit))
    return false;
  try
  {
    m_pAcisFile->setMMPerUnit(mmPerUnit);
    return true;
  }
  catch (...)
  {
    return false;
  }
}

bool OdModelerGeometryNRImpl::getMMPerUnit(double& mmPerUnit) const
{
  if (!m_pAcisFile)
    return false;
  try
  {
    mmPerUnit = m_pAcisFile->getMMPerUnit();
    return true;
  }
  catch (...)
  {
    return false;
  }
}

bool OdModelerGeometryNRImpl::hasColorAttributes() const
{
  try
  {
    // Faces are searched before edges. Only a by-colour (true colour) method counts, so by-layer
    // or index colours give false.
    OdBrBrep local;
    brep(local);
    OdBrBrepFaceTraverser faces;
    if (faces.setBrep(local) == odbrOK)
      for (; !faces.done(); faces.next())
      {
        OdCmEntityColor color;
        if (faces.getFace().getColor(color) && color.colorMethod() == OdCmEntityColor::kByColor)
          return true;
      }
    OdBrBrepEdgeTraverser edges;
    if (edges.setBrep(local) == odbrOK)
      for (; !edges.done(); edges.next())
      {
        OdCmEntityColor color;
        if (edges.getEdge().getColor(color) && color.colorMethod() == OdCmEntityColor::kByColor)
          return true;
      }
  }
  catch (...)
  {
  }
  return false;
}

OdResult OdModelerGeometryNRImpl::getPlane(OdGePlane& plane) const
{
  // The plane is reset first so that every failure leaves a default plane.
  plane = OdGePlane();
  try
  {
    OdBrBrep local;
    brep(local);
    OdBrBrepFaceTraverser faces;
    if (local.isNull() || faces.setBrep(local) != odbrOK)
      return eDegenerateGeometry;
    bool haveReference = false;
    OdGePlane reference;
    for (; !faces.done(); faces.next())
    {
      const OdBrFace face = faces.getFace();
      OdGe::EntityId type;
      // A face that is not planar fails the whole query, even when the other faces share a plane.
      if (face.getSurfaceType(type) != odbrOK || type != OdGe::kPlane)
        return eDegenerateGeometry;
      std::unique_ptr<OdGeSurface> outer(face.getSurface());
      // A face surface that is not externally bounded throws. The catch below turns that into
      // eInvalidContext.
      if (!outer || outer->type() != OdGe::kExternalBoundedSurface)
        throw OdError(eWrongObjectType);
      OdGeSurface* pBase = nullptr;
      static_cast<const OdGeExternalBoundedSurface&>(*outer).getBaseSurface(pBase);
      std::unique_ptr<OdGeSurface> base(pBase);
      if (!base || base->type() != OdGe::kPlane)
        return eDegenerateGeometry;
      // The face's plane passes through the start of the first edge of its first loop.
      OdBrFaceLoopTraverser loops;
      OdBrLoopEdgeTraverser edges;
      if (loops.setFace(face) != odbrOK || loops.done() || edges.setLoop(loops.getLoop()) != odbrOK || edges.done())
        return eDegenerateGeometry;
      OdBrVertex start;
      const OdBrEdge edge = edges.getEdge();
      // The loop's start vertex depends on the edge's direction in the loop: vertex 1 when it runs
      // with the loop, vertex 2 otherwise.
      if (!(edges.getEdgeOrientToLoop() ? edge.getVertex1(start) : edge.getVertex2(start)))
        return eDegenerateGeometry;
      const OdGePoint3d origin = start.getPoint();
      OdGeVector3d normal = static_cast<const OdGePlane&>(*base).normal();
      // The normal is flipped for a face that runs against its surface, so that it points out of
      // the face.
      if (!face.getOrientToSurface())
        normal.negate();
      if (!haveReference)
      {
        // The first face fixes the reference plane; each later face is only checked against it.
        reference.set(origin, normal);
        haveReference = true;
        continue;
      }
      const OdGeVector3d referenceNormal = reference.normal();
      const double distance = reference.distanceTo(origin, OdGeContext::gTol);
      // Faces whose normals are opposite still pass. A face is refused when its normal is not
      // parallel or when its start point lies more than 1e-10 off the reference plane.
      if (!(normal == referenceNormal || normal == -referenceNormal) || distance > 1e-10 || distance < -1e-10)
        return eInvalidInput;
    }
    if (!haveReference)
      return eDegenerateGeometry;
    OdGeMatrix3d placement;
    // The body's own placement applies only to the result, after all faces are checked.
    if (local.getTransformation(placement))
      reference.transformBy(placement);
    plane = reference;
    return eOk;
  }
  catch (...)
  {
    plane = OdGePlane();
    return eInvalidContext;
  }
}

OdResult OdModelerGeometryNRImpl::getPerimeter(double& perimeter) const
{
  // Perimeter starts at 0, so a body without edges, or whose traverser fails, gives 0 with eOk.
  perimeter = 0.0;
  try
  {
    OdBrBrep local;
    brep(local);
    OdBrBrepEdgeTraverser edges;
    if (edges.setBrep(local) != odbrOK)
      return eOk;
    for (; !edges.done(); edges.next())
    {
      std::unique_ptr<OdGeCurve3d> curve(edges.getEdge().getCurve());
      if (!curve)
        continue;
      OdGeInterval interval(1e-12);
      curve->getInterval(interval);
      // Unbounded edge curves are skipped and add nothing to the sum.
      if (interval.isBounded())
        perimeter += curve->length(interval.lowerBound(), interval.upperBound(), OdGeContext::gTol.equalPoint());
    }
    return eOk;
  }
  catch (const OdError& e)
  {
    perimeter = 0.0;
    return e.code();
  }
  catch (...)
  {
    perimeter = 0.0;
    return eInvalidContext;
  }
}

bool OdModelerGeometryNRImpl::getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >& curves) const
{
  // Without a body the answer is true and curves keep their old contents.
  if (!m_pAcisFile)
    return true;
  try
  {
    OdBrBrep local;
    if (!brep(local))
      return false;
    // Edges are gathered locally, so an exception leaves the caller's array as it was.
    OdArray<OdSharedPtr<OdGeCurve3d> > found;
    OdBrBrepEdgeTraverser edges;
    if (edges.setBrep(local) == odbrOK)
      for (; !edges.done(); edges.next())
        found.append(OdSharedPtr<OdGeCurve3d>(edges.getEdge().getCurve()));
    curves = found;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

OdResult OdModelerGeometryNRImpl::checkInterference(OdRxObject* pDb, OdModelerGeometry* pOther, bool makeCommonSolid,
                                                    bool& interferes, OdDb3dSolidPtr& pCommonSolid)
{
  if (!pOther)
    return eInvalidInput;
  // Both bodies must be solids (body kind 2).
  if (bodyType() != 2 || pOther->bodyType() != 2)
    return eInvalidInput;
  OdSmartPtr<OdModelerGeometry> commonSolid;
  // The common part comes from Boolean operation 1 run on two solids.
  const OdResult r = booleanOperationToResult(pDb, 1, pOther, 2, 2, commonSolid, nullptr);
  // An empty intersection answers eOk without touching interferes, so callers must set it
  // beforehand.
  if (r == eNullResult)
    return eOk;
  if (r != eOk)
    return r;
  // A Boolean that answered success without a body (the host's geometry computes none) proves no interference.
  if (commonSolid.isNull())
  {
    if (makeCommonSolid)
      OdAssert("!commonSolid.isNull()", "ModelerGeometry/ModelerGeometryNRImpl", 1124);
    return eNotImplemented;
  }
  interferes = true;
  if (makeCommonSolid)
  {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->setBody(commonSolid);
    pCommonSolid = solid;
  }
  return eOk;
}

// ---- sub-entities

OdResult OdModelerGeometryNRImpl::setSubentColor(const OdDbSubentId& subentId, const OdCmColor& color)
{
  // A negative index is refused before any lookup.
  if (!m_pAcisFile || subentId.index() < 0)
    return eInvalidInput;
  ACIS::Entity* pEntity = m_pAcisFile->GetEntBySubId(int(subentId.type()), subentId.index());
  if (!pEntity)
    return eInvalidInput;
  const int type = int(subentId.type());
  if (type != OdDb::kFaceSubentType && type != OdDb::kEdgeSubentType)
    return eInvalidInput;
  // The drawing of the body changes with an edge colour too.
  purgeCacheData();
  if (!dynamic_cast<ACIS::ColoredEntity*>(pEntity))
    return type == OdDb::kEdgeSubentType ? eOk : eInvalidInput;
  m_pAcisFile->SetSubentColor(pEntity, color.color(), color.colorIndex(), 3, false);
  if (type == OdDb::kEdgeSubentType)
    return eOk;
  // The face is already coloured at this point, so a face without a loop keeps its new colour
  // despite the eInvalidInput result.
  ACIS::Face* pFace = static_cast<ACIS::Face*>(pEntity);
  if (!pFace->GetLoop())
    return eInvalidInput;
  // The face colour is also written to every edge of every loop. Each ring of coedges is walked
  // until it returns to its start or breaks off.
  for (ACIS::Loop* pLoop = pFace->GetLoop(); pLoop; pLoop = pLoop->GetNext())
  {
    ACIS::Coedge* pStart = pLoop->GetStart();
    if (!pStart)
      continue;
    ACIS::Coedge* pCoedge = pStart;
    do
    {
      if (ACIS::Edge* pEdge = pCoedge->GetEdge())
        m_pAcisFile->SetSubentColor(pEdge, color.color(), color.colorIndex(), 3, false);
      pCoedge = pCoedge->GetNext(false);
    } while (pCoedge && pCoedge != pStart);
  }
  return eOk;
}

OdResult OdModelerGeometryNRImpl::getSubentColor(const OdDbSubentId& subentId, OdCmColor& color) const
{
  if (!m_pAcisFile || subentId.index() < 0)
    return eInvalidInput;
  ACIS::Entity* pEntity = m_pAcisFile->GetEntBySubId(int(subentId.type()), subentId.index());
  if (!pEntity)
    return eInvalidInput;
  switch (subentId.type())
  {
  case OdDb::kFaceSubentType:
    return faceColorOf(pEntity, color);
  case OdDb::kEdgeSubentType:
    return edgeColorOf(pEntity, color);
  default:
    return eInvalidInput;
  }
}

OdResult OdModelerGeometryNRImpl::setSubentMaterial(const OdDbSubentId& subentId, OdDbObjectId matId)
{
  // Only faces with an index of 1 or more take a material, which is stored by its handle value.
  if (!m_pAcisFile || subentId.type() != OdDb::kFaceSubentType || subentId.index() <= 0)
    return eInvalidInput;
  purgeCacheData();
  return m_pAcisFile->SetSubentMaterial(int(subentId.type()), subentId.index(), matId.getHandle().value())
             ? eOk
             : eAttributeRefused;
}

OdResult OdModelerGeometryNRImpl::getSubentMaterial(const OdDbSubentId& subentId, OdUInt64& matId) const
{
  if (!m_pAcisFile || subentId.index() < 0)
    return eInvalidInput;
  // The entity is looked up before the type is checked. A missing subentity gives
  // eInvalidGeometryInput; a found subentity that is not a face gives eWrongSubentityType.
  ACIS::Entity* pEntity = m_pAcisFile->GetEntBySubId(int(subentId.type()), subentId.index());
  if (!pEntity)
    return eInvalidGeometryInput;
  // Only faces carry materials.
  if (subentId.type() != OdDb::kFaceSubentType)
    return eWrongSubentityType;
  return static_cast<const OdIBrFace*>(static_cast<ACIS::Face*>(pEntity))->getMaterial(matId) ? eOk : eNoMaterial;
}

OdResult OdModelerGeometryNRImpl::setSubentMaterialMapper(const OdDbSubentId& subentId, const OdGeMatrix3d& mx,
                                                          const OdUInt8& projection, const OdUInt8& tiling,
                                                          const OdUInt8& autoTransform)
{
  if (!m_pAcisFile || subentId.type() != OdDb::kFaceSubentType || subentId.index() < 1)
    return eInvalidInput;
  purgeCacheData();
  // The call gets local copies, and the caller's const values are not passed on.
  OdUInt8 p = projection, t = tiling, a = autoTransform;
  return m_pAcisFile->SetSubentMaterialMapper(int(subentId.type()), subentId.index(), mx, p, t, a) ? eOk
                                                                                                   : eAttributeRefused;
}

OdResult OdModelerGeometryNRImpl::getSubentMaterialMapper(const OdDbSubentId& subentId, OdGeMatrix3d& mx,
                                                          OdUInt8& projection, OdUInt8& tiling,
                                                          OdUInt8& autoTransform) const
{
  if (!m_pAcisFile || subentId.index() < 0)
    return eInvalidInput;
  ACIS::Entity* pEntity = m_pAcisFile->GetEntBySubId(int(subentId.type()), subentId.index());
  // A missing subentity is reported as eAttributeRefused here, not as bad input.
  if (!pEntity)
    return eAttributeRefused;
  if (subentId.type() != OdDb::kFaceSubentType)
    return eWrongSubentityType;
  return static_cast<const OdIBrFace*>(static_cast<ACIS::Face*>(pEntity))
                 ->getMaterialMapper(mx, projection, tiling, autoTransform)
             ? eOk
             : eAttributeRefused;
}

OdResult OdModelerGeometryNRImpl::evaluateAttributeIDs(AcisDataType dataType, AcisDataTypeArrFirst arrFirst,
                                                       const OdDbSubentId& subentId, OdArray<OdUInt32>& ids) const
{
  if (!m_pAcisFile || subentId.index() < 0)
    return eInvalidInput;
  try
  {
    // Any exception from the lookup or the evaluation is reported as eSubentityNotFound.
    ACIS::Entity* pEntity = m_pAcisFile->GetEntBySubId(int(subentId.type()), subentId.index());
    if (!pEntity)
      return eSubentityNotFound;
    return m_pAcisFile->evaluateAttributeIDs(pEntity, int(dataType), int(arrFirst), ids);
  }
  catch (...)
  {
    return eSubentityNotFound;
  }
}

OdResult OdModelerGeometryNRImpl::getEdgeSubentityGeometry(OdArray<OdUInt32> indexes, OdGeCurve3d*& pCurve) const
{
  if (!m_pAcisFile)
    return eInvalidInput;
  try
  {
    return m_pAcisFile->getEdgeSubentityGeometry(indexes, pCurve);
  }
  catch (...)
  {
    return eAmbiguousOutput;
  }
}

bool OdModelerGeometryNRImpl::brSubentity(OdBrBrep& local, OdDb::SubentType type, OdGsMarker index,
                                          OdBrEntity& entity) const
{
  // The result of brep is ignored here; a missing body shows up as a failed setSubentPath.
  brep(local);
  OdDbBaseFullSubentPath path(type, index);
  return entity.setSubentPath(local, path) == odbrOK;
}

OdResult OdModelerGeometryNRImpl::setSubentPath(OdBrEntity& entity, OdDbBaseFullSubentPath& path) const
{
  int expectedType;
  // The expected subentity type follows the entity's class: the whole body expects a null type, a
  // face the face type, and so on. An entity of any other class is refused.
  if (dynamic_cast<OdBrBrep*>(&entity))
    expectedType = OdDb::kNullSubentType;
  else if (dynamic_cast<OdBrFace*>(&entity))
    expectedType = OdDb::kFaceSubentType;
  else if (dynamic_cast<OdBrEdge*>(&entity))
    expectedType = OdDb::kEdgeSubentType;
  else if (dynamic_cast<OdBrVertex*>(&entity))
    expectedType = OdDb::kVertexSubentType;
  else
    return eAmbiguousInput;
  if (path.objectIds().isEmpty())
    return eEmptyObjectIdPath;
  OdDbObjectPtr last;
  try
  {
    // An OdError from opening is swallowed; an object that cannot be opened is then reported as
    // eInvalidInput.
    last = path.objectIds().last().safeOpenObject();
  }
  catch (const OdError&)
  {
  }
  if (last.isNull())
    return eInvalidInput;
  const OdDbSubentId& id = path.subentId();
  // Index 0 names no face, edge or vertex, so it is refused for those types.
  if (expectedType != OdDb::kNullSubentType && id.index() == 0)
    return eSubentityNotFound;
  if (int(id.type()) != expectedType)
    return eWrongSubentityType;
  OdBrBrep local;
  brep(local);
  return entity.setSubentPath(local, path) == odbrOK ? eOk : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark,
                                                           const OdGePoint3d&, const OdGeMatrix3d&,
                                                           OdArray<OdDbBaseFullSubentPath>& subentPaths,
                                                           const OdArray<OdDbObjectId>* pEntAndInsertStack) const
{
  if (type < OdDb::kFaceSubentType || type > OdDb::kVertexSubentType)
    return eWrongSubentityType;
  // A marker packs index * 4 + type, so a multiple of 4 carries no type and anything up to 4
  // carries no index.
  if (gsMark <= 4 || gsMark % 4 == 0 || !pEntAndInsertStack || pEntAndInsertStack->isEmpty())
    return eInvalidInput;
  OdDbObjectIdArray ids;
  // The stack is reversed into the path. [A, B, C] becomes [C, B, A].
  for (unsigned i = pEntAndInsertStack->size(); i > 0; --i)
    ids.append((*pEntAndInsertStack)[i - 1]);
  // For example, marker 9 gives type 1 (face) with index 2, and marker 14 gives type 2 (edge) with
  // index 3.
  const OdGsMarker markerType = gsMark % 4;
  const OdGsMarker index = (gsMark - markerType) / 4;
  if (int(type) == markerType)
  {
    subentPaths.append(OdDbBaseFullSubentPath(ids, OdDbSubentId(type, index)));
    return eOk;
  }
  // A face requested at an edge's marker returns the faces of every loop that uses that edge.
  if (type == OdDb::kFaceSubentType && gsMark > 5 && markerType == OdDb::kEdgeSubentType)
  {
    OdBrBrep local;
    OdBrEdge edge;
    if (!brSubentity(local, OdDb::kEdgeSubentType, index, edge))
      return eSubentityNotFound;
    OdBrEdgeLoopTraverser loops;
    if (loops.setEdge(edge) != odbrOK)
      return eSubentityNotFound;
    for (; !loops.done(); loops.next())
    {
      const OdBrLoop loop = loops.getLoop();
      OdBrFace face;
      if (loop.isNull() || !loop.getFace(face))
        return eWrongSubentityType;
      OdBrBrepFaceTraverser faces;
      faces.setBrep(local);
      // A face's index is its 1-based position in traversal order. A face that is not found adds
      // nothing.
      for (OdGsMarker count = 1; !faces.done(); faces.next(), ++count)
      {
        const OdBrFace candidate = faces.getFace();
        if (candidate.isEqualTo(&face))
        {
          subentPaths.append(OdDbBaseFullSubentPath(ids, OdDbSubentId(OdDb::kFaceSubentType, count)));
          break;
        }
      }
    }
    return eOk;
  }
  return eWrongSubentityType;
}

OdResult OdModelerGeometryNRImpl::getGsMarkersAtSubentPath(const OdDbBaseFullSubentPath& subPath,
                                                           OdArray<OdGsMarker>& gsMarkers) const
{
  const OdDbSubentId& id = subPath.subentId();
  const int type = int(id.type());
  if (type != OdDb::kFaceSubentType && type != OdDb::kEdgeSubentType)
    return eWrongSubentityType;
  // Markers of an object without a body are bad input.
  if (!m_pAcisFile)
    return eInvalidInput;
  // An index of 0 or less, or one the body does not have, is not found.
  if (id.index() <= 0 || !m_pAcisFile->brSubEntity(type, id.index()))
    return eSubentityNotFound;
  OdArray<OdGsMarker> markers;
  // The subentity's own marker comes first. For example, face 2 gives 9.
  markers.append(id.index() * 4 + type);
  // Each edge of each loop of a face adds its marker after the face's own. A face with edges 1 and
  // 3 gives 9, 6, 14.
  if (type == OdDb::kFaceSubentType)
  {
    OdBrBrep local;
    OdBrFace face;
    if (!brSubentity(local, OdDb::kFaceSubentType, id.index(), face))
      return eSubentityNotFound;
    OdBrFaceLoopTraverser loops;
    loops.setFace(face);
    for (; !loops.done(); loops.next())
    {
      const OdBrLoop loop = loops.getLoop();
      if (loop.isNull())
        return eWrongSubentityType;
      OdBrLoopEdgeTraverser edges;
      edges.setLoop(loop);
      for (; !edges.done(); edges.next())
      {
        OdDbBaseFullSubentPath edgePath;
        if (edges.getEdge().getSubentPath(edgePath) != odbrOK)
          return eNoSubentityPath;
        markers.append(edgePath.subentId().index() * 4 + OdDb::kEdgeSubentType);
      }
    }
  }
  // Markers are built locally, so any error return leaves gsMarkers untouched.
  gsMarkers = markers;
  return eOk;
}

// ---- surface queries of a single-face body

ACIS::Face* OdModelerGeometryNRImpl::singleFace() const
{
  // A body that has a face 2 is not a single-face body and gets null. Otherwise face 1, if
  // present, is the face.
  if (!m_pAcisFile || m_pAcisFile->GetEntBySubId(OdDb::kFaceSubentType, 2))
    return nullptr;
  return dynamic_cast<ACIS::Face*>(m_pAcisFile->GetEntBySubId(OdDb::kFaceSubentType, 1));
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSurfaceData(int& degreeInU, int& degreeInV, bool& rational,
                                                           int& numControlPointsInU, int& numControlPointsInV,
                                                           OdArray<OdGePoint3d>& controlPoints,
                                                           OdArray<double>& weights, OdGeKnotVector& uKnots,
                                                           OdGeKnotVector& vKnots) const
{
  ACIS::Face* pFace = singleFace();
  return pFace ? pFace->singleFaceSurfaceData(degreeInU, degreeInV, rational, numControlPointsInU,
                                              numControlPointsInV, controlPoints, weights, uKnots, vKnots)
               : eInvalidInput;
}

namespace
{

OdResult integerOf(ACIS::Face* pFace, int selector, int& value)
{
  return pFace ? pFace->singleFaceInteger(selector, value) : eInvalidInput;
}

OdResult flagOf(ACIS::Face* pFace, int selector, bool& value)
{
  if (!pFace)
    return eInvalidInput;
  int iTmp = 0;
  const OdResult r = pFace->singleFaceInteger(selector, iTmp);
  // Any nonzero integer reads as true. value is written even when the call fails.
  value = iTmp != 0;
  return r;
}

}  // namespace

OdResult OdModelerGeometryNRImpl::getSingleFaceFirstInteger(int& value) const
{
  return integerOf(singleFace(), 0, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSecondInteger(int& value) const
{
  return integerOf(singleFace(), 1, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceThirdInteger(int& value) const
{
  return integerOf(singleFace(), 2, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceFourthInteger(int& value) const
{
  return integerOf(singleFace(), 3, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceFifthInteger(int& value) const
{
  return integerOf(singleFace(), 4, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSixthInteger(int& value) const
{
  return integerOf(singleFace(), 5, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSeventhFlag(bool& value) const
{
  return flagOf(singleFace(), 6, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceEighthFlag(bool& value) const
{
  return flagOf(singleFace(), 7, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceControlPointFlag(bool& value) const
{
  // This reads selector 6, the same selector as getSingleFaceSeventhFlag.
  return flagOf(singleFace(), 6, value);
}

OdResult OdModelerGeometryNRImpl::getSingleFaceFirstDirectionData(OdGeKnotVector& knots) const
{
  ACIS::Face* pFace = singleFace();
  return pFace ? pFace->singleFaceKnots(knots, true) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSecondDirectionData(OdGeKnotVector& knots) const
{
  ACIS::Face* pFace = singleFace();
  return pFace ? pFace->singleFaceKnots(knots, false) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceFirstDirectionFlag(bool& value) const
{
  ACIS::Face* pFace = singleFace();
  double dTmp = 0;
  // Only the flag is kept; the period value is discarded.
  return pFace ? pFace->singleFacePeriod(value, dTmp, true) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSecondDirectionFlag(bool& value) const
{
  ACIS::Face* pFace = singleFace();
  double dTmp = 0;
  return pFace ? pFace->singleFacePeriod(value, dTmp, false) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceFirstDirectionValue(double& value) const
{
  ACIS::Face* pFace = singleFace();
  bool bTmp = false;
  return pFace ? pFace->singleFacePeriod(bTmp, value, true) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceSecondDirectionValue(double& value) const
{
  ACIS::Face* pFace = singleFace();
  bool bTmp = false;
  return pFace ? pFace->singleFacePeriod(bTmp, value, false) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceControlPoints(int& numInU, int& numInV,
                                                             OdArray<OdGePoint3d>& points) const
{
  ACIS::Face* pFace = singleFace();
  OdArray<double> weights;
  return pFace ? pFace->singleFaceControlNet(numInU, numInV, points, weights) : eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::getSingleFaceControlPointAt(int i, int j, OdGePoint3d& point, double& weight,
                                                              bool& flag) const
{
  ACIS::Face* pFace = singleFace();
  if (!pFace)
    return eInvalidInput;
  int uSize = 0, vSize = 0;
  OdArray<OdGePoint3d> points;
  OdArray<double> weights;
  // Outside the net, or when the net cannot be read, nothing is written.
  if (pFace->singleFaceControlNet(uSize, vSize, points, weights) != eOk || i < 0 || j < 0 || i >= uSize ||
      j >= vSize)
    return eInvalidInput;
  // Points are stored row by row with j running fastest. With vSize 4, (i 2, j 1) gives k = 9. The
  // 64-bit product keeps a large net from overflowing.
  const OdInt64 k = OdInt64(i) * vSize + j;
  if (k >= OdInt64(points.size()))
    return eInvalidInput;
  point = points[unsigned(k)];
  // A point with no weight in the array gets weight 0.
  weight = k < OdInt64(weights.size()) ? weights[unsigned(k)] : 0.0;
  // The flag read supplies the result, so a failed flag read fails the call even after point and
  // weight are set.
  return getSingleFaceControlPointFlag(flag);
}

// ---- whole-body attribute helpers

void setAcisBodyColor(ACIS::File* pFile, const OdCmColor& color, bool flag)
{
  if (!pFile)
    return;
  try
  {
    // A by-colour value passes its true colour with mode 3. By-layer, by-block and index colours
    // pass their index with mode 1. Any other colour method changes nothing.
    if (color.isByColor())
      pFile->SetColor(color.color(), color.colorIndex(), 3, flag);
    else if (color.isByLayer())
      pFile->SetColor(0, OdCmEntityColor::kACIbyLayer, 1, flag);
    else if (color.isByBlock())
      pFile->SetColor(0, OdCmEntityColor::kACIbyBlock, 1, flag);
    else if (color.isByACI() || color.isByDgnIndex())
      pFile->SetColor(0, color.colorIndex(), 1, flag);
  }
  catch (...)
  {
  }
}

void setAcisBodyMaterial(ACIS::File* pFile, OdDbObjectId materialId, bool flag)
{
  // A null material id leaves the body as it was.
  if (!pFile || materialId.isNull())
    return;
  try
  {
    pFile->SetMaterial(materialId.getHandle().value(), flag);
  }
  catch (...)
  {
  }
}

void setAcisBodyMaterialMapper(ACIS::File* pFile, const OdGeMatrix3d& transform, OdUInt8& projection,
                               OdUInt8& tiling, OdUInt8& autoTransform, bool flag)
{
  if (!pFile)
    return;
  try
  {
    // Any exception from the file is swallowed, so callers get no sign of failure.
    pFile->SetMaterialMapper(transform, projection, tiling, autoTransform, flag);
  }
  catch (...)
  {
  }
}
