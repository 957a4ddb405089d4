// The COM and OLE Automation interfaces: IUnknown, IDispatch, class factories, connection points, type information.
#pragma once

#include "OleTypes.h"

// The IID of an interface type, for templates that query by type.
template <class I>
struct InterfaceIID;

// Specializes InterfaceIID so that iidOf<Interface>() returns a reference to the given constant.
// Use it at namespace scope, after both the interface and the constant are declared, and end it
// with a semicolon, which the macro leaves to the use site. Declaring the same interface twice is
// a redefinition and fails to compile.
#define OLE_DECLARE_IID(Interface, iidConstant)            \
  template <>                                              \
  struct InterfaceIID<Interface> {                         \
    static const IID& get() { return iidConstant; }        \
  }

// Answers the IID of an interface type. The primary InterfaceIID template is only declared, so
// asking for an interface without an OLE_DECLARE_IID line fails at compile time rather than at run
// time.
template <class I>
inline const IID& iidOf() {
  return InterfaceIID<I>::get();
}

// Forward declarations, because IDispatch, ITypeInfo and the connection-point interfaces name each
// other before their definitions appear.
struct ITypeInfo;
struct ITypeLib;
struct IConnectionPoint;
struct IConnectionPointContainer;
struct IEnumConnections;
struct IEnumConnectionPoints;

// The base of every interface here. AddRef and Release manage an object's lifetime by reference
// count. There is no virtual destructor, so objects are freed through Release and not by deleting
// an interface pointer.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

// Each derived interface adds its methods after those of its base, in declaration order.
// Reordering or inserting methods changes the virtual table that compiled callers index into.
struct IDispatch : public IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
  virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};

struct IClassFactory : public IUnknown {
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;
};

struct ISupportErrorInfo : public IUnknown {
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

struct IEnumVARIANT : public IUnknown {
  virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;
};

// One live connection: the sink that Advise received and the cookie Advise handed out for it.
struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : public IUnknown {
  virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;
};

struct IConnectionPoint : public IUnknown {
  virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
  // The cookie written to pdwCookie is the key that Unadvise later takes to drop the same sink.
  virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
  virtual HRESULT Unadvise(DWORD dwCookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};

struct IEnumConnectionPoints : public IUnknown {
  virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
  virtual HRESULT Skip(ULONG cConnections) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;
};

struct IConnectionPointContainer : public IUnknown {
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

struct IPropertyNotifySink : public IUnknown {
  virtual HRESULT OnChanged(DISPID dispID) = 0;
  virtual HRESULT OnRequestEdit(DISPID dispID) = 0;
};

// Type information records, as far as the stand-in type libraries fill them.
enum TYPEKIND : int32_t {
  // The fixed numbers and the int32_t base keep each enumerator's value and size stable, because
  // these values are stored in TYPEATTR and compared as numbers.
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
};

enum INVOKEKIND : int32_t {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8,
};

enum SYSKIND : int32_t { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// Bits of TYPEATTR::wTypeFlags, combined with OR. For example, a dual interface that also allows
// automation has 0x40 | 0x100 = 0x140.
inline constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
inline constexpr WORD TYPEFLAG_FDUAL = 0x40;
inline constexpr WORD TYPEFLAG_FNONEXTENSIBLE = 0x80;
inline constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
inline constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
inline constexpr WORD TYPEFLAG_FCANCREATE = 0x2;

// Bits of PARAMDESC::wParamFlags. For example, an out parameter that carries the return value has
// 0x2 | 0x8 = 0xA.
inline constexpr USHORT PARAMFLAG_FIN = 0x1;
inline constexpr USHORT PARAMFLAG_FOUT = 0x2;
inline constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
inline constexpr USHORT PARAMFLAG_FOPT = 0x10;

// Bits that ITypeInfo::GetImplTypeFlags reports for an implemented interface. A default source
// (event) interface reports 0x1 | 0x2 = 0x3.
inline constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
inline constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;

struct TYPEDESC {
  VARTYPE vt;
  HREFTYPE hreftype;  // for VT_USERDEFINED: the referenced type
};

struct PARAMDESC {
  USHORT wParamFlags;
};

struct ELEMDESC {
  TYPEDESC tdesc;
  PARAMDESC paramdesc;
};

// cFuncs, cVars and cImplTypes are the counts that bound the indices passed to GetFuncDesc,
// GetVarDesc and the implemented-type methods of the same ITypeInfo.
struct TYPEATTR {
  GUID guid;
  LCID lcid;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  WORD cbSizeVft;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  TYPEDESC tdescAlias;
};

enum FUNCKIND : int32_t { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL = 1, FUNC_NONVIRTUAL = 2, FUNC_STATIC = 3, FUNC_DISPATCH = 4 };

// lprgelemdescParam points to cParams entries. cParamsOpt counts the optional ones among them.
// elemdescFunc describes the return type.
struct FUNCDESC {
  MEMBERID memid;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  SHORT cParams;
  SHORT cParamsOpt;
  SHORT oVft;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
};

enum VARKIND : int32_t { VAR_PERINSTANCE = 0, VAR_STATIC = 1, VAR_CONST = 2, VAR_DISPATCH = 3 };

struct VARDESC {
  MEMBERID memid;
  VARIANT* lpvarValue;
  ELEMDESC elemdescVar;
  VARKIND varkind;
};

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

// The records that GetTypeAttr, GetFuncDesc and GetVarDesc hand out are returned through the
// matching Release method of the same object, not freed by the caller.
struct ITypeInfo : public IUnknown {
  virtual HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
  virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) = 0;
  virtual HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) = 0;
  virtual HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) = 0;
  virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) = 0;
  virtual HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
  virtual HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
  virtual HRESULT Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
  virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;
  virtual void ReleaseVarDesc(VARDESC* pVarDesc) = 0;
};

struct ITypeLib : public IUnknown {
  // Answers the count directly rather than an HRESULT. Valid indices for GetTypeInfo and
  // GetTypeInfoType run from 0 to the count minus 1.
  virtual UINT GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) = 0;
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) = 0;
  virtual HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
  virtual HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
  // Takes back the record that GetLibAttr handed out.
  virtual void ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;
};

// Declared extern so that every translation unit refers to one object for each IID. The
// registrations below bind each constant to its interface type.
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;
extern const IID IID_ISupportErrorInfo;
extern const IID IID_IEnumVARIANT;
extern const IID IID_IConnectionPoint;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IEnumConnections;
extern const IID IID_IEnumConnectionPoints;
extern const IID IID_IPropertyNotifySink;
extern const IID IID_ITypeInfo;
extern const IID IID_ITypeLib;

// These lines make iidOf work for the core interfaces. Each one needs its struct and its constant
// declared above it.
OLE_DECLARE_IID(IUnknown, IID_IUnknown);
OLE_DECLARE_IID(IDispatch, IID_IDispatch);
OLE_DECLARE_IID(IClassFactory, IID_IClassFactory);
OLE_DECLARE_IID(ISupportErrorInfo, IID_ISupportErrorInfo);
OLE_DECLARE_IID(IEnumVARIANT, IID_IEnumVARIANT);
OLE_DECLARE_IID(IConnectionPoint, IID_IConnectionPoint);
OLE_DECLARE_IID(IConnectionPointContainer, IID_IConnectionPointContainer);
OLE_DECLARE_IID(IEnumConnections, IID_IEnumConnections);
OLE_DECLARE_IID(IEnumConnectionPoints, IID_IEnumConnectionPoints);
OLE_DECLARE_IID(IPropertyNotifySink, IID_IPropertyNotifySink);
OLE_DECLARE_IID(ITypeInfo, IID_ITypeInfo);
OLE_DECLARE_IID(ITypeLib, IID_ITypeLib);
