// OdSmartPtr: reference-holding pointer to runtime objects; conversion to an unrelated class goes through queryX.
#ifndef OD_SMART_PTR_H
#define OD_SMART_PTR_H

#include "OdaCommon.h"

#include <cstddef>
#include <type_traits>
#include <utility>

class OdRxObject;
class OdRxClass;

// Passed with a pointer whose reference the smart pointer takes over instead of adding one.
enum OdRxObjMod { kOdRxObjAttach };

// Kernel entry points the template needs before OdRxObject is complete.
// Answers the object as the class with one reference added; null for a null object;
// throws OdError_NotThatKindOfClass when the object is not of the class.
OdRxObject* odrxQueryXChecked(const OdRxObject* object, const OdRxClass* pClass);
void odrxAddReference(OdRxObject* object);
void odrxReleaseReference(OdRxObject* object);
[[noreturn]] void odrxThrowNullPointer();

template <class T>
class OdSmartPtr
{
  template <class U> friend class OdSmartPtr;

public:
  typedef T element_type;

  OdSmartPtr() = default;
  OdSmartPtr(std::nullptr_t) {}
  OdSmartPtr(const T* object) : m_pObject(const_cast<T*>(object)) { addRef(); }
  OdSmartPtr(const T* object, OdRxObjMod) : m_pObject(const_cast<T*>(object)) {}
  // An object of another class: converted through queryX, throws when it is not a T.
  template <class U, class = std::enable_if_t<!std::is_convertible<U*, T*>::value> >
  OdSmartPtr(const U* object) { m_pObject = queried(object); }
  // Takes over the caller's reference of an object of another class.
  template <class U, class = std::enable_if_t<!std::is_convertible<U*, T*>::value> >
  OdSmartPtr(const U* object, OdRxObjMod)
  {
    m_pObject = queried(object);
    if (object)
      odrxReleaseReference(rxObject(object));
  }
  OdSmartPtr(const OdSmartPtr& other) : m_pObject(other.m_pObject) { addRef(); }
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
  template <class U>
  OdSmartPtr(const OdSmartPtr<U>& other) { m_pObject = converted(other.m_pObject); }
  template <class U>
  OdSmartPtr(OdSmartPtr<U>&& other)
  {
    if constexpr (std::is_convertible<U*, T*>::value)
    {
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
    }
    else
    {
      m_pObject = queried(other.m_pObject);
    }
  }
  ~OdSmartPtr() { release(); }

  OdSmartPtr& operator=(const OdSmartPtr& other)
  {
    OdSmartPtr copy(other);
    swap(copy);
    return *this;
  }
  OdSmartPtr& operator=(OdSmartPtr&& other) noexcept
  {
    OdSmartPtr taken(std::move(other));
    swap(taken);
    return *this;
  }
  template <class U>
  OdSmartPtr& operator=(const OdSmartPtr<U>& other)
  {
    OdSmartPtr copy(other);
    swap(copy);
    return *this;
  }
  OdSmartPtr& operator=(const T* object)
  {
    OdSmartPtr copy(object);
    swap(copy);
    return *this;
  }
  OdSmartPtr& operator=(std::nullptr_t)
  {
    release();
    return *this;
  }
  template <class U, class = std::enable_if_t<!std::is_convertible<U*, T*>::value> >
  OdSmartPtr& operator=(const U* object)
  {
    OdSmartPtr copy(object);
    swap(copy);
    return *this;
  }

  // Takes over the caller's reference.
  void attach(const T* object)
  {
    release();
    m_pObject = const_cast<T*>(object);
  }
  // Gives up the reference without releasing it.
  T* detach()
  {
    T* object = m_pObject;
    m_pObject = nullptr;
    return object;
  }
  void release()
  {
    if (m_pObject)
    {
      T* object = m_pObject;
      m_pObject = nullptr;
      object->releaseReference();
    }
  }

  T* get() const { return m_pObject; }
  bool isNull() const { return m_pObject == nullptr; }
  // A null pointer is reported as an OdError instead of being dereferenced.
  T* operator->() const
  {
    if (!m_pObject)
      odrxThrowNullPointer();
    return m_pObject;
  }
  T& operator*() const
  {
    if (!m_pObject)
      odrxThrowNullPointer();
    return *m_pObject;
  }
  operator T*() const { return m_pObject; }
  void swap(OdSmartPtr& other) noexcept { std::swap(m_pObject, other.m_pObject); }

private:
  void addRef()
  {
    if (m_pObject)
      m_pObject->addReference();
  }
  template <class U>
  static OdRxObject* rxObject(const U* object)
  {
    return const_cast<U*>(object);
  }
  template <class U>
  static T* queried(const U* object)
  {
    return static_cast<T*>(odrxQueryXChecked(rxObject(object), T::desc()));
  }
  template <class U>
  static T* converted(U* object)
  {
    if constexpr (std::is_convertible<U*, T*>::value)
    {
      if (object)
        object->addReference();
      return object;
    }
    else
    {
      return queried(object);
    }
  }

  T* m_pObject = nullptr;
};

typedef OdSmartPtr<OdRxObject> OdRxObjectPtr;

#endif
