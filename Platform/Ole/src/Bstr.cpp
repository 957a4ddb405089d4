// BSTR: a 32-bit byte-count prefix, the characters, and a terminating zero character.
#include <cstring>
#include <cwchar>

#include "OleAuto.h"
#include "OleInternal.h"

namespace {
// The byte-length word sits just in front of the characters. A BSTR points past it, at the first
// character.
constexpr size_t kPrefix = sizeof(uint32_t);

// Steps back from a BSTR to its length word. This is only meaningful for strings made by
// allocateBytes.
uint32_t* prefixOf(BSTR s) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(s) - kPrefix); }

// Room for `bytes` bytes of text; the text is zero-filled up to and including the terminator.
BSTR allocateBytes(size_t bytes) {
  // Refuses any length whose prefix, text and terminator would not fit in 32 bits, because the
  // prefix stores the byte count as a uint32_t.
  if (bytes > UINT32_MAX - kPrefix - 2 * sizeof(OLECHAR)) return nullptr;
  // Round the text up to whole characters so that the terminator is aligned.
  const size_t chars = (bytes + sizeof(OLECHAR) - 1) / sizeof(OLECHAR);
  // Example with a 2-byte OLECHAR: 5 bytes round up to 3 characters, so the block is 4 + (3 + 1) *
  // 2 = 12 bytes, and the prefix records 5.
  char* block = static_cast<char*>(OleDetail::allocate(kPrefix + (chars + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  std::memset(block + kPrefix, 0, (chars + 1) * sizeof(OLECHAR));
  *reinterpret_cast<uint32_t*>(block) = static_cast<uint32_t>(bytes);
  return reinterpret_cast<BSTR>(block + kPrefix);
}
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  // When strIn is null, the result is a zero-filled string of ui characters rather than a null
  // BSTR.
  BSTR s = allocateBytes(static_cast<size_t>(ui) * sizeof(OLECHAR));
  if (s && strIn) std::memcpy(s, strIn, static_cast<size_t>(ui) * sizeof(OLECHAR));
  return s;
}

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return SysAllocStringLen(psz, static_cast<UINT>(std::wcslen(psz)));
}

// Keeps the exact byte count, so an odd length survives, and copyString uses this to copy a string
// byte for byte.
BSTR SysAllocStringByteLen(const char* psz, UINT len) {
  BSTR s = allocateBytes(len);
  if (s && psz) std::memcpy(s, psz, len);
  return s;
}

// Builds the new string before freeing the old one. If allocation fails, *pbstr is left unchanged,
// and psz may point into the old string.
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  // A null psz frees the old string and leaves *pbstr null, and this still counts as success.
  if (!psz) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(std::wcslen(psz)));
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) OleDetail::release(prefixOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) { return bstr ? *prefixOf(bstr) : 0; }

// The integer division drops a trailing odd byte, so a 5-byte string reports 2 characters with a
// 2-byte OLECHAR.
UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

HRESULT OleDetail::copyString(BSTR from, BSTR& to) {
  // The copy goes by byte length, not by the terminator, so embedded zeros and odd byte counts
  // carry over.
  to = from ? SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from)) : nullptr;
  return from && !to ? E_OUTOFMEMORY : S_OK;
}
