// SAB: the binary form of ACIS data (a tag byte before every field, little-endian numbers).
#include "AcisIO.h"

#include <algorithm>

#include <cmath>
#include <cstring>

namespace ACIS
{
namespace io
{
namespace
{

// Each field starts with one of these tag bytes, and peek maps each to a Kind. A byte outside this
// list makes peek fail, and readPlainFields stops before it.
enum Tag : unsigned char
{
  kChar = 0x02,
  kShort = 0x03,
  kLong = 0x04,
  kFloat = 0x05,
  kDouble = 0x06,
  kString1 = 0x07,
  kString2 = 0x08,
  kString4 = 0x09,
  kTrue = 0x0A,
  kFalse = 0x0B,
  kPointer = 0x0C,
  kIdent = 0x0D,
  kSubIdent = 0x0E,
  kSubBegin = 0x0F,
  kSubEnd = 0x10,
  kTerminator = 0x11,
  kLiteral = 0x12,
  kPosition = 0x13,
  kVector = 0x14,
  kEnum = 0x15
};

// The reader matches all 15 bytes of the first magic but only the first 14 of the second, then
// skips 15 bytes either way. The writer writes all 15 bytes of whichever magic it picks.
const char kSabMagic[] = "ACIS BinaryFile";
const char kAsmMagic[] = "ASM BinaryFile4";

class SabReader final : public Reader
{
public:
  // start is an offset into data and must not exceed size. The Reader base gets the bytes left
  // after it. m_origin keeps the whole stream so that anew and placeOf can work in stream offsets.
  SabReader(const unsigned char* data, size_t size, size_t start)
    : Reader(size - start), m_origin(data), m_begin(data + start), m_p(data + start), m_end(data + size)
  {
  }

  bool readHeader(Header& h) override;
  bool beginRecord(std::string_view& typeName) override;
  bool atEndOfInput() override { return m_p >= m_end; }
  size_t consumed() const override { return size_t(m_p - m_begin); }
  size_t recordBound() const override { return countByte(m_p, size_t(m_end - m_p), kTerminator); }
  // Builds a reader over the same bytes, back at the start of this block. The caller owns the new
  // object.
  Reader* anew() const override { return new SabReader(m_origin, size_t(m_end - m_origin), size_t(m_begin - m_origin)); }

  Kind peek() override;
  std::string readString() override;
  // Logicals are tags here: only a word written as an identifier can be told.
  bool peekWord(const char* a, const char* b) override
  {
    if (m_p >= m_end || *m_p != kIdent)
      return false;
    // The position is saved and restored, so a word that does not match leaves the cursor on its
    // tag.
    const unsigned char* at = m_p;
    ++m_p;
    const std::string_view w = readTaggedView(kIdent);
    m_p = at;
    return w == a || w == b;
  }
  int readEnum(const char* const* words, int count) override;
  void readTriple(double v[3]) override;
  Token readToken() override;
  void readInto(PackedTokens& out) override;
  size_t readPlainFields(PackedTokens& out, size_t most) override;
  std::string where() const override { return placeOf(size_t(m_p - m_begin)); }

private:
  void need(size_t n) const
  {
    if (size_t(m_end - m_p) < n)
      fail("data ends inside a field");
  }
  // Assembles n bytes little-endian and advances. For example, bytes 0x34 0x12 give 0x1234.
  // Callers sign-extend the result through casts, so raw(1) of 0xFF read as int8_t is -1.
  uint64_t raw(size_t n)
  {
    need(n);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
      v |= uint64_t(m_p[i]) << (8 * i);
    m_p += n;
    return v;
  }
  // Fixed widths assembled so that the compiler reads them in one load.
  static uint32_t le32(const unsigned char* p)
  {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  // Reinterprets the four bytes as signed, so FF FF FF FF gives -1.
  int32_t raw32()
  {
    need(4);
    uint32_t v = le32(m_p);
    m_p += 4;
    return int32_t(v);
  }
  double rawDouble()
  {
    need(8);
    uint64_t bits = uint64_t(le32(m_p)) | uint64_t(le32(m_p + 4)) << 32;
    m_p += 8;
    // Infinities and NaNs are no ACIS numbers: no writer could write them back as text.
    if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull)
      failNotFinite();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  [[noreturn, gnu::noinline]] void failNotFinite()
  {
    // Steps back over the eight bytes so that the error place names the start of the number.
    // noinline keeps this rare path out of the callers.
    m_p -= 8;
    fail("number not finite");
  }
  // Consumes the tag byte. Callers that reject it step m_p back by one, so that where() names the
  // tag.
  unsigned char tag()
  {
    need(1);
    return *m_p++;
  }
  std::string_view rawView(size_t n)
  {
    // A length the data holds passes both checks.
    if (n > size_t(m_end - m_p))
    {
      n = checkedCount(int64_t(n), 1);
      need(n);
    }
    // The view points into the input bytes, so it is valid only as long as they are.
    std::string_view s(reinterpret_cast<const char*>(m_p), n);
    m_p += n;
    return s;
  }
  // Expects its tag already consumed and takes it as t. The one-byte length of the identifier
  // forms caps them at 255 bytes.
  std::string_view readTaggedView(unsigned char t);
  std::string readTagged(unsigned char t) { return std::string(readTaggedView(t)); }

protected:
  std::string placeOf(size_t offset) const override { return "byte " + std::to_string(m_begin - m_origin + offset); }
  int64_t readIntegerOfForm() override;
  double readDoubleOfForm() override;
  int64_t readPointerIndexOfForm() override;
  bool readLogicalOfForm(const char* falseWord, const char* trueWord) override;
  void endRecordOfForm() override;

private:
  const unsigned char* m_origin;  // the start of the stream
  const unsigned char* m_begin;   // the start of the block
  const unsigned char* m_p;
  const unsigned char* m_end;
  // A type name of several parts: up to the longest name taken, and a last part of at most 255 bytes.
  static constexpr size_t kMaxNameParts = 4096;
  // Parts are checked only after each is copied, so length can reach 4096 before a check. One more
  // part of 255 bytes plus its dash then ends at 4352, which fits in 4353.
  char m_name[kMaxNameParts + 1 + 256];
};

// Looks at the tag without consuming it.
Kind SabReader::peek()
{
  if (m_p >= m_end)
    fail("data ends inside a record");
  switch (*m_p)
  {
  case kChar: case kShort: case kLong: return Kind::Integer;
  case kFloat: case kDouble: return Kind::Double;
  case kString1: case kString2: case kString4: case kLiteral: return Kind::String;
  case kTrue: case kFalse: return Kind::Logical;
  case kPointer: return Kind::Pointer;
  case kIdent: case kSubIdent: return Kind::Word;
  case kSubBegin: return Kind::SubBegin;
  case kSubEnd: return Kind::SubEnd;
  case kTerminator: return Kind::Terminator;
  case kPosition: return Kind::Position;
  case kVector: return Kind::Vector;
  case kEnum: return Kind::Enum;
  default: fail("unknown field tag " + std::to_string(int(*m_p)));
  }
}

int64_t SabReader::readIntegerOfForm()
{
  // A four-byte integer whole in the data, the common form, with one look.
  if (m_end - m_p >= 5 && *m_p == kLong)
  {
    const int32_t v = int32_t(le32(m_p + 1));
    m_p += 5;
    return v;
  }
  unsigned char t = tag();
  switch (t)
  {
  case kChar: return int8_t(raw(1));
  case kShort: return int16_t(uint16_t(raw(2)));
  case kLong: return raw32();
  default: --m_p; fail("expected an integer");
  }
}

double SabReader::readDoubleOfForm()
{
  // Nine bytes are needed, the tag and eight bytes of double.
  if (m_end - m_p >= 9 && *m_p == kDouble)
  {
    ++m_p;
    return rawDouble();
  }
  unsigned char t = tag();
  switch (t)
  {
  case kDouble: return rawDouble();
  // A float widens to double exactly; like the double, it is refused if not finite.
  case kFloat:
  {
    uint32_t bits = uint32_t(raw(4));
    float f;
    std::memcpy(&f, &bits, 4);
    if (!std::isfinite(f))
      fail("number not finite");
    return f;
  }
  // Integer forms are accepted where a number is expected.
  case kChar: return int8_t(raw(1));
  case kShort: return int16_t(uint16_t(raw(2)));
  case kLong: return raw32();
  default: --m_p; fail("expected a number");
  }
}

int64_t SabReader::readPointerIndexOfForm()
{
  // The common pointer whole in the data, with one look; anything else the careful way, with its errors.
  if (m_end - m_p >= 5 && *m_p == kPointer)
  {
    const int32_t v = int32_t(le32(m_p + 1));
    if (v >= -1)
    {
      m_p += 5;
      return v;
    }
  }
  if (tag() != kPointer)
  {
    --m_p;
    fail("expected a pointer");
  }
  int64_t v = raw32();
  if (v < -1)
    fail("invalid pointer");
  return v;
}

// Lengths are one byte for kString1, kLiteral, kIdent and kSubIdent, two for kString2 and four for
// kString4.
std::string_view SabReader::readTaggedView(unsigned char t)
{
  switch (t)
  {
  case kString1: case kLiteral: case kIdent: case kSubIdent: return rawView(size_t(raw(1)));
  case kString2: return rawView(size_t(raw(2)));
  case kString4: return rawView(size_t(raw(4)));
  default: --m_p; fail("expected a string");
  }
}

std::string SabReader::readString()
{
  return readTagged(tag());
}

bool SabReader::readLogicalOfForm(const char* falseWord, const char* trueWord)
{
  unsigned char t = tag();
  if (t == kTrue)
    return true;
  if (t == kFalse)
    return false;
  // A logical may also be an identifier spelt as one of the two words; any other identifier is
  // consumed before the failure.
  if (t == kIdent)
  {
    std::string w = readTagged(t);
    if (w == falseWord)
      return false;
    if (w == trueWord)
      return true;
  }
  else
    --m_p;
  fail(std::string("expected ") + falseWord + " or " + trueWord);
}

int SabReader::readEnum(const char* const* words, int count)
{
  unsigned char t = tag();
  // Either tag carries a four-byte index that must lie in [0, count). For count 3, a value of 3
  // fails.
  if (t == kEnum || t == kLong)
  {
    int64_t v = raw32();
    if (v < 0 || v >= count)
      fail("enumeration value out of range");
    return int(v);
  }
  // An identifier maps to its position in words.
  if (t == kIdent)
  {
    std::string w = readTagged(t);
    for (int i = 0; i < count; ++i)
      if (w == words[i])
        return i;
  }
  else
    --m_p;
  fail("unknown enumeration value");
}

void SabReader::readTriple(double v[3])
{
  // A position or vector tag holds three raw doubles. Otherwise the three components are read as
  // separate numbers of any numeric form.
  if (m_p < m_end && (*m_p == kPosition || *m_p == kVector))
  {
    ++m_p;
    for (int i = 0; i < 3; ++i)
      v[i] = rawDouble();
    return;
  }
  for (int i = 0; i < 3; ++i)
    v[i] = readDoubleOfForm();
}

Token SabReader::readToken()
{
  Token t;
  Kind k = peek();
  t.kind = k;
  switch (k)
  {
  case Kind::Integer: t.i = readIntegerOfForm(); break;
  case Kind::Double: t.d[0] = readDoubleOfForm(); break;
  case Kind::String: t.s = readString(); break;
  // Only the tag byte is consumed; kTrue gives 1 and kFalse gives 0.
  case Kind::Logical: t.i = tag() == kTrue; break;
  case Kind::Pointer: t.i = readPointerIndexOfForm(); break;
  case Kind::Word: t.s = readTagged(tag()); break;
  case Kind::SubBegin: case Kind::SubEnd: ++m_p; break;
  case Kind::Position: case Kind::Vector:
    ++m_p;
    for (int i = 0; i < 3; ++i)
      t.d[i] = rawDouble();
    break;
  case Kind::Enum:
    ++m_p;
    // The enumeration index is kept raw here and not checked against any range.
    t.i = raw32();
    break;
  // A token is a field inside a record, so reaching the terminator here is an error.
  case Kind::Terminator: fail("unexpected end of record");
  default: fail("data ends inside a record");
  }
  return t;
}

// Packs the common kinds directly, without building a Token. Strings and words are passed as views
// into the input.
void SabReader::readInto(PackedTokens& out)
{
  const Kind k = peek();
  switch (k)
  {
  case Kind::Integer: return out.pushInteger(k, readIntegerOfForm());
  case Kind::Double: return out.pushDouble(readDoubleOfForm());
  case Kind::String: case Kind::Word: return out.pushText(k, readTaggedView(tag()));
  case Kind::Pointer: return out.pushPointerIndex(readPointerIndexOfForm());
  case Kind::Logical: return out.pushLogical(tag() == kTrue);
  case Kind::Position: case Kind::Vector:
  {
    ++m_p;
    double v[3];
    for (double& x : v)
      x = rawDouble();
    return out.pushTriple(k, v);
  }
  // The remaining kinds (subtype marks, enums and terminators) go through readToken.
  default: return out.push(readToken());
  }
}

size_t SabReader::readPlainFields(PackedTokens& out, size_t most)
{
  // Every field but the marks of subtypes and records, and tags not known, which the caller reads and refuses.
  auto plain = [](unsigned char t) {
    // The range kChar through kSubIdent covers numbers, strings, logicals, pointers and both
    // identifier tags. It stops before kSubBegin.
    return (t >= kChar && t <= kSubIdent) || t == kLiteral || t == kPosition || t == kVector || t == kEnum;
  };
  size_t n = 0;
  while (n < most && m_p < m_end && plain(*m_p))
  {
    // The qualified name calls this class's readInto directly rather than through the virtual
    // table.
    SabReader::readInto(out);
    ++n;
  }
  return n;
}

void SabReader::endRecordOfForm()
{
  // A terminator tag ends the record in one step. Anything else goes through peek, which fails
  // with the matching message.
  if (m_p < m_end && *m_p == kTerminator)
  {
    ++m_p;
    return;
  }
  Kind k = peek();
  if (k != Kind::Terminator)
    fail(k == Kind::EndOfInput ? "data ends inside a record" : "record has more fields than expected");
  ++m_p;
}

bool SabReader::readHeader(Header& h)
{
  m_sawEndMarker = false;
  // On a mismatch nothing is consumed and false is returned, so the caller can try another form.
  if (size_t(m_end - m_p) < 15 ||
      (std::memcmp(m_p, kSabMagic, 15) != 0 && std::memcmp(m_p, kAsmMagic, 14) != 0))
    return false;
  m_p += 15;
  // The layout is the magic, then four four-byte integers (version, record count, body count,
  // flags), then three strings and three numbers.
  int64_t v = raw32();
  h.version = int(v);
  if (!isKnownVersion(h.version))
    fail("unsupported ACIS version " + std::to_string(v));
  h.recordCount = raw32();
  h.bodyCount = raw32();
  h.flags = raw32();
  if (h.recordCount < 0 || h.bodyCount < 0)
    fail("invalid header counts");
  // The version is recorded before any field that may depend on it is read.
  m_version = h.version;
  h.product = readString();
  h.acisVersion = readString();
  h.date = readString();
  h.mmPerUnit = readDoubleOfForm();
  h.resabs = readDoubleOfForm();
  h.resnor = readDoubleOfForm();
  // Binary headers always carry the product and unit fields.
  h.hasUnits = true;
  // The later versions may follow with a logical and a string, as in their text form: no record starts so.
  h.hasTag = false;
  // Looks two bytes ahead, requiring a logical tag followed by a string tag, before anything is
  // consumed.
  if (size_t(m_end - m_p) >= 2 && (*m_p == kTrue || *m_p == kFalse) &&
      (m_p[1] == kString1 || m_p[1] == kString2 || m_p[1] == kString4))
  {
    h.hasTag = true;
    h.tagFlag = tag() == kTrue;
    h.tagText = readString();
  }
  return true;
}

// Returns false at the end of the data or at an end marker, and sets m_sawEndMarker only for the
// marker. Subtype parts are joined with '-' in m_name. For example, kSubIdent "a" followed by
// kIdent "b" gives "a-b". A joined name lives in m_name, so it stays valid only until the next
// beginRecord.
bool SabReader::beginRecord(std::string_view& typeName)
{
  if (m_p >= m_end)
    return false;
  size_t length = 0;
  for (;;)
  {
    unsigned char t = tag();
    if (t == kSubIdent)
    {
      // raw(1) bounds each part to 255 bytes.
      const std::string_view part = rawView(raw(1));
      std::memcpy(m_name + length, part.data(), part.size());
      length += part.size();
      m_name[length++] = '-';
      if (length > kMaxNameParts)
        fail("entity type name too long");
      continue;
    }
    if (t != kIdent)
    {
      --m_p;
      fail("expected an entity type");
    }
    // A one-part name is a view into the input and needs no copy.
    if (length == 0)
      typeName = rawView(raw(1));  // the common case: a name in one piece, read in place
    else
    {
      const std::string_view part = rawView(raw(1));
      std::memcpy(m_name + length, part.data(), part.size());
      typeName = std::string_view(m_name, length + part.size());
    }
    break;
  }
  if (typeName == "End-of-ACIS-data" || typeName == "End-of-ASM-data")
  {
    m_sawEndMarker = true;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

// Little-endian values written in place.
inline char* putLe32(char* p, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = char((v >> (8 * i)) & 0xFF);
  return p + 4;
}

// Writes the low 32 bits first, then the high 32, giving eight bytes little-endian.
inline char* putLeDouble(char* p, double v)
{
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  putLe32(p, uint32_t(bits));
  return putLe32(p + 4, uint32_t(bits >> 32));
}

class SabWriter : public Writer
{
public:
  // index and ctx are kept together and called as a pair by indexOf.
  SabWriter(int version, int64_t (*index)(const Entity*, const void*), const void* ctx)
    : Writer(version), m_index(index), m_ctx(ctx)
  {
  }
  void writeHeader(const Header& h) override;
  void beginRecord(std::string_view typeName, int64_t) override;
  void endRecord() override { put(char(kTerminator)); }
  void writeEndMarker() override
  {
    // The marker follows the same version test that picks the magic in writeHeader.
    ident(kIdent, m_version >= kAsmHeader ? "End-of-ASM-data" : "End-of-ACIS-data");
  }
  // Every integer is written as kLong with four bytes, even when it would fit a shorter form.
  void writeInteger(int64_t v) override
  {
    if (v < INT32_MIN || v > INT32_MAX)
      throw FormatError("integer out of the range of SAB");
    tagged32(kLong, uint32_t(int32_t(v)));
  }
  void writeDouble(double v) override
  {
    char* p = room(9);
    *p = char(kDouble);
    commit(putLeDouble(p + 1, v));
  }
  // The same range the reader accepts: -1 and 0 through INT32_MAX.
  void writePointerIndex(int64_t index) override
  {
    if (index < -1 || index > INT32_MAX)
      throw FormatError("pointer out of the range of SAB");
    tagged32(kPointer, uint32_t(int32_t(index)));
  }
  void writeString(const std::string& s) override
  {
    // Five bytes cover the largest prefix, a tag and a four-byte length. The shortest form that
    // fits is chosen. For example, 300 bytes is 0x012C, so kString2 is written with bytes 0x2C
    // 0x01.
    char* p = room(5);
    if (s.size() < 0x100)
    {
      *p++ = char(kString1);
      *p++ = char(s.size());
    }
    else if (s.size() < 0x10000)
    {
      *p++ = char(kString2);
      *p++ = char(s.size() & 0xFF);
      *p++ = char(s.size() >> 8);
    }
    else
    {
      if (s.size() > UINT32_MAX)
        throw FormatError("string too long");
      *p++ = char(kString4);
      p = putLe32(p, uint32_t(s.size()));
    }
    commit(p);
    put(s);
  }
  // The words are ignored because binary logicals are tags. The reader still accepts the word
  // form.
  void writeLogical(bool v, const char*, const char*) override { put(char(v ? kTrue : kFalse)); }
  void writeEnum(int v, const char* const*, int count) override
  {
    if (v < 0 || v >= count)
      throw FormatError("enumeration value out of range");
    tagged32(kEnum, uint32_t(v));
  }
  // Needs 25 bytes: one tag and three eight-byte doubles.
  void writeTriple(const double v[3], bool position) override
  {
    char* p = room(25);
    *p++ = char(position ? kPosition : kVector);
    for (int i = 0; i < 3; ++i)
      p = putLeDouble(p, v[i]);
    commit(p);
  }
  // Words go out as identifiers, so an empty word or one over 255 bytes throws.
  void writeWord(const std::string& w) override { ident(kIdent, w); }
  void writeSub(bool begin) override { put(char(begin ? kSubBegin : kSubEnd)); }
  int64_t indexOf(const Entity* e) const override { return m_index(e, m_ctx); }

private:
  void tagged32(Tag t, uint32_t v)
  {
    char* p = room(5);
    *p = char(t);
    commit(putLe32(p + 1, v));
  }
  void ident(Tag t, std::string_view s)
  {
    // The length must fit the one-byte count that readTaggedView reads for identifier tags.
    if (s.empty() || s.size() > 0xFF)
      throw FormatError("identifier cannot be written as SAB");
    char* p = room(2 + s.size());
    p[0] = char(t);
    p[1] = char(s.size());
    std::memcpy(p + 2, s.data(), s.size());
    commit(p + 2 + s.size());
  }
  int64_t (*m_index)(const Entity*, const void*);
  const void* m_ctx;
};

void SabWriter::writeHeader(const Header& h)
{
  // Writes the header in the order readHeader reads it, with the version taken from the writer
  // rather than from h.
  put(m_version >= kAsmHeader ? kAsmMagic : kSabMagic, 15);
  for (int64_t v : {int64_t(m_version), h.recordCount, h.bodyCount, h.flags})
  {
    if (v < INT32_MIN || v > INT32_MAX)
      throw FormatError("header value out of the range of SAB");
    char* p = room(4);
    commit(putLe32(p, uint32_t(int32_t(v))));
  }
  writeString(h.product);
  writeString(h.acisVersion);
  writeString(h.date);
  writeDouble(h.mmPerUnit);
  writeDouble(h.resabs);
  writeDouble(h.resnor);
  // The tag pair is written only at versions from kHeaderTag, as a logical tag followed by a
  // string.
  if (h.hasTag && m_version >= kHeaderTag)
  {
    put(char(h.tagFlag ? kTrue : kFalse));
    writeString(h.tagText);
  }
}

// Splits the name at each '-' into kSubIdent parts, ending with one kIdent. For example, "a-b-c"
// becomes "a" and "b" as sub-identifiers, then "c" as the identifier, and the reader's beginRecord
// joins them back. An empty part, as in "a--b", throws in ident. The record index is not written.
void SabWriter::beginRecord(std::string_view typeName, int64_t)
{
  for (;;)
  {
    size_t dash = typeName.find('-');
    if (dash == std::string_view::npos)
    {
      ident(kIdent, typeName);
      return;
    }
    ident(kSubIdent, typeName.substr(0, dash));
    typeName.remove_prefix(dash + 1);
  }
}

} // namespace

// Returns a new reader that the caller owns; start is an offset into data.
Reader* newSabReader(const unsigned char* data, size_t size, size_t start)
{
  return new SabReader(data, size, start);
}

// Returns a new writer that the caller owns; indexOf and ctx are handed to indexOf calls
// unchanged.
Writer* newSabWriter(int version, int64_t (*indexOf)(const Entity*, const void*), const void* ctx)
{
  return new SabWriter(version, indexOf, ctx);
}

} // namespace io
} // namespace ACIS
