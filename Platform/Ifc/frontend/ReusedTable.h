#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace IfcFrontEnd {

// A table from keys to values by open addressing, emptied in constant time between meshes: a slot counts only
// when it was written in the current round.
template <typename Key, typename Value, typename Hash>
class ReusedTable {
 public:
  // Starts a round for up to `count` keys.
  void reset(size_t count) {
    size_t wanted = 16;
    while (wanted < 2 * count) wanted <<= 1;
    if (wanted > slots_.size() || round_ == ~0u) {
      slots_.assign(std::max(wanted, slots_.size()), Slot{});
      round_ = 0;
    }
    ++round_;
  }

  // Stores value under key unless the key is there already.
  void insert(const Key& key, const Value& value) {
    Slot& slot = slotOf(key);
    if (slot.round == round_) return;
    slot = Slot{key, value, round_};
  }

  const Value* find(const Key& key) const {
    const Slot& slot = const_cast<ReusedTable*>(this)->slotOf(key);
    return slot.round == round_ ? &slot.value : nullptr;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    unsigned round = 0;
  };

  // The slot holding key, or the empty one where it would go.
  Slot& slotOf(const Key& key) {
    const size_t mask = slots_.size() - 1;
    for (size_t at = Hash()(key) & mask;; at = (at + 1) & mask)
      if (slots_[at].round != round_ || slots_[at].key == key) return slots_[at];
  }

  std::vector<Slot> slots_;
  unsigned round_ = 0;
};

inline size_t MixPointer(const void* pointer) {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
  return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20);
}

struct PointerHash {
  size_t operator()(const void* pointer) const { return MixPointer(pointer); }
};

}  // namespace IfcFrontEnd
