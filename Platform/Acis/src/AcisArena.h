// Storage for the entities of a read: blocks taken in turn, each freed when the last entity in it is deleted.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define MORV_ACIS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORV_ACIS_ASAN 1
#endif
#endif

namespace ACIS
{
struct EntityBlock;

class EntityArena
{
public:
  // expectedBytes sizes the blocks. A growing arena starts with a small block and doubles each next one, for a build
  // whose size is not known.
  explicit EntityArena(size_t expectedBytes, bool growing = false);
  ~EntityArena();
  EntityArena(const EntityArena&) = delete;
  EntityArena& operator=(const EntityArena&) = delete;

  // Storage for an entity of the given size. Its block is found by its address (storage from the heap by none).
  void* allocate(size_t size)
  {
#ifndef MORV_ACIS_ASAN
    // Mostly the block has room: taken here, without a call.
    const size_t n = size ? (size + sizeof(void*) - 1) & ~(sizeof(void*) - 1) : sizeof(void*);
    if (size_t(m_end - m_next) >= n)
    {
      char* p = m_next;
      m_next += n;
      m_used += n;
      ++m_count;
      return p;
    }
#endif
    return allocateInBlock(size);
  }
  // Sizes the next blocks by what is still to come: left(ctx, used) answers about the bytes the entities still to be
  // made will take, given the bytes taken so far (0: not known); null stops it. A block then holds no more than that.
  typedef size_t (*Estimate)(const void* ctx, size_t used);
  void estimateBy(Estimate left, const void* ctx)
  {
    m_estimate = left;
    m_estimateContext = ctx;
  }

  size_t used() const { return m_used; }

  // Storage from the arena, or from the heap without one; release frees either.
  static void* allocateFrom(EntityArena* arena, size_t size);
  // Frees the storage of an entity.
  static void release(void* p);

  // Large blocks for a read (its entities, its copy of the data) come from a pool of those that earlier reads gave
  // back, up to a bound in all, and go back to it: a host reads file after file, and memory handed back to the
  // system is cleared and faulted in again by the next read. granted tells the size of the block.
  static void* takeBlock(size_t bytes, size_t& granted);
  static void giveBlock(void* block, size_t granted) noexcept;

private:
  void* allocateInBlock(size_t size);
  void newBlock(size_t atLeast);
  void letGo();

  EntityBlock* m_block = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  size_t m_count = 0;      // entities taken from the current block
  size_t m_blockSize;
  size_t m_used = 0;  // bytes taken from the blocks
  Estimate m_estimate = nullptr;
  const void* m_estimateContext = nullptr;
  bool m_growing;
};

} // namespace ACIS
