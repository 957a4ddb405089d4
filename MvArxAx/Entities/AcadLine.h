// CAxAcadLine: the wrapper of a line segment, with the property-palette sub-objects.
#pragma once

#include "AcadEntityDispatchImpl.h"
#include "AutoCADMembers.h"
#include "OPMPropertyExtensionImpl.h"

class CAxAcadLine
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAxAcadLine, &CLSID_AcadLine>,
      public ISupportErrorInfo,
      public IAcadCurveDispatchImpl<
          IAcadLineMembers<IAcadEntityDispatchImpl<CAxAcadLine, &CLSID_AcadLine, IAcadLine, &IID_IAcadLine>>>,
      public IOPMPropertyExtensionImpl<CAxAcadLine>
{
public:
  BEGIN_COM_MAP(CAxAcadLine)
  ACAX_ENTITY_COM_MAP_ENTRIES(IAcadLine)
  COM_INTERFACE_ENTRY(ICategorizeProperties)
  COM_INTERFACE_ENTRY(IPerPropertyBrowsing)
  COM_INTERFACE_ENTRY(IOPMPropertyExtension)
  COM_INTERFACE_ENTRY(IOPMPropertyExpander)
  END_COM_MAP()

  // Two rows: Length (7) and ObjectName (1025), then the end row.
  static ACAD_OPMPROPMAP_ENTRY* GetOPMPropertyMap();

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return AcAxEntitySupportsErrorInfo(riid, IID_IAcadLine); }
  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override;

  // Points are in world coordinates (their puts, bound in the member table, take the document lock); Delta is in
  // the current UCS.
  HRESULT get_Delta(VARIANT* Delta) override;
  HRESULT get_Length(double* Length) override;
  HRESULT get_Angle(ACAD_ANGLE* Angle) override;
};
