// OdString and OdAnsiString: conversions, formatting and the text operations callers use.
#include "OdAnsiString.h"
#include "OdError.h"
#include "OdString.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace
{

// Each bad lead byte, truncated sequence or bad continuation yields one U+FFFD and skips just one
// byte, so decoding resumes at the very next byte.
std::wstring utf8ToWide(const char* text, size_t length)
{
  std::wstring out;
  out.reserve(length);
  size_t i = 0;
  while (i < length)
  {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // Continuation count from the lead byte: 0xxxxxxx 0, 110xxxxx 1, 1110xxxx 2, 11110xxx 3;
    // anything else -1.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= length))
    {
      out += L'\xFFFD';
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits; e.g. C3 A9 gives 0xC3 & 0x1F = 3, then (3 << 6) |
    // 0x29 = 0xE9.
    uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k)
    {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
      {
        valid = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid || code > 0x10FFFF)
    {
      out += L'\xFFFD';
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(code);
    i += extra + 1;
  }
  return out;
}

// Encodes each wide character as one to four bytes by range, e.g. 0xE9 becomes C3 A9; values above
// U+10FFFF become the replacement character's three-byte form.
std::string wideToUtf8(const std::wstring& text)
{
  std::string out;
  out.reserve(text.size());
  for (wchar_t ch : text)
  {
    uint32_t code = static_cast<uint32_t>(ch);
    if (code < 0x80)
      out += static_cast<char>(code);
    else if (code < 0x800)
    {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code <= 0x10FFFF)
    {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
      out += "\xEF\xBF\xBD";
  }
  return out;
}

// Rewrites a format of the platform's wide convention (%s and %c wide) into the C library's (%ls, %lc).
std::wstring toLibraryWideFormat(const OdChar* fmt)
{
  std::wstring out;
  for (const OdChar* p = fmt; *p; ++p)
  {
    out += *p;
    if (*p != L'%')
      continue;
    ++p;
    if (*p == L'%')
    {
      out += *p;
      continue;
    }
    while (*p && std::wcschr(L"-+ #0123456789.*", *p))
      out += *p++;
    std::wstring length;
    while (*p && std::wcschr(L"hlLqjztI3264", *p))
      length += *p++;
    if (length == L"I64")
      length = L"ll";
    else if (length == L"I32" || length == L"I")
      length.clear();
    // A format ending inside a conversion stops here.
    if (!*p)
      break;
    OdChar conversion = *p;
    if (conversion == L's' || conversion == L'c')
    {
      // "%hs" becomes "%s", which takes a narrow string; plain "%-5s" becomes "%-5ls".
      if (length == L"h")
        out += conversion;  // narrow argument: the C library's wide %s/%c
      else
        out += std::wstring(L"l") + conversion;
    }
    else if (conversion == L'S' || conversion == L'C')
      out += static_cast<OdChar>(std::towlower(conversion));
    else
      out += length + conversion;
  }
  return out;
}

// Shared by both string classes: -1 for no match or a start outside the text.
template <class Text, class Needle>
int findIn(const Text& text, Needle needle, int start)
{
  // A start equal to the length is accepted; only starts beyond it give -1.
  if (start < 0 || static_cast<size_t>(start) > text.size())
    return -1;
  size_t at = text.find(needle, static_cast<size_t>(start));
  return at == Text::npos ? -1 : static_cast<int>(at);
}

// The part of the text from first, count characters long, both clamped to the text.
template <class Text>
Text sliceOf(const Text& text, int first, int count)
{
  // E.g. "abcdef" with first -2 and count 3 gives "abc"; first 4 and count 10 gives "ef".
  int length = static_cast<int>(text.size());
  int start = std::clamp(first, 0, length);
  int n = std::clamp(count, 0, length - start);
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(n));
}

}  // namespace

const OdString OdString::kEmpty;

// A null source gives an empty string.
OdString::OdString(const OdChar* source) : m_data(source ? source : L"") {}

OdString::OdString(const OdChar* source, int length)
{
  if (source && length > 0)
    m_data.assign(source, static_cast<size_t>(length));
}

OdString::OdString(OdChar ch, int repeatCount)
{
  if (repeatCount > 0)
    m_data.assign(static_cast<size_t>(repeatCount), ch);
}

// Narrow text is read as UTF-8.
OdString::OdString(const char* source)
{
  if (source)
    m_data = utf8ToWide(source, std::char_traits<char>::length(source));
}

OdString::OdString(const OdAnsiString& source) : m_data(utf8ToWide(source.c_str(), source.str().size())) {}

OdChar OdString::getAt(int index) const
{
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  return m_data[static_cast<size_t>(index)];
}

void OdString::setAt(int index, OdChar ch)
{
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  m_data[static_cast<size_t>(index)] = ch;
}

OdString& OdString::format(const OdChar* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  formatV(fmt, args);
  va_end(args);
  return *this;
}

OdString& OdString::formatV(const OdChar* fmt, va_list args)
{
  m_data.clear();
  if (!fmt)
    return *this;
  std::wstring libraryFormat = toLibraryWideFormat(fmt);
  // vswprintf does not tell the needed size: grow until the text fits.
  for (size_t size = 256; size <= (size_t(1) << 26); size *= 4)
  {
    std::vector<wchar_t> buffer(size);
    va_list copy;
    // Each attempt needs a fresh copy of the list because vswprintf consumes it.
    va_copy(copy, args);
    int written = std::vswprintf(buffer.data(), size, libraryFormat.c_str(), copy);
    va_end(copy);
    if (written >= 0)
    {
      m_data.assign(buffer.data(), static_cast<size_t>(written));
      return *this;
    }
  }
  throw OdError(eInvalidInput, OdString(L"Cannot format text"));
}

OdString& OdString::makeLower()
{
  for (wchar_t& ch : m_data)
    ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  return *this;
}

OdString& OdString::makeUpper()
{
  for (wchar_t& ch : m_data)
    ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  return *this;
}

OdString& OdString::trimLeft()
{
  size_t first = 0;
  while (first < m_data.size() && std::iswspace(static_cast<wint_t>(m_data[first])))
    ++first;
  m_data.erase(0, first);
  return *this;
}

OdString& OdString::trimRight()
{
  size_t end = m_data.size();
  while (end > 0 && std::iswspace(static_cast<wint_t>(m_data[end - 1])))
    --end;
  m_data.erase(end);
  return *this;
}

int OdString::find(OdChar ch, int start) const
{
  return findIn(m_data, ch, start);
}

int OdString::find(const OdChar* sub, int start) const
{
  return sub ? findIn(m_data, sub, start) : -1;
}

int OdString::reverseFind(OdChar ch) const
{
  size_t at = m_data.rfind(ch);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

OdString OdString::left(int count) const
{
  return OdString(sliceOf(m_data, 0, count));
}

OdString OdString::right(int count) const
{
  // E.g. "abcdef".right(2) gives "ef"; a count beyond the length gives the whole text.
  int n = std::clamp(count, 0, getLength());
  return OdString(m_data.substr(static_cast<size_t>(getLength() - n)));
}

OdString OdString::mid(int first) const
{
  // The count is clamped to the rest of the text by sliceOf.
  return mid(first, getLength());
}

OdString OdString::mid(int first, int count) const
{
  return OdString(sliceOf(m_data, first, count));
}

int OdString::replace(const OdChar* oldText, const OdChar* newText)
{
  if (!oldText || !*oldText)
    return 0;
  std::wstring from(oldText);
  std::wstring to(newText ? newText : L"");
  int count = 0;
  // The search resumes after the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa" and
  // returns 2.
  for (size_t at = m_data.find(from); at != std::wstring::npos; at = m_data.find(from, at + to.size()))
  {
    m_data.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

int OdString::replace(OdChar oldChar, OdChar newChar)
{
  int count = 0;
  for (wchar_t& ch : m_data)
  {
    if (ch == oldChar)
    {
      ch = newChar;
      ++count;
    }
  }
  return count;
}

int OdString::compare(const OdChar* other) const
{
  // A null argument compares as the empty string.
  return m_data.compare(other ? other : L"");
}

int OdString::iCompare(const OdChar* other) const
{
  // Both sides are lowered through towlower on copies, so the result follows the current C locale.
  OdString a(*this);
  OdString b(other);
  return a.makeLower().compare(b.makeLower().c_str());
}

OdAnsiString::OdAnsiString(const char* source, int length)
{
  if (source && length > 0)
    m_data.assign(source, static_cast<size_t>(length));
}

// The wide text is encoded as UTF-8.
OdAnsiString::OdAnsiString(const OdString& source) : m_data(wideToUtf8(source.str())) {}

char OdAnsiString::getAt(int index) const
{
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  return m_data[static_cast<size_t>(index)];
}

OdAnsiString& OdAnsiString::format(const char* fmt, ...)
{
  va_list args;
  va_start(args, fmt);
  formatV(fmt, args);
  va_end(args);
  return *this;
}

OdAnsiString& OdAnsiString::formatV(const char* fmt, va_list args)
{
  m_data.clear();
  if (!fmt)
    return *this;
  va_list copy;
  va_copy(copy, args);
  // A null buffer makes vsnprintf return only the needed length; the copy leaves args unused for
  // the second call.
  int needed = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (needed < 0)
    throw OdError(eInvalidInput, OdString(L"Cannot format text"));
  // One more byte for the terminator vsnprintf writes.
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
  m_data.assign(buffer.data(), static_cast<size_t>(needed));
  return *this;
}

OdAnsiString& OdAnsiString::makeLower()
{
  // Only ASCII letters change, so bytes of multi-byte UTF-8 sequences are left as they are.
  for (char& ch : m_data)
    if (ch >= 'A' && ch <= 'Z')
      ch = static_cast<char>(ch - 'A' + 'a');
  return *this;
}

OdAnsiString& OdAnsiString::makeUpper()
{
  for (char& ch : m_data)
    if (ch >= 'a' && ch <= 'z')
      ch = static_cast<char>(ch - 'a' + 'A');
  return *this;
}

int OdAnsiString::find(char ch, int start) const
{
  return findIn(m_data, ch, start);
}

int OdAnsiString::find(const char* sub, int start) const
{
  return sub ? findIn(m_data, sub, start) : -1;
}

OdAnsiString OdAnsiString::left(int count) const
{
  return OdAnsiString(sliceOf(m_data, 0, count));
}

OdAnsiString OdAnsiString::mid(int first, int count) const
{
  // A negative count means the rest of the text, whereas OdString::mid gives an empty string for
  // one.
  return OdAnsiString(sliceOf(m_data, first, count < 0 ? getLength() : count));
}
