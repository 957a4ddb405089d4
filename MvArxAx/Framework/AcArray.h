// AcArray: the ARX growable array of plain records, exported for 2D and 3D points.
#pragma once

#include <cstring>

#include "MvArxAxExport.h"
#include "MvArxGe.h"

// Elements are moved and copied as bytes, never through their constructors or assignments.
template <class T>
class AcArrayMemCopyReallocator
{
public:
  static void copy(T* dest, const T* source, int count)
  {
    if (count > 0) std::memcpy(static_cast<void*>(dest), static_cast<const void*>(source), count * sizeof(T));
  }
  static void move(T* dest, const T* source, int count)
  {
    if (count > 0) std::memmove(static_cast<void*>(dest), static_cast<const void*>(source), count * sizeof(T));
  }
};

// Growth doubles the allocation until one step would exceed 64 KiB of elements, then adds one such block per
// step, and never adds less than the grow length. Element accessors do not check their index.
template <class T, class R = AcArrayMemCopyReallocator<T> >
class AcArray
{
public:
  AcArray(int physicalLength = 0, int growLength = 8);
  AcArray(const AcArray& source);
  AcArray(AcArray&& source) noexcept;
  ~AcArray();

  AcArray& operator=(const AcArray& other);
  AcArray& operator=(AcArray&& other) noexcept;
  bool operator==(const AcArray& other) const;
  bool operator!=(const AcArray& other) const { return !(*this == other); }

  int length() const { return mLogicalLen; }
  int logicalLength() const { return mLogicalLen; }
  int physicalLength() const { return mPhysicalLen; }
  int growLength() const { return mGrowLen; }
  static int maxLength();
  bool isEmpty() const { return mLogicalLen == 0; }

  T& at(int i) { return mpArray[i]; }
  const T& at(int i) const { return mpArray[i]; }
  T& operator[](int i) { return mpArray[i]; }
  const T& operator[](int i) const { return mpArray[i]; }
  T* first() { return mpArray; }
  const T* first() const { return mpArray; }
  T* begin() { return mpArray; }
  const T* begin() const { return mpArray; }
  T* asArrayPtr() { return mpArray; }
  const T* asArrayPtr() const { return mpArray; }
  T* end() { return mpArray + mLogicalLen; }
  const T* end() const { return mpArray + mLogicalLen; }
  // Throws OdError_InvalidIndex on an empty array: there is no last element to hand out.
  T& last();
  const T& last() const;

  AcArray& setAt(int i, const T& value);
  AcArray& setAll(const T& value);
  AcArray& swap(int i, int j);
  AcArray& reverse();

  AcArray& setLogicalLength(int n);
  AcArray& setPhysicalLength(int n);
  AcArray& setGrowLength(int n);

  AcArray& insertAt(int i, const T& value);
  AcArray& insertAt(int i, T&& value);
  AcArray& insertAtMove(int i, T& value);
  int append(const T& value);
  int append(T&& value);
  int appendMove(T& value);
  AcArray& append(const AcArray& other);
  AcArray& appendMove(AcArray& other);

  AcArray& removeAt(int i);
  AcArray& removeFirst();
  AcArray& removeLast();
  AcArray& removeSubArray(int start, int end);
  AcArray& removeAll();
  bool remove(const T& value, int start = 0);

  int find(const T& value) const;
  bool find(const T& value, int& index, int start = 0) const;
  int findFrom(const T& value, int start) const;
  bool contains(const T& value, int start = 0) const;

protected:
  bool isValid(int i) const { return i >= 0 && i < mLogicalLen; }
  AcArray& insertSpace(int i);
  AcArray& copyOtherIntoThis(const AcArray& other);
  AcArray& moveOtherIntoThis(AcArray& other);

  T* mpArray;
  int mPhysicalLen;
  int mLogicalLen;
  int mGrowLen;

private:
  void leaveEmpty();
  // Frees its own buffer, takes the other's buffer and lengths and keeps its own grow length.
  void takeBufferOf(AcArray& other);
};

// The two instantiations MvArxAx exports; add-in applications link against their members.
typedef AcArray<AcGePoint3d, AcArrayMemCopyReallocator<AcGePoint3d> > AcGePoint3dArray;
typedef AcArray<AcGePoint2d, AcArrayMemCopyReallocator<AcGePoint2d> > AcGePoint2dArray;
extern template class MVARXAX_EXPORT AcArray<AcGePoint3d, AcArrayMemCopyReallocator<AcGePoint3d> >;
extern template class MVARXAX_EXPORT AcArray<AcGePoint2d, AcArrayMemCopyReallocator<AcGePoint2d> >;
