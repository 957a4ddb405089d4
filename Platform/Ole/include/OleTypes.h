// Windows and OLE Automation base types, HRESULT codes and the VARIANT, SAFEARRAY and dispatch records.
#pragma once

#include <cstddef>
#include <cstdint>

// Integer types keep their Windows widths (LONG is 32-bit here, never `long`).
using BYTE = uint8_t;
using CHAR = char;
using WORD = uint16_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using DWORD = uint32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using INT = int32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using LONG_PTR = int64_t;
using ULONG_PTR = uint64_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using SCODE = int32_t;
using LCID = uint32_t;
using LANGID = uint16_t;
using DISPID = int32_t;
using MEMBERID = int32_t;
using HREFTYPE = uint32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using WCHAR = wchar_t;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using BSTR = OLECHAR*;
using PVOID = void*;

#ifndef TRUE
// TRUE and FALSE are defined only when no earlier header has defined them, so an existing
// definition is kept.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
// VARIANT_TRUE is -1, all sixteen bits set, while the BOOL value TRUE is 1, so a VARIANT_BOOL must
// be tested against VARIANT_TRUE or for nonzero, never against TRUE.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// The four fields hold the sixteen bytes of an identifier in declaration order.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Equality compares the fields one by one and then the eight Data4 bytes one by one.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// Orders lexicographically by Data1, then Data2, then Data3, then each Data4 byte in turn. This is
// a strict weak ordering, so GUIDs can key a std::map, as the class registry does. Example: any
// GUID with Data1 1 sorts before any GUID with Data1 2, whatever the later fields hold.
inline bool operator<(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
  return false;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool InlineIsEqualGUID(REFGUID a, REFGUID b) { return a == b; }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// HRESULTs.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
// FAILED only tests the sign, so any HRESULT with the top bit set counts as a failure.
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// Reinterprets an unsigned literal as a signed HRESULT. For example, 0x80004005u becomes a
// negative value, so FAILED(E_FAIL) is true.
constexpr HRESULT MAKE_HRESULT_U(uint32_t v) { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
// S_FALSE is 1, so SUCCEEDED accepts it, but a caller that compares a result with S_OK treats it
// as a different outcome.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MAKE_HRESULT_U(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MAKE_HRESULT_U(0x80004002u);
inline constexpr HRESULT E_POINTER = MAKE_HRESULT_U(0x80004003u);
inline constexpr HRESULT E_FAIL = MAKE_HRESULT_U(0x80004005u);
inline constexpr HRESULT CO_E_NOT_SUPPORTED = MAKE_HRESULT_U(0x80004021u);
inline constexpr HRESULT E_UNEXPECTED = MAKE_HRESULT_U(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MAKE_HRESULT_U(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MAKE_HRESULT_U(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MAKE_HRESULT_U(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MAKE_HRESULT_U(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MAKE_HRESULT_U(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = MAKE_HRESULT_U(0x800401F3u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MAKE_HRESULT_U(0x80040200u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MAKE_HRESULT_U(0x80040202u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MAKE_HRESULT_U(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MAKE_HRESULT_U(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MAKE_HRESULT_U(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MAKE_HRESULT_U(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MAKE_HRESULT_U(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MAKE_HRESULT_U(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MAKE_HRESULT_U(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MAKE_HRESULT_U(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MAKE_HRESULT_U(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = MAKE_HRESULT_U(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MAKE_HRESULT_U(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MAKE_HRESULT_U(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MAKE_HRESULT_U(0x8002000Fu);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = MAKE_HRESULT_U(0x8002801Du);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MAKE_HRESULT_U(0x8002802Bu);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MAKE_HRESULT_U(0x80029C4Au);

// Locale identifiers.
constexpr LANGID LANGIDFROMLCID(LCID lcid) { return static_cast<LANGID>(lcid & 0xFFFF); }
// LANGIDFROMLCID keeps the low 16 bits of an LCID, and PRIMARYLANGID keeps the low 10 bits of a
// LANGID. For example, a LANGID of 0x0409 gives a primary language of 0x09.
constexpr LANGID PRIMARYLANGID(LANGID lang) { return static_cast<LANGID>(lang & 0x3FF); }
constexpr LCID LOCALE_NEUTRAL = 0;

// Dispatch.
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;
// The DISPATCH_* values are separate bits, so a caller can OR them together. For example,
// DISPATCH_METHOD | DISPATCH_PROPERTYGET is 3.
inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

// The base type sits in the low 12 bits (VT_TYPEMASK), and VT_ARRAY and VT_BYREF are flag bits
// ORed above it. For example, VT_BYREF | VT_I4 is 0x4003, and masking that with VT_TYPEMASK gives
// back 3.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_USERDEFINED = 29,
  VT_CLSID = 72,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// VariantChangeType flags.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;

struct IUnknown;
struct IDispatch;

// The upper bound of a dimension is lLbound + cElements - 1. For example, a lower bound of 1 with
// 10 elements spans indices 1 to 10.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

// Bounds are stored right-most dimension first, as OLE stores them.
struct SAFEARRAY {
  // The number of dimensions. It is also the number of entries that rgsabound really holds.
  USHORT cDims;
  // Holds FADF_* bits that tell the array code whether the elements are strings, objects or
  // variants it must free and deep-copy.
  USHORT fFeatures;
  ULONG cbElements;
  // The number of outstanding locks. SafeArrayDestroy refuses to free the array while this count
  // is nonzero.
  ULONG cLocks;
  PVOID pvData;
  // Declared with one entry, but the descriptor is allocated with room for cDims entries.
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

// FADF_HAVEVARTYPE marks that the element VARTYPE is stored in front of the descriptor. The BSTR,
// UNKNOWN, DISPATCH and VARIANT bits select how each element is cleared and copied.
inline constexpr USHORT FADF_AUTO = 0x0001;
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

struct tagVARIANT;
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;

// vt selects which member of the union is live. Reading any other member gives meaningless bits.
struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  // Every member shares the same storage. The pointer pair in recordRoom is the widest member, so
  // it sets the union to 16 bytes.
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
    // OLE's VARIANT is 24 bytes on 64-bit systems: keep the record-pointer pair's room.
    struct {
      PVOID pvRecord;
      PVOID pRecInfo;
    } recordRoom;
  };
};
// The size is 2 bytes of vt plus 3 reserved WORDs, giving 8, plus the 16-byte union: 24 bytes when
// pointers are 8 bytes wide.
static_assert(sizeof(VARIANT) == 24, "VARIANT keeps OLE's 64-bit size");

// rgvarg holds cArgs arguments, and rgdispidNamedArgs holds one DISPID for each of the cNamedArgs
// named arguments.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// The three BSTR fields are separately allocated strings. Whoever receives a filled EXCEPINFO must
// free them.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

// Process-wide counters that OLE changes with interlocked operations.
inline LONG InterlockedIncrement(volatile LONG* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
// Both functions use the GCC/Clang __atomic builtins with sequential consistency and return the
// value after the change. A decrement that returns 0 therefore tells the caller it removed the
// last count.
inline LONG InterlockedDecrement(volatile LONG* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
// Stores the new pointer atomically and returns the pointer that was there before.
template <class T>
inline T* InterlockedExchangePointer(T* volatile* target, T* value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
