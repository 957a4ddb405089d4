// Field-level reading and writing of ACIS data in its two forms, SAT text and SAB binary.
#pragma once

#include "AcisEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ACIS
{
class Entity;

namespace io
{

// Broken or unreadable ACIS data; File turns it into the library's exception with audit text.
class FormatError : public std::runtime_error
{
public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

// The one table of layout changes by save version: a field is read and written from the version named here on.
// Checked against real data of 1.05, 1.06, 6.0, 7.0 and 21.0 (save version 1900) and against records of 1.03, 2.0,
// 26.0 and 31.0 files; where data of the versions between was not at hand, the version is the first one the change
// is known to be in. Save versions are the release's digits (712: 7.1.2) up to the ASM numbering, from 20800 on.
enum : int
{
  kOldestVersion = 100,     // ACIS 1.0
  kEndMarker = 106,         // records run to "End-of-ACIS-data" (1.05 counts them in the header)
  kParamRanges = 106,       // parameter ranges of curves and surfaces ("I" or "F value"); the cone's u scale
  kLogicalWords = 200,      // logicals as words (1.06 writes 0 and 1, range ends excepted); header lines 2 and 3
  kEdgeParams = 200,        // edge parameters and convexity text; wire pointers of shells and subshells
  kAtStrings = 700,         // strings as "@len text"; the entity history id
  kPatternHolder = 700,     // a pointer after the history id on geometry and topology records
  kConeSense = 700,         // the cone's u sense word ("forward"/"reversed")
  kPatternIndex = 1000,     // an integer before that pointer
  kBoxes = 1000,            // cached bounding boxes of topology
  kHeaderTag = 2200,        // a logical and a string after the unit line, where the data has them (26.0, 31.0)
  kNewestKnown = 3300,      // the newest release whose layout is known; later ones (to 20799) read as this one
  kAsmHeader = 20800,       // asmheader record and "End-of-ASM-data"
  kMaxVersion = 99999
};

// Versions that are read and written: 1.0 on, those past the newest known with its layout.
bool isKnownVersion(int version);

// The largest coordinate, length or parameter of geometry taken: far past what double precision resolves at any
// tolerance a writer gives (a model ten digits across), and small enough that its squares and sums stay finite.
constexpr double kLargestMeasure = 1e12;
// A version past the newest whose layout is known (read and written as that one, with a warning on reading).
bool isNewerThanKnown(int version);

// Zero bytes that follow the data given to a reader: text is scanned up to a zero.
constexpr size_t kDataPadding = 8;

namespace text
{
// ' ', '\t', '\n', '\v', '\f', '\r' by their bits.
constexpr uint64_t kSpaces = 1ull << '\t' | 1ull << '\n' | 1ull << '\v' | 1ull << '\f' | 1ull << '\r' | 1ull << ' ';

// The separators by byte: one load tells a byte, where the bits take a comparison and a shift.
struct SpaceTable
{
  bool is[256] = {};
  constexpr SpaceTable()
  {
    for (unsigned c = 0; c <= ' '; ++c)
      is[c] = (kSpaces >> c) & 1;
  }
};
inline constexpr SpaceTable kSpaceTable{};

inline bool isSpace(char c)
{
  return kSpaceTable.is[static_cast<unsigned char>(c)];
}

// Past the separators at p: mostly one space, told by a branch that is nearly always right (a sum would make each
// field wait for the byte before it).
inline const char* pastSpaces(const char* p)
{
  if (*p == ' ')
    ++p;
  if (static_cast<unsigned char>(*p) <= ' ')
    while (isSpace(*p))
      ++p;
  return p;
}

// A separator, or the zero that follows the data (or lies inside it).
inline bool isSpaceOrZero(char c)
{
  const unsigned u = static_cast<unsigned char>(c);
  return u <= ' ' && (((kSpaces | 1) >> u) & 1);
}

// What the reader takes for the start of a record's type: a letter or an underscore.
inline bool startsTypeName(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The end of the token at p, telling whether it holds a NUL byte (end: the end of the data, followed by zeros).
// Eight bytes are looked at together for one of the control characters, among which are the separators and the
// zero: the end of a type name or a word is found without a branch per byte, which would be mispredicted at the end
// of each.
inline const char* tokenEnd(const char* p, const char* end, bool& zero)
{
  const char* q = p;
  zero = false;
  for (;;)
  {
    uint64_t x;
    std::memcpy(&x, q, sizeof x);
    const uint64_t low = (x - 0x2121212121212121ull) & ~x & 0x8080808080808080ull;
    if (!low)
    {
      q += 8;
      continue;
    }
    q += unsigned(__builtin_ctzll(low)) >> 3;
    if (!isSpaceOrZero(*q))
      ++q;
    else if (*q || q >= end)
      return q;
    else
    {
      zero = true;
      ++q;
    }
  }
}

// Whether the token at p is the word w of n letters (end: the end of the data, followed by zeros). Compared byte by
// byte, so that nothing past the first zero is read.
inline bool wordAt(const char* p, const char* end, const char* w, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    if (p[i] != w[i])
      return false;
  return isSpace(p[n]) || p + n == end;
}

// A pointer "$N" or "$-1" read where it lies whole, leaving text past it; false leaves text at the pointer, past the
// spaces before it, for the careful read.
inline bool plainPointerAt(const char*& text, const char* end, int64_t& index)
{
  const char* p = pastSpaces(text);
  text = p;
  if (*p != '$')
    return false;
  // No target, the commonest pointer.
  if (p[1] == '-' && p[2] == '1' && (isSpace(p[3]) || p + 3 == end))
  {
    text = p + 3;
    index = -1;
    return true;
  }
  // An index has few digits: read one by one, they keep the registers free.
  const char* q = p + 1;
  uint64_t v = 0;
  for (unsigned d; (d = unsigned(*q - '0')) < 10; ++q)
    v = v * 10 + d;
  if (q - p > 1 && q - p <= 19 && (isSpace(*q) || q == end))
  {
    text = q;
    index = int64_t(v);
    return true;
  }
  return false;
}
} // namespace text

// How often a byte occurs in the data.
size_t countByte(const void* data, size_t size, unsigned char byte);

enum class Kind : uint8_t
{
  Terminator,  // '#': end of record
  Pointer,
  Integer,
  Double,
  Logical,     // binary true/false
  Enum,        // binary enumeration value
  Word,        // text word (SAT) or identifier (SAB)
  String,
  SubBegin,    // '{'
  SubEnd,      // '}'
  Position,
  Vector,
  EndOfInput
};

// One field of a record, as kept for records this library does not interpret.
struct Token
{
  Kind kind = Kind::Integer;
  int64_t i = 0;       // pointer index, integer, logical, enum value
  double d[3] = {0, 0, 0};
  std::string s;       // word, string
  Entity* target = nullptr;  // resolved pointer

  static Token integer(int64_t v) { Token t; t.kind = Kind::Integer; t.i = v; return t; }
  static Token real(double v) { Token t; t.kind = Kind::Double; t.d[0] = v; return t; }
  static Token word(const std::string& w) { Token t; t.kind = Kind::Word; t.s = w; return t; }
  static Token pointer(Entity* e) { Token t; t.kind = Kind::Pointer; t.i = -1; t.target = e; return t; }
  static Token sub(bool begin) { Token t; t.kind = begin ? Kind::SubBegin : Kind::SubEnd; return t; }
};
typedef std::vector<Token> TokenList;

// Fields kept as read (tails, subtype data), packed: a tag byte per field and its value in the bytes it needs. A few
// bytes of fields without pointers are held in place of the block pointer; others in one block, pointer targets in an
// array of their own at its start, in order. A target is the record index until pointers are resolved.
class PackedTokens
{
public:
  PackedTokens() = default;
  PackedTokens(const PackedTokens&) = delete;
  PackedTokens& operator=(const PackedTokens&) = delete;
  PackedTokens(PackedTokens&& other) noexcept : m_word(other.m_word) { other.m_word = 0; }
  PackedTokens& operator=(PackedTokens&& other) noexcept;
  ~PackedTokens();

  void push(const Token& t);
  // The same, field by field, for readers that pack what they read without making a token.
  void pushInteger(Kind kind, int64_t v)  // Integer or Enum
  {
    unsigned char* p = grow(11);
    *p = static_cast<unsigned char>(kind);
    // Zigzag: small magnitudes of either sign take one byte.
    rep()->size += uint32_t(1 + putVarintAt(p + 1, (uint64_t(v) << 1) ^ uint64_t(v >> 63)));
    ++rep()->count;
  }
  void pushDouble(double v);
  void pushTriple(Kind kind, const double v[3]);  // Position or Vector
  void pushText(Kind kind, std::string_view s);   // Word or String
  void pushLogical(bool v);
  void pushPointerIndex(int64_t index);
  void pushMark(Kind kind);  // SubBegin, SubEnd
  // Fields packed in place by a reader: room for n more bytes, then the bytes and fields written there kept.
  unsigned char* room(size_t n) { return grow(n); }
  void keep(size_t bytes, size_t fields)
  {
    rep()->size += uint32_t(bytes);
    rep()->count += uint32_t(fields);
  }
  void append(const PackedTokens& other);
  bool empty() const { return size() == 0; }
  size_t size() const
  {
    if (isInline())
      return (m_word >> 1) & 0xF;
    return m_word ? rep()->count : 0;
  }
  // Empties the list, keeping its block for the next fields.
  void clear()
  {
    if (isInline())
      m_word = 0;
    else if (m_word)
      rep()->count = rep()->size = rep()->pointers = 0;
  }
  // Takes the fields of another list, held in place or in a block of the size they need (from the arena when one is
  // given).
  void assignExact(const PackedTokens& other, EntityArena* arena = nullptr);
  void assign(const TokenList& list);
  TokenList unpack() const;
  // Calls fn(const Token&) for each field in order.
  template <class Fn> void forEach(Fn fn) const
  {
    const unsigned char* bytes = data();
    Entity* const* targets = isInline() || !m_word ? nullptr : rep()->targets();
    const size_t n = byteSize();
    size_t pos = 0, target = 0;
    Token t;
    while (pos < n)
    {
      decode(bytes, targets, pos, target, t);
      fn(t);
    }
  }
  // Calls fn(Entity** slot, int64_t index) for each pointer that holds a record index, reading nothing else.
  template <class Fn> void forEachPointerIndex(Fn fn)
  {
    if (isInline() || !m_word || rep()->pointers == 0)
      return;
    Entity** targets = rep()->targets();
    const unsigned char* bytes = data();
    const size_t n = byteSize();
    size_t pos = 0, target = 0;
    while (pos < n)
    {
      int64_t index;
      if (skip(bytes, pos, index))
      {
        if (index >= 0 && !targets[target])
          fn(&targets[target], index);
        ++target;
      }
    }
  }

private:
  // The block: this header, the pointer targets, then the field bytes.
  struct alignas(sizeof(void*)) Rep
  {
    uint32_t count;      // fields
    uint32_t size;       // bytes used
    uint32_t capacity;   // bytes
    uint32_t pointers;   // targets used
    uint32_t pointerCapacity;
    Entity** targets() { return reinterpret_cast<Entity**>(this + 1); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(targets() + pointerCapacity); }
  };
  static_assert(sizeof(Rep) % sizeof(void*) == 0, "targets follow the header aligned");
  // Held in place: the low byte of the word is 1, the count (4 bits) and the size (3 bits); the bytes follow it.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && sizeof(uintptr_t) == 8, "fields held in the word");
  static constexpr size_t kInlineBytes = 7, kInlineCount = 15;

  bool isInline() const { return m_word & 1; }
  Rep* rep() const { return reinterpret_cast<Rep*>(m_word); }
  const unsigned char* data() const
  {
    if (isInline())
      return reinterpret_cast<const unsigned char*>(&m_word) + 1;
    return m_word ? rep()->bytes() : nullptr;
  }
  size_t byteSize() const
  {
    if (isInline())
      return size_t(m_word >> 5) & 7;
    return m_word ? rep()->size : 0;
  }
  static void decode(const unsigned char* bytes, Entity* const* targets, size_t& pos, size_t& target, Token& t);
  // Steps over one field; true for a pointer, with its index (-1 for one stored as a target).
  static bool skip(const unsigned char* bytes, size_t& pos, int64_t& index);
  // Room in a block for n more bytes and p more targets; the bytes to write into.
  unsigned char* grow(size_t n, size_t p = 0)
  {
    if (!m_word || isInline() || rep()->capacity - rep()->size < n || rep()->pointerCapacity - rep()->pointers < p)
      reserve(n, p);
    return rep()->bytes() + rep()->size;
  }
  void reserve(size_t n, size_t p);
  void put(const void* p, size_t n)
  {
    std::memcpy(grow(n), p, n);
    rep()->size += uint32_t(n);
  }
  void putByte(unsigned char b)
  {
    *grow(1) = b;
    ++rep()->size;
  }
  void putVarint(uint64_t v)
  {
    unsigned char* out = grow(10);
    rep()->size += uint32_t(putVarintAt(out, v));
  }
  // Writes v at out (room for 10 bytes): the bytes written.
  static size_t putVarintAt(unsigned char* out, uint64_t v)
  {
    unsigned char* p = out;
    while (v >= 0x80)
    {
      *p++ = static_cast<unsigned char>(v | 0x80);
      v >>= 7;
    }
    *p++ = static_cast<unsigned char>(v);
    return size_t(p - out);
  }
  void putTarget(Entity* e)
  {
    grow(0, 1);
    rep()->targets()[rep()->pointers++] = e;
  }
  void release();
  uintptr_t m_word = 0;  // null, a block, or fields in place
};

bool sameToken(const Token& a, const Token& b, double tol);

// Logical words known in both forms; unknown words in uninterpreted records stay words.
bool logicalWordValue(const std::string& word, bool& value);

struct Header
{
  int version = 700;
  // The logical and string after the unit line of the later versions, kept as read.
  bool hasTag = false;
  bool tagFlag = false;
  std::string tagText;
  int64_t recordCount = 0;
  int64_t bodyCount = 0;
  int64_t flags = 0;
  std::string product;
  std::string acisVersion;
  std::string date;
  double mmPerUnit = 1.0;
  double resabs = 1e-6;
  double resnor = 1e-10;
  bool hasUnits = true;
};

// A kind of pointer field. A target is taken when it has one of the kind bits of mask (any entity for ~0u), or, for
// kinds without bits of their own, when accepts answers true; store writes it as the field's class. Kinds are
// numbered: the kind bit's position for the classes that have one, then the kinds without a class.
struct PointerKind
{
  uint32_t mask;
  bool (*accepts)(const Entity* e);
  void (*store)(void* slot, Entity* e);
  const char* expected;
  uint16_t id;

  // Stores the target given its kind bits; false (null stored) when it is of another kind.
  bool assign(void* slot, Entity* e, uint32_t kinds) const
  {
    if (e && mask != ~0u && !(mask ? (kinds & mask) != 0 : accepts(e)))
    {
      *static_cast<Entity**>(slot) = nullptr;
      return false;
    }
    store(slot, e);
    return true;
  }
};
enum : uint16_t
{
  kAnyEntityKind = 32,
  kWireKind,
  kCoedgeOwnerKind,
  kSubshellParentKind,
  kPointerKindCount
};

template <class T> void storeAs(void* slot, Entity* e)
{
  *static_cast<T**>(slot) = static_cast<T*>(e);
}

constexpr uint16_t kindBitId(uint32_t kind)
{
  uint16_t n = 0;
  while (kind != ~0u && !(kind & 1u))
    kind >>= 1, ++n;
  return kind == ~0u ? uint16_t(kAnyEntityKind) : n;
}

// The kinds of pointers left to resolve, by number (each number is one kind throughout the process).
void registerKind(const PointerKind& kind);
const PointerKind& kindOf(uint16_t id);

template <class T> const PointerKind& pointerKindOf()
{
  static const PointerKind kind{T::kKind, nullptr, &storeAs<T>, T::typeName(), kindBitId(T::kKind)};
  return kind;
}

// Sequential reader of one block. Typed reads fail with FormatError when the data does not fit.
class Reader
{
public:
  explicit Reader(size_t inputSize);
  virtual ~Reader();
  size_t inputSize() const { return m_inputSize; }
  // Where the entities of the block and what they keep are allocated; null for the heap.
  EntityArena* arena() const { return m_arena; }
  void setArena(EntityArena* arena) { m_arena = arena; }
  // Room for the bookkeeping of about this many records of a block, so that it rarely grows while reading.
  void expectRecords(size_t records);

  int version() const { return m_version; }
  void setVersion(int v) { m_version = v; }

  // Block structure.
  virtual bool readHeader(Header& h) = 0;  // false when the data does not start like ACIS data
  // Starts the next record: false at the end marker (consumed) or at the end of input. The name stays valid until
  // the next call.
  virtual bool beginRecord(std::string_view& typeName) = 0;
  // The same, stepping over sections of roll-back history (not kept; skipped set when there was one). A text record
  // that starts with its type name is begun here, without a call.
  bool beginEntityRecord(std::string_view& typeName, bool& skipped)
  {
    if (m_text)
    {
      const char* p = text::pastSpaces(m_text);
      m_text = p;
      // Neither the end marker nor the start of history.
      const char c = *p;
      if (p < m_textEnd && c != 'E' && c != 'B' && text::startsTypeName(c))
      {
        bool zero;
        const char* e = text::tokenEnd(p, m_textEnd, zero);
        if (!zero)
        {
          typeName = std::string_view(p, size_t(e - p));
          m_text = e;
          return true;
        }
      }
    }
    return beginEntityRecordOfForm(typeName, skipped);
  }
  // A reader of the same block from its start; null for readers that cannot start again.
  virtual Reader* anew() const = 0;
  virtual bool atEndOfInput() = 0;
  virtual size_t consumed() const = 0;
  // About how many records the rest of the data holds, counted by their ends (a few more where the same mark lies
  // inside fields).
  virtual size_t recordBound() const = 0;
  bool sawEndMarker() const { return m_sawEndMarker; }

  // Fields. The commonest forms of text fields are read here, without a call; the rest by the form's reader.
  virtual Kind peek() = 0;
  int64_t readInteger()
  {
    if (m_text)
    {
      const char* p = text::pastSpaces(m_text);
      m_text = p;
      // No history id, the commonest integer; a lone digit.
      if (p[0] == '-' && p[1] == '1' && (text::isSpace(p[2]) || p + 2 == m_textEnd))
      {
        m_text = p + 2;
        return -1;
      }
      const unsigned digit = unsigned(*p - '0');
      if (digit < 10 && text::isSpace(p[1]))
      {
        m_text = p + 1;
        return digit;
      }
    }
    return readIntegerOfForm();
  }
  double readDouble()
  {
    if (m_text)
    {
      const char* p = text::pastSpaces(m_text);
      m_text = p;
      // A lone digit, as directions and scales mostly are.
      const unsigned digit = unsigned(*p - '0');
      if (digit < 10 && text::isSpace(p[1]))
      {
        m_text = p + 1;
        return double(digit);
      }
    }
    return readDoubleOfForm();
  }
  int64_t readPointerIndex()
  {
    int64_t index;
    if (m_text && text::plainPointerAt(m_text, m_textEnd, index))
      return index;
    return readPointerIndexOfForm();
  }
  virtual std::string readString() = 0;
  // The words are literals: text compares them without a call.
  template <size_t F, size_t T> bool readLogical(const char (&falseWord)[F], const char (&trueWord)[T])
  {
    if (m_text)
    {
      const char* p = text::pastSpaces(m_text);
      m_text = p;
      // 0 and 1 in the versions that wrote them.
      if (m_version < kLogicalWords && (*p == '0' || *p == '1') && (text::isSpace(p[1]) || p + 1 == m_textEnd))
      {
        m_text = p + 1;
        return *p == '1';
      }
      if (text::wordAt(p, m_textEnd, falseWord, F - 1))
      {
        m_text = p + F - 1;
        return false;
      }
      if (text::wordAt(p, m_textEnd, trueWord, T - 1))
      {
        m_text = p + T - 1;
        return true;
      }
    }
    return readLogicalOfForm(falseWord, trueWord);
  }
  // Whether the next field is one of the two words, for fields that some writers leave out; forms that cannot
  // tell a word from another logical (SAB) answer false.
  virtual bool peekWord(const char*, const char*) { return false; }
  virtual int readEnum(const char* const* words, int count) = 0;
  virtual void readTriple(double v[3]) = 0;
  // The numbers of geometry: refused where not finite or larger than kLargestMeasure, naming the record.
  double readMeasure()
  {
    const double v = readDouble();
    if (!(std::fabs(v) <= kLargestMeasure))
      failMeasure(v);
    return v;
  }
  void readMeasures(double v[3])
  {
    readTriple(v);
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(v[i]) <= kLargestMeasure))
        failMeasure(v[i]);
  }
  [[noreturn]] void failMeasure(double v) const;
  virtual Token readToken() = 0;
  void endRecord()
  {
    if (m_text)
    {
      const char* p = text::pastSpaces(m_text);
      m_text = p;
      if (*p == '#')
      {
        m_text = p + 1;
        return;
      }
    }
    endRecordOfForm();
  }
  virtual std::string where() const = 0;

  bool atTerminator()
  {
    if (m_text)
    {
      const char* p = text::pastSpaces(m_text);
      m_text = p;
      if (*p == '#')
        return true;
      if (p < m_textEnd)
        return false;
    }
    return atTerminatorOfForm();
  }
  // A number, or a triple stored as one field.
  bool peekNumber()
  {
    Kind k = peek();
    return k == Kind::Integer || k == Kind::Double || k == Kind::Position || k == Kind::Vector;
  }
  int readInt() { return checkedInt(readInteger()); }
  // A subtype block "{ ... }" with references to earlier blocks replaced by copies.
  void readSubtype(PackedTokens& out);
  // Whatever is left of the record, kept whole; or read and checked, and not kept.
  void readRest(PackedTokens& out);
  void skipRest();
  // The next field, added to a packed list.
  virtual void readInto(PackedTokens& out) { out.push(readToken()); }
  // The same for pointers, numbers, strings and words in their common form, up to `most` of them in a row: how many
  // were read (at the first other field, or anything else, it stops having read nothing of it).
  virtual size_t readPlainFields(PackedTokens&, size_t /*most*/) { return 0; }

  // A record read before, as a pointer field names it: its entity and kinds, unless its kind is refused here.
  uint32_t kindsOfReadRecord(int64_t index, Entity*& target)
  {
    target = (*m_records)[size_t(index)];
    const uint32_t kinds = m_recordKinds ? (*m_recordKinds)[size_t(index)] : target->kinds();
    if (kinds & m_refusedKinds)
      failRefused(m_record, m_records, index);
    return kinds;
  }
  template <class T> void readPtr(T*& slot)
  {
    const int64_t index = readPointerIndex();
    // No target, or a record read before: stored at once, its class known here.
    if (index < 0)
    {
      slot = nullptr;
      return;
    }
    if (index < m_record && m_records)
    {
      Entity* target = nullptr;
      const uint32_t kinds = kindsOfReadRecord(index, target);
      if (T::kKind != ~0u && !(kinds & T::kKind))
      {
        slot = nullptr;
        failKind(m_record, m_records, index, target, pointerKindOf<T>());
      }
      slot = static_cast<T*>(target);
      return;
    }
    keepPointer(&slot, index, pointerKindOf<T>());
  }
  // A pointer field of the entity being read (or, outside a block, of any object), checked against the kind when
  // pointers are resolved: at once when it names a record read before, else at the end. Until then the slot holds
  // the record index.
  void readPtrAs(void* slot, const PointerKind& kind) { keepPointer(slot, readPointerIndex(), kind); }
  // The same for a pointer whose index was read before its slot was at hand.
  void keepPointer(void* slot, int64_t index, const PointerKind& kind)
  {
    if (index < 0)
    {
      *static_cast<Entity**>(slot) = nullptr;
      return;
    }
    if (index < m_record && m_records)
    {
      Entity* target = nullptr;
      const uint32_t kinds = kindsOfReadRecord(index, target);
      if (!kind.assign(slot, target, kinds))
        failKind(m_record, m_records, index, target, kind);
      return;
    }
    registerKind(kind);
    storeIndex(slot, index);
    // Fields of the entity being read are kept by their offset in it (resolved through the record's entity).
    const ptrdiff_t offset = static_cast<char*>(slot) - reinterpret_cast<char*>(m_entity);
    if (m_nearOpen && offset >= INT16_MIN && offset <= INT16_MAX && m_nearCount.back() < UINT8_MAX)
    {
      m_near.push_back(NearFixup{int16_t(offset), kind.id});
      ++m_nearCount.back();
    }
    else
      m_far.push_back(FarFixup{slot, m_record, kind.id});
  }
  // Pointer tokens of a list at its final place resolve with the fields.
  void registerPointers(PackedTokens& list);

  // The block's entities read so far and their kind bits (null: the entities' own), by record, for pointers to
  // resolve as they are read; refused: kind bits of records that no pointer may name.
  void resolveAsRead(const std::vector<Entity*>* records, const std::vector<uint32_t>* kinds, uint32_t refused)
  {
    m_records = records;
    m_recordKinds = kinds;
    m_refusedKinds = refused;
  }
  // Numbers the records of a block: fields read until endEntity belong to record `record`, entity e.
  void beginEntity(int64_t record, std::string_view typeName, Entity* e)
  {
    m_record = record;
    m_recordType = typeName;
    m_entity = e;
    m_nearOpen = false;
    if (record >= 0 && uint64_t(record) == m_nearCount.size())
    {
      m_nearCount.push_back(0);
      m_nearOpen = e != nullptr;
    }
  }
  void endEntity()
  {
    m_record = -1;
    m_recordType = std::string_view();
    m_entity = nullptr;
    m_nearOpen = false;
  }
  // Stores the target of every pointer read: lookup(index, record, kinds) answers the entity an index names and
  // its kind bits (it throws when none); a target of the wrong kind fails naming the record. records are the
  // block's entities by record.
  template <class Lookup> void resolvePointers(const std::vector<Entity*>* records, Lookup lookup);

  // Fails naming the place and the record being read.
  [[noreturn]] void fail(const std::string& what) const;
  // The place of a record read earlier in this block ("line 12, face record"), found by reading the block again.
  std::string recordPlace(int64_t record, const std::string& typeName) const;
  // Guards counts read from the data against the size of the input.
  size_t checkedCount(int64_t n, size_t minBytesEach) const;

protected:
  // The reads of each form, for what the inline paths above leave.
  bool beginEntityRecordOfForm(std::string_view& typeName, bool& skipped);
  virtual int64_t readIntegerOfForm() = 0;
  virtual double readDoubleOfForm() = 0;
  virtual int64_t readPointerIndexOfForm() = 0;
  virtual bool readLogicalOfForm(const char* falseWord, const char* trueWord) = 0;
  virtual void endRecordOfForm() = 0;
  virtual bool atTerminatorOfForm() { return peek() == Kind::Terminator; }

  int checkedInt(int64_t v) const
  {
    if (v < INT32_MIN || v > INT32_MAX)
      failIntRange();
    return int(v);
  }
  [[noreturn]] void failIntRange() const;
  // The place of an offset as where() names it.
  virtual std::string placeOf(size_t offset) const { return "byte " + std::to_string(offset); }
  void readSubtypeBody(PackedTokens& out, int depth);
  // The fields of the record left up to its terminator, added to the scratch list.
  void readRestFields();
  [[noreturn]] void failKind(int64_t record, const std::vector<Entity*>* records, int64_t index, Entity* target,
                             const PointerKind& kind) const;

public:
  // Fails naming the record that points to a record no pointer may name.
  [[noreturn]] void failRefused(int64_t record, const std::vector<Entity*>* records, int64_t index) const;
  // The type of a record of the block: read before, or being read.
  std::string recordTypeName(int64_t record, const std::vector<Entity*>* records) const;

protected:

  static void storeIndex(void* slot, int64_t index) { std::memcpy(slot, &index, sizeof index); }
  static int64_t loadIndex(const void* slot)
  {
    int64_t index;
    std::memcpy(&index, slot, sizeof index);
    return index;
  }

  int m_version = 700;
  // The text reader's place and the end of its data; null for the other forms.
  const char* m_text = nullptr;
  const char* m_textEnd = nullptr;
  EntityArena* m_arena = nullptr;
  int64_t m_record = -1;
  std::string_view m_recordType;
  Entity* m_entity = nullptr;
  bool m_nearOpen = false;  // fields of m_entity are kept by offset
  const std::vector<Entity*>* m_records = nullptr;
  const std::vector<uint32_t>* m_recordKinds = nullptr;
  uint32_t m_refusedKinds = 0;
  size_t m_inputSize;
  size_t m_tokenBudget;
  bool m_sawEndMarker = false;
  // Pointer fields of the record's entity, by offset from it (4 bytes each), and any others by address.
  struct NearFixup
  {
    int16_t offset;
    uint16_t kind;
  };
  struct FarFixup
  {
    void* slot;
    int64_t record;
    uint16_t kind;
  };
  std::vector<NearFixup> m_near;
  std::vector<uint8_t> m_nearCount;  // per record: its near fixups, in record order
  std::vector<FarFixup> m_far;
  std::vector<PackedTokens> m_subtypes;
  PackedTokens m_scratch;  // a record's rest, read before it is kept
};

template <class Lookup> void Reader::resolvePointers(const std::vector<Entity*>* records, Lookup lookup)
{
  auto resolve = [&](void* slot, uint16_t kind, int64_t record) {
    const int64_t index = loadIndex(slot);
    uint32_t kinds = 0;
    Entity* target = lookup(index, record, kinds);
    const PointerKind& pointerKind = kindOf(kind);
    if (!pointerKind.assign(slot, target, kinds))
      failKind(record, records, index, target, pointerKind);
  };
  if (records)
  {
    const size_t n = std::min(records->size(), m_nearCount.size());
    const NearFixup* f = m_near.data();
    for (size_t rec = 0; rec < n; ++rec)
    {
      char* base = reinterpret_cast<char*>((*records)[rec]);
      for (const NearFixup* end = f + m_nearCount[rec]; f < end; ++f)
        resolve(base + f->offset, f->kind, int64_t(rec));
    }
  }
  for (const FarFixup& f : m_far)
    resolve(f.slot, f.kind, f.record);
  m_near.clear();
  m_far.clear();
}

// Reads fields back from a list of tokens (subtype data kept by an entity).
class TokenReader : public Reader
{
public:
  TokenReader(const TokenList& tokens, int version);
  bool readHeader(Header&) override { return false; }
  bool beginRecord(std::string_view&) override { return false; }
  bool atEndOfInput() override { return m_pos >= m_tokens.size(); }
  size_t consumed() const override { return m_pos; }
  size_t recordBound() const override { return 0; }
  Reader* anew() const override { return nullptr; }
  Kind peek() override;
  std::string readString() override;
  int readEnum(const char* const* words, int count) override;
  void readTriple(double v[3]) override;
  Token readToken() override;
  std::string where() const override;
  void expectSubBegin();
  void expectSubEnd();
  std::string readWord();

protected:
  int64_t readIntegerOfForm() override;
  double readDoubleOfForm() override;
  int64_t readPointerIndexOfForm() override;
  bool readLogicalOfForm(const char* falseWord, const char* trueWord) override;
  void endRecordOfForm() override;

private:
  const Token& next(const char* what);
  const TokenList& m_tokens;
  size_t m_pos = 0;
};

// Readers of the block that starts `start` bytes into a stream of `size` bytes, followed by kDataPadding zero bytes;
// places in errors (lines of SAT, bytes of SAB) count from the start of the stream.
Reader* newSatReader(const char* data, size_t size, size_t start = 0);
Reader* newSabReader(const unsigned char* data, size_t size, size_t start = 0);
// SAT or SAB by the first bytes; null when neither.
Reader* newReader(const unsigned char* data, size_t size, size_t start = 0);

// Sequential writer of one block.
class Writer
{
public:
  explicit Writer(int version) : m_version(version) {}
  virtual ~Writer() {}
  int version() const { return m_version; }

  virtual void writeHeader(const Header& h) = 0;
  virtual void beginRecord(std::string_view typeName, int64_t index) = 0;
  virtual void endRecord() = 0;
  virtual void writeEndMarker() = 0;

  virtual void writeInteger(int64_t v) = 0;
  virtual void writeDouble(double v) = 0;
  virtual void writePointerIndex(int64_t index) = 0;
  virtual void writeString(const std::string& s) = 0;
  virtual void writeLogical(bool v, const char* falseWord, const char* trueWord) = 0;
  // A logical that text writes as a word at every version (the ends of parameter ranges).
  virtual void writeLogicalWord(bool v, const char* falseWord, const char* trueWord)
  {
    writeLogical(v, falseWord, trueWord);
  }
  virtual void writeEnum(int v, const char* const* words, int count) = 0;
  virtual void writeTriple(const double v[3], bool position) = 0;
  virtual void writeWord(const std::string& w) = 0;
  virtual void writeSub(bool begin) = 0;
  // A string field of an uninterpreted record.
  virtual void writeTokenString(const std::string& s) { writeString(s); }
  void writeToken(const Token& t);
  void writeTokens(const TokenList& list);
  void writeTokens(const PackedTokens& list);
  void writePtr(const Entity* e);
  // Cached data (bounding boxes) is left out of the canonical form.
  virtual bool keepsCaches() const { return true; }

  // Maps an entity to its record index; throws FormatError for entities outside the block.
  virtual int64_t indexOf(const Entity* e) const = 0;

  // The bytes written, in order, as pieces of memory.
  template <class Fn> void forEachPiece(Fn fn) const
  {
    for (const Chunk& c : m_chunks)
      fn(c.bytes.get(), c.used);
  }
  size_t bytesWritten() const
  {
    size_t n = 0;
    for (const Chunk& c : m_chunks)
      n += c.used;
    return n;
  }

protected:
  // Room for n bytes at the end of what is written; commit(p) keeps what was put up to p.
  char* room(size_t n)
  {
    if (size_t(m_end - m_cur) < n)
      newChunk(n);
    return m_cur;
  }
  void commit(char* p)
  {
    m_cur = p;
    m_chunks.back().used = size_t(m_cur - m_chunks.back().bytes.get());
  }
  void put(const void* p, size_t n)
  {
    char* d = room(n);
    std::memcpy(d, p, n);
    commit(d + n);
  }
  void put(char c)
  {
    char* d = room(1);
    *d = c;
    commit(d + 1);
  }
  void put(std::string_view s) { put(s.data(), s.size()); }

  int m_version;

private:
  // Output grows by chunks, so that nothing written is copied again; chunks of megabytes lie on huge pages.
  struct ChunkFree
  {
    size_t granted;
    void operator()(char* p) const;
  };
  struct Chunk
  {
    std::unique_ptr<char[], ChunkFree> bytes;
    size_t used = 0;
  };
  void newChunk(size_t atLeast);
  std::vector<Chunk> m_chunks;
  char* m_cur = nullptr;
  char* m_end = nullptr;
};

// Writers whose indexOf is given by the caller.
Writer* newSatWriter(int version, int64_t (*indexOf)(const Entity*, const void*), const void* ctx);
Writer* newSabWriter(int version, int64_t (*indexOf)(const Entity*, const void*), const void* ctx);
// Collects tokens instead of bytes: the canonical form compared by isEqualTo.
class TokenWriter;
// Canonical lists leave cached data out; others keep every field for reading back.
Writer* newTokenWriter(int version, TokenList& out, int64_t (*indexOf)(const Entity*, const void*),
                       const void* ctx, bool canonical = true);

} // namespace io
} // namespace ACIS
