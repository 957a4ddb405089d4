// SAT: the text form of ACIS data (header lines, records of whitespace-separated fields ending in '#').
#include "AcisIO.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ACIS
{
namespace io
{
namespace
{

// ' ', '\t', '\n', '\v', '\f', '\r' by their bits.
constexpr uint64_t kSpaces = 1ull << '\t' | 1ull << '\n' | 1ull << '\v' | 1ull << '\f' | 1ull << '\r' | 1ull << ' ';

inline bool isSpace(char c)
{
  const unsigned u = static_cast<unsigned char>(c);
  return u <= ' ' && ((kSpaces >> u) & 1);
}

// A separator, or the zero that follows the data (or lies inside it).
inline bool isSpaceOrZero(char c)
{
  const unsigned u = static_cast<unsigned char>(c);
  return u <= ' ' && (((kSpaces | 1) >> u) & 1);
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

inline bool isNumberStart(char c)
{
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Whether a token that starts like a number is read as one (else it is a word, such as "-"): it has a digit,
// or a character of a real number. Answers the kind through real.
inline bool readsAsNumber(const char* b, const char* e, bool& real)
{
  bool digit = false;
  real = false;
  for (const char* q = b; q < e; ++q)
  {
    if (*q >= '0' && *q <= '9')
      digit = true;
    else if (*q == '.' || *q == 'e' || *q == 'E' || *q == 'n' || *q == 'i' || *q == 'N' || *q == 'I')
      real = true;
  }
  return digit || real;
}

// The common forms of numbers read in one pass up to the separator after them (the data is followed by a zero, which
// ends every scan); anything else (and any doubt) takes the careful way, which accepts the same texts with the same
// values.
inline bool isDigit(char c)
{
  return unsigned(c - '0') < 10;
}

// [-]digits[.digits][(e|E)[+-]digits]: at least one digit, at most 19 of them and 4 of the exponent.
struct Decimal
{
  uint64_t m = 0;
  int scale = 0;
  unsigned digits = 0;
  bool negative = false;
  bool real = false;  // a point or an exponent
};

// Adds the run of digits at q to m, counting them.
inline void addDigits(const char*& q, uint64_t& m, unsigned& digits)
{
  const char* b = q;
  uint64_t v = m;
  for (unsigned d; (d = unsigned(*q - '0')) < 10; ++q)
    v = v * 10 + d;
  digits += unsigned(q - b);
  m = v;
}

inline bool quickDecimal(const char*& p, const char* end, Decimal& d)
{
  const char* q = p;
  d.negative = *q == '-';
  q += d.negative;
  addDigits(q, d.m, d.digits);
  if (*q == '.')
  {
    ++q;
    const unsigned before = d.digits;
    addDigits(q, d.m, d.digits);
    d.scale = -int(d.digits - before);
    d.real = true;
  }
  if (d.digits == 0 || d.digits > 19)
    return false;
  if ((*q | 0x20) == 'e')
  {
    ++q;
    const bool negativeExp = *q == '-';
    q += *q == '-' || *q == '+';
    uint64_t e = 0;
    unsigned n = 0;
    addDigits(q, e, n);
    if (n == 0 || n > 4)
      return false;
    d.scale += negativeExp ? -int(e) : int(e);
    d.real = true;
  }
  if (!isSpace(*q) && q != end)
    return false;
  p = q;
  return true;
}

// The decimal's value when the mantissa is an integer below 2^53 and the power of ten at most 10^22: both exact, so one
// rounding gives the nearest double, as from_chars does.
inline bool exactDouble(const Decimal& d, double& v)
{
  static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (d.m > (uint64_t(1) << 53))
    return false;
  if (d.m == 0)
    v = 0;
  else if (d.scale >= 0 && d.scale <= 22)
    v = double(d.m) * kPow10[d.scale];
  else if (d.scale < 0 && d.scale >= -22)
    v = double(d.m) / kPow10[-d.scale];
  else
    return false;
  v = d.negative ? -v : v;
  return true;
}

// An integer of at most 18 digits.
inline bool quickInt(const char*& p, const char* end, int64_t& v)
{
  const char* q = p;
  Decimal d;
  if (!quickDecimal(q, end, d) || d.real || d.digits > 18)
    return false;
  v = d.negative ? -int64_t(d.m) : int64_t(d.m);
  p = q;
  return true;
}

inline bool quickDouble(const char*& p, const char* end, double& v)
{
  const char* q = p;
  Decimal d;
  if (!quickDecimal(q, end, d) || !exactDouble(d, v))
    return false;
  p = q;
  return true;
}

// Whether the token at p is the word w, which is not empty; e is set past it.
inline bool tokenIs(const char* p, const char* end, const char* w, const char*& e)
{
  const char* q = p;
  while (*w && *q == *w)
    ++q, ++w;
  if (*w || q == p || (!isSpace(*q) && q != end))
    return false;
  e = q;
  return true;
}

class SatReader : public Reader
{
public:
  SatReader(const char* data, size_t size, size_t start)
    : Reader(size - start), m_origin(data), m_begin(data + start), m_p(data + start), m_end(data + size)
  {
  }

  bool readHeader(Header& h) override;
  bool beginRecord(std::string_view& typeName) override;
  bool atTerminator() override
  {
    skipSpace();
    return *m_p == '#' || peek() == Kind::Terminator;
  }
  bool atEndOfInput() override
  {
    skipSpace();
    return m_p >= m_end;
  }
  size_t consumed() const override { return size_t(m_p - m_begin); }
  size_t recordBound() const override { return countByte(m_p, size_t(m_end - m_p), '#'); }
  Reader* anew() const override { return new SatReader(m_origin, size_t(m_end - m_origin), size_t(m_begin - m_origin)); }

  Kind peek() override;
  int64_t readInteger() override;
  double readDouble() override;
  int64_t readPointerIndex() override;
  std::string readString() override;
  bool readLogical(const char* falseWord, const char* trueWord) override;
  bool peekWord(const char* a, const char* b) override
  {
    skipSpace();
    const char* e;
    return tokenIs(m_p, m_end, a, e) || tokenIs(m_p, m_end, b, e);
  }
  int readEnum(const char* const* words, int count) override;
  void readTriple(double v[3]) override;
  Token readToken() override;
  void readInto(PackedTokens& out) override;
  size_t readPlainFields(PackedTokens& out, size_t most) override;
  void endRecord() override;
  std::string where() const override;

protected:
  std::string placeOf(size_t offset) const override;

private:
  void skipSpace() { m_p = pastSpaces(m_p); }
  // A field of a record kept as read cannot hold an "@" string where the version has none: no writer could write
  // it back at that version. Known records read strings in either form and write them as their version does.
  void refuseAtStringBeforeItsVersion()
  {
    if (m_version < kAtStrings)
      fail("a string marked with @ in data before version 7.0");
  }
  // The extent of the next whitespace-delimited token.
  const char* tokenEnd() const
  {
    bool zero;
    return tokenEnd(zero);
  }
  // The same, telling whether the token holds a NUL byte. Eight bytes are looked at together for one of the
  // control characters, among which are the separators and the zero: the end of a type name or a word is found
  // without a branch per byte, which would be mispredicted at the end of each.
  const char* tokenEnd(bool& zero) const
  {
    const char* q = m_p;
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
      else if (*q || q >= m_end)
        return q;
      else
      {
        zero = true;
        ++q;
      }
    }
  }
  std::string_view readWordText()
  {
    skipSpace();
    bool zero;
    const char* e = tokenEnd(zero);
    // A NUL byte is no text: such a word could not be written back.
    if (zero)
      fail("NUL byte in a word");
    std::string_view w(m_p, size_t(e - m_p));
    m_p = e;
    return w;
  }
  // The uncommon forms, kept out of the way of the common ones.
  [[gnu::noinline]] int64_t readIntegerCarefully();
  [[gnu::noinline]] double readDoubleCarefully();
  [[gnu::noinline]] int64_t readPointerIndexCarefully();
  int64_t parseInteger(const char* b, const char* e);
  double parseDouble(const char* b, const char* e);
  std::string_view readCounted(size_t n);
  [[gnu::always_inline]] inline bool readPlainField(PackedTokens& out);
  std::string_view readStringView();
  bool readHeaderLine1(Header& h);

  const char* m_origin;  // the start of the stream
  const char* m_begin;   // the start of the block
  const char* m_p;
  const char* m_end;
};

int64_t SatReader::parseInteger(const char* b, const char* e)
{
  if (b < e && *b == '+')
    ++b;
  int64_t v = 0;
  auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e)
    fail("expected an integer");
  return v;
}

double SatReader::parseDouble(const char* b, const char* e)
{
  if (b < e && *b == '+')
    ++b;
  double v = 0;
  auto r = std::from_chars(b, e, v);
  if (r.ec == std::errc::result_out_of_range)
  {
    // Subnormal or huge values: keep them as the nearest representable number.
    std::string s(b, e);
    v = std::strtod(s.c_str(), nullptr);
    // strtod answers infinity for huge values, which no writer can write back.
    if (std::isinf(v))
      v = std::copysign(std::numeric_limits<double>::max(), v);
    return v;
  }
  // from_chars also takes "-inf" and "-nan", which are no ACIS numbers and cannot be written back.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
    fail("expected a number");
  return v;
}

Kind SatReader::peek()
{
  skipSpace();
  if (m_p >= m_end)
    fail("data ends inside a record");
  char c = *m_p;
  switch (c)
  {
  case '#': return Kind::Terminator;
  case '$': return Kind::Pointer;
  case '@': return Kind::String;
  case '{': return Kind::SubBegin;
  case '}': return Kind::SubEnd;
  default: break;
  }
  bool real = false;
  if (isNumberStart(c) && readsAsNumber(m_p, tokenEnd(), real))
    return real ? Kind::Double : Kind::Integer;
  return Kind::Word;
}

int64_t SatReader::readInteger()
{
  const char* p = pastSpaces(m_p);
  m_p = p;
  // No history id, the commonest integer.
  if (p[0] == '-' && p[1] == '1' && (isSpace(p[2]) || p + 2 == m_end))
  {
    m_p = p + 2;
    return -1;
  }
  int64_t quick = 0;
  if (quickInt(p, m_end, quick))
  {
    m_p = p;
    return quick;
  }
  return readIntegerCarefully();
}

int64_t SatReader::readIntegerCarefully()
{
  Kind k = peek();
  if (k != Kind::Integer)
    fail("expected an integer");
  const char* e = tokenEnd();
  int64_t v = parseInteger(m_p, e);
  m_p = e;
  return v;
}

double SatReader::readDouble()
{
  const char* p = pastSpaces(m_p);
  m_p = p;
  double quick;
  if (quickDouble(p, m_end, quick))
  {
    m_p = p;
    return quick;
  }
  return readDoubleCarefully();
}

double SatReader::readDoubleCarefully()
{
  {
    const char* b = m_p;
    if (b < m_end && *b == '+')
      ++b;
    double v = 0;
    auto r = std::from_chars(b, m_end, v);
    if (r.ec == std::errc() && (r.ptr == m_end || isSpace(*r.ptr)) && std::isfinite(v) && b < r.ptr)
    {
      m_p = r.ptr;
      return v;
    }
  }
  Kind k = peek();
  if (k != Kind::Integer && k != Kind::Double)
    fail("expected a number");
  const char* e = tokenEnd();
  double v = parseDouble(m_p, e);
  m_p = e;
  return v;
}

int64_t SatReader::readPointerIndex()
{
  const char* p = pastSpaces(m_p);
  m_p = p;
  if (*p == '$')
  {
    // No target, the commonest pointer.
    if (p[1] == '-' && p[2] == '1' && (isSpace(p[3]) || p + 3 == m_end))
    {
      m_p = p + 3;
      return -1;
    }
    // An index has few digits: read one by one, they keep the registers free.
    const char* q = p + 1;
    uint64_t v = 0;
    for (unsigned d; (d = unsigned(*q - '0')) < 10; ++q)
      v = v * 10 + d;
    if (q - p > 1 && q - p <= 19 && (isSpace(*q) || q == m_end))
    {
      m_p = q;
      return int64_t(v);
    }
  }
  return readPointerIndexCarefully();
}

int64_t SatReader::readPointerIndexCarefully()
{
  if (peek() != Kind::Pointer)
    fail("expected a pointer");
  const char* e = tokenEnd();
  int64_t v = parseInteger(m_p + 1, e);
  if (v < -1)
    fail("invalid pointer");
  m_p = e;
  return v;
}

std::string_view SatReader::readCounted(size_t n)
{
  // One separator, then exactly n characters.
  if (m_p < m_end && isSpace(*m_p))
    ++m_p;
  if (size_t(m_end - m_p) < n)
    fail("string runs past the end of the data");
  std::string_view s(m_p, n);
  m_p += n;
  return s;
}

std::string SatReader::readString()
{
  return std::string(readStringView());
}

std::string_view SatReader::readStringView()
{
  Kind k = peek();
  if (k == Kind::String)
  {
    const char* q = m_p + 1;
    int64_t n = 0;
    if (quickInt(q, m_end, n))
      m_p = q;
    else
    {
      const char* e = tokenEnd();
      n = parseInteger(m_p + 1, e);
      m_p = e;
    }
    return readCounted(checkedCount(n, 1));
  }
  if (k == Kind::Integer)  // before "@" strings: "len text"
  {
    int64_t n = readInteger();
    return readCounted(checkedCount(n, 1));
  }
  fail("expected a string");
}

bool SatReader::readLogical(const char* falseWord, const char* trueWord)
{
  skipSpace();
  // 0 and 1 in the versions that wrote them.
  if (m_version < kLogicalWords && (*m_p == '0' || *m_p == '1') && (isSpace(m_p[1]) || m_p + 1 == m_end))
    return *m_p++ == '1';
  {
    const char* e;
    if (tokenIs(m_p, m_end, falseWord, e))
    {
      m_p = e;
      return false;
    }
    if (tokenIs(m_p, m_end, trueWord, e))
    {
      m_p = e;
      return true;
    }
  }
  Kind k = peek();
  const char* e = tokenEnd();
  // 0 and 1 only in the versions that wrote them: a number where a later version has a word is a shifted record.
  if (k == Kind::Integer && m_version < kLogicalWords)
  {
    int64_t v = parseInteger(m_p, e);
    if (v != 0 && v != 1)
      fail("expected a logical");
    m_p = e;
    return v != 0;
  }
  if (k == Kind::Word)
  {
    size_t n = size_t(e - m_p);
    if (n == std::strlen(falseWord) && std::memcmp(m_p, falseWord, n) == 0)
    {
      m_p = e;
      return false;
    }
    if (n == std::strlen(trueWord) && std::memcmp(m_p, trueWord, n) == 0)
    {
      m_p = e;
      return true;
    }
  }
  fail(std::string("expected ") + falseWord + " or " + trueWord);
}

int SatReader::readEnum(const char* const* words, int count)
{
  skipSpace();
  {
    const char* e;
    for (int i = 0; i < count; ++i)
      if (tokenIs(m_p, m_end, words[i], e))
      {
        m_p = e;
        return i;
      }
  }
  Kind k = peek();
  const char* e = tokenEnd();
  if (k == Kind::Word)
  {
    size_t n = size_t(e - m_p);
    for (int i = 0; i < count; ++i)
      if (n == std::strlen(words[i]) && std::memcmp(m_p, words[i], n) == 0)
      {
        m_p = e;
        return i;
      }
  }
  fail("unknown enumeration value");
}

void SatReader::readTriple(double v[3])
{
  for (int i = 0; i < 3; ++i)
    v[i] = readDouble();
}

Token SatReader::readToken()
{
  Token t;
  Kind k = peek();
  switch (k)
  {
  case Kind::Pointer:
    t.kind = Kind::Pointer;
    t.i = readPointerIndex();
    break;
  case Kind::Integer:
    t.kind = Kind::Integer;
    t.i = readInteger();
    break;
  case Kind::Double:
    t.kind = Kind::Double;
    t.d[0] = readDouble();
    break;
  case Kind::String:
    refuseAtStringBeforeItsVersion();
    t.kind = Kind::String;
    t.s = readString();
    break;
  case Kind::Word:
    t.kind = Kind::Word;
    t.s = std::string(readWordText());
    break;
  case Kind::SubBegin:
  case Kind::SubEnd:
    t.kind = k;
    ++m_p;
    if (m_p < m_end && !isSpace(*m_p))
      fail("subtype brace not followed by a space");
    break;
  case Kind::Terminator:
    fail("unexpected end of record");
  default:
    fail("data ends inside a record");
  }
  return t;
}

void SatReader::readInto(PackedTokens& out)
{
  switch (peek())
  {
  case Kind::Pointer: return out.pushPointerIndex(readPointerIndex());
  case Kind::Integer: return out.pushInteger(Kind::Integer, readInteger());
  case Kind::Double: return out.pushDouble(readDouble());
  case Kind::String:
    refuseAtStringBeforeItsVersion();
    return out.pushText(Kind::String, readStringView());
  case Kind::Word: return out.pushText(Kind::Word, readWordText());
  default: return out.push(readToken());
  }
}

bool SatReader::readPlainField(PackedTokens& out)
{
  skipSpace();
  const char c = *m_p;
  const char* q = m_p;
  if (c == '$')
  {
    int64_t v = 0;
    if (!quickInt(++q, m_end, v) || v < -1)
      return false;
    m_p = q;
    out.pushPointerIndex(v);
    return true;
  }
  if (isDigit(c) || c == '-' || c == '.')
  {
    // An integer or a real by its form, as peek tells them.
    Decimal d;
    if (!quickDecimal(q, m_end, d))
      return false;
    double v = 0;
    if (!d.real)
    {
      if (d.digits > 18)
        return false;
      out.pushInteger(Kind::Integer, d.negative ? -int64_t(d.m) : int64_t(d.m));
    }
    else if (exactDouble(d, v))
      out.pushDouble(v);
    else
    {
      // Longer mantissas, as most writers give them: the library's conversion, over the token found.
      auto r = std::from_chars(m_p, q, v);
      if (r.ec != std::errc() || r.ptr != q || !std::isfinite(v))
        return false;
      out.pushDouble(v);
    }
    m_p = q;
    return true;
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
  {
    out.pushText(Kind::Word, readWordText());
    return true;
  }
  if (c == '@')
  {
    refuseAtStringBeforeItsVersion();
    // A count that the data holds, and the text after one separator; anything else the careful way, with its errors.
    int64_t n = 0;
    if (quickInt(++q, m_end, n) && n >= 0)
    {
      q += q < m_end && isSpace(*q);
      if (uint64_t(n) <= uint64_t(m_end - q))
      {
        out.pushText(Kind::String, std::string_view(q, size_t(n)));
        m_p = q + n;
        return true;
      }
    }
    out.pushText(Kind::String, readStringView());
    return true;
  }
  return false;
}

size_t SatReader::readPlainFields(PackedTokens& out, size_t most)
{
  size_t n = 0;
  while (n < most && readPlainField(out))
    ++n;
  return n;
}

void SatReader::endRecord()
{
  skipSpace();
  if (*m_p == '#')
  {
    ++m_p;
    return;
  }
  Kind k = peek();
  if (k != Kind::Terminator)
    fail(k == Kind::EndOfInput ? "data ends inside a record" : "record has more fields than expected");
  ++m_p;
}

std::string SatReader::where() const
{
  return placeOf(size_t(m_p - m_begin));
}

std::string SatReader::placeOf(size_t offset) const
{
  // Lines count from the start of the stream, through the blocks before this one.
  const char* at = m_begin + offset < m_end ? m_begin + offset : m_end;
  size_t line = 1;
  for (const char* q = m_origin; q < at; ++q)
    line += *q == '\n';
  return "line " + std::to_string(line);
}

bool SatReader::readHeaderLine1(Header& h)
{
  skipSpace();
  if (m_p >= m_end || peek() != Kind::Integer)
    return false;
  const char* start = m_p;
  int64_t fields[4];
  for (int i = 0; i < 4; ++i)
  {
    skipSpace();
    if (m_p >= m_end || peek() != Kind::Integer)
    {
      m_p = start;
      return false;
    }
    const char* e = tokenEnd();
    // Checked: a count too large for 64 bits would leave the field unset.
    fields[i] = parseInteger(m_p, e);
    m_p = e;
  }
  if (fields[0] < 0 || fields[0] > INT32_MAX)
    fail("invalid version " + std::to_string(fields[0]));
  h.version = int(fields[0]);
  h.recordCount = fields[1];
  h.bodyCount = fields[2];
  h.flags = fields[3];
  return true;
}

bool SatReader::readHeader(Header& h)
{
  m_sawEndMarker = false;
  if (!readHeaderLine1(h))
    return false;
  if (!isKnownVersion(h.version))
    fail("unsupported ACIS version " + std::to_string(h.version));
  if (h.recordCount < 0 || h.bodyCount < 0)
    fail("invalid header counts");
  m_version = h.version;
  // Product line and unit line; the oldest files have neither, and an oldest file without records ends here.
  h.hasUnits = false;
  skipSpace();
  if (m_p < m_end && peek() == Kind::Integer && *m_p != '-')
  {
    h.product = readString();
    h.acisVersion = readString();
    h.date = readString();
    h.mmPerUnit = readDouble();
    h.resabs = readDouble();
    h.resnor = readDouble();
    h.hasUnits = true;
  }
  return true;
}

// What the reader takes for the type of a record: a word starting with a letter or an underscore.
bool startsTypeName(std::string_view w)
{
  const char c = w.empty() ? '\0' : w[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool SatReader::beginRecord(std::string_view& typeName)
{
  skipSpace();
  if (m_p >= m_end)
    return false;
  std::string_view w = readWordText();
  // Optional sequence number "-12" before the type.
  if (w.size() > 1 && w[0] == '-' && w.find_first_not_of("0123456789", 1) == std::string_view::npos)
  {
    skipSpace();
    if (m_p >= m_end)
      fail("data ends after a sequence number");
    w = readWordText();
  }
  if (w[0] == 'E' && (w == "End-of-ACIS-data" || w == "End-of-ASM-data"))
  {
    m_sawEndMarker = true;
    return false;
  }
  if (!startsTypeName(w))
    fail("expected an entity type, found \"" + std::string(w.substr(0, 40)) + "\"");
  typeName = w;
  return true;
}

// ---------------------------------------------------------------------------------------------

// A word that reads back as a word: no separators, not taken for a number, pointer, string or brace.
bool isPlainWord(std::string_view w)
{
  bool real;
  if (w.empty() || std::strchr("#$@{}", w[0]) ||
      (isNumberStart(w[0]) && readsAsNumber(w.data(), w.data() + w.size(), real)))
    return false;
  for (char c : w)
    if (isSpace(c) || c == '\0')
      return false;
  return true;
}

// The shortest text that reads back as the same double, as std::to_chars gives it. Whole numbers below 10^5 take
// the short way: for them the fixed form is never longer than the exponent form, so to_chars writes their digits.
inline char* putDouble(char* p, double v)
{
  if (!std::isfinite(v))
    throw FormatError("number cannot be written: not finite");
  // "-0" would read back as the integer 0: write the zero that reads back.
  if (v == 0)
    v = 0;
  if (v > -1e5 && v < 1e5 && v == double(int32_t(v)))
    return std::to_chars(p, p + 8, int32_t(v)).ptr;
  return std::to_chars(p, p + 32, v).ptr;
}

class SatWriter : public Writer
{
public:
  SatWriter(int version, int64_t (*index)(const Entity*, const void*), const void* ctx)
    : Writer(version), m_index(index), m_ctx(ctx)
  {
  }
  void writeHeader(const Header& h) override;
  void beginRecord(std::string_view typeName, int64_t) override
  {
    // Types read from SAB may hold any bytes; SAT takes only what its reader reads as a type.
    if (!isPlainWord(typeName) || !startsTypeName(typeName))
      throw FormatError("entity type cannot be written as SAT");
    put(typeName);
  }
  void endRecord() override { put(" #\n", 3); }
  void writeEndMarker() override
  {
    if (m_version >= kAsmHeader)
      put("End-of-ASM-data\n");
    else if (m_version >= kEndMarker)
      put("End-of-ACIS-data\n");
  }
  void writeInteger(int64_t v) override
  {
    char* p = room(24);
    *p++ = ' ';
    commit(std::to_chars(p, p + 22, v).ptr);
  }
  void writeDouble(double v) override
  {
    char* p = room(40);
    *p++ = ' ';
    commit(putDouble(p, v));
  }
  void writePointerIndex(int64_t index) override
  {
    char* p = room(24);
    *p++ = ' ';
    *p++ = '$';
    commit(std::to_chars(p, p + 21, index).ptr);
  }
  void writeString(const std::string& s) override
  {
    put(m_version >= kAtStrings ? " @" : " ");
    char* p = room(24);
    p = std::to_chars(p, p + 22, s.size()).ptr;
    *p++ = ' ';
    commit(p);
    put(s);
  }
  void writeLogical(bool v, const char* falseWord, const char* trueWord) override
  {
    if (m_version >= kLogicalWords)
      writeLogicalWord(v, falseWord, trueWord);
    else
      put(v ? " 1" : " 0", 2);
  }
  void writeLogicalWord(bool v, const char* falseWord, const char* trueWord) override
  {
    put(' ');
    put(std::string_view(v ? trueWord : falseWord));
  }
  void writeEnum(int v, const char* const* words, int count) override
  {
    if (v < 0 || v >= count)
      throw FormatError("enumeration value out of range");
    put(' ');
    put(std::string_view(words[v]));
  }
  void writeTriple(const double v[3], bool) override
  {
    char* p = room(120);
    for (int i = 0; i < 3; ++i)
    {
      *p++ = ' ';
      p = putDouble(p, v[i]);
    }
    commit(p);
  }
  void writeWord(const std::string& w) override
  {
    if (!isPlainWord(w))
      throw FormatError("word cannot be written as SAT");
    put(' ');
    put(w);
  }
  void writeSub(bool begin) override { put(begin ? " {" : " }", 2); }
  void writeTokenString(const std::string& s) override
  {
    // Before "@" strings a string is "len text", which reads back as a number and words.
    if (m_version < kAtStrings)
      throw FormatError("a string of an uninterpreted record cannot be written as SAT before version 7.0");
    writeString(s);
  }
  int64_t indexOf(const Entity* e) const override { return m_index(e, m_ctx); }

private:
  void appendDouble(double v)
  {
    char* p = room(40);
    commit(putDouble(p, v));
  }
  void appendNumber(int64_t v)
  {
    char* p = room(24);
    commit(std::to_chars(p, p + 22, v).ptr);
  }
  void appendCounted(const std::string& s)
  {
    appendNumber(int64_t(s.size()));
    put(' ');
    put(s);
    put(' ');
  }
  int64_t (*m_index)(const Entity*, const void*);
  const void* m_ctx;
};

void SatWriter::writeHeader(const Header& h)
{
  appendNumber(m_version);
  for (int64_t v : {h.recordCount, h.bodyCount, h.flags})
  {
    put(' ');
    appendNumber(v);
  }
  put(" \n");
  if (m_version < kLogicalWords)
    return;
  appendCounted(h.product);
  appendCounted(h.acisVersion);
  appendCounted(h.date);
  put('\n');
  appendDouble(h.mmPerUnit);
  put(' ');
  appendDouble(h.resabs);
  put(' ');
  appendDouble(h.resnor);
  put(" \n");
}

} // namespace

Reader* newSatReader(const char* data, size_t size, size_t start)
{
  return new SatReader(data, size, start);
}

Writer* newSatWriter(int version, int64_t (*indexOf)(const Entity*, const void*), const void* ctx)
{
  return new SatWriter(version, indexOf, ctx);
}

} // namespace io
} // namespace ACIS
