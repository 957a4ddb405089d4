// OdSharedPtr: shared ownership of an object that is not a runtime object; the last holder deletes it.
#ifndef OD_SHARED_PTR_H
#define OD_SHARED_PTR_H

#include "OdaCommon.h"

#include <atomic>
#include <utility>

template <class T>
class OdSharedPtr
{
public:
  OdSharedPtr() = default;
  // Takes ownership of the object.
  OdSharedPtr(T* object) : m_pObject(object), m_pCount(object ? new std::atomic<int>(1) : nullptr) {}
  OdSharedPtr(const OdSharedPtr& other) : m_pObject(other.m_pObject), m_pCount(other.m_pCount)
  {
    if (m_pCount)
      ++*m_pCount;
  }
  // Swapping with the default members leaves other null, with no counter change.
  OdSharedPtr(OdSharedPtr&& other) noexcept { swap(other); }
  ~OdSharedPtr() { reset(); }

  OdSharedPtr& operator=(const OdSharedPtr& other)
  {
    // The copy raises the count before the swap, so self-assignment keeps the object; the old
    // value is released when copy goes out of scope.
    OdSharedPtr copy(other);
    swap(copy);
    return *this;
  }
  OdSharedPtr& operator=(OdSharedPtr&& other) noexcept
  {
    OdSharedPtr taken(std::move(other));
    swap(taken);
    return *this;
  }
  OdSharedPtr& operator=(T* object)
  {
    OdSharedPtr owner(object);
    swap(owner);
    return *this;
  }

  T* get() const { return m_pObject; }
  T* operator->() const { return m_pObject; }
  T& operator*() const { return *m_pObject; }
  bool isNull() const { return m_pObject == nullptr; }
  int refCount() const { return m_pCount ? m_pCount->load() : 0; }
  void swap(OdSharedPtr& other) noexcept
  {
    std::swap(m_pObject, other.m_pObject);
    std::swap(m_pCount, other.m_pCount);
  }
  void reset()
  {
    // Only the holder whose decrement reaches zero deletes both the object and the shared counter.
    if (m_pCount && --*m_pCount == 0)
    {
      delete m_pObject;
      delete m_pCount;
    }
    m_pObject = nullptr;
    m_pCount = nullptr;
  }

private:
  T* m_pObject = nullptr;
  std::atomic<int>* m_pCount = nullptr;
};

#endif
