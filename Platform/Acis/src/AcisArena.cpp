// Entity storage: heap entities and arena blocks behind one delete.
#include "AcisArena.h"
#include "AcisEntity.h"
#include "AcisEntityExtra.h"
#include "OdHugePages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#ifdef MORV_ACIS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace ACIS
{

// A block counts its entities; while an arena still takes from it, the count carries kHeld on top.
struct EntityBlock
{
  std::atomic<size_t> live;
  size_t size;
};

namespace
{
constexpr size_t kHeld = size_t(1) << 62;
constexpr size_t kBlockHeader = (sizeof(EntityBlock) + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
// Blocks of the size of a large page, so that the system can back them by one.
constexpr size_t kMaxBlock = kOdHugePageSize;
// At most an eighth of what the read is expected to take is left unused in its last block.
constexpr size_t kMinBlock = size_t(32) << 10;
constexpr size_t kFirstGrowingBlock = size_t(4) << 10;

// A read expected to take less than this takes a first block of half of it, then blocks of an eighth of it, at
// least kMinSmallBlock: what is left unused in the last block stays small beside the data.
constexpr size_t kSmallRead = size_t(256) << 10;
constexpr size_t kMinSmallBlock = size_t(1) << 10;
constexpr size_t kMinEstimatedBlock = 256;

#ifdef MORV_ACIS_ASAN
// Under the address sanitizer every read takes small blocks, and what is not a live entity (headers, free space,
// deleted entities) is poisoned: overruns and late uses are caught as with the heap.
constexpr size_t kHeader = 2 * sizeof(void*);  // the block, the size
constexpr size_t kTestBlock = 4096;
inline void poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr size_t kHeader = sizeof(void*);  // the block
inline void poison(void*, size_t) {}
inline void unpoison(void*, size_t) {}
#endif

size_t blockSizeFor(size_t expectedBytes)
{
  if (expectedBytes < kSmallRead)
    return std::max(expectedBytes / 8 + kBlockHeader, kMinSmallBlock);
  return std::min(std::max(expectedBytes / 8, kMinBlock), kMaxBlock);
}

inline size_t roundUp(size_t n)
{
  return (n + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
}

// Blocks are pooled by size classes of powers of two, from 1 kB to a huge page (larger ones by whole huge pages, in
// the last class): a block taken for a read of one size serves the reads of others.
constexpr size_t kSmallestClass = size_t(1) << 10;
constexpr int kClasses = 12;  // 1 kB ... 1 MB, then from 2 MB on
constexpr size_t kPoolBytes = size_t(64) << 20;

// Blocks below a huge page are cut from slabs: a host keeps the bodies it reads, so every read takes memory new to
// the process, and on a virtual machine the first touch of each small page costs more than the reading that fills
// it. The slabs are huge pages, which the system is asked to back by one, but for the first: a process that reads one
// small file does not clear a whole huge page for it.
constexpr size_t kSlab = kOdHugePageSize;
constexpr size_t kFirstSlab = size_t(256) << 10;

struct Slab
{
  size_t size;
  size_t live;  // the blocks cut from it that the system has not had back
};

struct BlockPool
{
  std::mutex lock;
  std::vector<std::pair<size_t, void*>> blocks[kClasses];  // size, block
  size_t bytes = 0;
  char* slab = nullptr;  // the slab blocks are cut from now
  size_t slabSize = 0;
  size_t slabUsed = 0;
  std::map<uintptr_t, Slab> slabs;  // by start
};

// Never destroyed: what it holds at exit goes with the process.
BlockPool& blockPool()
{
  static BlockPool* pool = new BlockPool;
  return *pool;
}

// The size a block of at least `bytes` is taken at, and its class.
size_t pooledSize(size_t bytes, int& sizeClass)
{
  if (bytes >= kOdHugePageSize)
  {
    sizeClass = kClasses - 1;
    return bytes;
  }
  size_t size = kSmallestClass;
  sizeClass = 0;
  while (size < bytes)
  {
    size *= 2;
    ++sizeClass;
  }
  return size;
}

// The slab a block was cut from; null for a block of its own.
Slab* slabOf(BlockPool& pool, const void* block, uintptr_t& start)
{
  const uintptr_t at = uintptr_t(block);
  auto it = pool.slabs.upper_bound(at);
  if (it == pool.slabs.begin())
    return nullptr;
  --it;
  if (at >= it->first + it->second.size)
    return nullptr;
  start = it->first;
  return &it->second;
}

void freeSlab(BlockPool& pool, uintptr_t start)
{
  auto it = pool.slabs.find(start);
  const size_t size = it->second.size;
  pool.slabs.erase(it);
  odrxFreeLarge(reinterpret_cast<void*>(start), size);
}

// What is left of the slab goes to the pool in blocks of its classes, while the pool has room.
void spareRestOfSlab(BlockPool& pool)
{
  uintptr_t start = 0;
  Slab* slab = slabOf(pool, pool.slab, start);
  size_t left = pool.slabSize - pool.slabUsed;
  for (size_t size = kSlab / 2; size >= kSmallestClass && left >= kSmallestClass; size /= 2)
  {
    if (left < size)
      continue;
    if (pool.bytes + size > kPoolBytes)
      break;
    int sizeClass = 0;
    pooledSize(size, sizeClass);
    pool.blocks[sizeClass].emplace_back(size, pool.slab + pool.slabUsed);
    poison(pool.slab + pool.slabUsed, size);
    ++slab->live;
    pool.bytes += size;
    pool.slabUsed += size;
    left -= size;
  }
  // A slab all of whose blocks went back to the system while blocks were cut from it goes with them.
  if (slab->live == 0)
    freeSlab(pool, start);
}

// A block of a size class below a huge page, cut from the slab (a new one when it has no room left); under the lock.
void* cutFromSlab(BlockPool& pool, size_t size)
{
  if (!pool.slab || pool.slabSize - pool.slabUsed < size)
  {
    if (pool.slab)
      spareRestOfSlab(pool);
    pool.slab = nullptr;
    // The first slab is small, unless the block asked for is larger.
    size_t granted = 0;
    char* slab =
        static_cast<char*>(odrxAllocLarge(pool.slabs.empty() && size <= kFirstSlab ? kFirstSlab : kSlab, granted));
    try
    {
      pool.slabs.emplace(uintptr_t(slab), Slab{granted, 0});
    }
    catch (...)
    {
      odrxFreeLarge(slab, granted);
      throw;
    }
    pool.slab = slab;
    pool.slabSize = granted;
    pool.slabUsed = 0;
  }
  char* block = pool.slab + pool.slabUsed;
  pool.slabUsed += size;
  uintptr_t start = 0;
  ++slabOf(pool, block, start)->live;
  return block;
}

// A block that the pool has no room for: one cut from a slab goes back to the system with the slab's last block.
void returnBlock(BlockPool& pool, void* block, size_t granted)
{
  uintptr_t start = 0;
  Slab* slab = slabOf(pool, block, start);
  if (!slab)
  {
    odrxFreeLarge(block, granted);
    return;
  }
  poison(block, granted);
  if (--slab->live == 0 && start != uintptr_t(pool.slab))
    freeSlab(pool, start);
}

void dropFromBlock(EntityBlock* b, size_t n)
{
  if (b->live.fetch_sub(n, std::memory_order_acq_rel) == n)
  {
    unpoison(b, b->size);
    const size_t size = b->size;
    b->~EntityBlock();
    EntityArena::giveBlock(b, size);
  }
}

void* fromHeap(size_t size)
{
  char* p = static_cast<char*>(::operator new(roundUp(size) + kHeader));
  *reinterpret_cast<EntityBlock**>(p) = nullptr;
  return p + kHeader;
}
} // namespace

EntityArena::EntityArena(size_t expectedBytes, bool growing)
  : m_blockSize(growing ? kFirstGrowingBlock : blockSizeFor(expectedBytes)), m_growing(growing)
{
#ifdef MORV_ACIS_ASAN
  m_blockSize = kTestBlock;
  m_growing = false;
#else
  if (!growing && expectedBytes > 0 && expectedBytes < kSmallRead)
    newBlock(expectedBytes / 4);
#endif
}

EntityArena::~EntityArena()
{
  letGo();
}

void EntityArena::letGo()
{
  if (m_block)
    dropFromBlock(m_block, kHeld - m_count);
  m_block = nullptr;
  m_next = m_end = nullptr;
  m_count = 0;
}

void EntityArena::newBlock(size_t atLeast)
{
  letGo();
  size_t size = m_blockSize;
  if (m_estimate)
  {
    // A quarter more than the estimate, and room for a few entities: what is left unused in the last block stays
    // small beside the data.
    const size_t left = m_estimate(m_estimateContext, m_used);
    if (left)
      size = std::min(size, left + left / 16 + kMinEstimatedBlock);
  }
  size = size > atLeast + kBlockHeader ? size : atLeast + kBlockHeader;
  if (m_growing && m_blockSize < kMaxBlock)
    m_blockSize *= 2;
  void* raw = takeBlock(size, size);
  m_block = new (raw) EntityBlock;
  m_block->live.store(kHeld, std::memory_order_relaxed);
  m_block->size = size;
  m_next = static_cast<char*>(raw) + kBlockHeader;
  m_end = static_cast<char*>(raw) + size;
  m_count = 0;
  poison(m_next, size_t(m_end - m_next));
}

void* EntityArena::allocateInBlock(size_t size)
{
  const size_t n = roundUp(size) + kHeader;
  if (size_t(m_end - m_next) < n)
    newBlock(n);
  char* p = m_next;
  m_next += n;
  m_used += n;
  ++m_count;
  unpoison(p, n);
  reinterpret_cast<EntityBlock**>(p)[0] = m_block;
#ifdef MORV_ACIS_ASAN
  reinterpret_cast<size_t*>(p)[1] = size;
#endif
  poison(p, kHeader);
  return p + kHeader;
}

void* EntityArena::takeBlock(size_t bytes, size_t& granted)
{
  int sizeClass = 0;
  const size_t size = pooledSize(bytes, sizeClass);
  {
    BlockPool& pool = blockPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    std::vector<std::pair<size_t, void*>>& kept = pool.blocks[sizeClass];
    // Huge blocks share the last class: one that holds the size, if it is no more than twice that.
    for (size_t i = kept.size(); i-- > 0;)
      if (kept[i].first >= size && kept[i].first <= 2 * size)
      {
        granted = kept[i].first;
        void* block = kept[i].second;
        pool.bytes -= granted;
        kept[i] = kept.back();
        kept.pop_back();
        unpoison(block, granted);
        return block;
      }
    if (size < kSlab)
    {
      granted = size;
      return cutFromSlab(pool, size);
    }
  }
  return odrxAllocLarge(size, granted);
}

void EntityArena::giveBlock(void* block, size_t granted) noexcept
{
  if (!block)
    return;
  int sizeClass = 0;
  if (pooledSize(granted, sizeClass) == granted)
  {
    BlockPool& pool = blockPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.bytes + granted <= kPoolBytes)
    {
      try
      {
        pool.blocks[sizeClass].emplace_back(granted, block);
        pool.bytes += granted;
        poison(block, granted);
        return;
      }
      catch (const std::bad_alloc&)
      {
      }
    }
    if (granted < kSlab)
    {
      returnBlock(pool, block, granted);
      return;
    }
  }
  odrxFreeLarge(block, granted);
}

void* EntityArena::allocateFrom(EntityArena* arena, size_t size)
{
  return arena ? arena->allocate(size) : fromHeap(size);
}

void EntityArena::release(void* p)
{
  if (!p)
    return;
  char* start = static_cast<char*>(p) - kHeader;
  unpoison(start, kHeader);
  EntityBlock* b = *reinterpret_cast<EntityBlock**>(start);
  if (!b)
  {
    ::operator delete(start);
    return;
  }
#ifdef MORV_ACIS_ASAN
  poison(start, kHeader + reinterpret_cast<size_t*>(start)[1]);
#endif
  dropFromBlock(b, 1);
}

// ---------------------------------------------------------------------------------------------

void* Entity::operator new(size_t size)
{
  return fromHeap(size);
}

void* Entity::operator new(size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    return fromHeap(size);
  }
  catch (const std::bad_alloc&)
  {
    return nullptr;
  }
}

void* Entity::operator new(size_t size, EntityArena& arena)
{
  return arena.allocate(size);
}

void Entity::operator delete(void* p)
{
  EntityArena::release(p);
}

void Entity::operator delete(void* p, const std::nothrow_t&) noexcept
{
  EntityArena::release(p);
}

void Entity::operator delete(void* p, EntityArena&)
{
  EntityArena::release(p);
}

void* io::EntityExtra::operator new(size_t size)
{
  return fromHeap(size);
}

void* io::EntityExtra::operator new(size_t size, EntityArena& arena)
{
  return arena.allocate(size);
}

void io::EntityExtra::operator delete(void* p)
{
  EntityArena::release(p);
}

void io::EntityExtra::operator delete(void* p, EntityArena&)
{
  EntityArena::release(p);
}

} // namespace ACIS
