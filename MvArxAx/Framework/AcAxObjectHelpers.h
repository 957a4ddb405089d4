// The exported AcAx helpers behind the members every object and entity shares. Each comes as a pair: one on an
// AcAxObjectRef (only its id is read), one on an AcDbObjectId. Most are one call of the automation library's
// function of the same operation (AcAxGetLayer -> OdOxGetLayer) on the converted id; no helper takes the
// document lock, and the forwarders have no catch chain.
#pragma once

#include "AcAxObjectRef.h"
#include "AutoCAD.h"
#include "MvArxAxExport.h"

// One row per forwarding helper: the operation, its parameters after the object and the arguments passed on
// (both with a leading comma), and whether the helper answers the library's 0x00200000 as S_OK (the nine
// property puts).
#define ACAX_FORWARDING_HELPERS(X)                                                                               \
  X(GetHandle, (, BSTR * pVal), (, pVal), false)                                                                 \
  X(GetObjectName, (, BSTR * pVal), (, pVal), false)                                                             \
  X(GetXData, (, BSTR AppName, VARIANT * pXDataType, VARIANT * pXDataValue), (, AppName, pXDataType, pXDataValue), \
    false)                                                                                                       \
  X(SetXData, (, VARIANT XDataType, VARIANT XDataValue), (, XDataType, XDataValue), false)                       \
  X(Erase, (), (), false)                                                                                        \
  X(HasExtensionDictionary, (, VARIANT_BOOL * pVal), (, pVal), false)                                            \
  X(GetExtensionDictionary, (, IDispatch * pApp, IAcadDictionary * *pVal), (, pApp, pVal), false)                \
  X(GetOwnerId, (, LONG_PTR * pVal), (, pVal), false)                                                            \
  X(GetLayer, (, BSTR * pVal), (, pVal), false)                                                                  \
  X(PutLayer, (, BSTR newVal), (, newVal), true)                                                                 \
  X(GetLinetype, (, BSTR * pVal), (, pVal), false)                                                               \
  X(PutLinetype, (, BSTR newVal), (, newVal), true)                                                              \
  X(GetLinetypeScale, (, ACAD_NOUNITS * pVal), (, pVal), false)                                                  \
  X(PutLinetypeScale, (, ACAD_NOUNITS newVal), (, newVal), true)                                                 \
  X(GetVisible, (, VARIANT_BOOL * pVal), (, pVal), false)                                                        \
  X(PutVisible, (, VARIANT_BOOL newVal), (, newVal), true)                                                       \
  X(ArrayPolar, (, IDispatch * pApp, int numberOfObjects, double angleToFill, VARIANT centerPoint, VARIANT * pArrayObjs), \
    (, pApp, numberOfObjects, angleToFill, centerPoint, pArrayObjs), false)                                      \
  X(ArrayRectangular,                                                                                           \
    (, IDispatch * pApp, int numberOfRows, int numberOfColumns, int numberOfLevels, double distBetweenRows,      \
     double distBetweenColumns, double distBetweenLevels, VARIANT * pArrayObjs),                                 \
    (, pApp, numberOfRows, numberOfColumns, numberOfLevels, distBetweenRows, distBetweenColumns,                \
     distBetweenLevels, pArrayObjs),                                                                             \
    false)                                                                                                       \
  X(Highlight, (, VARIANT_BOOL highlightFlag), (, highlightFlag), false)                                         \
  X(Copy, (, IDispatch * pApp, IDispatch * *pCopyObj, AcDbObjectId ownerId), (, pApp, pCopyObj, convertAdOc(ownerId)), \
    false)                                                                                                       \
  X(Move, (, VARIANT fromPoint, VARIANT toPoint), (, fromPoint, toPoint), false)                                 \
  X(Rotate, (, VARIANT basePoint, double rotationAngle), (, basePoint, rotationAngle), false)                    \
  X(Rotate3D, (, VARIANT point1, VARIANT point2, double rotationAngle), (, point1, point2, rotationAngle), false) \
  X(Mirror, (, IDispatch * pApp, VARIANT point1, VARIANT point2, IDispatch * *pMirrorObj),                      \
    (, pApp, point1, point2, pMirrorObj), false)                                                                 \
  X(Mirror3D, (, IDispatch * pApp, VARIANT point1, VARIANT point2, VARIANT point3, IDispatch * *pMirrorObj),    \
    (, pApp, point1, point2, point3, pMirrorObj), false)                                                         \
  X(ScaleEntity, (, VARIANT basePoint, double scaleFactor), (, basePoint, scaleFactor), false)                   \
  X(TransformBy, (, VARIANT transformationMatrix), (, transformationMatrix), false)                              \
  X(Update, (), (), false)                                                                                       \
  X(GetBoundingBox, (, VARIANT * minPoint, VARIANT * maxPoint), (, minPoint, maxPoint), false)                   \
  X(IntersectWith, (, IDispatch * intersectObject, AcExtendOption option, VARIANT * intPoints),                  \
    (, intersectObject, option, intPoints), false)                                                               \
  X(GetPlotStyleName, (, BSTR * pVal), (, pVal), false)                                                          \
  X(PutPlotStyleName, (, BSTR newVal), (, newVal), true)                                                         \
  X(GetLineWeight, (, ACAD_LWEIGHT * pVal), (, pVal), false)                                                     \
  X(PutLineWeight, (, ACAD_LWEIGHT newVal), (, newVal), true)                                                    \
  X(GetTransparency, (, BSTR * pVal), (, pVal), false)                                                           \
  X(PutTransparency, (, BSTR newVal), (, newVal), true)                                                          \
  X(GetMaterial, (, BSTR * pVal), (, pVal), false)                                                               \
  X(PutMaterial, (, BSTR newVal), (, newVal), true)                                                              \
  X(GetColor, (, AcColor * pVal), (, pVal), false)                                                               \
  X(PutColor, (, AcColor newVal), (, newVal), true)

#define ACAX_LIST(...) __VA_ARGS__
#define ACAX_DECLARE_HELPER_PAIR(Operation, Params, Args, answersPropertySet)             \
  MVARXAX_EXPORT HRESULT AcAx##Operation(AcAxObjectRef& objRef ACAX_LIST Params);        \
  MVARXAX_EXPORT HRESULT AcAx##Operation(AcDbObjectId& objId ACAX_LIST Params);
ACAX_FORWARDING_HELPERS(ACAX_DECLARE_HELPER_PAIR)

// A new colour object of this server over the host colour that the library reads from the entity.
MVARXAX_EXPORT HRESULT AcAxGetTrueColor(AcAxObjectRef& objRef, IAcadAcCmColor** pVal);
MVARXAX_EXPORT HRESULT AcAxGetTrueColor(AcDbObjectId& objId, IAcadAcCmColor** pVal);
// A colour of this server hands its host colour over; any other colour is copied into a new host colour first.
MVARXAX_EXPORT HRESULT AcAxPutTrueColor(AcAxObjectRef& objRef, IAcadAcCmColor* newVal);
MVARXAX_EXPORT HRESULT AcAxPutTrueColor(AcDbObjectId& objId, IAcadAcCmColor* newVal);
// A new hyperlinks collection of this server over the host's hyperlinks of the entity.
MVARXAX_EXPORT HRESULT AcAxGetHyperlinks(AcAxObjectRef& objRef, IDispatch* pApp, IAcadHyperlinks** pVal);
MVARXAX_EXPORT HRESULT AcAxGetHyperlinks(AcDbObjectId& objId, IDispatch* pApp, IAcadHyperlinks** pVal);

// Shadows: the reference form answers 0x8020000F for a reference at a null address; a null out pointer gives
// E_POINTER. Enabling always answers true.
MVARXAX_EXPORT HRESULT AcAxEnableShadowDisplay(AcAxObjectRef& objRef, bool* pVal);
MVARXAX_EXPORT HRESULT AcAxEnableShadowDisplay(AcDbObjectId& objId, bool* pVal);
MVARXAX_EXPORT HRESULT AcAxGetShadowDisplay(AcAxObjectRef& objRef, AcShadowDisplayType* pVal);
MVARXAX_EXPORT HRESULT AcAxGetShadowDisplay(AcDbObjectId& objId, AcShadowDisplayType* pVal);
MVARXAX_EXPORT HRESULT AcAxPutShadowDisplay(AcAxObjectRef& objRef, AcShadowDisplayType newVal);
MVARXAX_EXPORT HRESULT AcAxPutShadowDisplay(AcDbObjectId& objId, AcShadowDisplayType newVal);

// Isoline densities of surfaces: the low 16 bits are kept, and read back zero-extended.
MVARXAX_EXPORT HRESULT AcAxGet_UIsolineDensity(AcDbObjectId& objId, LONG* pVal);
MVARXAX_EXPORT HRESULT AcAxPut_UIsolineDensity(AcDbObjectId& objId, LONG newVal);
MVARXAX_EXPORT HRESULT AcAxGet_VIsolineDensity(AcDbObjectId& objId, LONG* pVal);
MVARXAX_EXPORT HRESULT AcAxPut_VIsolineDensity(AcDbObjectId& objId, LONG newVal);
// Always isolines (the put is a stub export that changes nothing).
MVARXAX_EXPORT HRESULT AcAxGet_WireframeType(AcDbObjectId& objId, AcWireframeType* pVal);
