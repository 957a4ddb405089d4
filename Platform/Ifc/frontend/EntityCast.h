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

// Values by vtable pointer: an open-addressing table that only grows, kept per thread by its users.
template <typename Value>
class VtableTable {
 public:
  const Value* find(const void* vtable) const {
    if (slots_.empty()) return nullptr;
    for (size_t at = hash(vtable);; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.vtable == vtable) return &slot.value;
      if (!slot.vtable) return nullptr;
    }
  }

  void add(const void* vtable, Value value) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    size_t at = hash(vtable);
    while (slots_[at].vtable) at = (at + 1) & mask_;
    slots_[at] = Slot{vtable, value};
    ++count_;
  }

 private:
  struct Slot {
    const void* vtable = nullptr;
    Value value{};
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
      if (slot.vtable) add(slot.vtable, slot.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// An object's vtable pointer: it tells the object's complete class and which of its parts the pointer points at
// (the vtable holds the part's offset in the whole), and those decide a dynamic_cast's outcome.
template <typename S>
const void* VtableOf(S* object) {
  static_assert(std::is_polymorphic_v<S>);
  return *reinterpret_cast<const void* const*>(object);
}

// Where a T lies from an object of a given vtable; kNoCast when it has none.
constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;

}  // namespace detail

// dynamic_cast<T*>(object), for a polymorphic S.
template <typename T, typename S>
T* EntityCast(S* object) {
  if (!object) return nullptr;
  using Bytes = std::conditional_t<std::is_const_v<S>, const char, char>;
  const void* vtable = detail::VtableOf(object);
  thread_local detail::VtableTable<std::ptrdiff_t> offsets;
  detail::VtableTable<std::ptrdiff_t>& table = offsets;
  if (const std::ptrdiff_t* known = table.find(vtable))
    return *known == detail::kNoCast ? nullptr : reinterpret_cast<T*>(reinterpret_cast<Bytes*>(object) + *known);
  T* cast = dynamic_cast<T*>(object);
  table.add(vtable, cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : detail::kNoCast);
  return cast;
}

// dynamic_pointer_cast<T>(object): the result shares the object's ownership.
template <typename T, typename S>
std::shared_ptr<T> EntityPointerCast(const std::shared_ptr<S>& object) {
  T* cast = EntityCast<T>(object.get());
  return cast ? std::shared_ptr<T>(object, cast) : nullptr;
}

}  // namespace IfcFrontEnd
