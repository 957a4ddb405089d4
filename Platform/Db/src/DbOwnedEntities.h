// Entities another entity owns (a polyline's vertices, a block reference's attributes): resident with the owner
// once it is, kept by it before (internal).
#pragma once

#include <vector>

#include "DbDatabase.h"
#include "DbIdWalker.h"
#include "DbObjectIterator.h"
#include "RxObjectImpl.h"

template <class Entity>
class DbOwnedEntities
{
public:
  typedef OdSmartPtr<Entity> EntityPtr;

  // Appends after the last entity; the id is null while the owner is not resident. A null entity throws
  // OdError(eNullObjectPointer), a resident one eAlreadyInDb.
  OdDbObjectId append(const OdDbObject& owner, Entity* pEntity)
  {
    if (!pEntity)
      throw OdError(eNullObjectPointer);
    if (pEntity->isDBRO())
      throw OdError(eAlreadyInDb);
    if (OdDbDatabase* db = owner.database())
    {
      const OdDbObjectId id = db->addOdDbObject(pEntity, owner.objectId());
      m_ids.push_back(id);
      return id;
    }
    m_kept.push_back(EntityPtr(pEntity));
    return OdDbObjectId::kNull;
  }

  // Makes the kept entities resident, owned by the owner that has just become resident.
  void makeResident(const OdDbObject& owner)
  {
    std::vector<EntityPtr> kept;
    kept.swap(m_kept);
    for (const EntityPtr& entity : kept)
      m_ids.push_back(owner.database()->addOdDbObject(entity.get(), owner.objectId()));
  }

  OdDbObjectIteratorPtr newIterator(bool skipErased) const
  {
    OdSmartPtr<Iterator> it = OdRxObjectImpl<Iterator>::createObject();
    it->set(m_ids, m_kept);
    it->start(true, skipErased);
    return OdDbObjectIteratorPtr(it.get());
  }

  // The entities that are not erased (all of them with `withErased`), in order, opened in the mode (all opened
  // before the answer, so an entity that cannot be opened throws before anything is done with the others).
  std::vector<EntityPtr> open(OdDb::OpenMode mode, bool withErased = false) const
  {
    std::vector<EntityPtr> opened;
    if (m_ids.empty())
    {
      for (const EntityPtr& entity : m_kept)
        if (withErased || !entity->isErased())
          opened.push_back(entity);
      return opened;
    }
    opened.reserve(m_ids.size());
    for (const OdDbObjectId& id : m_ids)
      if (withErased || !id.isErased())
        opened.push_back(EntityPtr(id.safeOpenObject(mode, withErased)));
    return opened;
  }

  // Copies of these entities (new objects of the class, not in a database) kept by `owner` in `target`.
  template <class Copy>
  void copyInto(DbOwnedEntities& target, const OdDbObject& owner) const
  {
    for (const EntityPtr& entity : open(OdDb::kForRead))
    {
      OdSmartPtr<Copy> copy = odDbCreateObject<Copy>();
      copy->copyFrom(entity.get());
      target.append(owner, copy.get());
    }
  }

  // Erases every entity (or unerases it) with its owner; all are opened first, so that none changes when one cannot
  // be opened.
  OdResult erase(bool erasing) const
  {
    std::vector<EntityPtr> entities;
    try
    {
      entities = open(OdDb::kForWrite, true);
    }
    catch (const OdError& e)
    {
      return e.code();
    }
    for (const EntityPtr& entity : entities)
      if (entity->isErased() != erasing)
        if (const OdResult res = entity->erase(erasing); res != eOk)
          return res;
    return eOk;
  }

private:
  // Walks resident entities by id and kept ones by pointer (their id is null).
  class Iterator : public DbWalker<OdDbObjectIterator>
  {
  public:
    void set(std::vector<OdDbObjectId> ids, std::vector<EntityPtr> kept)
    {
      m_ids = std::move(ids);
      m_kept = std::move(kept);
    }
    OdDbObjectId objectId() const override
    {
      return this->done() || m_ids.empty() ? OdDbObjectId::kNull : m_ids[this->position()];
    }
    OdDbEntityPtr entity(OdDb::OpenMode mode, bool openErasedEntity) override
    {
      if (this->done())
        throw OdError(eInvalidIndex);
      if (!m_ids.empty())
        return OdDbEntityPtr(m_ids[this->position()].safeOpenObject(mode, openErasedEntity));
      const EntityPtr& entity = m_kept[this->position()];
      if (entity->isErased() && !openErasedEntity)
        throw OdError(eWasErased);
      return OdDbEntityPtr(entity.get());
    }

  protected:
    size_t count() const override { return m_ids.empty() ? m_kept.size() : m_ids.size(); }
    bool erasedAt(size_t pos) const override
    {
      return m_ids.empty() ? m_kept[pos]->isErased() : m_ids[pos].isErased();
    }

  private:
    std::vector<OdDbObjectId> m_ids;
    std::vector<EntityPtr> m_kept;
  };

  std::vector<OdDbObjectId> m_ids;
  std::vector<EntityPtr> m_kept;
};
