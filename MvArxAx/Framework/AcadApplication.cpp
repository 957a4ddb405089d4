// The Application object: forwarders to the host's application, the wrapped documents and preferences, and the
// zoom and update members that work on the active viewport.
#include "AcadApplication.h"

#include <cmath>
#include <climits>
#include <mutex>

#include "AbstractViewPE.h"
#include "AcAxBoundObject.h"
#include "AcAxPoint.h"
#include "AcAxVariant.h"
#include "Afx.h"
#include "ComApi.h"
#include "DbViewport.h"
#include "GsView.h"
#include "MorvCommon.h"
#include "MorvCore.h"
#include "OleAuto.h"

namespace
{
// The margin factor ZoomWindow passes to zoomExtents together with the bounds of the requested
// window.
constexpr double kZoomWindowMargin = 1.02;

// The caller's array, locked while the zoom reads it.
class LockedArray
{
public:
  // The lock's result is kept so that the destructor unlocks only an array that was really locked;
  // a failed lock is never matched by an unlock.
  explicit LockedArray(SAFEARRAY* array) : m_array(array), m_result(SafeArrayLock(array)) {}
  ~LockedArray()
  {
    if (SUCCEEDED(m_result))
      SafeArrayUnlock(m_array);
  }
  // Copying is forbidden so that one lock is released exactly once.
  LockedArray(const LockedArray&) = delete;
  LockedArray& operator=(const LockedArray&) = delete;
  HRESULT result() const { return m_result; }

private:
  SAFEARRAY* m_array;
  HRESULT m_result;
};

// The active viewport opened in the mode, with its view extension.
struct ActiveView
{
  // Callers build this inside runInCatchChain, so the throw for a viewport without a view
  // extension reaches them there; the viewport stays open for as long as the object lives.
  explicit ActiveView(OdDb::OpenMode mode)
      : viewport(AcAxOpenBound<OdDbViewport>(convertAdOc(mvedActiveViewportId()), mode)),
        view(OdAbstractViewPE::cast(viewport.get()))
  {
    if (view.isNull())
      throw OdError_NotThatKindOfClass(viewport->isA(), OdAbstractViewPE::desc());
  }
  OdDbViewportPtr viewport;
  OdAbstractViewPEPtr view;
};

// A NaN or an infinity in any of the three coordinates makes the point unusable.
bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

// When the host offers no automation application, m_pHostObject stays null and the forwarding
// members answer kAcAxNoHostObject. The module lock keeps the module loaded while this object
// lives, and the destructor undoes it.
CAxAcadApplication::CAxAcadApplication()
{
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (IMorvApp* app = getMorvAppInterface(nullptr))
  {
    if (IUnknown* automation = app->automationApplication())
    {
      automation->QueryInterface(MORV_AUTOMATION::IID_IMorvApplication, reinterpret_cast<void**>(&m_pHostObject));
      // The reference that automationApplication handed back is dropped once the query has taken
      // its own.
      automation->Release();
    }
  }
  if (_pAtlModule)
    _pAtlModule->Lock();
}

CAxAcadApplication::~CAxAcadApplication()
{
  if (_pAtlModule)
    _pAtlModule->Unlock();
}

// Answers this object with one added reference.
HRESULT CAxAcadApplication::get_Application(IAcadApplication** pAppObj)
{
  if (!pAppObj)
    return E_POINTER;
  *pAppObj = this;
  (*pAppObj)->AddRef();
  return S_OK;
}

HRESULT CAxAcadApplication::integer(HRESULT (Host::*slot)(INT*), INT* out)
{
  if (!m_pHostObject)
    return kAcAxNoHostObject;
  if (!out)
    return E_POINTER;
  // Starts at 0, so the caller reads 0 when the host writes nothing; the value is copied out even
  // when the host fails.
  INT value = 0;
  const HRESULT hr = (m_pHostObject->*slot)(&value);
  *out = value;
  return hr;
}

// Takes only documents that expose IMvArxMorvBridge, unwraps them to the host's document and hands
// that to the host; the HRESULT of the first failing step is returned.
HRESULT CAxAcadApplication::put_ActiveDocument(IAcadDocument* pActiveDoc)
{
  if (!pActiveDoc)
    return E_INVALIDARG;
  if (!m_pHostObject)
    return kAcAxNoHostObject;
  CComPtr<IMvArxMorvBridge> bridge;
  HRESULT hr = pActiveDoc->QueryInterface(IID_IMvArxMorvBridge, reinterpret_cast<void**>(&bridge.p));
  if (FAILED(hr))
    return hr;
  CComPtr<IUnknown> held;
  hr = bridge->GetHostObject(reinterpret_cast<void**>(&held.p));
  if (FAILED(hr))
    return hr;
  CComPtr<MORV_AUTOMATION::IMorvDocument> document;
  hr = held->QueryInterface(MORV_AUTOMATION::IID_IMorvDocument, reinterpret_cast<void**>(&document.p));
  if (FAILED(hr))
    return hr;
  return m_pHostObject->put_ActiveDocument(document);
}

// Creates in-process servers only; on any failure *pObj stays null.
HRESULT CAxAcadApplication::GetInterfaceObject(BSTR ProgID, IDispatch** pObj)
{
  if (!pObj)
    return E_POINTER;
  *pObj = nullptr;
  CLSID clsid = CLSID_NULL;
  const HRESULT hr = CLSIDFromProgID(ProgID, &clsid);
  if (FAILED(hr))
    return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(pObj));
}

// Without an open document there is no active viewport, so the call answers kAcAxNoHostObject; a
// viewport without a graphics view answers S_OK and nothing is redrawn.
HRESULT CAxAcadApplication::Update()
{
  MvApDocManager* manager = mvDocManagerPtr();
  if (!manager || manager->documentCount() <= 0)
    return kAcAxNoHostObject;
  return runInCatchChain([&] {
    OdDbViewportPtr viewport = AcAxOpenBound<OdDbViewport>(convertAdOc(mvedActiveViewportId()), OdDb::kForRead);
    if (OdGsView* view = viewport->gsView())
      view->update();
    return S_OK;
  });
}

// Params may arrive by reference and must be a one-dimensional array of exactly four doubles. For
// example, Type 0 with {10, 20, 0, 5} centres the view on (10, 20, 0) with a height of 5.
HRESULT CAxAcadApplication::Zoom(INT Type, VARIANT* vParams)
{
  if (!vParams)
    return E_POINTER;
  const VARIANT* params = vParams;
  if (params->vt == (VT_BYREF | VT_VARIANT))
    params = params->pvarVal;
  if (!params || params->vt != (VT_ARRAY | VT_R8) || !params->parray)
    return E_INVALIDARG;
  SAFEARRAY* array = params->parray;
  VARTYPE elements = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &elements)) || elements != VT_R8)
    return E_INVALIDARG;
  LockedArray lock(array);
  if (FAILED(lock.result()))
    return lock.result();
  if (SafeArrayGetDim(array) != 1 || array->rgsabound[0].cElements != 4)
    return E_INVALIDARG;
  // Indices 0 to 3: an array with another lower bound has not all of them.
  double p[4] = {0.0, 0.0, 0.0, 0.0};
  bool complete = true;
  for (LONG i = 0; i < 4; ++i)
    complete = complete && SUCCEEDED(SafeArrayGetElement(array, &i, &p[i]));
  // Types 1, 2, 4 and 6 ignore the numbers; types 0, 3 and 5 need all four elements.
  switch (Type)
  {
  case 0:
  {
    if (!complete)
      return E_INVALIDARG;
    return runInCatchChain([&] {
      OwnedVariant center;
      AcAxPoint3d(p[0], p[1], p[2]).setVariant(center.v);
      return ZoomCenter(center.v, p[3]);
    });
  }
  case 1:
    return ZoomExtents();
  case 2:
    return ZoomAll();
  case 3:
    // A scale type that no integer holds is no scale type.
    if (!complete || !(std::fabs(p[1]) < static_cast<double>(INT_MAX)))
      return E_INVALIDARG;
    // The scale type is truncated toward zero, so 2.7 becomes 2.
    return ZoomScaled(p[0], static_cast<AcZoomScaleType>(static_cast<int>(p[1])));
  case 4:
    return ZoomPickWindow();
  case 5:
  {
    if (!complete)
      return E_FAIL;
    return runInCatchChain([&] {
      OwnedVariant lowerLeft, upperRight;
      {
        ActiveView active(OdDb::kForRead);
        // The numbers are read as eye coordinates at depth 0: {0, 0, 100, 50} gives the world
        // corners of the eye rectangle from (0, 0) to (100, 50).
        const OdGeMatrix3d toWorld = active.view->eyeToWorld(active.viewport.get());
        AcAxPoint3d(toWorld * OdGePoint3d(p[0], p[1], 0.0)).setVariant(lowerLeft.v);
        AcAxPoint3d(toWorld * OdGePoint3d(p[2], p[3], 0.0)).setVariant(upperRight.v);
      }
      return ZoomWindow(lowerLeft.v, upperRight.v);
    });
  }
  case 6:
    return ZoomPrevious();
  default:
    return E_INVALIDARG;
  }
}

// Magnify becomes the new field height, and the width is scaled to keep the aspect ratio: a 40 by
// 20 field with Magnify 10 becomes 20 by 10. Direction, up vector and perspective are kept.
HRESULT CAxAcadApplication::ZoomCenter(VARIANT Center, double Magnify)
{
  return runInCatchChain([&]() -> HRESULT {
    const AcAxPoint3d center(Center);
    // A view of no height, or of a height that is no number, cannot be shown.
    if (!(Magnify > 0.0) || !std::isfinite(Magnify) || !finite(center))
      return E_INVALIDARG;
    ActiveView active(OdDb::kForWrite);
    OdDbViewport* vp = active.viewport.get();
    const double width = active.view->fieldWidth(vp);
    const double height = active.view->fieldHeight(vp);
    if (!(height > 0.0) || !std::isfinite(width * Magnify / height))
      return E_INVALIDARG;
    active.view->setView(vp, center, active.view->direction(vp), active.view->upVector(vp), width * Magnify / height,
                         Magnify, active.view->isPerspective(vp), OdGeVector2d::kIdentity);
    return S_OK;
  });
}

// The corners must be finite, must differ, and lower-left must not exceed upper-right on any axis;
// they are turned into an eye-space box that zoomExtents fits.
HRESULT CAxAcadApplication::ZoomWindow(VARIANT LowerLeft, VARIANT UpperRight)
{
  return runInCatchChain([&]() -> HRESULT {
    const AcAxPoint3d lowerLeft(LowerLeft);
    const AcAxPoint3d upperRight(UpperRight);
    if (lowerLeft.isEqualTo(upperRight, AcGeContext::gTol) || lowerLeft.x > upperRight.x ||
        lowerLeft.y > upperRight.y || lowerLeft.z > upperRight.z || !finite(lowerLeft) || !finite(upperRight))
      return E_INVALIDARG;
    ActiveView active(OdDb::kForWrite);
    const OdGeMatrix3d toEye = active.view->worldToEye(active.viewport.get());
    const OdGeBoundBlock3d window(toEye * lowerLeft, toEye * upperRight);
    // Corners that differ only along the view direction show no window.
    return active.view->zoomExtents(active.viewport.get(), &window, kZoomWindowMargin) ? S_OK : E_INVALIDARG;
  });
}

HRESULT CAxAcadApplication::ZoomPrevious()
{
  return runInCatchChain([&]() -> HRESULT {
    // Zooming back is left to the host's current document; without one the call answers
    // kAcAxNoHostObject.
    IMorvBaseDocInternal* document = getDocInternalInterface(getMorvInterfaces());
    if (!document)
      return kAcAxNoHostObject;
    document->zoomPrevious();
    return S_OK;
  });
}

namespace
{
// Made under the lock; a failed creation leaves none, and the next call tries again.
IDispatch* applicationObject(bool addRef) noexcept
{
  // The mutex serialises the first creation, so concurrent first calls make only one object.
  static std::mutex mutex;
  static CComPtr<IDispatch> application;
  std::lock_guard<std::mutex> lock(mutex);
  if (!application)
  {
    // Exceptions are caught here because the function is noexcept.
    try
    {
      CComObject<CAxAcadApplication>* made = nullptr;
      if (FAILED(CComObject<CAxAcadApplication>::CreateInstance(&made)))
        return nullptr;
      // The static smart pointer takes the reference that keeps the object alive until the process
      // ends.
      application = static_cast<IAcadApplication*>(made);
    }
    catch (...)
    {
      return nullptr;
    }
  }
  // Without addRef the caller gets a borrowed pointer that the static still owns.
  if (addRef)
    application->AddRef();
  return application;
}
}  // namespace

// Both exported names behave the same.
extern "C" IDispatch* AcadGetIDispatch(bool addRef) { return applicationObject(addRef); }
extern "C" IDispatch* _AcadGetIDispatch(bool addRef) { return applicationObject(addRef); }
