// Shared parts of the readers and writers: tokens, subtype references, limits, token lists.
#include "AcisIO.h"
#include "AcisArena.h"
#include "AcisEntity.h"
#include "OdHugePages.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ACIS
{
namespace io
{

bool isKnownVersion(int version)
{
  return version >= kOldestVersion && version <= kMaxVersion;
}

bool isNewerThanKnown(int version)
{
  return version >= kNewestKnown + 100 && version < kAsmHeader;
}

size_t countByte(const void* data, size_t size, unsigned char byte)
{
  // Sixteen bytes compared at once, their counts summed in bytes before they can overflow.
  typedef unsigned char Lanes __attribute__((vector_size(16)));
  const unsigned char* p = static_cast<const unsigned char*>(data);
  size_t total = 0;
  while (size >= sizeof(Lanes))
  {
    const size_t blocks = std::min<size_t>(size / sizeof(Lanes), 255);
    Lanes sum = {};
    for (size_t i = 0; i < blocks; ++i)
    {
      Lanes x;
      std::memcpy(&x, p + i * sizeof(Lanes), sizeof(Lanes));
      sum -= (Lanes)(x == byte);
    }
    for (size_t k = 0; k < sizeof(Lanes); ++k)
      total += sum[k];
    p += blocks * sizeof(Lanes);
    size -= blocks * sizeof(Lanes);
  }
  for (; size; --size)
    total += *p++ == byte;
  return total;
}

bool logicalWordValue(const std::string& word, bool& value)
{
  static const char* const pairs[][2] = {
      {"F", "T"},           {"forward", "reversed"}, {"single", "double"}, {"out", "in"},
      {"no_rotate", "rotate"}, {"no_reflect", "reflect"}, {"no_shear", "shear"},
      {"forward_v", "reverse_v"}, {"F", "I"}};
  for (const auto& p : pairs)
  {
    if (word == p[0]) { value = false; return true; }
    if (word == p[1]) { value = true; return true; }
  }
  return false;
}

static bool sameDouble(double a, double b, double tol)
{
  if (a == b)
    return true;
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  double scale = std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= tol * scale;
}

bool sameToken(const Token& a, const Token& b, double tol)
{
  bool numA = a.kind == Kind::Integer || a.kind == Kind::Double;
  bool numB = b.kind == Kind::Integer || b.kind == Kind::Double;
  if (numA && numB)
  {
    double x = a.kind == Kind::Integer ? double(a.i) : a.d[0];
    double y = b.kind == Kind::Integer ? double(b.i) : b.d[0];
    return sameDouble(x, y, tol);
  }
  // A logical kept from binary data reads back from text as its word.
  bool value;
  if (a.kind == Kind::Logical && b.kind == Kind::Word)
    return logicalWordValue(b.s, value) && value == (a.i != 0);
  if (a.kind == Kind::Word && b.kind == Kind::Logical)
    return logicalWordValue(a.s, value) && value == (b.i != 0);
  if (a.kind != b.kind)
    return false;
  switch (a.kind)
  {
  case Kind::Pointer: case Kind::Integer: case Kind::Logical: case Kind::Enum:
    return a.i == b.i;
  case Kind::Double:
    return sameDouble(a.d[0], b.d[0], tol);
  case Kind::Position: case Kind::Vector:
    return sameDouble(a.d[0], b.d[0], tol) && sameDouble(a.d[1], b.d[1], tol) && sameDouble(a.d[2], b.d[2], tol);
  case Kind::Word: case Kind::String:
    return a.s == b.s;
  default:
    return true;
  }
}

// ---------------------------------------------------------------------------------------------

namespace
{
// Tags of packed fields: the kind, and for pointers whether the field holds a record index or a target.
enum PackedTag : unsigned char
{
  kPackedPointerIndex = 64,
  kPackedPointerTarget
};

uint64_t getVarint(const unsigned char* in, size_t& pos)
{
  uint64_t v = 0;
  for (int shift = 0;; shift += 7)
  {
    unsigned char b = in[pos++];
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80))
      return v;
  }
}

int64_t getSigned(const unsigned char* in, size_t& pos)
{
  uint64_t u = getVarint(in, pos);
  return int64_t(u >> 1) ^ -int64_t(u & 1);
}

uint64_t zigzag(int64_t v)
{
  return (uint64_t(v) << 1) ^ uint64_t(v >> 63);
}
} // namespace

PackedTokens& PackedTokens::operator=(PackedTokens&& other) noexcept
{
  if (this != &other)
  {
    release();
    m_word = other.m_word;
    other.m_word = 0;
  }
  return *this;
}

PackedTokens::~PackedTokens()
{
  release();
}

void PackedTokens::release()
{
  if (m_word && !isInline())
    EntityArena::release(rep());
  m_word = 0;
}

void PackedTokens::reserve(size_t n, size_t p)
{
  const bool held = m_word && !isInline();
  const size_t count = size(), size = byteSize(), pointers = held ? rep()->pointers : 0;
  size_t capacity = held ? rep()->capacity : 0, pointerCapacity = held ? rep()->pointerCapacity : 0;
  // Grows as a vector would: at least double of what is held.
  if (capacity - size < n)
    capacity = std::max(size + n, std::max<size_t>(2 * capacity, 48));
  if (pointerCapacity - pointers < p)
    pointerCapacity = std::max(pointers + p, 2 * pointerCapacity);
  if (capacity > UINT32_MAX || pointerCapacity > UINT32_MAX / sizeof(Entity*))
    throw std::bad_alloc();
  Rep* block = static_cast<Rep*>(
      EntityArena::allocateFrom(nullptr, sizeof(Rep) + pointerCapacity * sizeof(Entity*) + capacity));
  block->count = uint32_t(count);
  block->size = uint32_t(size);
  block->capacity = uint32_t(capacity);
  block->pointers = uint32_t(pointers);
  block->pointerCapacity = uint32_t(pointerCapacity);
  if (held)
    std::memcpy(block->targets(), rep()->targets(), pointers * sizeof(Entity*));
  if (size)
    std::memcpy(block->bytes(), data(), size);
  release();
  m_word = reinterpret_cast<uintptr_t>(block);
}

void PackedTokens::pushDouble(double v)
{
  unsigned char* p = grow(1 + sizeof(double));
  *p = static_cast<unsigned char>(Kind::Double);
  std::memcpy(p + 1, &v, sizeof(double));
  rep()->size += 1 + sizeof(double);
  ++rep()->count;
}

void PackedTokens::pushTriple(Kind kind, const double v[3])
{
  unsigned char* p = grow(1 + 3 * sizeof(double));
  *p = static_cast<unsigned char>(kind);
  std::memcpy(p + 1, v, 3 * sizeof(double));
  rep()->size += 1 + 3 * sizeof(double);
  ++rep()->count;
}

void PackedTokens::pushText(Kind kind, std::string_view s)
{
  unsigned char* p = grow(11 + s.size());
  *p = static_cast<unsigned char>(kind);
  const size_t head = 1 + putVarintAt(p + 1, s.size());
  std::memcpy(p + head, s.data(), s.size());
  rep()->size += uint32_t(head + s.size());
  ++rep()->count;
}

void PackedTokens::pushLogical(bool v)
{
  unsigned char* p = grow(2);
  p[0] = static_cast<unsigned char>(Kind::Logical);
  p[1] = v;
  rep()->size += 2;
  ++rep()->count;
}

void PackedTokens::pushPointerIndex(int64_t index)
{
  unsigned char* p = grow(11, 1);
  *p = kPackedPointerIndex;
  Rep* r = rep();
  r->size += uint32_t(1 + putVarintAt(p + 1, zigzag(index)));
  r->targets()[r->pointers++] = nullptr;
  ++r->count;
}

void PackedTokens::pushMark(Kind kind)
{
  putByte(static_cast<unsigned char>(kind));
  ++rep()->count;
}

void PackedTokens::push(const Token& t)
{
  switch (t.kind)
  {
  case Kind::Pointer:
    if (!t.target)
      return pushPointerIndex(t.i);
    putByte(kPackedPointerTarget);
    putTarget(t.target);
    ++rep()->count;
    return;
  case Kind::Integer: case Kind::Enum: return pushInteger(t.kind, t.i);
  case Kind::Logical: return pushLogical(t.i != 0);
  case Kind::Double: return pushDouble(t.d[0]);
  case Kind::Position: case Kind::Vector: return pushTriple(t.kind, t.d);
  case Kind::Word: case Kind::String: return pushText(t.kind, t.s);
  default: return pushMark(t.kind);
  }
}

void PackedTokens::decode(const unsigned char* bytes, Entity* const* targets, size_t& pos, size_t& target, Token& t)
{
  const unsigned char tag = bytes[pos++];
  t.target = nullptr;
  t.i = 0;
  if (tag == kPackedPointerIndex || tag == kPackedPointerTarget)
  {
    t.kind = Kind::Pointer;
    t.i = tag == kPackedPointerIndex ? getSigned(bytes, pos) : -1;
    t.target = targets[target++];
    return;
  }
  t.kind = static_cast<Kind>(tag);
  switch (t.kind)
  {
  case Kind::Integer: case Kind::Enum: t.i = getSigned(bytes, pos); break;
  case Kind::Logical: t.i = bytes[pos++]; break;
  case Kind::Double:
    std::memcpy(t.d, bytes + pos, sizeof(double));
    pos += sizeof(double);
    break;
  case Kind::Position: case Kind::Vector:
    std::memcpy(t.d, bytes + pos, 3 * sizeof(double));
    pos += 3 * sizeof(double);
    break;
  case Kind::Word: case Kind::String:
  {
    size_t n = size_t(getVarint(bytes, pos));
    t.s.assign(reinterpret_cast<const char*>(bytes + pos), n);
    pos += n;
    break;
  }
  default: break;
  }
}

bool PackedTokens::skip(const unsigned char* bytes, size_t& pos, int64_t& index)
{
  const unsigned char tag = bytes[pos++];
  if (tag == kPackedPointerIndex || tag == kPackedPointerTarget)
  {
    index = tag == kPackedPointerIndex ? getSigned(bytes, pos) : -1;
    return true;
  }
  switch (static_cast<Kind>(tag))
  {
  case Kind::Integer: case Kind::Enum: getVarint(bytes, pos); break;
  case Kind::Logical: ++pos; break;
  case Kind::Double: pos += sizeof(double); break;
  case Kind::Position: case Kind::Vector: pos += 3 * sizeof(double); break;
  case Kind::Word: case Kind::String: pos += size_t(getVarint(bytes, pos)); break;
  default: break;
  }
  return false;
}

void PackedTokens::append(const PackedTokens& other)
{
  if (other.empty())
    return;
  const size_t size = other.byteSize(), pointers = other.isInline() ? 0 : other.rep()->pointers;
  std::memcpy(grow(size, pointers), other.data(), size);
  if (pointers)
    std::memcpy(rep()->targets() + rep()->pointers, other.rep()->targets(), pointers * sizeof(Entity*));
  rep()->size += uint32_t(size);
  rep()->pointers += uint32_t(pointers);
  rep()->count += uint32_t(other.size());
}

void PackedTokens::assignExact(const PackedTokens& other, EntityArena* arena)
{
  if (this == &other)
    return;
  const size_t count = other.size(), size = other.byteSize();
  const size_t pointers = other.isInline() || !other.m_word ? 0 : other.rep()->pointers;
  uintptr_t word = 0;
  if (count && !pointers && size <= kInlineBytes && count <= kInlineCount)
  {
    word = 1 | count << 1 | size << 5;
    if (other.isInline() || other.rep()->capacity < sizeof(uint64_t))
      std::memcpy(reinterpret_cast<unsigned char*>(&word) + 1, other.data(), size);
    else
    {
      // A word of the block's bytes read whole, the bytes past the fields masked off.
      uint64_t bytes;
      std::memcpy(&bytes, other.data(), sizeof bytes);
      word |= (bytes & (~uint64_t(0) >> (64 - 8 * size))) << 8;
    }
  }
  else if (count)
  {
    Rep* block =
        static_cast<Rep*>(EntityArena::allocateFrom(arena, sizeof(Rep) + pointers * sizeof(Entity*) + size));
    block->count = uint32_t(count);
    block->size = block->capacity = uint32_t(size);
    block->pointers = block->pointerCapacity = uint32_t(pointers);
    if (pointers)
      std::memcpy(block->targets(), other.rep()->targets(), pointers * sizeof(Entity*));
    std::memcpy(block->bytes(), other.data(), size);
    word = reinterpret_cast<uintptr_t>(block);
  }
  release();
  m_word = word;
}

void PackedTokens::assign(const TokenList& list)
{
  PackedTokens packed;
  for (const Token& t : list)
    packed.push(t);
  assignExact(packed);
}

TokenList PackedTokens::unpack() const
{
  TokenList list;
  list.reserve(size());
  forEach([&](const Token& t) { list.push_back(t); });
  return list;
}

// ---------------------------------------------------------------------------------------------

Reader::Reader(size_t inputSize)
  : m_inputSize(inputSize), m_tokenBudget(inputSize * 4 + (1u << 20))
{
}

void Reader::expectRecords(size_t records)
{
  m_nearCount.reserve(records);
  // Pointers to records read before are resolved at once: those left are one or two a record.
  m_near.reserve(records + records / 2);
}

Reader::~Reader() {}

void Reader::fail(const std::string& what) const
{
  std::string place = where();
  if (m_record >= 0)
    place += ", " + std::string(m_recordType) + " record";
  throw FormatError(place + ": " + what);
}

std::string Reader::recordPlace(int64_t record, const std::string& typeName) const
{
  // Where records start is not kept while reading: an error is rare, the bytes kept for each record are not.
  std::string place;
  std::unique_ptr<Reader> again(record >= 0 ? anew() : nullptr);
  try
  {
    Header h;
    std::string_view name;
    bool skipped = false;
    if (again && again->readHeader(h))
      for (int64_t i = 0; place.empty() && again->beginEntityRecord(name, skipped); ++i)
      {
        if (i == record)
          place = placeOf(again->consumed());
        else
        {
          again->skipRest();
          again->endRecord();
        }
      }
  }
  catch (const FormatError&)
  {
  }
  if (place.empty())
    place = "record " + std::to_string(record);
  return place + ", " + typeName + " record";
}

bool Reader::beginEntityRecordOfForm(std::string_view& typeName, bool& skipped)
{
  for (;;)
  {
    if (!beginRecord(typeName))
      return false;
    if (typeName != "Begin-of-ACIS-History-Data")
      return true;
    // Roll-back history is not kept: its records are read up to the end of the section.
    for (;;)
    {
      if (!beginRecord(typeName))
        fail("history section without end");
      if (typeName == "End-of-ACIS-History-Section")
        break;
      skipRest();
      endRecord();
    }
    skipped = true;
  }
}

void Reader::failIntRange() const
{
  fail("integer out of range");
}

void Reader::failMeasure(double v) const
{
  char text[96];
  std::snprintf(text, sizeof text, "%g is out of the range of coordinates and lengths (%g)", v, kLargestMeasure);
  fail(text);
}

size_t Reader::checkedCount(int64_t n, size_t minBytesEach) const
{
  if (n < 0)
    fail("negative count");
  if (minBytesEach <= 1 ? uint64_t(n) > m_inputSize + 1 : uint64_t(n) > m_inputSize / minBytesEach + 1)
    fail("count larger than the data can hold");
  return size_t(n);
}

void Reader::registerPointers(PackedTokens& list)
{
  list.forEachPointerIndex([&](Entity** slot, int64_t index) { keepPointer(slot, index, pointerKindOf<Entity>()); });
}

std::string Reader::recordTypeName(int64_t record, const std::vector<Entity*>* records) const
{
  if (records && record >= 0 && uint64_t(record) < records->size())
    return (*records)[size_t(record)]->fullTypeName();
  if (record == m_record && m_entity)
    return m_entity->fullTypeName();
  return "unknown";
}

void Reader::failKind(int64_t record, const std::vector<Entity*>* records, int64_t index, Entity* target,
                      const PointerKind& kind) const
{
  throw FormatError(recordPlace(record, recordTypeName(record, records)) + ": pointer $" + std::to_string(index) +
                    " refers to a " + target->fullTypeName() + " where a " + kind.expected + " is expected");
}

namespace
{
std::atomic<const PointerKind*> g_kinds[kPointerKindCount];
}

void registerKind(const PointerKind& kind)
{
  if (g_kinds[kind.id].load(std::memory_order_relaxed) != &kind)
    g_kinds[kind.id].store(&kind, std::memory_order_relaxed);
}

const PointerKind& kindOf(uint16_t id)
{
  return *g_kinds[id].load(std::memory_order_relaxed);
}

void Reader::failRefused(int64_t record, const std::vector<Entity*>* records, int64_t index) const
{
  // The header record is written anew with every block: what points to it could not be written back.
  throw FormatError(recordPlace(record, recordTypeName(record, records)) + ": pointer $" + std::to_string(index) +
                    " refers to the asmheader record");
}

void Reader::readRest(PackedTokens& out)
{
  // Read into the scratch list, then kept in a list of the size it needs. Most rests are plain fields alone.
  m_scratch.clear();
  if (m_tokenBudget)
    m_tokenBudget -= readPlainFields(m_scratch, m_tokenBudget);
  if (!atTerminator())
    readRestFields();
  out.assignExact(m_scratch, m_arena);
}

void Reader::skipRest()
{
  m_scratch.clear();
  readRestFields();
}

void Reader::readRestFields()
{
  PackedTokens& rest = m_scratch;
  for (;;)
  {
    if (m_tokenBudget)
      m_tokenBudget -= readPlainFields(rest, m_tokenBudget);
    Kind k = peek();
    if (k == Kind::Terminator)
      break;
    if (k == Kind::SubBegin)
    {
      readSubtype(rest);
      continue;
    }
    if (k == Kind::SubEnd)
      fail("unbalanced subtype end");
    if (m_tokenBudget == 0)
      fail("record too long");
    --m_tokenBudget;
    readInto(rest);
  }
}

void Reader::readSubtype(PackedTokens& out)
{
  Token open = readToken();
  if (open.kind != Kind::SubBegin)
    fail("expected a subtype");
  readSubtypeBody(out, 0);
}

void Reader::readSubtypeBody(PackedTokens& out, int depth)
{
  if (depth > 64)
    fail("subtypes nested too deep");
  PackedTokens body;
  body.push(Token::sub(true));
  size_t id = size_t(-1);
  if (peek() == Kind::Word)
  {
    Token w = readToken();
    if (w.s == "ref")
    {
      int64_t n = readInteger();
      Token close = readToken();
      if (close.kind != Kind::SubEnd)
        fail("expected the end of a subtype reference");
      if (n < 0 || uint64_t(n) >= m_subtypes.size() || m_subtypes[size_t(n)].empty())
        fail("reference to an unknown subtype " + std::to_string(n));
      const PackedTokens& src = m_subtypes[size_t(n)];
      if (src.size() > m_tokenBudget)
        fail("subtype references expand beyond the size of the data");
      m_tokenBudget -= src.size();
      out.append(src);
      return;
    }
    id = m_subtypes.size();
    m_subtypes.emplace_back();
    body.push(w);
  }
  else
  {
    id = m_subtypes.size();
    m_subtypes.emplace_back();
  }
  for (;;)
  {
    if (m_tokenBudget)
      m_tokenBudget -= readPlainFields(body, m_tokenBudget);
    Kind k = peek();
    if (k == Kind::SubEnd)
    {
      body.push(readToken());
      break;
    }
    if (k == Kind::SubBegin)
    {
      readToken();
      readSubtypeBody(body, depth + 1);
      continue;
    }
    if (k == Kind::Terminator || k == Kind::EndOfInput)
      fail("unterminated subtype");
    if (m_tokenBudget == 0)
      fail("subtype too long");
    --m_tokenBudget;
    readInto(body);
  }
  if (body.size() > m_tokenBudget)
    fail("subtype references expand beyond the size of the data");
  m_tokenBudget -= body.size();
  m_subtypes[id].assignExact(body);
  out.append(body);
}

// ---------------------------------------------------------------------------------------------

TokenReader::TokenReader(const TokenList& tokens, int version)
  : Reader(tokens.size() * 8), m_tokens(tokens)
{
  m_version = version;
}

const Token& TokenReader::next(const char* what)
{
  if (m_pos >= m_tokens.size())
    fail(std::string("missing ") + what);
  return m_tokens[m_pos++];
}

Kind TokenReader::peek()
{
  return m_pos < m_tokens.size() ? m_tokens[m_pos].kind : Kind::Terminator;
}

int64_t TokenReader::readIntegerOfForm()
{
  const Token& t = next("integer");
  if (t.kind == Kind::Integer)
    return t.i;
  if (t.kind == Kind::Double && t.d[0] == std::floor(t.d[0]) && std::fabs(t.d[0]) < 9e15)
    return int64_t(t.d[0]);
  --m_pos;
  fail("expected an integer");
}

double TokenReader::readDoubleOfForm()
{
  const Token& t = next("number");
  if (t.kind == Kind::Double)
    return t.d[0];
  if (t.kind == Kind::Integer)
    return double(t.i);
  --m_pos;
  fail("expected a number");
}

int64_t TokenReader::readPointerIndexOfForm()
{
  const Token& t = next("pointer");
  if (t.kind != Kind::Pointer)
  {
    --m_pos;
    fail("expected a pointer");
  }
  return t.i;
}

std::string TokenReader::readString()
{
  const Token& t = next("string");
  if (t.kind == Kind::String || t.kind == Kind::Word)
    return t.s;
  --m_pos;
  fail("expected a string");
}

std::string TokenReader::readWord()
{
  const Token& t = next("word");
  if (t.kind != Kind::Word)
  {
    --m_pos;
    fail("expected a word");
  }
  return t.s;
}

bool TokenReader::readLogicalOfForm(const char* falseWord, const char* trueWord)
{
  const Token& t = next("logical");
  if (t.kind == Kind::Logical || (t.kind == Kind::Integer && (t.i == 0 || t.i == 1)))
    return t.i != 0;
  if (t.kind == Kind::Word)
  {
    if (t.s == falseWord)
      return false;
    if (t.s == trueWord)
      return true;
  }
  --m_pos;
  fail(std::string("expected ") + falseWord + " or " + trueWord);
}

int TokenReader::readEnum(const char* const* words, int count)
{
  const Token& t = next("enumeration");
  if ((t.kind == Kind::Enum || t.kind == Kind::Integer) && t.i >= 0 && t.i < count)
    return int(t.i);
  if (t.kind == Kind::Word)
    for (int i = 0; i < count; ++i)
      if (t.s == words[i])
        return i;
  --m_pos;
  fail("unknown enumeration value");
}

void TokenReader::readTriple(double v[3])
{
  if (m_pos < m_tokens.size() &&
      (m_tokens[m_pos].kind == Kind::Position || m_tokens[m_pos].kind == Kind::Vector))
  {
    const Token& t = m_tokens[m_pos++];
    v[0] = t.d[0], v[1] = t.d[1], v[2] = t.d[2];
    return;
  }
  for (int i = 0; i < 3; ++i)
    v[i] = readDouble();
}

Token TokenReader::readToken()
{
  return next("field");
}

void TokenReader::endRecordOfForm()
{
  if (m_pos != m_tokens.size())
    fail("unexpected data");
}

std::string TokenReader::where() const
{
  return "subtype data, field " + std::to_string(m_pos);
}

void TokenReader::expectSubBegin()
{
  if (next("subtype").kind != Kind::SubBegin)
  {
    --m_pos;
    fail("expected a subtype");
  }
}

void TokenReader::expectSubEnd()
{
  if (next("subtype end").kind != Kind::SubEnd)
  {
    --m_pos;
    fail("expected the end of a subtype");
  }
}

Reader* newReader(const unsigned char* data, size_t size, size_t start)
{
  static const char sab1[] = "ACIS BinaryFile";
  static const char sab2[] = "ASM BinaryFile";
  const unsigned char* block = data + start;
  const size_t left = size - start;
  if (left >= 15 && (std::memcmp(block, sab1, 15) == 0 || std::memcmp(block, sab2, 14) == 0))
    return newSabReader(data, size, start);
  return newSatReader(reinterpret_cast<const char*>(data), size, start);
}

// ---------------------------------------------------------------------------------------------

void Writer::ChunkFree::operator()(char* p) const
{
  odrxFreeLarge(p, granted);
}

void Writer::newChunk(size_t atLeast)
{
  // Chunks double from 4 kB up to a huge page.
  size_t size = std::max(size_t(4096) << std::min<size_t>(m_chunks.size(), 9), atLeast);
  char* bytes = static_cast<char*>(odrxAllocLarge(size, size));
  m_chunks.push_back(Chunk{std::unique_ptr<char[], ChunkFree>(bytes, ChunkFree{size}), 0});
  m_cur = m_chunks.back().bytes.get();
  m_end = m_cur + size;
}

void Writer::writeToken(const Token& t)
{
  switch (t.kind)
  {
  case Kind::Pointer: writePtr(t.target); break;
  case Kind::Integer: writeInteger(t.i); break;
  case Kind::Double: writeDouble(t.d[0]); break;
  case Kind::Logical: writeLogical(t.i != 0, "F", "T"); break;
  case Kind::Enum: writeInteger(t.i); break;
  case Kind::Word: writeWord(t.s); break;
  case Kind::String: writeTokenString(t.s); break;
  case Kind::SubBegin: writeSub(true); break;
  case Kind::SubEnd: writeSub(false); break;
  case Kind::Position: writeTriple(t.d, true); break;
  case Kind::Vector: writeTriple(t.d, false); break;
  default: throw FormatError("token cannot be written");
  }
}

void Writer::writeTokens(const TokenList& list)
{
  for (const Token& t : list)
    writeToken(t);
}

void Writer::writeTokens(const PackedTokens& list)
{
  list.forEach([&](const Token& t) { writeToken(t); });
}

void Writer::writePtr(const Entity* e)
{
  writePointerIndex(e ? indexOf(e) : -1);
}

namespace
{
class ListWriter : public Writer
{
public:
  ListWriter(int version, TokenList& out, int64_t (*index)(const Entity*, const void*), const void* ctx,
             bool canonical)
    : Writer(version), m_list(out), m_index(index), m_ctx(ctx), m_canonical(canonical)
  {
  }
  void writeHeader(const Header& h) override { m_list.push_back(Token::real(h.mmPerUnit)); }
  void beginRecord(std::string_view typeName, int64_t) override
  {
    m_list.push_back(Token::word(std::string(typeName)));
  }
  void endRecord() override { Token t; t.kind = Kind::Terminator; m_list.push_back(t); }
  void writeEndMarker() override {}
  void writeInteger(int64_t v) override { m_list.push_back(Token::integer(v)); }
  void writeDouble(double v) override { m_list.push_back(Token::real(v)); }
  void writePointerIndex(int64_t index) override
  {
    Token t;
    t.kind = Kind::Pointer;
    t.i = index;
    m_list.push_back(t);
  }
  void writeString(const std::string& s) override
  {
    Token t;
    t.kind = Kind::String;
    t.s = s;
    m_list.push_back(t);
  }
  void writeLogical(bool v, const char*, const char*) override
  {
    Token t;
    t.kind = Kind::Logical;
    t.i = v;
    m_list.push_back(t);
  }
  void writeEnum(int v, const char* const*, int) override
  {
    Token t;
    t.kind = Kind::Enum;
    t.i = v;
    m_list.push_back(t);
  }
  void writeTriple(const double v[3], bool position) override
  {
    // Canonical form: a triple is three numbers, whichever way it was stored.
    for (int i = 0; i < 3; ++i)
      m_list.push_back(Token::real(v[i]));
    (void)position;
  }
  void writeWord(const std::string& w) override { m_list.push_back(Token::word(w)); }
  void writeSub(bool begin) override { m_list.push_back(Token::sub(begin)); }
  int64_t indexOf(const Entity* e) const override { return m_index(e, m_ctx); }
  bool keepsCaches() const override { return !m_canonical; }

private:
  TokenList& m_list;
  int64_t (*m_index)(const Entity*, const void*);
  const void* m_ctx;
  bool m_canonical;
};
} // namespace

Writer* newTokenWriter(int version, TokenList& out, int64_t (*indexOf)(const Entity*, const void*),
                       const void* ctx, bool canonical)
{
  return new ListWriter(version, out, indexOf, ctx, canonical);
}

} // namespace io
} // namespace ACIS
