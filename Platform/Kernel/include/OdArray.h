// OdArray: the platform's dynamic array; every index is checked and an index out of range throws OdError.
#ifndef OD_ARRAY_H
#define OD_ARRAY_H

#include "OdError.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

// Allocator tags of the platform's array; the storage is the same for all of them.
template <class T> class OdObjectsAllocator {};
template <class T> class OdMemoryAllocator {};
template <class T> class OdPlainObjectsAllocator {};

template <class T, class A = OdObjectsAllocator<T> >
class OdArray
{
public:
  typedef unsigned int size_type;
  typedef T value_type;
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef T& reference;
  typedef const T& const_reference;

  OdArray() = default;
  // Reserves room only: the array stays empty.
  explicit OdArray(size_type physicalLength, int growLength = 8) : m_growLength(growLength) { reserve(physicalLength); }
  OdArray(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
  OdArray(const OdArray& other) : m_growLength(other.m_growLength) { assign(other.begin(), other.end()); }
  OdArray(OdArray&& other) noexcept { swapContents(other); }
  ~OdArray() { destroyAll(); }

  OdArray& operator=(const OdArray& other)
  {
    if (this != &other)
    {
      OdArray copy(other);
      swapContents(copy);
    }
    return *this;
  }
  OdArray& operator=(OdArray&& other) noexcept
  {
    if (this != &other)
    {
      OdArray taken(std::move(other));
      swapContents(taken);
    }
    return *this;
  }

  size_type size() const { return m_length; }
  size_type length() const { return m_length; }
  size_type logicalLength() const { return m_length; }
  size_type physicalLength() const { return m_capacity; }
  size_type capacity() const { return m_capacity; }
  bool isEmpty() const { return m_length == 0; }
  bool empty() const { return m_length == 0; }
  int growLength() const { return m_growLength; }
  OdArray& setGrowLength(int growLength) { m_growLength = growLength; return *this; }

  T& operator[](size_type index) { checkIndex(index); return m_data[index]; }
  const T& operator[](size_type index) const { checkIndex(index); return m_data[index]; }
  T& at(size_type index) { checkIndex(index); return m_data[index]; }
  const T& at(size_type index) const { checkIndex(index); return m_data[index]; }
  const T& getAt(size_type index) const { checkIndex(index); return m_data[index]; }
  OdArray& setAt(size_type index, const T& value) { checkIndex(index); m_data[index] = value; return *this; }
  T& first() { checkIndex(0); return m_data[0]; }
  const T& first() const { checkIndex(0); return m_data[0]; }
  T& last() { checkIndex(0); return m_data[m_length - 1]; }
  const T& last() const { checkIndex(0); return m_data[m_length - 1]; }

  iterator begin() { return m_data; }
  iterator end() { return m_data + m_length; }
  const_iterator begin() const { return m_data; }
  const_iterator end() const { return m_data + m_length; }
  const T* asArrayPtr() const { return m_data; }
  const T* getPtr() const { return m_data; }
  T* asArrayPtr() { return m_data; }

  // Appends a copy and answers its index.
  size_type append(const T& value)
  {
    T copy(value);
    reserveForOneMore();
    ::new (static_cast<void*>(m_data + m_length)) T(std::move(copy));
    return m_length++;
  }
  // Appends a default element and answers it.
  iterator append()
  {
    reserveForOneMore();
    ::new (static_cast<void*>(m_data + m_length)) T();
    return m_data + m_length++;
  }
  OdArray& append(const OdArray& other)
  {
    OdArray copy(other);
    reserve(m_length + copy.m_length);
    for (T& item : copy)
      ::new (static_cast<void*>(m_data + m_length++)) T(std::move(item));
    return *this;
  }
  void push_back(const T& value) { append(value); }

  OdArray& insertAt(size_type index, const T& value)
  {
    if (index > m_length)
      throw OdError_InvalidIndex();
    append(value);
    std::rotate(m_data + index, m_data + m_length - 1, m_data + m_length);
    return *this;
  }
  iterator insert(iterator before, const T& value = T())
  {
    size_type index = indexOf(before);
    insertAt(index, value);
    return m_data + index;
  }
  void insert(iterator before, const_iterator first, const_iterator afterLast)
  {
    size_type index = indexOf(before);
    OdArray items;
    items.assign(first, afterLast);
    size_type count = items.m_length;
    append(items);
    std::rotate(m_data + index, m_data + m_length - count, m_data + m_length);
  }

  OdArray& removeAt(size_type index) { checkIndex(index); return removeSubArray(index, index); }
  // Removes the elements from start to end, both included.
  OdArray& removeSubArray(size_type start, size_type end)
  {
    if (start > end || end >= m_length)
      throw OdError_InvalidIndex();
    std::move(m_data + end + 1, m_data + m_length, m_data + start);
    shrinkTo(m_length - (end - start + 1));
    return *this;
  }
  OdArray& removeFirst() { return removeAt(0); }
  OdArray& removeLast() { checkIndex(0); shrinkTo(m_length - 1); return *this; }
  void pop_back() { removeLast(); }
  iterator erase(iterator where) { size_type index = indexOf(where); removeAt(index); return m_data + index; }
  iterator erase(iterator first, iterator afterLast)
  {
    size_type start = indexOf(first);
    size_type stop = indexOf(afterLast);
    if (stop > start)
      removeSubArray(start, stop - 1);
    return m_data + start;
  }
  void clear() { shrinkTo(0); }

  OdArray& setLogicalLength(size_type length) { resize(length); return *this; }
  void resize(size_type length) { resizeWith(length, nullptr); }
  void resize(size_type length, const T& value) { T copy(value); resizeWith(length, &copy); }
  OdArray& setPhysicalLength(size_type length)
  {
    if (length < m_length)
      shrinkTo(length);
    reallocate(length);
    return *this;
  }
  void reserve(size_type length)
  {
    if (length > m_capacity)
      reallocate(length);
  }
  OdArray& setAll(const T& value)
  {
    std::fill(begin(), end(), value);
    return *this;
  }

  bool contains(const T& value, size_type start = 0) const
  {
    size_type found;
    return find(value, found, start);
  }
  bool find(const T& value, size_type& foundAt, size_type start = 0) const
  {
    for (size_type i = start; i < m_length; ++i)
    {
      if (m_data[i] == value)
      {
        foundAt = i;
        return true;
      }
    }
    return false;
  }
  bool remove(const T& value, size_type start = 0)
  {
    size_type found;
    if (!find(value, found, start))
      return false;
    removeAt(found);
    return true;
  }
  OdArray& reverse() { std::reverse(begin(), end()); return *this; }
  OdArray& swap(size_type first, size_type second)
  {
    checkIndex(first);
    checkIndex(second);
    std::swap(m_data[first], m_data[second]);
    return *this;
  }

  template <class Iter>
  void assign(Iter first, Iter afterLast)
  {
    clear();
    for (; first != afterLast; ++first)
      append(*first);
  }

  bool operator==(const OdArray& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
  bool operator!=(const OdArray& other) const { return !(*this == other); }

private:
  void checkIndex(size_type index) const
  {
    if (index >= m_length)
      throw OdError_InvalidIndex();
  }
  size_type indexOf(const_iterator where) const
  {
    if (where < m_data || where > m_data + m_length)
      throw OdError_InvalidIndex();
    return static_cast<size_type>(where - m_data);
  }
  void reserveForOneMore()
  {
    if (m_length < m_capacity)
      return;
    // Doubling keeps appends amortised constant whatever the grow length says.
    reallocate(std::max<size_type>(4, m_capacity * 2));
  }
  void reallocate(size_type capacity)
  {
    T* fresh = capacity ? std::allocator<T>().allocate(capacity) : nullptr;
    for (size_type i = 0; i < m_length; ++i)
    {
      ::new (static_cast<void*>(fresh + i)) T(std::move(m_data[i]));
      m_data[i].~T();
    }
    if (m_data)
      std::allocator<T>().deallocate(m_data, m_capacity);
    m_data = fresh;
    m_capacity = capacity;
  }
  void resizeWith(size_type length, const T* value)
  {
    if (length <= m_length)
    {
      shrinkTo(length);
      return;
    }
    reserve(length);
    while (m_length < length)
    {
      if (value)
        ::new (static_cast<void*>(m_data + m_length)) T(*value);
      else
        ::new (static_cast<void*>(m_data + m_length)) T();
      ++m_length;
    }
  }
  void shrinkTo(size_type length)
  {
    while (m_length > length)
      m_data[--m_length].~T();
  }
  void destroyAll()
  {
    shrinkTo(0);
    if (m_data)
      std::allocator<T>().deallocate(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
  }
  void swapContents(OdArray& other) noexcept
  {
    std::swap(m_data, other.m_data);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_growLength, other.m_growLength);
  }

  T* m_data = nullptr;
  size_type m_length = 0;
  size_type m_capacity = 0;
  int m_growLength = 8;
};

#endif
