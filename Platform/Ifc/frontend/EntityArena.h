// Blocks of memory the entities a load reads straight from the text, and their values, are made in.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace IfcFrontEnd {

// Objects are placed one after the other in blocks and never freed one by one: the heap's making and freeing of
// a small file's thousands of entities and values cost about a quarter of its load, and giving the freed model's
// memory back to the system after each load made the next one fault its pages in again. The arena lives as long
// as its maker holds it or any object made in it lives; its blocks then go to a small cache the next load takes
// them from.
class EntityArena {
 public:
  // A new arena, held by the caller until release().
  static EntityArena* Create();
  EntityArena(const EntityArena&) = delete;
  EntityArena& operator=(const EntityArena&) = delete;

  // The maker's hold ends.
  void release();
  // Room for bytes, aligned for any object; only on the thread that holds the arena. Most objects fit the
  // current block, which is done here without a call.
  void* allocate(size_t bytes) {
    bytes = roundedUp(bytes);
    if (bytes > kLargest || static_cast<size_t>(limit_ - cursor_) < bytes) return allocateApart(bytes);
    void* object = cursor_;
    cursor_ += bytes;
    ++made_;
    return object;
  }
  // An object made by allocate(bytes) is gone; on any thread.
  void deallocate(void* object, size_t bytes) noexcept;

 private:
  EntityArena() = default;
  ~EntityArena();
  void drop(size_t count) noexcept;
  // Room for an object larger than kLargest, on the heap, or for one past the current block's end.
  void* allocateApart(size_t bytes);

  static constexpr size_t kBlock = 64 * 1024;
  // Larger objects are made on the heap on their own.
  static constexpr size_t kLargest = kBlock / 8;
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static size_t roundedUp(size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

  // The maker's hold counts as kHeld, so that objects can go before the maker has told how many it made.
  static constexpr size_t kHeld = size_t{1} << 62;
  std::atomic<size_t> holds_{kHeld};
  size_t made_ = 0;
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  void* blocks_ = nullptr;  // the newest block; each block begins with a pointer to the one before
};

// The arena objects made on this thread go to, null for the heap.
EntityArena* CurrentArena();

// Makes objects on this thread go to an arena while it lives.
class ArenaScope {
 public:
  explicit ArenaScope(EntityArena* arena);
  ~ArenaScope();
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  EntityArena* saved_;
};

template <typename T>
struct ArenaAllocator {
  using value_type = T;
  explicit ArenaAllocator(EntityArena* arena) noexcept : arena(arena) {}
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena(other.arena) {}
  T* allocate(size_t count) { return static_cast<T*>(arena->allocate(count * sizeof(T))); }
  void deallocate(T* object, size_t count) noexcept { arena->deallocate(object, count * sizeof(T)); }
  template <typename U>
  bool operator==(const ArenaAllocator<U>& other) const noexcept {
    return arena == other.arena;
  }
  template <typename U>
  bool operator!=(const ArenaAllocator<U>& other) const noexcept {
    return arena != other.arena;
  }
  EntityArena* arena;
};

// A shared object and its count of owners, in this thread's arena when it has one.
template <typename T, typename... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
  if (EntityArena* arena = CurrentArena())
    return std::allocate_shared<T>(ArenaAllocator<T>(arena), std::forward<Args>(args)...);
  return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace IfcFrontEnd
