// Block references: the block transform, its decomposition, extents over nested blocks, explosion.
#include "DbBlockReference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DbAttribute.h"
#include "DbBlockTable.h"
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbOwnedEntities.h"

DB_CONS_DEFINE_MEMBERS(OdDbBlockReference, OdDbEntity)

namespace
{
using DbChecks::isFinite;
using Attributes = DbOwnedEntities<OdDbAttribute>;

OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& blockId)
{
  OdDbObjectPtr object = blockId.openObject(OdDb::kForRead);
  return OdDbBlockTableRecordPtr(dynamic_cast<OdDbBlockTableRecord*>(object.get()));
}

// The block's origin; 0, 0, 0 for a block that cannot be read.
OdGePoint3d originOf(const OdDbObjectId& blockId)
{
  OdDbBlockTableRecordPtr block = openBlock(blockId);
  return block.isNull() ? OdGePoint3d::kOrigin : block->origin();
}

// Blocks of the references inside the block; a reference that cannot be read is passed over.
std::vector<OdDbObjectId> referencedBlocks(const OdDbObjectId& blockId)
{
  std::vector<OdDbObjectId> blocks;
  OdDbBlockTableRecordPtr block = openBlock(blockId);
  if (block.isNull())
    return blocks;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
    if (auto* reference = dynamic_cast<OdDbBlockReference*>(object.get()))
      blocks.push_back(reference->blockTableRecord());
  }
  return blocks;
}

// Whether the block holds the other one, itself or through references inside (each block looked at once).
bool holds(const OdDbObjectId& blockId, const OdDbObjectId& heldId)
{
  std::vector<OdDbObjectId> seen;
  std::vector<OdDbObjectId> pending{blockId};
  while (!pending.empty())
  {
    const OdDbObjectId next = pending.back();
    pending.pop_back();
    if (next == heldId)
      return true;
    if (next.isNull() || std::find(seen.begin(), seen.end(), next) != seen.end())
      continue;
    seen.push_back(next);
    for (const OdDbObjectId& inner : referencedBlocks(next))
      pending.push_back(inner);
  }
  return false;
}

// Exactly where the entity's transformed copy can be made, else the corners of its own box.
void addEntityExtents(const OdDbEntity& entity, const OdGeMatrix3d& xform, OdGeExtents3d& extents)
{
  OdDbEntityPtr copy;
  OdGeExtents3d own;
  if (entity.getTransformedCopy(xform, copy) == eOk && copy->getGeomExtents(own) == eOk)
  {
    extents.addExt(own);
  }
  else if (entity.getGeomExtents(own) == eOk)
  {
    own.transformBy(xform);
    extents.addExt(own);
  }
}

// The attributes that are drawn: those not invisible.
void addAttributeExtents(const OdDbBlockReference& reference, const OdGeMatrix3d& xform, OdGeExtents3d& extents)
{
  for (OdDbObjectIteratorPtr it = reference.attributeIterator(); !it->done(); it->step())
  {
    OdDbAttributePtr attribute = it->entity();
    if (!attribute->isInvisible())
      addEntityExtents(*attribute, xform, extents);
  }
}

// The box of a block's entities under a transform, the blocks on the way in `path` so that a block met
// inside itself ends the walk.
void addBlockExtents(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, std::vector<OdDbObjectId>& path,
                     OdGeExtents3d& extents)
{
  if (std::find(path.begin(), path.end(), blockId) != path.end())
    return;
  OdDbBlockTableRecordPtr block = openBlock(blockId);
  if (block.isNull())
    return;
  path.push_back(blockId);
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
    const auto* entity = dynamic_cast<const OdDbEntity*>(object.get());
    if (!entity)
      continue;
    if (const auto* reference = dynamic_cast<const OdDbBlockReference*>(entity))
    {
      addBlockExtents(reference->blockTableRecord(), xform * reference->blockTransform(), path, extents);
      addAttributeExtents(*reference, xform, extents);
      continue;
    }
    // A definition that is not constant is drawn by the references' attributes.
    if (const auto* definition = dynamic_cast<const OdDbAttributeDefinition*>(entity))
      if (!definition->isConstant())
        continue;
    addEntityExtents(*entity, xform, extents);
  }
  path.pop_back();
}
}  // namespace

OdDbBlockReference::OdDbBlockReference() : m_pAttributes(new Attributes) {}

OdDbBlockReference::~OdDbBlockReference() = default;

OdDbObjectId OdDbBlockReference::blockTableRecord() const
{
  assertReadEnabled();
  return m_blockId;
}

void OdDbBlockReference::setBlockTableRecord(OdDbObjectId blockId)
{
  assertWriteEnabled();
  if (!ownerId().isNull() && holds(blockId, ownerId()))
    throw OdError(eInvalidInput);
  m_blockId = blockId;
}

OdGePoint3d OdDbBlockReference::position() const
{
  assertReadEnabled();
  return m_position;
}

void OdDbBlockReference::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  if (!isFinite(position.asVector()))
    throw OdError(eInvalidInput);
  m_position = position;
}

double OdDbBlockReference::rotation() const
{
  assertReadEnabled();
  return m_rotation;
}

void OdDbBlockReference::setRotation(double rotation)
{
  assertWriteEnabled();
  if (!std::isfinite(rotation))
    throw OdError(eInvalidInput);
  m_rotation = rotation;
}

OdGeVector3d OdDbBlockReference::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbBlockReference::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  if (!isFinite(normal) || normal.isZeroLength())
    throw OdError(eInvalidInput);
  m_normal = normal.normal();
}

OdGeScale3d OdDbBlockReference::scaleFactors() const
{
  assertReadEnabled();
  return m_scale;
}

void OdDbBlockReference::setScaleFactors(const OdGeScale3d& scale)
{
  assertWriteEnabled();
  if (!scale.isProper())
    throw OdError(eInvalidInput);
  m_scale = scale;
}

OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* pAttr)
{
  assertWriteEnabled();
  return m_pAttributes->append(*this, pAttr);
}

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator(bool skipErased) const
{
  assertReadEnabled();
  return m_pAttributes->newIterator(skipErased);
}

OdGeMatrix3d OdDbBlockReference::blockTransform() const
{
  assertReadEnabled();
  return OdGeMatrix3d::translation(m_position.asVector()) * OdGeMatrix3d::planeToWorld(m_normal) *
         OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) * OdGeMatrix3d::scaling(m_scale) *
         OdGeMatrix3d::translation(-originOf(m_blockId).asVector());
}

OdResult OdDbBlockReference::setBlockTransform(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The axes of the block in the world, each of the length of its factor.
  const OdGeVector3d axes[3] = {xform.getCsXAxis(), xform.getCsYAxis(), xform.getCsZAxis()};
  double lengths[3];
  if (!DbChecks::perpendicular(axes, lengths) || xform(3, 0) != 0.0 || xform(3, 1) != 0.0 || xform(3, 2) != 0.0 ||
      xform(3, 3) != 1.0)
    return eInvalidInput;
  // Factors keep their signs; a mirror left over turns the x axis round.
  OdGeScale3d scale(std::copysign(lengths[0], m_scale.sx), std::copysign(lengths[1], m_scale.sy),
                    std::copysign(lengths[2], m_scale.sz));
  OdGeVector3d x = axes[0] / scale.sx;
  const OdGeVector3d y = axes[1] / scale.sy;
  const OdGeVector3d z = axes[2] / scale.sz;
  if (x.crossProduct(y).dotProduct(z) < 0.0)
  {
    scale.sx = -scale.sx;
    x = -x;
  }
  const OdGeMatrix3d plane = OdGeMatrix3d::planeToWorld(z);
  const double rotation = std::atan2(x.dotProduct(plane.getCsYAxis()), x.dotProduct(plane.getCsXAxis()));
  const OdGePoint3d position = xform * originOf(m_blockId);
  if (!isFinite(position.asVector()))
    return eInvalidInput;
  m_normal = z;
  m_rotation = rotation;
  m_scale = scale;
  m_position = position;
  return eOk;
}

OdResult OdDbBlockReference::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Every attribute's place is found before anything changes.
  const std::vector<OdSmartPtr<OdDbAttribute>> attributes = m_pAttributes->open(OdDb::kForWrite);
  std::vector<OdDbEntityPtr> placed(attributes.size());
  for (size_t i = 0; i < attributes.size(); ++i)
  {
    const OdResult res = attributes[i]->getTransformedCopy(xform, placed[i]);
    if (res != eOk)
      return res;
  }
  const OdResult res = setBlockTransform(xform * blockTransform());
  if (res != eOk)
    return res;
  for (size_t i = 0; i < attributes.size(); ++i)
    attributes[i]->copyFrom(placed[i].get());
  return eOk;
}

OdResult OdDbBlockReference::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d box;
  std::vector<OdDbObjectId> path;
  if (!ownerId().isNull())
    path.push_back(ownerId());
  addBlockExtents(m_blockId, blockTransform(), path, box);
  addAttributeExtents(*this, OdGeMatrix3d::kIdentity, box);
  if (!box.isValidExtents())
    return eInvalidExtents;
  extents = box;
  return eOk;
}

OdResult OdDbBlockReference::explode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  OdDbBlockTableRecordPtr block = openBlock(m_blockId);
  if (block.isNull())
    return eInvalidInput;
  const OdGeMatrix3d xform = blockTransform();
  OdRxObjectPtrArray pieces;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr copy;
    const OdResult res = it->entity()->getTransformedCopy(xform, copy);
    if (res != eOk)
      return res;
    pieces.push_back(OdRxObjectPtr(copy.get()));
  }
  for (const OdRxObjectPtr& piece : pieces)
    entitySet.push_back(piece);
  return eOk;
}

void OdDbBlockReference::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* source = static_cast<const OdDbBlockReference*>(pSource);
  m_blockId = source->m_blockId;
  m_position = source->m_position;
  m_rotation = source->m_rotation;
  m_normal = source->m_normal;
  m_scale = source->m_scale;
  std::unique_ptr<Attributes> copies(new Attributes);
  source->m_pAttributes->copyInto<OdDbAttribute>(*copies, *this);
  m_pAttributes = std::move(copies);
}

void OdDbBlockReference::addedToDatabase() { m_pAttributes->makeResident(*this); }

OdResult OdDbBlockReference::subErase(bool erasing) { return m_pAttributes->erase(erasing); }
