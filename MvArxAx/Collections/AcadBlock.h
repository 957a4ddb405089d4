// The block containers: CAxAcadBlock (a block definition), CAxAcadModelSpace and CAxAcadPaperSpace, with the
// members that list a block's entities and the creation members that add entities to it.
#pragma once

#include "AcAxBoundObject.h"
#include "AcadObjectDispatchImpl.h"

// One body per member serves the three classes (AcadBlock.cpp); the members of two variants take the class's
// normal rule. Every body opens the block anew and closes it before answering; nothing is cached.

// The entity at the zero-based position among those not erased; the index is converted to a 32-bit integer
// (a type mismatch is E_INVALIDARG, other conversion failures their own HRESULT), and one outside the list is
// E_INVALIDARG.
HRESULT AcAxBlockItem(const AcDbObjectId& blockId, const VARIANT& index, IAcadEntity** ppItem);
HRESULT AcAxBlockCount(const AcDbObjectId& blockId, LONG* pCount);
HRESULT AcAxGetBlockName(const AcDbObjectId& blockId, BSTR* pName);
HRESULT AcAxPutBlockName(const AcDbObjectId& blockId, BSTR name);
HRESULT AcAxGetBlockOrigin(const AcDbObjectId& blockId, VARIANT* pOrigin);
HRESULT AcAxPutBlockOrigin(const AcDbObjectId& blockId, const VARIANT& origin);

// Creation. Whatever fails leaves the block as it was: arguments are read and checked before anything is
// appended, and an entity whose wrapper cannot be had is erased again.
HRESULT AcAxAddCustomObject(const AcDbObjectId& blockId, BSTR className, IDispatch** ppObject);
HRESULT AcAxAdd3DPoly(const AcDbObjectId& blockId, const VARIANT& points, IAcad3DPolyline** ppPolyline);
HRESULT AcAxAdd3DMesh(const AcDbObjectId& blockId, INT m, INT n, const VARIANT& points, IAcadPolygonMesh** ppMesh);
// Sizes of 0 or less (radii and heights of 1e-10 or less) and sizes that are no finite numbers are 0x80200097.
HRESULT AcAxAddBox(const AcDbObjectId& blockId, const VARIANT& origin, double length, double width, double height,
                   IAcad3DSolid** ppSolid);
// The frustum of the cone and cylinder members: the radii checked are those the member was given.
HRESULT AcAxAddFrustum(const AcDbObjectId& blockId, const VARIANT& center, double height, double xRadius,
                       double yRadius, double topXRadius, std::initializer_list<double> checked,
                       IAcad3DSolid** ppSolid);
HRESULT AcAxAddExtrudedSolid(const AcDbObjectId& blockId, IAcadRegion* profile, double height, double taperAngle,
                             IAcad3DSolid** ppSolid);
HRESULT AcAxAddExtrudedSolidAlongPath(const AcDbObjectId& blockId, IAcadRegion* profile, IDispatch* path,
                                      IAcad3DSolid** ppSolid);
HRESULT AcAxAddRegion(const AcDbObjectId& blockId, const VARIANT& curves, VARIANT* pRegions);
// Curves in the plane of the container's normal. A degenerate arc is refused with the mapped status; a circle's
// radius of 1e-10 or less is 0x80200099 before the block is opened; an ellipse's ratio that the drawing refuses
// is status 144. Polyline vertex lists are read whole before anything is appended.
HRESULT AcAxAddArc(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center, double radius,
                   double startAngle, double endAngle, IAcadArc** ppArc);
HRESULT AcAxAddCircle(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center, double radius,
                      IAcadCircle** ppCircle);
HRESULT AcAxAddEllipse(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center,
                       const VARIANT& majorAxis, double radiusRatio, IAcadEllipse** ppEllipse);
HRESULT AcAxAddLightWeightPolyline(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& vertices,
                                   IAcadLWPolyline** ppPolyline);
HRESULT AcAxAddPolyline(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& vertices,
                        IAcadPolyline** ppPolyline);
// The corners are read one by one as they are set; the face gets no defaults of the drawing.
HRESULT AcAxAdd3DFace(const AcDbObjectId& blockId, const VARIANT& point1, const VARIANT& point2,
                      const VARIANT& point3, const VARIANT& point4, IAcad3DFace** ppFace);
// The text height is the drawing's TEXTSIZE when the text's style has no fixed height.
HRESULT AcAxAddMText(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& insertionPoint, double width,
                     BSTR text, IAcadMText** ppText);
// Prompt and Tag must be given and not empty, Value given; the mode's bits 1, 2, 4 and 8 make the definition
// invisible, constant, verifiable and preset.
HRESULT AcAxAddAttribute(const AcDbObjectId& blockId, double height, AcAttributeMode mode, BSTR prompt,
                         const VARIANT& insertionPoint, BSTR tag, BSTR value, IAcadAttribute** ppAttribute);
HRESULT AcAxAddPoint(const AcDbObjectId& blockId, const VARIANT& point, IAcadPoint** ppPoint);
// Two points equal within the tolerance are E_INVALIDARG before the block is opened.
HRESULT AcAxAddRay(const AcDbObjectId& blockId, const VARIANT& point1, const VARIANT& point2, IAcadRay** ppRay);

// Dimensions in the plane of the container's normal, their points read before the block is opened; the setters
// run in the order given, and only the aligned dimension computes its block before it is appended.
HRESULT AcAxAddDimAligned(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& extLine1Point,
                          const VARIANT& extLine2Point, const VARIANT& textPosition, IAcadDimAligned** ppDim);
HRESULT AcAxAddDimAngular(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& angleVertex,
                          const VARIANT& firstEndPoint, const VARIANT& secondEndPoint, const VARIANT& textPoint,
                          IAcadDimAngular** ppDim);
HRESULT AcAxAddDimDiametric(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& chordPoint,
                            const VARIANT& farChordPoint, double leaderLength, IAcadDimDiametric** ppDim);
HRESULT AcAxAddDimRotated(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& extLine1Point,
                          const VARIANT& extLine2Point, const VARIANT& dimLineLocation, double rotationAngle,
                          IAcadDimRotated** ppDim);
// UseXAxis other than 0 measures along X.
HRESULT AcAxAddDimOrdinate(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& definitionPoint,
                           const VARIANT& leaderEndPoint, INT useXAxis, IAcadDimOrdinate** ppDim);
HRESULT AcAxAddDimRadial(const AcDbObjectId& blockId, AcAxNormalRule normal, const VARIANT& center,
                         const VARIANT& chordPoint, double leaderLength, IAcadDimRadial** ppDim);
// The points and the annotation's ObjectID are read before anything is appended; the annotation is attached and
// the leader evaluated. Types 1 and 3 are splines, 2 and 3 have an arrow head; other types are E_INVALIDARG.
HRESULT AcAxAddLeader(const AcDbObjectId& blockId, const VARIANT& points, IAcadEntity* annotation,
                      AcLeaderType type, IAcadLeader** ppLeader);
// A viewport of paper space at the centre, of the width and height, at custom scale 1.
HRESULT AcAxAddPViewport(const AcDbObjectId& blockId, const VARIANT& center, double width, double height,
                         IAcadPViewport** ppViewport);

// The members of IAcadBlock with a body; the others answer E_NOTIMPL.
template <class T, const CLSID* pclsid, class I, const IID* piid, AcAxNormalRule normalRule>
class IAcadBlockDispatchImpl : public IAcadObjectDispatchImpl<T, pclsid, I, piid>
{
public:
  HRESULT Item(VARIANT Index, IAcadEntity** pItem) override { return AcAxBlockItem(this->m_objId, Index, pItem); }
  HRESULT get_Count(LONG* pVal) override { return AcAxBlockCount(this->m_objId, pVal); }
  HRESULT get_Name(BSTR* bstrName) override { return AcAxGetBlockName(this->m_objId, bstrName); }
  HRESULT put_Name(BSTR bstrName) override { return AcAxPutBlockName(this->m_objId, bstrName); }
  HRESULT get_Origin(VARIANT* Origin) override { return AcAxGetBlockOrigin(this->m_objId, Origin); }
  HRESULT put_Origin(VARIANT Origin) override { return AcAxPutBlockOrigin(this->m_objId, Origin); }

  HRESULT AddCustomObject(BSTR ClassName, IDispatch** pObject) override
  {
    return AcAxAddCustomObject(this->m_objId, ClassName, pObject);
  }
  HRESULT Add3DPoly(VARIANT PointsArray, IAcad3DPolyline** pPoly3d) override
  {
    return AcAxAdd3DPoly(this->m_objId, PointsArray, pPoly3d);
  }
  HRESULT Add3DMesh(INT M, INT N, VARIANT PointsMatrix, IAcadPolygonMesh** pMesh3d) override
  {
    return AcAxAdd3DMesh(this->m_objId, M, N, PointsMatrix, pMesh3d);
  }
  HRESULT AddBox(VARIANT Origin, double Length, double Width, double Height, IAcad3DSolid** pBox) override
  {
    return AcAxAddBox(this->m_objId, Origin, Length, Width, Height, pBox);
  }
  HRESULT AddCone(VARIANT Center, double BaseRadius, double Height, IAcad3DSolid** pCone) override
  {
    return AcAxAddFrustum(this->m_objId, Center, Height, BaseRadius, BaseRadius, 0.0, {BaseRadius, Height}, pCone);
  }
  HRESULT AddCylinder(VARIANT Center, double Radius, double Height, IAcad3DSolid** pCyl) override
  {
    return AcAxAddFrustum(this->m_objId, Center, Height, Radius, Radius, Radius, {Radius, Height}, pCyl);
  }
  HRESULT AddEllipticalCone(VARIANT Center, double MajorRadius, double MinorRadius, double Height,
                            IAcad3DSolid** pEllipCone) override
  {
    return AcAxAddFrustum(this->m_objId, Center, Height, MajorRadius, MinorRadius, 0.0,
                          {MajorRadius, MinorRadius, Height}, pEllipCone);
  }
  HRESULT AddEllipticalCylinder(VARIANT Center, double MajorRadius, double MinorRadius, double Height,
                                IAcad3DSolid** pEllipCyl) override
  {
    return AcAxAddFrustum(this->m_objId, Center, Height, MajorRadius, MinorRadius, MajorRadius,
                          {MajorRadius, MinorRadius, Height}, pEllipCyl);
  }
  HRESULT AddExtrudedSolid(IAcadRegion* Profile, double Height, double TaperAngle, IAcad3DSolid** pExtrSolid) override
  {
    return AcAxAddExtrudedSolid(this->m_objId, Profile, Height, TaperAngle, pExtrSolid);
  }
  HRESULT AddExtrudedSolidAlongPath(IAcadRegion* Profile, IDispatch* Path, IAcad3DSolid** pExtrSolid) override
  {
    return AcAxAddExtrudedSolidAlongPath(this->m_objId, Profile, Path, pExtrSolid);
  }
  HRESULT AddRegion(VARIANT ObjectList, VARIANT* pRegions) override
  {
    return AcAxAddRegion(this->m_objId, ObjectList, pRegions);
  }
  HRESULT AddArc(VARIANT Center, double Radius, double StartAngle, double EndAngle, IAcadArc** pArc) override
  {
    return AcAxAddArc(this->m_objId, normalRule, Center, Radius, StartAngle, EndAngle, pArc);
  }
  HRESULT AddCircle(VARIANT Center, double Radius, IAcadCircle** pCircle) override
  {
    return AcAxAddCircle(this->m_objId, normalRule, Center, Radius, pCircle);
  }
  HRESULT AddEllipse(VARIANT Center, VARIANT MajorAxis, double RadiusRatio, IAcadEllipse** pEllipse) override
  {
    return AcAxAddEllipse(this->m_objId, normalRule, Center, MajorAxis, RadiusRatio, pEllipse);
  }
  HRESULT AddLightWeightPolyline(VARIANT VerticesList, IAcadLWPolyline** pLWPolyline) override
  {
    return AcAxAddLightWeightPolyline(this->m_objId, normalRule, VerticesList, pLWPolyline);
  }
  HRESULT AddPolyline(VARIANT VerticesList, IAcadPolyline** pPolyline) override
  {
    return AcAxAddPolyline(this->m_objId, normalRule, VerticesList, pPolyline);
  }
  HRESULT Add3DFace(VARIANT Point1, VARIANT Point2, VARIANT point3, VARIANT Point4, IAcad3DFace** pFace3d) override
  {
    return AcAxAdd3DFace(this->m_objId, Point1, Point2, point3, Point4, pFace3d);
  }
  HRESULT AddMText(VARIANT InsertionPoint, double Width, BSTR Text, IAcadMText** pMtext) override
  {
    return AcAxAddMText(this->m_objId, normalRule, InsertionPoint, Width, Text, pMtext);
  }
  HRESULT AddAttribute(double Height, AcAttributeMode Mode, BSTR Prompt, VARIANT InsertionPoint, BSTR Tag, BSTR Value,
                       IAcadAttribute** pAttr) override
  {
    return AcAxAddAttribute(this->m_objId, Height, Mode, Prompt, InsertionPoint, Tag, Value, pAttr);
  }
  HRESULT AddPoint(VARIANT Point, IAcadPoint** pPoint) override { return AcAxAddPoint(this->m_objId, Point, pPoint); }
  HRESULT AddRay(VARIANT Point1, VARIANT Point2, IAcadRay** pRay) override
  {
    return AcAxAddRay(this->m_objId, Point1, Point2, pRay);
  }
  HRESULT AddDimAligned(VARIANT ExtLine1Point, VARIANT ExtLine2Point, VARIANT TextPosition,
                        IAcadDimAligned** pDim) override
  {
    return AcAxAddDimAligned(this->m_objId, normalRule, ExtLine1Point, ExtLine2Point, TextPosition, pDim);
  }
  HRESULT AddDimAngular(VARIANT AngleVertex, VARIANT FirstEndPoint, VARIANT SecondEndPoint, VARIANT TextPoint,
                        IAcadDimAngular** pDim) override
  {
    return AcAxAddDimAngular(this->m_objId, normalRule, AngleVertex, FirstEndPoint, SecondEndPoint, TextPoint, pDim);
  }
  HRESULT AddDimDiametric(VARIANT ChordPoint, VARIANT FarChordPoint, double LeaderLength,
                          IAcadDimDiametric** pDim) override
  {
    return AcAxAddDimDiametric(this->m_objId, normalRule, ChordPoint, FarChordPoint, LeaderLength, pDim);
  }
  HRESULT AddDimRotated(VARIANT ExtLine1Point, VARIANT ExtLine2Point, VARIANT DimLineLocation, double RotationAngle,
                        IAcadDimRotated** pDim) override
  {
    return AcAxAddDimRotated(this->m_objId, normalRule, ExtLine1Point, ExtLine2Point, DimLineLocation,
                             RotationAngle, pDim);
  }
  HRESULT AddDimOrdinate(VARIANT DefinitionPoint, VARIANT LeaderEndPoint, INT UseXAxis,
                         IAcadDimOrdinate** pDim) override
  {
    return AcAxAddDimOrdinate(this->m_objId, normalRule, DefinitionPoint, LeaderEndPoint, UseXAxis, pDim);
  }
  HRESULT AddDimRadial(VARIANT Center, VARIANT ChordPoint, double LeaderLength, IAcadDimRadial** pDim) override
  {
    return AcAxAddDimRadial(this->m_objId, normalRule, Center, ChordPoint, LeaderLength, pDim);
  }
  HRESULT AddLeader(VARIANT PointsArray, IAcadEntity* Annotation, AcLeaderType Type, IAcadLeader** pLeader) override
  {
    return AcAxAddLeader(this->m_objId, PointsArray, Annotation, Type, pLeader);
  }
};

// What binding a block container to the null id does: nothing is made and the wrapper stays unbound. A block's
// routine first opens the owner for write, which must be a block table record (else the mapped open error).
HRESULT AcAxCreateBlockContainer(AcDbObjectId& objId, const AcDbObjectId* pOwnerId, bool checkOwner);

// The class of each container: its COM map answers I first, then IAcadBlock and the interfaces of every object
// wrapper; error info for IAcadObject and I.
template <class T, const CLSID* pclsid, class I, const IID* piid, AcAxNormalRule normalRule, bool checksOwner>
class AcAxBlockContainer : public CComObjectRootEx<CComSingleThreadModel>,
                           public CComCoClass<T, pclsid>,
                           public ISupportErrorInfo,
                           public IAcadBlockDispatchImpl<T, pclsid, I, piid, normalRule>
{
public:
  BEGIN_COM_MAP(AcAxBlockContainer)
  COM_INTERFACE_ENTRY(I)
  COM_INTERFACE_ENTRY2(IAcadBlock, I)
  COM_INTERFACE_ENTRY2(IDispatch, I)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IAcadBaseObject)
  COM_INTERFACE_ENTRY2(IAcadObject, I)
  COM_INTERFACE_ENTRY(IRetrieveApplication)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    return riid == IID_IAcadObject || riid == *piid ? S_OK : S_FALSE;
  }

  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override
  {
    return AcAxCreateBlockContainer(objId, pOwnerId, checksOwner);
  }
};

class CAxAcadBlock
    : public AcAxBlockContainer<CAxAcadBlock, &CLSID_AcadBlock, IAcadBlock, &IID_IAcadBlock, &AcAxWorldZNormal, true>
{
};

class CAxAcadModelSpace : public AcAxBlockContainer<CAxAcadModelSpace, &CLSID_AcadModelSpace, IAcadModelSpace,
                                                    &IID_IAcadModelSpace, &AcAxCurrentUcsNormal, false>
{
};

class CAxAcadPaperSpace : public AcAxBlockContainer<CAxAcadPaperSpace, &CLSID_AcadPaperSpace, IAcadPaperSpace,
                                                    &IID_IAcadPaperSpace, &AcAxCurrentUcsNormal, false>
{
public:
  HRESULT AddPViewport(VARIANT Center, double Width, double Height, IAcadPViewport** pPViewport) override
  {
    return AcAxAddPViewport(m_objId, Center, Width, Height, pPViewport);
  }
};
