// The VARIANTs a client can get wrong, one of each kind, for the sweeps of the server's members: values that
// live as long as their store, with whatever they point to.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "TestObjects.h"
#include "VariantArrays.h"

// Count must stay last: allKinds and the name table use its value as the number of kinds.
enum class Kind {
  Empty,
  Null,
  I2,
  I4,
  I4Max,
  R8,
  R8NaN,
  Bool,
  BstrNull,
  BstrText,
  DispatchNull,
  UnknownNull,
  DispatchForeign,
  UnknownForeign,
  ErrorMissing,
  ErrorOther,
  ArrayOfI4,
  Array2D,
  ArrayShort,
  ArrayLong,
  ArrayEmpty,
  ArrayLocked,
  ArrayNull,
  ArrayOfVariants,
  ByrefR8Null,
  ByrefBstrNull,
  ByrefVariantNull,
  ByrefArrayNull,
  ByrefDispatchNull,
  ByrefChain,
  ByrefArrayToNull,
  BadVartype,
  Count
};

// Names are indexed by enum value, so their order must match the enum; only kinds before Count are
// named.
inline const char* kindName(Kind k) {
  static const char* const names[] = {
      "Empty",          "Null",           "I2",           "I4",           "I4Max",        "R8",           "R8NaN",
      "Bool",           "BstrNull",       "BstrText",     "DispatchNull", "UnknownNull",  "DispatchForeign",
      "UnknownForeign", "ErrorMissing",   "ErrorOther",   "ArrayOfI4",    "Array2D",      "ArrayShort",
      "ArrayLong",      "ArrayEmpty",     "ArrayLocked",  "ArrayNull",    "ArrayOfVariants",
      "ByrefR8Null",    "ByrefBstrNull",  "ByrefVariantNull", "ByrefArrayNull", "ByrefDispatchNull", "ByrefChain",
      "ByrefArrayToNull", "BadVartype"};
  return names[static_cast<int>(k)];
}

inline std::vector<Kind> allKinds() {
  std::vector<Kind> kinds;
  for (int k = 0; k < static_cast<int>(Kind::Count); ++k) kinds.push_back(static_cast<Kind>(k));
  return kinds;
}

// Owns every value it made; the VARIANTs it hands out are bitwise views that the caller never clears.
class SweepValues {
 public:
  // Copying is deleted because the destructor frees every owned value, and a copy would free them
  // a second time.
  SweepValues() = default;
  SweepValues(const SweepValues&) = delete;
  SweepValues& operator=(const SweepValues&) = delete;
  // Locked arrays are unlocked before they are destroyed, since SafeArrayDestroy refuses a locked
  // array; object references are released last.
  ~SweepValues() {
    for (VARIANT& v : m_owned) VariantClear(&v);
    for (SAFEARRAY* a : m_locked) {
      SafeArrayUnlock(a);
      SafeArrayDestroy(a);
    }
    for (IUnknown* u : m_objects) u->Release();
  }

  // The VARIANT comes back as a bitwise copy: kinds that point to memory are kept in the store, so
  // they live until the destructor clears them once; plain kinds own nothing.
  VARIANT make(Kind k) {
    VARIANT v;
    VariantInit(&v);
    switch (k) {
      case Kind::Empty: break;
      case Kind::Null: v.vt = VT_NULL; break;
      case Kind::I2: v.vt = VT_I2; v.iVal = 7; break;
      case Kind::I4: v.vt = VT_I4; v.lVal = -1; break;
      case Kind::I4Max: v.vt = VT_I4; v.lVal = INT32_MAX; break;
      case Kind::R8: v.vt = VT_R8; v.dblVal = 1e300; break;
      case Kind::R8NaN: v.vt = VT_R8; v.dblVal = std::nan(""); break;
      case Kind::Bool: v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; break;
      case Kind::BstrNull: v.vt = VT_BSTR; v.bstrVal = nullptr; break;
      // The text holds no number, so a member that converts it to one must fail.
      case Kind::BstrText: return *keep(makeBstr(L"no number"));
      case Kind::DispatchNull: v.vt = VT_DISPATCH; v.pdispVal = nullptr; break;
      case Kind::UnknownNull: v.vt = VT_UNKNOWN; v.punkVal = nullptr; break;
      case Kind::DispatchForeign: {
        // The foreign object wraps an I4 of 7; object() keeps its pointer for the single Release
        // in the destructor.
        VARIANT value = makeI4(7);
        v.vt = VT_DISPATCH;
        v.pdispVal = object(new ValueObject(value));
        break;
      }
      case Kind::UnknownForeign: v.vt = VT_UNKNOWN; v.punkVal = object(new PlainUnknown()); break;
      // DISP_E_PARAMNOTFOUND is how a client marks an omitted optional argument, while ErrorOther
      // carries another code.
      case Kind::ErrorMissing: v.vt = VT_ERROR; v.scode = DISP_E_PARAMNOTFOUND; break;
      case Kind::ErrorOther: v.vt = VT_ERROR; v.scode = E_FAIL; break;
      case Kind::ArrayOfI4: {
        // Three zero-filled elements starting at index 0.
        SAFEARRAYBOUND bound = {3, 0};
        v.vt = VT_ARRAY | VT_I4;
        v.parray = SafeArrayCreate(VT_I4, 1, &bound);
        return *keep(v);
      }
      case Kind::Array2D: return *keep(doubles({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3));
      case Kind::ArrayShort: return *keep(doubles({1, 2}));
      case Kind::ArrayLong: return *keep(doubles(std::vector<double>(100, 1.0)));
      case Kind::ArrayEmpty: return *keep(doubles({}));
      // The locked array goes to m_locked and not to m_owned, because VariantClear would fail on a
      // locked array.
      case Kind::ArrayLocked: {
        VARIANT locked = doubles({1, 2, 3});
        SafeArrayLock(locked.parray);
        m_locked.push_back(locked.parray);
        return locked;
      }
      case Kind::ArrayNull: v.vt = VT_ARRAY | VT_R8; v.parray = nullptr; break;
      case Kind::ArrayOfVariants: {
        SAFEARRAYBOUND bound = {3, 0};
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
        for (LONG i = 0; i < 3; ++i) {
          VARIANT element = makeR8(1.0);
          // SafeArrayPutElement copies each element in, and a double needs no freeing.
          SafeArrayPutElement(v.parray, &i, &element);
        }
        return *keep(v);
      }
      case Kind::ByrefR8Null: v.vt = VT_BYREF | VT_R8; v.byref = nullptr; break;
      case Kind::ByrefBstrNull: v.vt = VT_BYREF | VT_BSTR; v.byref = nullptr; break;
      case Kind::ByrefVariantNull: v.vt = VT_BYREF | VT_VARIANT; v.byref = nullptr; break;
      case Kind::ByrefArrayNull: v.vt = VT_BYREF | VT_ARRAY | VT_R8; v.byref = nullptr; break;
      case Kind::ByrefDispatchNull: v.vt = VT_BYREF | VT_DISPATCH; v.byref = nullptr; break;
      case Kind::ByrefChain: {
        // A reference to a reference to a number: one level of reference is all a VARIANT may take.
        VARIANT* number = keep(makeR8(1.0));
        // The inner VARIANT and the number both sit in the store, so the chain stays valid for the
        // store's lifetime.
        VARIANT* inner = slot();
        inner->vt = VT_BYREF | VT_VARIANT;
        inner->pvarVal = number;
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = inner;
        break;
      }
      case Kind::ByrefArrayToNull: {
        // m_arrays is a deque, so later push_backs never move this null slot, and pparray stays
        // valid.
        m_arrays.push_back(nullptr);
        v.vt = VT_BYREF | VT_ARRAY | VT_R8;
        v.pparray = &m_arrays.back();
        break;
      }
      // The payload is zeroed so only the type is wrong.
      case Kind::BadVartype: v.vt = 0x7FFF; v.llVal = 0; break;
      case Kind::Count: break;
    }
    return v;
  }

  // A value the parameter takes: a point (or identity matrix) for VARIANTs, a reference to a fresh slot for
  // references.
  VARIANT good(VARTYPE vt, bool matrix) {
    VARIANT v;
    VariantInit(&v);
    // For a reference, the pointee is a fresh owned slot typed as the base, so whatever the callee
    // writes (a BSTR for VT_BYREF|VT_BSTR, say) is freed by the destructor's VariantClear.
    if (vt & VT_BYREF) {
      VARIANT* target = slot();
      const VARTYPE base = vt & ~VT_BYREF;
      v.vt = vt;
      if (base == VT_VARIANT) v.pvarVal = target;
      else v.byref = &target->llVal;  // the slot's storage, cleared as the type it holds after the call
      if (base != VT_VARIANT) target->vt = base;
      return v;
    }
    switch (vt) {
      case VT_VARIANT:
        // matrix gives 16 values with 4 (a 4×4 identity); otherwise a three-value point.
        return *keep(matrix ? doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 4) : doubles({1, 2, 3}));
      case VT_BSTR: return *keep(makeBstr(L"0"));
      case VT_BOOL: return makeBool(true);
      case VT_R8: case VT_R4: return makeR8(1.0);
      case VT_DISPATCH: case VT_UNKNOWN: v.vt = vt; v.punkVal = nullptr; return v;
      // Every other type, integers included, gets the I4 value 2.
      default: return makeI4(2);
    }
  }

  // Public so callers can get an owned empty VARIANT that the destructor clears.
  VARIANT* slot() {
    m_owned.emplace_back();
    VariantInit(&m_owned.back());
    return &m_owned.back();
  }

 private:
  // The store takes over the copy, so the caller must not clear the original.
  VARIANT* keep(const VARIANT& v) {
    m_owned.push_back(v);
    return &m_owned.back();
  }
  template <class T>
  T* object(T* p) {
    m_objects.push_back(p);
    return p;
  }

  // Deques keep the address of every element across later inserts, which the pointers handed out
  // by keep and slot depend on.
  std::deque<VARIANT> m_owned;
  std::deque<SAFEARRAY*> m_arrays;
  std::vector<SAFEARRAY*> m_locked;
  std::vector<IUnknown*> m_objects;
};
