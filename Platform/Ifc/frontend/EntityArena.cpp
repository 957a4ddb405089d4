// Blocks of memory the entities a load reads straight from the text, and their values, are made in.
#include "frontend/EntityArena.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace IfcFrontEnd {

namespace {

// Blocks kept for the next load: a small file's model fits, a large one's are freed.
constexpr size_t kKeptBlocks = 16;

struct BlockCache {
  std::mutex lock;
  std::vector<void*> blocks;
};

BlockCache& cache() {
  // Never destroyed: models may be freed while the process exits.
  static BlockCache* const kCache = new BlockCache;
  return *kCache;
}

void* takeBlock(size_t size) {
  BlockCache& kept = cache();
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.blocks.empty()) {
      void* block = kept.blocks.back();
      kept.blocks.pop_back();
      return block;
    }
  }
  return ::operator new(size);
}

thread_local EntityArena* tCurrent = nullptr;

}  // namespace

EntityArena* EntityArena::Create() { return new EntityArena; }

EntityArena::~EntityArena() {
  BlockCache& kept = cache();
  std::lock_guard<std::mutex> hold(kept.lock);
  while (blocks_) {
    void* before = *static_cast<void**>(blocks_);
    if (kept.blocks.size() < kKeptBlocks) kept.blocks.push_back(blocks_);
    else ::operator delete(blocks_);
    blocks_ = before;
  }
}

void* EntityArena::allocateApart(size_t bytes) {
  if (bytes > kLargest) {
    void* object = ::operator new(bytes);
    ++made_;
    return object;
  }
  if (static_cast<size_t>(limit_ - cursor_) < bytes) {
    void* block = takeBlock(kBlock);
    *static_cast<void**>(block) = blocks_;
    blocks_ = block;
    cursor_ = static_cast<char*>(block) + roundedUp(sizeof(void*));
    limit_ = static_cast<char*>(block) + kBlock;
  }
  void* object = cursor_;
  cursor_ += bytes;
  ++made_;
  return object;
}

void EntityArena::deallocate(void* object, size_t bytes) noexcept {
  if (roundedUp(bytes) > kLargest) ::operator delete(object);
  drop(1);
}

void EntityArena::release() { drop(kHeld - made_); }

void EntityArena::drop(size_t count) noexcept {
  if (holds_.fetch_sub(count, std::memory_order_acq_rel) == count) delete this;
}

EntityArena* CurrentArena() { return tCurrent; }

ArenaScope::ArenaScope(EntityArena* arena) : saved_(tCurrent) { tCurrent = arena; }

ArenaScope::~ArenaScope() { tCurrent = saved_; }

}  // namespace IfcFrontEnd
