// Reading an IFC file into memory and checking it before IFC++ parses it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace IfcFrontEnd {

// The path as UTF-8, the form the file system takes.
std::string PathToUtf8(const std::wstring& path);

// Reads the whole file; false with a readable reason when it is missing, a folder, unreadable or empty.
bool ReadFileContent(const std::wstring& path, std::string& content, std::wstring& error);

// Asks the system to back a large buffer about to be written with large pages: the first touch of each small page
// costs more than writing it, and a file's text or one long string of it is hundreds of megabytes at most.
void AdviseLargePages(const void* data, size_t bytes);

// Where the parts of a checked file lie: the schema name between its quotes, the body of the DATA section
// (from just after "DATA;" to its "ENDSEC;").
struct StepLayout {
  size_t schemaBegin = 0, schemaEnd = 0;
  size_t dataBegin = 0, dataEnd = 0;
};

// Checks that content is a complete STEP physical file of an IFC schema that IFC++ reads (IFC2X3 or IFC4
// and their close relatives). IFC++ itself runs on the text without such checks, so a zip, a binary file,
// a truncated file or another STEP schema is turned away here. On success schema holds the schema name and
// layout, when given, where the parts lie.
bool CheckStepContent(const std::string& content, std::string& schema, std::wstring& error,
                      StepLayout* layout = nullptr);

// The position just past the quoted string or comment that starts at `at`, `at` itself when none starts
// there, npos when it does not end before `to`.
size_t SkipStringOrCommentAt(std::string_view text, size_t at, size_t to);

// The same, inline for the character-by-character scans of whole files, which mostly meet neither.
inline size_t SkipStringOrComment(std::string_view text, size_t at, size_t to) {
  const char c = at < text.size() ? text[at] : '\0';
  return c == '\'' || c == '"' || c == '/' ? SkipStringOrCommentAt(text, at, to) : at;
}

// Finds, from a position on, the next of the characters Cs in text[0, end): the scans of whole files stop only
// at a few characters, and testing 64 bytes at once passes over the rest several times faster than a byte at
// a time.
template <char... Cs>
class StepCharacterFinder {
 public:
  // Bytes up to `readable` (at least end) may be read, though only those before end are looked at.
  StepCharacterFinder(const char* text, size_t end, size_t readable = 0)
      : text_(text), end_(end), readable_(readable > end ? readable : end) {}

  // The first position at or after `at` holding one of Cs; end when none does.
  size_t next(size_t at) {
    while (at < end_) {
      if (at < base_ || at - base_ >= 64) {
        base_ = at;
        mask_ = maskAt(at);
      }
      const uint64_t rest = mask_ >> (at - base_);
      if (rest) return at + static_cast<size_t>(__builtin_ctzll(rest));
      at = base_ + 64;
    }
    return end_;
  }

  // The same for a scan that takes every stop in turn: from(at) sets where it goes on, take() answers the next
  // stop and passes it (end when none is left). Cheaper per stop than next(), which works out where it stands.
  // Its blocks start at multiples of 64, so that a scan that skips a string within a block keeps its mask.
  void from(size_t at) {
    if (at - base_ >= 64 || at < base_) {
      if (at >= end_) {
        base_ = at;
        mask_ = 0;
        return;
      }
      base_ = at & ~size_t{63};
      mask_ = maskAt(base_);
    }
    mask_ &= ~uint64_t{0} << (at - base_);
  }
  size_t take() {
    while (!mask_) {
      if (base_ >= end_ || end_ - base_ <= 64) return end_;
      base_ += 64;
      mask_ = maskAt(base_);
    }
    const size_t at = base_ + static_cast<size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  // Bit k set where text[at + k] is one of Cs, for the bytes before end.
  uint64_t maskAt(size_t at) const {
#if defined(__SSE2__)
    if (readable_ - at >= 64) {
      uint64_t mask = 0;
      for (int block = 0; block < 4; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at + 16 * block));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Cs)))), ...);
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hits))) << (16 * block);
      }
      return end_ - at >= 64 ? mask : mask & ((uint64_t{1} << (end_ - at)) - 1);
    }
#endif
    uint64_t mask = 0;
    for (size_t k = 0; k < 64 && at + k < end_; ++k) {
      const char c = text_[at + k];
      if (((c == Cs) || ...)) mask |= uint64_t{1} << k;
    }
    return mask;
  }

  const char* text_;
  size_t end_, readable_;
  size_t base_ = ~size_t{0};
  uint64_t mask_ = 0;
};

// A hash of a type name for the tables that look types up instance by instance: its length and its first and
// last eight characters tell IFC's names apart well enough, at a fraction of hashing every character.
struct StepTypeHash {
  size_t operator()(std::string_view name) const {
    uint64_t head = 0, tail = 0;
    if (name.size() >= 8) {
      std::memcpy(&head, name.data(), 8);
      std::memcpy(&tail, name.data() + name.size() - 8, 8);
    } else {
      std::memcpy(&head, name.data(), name.size());
    }
    const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail + name.size()) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
  }
};

// The type name of an instance, kept in the instance itself up to 48 characters (IFC's longest names have 46)
// and on the heap past that: the scan makes one for every instance of a file, where a string of that length
// would be allocated for most.
class StepTypeName {
 public:
  StepTypeName() = default;
  StepTypeName(std::string_view name) { assign(name); }
  StepTypeName(const StepTypeName& other) : StepTypeName() { assign(other); }
  // Only the characters in use are copied: lists of instances move each of theirs when they join or shift.
  StepTypeName(StepTypeName&& other) noexcept : size_(other.size_), heap_(std::move(other.heap_)) {
    if (!heap_) std::memcpy(inline_, other.inline_, size_);
    other.size_ = 0;
  }
  StepTypeName& operator=(const StepTypeName& other) {
    if (this != &other) assign(other);
    return *this;
  }
  StepTypeName& operator=(StepTypeName&& other) noexcept {
    if (this != &other) {
      heap_ = std::move(other.heap_);
      size_ = other.size_;
      if (!heap_) std::memcpy(inline_, other.inline_, size_);
      other.size_ = 0;
    }
    return *this;
  }
  StepTypeName& operator=(std::string_view name) {
    assign(name);
    return *this;
  }

  void assign(std::string_view name) {
    if (name.size() <= sizeof inline_) {
      heap_.reset();
      std::memcpy(inline_, name.data(), name.size());
    } else {
      heap_ = std::make_unique<std::string>(name);
    }
    size_ = name.size();
  }

  const char* data() const { return heap_ ? heap_->data() : inline_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  friend bool operator==(const StepTypeName& a, const StepTypeName& b) { return a.view() == b.view(); }
  friend bool operator==(const StepTypeName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(std::string_view a, const StepTypeName& b) { return a == b.view(); }
  friend bool operator!=(const StepTypeName& a, const StepTypeName& b) { return !(a == b); }
  friend bool operator!=(const StepTypeName& a, std::string_view b) { return !(a == b); }
  friend bool operator!=(std::string_view a, const StepTypeName& b) { return !(a == b); }

 private:
  char inline_[48];
  size_t size_ = 0;
  std::unique_ptr<std::string> heap_;
};

// One instance of the DATA section: `#id=TYPE(arguments);`, the type in capitals. Instances of another form
// (complex instances) have no type and an id of -1.
struct StepInstance {
  size_t begin = 0, end = 0;
  long long id = -1;
  StepTypeName type;
  size_t argumentsBegin = 0, argumentsEnd = 0;
  size_t argumentCount = 0;  // the values of the argument list, as SplitStepValues would give them
  // False when the instance does not end in a semicolon after its parentheses closed: an unclosed parenthesis
  // or a missing semicolon would take in the instances after it.
  bool closed = true;
  // The references in its arguments (outside strings and comments) that the scan listed, when it was asked to.
  uint32_t references = 0;
};

// An instance as error texts name it: #id=TYPE, or, when its head could not be read, the text before its
// arguments.
std::string StepInstanceName(std::string_view text, const StepInstance& instance);

// The instances of a checked file's DATA section, in file order; large files are read on `threads` threads
// (0: one per core). references, when given, gets the ids their arguments refer to (-1 for a '#' without an id),
// those of each instance (StepInstance::references of them) after those of the instances before it: the checks
// of the references need not pass over the text again.
std::vector<StepInstance> ReadStepInstances(const std::string& content, const StepLayout& layout,
                                            unsigned threads = 0, std::vector<long long>* references = nullptr);

// The number of each id's instance in a list of instances: a table when the ids are about as many as the
// instances, as files number them, a hash map otherwise.
class StepInstanceNumbers {
 public:
  explicit StepInstanceNumbers(const std::vector<StepInstance>& instances);

  // The number of the first instance with the id, kNone for none.
  uint32_t operator()(long long id) const {
    if (dense_) return static_cast<unsigned long long>(id) < table_.size() ? table_[static_cast<size_t>(id)] : kNone;
    return sparse(id);
  }

  static constexpr uint32_t kNone = ~0u;

 private:
  uint32_t sparse(long long id) const;

  bool dense_ = false;
  std::vector<uint32_t> table_;
  std::unordered_map<long long, uint32_t> map_;
};

// The comma-separated values of a parenthesised list, given without its parentheses; nested lists, typed
// values and strings stay whole.
std::vector<std::string_view> SplitStepValues(std::string_view list);

// The text without white space at either end.
std::string_view TrimStepSpace(std::string_view text);

// The id of a reference such as #12; -1 for anything else.
long long StepReferenceId(std::string_view value);

// The id of the reference whose '#' stands at `at` (one to 18 digits after it, -1 for none or more), and where
// its digits end: the scans read ids as they pass them.
inline size_t ReadStepReferenceAt(std::string_view text, size_t at, long long& id) {
  const char* const first = text.data() + at + 1;
  const char* const last = text.data() + text.size();
  const char* digit = first;
  // Unsigned, so that the value of too many digits wraps harmlessly before it is thrown away.
  unsigned long long value = 0;
  for (; digit < last && static_cast<unsigned char>(*digit - '0') < 10; ++digit) value = value * 10 + (*digit - '0');
  const size_t count = static_cast<size_t>(digit - first);
  id = count == 0 || count > 18 ? -1 : static_cast<long long>(value);
  return at + 1 + count;
}

}  // namespace IfcFrontEnd
