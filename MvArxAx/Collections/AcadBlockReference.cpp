// The block-reference accessors: insertion data read and changed on the bound reference, its attributes carried
// along by every change of its block transform.
#include "AcadBlockReference.h"

#include "AcAxBoundObject.h"
#include "AcAxMemberShapes.h"
#include "AcAxPoint.h"
#include "DbBlockReference.h"
#include "DbDatabase.h"

#include <cmath>

namespace
{
OdDbBlockReferencePtr openReference(const AcDbObjectId& id, OdDb::OpenMode mode)
{
  return AcAxOpenBound<OdDbBlockReference>(id, mode);
}

// Each attribute transformed by the change: a uniform change directly (its answer not looked at), another through
// the attribute's transformed copy, which it then takes; an attribute whose copy cannot be made stays as it is.
void carryAttributes(const OdDbBlockReference& reference, const OdGeMatrix3d& change)
{
  const bool uniform = change.isUniScaledOrtho(OdGeContext::gTol);
  for (OdDbObjectIteratorPtr it = reference.attributeIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr attribute = it->entity(OdDb::kForWrite);
    if (uniform)
    {
      attribute->transformBy(change);
      continue;
    }
    OdDbEntityPtr copy;
    if (attribute->getTransformedCopy(change, copy) == eOk)
      attribute->copyFrom(copy.get());
  }
}

bool isFinite(const OdGePoint3d& p)
{
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Whether the block transform and the box of what it places hold finite numbers only: each value alone can be
// finite while their product, a scaling far out by a far place, is not.
bool placesFinitely(const OdDbBlockReference& reference)
{
  const OdGeMatrix3d transform = reference.blockTransform();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(transform.entry[r][c]))
        return false;
  OdGeExtents3d box;
  return reference.getGeomExtents(box) != eOk || (isFinite(box.minPoint()) && isFinite(box.maxPoint()));
}

// A change of the reference that moves its attributes with the block transform. The change throws when the
// reference refuses the value, before anything changed; one that would place the block past the largest double is
// taken back and refused.
template <class Change>
HRESULT changeCarryingAttributes(const AcDbObjectId& id, Change change)
{
  return runInCatchChain([&] {
    OdDbBlockReferencePtr reference = openReference(id, OdDb::kForWrite);
    const OdGeMatrix3d before = reference->blockTransform();
    const OdGeVector3d normal = reference->normal();
    const double rotation = reference->rotation();
    const OdGeScale3d scale = reference->scaleFactors();
    const OdGePoint3d position = reference->position();
    change(*reference);
    if (!placesFinitely(*reference))
    {
      reference->setNormal(normal);
      reference->setRotation(rotation);
      reference->setScaleFactors(scale);
      reference->setPosition(position);
      throw OdError(eInvalidInput);
    }
    carryAttributes(*reference, reference->blockTransform() * before.inverse());
    return S_OK;
  });
}

}  // namespace

HRESULT AcAxGetBlockRefInsertionPoint(const AcDbObjectId& objId, VARIANT* pPoint)
{
  return AcAxGetBoundPoint<OdDbBlockReference>(objId, pPoint, [](const OdDbBlockReference& r) { return r.position(); });
}

HRESULT AcAxPutBlockRefInsertionPoint(const AcDbObjectId& objId, const VARIANT& point)
{
  return runInCatchChain([&] {
    const AcAxPoint3d position(point);
    return changeCarryingAttributes(objId, [&](OdDbBlockReference& r) { r.setPosition(position); });
  });
}

HRESULT AcAxGetBlockRefName(const AcDbObjectId& objId, BSTR* pName)
{
  if (!pName)
    return E_POINTER;
  return runInCatchChain([&] {
    OdDbBlockReferencePtr reference = openReference(objId, OdDb::kForRead);
    OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
    *pName = AcAxBstr(block->getName());
    return S_OK;
  });
}

HRESULT AcAxPutBlockRefName(const AcDbObjectId& objId, BSTR name)
{
  return runInCatchChain([&] {
    OdDbBlockReferencePtr reference = openReference(objId, OdDb::kForWrite);
    OdDbDatabase* db = reference->database();
    if (!db)
      throw OdError(eNoDatabase);
    OdDbObjectId blockId;
    {
      OdDbSymbolTablePtr blocks = db->getBlockTableId().safeOpenObject();
      if (name)
        blockId = blocks->getAt(AcAxString(name));
    }
    if (blockId.isNull())
      throw OdError(eKeyNotFound);
    reference->setBlockTableRecord(blockId);
    return S_OK;
  });
}

HRESULT AcAxGetBlockRefNormal(const AcDbObjectId& objId, VARIANT* pNormal)
{
  return AcAxGetBoundPoint<OdDbBlockReference>(objId, pNormal, [](const OdDbBlockReference& r) { return r.normal(); });
}

HRESULT AcAxPutBlockRefNormal(const AcDbObjectId& objId, const VARIANT& normal)
{
  return runInCatchChain([&] {
    const AcAxPoint3d value(normal);
    return changeCarryingAttributes(objId, [&](OdDbBlockReference& r) { r.setNormal(value.asVector()); });
  });
}

HRESULT AcAxGetBlockRefRotation(const AcDbObjectId& objId, ACAD_ANGLE* pRotation)
{
  return AcAxGetBound<OdDbBlockReference>(objId, pRotation, [](const OdDbBlockReference& r) { return r.rotation(); });
}

HRESULT AcAxPutBlockRefRotation(const AcDbObjectId& objId, ACAD_ANGLE rotation)
{
  return changeCarryingAttributes(objId, [&](OdDbBlockReference& r) { r.setRotation(rotation); });
}

HRESULT AcAxGetBlockRefScaleFactor(const AcDbObjectId& objId, int axis, ACAD_NOUNITS* pFactor)
{
  return AcAxGetBound<OdDbBlockReference>(objId, pFactor, [&](const OdDbBlockReference& r) {
    return r.scaleFactors()[static_cast<unsigned int>(axis)];
  });
}

HRESULT AcAxApplyScaleFactors(const AcDbObjectId& objId, int axis, ACAD_NOUNITS factor)
{
  return changeCarryingAttributes(objId, [&](OdDbBlockReference& r) {
    OdGeScale3d scale = r.scaleFactors();
    scale[static_cast<unsigned int>(axis)] = factor;
    r.setScaleFactors(scale);
  });
}

HRESULT AcAxCreateBlockReference(AcDbObjectId& objId, const AcDbObjectId* pOwnerId)
{
  return AcAxCreateEntity<OdDbBlockReference>(objId, pOwnerId);
}

HRESULT AcAxGetXrefPath(const AcDbObjectId& objId, BSTR* pPath)
{
  if (!pPath)
    return E_POINTER;
  return runInCatchChain([&]() -> HRESULT {
    OdDbBlockTableRecordPtr block = openReference(objId, OdDb::kForRead)->blockTableRecord().safeOpenObject();
    *pPath = AcAxBstr(block->isFromExternalReference() ? block->pathName() : OdString());
    return S_OK;
  });
}

HRESULT AcAxPutXrefPath(const AcDbObjectId& objId, BSTR path)
{
  return runInCatchChain([&] {
    OdDbBlockTableRecordPtr block =
        openReference(objId, OdDb::kForRead)->blockTableRecord().safeOpenObject(OdDb::kForWrite);
    if (block->isFromExternalReference())
      block->setPathName(AcAxString(path));
    return S_OK;
  });
}
