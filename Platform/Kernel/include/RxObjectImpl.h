// Reference counting for runtime objects: OdRxObjectImpl (counted, allocator-backed) and OdStaticRxObject (not counted).
#ifndef OD_RX_OBJECT_IMPL_H
#define OD_RX_OBJECT_IMPL_H

#include "DebugStuff.h"
#include "OdAlloc.h"
#include "RxObject.h"

#include <atomic>
#include <new>
#include <utility>

// Heap operators through the platform allocator; a failed allocation throws std::bad_alloc.
#define ODRX_HEAP_OPERATORS()                                                  \
  void* operator new(size_t size)                                              \
  {                                                                            \
    void* p = ::odrxAlloc(size);                                               \
    if (!p)                                                                    \
      throw std::bad_alloc();                                                  \
    return p;                                                                  \
  }                                                                            \
  void operator delete(void* p) { ::odrxFree(p); }                             \
  void* operator new[](size_t) = delete;                                       \
  void operator delete[](void*) = delete;                                      \
  void* operator new(size_t, void* place) { return place; }                    \
  void operator delete(void*, void*) {}

template <class TBase, class TInterface = TBase>
class OdRxObjectImpl : public TBase
{
  std::atomic<OdUInt32> m_nRefCounter{1};

public:
  ODRX_HEAP_OPERATORS();

  OdRxObjectImpl() = default;
  // Hands its arguments to the constructor of the base.
  template <class... Args>
  explicit OdRxObjectImpl(Args&&... args) : TBase(std::forward<Args>(args)...) {}

  // A new object with its one reference held by the answer.
  static OdSmartPtr<TInterface> createObject()
  {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl<TBase, TInterface>), kOdRxObjAttach);
  }

  void addReference() override { ++m_nRefCounter; }
  void releaseReference() override
  {
    // A release without a reference is reported and ignored rather than freeing the object twice.
    if (m_nRefCounter.load() == 0)
    {
      ODA_ASSERT((m_nRefCounter > 0));
      return;
    }
    if (--m_nRefCounter == 0)
      delete this;
  }
  OdUInt32 numRefs() const override { return m_nRefCounter.load(); }
};

// An object whose life is its scope: counting does nothing.
template <class T>
class OdStaticRxObject : public T
{
public:
  OdStaticRxObject() = default;
  void addReference() override {}
  void releaseReference() override {}
  OdUInt32 numRefs() const override { return 1; }
};

#endif
