// Attribute definitions of blocks and attribute references: texts with a tag, flags and an optional multiline form.
#ifndef OD_DB_ATTRIBUTE_H
#define OD_DB_ATTRIBUTE_H

#include "DbMText.h"
#include "DbText.h"

// What a definition and a reference share (our class between them and OdDbText; it makes no objects). A tag is not
// empty (OdError(eInvalidInput) otherwise). The multiline form is an OdDbMText the attribute owns: the one handed
// out is the attribute's own, so changes through it stay with the attribute.
class OdDbAttributeBase : public OdDbText
{
public:
  ODRX_DECLARE_MEMBERS(OdDbAttributeBase);

  OdString tag() const;
  void setTag(const OdString& tag);
  OdUInt16 fieldLength() const;
  void setFieldLength(OdUInt16 length);
  bool isInvisible() const;
  void setInvisible(bool invisible);
  bool isConstant() const;
  void setConstant(bool constant);
  bool isVerifiable() const;
  void setVerifiable(bool verifiable);
  bool isPreset() const;
  void setPreset(bool preset);
  bool lockPositionInBlock() const;
  void setLockPositionInBlock(bool lock);

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // A multiline attribute takes similarities only (eInvalidInput otherwise).
  OdResult getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  // The text, the tag, the flags and the properties of another attribute or definition (extended data is not
  // taken; the multiline form is copied).
  void takeAttributeOf(const OdDbAttributeBase& source);

  bool isMultiline() const;
  OdDbMTextPtr multilineText() const;
  // Into the multiline form: a multiline text with the contents, place, plane, rotation, height and style of the
  // single line; back: the single line takes the multiline text's contents and the multiline text goes.
  void convertMultiline(bool multiline);
  // The single line takes the multiline text's contents and location.
  void updateFromMultiline();

private:
  void copyAttributeFrom(const OdDbAttributeBase& source);

  OdString m_tag;
  OdUInt16 m_fieldLength = 0;
  bool m_invisible = false;
  bool m_constant = false;
  bool m_verifiable = false;
  bool m_preset = false;
  bool m_lockPosition = false;
  OdDbMTextPtr m_multiline;
};

typedef OdSmartPtr<OdDbAttributeBase> OdDbAttributeBasePtr;

// An attribute definition of a block, with the prompt asked for its value.
class OdDbAttributeDefinition : public OdDbAttributeBase
{
public:
  ODRX_DECLARE_MEMBERS(OdDbAttributeDefinition);

  OdString prompt() const;
  void setPrompt(const OdString& prompt);
  bool isMTextAttributeDefinition() const;
  // The definition's own multiline text; null when it is single-line.
  OdDbMTextPtr getMTextAttributeDefinition() const;
  void convertIntoMTextAttributeDefinition(bool multiline = true);
  void updateMTextAttributeDefinition();
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdString m_prompt;
};

typedef OdSmartPtr<OdDbAttributeDefinition> OdDbAttributeDefinitionPtr;

// An attribute reference: the value of one attribute.
class OdDbAttribute : public OdDbAttributeBase
{
public:
  ODRX_DECLARE_MEMBERS(OdDbAttribute);

  // Takes the definition as the block reference places it (its copy transformed by the reference's block
  // transform): text and default value, tag, flags, place and properties. A null definition throws
  // OdError(eNullObjectPointer); a transform the definition cannot take throws its error, nothing changed.
  void setAttributeFromBlock(const OdDbAttributeDefinition* pAttDef, const OdGeMatrix3d& blkXform);

  bool isMTextAttribute() const;
  // The attribute's own multiline text; null when it is single-line.
  OdDbMTextPtr getMTextAttribute() const;
  void convertIntoMTextAttribute(bool multiline = true);
  void updateMTextAttribute();
};

typedef OdSmartPtr<OdDbAttribute> OdDbAttributePtr;

#endif
