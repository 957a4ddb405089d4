// AcArray members and the exported 2D and 3D point instantiations.
#include "AcArray.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "OdError.h"

namespace
{
constexpr int kDefaultGrowLength = 8;
constexpr int kGrowthBlockBytes = 65536;
}

template <class T, class R>
AcArray<T, R>::AcArray(int physicalLength, int growLength)
  : mpArray(nullptr), mPhysicalLen(0), mLogicalLen(0), mGrowLen(growLength)
{
  if (physicalLength > 0) setPhysicalLength(physicalLength);
}

template <class T, class R>
AcArray<T, R>::AcArray(const AcArray& source)
  : mpArray(nullptr), mPhysicalLen(0), mLogicalLen(0), mGrowLen(source.mGrowLen)
{
  copyOtherIntoThis(source);
}

template <class T, class R>
AcArray<T, R>::AcArray(AcArray&& source) noexcept
  : mpArray(source.mpArray), mPhysicalLen(source.mPhysicalLen), mLogicalLen(source.mLogicalLen),
    mGrowLen(source.mGrowLen)
{
  source.leaveEmpty();
}

template <class T, class R>
AcArray<T, R>::~AcArray()
{
  if (mPhysicalLen > 0) ::operator delete(mpArray);
}

template <class T, class R>
void AcArray<T, R>::leaveEmpty()
{
  mpArray = nullptr;
  mPhysicalLen = 0;
  mLogicalLen = 0;
  mGrowLen = kDefaultGrowLength;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::operator=(const AcArray& other)
{
  if (this != &other) copyOtherIntoThis(other);
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::operator=(AcArray&& other) noexcept
{
  if (this != &other) takeBufferOf(other);
  return *this;
}

template <class T, class R>
void AcArray<T, R>::takeBufferOf(AcArray& other)
{
  if (mPhysicalLen > 0) ::operator delete(mpArray);
  const int growLength = mGrowLen;
  moveOtherIntoThis(other);
  mGrowLen = growLength;
}

template <class T, class R>
bool AcArray<T, R>::operator==(const AcArray& other) const
{
  if (mLogicalLen != other.mLogicalLen) return false;
  for (int i = 0; i < mLogicalLen; ++i)
    if (mpArray[i] != other.mpArray[i]) return false;
  return true;
}

template <class T, class R>
int AcArray<T, R>::maxLength()
{
  return static_cast<int>(INT_MAX / sizeof(T));
}

template <class T, class R>
T& AcArray<T, R>::last()
{
  if (mLogicalLen == 0) throw OdError_InvalidIndex();
  return mpArray[mLogicalLen - 1];
}

template <class T, class R>
const T& AcArray<T, R>::last() const
{
  if (mLogicalLen == 0) throw OdError_InvalidIndex();
  return mpArray[mLogicalLen - 1];
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::setAt(int i, const T& value)
{
  mpArray[i] = value;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::setAll(const T& value)
{
  const T copy = value;
  for (int i = 0; i < mLogicalLen; ++i) mpArray[i] = copy;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::swap(int i, int j)
{
  if (i != j) std::swap(mpArray[i], mpArray[j]);
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::reverse()
{
  for (int k = 0; k < mLogicalLen / 2; ++k) std::swap(mpArray[k], mpArray[mLogicalLen - 1 - k]);
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::setLogicalLength(int n)
{
  if (n < 0) n = 0;
  if (n > mPhysicalLen)
  {
    const int cap = static_cast<int>(kGrowthBlockBytes / sizeof(T));
    const int64_t step = std::max<int64_t>(mGrowLen, std::min(mPhysicalLen, cap));
    // A grow length near the integer limit must not wrap the new length round.
    const int64_t grown = std::min<int64_t>(int64_t(mPhysicalLen) + step, INT_MAX);
    setPhysicalLength(static_cast<int>(std::max<int64_t>(grown, n)));
  }
  mLogicalLen = n;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::setPhysicalLength(int n)
{
  if (n == mPhysicalLen || n < 0) return *this;
  T* buffer = nullptr;
  const int kept = std::min(mLogicalLen, n);
  if (n > 0)
  {
    buffer = static_cast<T*>(::operator new(size_t(n) * sizeof(T)));
    std::memset(static_cast<void*>(buffer), 0, size_t(n) * sizeof(T));
    R::copy(buffer, mpArray, kept);
  }
  if (mPhysicalLen > 0) ::operator delete(mpArray);
  mpArray = buffer;
  mPhysicalLen = n;
  mLogicalLen = kept;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::setGrowLength(int n)
{
  mGrowLen = n;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::insertAt(int i, const T& value)
{
  if (i < 0 || i > mLogicalLen) return *this;
  if (i == mLogicalLen && mPhysicalLen > mLogicalLen)
  {
    mpArray[i] = value;
    ++mLogicalLen;
    return *this;
  }
  // The value may be an element of this array, which the growth can move.
  const T copy = value;
  insertSpace(i);
  mpArray[i] = copy;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::insertAt(int i, T&& value)
{
  return insertAt(i, static_cast<const T&>(value));
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::insertAtMove(int i, T& value)
{
  return insertAt(i, static_cast<const T&>(value));
}

template <class T, class R>
int AcArray<T, R>::append(const T& value)
{
  insertAt(mLogicalLen, value);
  return mLogicalLen - 1;
}

template <class T, class R>
int AcArray<T, R>::append(T&& value)
{
  return append(static_cast<const T&>(value));
}

template <class T, class R>
int AcArray<T, R>::appendMove(T& value)
{
  return append(static_cast<const T&>(value));
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::append(const AcArray& other)
{
  // Counted before growing, and the source read after it: appending an array to itself doubles it.
  const int oldLength = mLogicalLen;
  const int count = other.mLogicalLen;
  setLogicalLength(oldLength + count);
  R::copy(mpArray + oldLength, other.mpArray, count);
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::appendMove(AcArray& other)
{
  if (&other == this) return *this;
  if (mLogicalLen == 0)
  {
    takeBufferOf(other);
    return *this;
  }
  return append(other);
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::insertSpace(int i)
{
  const int oldLength = mLogicalLen;
  setLogicalLength(oldLength + 1);
  R::move(mpArray + i + 1, mpArray + i, oldLength - i);
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::copyOtherIntoThis(const AcArray& other)
{
  setLogicalLength(other.mLogicalLen);
  R::copy(mpArray, other.mpArray, other.mLogicalLen);
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::moveOtherIntoThis(AcArray& other)
{
  mpArray = other.mpArray;
  mPhysicalLen = other.mPhysicalLen;
  mLogicalLen = other.mLogicalLen;
  mGrowLen = other.mGrowLen;
  other.leaveEmpty();
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::removeAt(int i)
{
  if (!isValid(i)) return *this;
  R::move(mpArray + i, mpArray + i + 1, mLogicalLen - i - 1);
  --mLogicalLen;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::removeFirst()
{
  return removeAt(0);
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::removeLast()
{
  if (mLogicalLen != 0) --mLogicalLen;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::removeSubArray(int start, int end)
{
  // A start outside the elements or past the end would set a length beyond the buffer or below zero.
  if (!isValid(start) || end < start) return *this;
  if (end >= mLogicalLen - 1)
  {
    mLogicalLen = start;
    return *this;
  }
  R::move(mpArray + start, mpArray + end + 1, mLogicalLen - end - 1);
  mLogicalLen -= end - start + 1;
  return *this;
}

template <class T, class R>
AcArray<T, R>& AcArray<T, R>::removeAll()
{
  mLogicalLen = 0;
  return *this;
}

template <class T, class R>
bool AcArray<T, R>::remove(const T& value, int start)
{
  const int i = findFrom(value, start);
  if (i == -1) return false;
  removeAt(i);
  return true;
}

template <class T, class R>
int AcArray<T, R>::find(const T& value) const
{
  return findFrom(value, 0);
}

template <class T, class R>
bool AcArray<T, R>::find(const T& value, int& index, int start) const
{
  const int i = findFrom(value, start);
  if (i == -1) return false;
  index = i;
  return true;
}

template <class T, class R>
int AcArray<T, R>::findFrom(const T& value, int start) const
{
  if (start < 0) return -1;
  for (int i = start; i < mLogicalLen; ++i)
    if (mpArray[i] == value) return i;
  return -1;
}

template <class T, class R>
bool AcArray<T, R>::contains(const T& value, int start) const
{
  return findFrom(value, start) != -1;
}

// Exported through the declarations in the header.
template class AcArray<AcGePoint3d, AcArrayMemCopyReallocator<AcGePoint3d> >;
template class AcArray<AcGePoint2d, AcArrayMemCopyReallocator<AcGePoint2d> >;
