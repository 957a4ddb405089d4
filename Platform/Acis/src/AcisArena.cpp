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

#include <sys/mman.h>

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
// deleted entities) is poisoned: overruns and late uses are caught as with the heap. Each storage is preceded by
// its block as taken (checked against the block map) and its size.
constexpr size_t kHeader = 2 * sizeof(void*);
constexpr size_t kTestBlock = 4096;
inline void poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
// A host keeps every entity it reads: a word per storage naming its block would take a tenth of what a read keeps.
constexpr size_t kHeader = 0;
inline void poison(void*, size_t) {}
inline void unpoison(void*, size_t) {}
#endif

// The block map: the block that each kilobyte of the arenas' blocks belongs to (null: none, the heap). Blocks start
// at whole kilobytes and are whole kilobytes long. Two levels: a leaf per gigabyte of addresses, made when a block
// first lies there, whose pages are touched only where blocks lie (8 bytes per kilobyte of blocks).
constexpr unsigned kGranuleBits = 10;
constexpr size_t kGranule = size_t(1) << kGranuleBits;
constexpr unsigned kLeafBits = 20;
constexpr unsigned kRootBits = 48 - kGranuleBits - kLeafBits;
typedef std::atomic<EntityBlock*> MapEntry;
constexpr size_t kLeafBytes = sizeof(MapEntry) << kLeafBits;
std::atomic<MapEntry*> g_blockMap[size_t(1) << kRootBits];

// The leaf for an address; made when asked to (null without one).
MapEntry* leafOf(uintptr_t at, bool make)
{
  const uintptr_t root = at >> (kGranuleBits + kLeafBits);
  if (root >> kRootBits)
  {
    if (make)
      throw std::bad_alloc();
    return nullptr;
  }
  MapEntry* leaf = g_blockMap[root].load(std::memory_order_acquire);
  if (leaf || !make)
    return leaf;
  void* made = mmap(nullptr, kLeafBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (made == MAP_FAILED)
    throw std::bad_alloc();
  if (g_blockMap[root].compare_exchange_strong(leaf, static_cast<MapEntry*>(made), std::memory_order_acq_rel))
    return static_cast<MapEntry*>(made);
  munmap(made, kLeafBytes);  // another thread made it first
  return leaf;
}

inline size_t entryOf(uintptr_t at)
{
  return (at >> kGranuleBits) & ((size_t(1) << kLeafBits) - 1);
}

// Names the block for each kilobyte of [start, start + size) (null: none); false when the range is not whole
// kilobytes.
bool mapRange(void* start, size_t size, EntityBlock* block)
{
  const uintptr_t at = uintptr_t(start);
  if ((at | size) & (kGranule - 1))
    return false;
  for (uintptr_t a = at; a < at + size; a += kGranule)
    if (MapEntry* leaf = leafOf(a, block != nullptr))
      leaf[entryOf(a)].store(block, std::memory_order_relaxed);
  return true;
}

// The block of storage taken from an arena; null for storage from the heap.
inline EntityBlock* blockOf(const void* p)
{
  const uintptr_t at = uintptr_t(p);
  const MapEntry* leaf = leafOf(at, false);
  return leaf ? leaf[entryOf(at)].load(std::memory_order_relaxed) : nullptr;
}

// Memory that goes back to the system leaves the map first: the heap may hand it out again.
void freeBlockMemory(void* block, size_t granted)
{
  mapRange(block, granted, nullptr);
  odrxFreeLarge(block, granted);
}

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
  void* memory;  // as taken from the system, before the start was put at a whole kilobyte
  size_t granted;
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
  const Slab slab = it->second;
  pool.slabs.erase(it);
  mapRange(reinterpret_cast<void*>(start), slab.size & ~(kGranule - 1), nullptr);
  odrxFreeLarge(slab.memory, slab.granted);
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
    // The first slab is small, unless the block asked for is larger. Blocks are cut from a whole kilobyte on.
    size_t granted = 0;
    char* memory = static_cast<char*>(
        odrxAllocLarge(pool.slabs.empty() && size + kGranule <= kFirstSlab ? kFirstSlab : kSlab, granted));
    char* slab = reinterpret_cast<char*>((uintptr_t(memory) + kGranule - 1) & ~uintptr_t(kGranule - 1));
    const size_t usable = granted - size_t(slab - memory);
    try
    {
      pool.slabs.emplace(uintptr_t(slab), Slab{usable, 0, memory, granted});
    }
    catch (...)
    {
      odrxFreeLarge(memory, granted);
      throw;
    }
    pool.slab = slab;
    pool.slabSize = usable;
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
    freeBlockMemory(block, granted);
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
#ifdef MORV_ACIS_ASAN
  char* p = static_cast<char*>(::operator new(roundUp(size) + kHeader));
  *reinterpret_cast<EntityBlock**>(p) = nullptr;
  return p + kHeader;
#else
  return ::operator new(size ? size : 1);
#endif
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
  bool mapped = false;
  try
  {
    mapped = mapRange(raw, size, static_cast<EntityBlock*>(raw));
  }
  catch (const std::bad_alloc&)
  {
  }
  if (!mapped)
  {
    giveBlock(raw, size);
    throw std::bad_alloc();
  }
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
  const size_t n = (size ? roundUp(size) : sizeof(void*)) + kHeader;
  if (size_t(m_end - m_next) < n)
    newBlock(n);
  char* p = m_next;
  m_next += n;
  m_used += n;
  ++m_count;
  unpoison(p, n);
#ifdef MORV_ACIS_ASAN
  reinterpret_cast<EntityBlock**>(p)[0] = m_block;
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
  freeBlockMemory(block, granted);
}

void* EntityArena::allocateFrom(EntityArena* arena, size_t size)
{
  return arena ? arena->allocate(size) : fromHeap(size);
}

void EntityArena::release(void* p)
{
  if (!p)
    return;
  EntityBlock* b = blockOf(p);
#ifdef MORV_ACIS_ASAN
  char* start = static_cast<char*>(p) - kHeader;
  unpoison(start, kHeader);
  // The map must name the block the storage was taken from.
  if (*reinterpret_cast<EntityBlock**>(start) != b)
    std::abort();
  if (!b)
  {
    ::operator delete(start);
    return;
  }
  poison(start, kHeader + reinterpret_cast<size_t*>(start)[1]);
#else
  if (!b)
  {
    ::operator delete(p);
    return;
  }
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
