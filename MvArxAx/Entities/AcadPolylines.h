// The polyline wrappers: the lightweight polyline (its members bound in the member table but the coordinate list
// and the widths) and the polyline of vertex objects, of which only the coordinate list is read. Neither reports
// error info for IAcadEntity.
#pragma once

#include "AcadEntityWrapper.h"
#include "AutoCADMembers.h"
#include "Db2dPolyline.h"

class CAxAcadLWPolyline
    : public AcAxEntityWrapper<
          CAxAcadLWPolyline,
          IAcadCurveDispatchImpl<IAcadExplodableDispatchImpl<IAcadLWPolylineMembers<IAcadEntityDispatchImpl<
              CAxAcadLWPolyline, &CLSID_AcadLWPolyline, IAcadLWPolyline, &IID_IAcadLWPolyline>>>>,
          &CLSID_AcadLWPolyline, IAcadLWPolyline, &IID_IAcadLWPolyline, OdDbPolyline, AcAxErrorInfo::kWithoutEntity>
{
public:
  // Two doubles per vertex. A put moves the first vertices (keeping their bulges and widths), removes those left
  // over from the end and appends the rest; every point is checked before the first is set.
  HRESULT get_Coordinates(VARIANT* Coordinates) override;
  HRESULT put_Coordinates(VARIANT Coordinates) override;
  HRESULT GetWidth(INT Index, double* StartWidth, double* EndWidth) override;
};

class CAxAcadPolyline
    : public AcAxEntityWrapper<
          CAxAcadPolyline,
          IAcadCurveDispatchImpl<IAcadExplodableDispatchImpl<
              IAcadEntityDispatchImpl<CAxAcadPolyline, &CLSID_AcadPolyline, IAcadPolyline, &IID_IAcadPolyline>>>,
          &CLSID_AcadPolyline, IAcadPolyline, &IID_IAcadPolyline, OdDb2dPolyline, AcAxErrorInfo::kWithoutEntity>
{
public:
  // Three doubles per vertex that is not erased, as the vertices give their positions.
  HRESULT get_Coordinates(VARIANT* Coordinates) override;
};
