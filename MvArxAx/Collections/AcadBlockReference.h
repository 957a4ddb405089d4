// The block-reference layer of the dispatch templates, shared with the external-reference and multiple-insert
// wrappers, and CAxAcadBlockReference, the wrapper of a block reference.
#pragma once

#include "AcadEntityDispatchImpl.h"

// The accessors of insertion point, block name, normal, rotation and scale factors, one body each on the bound
// id (AcadBlockReference.cpp). A put that changes the block transform carries the reference's attributes with
// it: each is transformed by the change (new transform times the inverse of the old one), so they stay where
// they stood on the block's geometry. A value the reference refuses (a non-finite number, a zero normal or
// factor, a block that would contain the reference) changes nothing and answers 0x80200005.
HRESULT AcAxGetBlockRefInsertionPoint(const AcDbObjectId& objId, VARIANT* pPoint);
HRESULT AcAxPutBlockRefInsertionPoint(const AcDbObjectId& objId, const VARIANT& point);
// A name the block table lacks (a null BSTR too) answers 0x8020000C, unchanged.
HRESULT AcAxGetBlockRefName(const AcDbObjectId& objId, BSTR* pName);
HRESULT AcAxPutBlockRefName(const AcDbObjectId& objId, BSTR name);
// The normal as given (kept unit by the reference).
HRESULT AcAxGetBlockRefNormal(const AcDbObjectId& objId, VARIANT* pNormal);
HRESULT AcAxPutBlockRefNormal(const AcDbObjectId& objId, const VARIANT& normal);
HRESULT AcAxGetBlockRefRotation(const AcDbObjectId& objId, ACAD_ANGLE* pRotation);
HRESULT AcAxPutBlockRefRotation(const AcDbObjectId& objId, ACAD_ANGLE rotation);
// Factor 0, 1 or 2 (x, y, z).
HRESULT AcAxGetBlockRefScaleFactor(const AcDbObjectId& objId, int axis, ACAD_NOUNITS* pFactor);
// The scale-factor update: the factor replaced, the attributes transformed by the change of block transform
// (uniform: transformed; otherwise their transformed copies taken, an attribute whose copy cannot be made staying
// as it is). A factor the reference refuses is found before anything changes.
HRESULT AcAxApplyScaleFactors(const AcDbObjectId& objId, int axis, ACAD_NOUNITS factor);
// The create routine of references: a new block reference with the owner's database defaults appended to the
// owner block, of no block, at the origin, unturned, unscaled.
HRESULT AcAxCreateBlockReference(AcDbObjectId& objId, const AcDbObjectId* pOwnerId);

// Adds the fourteen accessors of IAcadBlockReference to the explodable layer.
template <class Below>
class IAcadBlockRefDispatchImpl : public IAcadExplodableDispatchImpl<Below>
{
public:
  HRESULT get_InsertionPoint(VARIANT* insPoint) override
  {
    return AcAxGetBlockRefInsertionPoint(this->m_objId, insPoint);
  }
  HRESULT put_InsertionPoint(VARIANT insPoint) override
  {
    return AcAxPutBlockRefInsertionPoint(this->m_objId, insPoint);
  }
  HRESULT get_Name(BSTR* bstrName) override { return AcAxGetBlockRefName(this->m_objId, bstrName); }
  HRESULT put_Name(BSTR bstrName) override { return AcAxPutBlockRefName(this->m_objId, bstrName); }
  HRESULT get_Normal(VARIANT* Normal) override { return AcAxGetBlockRefNormal(this->m_objId, Normal); }
  HRESULT put_Normal(VARIANT Normal) override { return AcAxPutBlockRefNormal(this->m_objId, Normal); }
  HRESULT get_Rotation(ACAD_ANGLE* rotAngle) override { return AcAxGetBlockRefRotation(this->m_objId, rotAngle); }
  HRESULT put_Rotation(ACAD_ANGLE rotAngle) override { return AcAxPutBlockRefRotation(this->m_objId, rotAngle); }
  HRESULT get_XScaleFactor(ACAD_NOUNITS* ScaleFactor) override { return getFactor(0, ScaleFactor); }
  HRESULT put_XScaleFactor(ACAD_NOUNITS ScaleFactor) override { return applyScaleFactors(0, ScaleFactor); }
  HRESULT get_YScaleFactor(ACAD_NOUNITS* ScaleFactor) override { return getFactor(1, ScaleFactor); }
  HRESULT put_YScaleFactor(ACAD_NOUNITS ScaleFactor) override { return applyScaleFactors(1, ScaleFactor); }
  HRESULT get_ZScaleFactor(ACAD_NOUNITS* ScaleFactor) override { return getFactor(2, ScaleFactor); }
  HRESULT put_ZScaleFactor(ACAD_NOUNITS ScaleFactor) override { return applyScaleFactors(2, ScaleFactor); }

protected:
  HRESULT applyScaleFactors(int axis, ACAD_NOUNITS factor)
  {
    return AcAxApplyScaleFactors(this->m_objId, axis, factor);
  }

private:
  HRESULT getFactor(int axis, ACAD_NOUNITS* factor) { return AcAxGetBlockRefScaleFactor(this->m_objId, axis, factor); }
};

// The path of the drawing that the reference's block stands for: an empty string when the block is no external
// reference, whose path a put leaves alone (nothing is loaded or resolved).
HRESULT AcAxGetXrefPath(const AcDbObjectId& objId, BSTR* pPath);
HRESULT AcAxPutXrefPath(const AcDbObjectId& objId, BSTR path);

// Adds the members of external references to the block-reference layer.
template <class Below>
class IAcadExternalReferenceMembers : public Below
{
public:
  HRESULT get_Path(BSTR* bstrName) override { return AcAxGetXrefPath(this->m_objId, bstrName); }
  HRESULT put_Path(BSTR bstrName) override { return AcAxPutXrefPath(this->m_objId, bstrName); }
  // Layer overrides of external references are not supported, whatever the argument.
  HRESULT get_LayerPropertyOverrides(VARIANT_BOOL*) override { return CO_E_NOT_SUPPORTED; }
};

class CAxAcadBlockReference
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CAxAcadBlockReference, &CLSID_AcadBlockReference>,
      public ISupportErrorInfo,
      public IAcadBlockRefDispatchImpl<IAcadEntityDispatchImpl<CAxAcadBlockReference, &CLSID_AcadBlockReference,
                                                               IAcadBlockReference, &IID_IAcadBlockReference>>
{
public:
  BEGIN_COM_MAP(CAxAcadBlockReference)
  ACAX_ENTITY_COM_MAP_ENTRIES(IAcadBlockReference)
  END_COM_MAP()

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
  {
    return AcAxEntitySupportsErrorInfo(riid, IID_IAcadBlockReference);
  }

  HRESULT CreateObject(AcDbObjectId& objId, AcDbObjectId* pOwnerId, const wchar_t*) override
  {
    return AcAxCreateBlockReference(objId, pOwnerId);
  }
};
