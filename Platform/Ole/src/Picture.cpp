// Pictures made from bitmap and icon handles.
#include <atomic>
#include <new>

#include "OleControls.h"
#include "OleFaults.h"

const IID IID_IPerPropertyBrowsing = {0x376BD3AA, 0x3845, 0x101B, {0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {
class Picture final : public IPicture {
 public:
  // The reference count starts at zero, so the creator must AddRef before handing the picture out.
  Picture(SHORT type, HANDLE handle, bool own) : m_type(type), m_handle(handle), m_own(own) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only IUnknown and IPicture are answered. Any other IID gives E_NOINTERFACE with a null
    // output.
    if (riid != IID_IUnknown && riid != IID_IPicture) return E_NOINTERFACE;
    *ppv = static_cast<IPicture*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // Uses the value returned by the decrement rather than reading m_refs again, so nothing
    // touches members after delete.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT get_Handle(OLE_HANDLE* pHandle) override {
    if (!pHandle) return E_POINTER;
    *pHandle = static_cast<OLE_HANDLE>(reinterpret_cast<uintptr_t>(m_handle));
    return S_OK;
  }
  HRESULT get_hPal(OLE_HANDLE* phPal) override {
    // Pictures carry no palette, so 0 is reported.
    if (!phPal) return E_POINTER;
    *phPal = 0;
    return S_OK;
  }
  HRESULT get_Type(SHORT* pType) override {
    if (!pType) return E_POINTER;
    *pType = m_type;
    return S_OK;
  }

 private:
  // The destructor is private, so only Release can destroy a picture. The handle is freed only
  // when the picture owns it, by the call that matches its type.
  ~Picture() {
    if (!m_own) return;
    if (m_type == PICTYPE_BITMAP)
      DeleteObject(m_handle);
    else
      DestroyIcon(m_handle);
  }

  std::atomic<ULONG> m_refs{0};
  SHORT m_type;
  HANDLE m_handle;
  bool m_own;
};
}  // namespace

HRESULT OleCreatePictureIndirect(PICTDESC* lpPictDesc, REFIID riid, BOOL fOwn, void** lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  if (!lpPictDesc || lpPictDesc->cbSizeofstruct != sizeof(PICTDESC) || !lpPictDesc->handle ||
      (lpPictDesc->picType != PICTYPE_BITMAP && lpPictDesc->picType != PICTYPE_ICON))
    return E_INVALIDARG;
  // The fault hook can fail creation before any memory is taken.
  if (FAILED(oleFault(OleCall::Allocate))) return E_OUTOFMEMORY;
  auto* picture = new (std::nothrow)
      Picture(static_cast<SHORT>(lpPictDesc->picType), lpPictDesc->handle, fOwn != FALSE);
  if (!picture) return E_OUTOFMEMORY;
  // The temporary reference keeps the picture alive across QueryInterface. If the IID is refused,
  // the Release deletes the picture and, when it owns the handle, also frees that handle.
  picture->AddRef();
  const HRESULT hr = picture->QueryInterface(riid, lplpvObj);
  picture->Release();
  return hr;
}
