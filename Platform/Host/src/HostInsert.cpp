// The host's insert of a block: a reference with the attributes its definitions ask for.
#include "DbAttribute.h"
#include "DbBlockReference.h"
#include "DbBlockTable.h"
#include "MorvCore.h"

// Finds the named block in the space's database, builds a reference in the given pose with one
// attribute for each non-constant attribute definition, and appends it to the space. It returns
// eKeyNotFound when no block has that name, and the code of any OdError thrown on the way.
// referenceId is set only on success.
Morv::ErrorStatus mvdbInsertBlock(const OdDbObjectId& spaceId, const OdString& blockName, const OdGePoint3d& position,
                                  double rotation, const OdGeScale3d& scale, OdDbObjectId& referenceId)
{
  try
  {
    OdDbBlockTableRecordPtr space = spaceId.safeOpenObject(OdDb::kForWrite);
    OdDbDatabase* db = space->database();
    OdDbObjectId blockId = OdDbSymbolTablePtr(db->getBlockTableId().safeOpenObject())->getAt(blockName);
    if (blockId.isNull())
      return static_cast<Morv::ErrorStatus>(eKeyNotFound);
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(db);
    reference->setBlockTableRecord(blockId);
    reference->setPosition(position);
    reference->setRotation(rotation);
    reference->setScaleFactors(scale);
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::cast(it->entity().get());
      if (definition.isNull() || definition->isConstant())
        continue;
      OdDbAttributePtr attribute = OdDbAttribute::createObject();
      attribute->setDatabaseDefaults(db);
      // Position, rotation and scale are set before this loop because each attribute is placed
      // through the reference's block transform.
      attribute->setAttributeFromBlock(definition.get(), reference->blockTransform());
      reference->appendAttribute(attribute.get());
    }
    // Closes the block definition before the reference goes into the space.
    block.release();
    referenceId = space->appendOdDbEntity(reference.get());
    return Morv::eOk;
  }
  catch (const OdError& e)
  {
    return static_cast<Morv::ErrorStatus>(e.code());
  }
}
