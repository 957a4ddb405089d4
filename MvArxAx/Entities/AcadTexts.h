// The text wrappers: single-line text, multiline text, attribute definition and attribute reference, over the text
// layers that are templates of their drawing class (one body per member for all of them).
#pragma once

#include "AcadEntityWrapper.h"
#include "AutoCADMembers.h"
#include "DbAttribute.h"
#include "DbMText.h"
#include "DbText.h"

// ---- the bodies the text layers and classes write by hand, over any drawing class that has the accessors

// The style's name; a text whose style cannot be opened fails.
template <class Drawing>
HRESULT AcAxGetStyleName(const AcDbObjectId& id, BSTR* name);
// "Standard" in any case gives the null style, any other name the lookup's record (the null id when the drawing
// has none to use).
template <class Drawing>
HRESULT AcAxPutStyleName(const AcDbObjectId& id, BSTR name);
// The code of the text's field (the field kept under "TEXT"), with its markers; a null BSTR without a field.
template <class Drawing>
HRESULT AcAxGetFieldCode(const AcDbObjectId& id, BSTR* code);

// The multiline form of an attribute, by the names of the drawing class.
template <class Drawing>
struct AcAxMultiline;

template <>
struct AcAxMultiline<OdDbAttributeDefinition>
{
  static bool is(const OdDbAttributeDefinition& o) { return o.isMTextAttributeDefinition(); }
  static OdDbMTextPtr text(const OdDbAttributeDefinition& o) { return o.getMTextAttributeDefinition(); }
  static void convert(OdDbAttributeDefinition& o) { o.convertIntoMTextAttributeDefinition(true); }
  static void update(OdDbAttributeDefinition& o) { o.updateMTextAttributeDefinition(); }
};

template <>
struct AcAxMultiline<OdDbAttribute>
{
  static bool is(const OdDbAttribute& o) { return o.isMTextAttribute(); }
  static OdDbMTextPtr text(const OdDbAttribute& o) { return o.getMTextAttribute(); }
  static void convert(OdDbAttribute& o) { o.convertIntoMTextAttribute(true); }
  static void update(OdDbAttribute& o) { o.updateMTextAttribute(); }
};

// ---- the text layers

// StyleName, Height, Rotation and Normal of every text.
template <class T, class Drawing, const CLSID* pclsid, class I, const IID* piid>
class IAcadBaseTextDispatchImpl
    : public IAcadBaseTextMembers<IAcadEntityDispatchImpl<T, pclsid, I, piid>, Drawing>
{
public:
  HRESULT get_StyleName(BSTR* bstrName) override { return AcAxGetStyleName<Drawing>(this->m_objId, bstrName); }
  HRESULT put_StyleName(BSTR bstrName) override { return AcAxPutStyleName<Drawing>(this->m_objId, bstrName); }
};

// The members of single-line texts and attributes: with the alignment from both modes and the mirroring flags.
template <class T, class Drawing, const CLSID* pclsid, class I, const IID* piid>
class IAcadTextDispatchImpl
    : public IAcadTextMembers<IAcadBaseTextDispatchImpl<T, Drawing, pclsid, I, piid>, Drawing>
{
public:
  HRESULT get_Alignment(AcAlignment* align) override;
  // Values outside 0 to 14 are E_INVALIDARG before the text is opened.
  HRESULT put_Alignment(AcAlignment align) override;
  HRESULT get_TextGenerationFlag(LONG* textGenFlag) override;
  HRESULT put_TextGenerationFlag(LONG textGenFlag) override;
};

// The members of attribute definitions and references, with their multiline form.
template <class T, class Drawing, const CLSID* pclsid, class I, const IID* piid>
class IAcadMTextAttributeDispatchImpl
    : public IAcadMTextAttributeMembers<IAcadTextDispatchImpl<T, Drawing, pclsid, I, piid>, Drawing>
{
public:
  HRESULT get_MTextAttributeContent(BSTR* content) override;
  // A single-line attribute becomes multiline first.
  HRESULT put_MTextAttributeContent(BSTR content) override;
  HRESULT UpdateMTextAttribute() override;
  // A single-line attribute reads 0 and takes nothing.
  HRESULT get_MTextBoundaryWidth(double* boundaryWidth) override;
  HRESULT put_MTextBoundaryWidth(double boundaryWidth) override;
  HRESULT get_MTextDrawingDirection(AcDrawingDirection* drawDir) override;
  HRESULT put_MTextDrawingDirection(AcDrawingDirection drawDir) override;
};

// ---- the classes

class CAxAcadText : public AcAxEntityWrapper<CAxAcadText,
                                             IAcadTextDispatchImpl<CAxAcadText, OdDbText, &CLSID_AcadText, IAcadText,
                                                                   &IID_IAcadText>,
                                             &CLSID_AcadText, IAcadText, &IID_IAcadText, OdDbText>
{
public:
  HRESULT FieldCode(BSTR* bstrText) override { return AcAxGetFieldCode<OdDbText>(m_objId, bstrText); }
};

class CAxAcadMText
    : public AcAxEntityWrapper<
          CAxAcadMText,
          IAcadMTextMembers<IAcadBaseTextDispatchImpl<CAxAcadMText, OdDbMText, &CLSID_AcadMText, IAcadMText,
                                                      &IID_IAcadMText>>,
          &CLSID_AcadMText, IAcadMText, &IID_IAcadMText, OdDbMText>
{
public:
  // Flow directions 1 to 5 are kept, others read as 0; values above 5 are E_INVALIDARG, 0 and below change nothing.
  HRESULT get_DrawingDirection(AcDrawingDirection* drawDir) override;
  HRESULT put_DrawingDirection(AcDrawingDirection drawDir) override;
  // At least (1) or exactly (2): any value but 1 is exactly.
  HRESULT get_LineSpacingStyle(AcLineSpacingStyle* style) override;
  HRESULT put_LineSpacingStyle(AcLineSpacingStyle style) override;
  // The spacing factor times the character height times 5/3.
  HRESULT get_LineSpacingDistance(double* Value) override;
  HRESULT put_LineSpacingDistance(double Value) override;
  HRESULT FieldCode(BSTR* bstrText) override { return AcAxGetFieldCode<OdDbMText>(m_objId, bstrText); }
};

class CAxAcadAttribute
    : public AcAxEntityWrapper<
          CAxAcadAttribute,
          IAcadAttributeMembers<IAcadMTextAttributeDispatchImpl<CAxAcadAttribute, OdDbAttributeDefinition,
                                                                &CLSID_AcadAttribute, IAcadAttribute,
                                                                &IID_IAcadAttribute>>,
          &CLSID_AcadAttribute, IAcadAttribute, &IID_IAcadAttribute, OdDbAttributeDefinition>
{
public:
  // Invisible 1, constant 2, verifiable 4, preset 8; the get starts from 0, the put sets all four.
  HRESULT get_Mode(LONG* Mode) override;
  HRESULT put_Mode(LONG Mode) override;
};

class CAxAcadAttributeReference
    : public AcAxEntityWrapper<
          CAxAcadAttributeReference,
          IAcadAttributeReferenceMembers<IAcadMTextAttributeDispatchImpl<CAxAcadAttributeReference, OdDbAttribute,
                                                                         &CLSID_AcadAttributeReference,
                                                                         IAcadAttributeReference,
                                                                         &IID_IAcadAttributeReference>>,
          &CLSID_AcadAttributeReference, IAcadAttributeReference, &IID_IAcadAttributeReference, OdDbAttribute>
{
};
