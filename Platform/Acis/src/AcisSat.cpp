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

using text::isSpace;
using text::kSpaces;
using text::pastSpaces;

using text::isSpaceOrZero;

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

// Whether the eight bytes at q are digits, and their value: told and converted together (the data is followed by zeros,
// so eight bytes can be read wherever a digit can).
inline bool eightDigits(const char* q, uint64_t& value)
{
  uint64_t x;
  std::memcpy(&x, q, sizeof x);
  if ((((x + 0x4646464646464646ull) | (x - 0x3030303030303030ull)) & 0x8080808080808080ull) != 0)
    return false;
  x -= 0x3030303030303030ull;
  x = x * 10 + (x >> 8);
  x = (((x & 0x000000FF000000FFull) * 0x000F424000000064ull) +
       (((x >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >> 32;
  value = uint32_t(x);
  return true;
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
    // Most writers give fractions of many digits. The mantissa wraps as digit by digit past 19 of them, which are
    // refused below.
    for (uint64_t eight; eightDigits(q, eight); q += 8, d.digits += 8)
      d.m = d.m * 100000000 + eight;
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

// Longer mantissas (most writers give 17 digits): the nearest double to m * 10^q, for m of up to 19 digits (not zero)
// and q from -64 to 64, by the method of Eisel and Lemire. m times a 128-bit approximation of 5^q gives the bits; where
// the approximation could round the wrong way, and for subnormal and huge values, it answers false and the caller
// converts the careful way. The powers are 5^q scaled to a top bit of 2^127 and truncated; for negative q they are
// 2^b / 5^-q plus one, b being 127 plus the bits of 5^-q (below q = -27, twice those bits plus 128, the quotient
// then truncated to 128 bits).
inline bool nearestDouble(uint64_t m, int q, bool negative, double& v)
{
  static const uint64_t kPowers[][2] = {
    {0xa87fea27a539e9a5ull, 0x3f2398d747b36224ull}, {0xd29fe4b18e88640eull, 0x8eec7f0d19a03aadull},
    {0x83a3eeeef9153e89ull, 0x1953cf68300424acull}, {0xa48ceaaab75a8e2bull, 0x5fa8c3423c052dd7ull},
    {0xcdb02555653131b6ull, 0x3792f412cb06794dull}, {0x808e17555f3ebf11ull, 0xe2bbd88bbee40bd0ull},
    {0xa0b19d2ab70e6ed6ull, 0x5b6aceaeae9d0ec4ull}, {0xc8de047564d20a8bull, 0xf245825a5a445275ull},
    {0xfb158592be068d2eull, 0xeed6e2f0f0d56712ull}, {0x9ced737bb6c4183dull, 0x55464dd69685606bull},
    {0xc428d05aa4751e4cull, 0xaa97e14c3c26b886ull}, {0xf53304714d9265dfull, 0xd53dd99f4b3066a8ull},
    {0x993fe2c6d07b7fabull, 0xe546a8038efe4029ull}, {0xbf8fdb78849a5f96ull, 0xde98520472bdd033ull},
    {0xef73d256a5c0f77cull, 0x963e66858f6d4440ull}, {0x95a8637627989aadull, 0xdde7001379a44aa8ull},
    {0xbb127c53b17ec159ull, 0x5560c018580d5d52ull}, {0xe9d71b689dde71afull, 0xaab8f01e6e10b4a6ull},
    {0x9226712162ab070dull, 0xcab3961304ca70e8ull}, {0xb6b00d69bb55c8d1ull, 0x3d607b97c5fd0d22ull},
    {0xe45c10c42a2b3b05ull, 0x8cb89a7db77c506aull}, {0x8eb98a7a9a5b04e3ull, 0x77f3608e92adb242ull},
    {0xb267ed1940f1c61cull, 0x55f038b237591ed3ull}, {0xdf01e85f912e37a3ull, 0x6b6c46dec52f6688ull},
    {0x8b61313bbabce2c6ull, 0x2323ac4b3b3da015ull}, {0xae397d8aa96c1b77ull, 0xabec975e0a0d081aull},
    {0xd9c7dced53c72255ull, 0x96e7bd358c904a21ull}, {0x881cea14545c7575ull, 0x7e50d64177da2e54ull},
    {0xaa242499697392d2ull, 0xdde50bd1d5d0b9e9ull}, {0xd4ad2dbfc3d07787ull, 0x955e4ec64b44e864ull},
    {0x84ec3c97da624ab4ull, 0xbd5af13bef0b113eull}, {0xa6274bbdd0fadd61ull, 0xecb1ad8aeacdd58eull},
    {0xcfb11ead453994baull, 0x67de18eda5814af2ull}, {0x81ceb32c4b43fcf4ull, 0x80eacf948770ced7ull},
    {0xa2425ff75e14fc31ull, 0xa1258379a94d028dull}, {0xcad2f7f5359a3b3eull, 0x096ee45813a04330ull},
    {0xfd87b5f28300ca0dull, 0x8bca9d6e188853fcull}, {0x9e74d1b791e07e48ull, 0x775ea264cf55347eull},
    {0xc612062576589ddaull, 0x95364afe032a819eull}, {0xf79687aed3eec551ull, 0x3a83ddbd83f52205ull},
    {0x9abe14cd44753b52ull, 0xc4926a9672793543ull}, {0xc16d9a0095928a27ull, 0x75b7053c0f178294ull},
    {0xf1c90080baf72cb1ull, 0x5324c68b12dd6339ull}, {0x971da05074da7beeull, 0xd3f6fc16ebca5e04ull},
    {0xbce5086492111aeaull, 0x88f4bb1ca6bcf585ull}, {0xec1e4a7db69561a5ull, 0x2b31e9e3d06c32e6ull},
    {0x9392ee8e921d5d07ull, 0x3aff322e62439fd0ull}, {0xb877aa3236a4b449ull, 0x09befeb9fad487c3ull},
    {0xe69594bec44de15bull, 0x4c2ebe687989a9b4ull}, {0x901d7cf73ab0acd9ull, 0x0f9d37014bf60a11ull},
    {0xb424dc35095cd80full, 0x538484c19ef38c95ull}, {0xe12e13424bb40e13ull, 0x2865a5f206b06fbaull},
    {0x8cbccc096f5088cbull, 0xf93f87b7442e45d4ull}, {0xafebff0bcb24aafeull, 0xf78f69a51539d749ull},
    {0xdbe6fecebdedd5beull, 0xb573440e5a884d1cull}, {0x89705f4136b4a597ull, 0x31680a88f8953031ull},
    {0xabcc77118461cefcull, 0xfdc20d2b36ba7c3eull}, {0xd6bf94d5e57a42bcull, 0x3d32907604691b4dull},
    {0x8637bd05af6c69b5ull, 0xa63f9a49c2c1b110ull}, {0xa7c5ac471b478423ull, 0x0fcf80dc33721d54ull},
    {0xd1b71758e219652bull, 0xd3c36113404ea4a9ull}, {0x83126e978d4fdf3bull, 0x645a1cac083126eaull},
    {0xa3d70a3d70a3d70aull, 0x3d70a3d70a3d70a4ull}, {0xccccccccccccccccull, 0xcccccccccccccccdull},
    {0x8000000000000000ull, 0x0000000000000000ull}, {0xa000000000000000ull, 0x0000000000000000ull},
    {0xc800000000000000ull, 0x0000000000000000ull}, {0xfa00000000000000ull, 0x0000000000000000ull},
    {0x9c40000000000000ull, 0x0000000000000000ull}, {0xc350000000000000ull, 0x0000000000000000ull},
    {0xf424000000000000ull, 0x0000000000000000ull}, {0x9896800000000000ull, 0x0000000000000000ull},
    {0xbebc200000000000ull, 0x0000000000000000ull}, {0xee6b280000000000ull, 0x0000000000000000ull},
    {0x9502f90000000000ull, 0x0000000000000000ull}, {0xba43b74000000000ull, 0x0000000000000000ull},
    {0xe8d4a51000000000ull, 0x0000000000000000ull}, {0x9184e72a00000000ull, 0x0000000000000000ull},
    {0xb5e620f480000000ull, 0x0000000000000000ull}, {0xe35fa931a0000000ull, 0x0000000000000000ull},
    {0x8e1bc9bf04000000ull, 0x0000000000000000ull}, {0xb1a2bc2ec5000000ull, 0x0000000000000000ull},
    {0xde0b6b3a76400000ull, 0x0000000000000000ull}, {0x8ac7230489e80000ull, 0x0000000000000000ull},
    {0xad78ebc5ac620000ull, 0x0000000000000000ull}, {0xd8d726b7177a8000ull, 0x0000000000000000ull},
    {0x878678326eac9000ull, 0x0000000000000000ull}, {0xa968163f0a57b400ull, 0x0000000000000000ull},
    {0xd3c21bcecceda100ull, 0x0000000000000000ull}, {0x84595161401484a0ull, 0x0000000000000000ull},
    {0xa56fa5b99019a5c8ull, 0x0000000000000000ull}, {0xcecb8f27f4200f3aull, 0x0000000000000000ull},
    {0x813f3978f8940984ull, 0x4000000000000000ull}, {0xa18f07d736b90be5ull, 0x5000000000000000ull},
    {0xc9f2c9cd04674edeull, 0xa400000000000000ull}, {0xfc6f7c4045812296ull, 0x4d00000000000000ull},
    {0x9dc5ada82b70b59dull, 0xf020000000000000ull}, {0xc5371912364ce305ull, 0x6c28000000000000ull},
    {0xf684df56c3e01bc6ull, 0xc732000000000000ull}, {0x9a130b963a6c115cull, 0x3c7f400000000000ull},
    {0xc097ce7bc90715b3ull, 0x4b9f100000000000ull}, {0xf0bdc21abb48db20ull, 0x1e86d40000000000ull},
    {0x96769950b50d88f4ull, 0x1314448000000000ull}, {0xbc143fa4e250eb31ull, 0x17d955a000000000ull},
    {0xeb194f8e1ae525fdull, 0x5dcfab0800000000ull}, {0x92efd1b8d0cf37beull, 0x5aa1cae500000000ull},
    {0xb7abc627050305adull, 0xf14a3d9e40000000ull}, {0xe596b7b0c643c719ull, 0x6d9ccd05d0000000ull},
    {0x8f7e32ce7bea5c6full, 0xe4820023a2000000ull}, {0xb35dbf821ae4f38bull, 0xdda2802c8a800000ull},
    {0xe0352f62a19e306eull, 0xd50b2037ad200000ull}, {0x8c213d9da502de45ull, 0x4526f422cc340000ull},
    {0xaf298d050e4395d6ull, 0x9670b12b7f410000ull}, {0xdaf3f04651d47b4cull, 0x3c0cdd765f114000ull},
    {0x88d8762bf324cd0full, 0xa5880a69fb6ac800ull}, {0xab0e93b6efee0053ull, 0x8eea0d047a457a00ull},
    {0xd5d238a4abe98068ull, 0x72a4904598d6d880ull}, {0x85a36366eb71f041ull, 0x47a6da2b7f864750ull},
    {0xa70c3c40a64e6c51ull, 0x999090b65f67d924ull}, {0xd0cf4b50cfe20765ull, 0xfff4b4e3f741cf6dull},
    {0x82818f1281ed449full, 0xbff8f10e7a8921a4ull}, {0xa321f2d7226895c7ull, 0xaff72d52192b6a0dull},
    {0xcbea6f8ceb02bb39ull, 0x9bf4f8a69f764490ull}, {0xfee50b7025c36a08ull, 0x02f236d04753d5b4ull},
    {0x9f4f2726179a2245ull, 0x01d762422c946590ull}, {0xc722f0ef9d80aad6ull, 0x424d3ad2b7b97ef5ull},
    {0xf8ebad2b84e0d58bull, 0xd2e0898765a7deb2ull}, {0x9b934c3b330c8577ull, 0x63cc55f49f88eb2full},
    {0xc2781f49ffcfa6d5ull, 0x3cbf6b71c76b25fbull},
  };
  constexpr int kFirst = -64, kLast = 64;
  if (m == 0 || q < kFirst || q > kLast)
    return false;
  const int lz = __builtin_clzll(m);
  m <<= lz;
  const uint64_t* power = kPowers[q - kFirst];
  unsigned __int128 first = (unsigned __int128)m * power[0];
  uint64_t high = uint64_t(first >> 64), low = uint64_t(first);
  // 55 bits are needed (52 stored, the leading one, one to round and one that the product may lack).
  constexpr uint64_t kMask = 0xFFFFFFFFFFFFFFFFull >> 55;
  if ((high & kMask) == kMask)
  {
    const unsigned __int128 second = (unsigned __int128)m * power[1];
    const uint64_t secondHigh = uint64_t(second >> 64);
    low += secondHigh;
    if (secondHigh > low)
      ++high;
    if ((high & kMask) == kMask && low == 0xFFFFFFFFFFFFFFFFull)
      return false;
  }
  const int upper = int(high >> 63);
  const int shift = upper + 64 - 52 - 3;
  uint64_t mantissa = high >> shift;
  int power2 = int((((152170 + 65536) * q) >> 16) + 63) + upper - lz + 1023;
  if (power2 <= 0 || power2 >= 0x7FF - 1)
    return false;  // subnormal or near overflow: the careful way
  // Halfway between two doubles is possible only where 5^q is exact in 64 bits.
  if (low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == high)
    mantissa &= ~uint64_t(1);
  mantissa += mantissa & 1;
  mantissa >>= 1;
  if (mantissa >= (uint64_t(2) << 52))
  {
    mantissa = uint64_t(1) << 52;
    ++power2;
  }
  mantissa &= ~(uint64_t(1) << 52);
  if (power2 >= 0x7FF)
    return false;
  const uint64_t bits = mantissa | uint64_t(power2) << 52 | uint64_t(negative) << 63;
  std::memcpy(&v, &bits, sizeof v);
  return true;
}

inline bool quickDouble(const char*& p, const char* end, double& v)
{
  const char* q = p;
  Decimal d;
  if (!quickDecimal(q, end, d) || !(exactDouble(d, v) || nearestDouble(d.m, d.scale, d.negative, v)))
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

class SatReader final : public Reader
{
public:
  SatReader(const char* data, size_t size, size_t start)
    : Reader(size - start), m_origin(data), m_begin(data + start)
  {
    m_text = data + start;
    m_textEnd = data + size;
  }

  bool readHeader(Header& h) override;
  bool beginRecord(std::string_view& typeName) override;
  bool atTerminatorOfForm() override
  {
    skipSpace();
    if (*m_text == '#')
      return true;
    // Only '#' is the terminator; peek fails where the data ends inside the record.
    if (m_text >= m_textEnd)
      peek();
    return false;
  }
  bool atEndOfInput() override
  {
    skipSpace();
    return m_text >= m_textEnd;
  }
  size_t consumed() const override { return size_t(m_text - m_begin); }
  size_t recordBound() const override { return countByte(m_text, size_t(m_textEnd - m_text), '#'); }
  Reader* anew() const override { return new SatReader(m_origin, size_t(m_textEnd - m_origin), size_t(m_begin - m_origin)); }

  Kind peek() override;
  std::string readString() override;
  bool peekWord(const char* a, const char* b) override
  {
    skipSpace();
    const char* e;
    return tokenIs(m_text, m_textEnd, a, e) || tokenIs(m_text, m_textEnd, b, e);
  }
  int readEnum(const char* const* words, int count) override;
  void readTriple(double v[3]) override;
  Token readToken() override;
  void readInto(PackedTokens& out) override;
  size_t readPlainFields(PackedTokens& out, size_t most) override;
  std::string where() const override;

protected:
  std::string placeOf(size_t offset) const override;
  int64_t readIntegerOfForm() override;
  double readDoubleOfForm() override;
  int64_t readPointerIndexOfForm() override;
  bool readLogicalOfForm(const char* falseWord, const char* trueWord) override;
  void endRecordOfForm() override;

private:
  void skipSpace() { m_text = pastSpaces(m_text); }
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
  // The same, telling whether the token holds a NUL byte.
  const char* tokenEnd(bool& zero) const { return text::tokenEnd(m_text, m_textEnd, zero); }
  std::string_view readWordText()
  {
    skipSpace();
    bool zero;
    const char* e = tokenEnd(zero);
    // A NUL byte is no text: such a word could not be written back.
    if (zero)
      fail("NUL byte in a word");
    std::string_view w(m_text, size_t(e - m_text));
    m_text = e;
    return w;
  }
  // The uncommon forms, kept out of the way of the common ones.
  [[gnu::noinline]] int64_t readIntegerCarefully();
  [[gnu::noinline]] double readDoubleCarefully();
  [[gnu::noinline]] int64_t readPointerIndexCarefully();
  int64_t parseInteger(const char* b, const char* e);
  double parseDouble(const char* b, const char* e);
  std::string_view readCounted(size_t n);
  // The plain field next, or a run of up to `most` of them: how many were read (0: another field, nothing read).
  [[gnu::always_inline]] inline size_t readPlainField(PackedTokens& out, size_t most);
  std::string_view readStringView();
  bool readHeaderLine1(Header& h);
  [[gnu::noinline]] bool beginRecordCarefully(std::string_view& typeName);

  const char* m_origin;  // the start of the stream
  const char* m_begin;   // the start of the block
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
  if (m_text >= m_textEnd)
    fail("data ends inside a record");
  char c = *m_text;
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
  if (isNumberStart(c) && readsAsNumber(m_text, tokenEnd(), real))
    return real ? Kind::Double : Kind::Integer;
  return Kind::Word;
}

int64_t SatReader::readIntegerOfForm()
{
  const char* p = pastSpaces(m_text);
  m_text = p;
  // No history id, the commonest integer.
  if (p[0] == '-' && p[1] == '1' && (isSpace(p[2]) || p + 2 == m_textEnd))
  {
    m_text = p + 2;
    return -1;
  }
  const unsigned digit = unsigned(*p - '0');
  if (digit < 10 && isSpace(p[1]))
  {
    m_text = p + 1;
    return digit;
  }
  int64_t quick = 0;
  if (quickInt(p, m_textEnd, quick))
  {
    m_text = p;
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
  int64_t v = parseInteger(m_text, e);
  m_text = e;
  return v;
}

double SatReader::readDoubleOfForm()
{
  const char* p = pastSpaces(m_text);
  m_text = p;
  // A lone digit, as directions and scales mostly are.
  const unsigned digit = unsigned(*p - '0');
  if (digit < 10 && isSpace(p[1]))
  {
    m_text = p + 1;
    return double(digit);
  }
  double quick;
  if (quickDouble(p, m_textEnd, quick))
  {
    m_text = p;
    return quick;
  }
  return readDoubleCarefully();
}

double SatReader::readDoubleCarefully()
{
  {
    const char* b = m_text;
    if (b < m_textEnd && *b == '+')
      ++b;
    double v = 0;
    auto r = std::from_chars(b, m_textEnd, v);
    if (r.ec == std::errc() && (r.ptr == m_textEnd || isSpace(*r.ptr)) && std::isfinite(v) && b < r.ptr)
    {
      m_text = r.ptr;
      return v;
    }
  }
  Kind k = peek();
  if (k != Kind::Integer && k != Kind::Double)
    fail("expected a number");
  const char* e = tokenEnd();
  double v = parseDouble(m_text, e);
  m_text = e;
  return v;
}

int64_t SatReader::readPointerIndexOfForm()
{
  int64_t index;
  if (text::plainPointerAt(m_text, m_textEnd, index))
    return index;
  return readPointerIndexCarefully();
}

int64_t SatReader::readPointerIndexCarefully()
{
  if (peek() != Kind::Pointer)
    fail("expected a pointer");
  const char* e = tokenEnd();
  int64_t v = parseInteger(m_text + 1, e);
  if (v < -1)
    fail("invalid pointer");
  m_text = e;
  return v;
}

std::string_view SatReader::readCounted(size_t n)
{
  // One separator, then exactly n characters.
  if (m_text < m_textEnd && isSpace(*m_text))
    ++m_text;
  if (size_t(m_textEnd - m_text) < n)
    fail("string runs past the end of the data");
  std::string_view s(m_text, n);
  m_text += n;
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
    const char* q = m_text + 1;
    int64_t n = 0;
    if (quickInt(q, m_textEnd, n))
      m_text = q;
    else
    {
      const char* e = tokenEnd();
      n = parseInteger(m_text + 1, e);
      m_text = e;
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

bool SatReader::readLogicalOfForm(const char* falseWord, const char* trueWord)
{
  skipSpace();
  // 0 and 1 in the versions that wrote them.
  if (m_version < kLogicalWords && (*m_text == '0' || *m_text == '1') && (isSpace(m_text[1]) || m_text + 1 == m_textEnd))
    return *m_text++ == '1';
  {
    const char* e;
    if (tokenIs(m_text, m_textEnd, falseWord, e))
    {
      m_text = e;
      return false;
    }
    if (tokenIs(m_text, m_textEnd, trueWord, e))
    {
      m_text = e;
      return true;
    }
  }
  Kind k = peek();
  const char* e = tokenEnd();
  // 0 and 1 only in the versions that wrote them: a number where a later version has a word is a shifted record.
  if (k == Kind::Integer && m_version < kLogicalWords)
  {
    int64_t v = parseInteger(m_text, e);
    if (v != 0 && v != 1)
      fail("expected a logical");
    m_text = e;
    return v != 0;
  }
  if (k == Kind::Word)
  {
    size_t n = size_t(e - m_text);
    if (n == std::strlen(falseWord) && std::memcmp(m_text, falseWord, n) == 0)
    {
      m_text = e;
      return false;
    }
    if (n == std::strlen(trueWord) && std::memcmp(m_text, trueWord, n) == 0)
    {
      m_text = e;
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
      if (tokenIs(m_text, m_textEnd, words[i], e))
      {
        m_text = e;
        return i;
      }
  }
  Kind k = peek();
  const char* e = tokenEnd();
  if (k == Kind::Word)
  {
    size_t n = size_t(e - m_text);
    for (int i = 0; i < count; ++i)
      if (n == std::strlen(words[i]) && std::memcmp(m_text, words[i], n) == 0)
      {
        m_text = e;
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
    ++m_text;
    if (m_text < m_textEnd && !isSpace(*m_text))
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

size_t SatReader::readPlainField(PackedTokens& out, size_t most)
{
  skipSpace();
  const char c = *m_text;
  const char* q = m_text;
  if (c == '$')
  {
    int64_t v = 0;
    if (!quickInt(++q, m_textEnd, v) || v < -1)
      return false;
    m_text = q;
    out.pushPointerIndex(v);
    return true;
  }
  if (isDigit(c) || c == '-' || c == '.')
  {
    // A lone digit is an integer. They come in runs (flags of other applications): packed in place as pushInteger
    // packs them, the tag and the digit doubled.
    if (isDigit(c) && isSpace(q[1]))
    {
      constexpr size_t kRun = 32;
      const size_t run = std::min(most, kRun);
      unsigned char* const start = out.room(2 * kRun);
      unsigned char* w = start;
      size_t n = 0;
      for (unsigned d = unsigned(c - '0');;)
      {
        w[0] = static_cast<unsigned char>(Kind::Integer);
        w[1] = static_cast<unsigned char>(2 * d);
        w += 2;
        ++n;
        q = pastSpaces(q + 1);
        if (n == run || (d = unsigned(*q - '0')) >= 10 || !isSpace(q[1]))
          break;
      }
      m_text = q;
      out.keep(2 * n, n);
      return n;
    }
    // An integer or a real by its form, as peek tells them.
    Decimal d;
    if (!quickDecimal(q, m_textEnd, d))
      return false;
    double v = 0;
    if (!d.real)
    {
      if (d.digits > 18)
        return false;
      out.pushInteger(Kind::Integer, d.negative ? -int64_t(d.m) : int64_t(d.m));
    }
    else if (exactDouble(d, v) || nearestDouble(d.m, d.scale, d.negative, v))
      out.pushDouble(v);
    else
    {
      // What the quick conversions cannot tell: the library's conversion, over the token found.
      auto r = std::from_chars(m_text, q, v);
      if (r.ec != std::errc() || r.ptr != q || !std::isfinite(v))
        return false;
      out.pushDouble(v);
    }
    m_text = q;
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
    if (quickInt(++q, m_textEnd, n) && n >= 0)
    {
      q += q < m_textEnd && isSpace(*q);
      if (uint64_t(n) <= uint64_t(m_textEnd - q))
      {
        out.pushText(Kind::String, std::string_view(q, size_t(n)));
        m_text = q + n;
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
  while (n < most)
  {
    const size_t read = readPlainField(out, most - n);
    if (!read)
      break;
    n += read;
  }
  return n;
}

void SatReader::endRecordOfForm()
{
  skipSpace();
  if (*m_text == '#')
  {
    ++m_text;
    return;
  }
  Kind k = peek();
  if (k != Kind::Terminator)
    fail(k == Kind::EndOfInput ? "data ends inside a record" : "record has more fields than expected");
  ++m_text;
}

std::string SatReader::where() const
{
  return placeOf(size_t(m_text - m_begin));
}

std::string SatReader::placeOf(size_t offset) const
{
  // Lines count from the start of the stream, through the blocks before this one.
  const char* at = m_begin + offset < m_textEnd ? m_begin + offset : m_textEnd;
  size_t line = 1;
  for (const char* q = m_origin; q < at; ++q)
    line += *q == '\n';
  return "line " + std::to_string(line);
}

bool SatReader::readHeaderLine1(Header& h)
{
  skipSpace();
  if (m_text >= m_textEnd || peek() != Kind::Integer)
    return false;
  const char* start = m_text;
  int64_t fields[4];
  for (int i = 0; i < 4; ++i)
  {
    skipSpace();
    if (m_text >= m_textEnd || peek() != Kind::Integer)
    {
      m_text = start;
      return false;
    }
    const char* e = tokenEnd();
    // Checked: a count too large for 64 bits would leave the field unset.
    fields[i] = parseInteger(m_text, e);
    m_text = e;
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
  if (m_text < m_textEnd && peek() == Kind::Integer && *m_text != '-')
  {
    h.product = readString();
    h.acisVersion = readString();
    h.date = readString();
    h.mmPerUnit = readDouble();
    h.resabs = readDouble();
    h.resnor = readDouble();
    h.hasUnits = true;
    // The later versions may follow with a logical and a string: no record starts so.
    h.hasTag = false;
    skipSpace();
    if (m_version >= kAtStrings && (*m_text == 'T' || *m_text == 'F') && isSpace(m_text[1]) &&
        *pastSpaces(m_text + 1) == '@')
    {
      h.hasTag = true;
      h.tagFlag = readLogical("F", "T");
      h.tagText = readString();
    }
  }
  return true;
}

// What the reader takes for the type of a record: a word starting with a letter or an underscore.
bool startsTypeName(std::string_view w)
{
  return !w.empty() && text::startsTypeName(w[0]);
}

bool SatReader::beginRecord(std::string_view& typeName)
{
  skipSpace();
  // Most records start with their type name: a word of a letter or '_' first, not the end marker.
  const char c = *m_text;
  if (m_text < m_textEnd && c != 'E' && startsTypeName(std::string_view(m_text, 1)))
  {
    bool zero;
    const char* e = tokenEnd(zero);
    if (!zero)
    {
      typeName = std::string_view(m_text, size_t(e - m_text));
      m_text = e;
      return true;
    }
  }
  return beginRecordCarefully(typeName);
}

bool SatReader::beginRecordCarefully(std::string_view& typeName)
{
  if (m_text >= m_textEnd)
    return false;
  std::string_view w = readWordText();
  // Optional sequence number "-12" before the type.
  if (w.size() > 1 && w[0] == '-' && w.find_first_not_of("0123456789", 1) == std::string_view::npos)
  {
    skipSpace();
    if (m_text >= m_textEnd)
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
  if (h.hasTag && m_version >= kHeaderTag)
  {
    put(h.tagFlag ? "T @" : "F @");
    appendCounted(h.tagText);
    put('\n');
  }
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
