// The drawing library's automation library (OdaX): the members shared by every object and entity, working
// on the drawing database by object id.
#pragma once

#include "DbObjectId.h"
#include "MorvAutomation.h"

// Types of the type library "AutoCAD", declared here as the automation library sees them.
enum AcLineWeight : int32_t;
enum AcExtendOption : int32_t;
struct IAcadDictionary;

// What the nine property puts (colour, layer, lineweight, linetype, linetype scale, material, plot style name,
// transparency, visibility) and the true-colour put answer when the property was set.
inline constexpr HRESULT kOdOxPropertySet = 0x00200000;

// Every function opens the object for the call and closes it before returning. Failures: a null out pointer
// E_POINTER; a malformed argument (a point that is no array of three doubles, a matrix that is no 4 x 4 array
// of doubles, an out-of-range number or name of the type library) E_INVALIDARG; a failure of the drawing
// database 0x80200000 | its result (an erased object 0x80200052, a layer or linetype that does not exist
// 0x8020000C); an allocation E_OUTOFMEMORY. Points and point lists are VT_ARRAY | VT_R8; objects handed out
// are the wrappers the host's link manager knows or makes for the new drawing objects.
HRESULT OdOxGetHandle(OdDbObjectId id, BSTR* pHandle);
// The drawing class's name as automation clients know it ("AcDbLine").
HRESULT OdOxGetObjectName(OdDbObjectId id, BSTR* pName);
// VT_ARRAY | VT_I2 group codes and VT_ARRAY | VT_VARIANT values of one application, or of all for an empty
// name; both VT_EMPTY when there is none.
HRESULT OdOxGetXData(OdDbObjectId id, BSTR appName, VARIANT* pType, VARIANT* pValue);
// Arrays of group codes and values of equal length; each group starts with 1001 and the application name.
HRESULT OdOxSetXData(OdDbObjectId id, VARIANT& type, VARIANT& value);
HRESULT OdOxErase(OdDbObjectId id);
HRESULT OdOxHasExtensionDictionary(OdDbObjectId id, VARIANT_BOOL* pHas);
// Makes the extension dictionary when the object has none.
HRESULT OdOxGetExtensionDictionary(OdDbObjectId id, IDispatch* pApp, IAcadDictionary** ppDictionary);
HRESULT OdOxGetOwnerId(OdDbObjectId id, LONG_PTR* pOwnerId);

// A new host colour holding the entity's colour; a put copies the colour and its names to the entity.
HRESULT OdOxGetTrueColor(OdDbObjectId id, MORV_AUTOMATION::IAcadAcCmColor** ppColor);
HRESULT OdOxPutTrueColor(OdDbObjectId id, MORV_AUTOMATION::IAcadAcCmColor* pColor);
HRESULT OdOxGetLayer(OdDbObjectId id, BSTR* pLayer);
HRESULT OdOxPutLayer(OdDbObjectId id, BSTR layer);
HRESULT OdOxGetLinetype(OdDbObjectId id, BSTR* pLinetype);
HRESULT OdOxPutLinetype(OdDbObjectId id, BSTR linetype);
HRESULT OdOxGetLinetypeScale(OdDbObjectId id, double* pScale);
HRESULT OdOxPutLinetypeScale(OdDbObjectId id, double scale);
HRESULT OdOxGetVisible(OdDbObjectId id, VARIANT_BOOL* pVisible);
HRESULT OdOxPutVisible(OdDbObjectId id, VARIANT_BOOL visible);
// Copies of the entity rotated about the centre; the original counts among the number, and a full turn
// spreads them evenly. The copies come back as VT_ARRAY | VT_DISPATCH.
HRESULT OdOxArrayPolar(OdDbObjectId id, IDispatch* pApp, int numberOfObjects, double angleToFill, VARIANT centerPoint,
                       VARIANT* pArrayObjs);
// Copies of the entity in rows along y, columns along x and levels along z; the original is the first cell.
HRESULT OdOxArrayRectangular(OdDbObjectId id, IDispatch* pApp, int numberOfRows, int numberOfColumns,
                             int numberOfLevels, double distBetweenRows, double distBetweenColumns,
                             double distBetweenLevels, VARIANT* pArrayObjs);
HRESULT OdOxHighlight(OdDbObjectId id, VARIANT_BOOL highlight);
// A copy appended to the owner block, or to the entity's own block for the null owner.
HRESULT OdOxCopy(OdDbObjectId id, IDispatch* pApp, IDispatch** ppCopy, OdDbObjectId ownerId);
HRESULT OdOxMove(OdDbObjectId id, VARIANT fromPoint, VARIANT toPoint);
// About the z axis through the base point, counter-clockwise in radians.
HRESULT OdOxRotate(OdDbObjectId id, VARIANT basePoint, double angle);
// About the axis from the first point to the second.
HRESULT OdOxRotate3D(OdDbObjectId id, VARIANT point1, VARIANT point2, double angle);
// A copy mirrored about the vertical plane through the two points.
HRESULT OdOxMirror(OdDbObjectId id, IDispatch* pApp, VARIANT point1, VARIANT point2, IDispatch** ppMirror);
// A copy mirrored about the plane through the three points.
HRESULT OdOxMirror3D(OdDbObjectId id, IDispatch* pApp, VARIANT point1, VARIANT point2, VARIANT point3,
                     IDispatch** ppMirror);
// A factor that is not positive is refused.
HRESULT OdOxScaleEntity(OdDbObjectId id, VARIANT basePoint, double factor);
HRESULT OdOxTransformBy(OdDbObjectId id, VARIANT matrix);
HRESULT OdOxUpdate(OdDbObjectId id);
HRESULT OdOxGetBoundingBox(OdDbObjectId id, VARIANT* pMinPoint, VARIANT* pMaxPoint);
// The other object is a bound wrapper of a drawing entity (reached through its IAcadBaseObject).
HRESULT OdOxIntersectWith(OdDbObjectId id, IDispatch* pOther, AcExtendOption option, VARIANT* pIntPoints);
HRESULT OdOxGetPlotStyleName(OdDbObjectId id, BSTR* pName);
HRESULT OdOxPutPlotStyleName(OdDbObjectId id, BSTR name);
HRESULT OdOxGetLineWeight(OdDbObjectId id, AcLineWeight* pWeight);
HRESULT OdOxPutLineWeight(OdDbObjectId id, AcLineWeight weight);
// "ByLayer", "ByBlock" or a whole percentage from "0" (opaque) to "90".
HRESULT OdOxGetTransparency(OdDbObjectId id, BSTR* pTransparency);
HRESULT OdOxPutTransparency(OdDbObjectId id, BSTR transparency);
// The host's hyperlinks collection of the entity; the application is what its members report.
HRESULT OdOxGetHyperlinks(OdDbObjectId id, IDispatch* pApp, MORV_AUTOMATION::IAcadHyperlinks** ppHyperlinks);
HRESULT OdOxGetMaterial(OdDbObjectId id, BSTR* pMaterial);
HRESULT OdOxPutMaterial(OdDbObjectId id, BSTR material);
// 0 by block, 1 to 255 an index, 256 by layer; a true colour answers 257.
HRESULT OdOxGetColor(OdDbObjectId id, AcColor* pColor);
HRESULT OdOxPutColor(OdDbObjectId id, AcColor color);
