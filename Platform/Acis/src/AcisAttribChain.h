// The attribute chain of an entity: finding an attribute of a type and taking attributes of a type off.
#pragma once

#include "AcisEntity.h"

namespace ACIS
{

template <class T> T* attribOf(const Entity* e)
{
  return e ? dynamic_cast<T*>(e->findAttrib(T::typeName())) : nullptr;
}

// Takes the attributes of type T off the entity; they are erased with the file's deleted entities.
template <class T> bool removeAttribs(Entity* e)
{
  bool removed = false;
  while (Attrib* a = attribOf<T>(e))
  {
    Attrib* prev = a->GetPrev();
    Attrib* next = a->GetNext();
    if (prev)
      prev->setLinks(next, prev->GetPrev(), prev->GetOwner());
    else
      e->SetAttrib(next);
    if (next)
      next->setLinks(next->GetNext(), prev, next->GetOwner());
    a->setLinks(nullptr, nullptr, nullptr);
    a->markDeleted();
    removed = true;
  }
  return removed;
}

} // namespace ACIS
