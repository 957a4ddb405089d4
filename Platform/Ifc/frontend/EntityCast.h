// dynamic_cast for IFC++'s objects, answered after the first time from a table of the vtables met. IFC++'s classes
// inherit many times over, virtually, across a shared library: a cast there walks the class graph and compares type
// names as strings, and costs, for each of a model's objects, as much as reading the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace IfcFrontEnd {

namespace detail {

// Where a T lies from an object of a given vtable, or that it has none. An object's vtable pointer tells its
// complete class and which of its parts the pointer points at (the vtable holds the part's offset in the whole), and
// those decide a dynamic_cast's outcome; a table is kept per cast and thread.
class CastOffsets {
 public:
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

  const std::ptrdiff_t* find(const void* vtable) const {
    if (slots_.empty()) return nullptr;
    for (size_t at = hash(vtable);; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.vtable == vtable) return &slot.offset;
      if (!slot.vtable) return nullptr;
    }
  }

  void add(const void* vtable, std::ptrdiff_t offset) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    size_t at = hash(vtable);
    while (slots_[at].vtable) at = (at + 1) & mask_;
    slots_[at] = Slot{vtable, offset};
    ++count_;
  }

 private:
  struct Slot {
    const void* vtable = nullptr;
    std::ptrdiff_t offset = 0;
  };

  size_t hash(const void* vtable) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(vtable));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 24) & mask_;
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 32 : 2 * slots_.size());
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.vtable) add(slot.vtable, slot.offset);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

}  // namespace detail

// dynamic_cast<T*>(object), for a polymorphic S.
template <typename T, typename S>
T* EntityCast(S* object) {
  static_assert(std::is_polymorphic_v<S>);
  if (!object) return nullptr;
  using Bytes = std::conditional_t<std::is_const_v<S>, const char, char>;
  const void* vtable = *reinterpret_cast<const void* const*>(object);
  thread_local detail::CastOffsets offsets;
  detail::CastOffsets& table = offsets;
  if (const std::ptrdiff_t* known = table.find(vtable))
    return *known == detail::CastOffsets::kNone ? nullptr
                                                : reinterpret_cast<T*>(reinterpret_cast<Bytes*>(object) + *known);
  T* cast = dynamic_cast<T*>(object);
  table.add(vtable, cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object)
                         : detail::CastOffsets::kNone);
  return cast;
}

// dynamic_pointer_cast<T>(object): the result shares the object's ownership.
template <typename T, typename S>
std::shared_ptr<T> EntityPointerCast(const std::shared_ptr<S>& object) {
  T* cast = EntityCast<T>(object.get());
  return cast ? std::shared_ptr<T>(object, cast) : nullptr;
}

}  // namespace IfcFrontEnd
