// The dispatch layers of entity wrappers: the entity layer, and the layers that add Explode and Offset.
#pragma once

#include "AcAxExplodeOffset.h"
#include "AcadObjectDispatchImpl.h"

// The members every entity shares, each one call of its exported helper on the wrapper's object reference;
// the ones that hand out new objects give them the wrapper's application.
template <class T, const CLSID* pclsid, class I, const IID* piid>
class IAcadEntityDispatchImpl : public IAcadObjectDispatchImpl<T, pclsid, I, piid>
{
protected:
  using IAcadObjectDispatchImpl<T, pclsid, I, piid>::m_objRef;
  using IAcadObjectDispatchImpl<T, pclsid, I, piid>::m_pApp;

public:
  HRESULT get_TrueColor(IAcadAcCmColor** pColor) override { return AcAxGetTrueColor(m_objRef, pColor); }
  HRESULT put_TrueColor(IAcadAcCmColor* pColor) override { return AcAxPutTrueColor(m_objRef, pColor); }
  HRESULT get_Layer(BSTR* Layer) override { return AcAxGetLayer(m_objRef, Layer); }
  HRESULT put_Layer(BSTR Layer) override { return AcAxPutLayer(m_objRef, Layer); }
  HRESULT get_Linetype(BSTR* Linetype) override { return AcAxGetLinetype(m_objRef, Linetype); }
  HRESULT put_Linetype(BSTR Linetype) override { return AcAxPutLinetype(m_objRef, Linetype); }
  HRESULT get_LinetypeScale(ACAD_NOUNITS* ltScale) override { return AcAxGetLinetypeScale(m_objRef, ltScale); }
  HRESULT put_LinetypeScale(ACAD_NOUNITS ltScale) override { return AcAxPutLinetypeScale(m_objRef, ltScale); }
  HRESULT get_Visible(VARIANT_BOOL* bVisible) override { return AcAxGetVisible(m_objRef, bVisible); }
  HRESULT put_Visible(VARIANT_BOOL bVisible) override { return AcAxPutVisible(m_objRef, bVisible); }
  HRESULT ArrayPolar(INT NumberOfObjects, double AngleToFill, VARIANT CenterPoint, VARIANT* pArrayObjs) override
  {
    return AcAxArrayPolar(m_objRef, m_pApp, NumberOfObjects, AngleToFill, CenterPoint, pArrayObjs);
  }
  HRESULT ArrayRectangular(INT NumberOfRows, INT NumberOfColumns, INT NumberOfLevels, double DistBetweenRows,
                           double DistBetweenCols, double DistBetweenLevels, VARIANT* pArrayObjs) override
  {
    return AcAxArrayRectangular(m_objRef, m_pApp, NumberOfRows, NumberOfColumns, NumberOfLevels, DistBetweenRows,
                                DistBetweenCols, DistBetweenLevels, pArrayObjs);
  }
  HRESULT Highlight(VARIANT_BOOL HighlightFlag) override { return AcAxHighlight(m_objRef, HighlightFlag); }
  HRESULT Copy(IDispatch** pCopyObj) override { return AcAxCopy(m_objRef, m_pApp, pCopyObj, AcDbObjectId::kNull); }
  HRESULT Move(VARIANT FromPoint, VARIANT ToPoint) override { return AcAxMove(m_objRef, FromPoint, ToPoint); }
  HRESULT Rotate(VARIANT BasePoint, double RotationAngle) override
  {
    return AcAxRotate(m_objRef, BasePoint, RotationAngle);
  }
  HRESULT Rotate3D(VARIANT Point1, VARIANT Point2, double RotationAngle) override
  {
    return AcAxRotate3D(m_objRef, Point1, Point2, RotationAngle);
  }
  HRESULT Mirror(VARIANT Point1, VARIANT Point2, IDispatch** pMirrorObj) override
  {
    return AcAxMirror(m_objRef, m_pApp, Point1, Point2, pMirrorObj);
  }
  HRESULT Mirror3D(VARIANT Point1, VARIANT Point2, VARIANT point3, IDispatch** pMirrorObj) override
  {
    return AcAxMirror3D(m_objRef, m_pApp, Point1, Point2, point3, pMirrorObj);
  }
  HRESULT ScaleEntity(VARIANT BasePoint, double ScaleFactor) override
  {
    return AcAxScaleEntity(m_objRef, BasePoint, ScaleFactor);
  }
  HRESULT TransformBy(VARIANT TransformationMatrix) override { return AcAxTransformBy(m_objRef, TransformationMatrix); }
  HRESULT Update() override { return AcAxUpdate(m_objRef); }
  HRESULT GetBoundingBox(VARIANT* MinPoint, VARIANT* MaxPoint) override
  {
    return AcAxGetBoundingBox(m_objRef, MinPoint, MaxPoint);
  }
  HRESULT IntersectWith(IDispatch* IntersectObject, AcExtendOption option, VARIANT* intPoints) override
  {
    return AcAxIntersectWith(m_objRef, IntersectObject, option, intPoints);
  }
  HRESULT get_PlotStyleName(BSTR* plotStyle) override { return AcAxGetPlotStyleName(m_objRef, plotStyle); }
  HRESULT put_PlotStyleName(BSTR plotStyle) override { return AcAxPutPlotStyleName(m_objRef, plotStyle); }
  HRESULT get_Lineweight(ACAD_LWEIGHT* Lineweight) override { return AcAxGetLineWeight(m_objRef, Lineweight); }
  HRESULT put_Lineweight(ACAD_LWEIGHT Lineweight) override { return AcAxPutLineWeight(m_objRef, Lineweight); }
  HRESULT get_EntityTransparency(BSTR* transparency) override { return AcAxGetTransparency(m_objRef, transparency); }
  HRESULT put_EntityTransparency(BSTR transparency) override { return AcAxPutTransparency(m_objRef, transparency); }
  HRESULT get_Hyperlinks(IAcadHyperlinks** Hyperlinks) override
  {
    return AcAxGetHyperlinks(m_objRef, m_pApp, Hyperlinks);
  }
  HRESULT get_Material(BSTR* Material) override { return AcAxGetMaterial(m_objRef, Material); }
  HRESULT put_Material(BSTR Material) override { return AcAxPutMaterial(m_objRef, Material); }
  // The same body as ObjectName; EntityType stays E_NOTIMPL.
  HRESULT get_EntityName(BSTR* EntityName) override { return AcAxGetObjectName(m_objRef, EntityName); }
  HRESULT get_color(ACAD_COLOR* color) override { return AcAxGetColor(m_objRef, color); }
  HRESULT put_color(ACAD_COLOR color) override { return AcAxPutColor(m_objRef, color); }
};

// The layers of dimensions, surfaces and underlays: every member their interfaces add answers E_NOTIMPL.
template <class T, const CLSID* pclsid, class I, const IID* piid>
class IAcadDimensionDispatchImpl : public IAcadEntityDispatchImpl<T, pclsid, I, piid>
{
};

template <class T, const CLSID* pclsid, class I, const IID* piid>
class IAcadSurfaceDispatchImpl : public IAcadEntityDispatchImpl<T, pclsid, I, piid>
{
};

template <class T, const CLSID* pclsid, class I, const IID* piid>
class IAcadUnderlayDispatchImpl : public IAcadEntityDispatchImpl<T, pclsid, I, piid>
{
};

// Adds Explode: the entity's pieces appended to its block.
template <class Below>
class IAcadExplodableDispatchImpl : public Below
{
public:
  HRESULT Explode(VARIANT* pArrayObjs) override { return AcAxExplode(this->m_objId, pArrayObjs); }
};

// Adds Offset: curves at a distance from the curve, appended to its block.
template <class Below>
class IAcadCurveDispatchImpl : public Below
{
public:
  HRESULT Offset(double Distance, VARIANT* pOffsetCurves) override
  {
    return AcAxOffset(this->m_objId, Distance, pOffsetCurves);
  }
};

// The common COM-map entries of an entity wrapper whose dual interface I derives from IAcadEntity.
#define ACAX_ENTITY_COM_MAP_ENTRIES(I)      \
  COM_INTERFACE_ENTRY(I)                    \
  COM_INTERFACE_ENTRY2(IDispatch, I)        \
  COM_INTERFACE_ENTRY2(IAcadObject, I)      \
  COM_INTERFACE_ENTRY2(IAcadEntity, I)      \
  COM_INTERFACE_ENTRY(ISupportErrorInfo)    \
  COM_INTERFACE_ENTRY(IAcadBaseObject)      \
  COM_INTERFACE_ENTRY(IRetrieveApplication) \
  COM_INTERFACE_ENTRY(IConnectionPointContainer)

// S_OK for IAcadObject, IAcadEntity and the class's own interface.
inline HRESULT AcAxEntitySupportsErrorInfo(REFIID riid, REFIID own)
{
  return riid == IID_IAcadObject || riid == IID_IAcadEntity || riid == own ? S_OK : S_FALSE;
}
