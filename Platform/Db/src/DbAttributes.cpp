// Attribute definitions and references, with their multiline forms.
#include "DbAttribute.h"
#include "DbChecks.h"
#include "DbClassMembers.h"

DB_NO_CONS_DEFINE_MEMBERS(OdDbAttributeBase, OdDbText)
DB_CONS_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbAttributeBase)
DB_CONS_DEFINE_MEMBERS(OdDbAttribute, OdDbAttributeBase)

// ---- what both share

OdString OdDbAttributeBase::tag() const
{
  assertReadEnabled();
  return m_tag;
}

void OdDbAttributeBase::setTag(const OdString& tag)
{
  assertWriteEnabled();
  DbChecks::input(!tag.isEmpty());
  m_tag = tag;
}

OdUInt16 OdDbAttributeBase::fieldLength() const
{
  assertReadEnabled();
  return m_fieldLength;
}

void OdDbAttributeBase::setFieldLength(OdUInt16 length)
{
  assertWriteEnabled();
  m_fieldLength = length;
}

bool OdDbAttributeBase::isInvisible() const
{
  assertReadEnabled();
  return m_invisible;
}

void OdDbAttributeBase::setInvisible(bool invisible)
{
  assertWriteEnabled();
  m_invisible = invisible;
}

bool OdDbAttributeBase::isConstant() const
{
  assertReadEnabled();
  return m_constant;
}

void OdDbAttributeBase::setConstant(bool constant)
{
  assertWriteEnabled();
  m_constant = constant;
}

bool OdDbAttributeBase::isVerifiable() const
{
  assertReadEnabled();
  return m_verifiable;
}

void OdDbAttributeBase::setVerifiable(bool verifiable)
{
  assertWriteEnabled();
  m_verifiable = verifiable;
}

bool OdDbAttributeBase::isPreset() const
{
  assertReadEnabled();
  return m_preset;
}

void OdDbAttributeBase::setPreset(bool preset)
{
  assertWriteEnabled();
  m_preset = preset;
}

bool OdDbAttributeBase::lockPositionInBlock() const
{
  assertReadEnabled();
  return m_lockPosition;
}

void OdDbAttributeBase::setLockPositionInBlock(bool lock)
{
  assertWriteEnabled();
  m_lockPosition = lock;
}

bool OdDbAttributeBase::isMultiline() const
{
  assertReadEnabled();
  return !m_multiline.isNull();
}

OdDbMTextPtr OdDbAttributeBase::multilineText() const
{
  assertReadEnabled();
  return m_multiline;
}

void OdDbAttributeBase::convertMultiline(bool multiline)
{
  assertWriteEnabled();
  if (multiline == !m_multiline.isNull())
    return;
  if (!multiline)
  {
    setTextString(m_multiline->contents());
    m_multiline.release();
    return;
  }
  OdDbMTextPtr text = odDbCreateObject<OdDbMText>();
  copyEntityPropertiesTo(*text);
  text->setContents(textString());
  text->setLocation(position());
  text->setNormal(normal());
  text->setRotation(rotation());
  text->setTextHeight(height());
  text->setTextStyle(textStyle());
  m_multiline = text;
}

void OdDbAttributeBase::updateFromMultiline()
{
  assertWriteEnabled();
  if (m_multiline.isNull())
    return;
  setTextString(m_multiline->contents());
  setPosition(m_multiline->location());
}

OdResult OdDbAttributeBase::transformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = OdDbText::transformBy(xform);
  if (res == eOk && !m_multiline.isNull())
    m_multiline->transformBy(xform);
  return res;
}

OdResult OdDbAttributeBase::getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const
{
  assertReadEnabled();
  if (!m_multiline.isNull() && !DbChecks::isSimilarity(xform))
  {
    pCopy.release();
    return eInvalidInput;
  }
  return OdDbText::getTransformedCopy(xform, pCopy);
}

void OdDbAttributeBase::copyFrom(const OdRxObject* pSource)
{
  OdDbText::copyFrom(pSource);
  copyAttributeFrom(*static_cast<const OdDbAttributeBase*>(pSource));
}

void OdDbAttributeBase::takeAttributeOf(const OdDbAttributeBase& source)
{
  assertWriteEnabled();
  source.assertReadEnabled();
  source.copyEntityPropertiesTo(*this);
  copyTextFrom(source);
  copyAttributeFrom(source);
}

void OdDbAttributeBase::copyAttributeFrom(const OdDbAttributeBase& source)
{
  m_tag = source.m_tag;
  m_fieldLength = source.m_fieldLength;
  m_invisible = source.m_invisible;
  m_constant = source.m_constant;
  m_verifiable = source.m_verifiable;
  m_preset = source.m_preset;
  m_lockPosition = source.m_lockPosition;
  m_multiline = source.m_multiline.isNull() ? OdDbMTextPtr() : OdDbMText::cast(source.m_multiline->clone().get());
}

// ---- definitions

OdString OdDbAttributeDefinition::prompt() const
{
  assertReadEnabled();
  return m_prompt;
}

void OdDbAttributeDefinition::setPrompt(const OdString& prompt)
{
  assertWriteEnabled();
  m_prompt = prompt;
}

bool OdDbAttributeDefinition::isMTextAttributeDefinition() const { return isMultiline(); }
OdDbMTextPtr OdDbAttributeDefinition::getMTextAttributeDefinition() const { return multilineText(); }
void OdDbAttributeDefinition::convertIntoMTextAttributeDefinition(bool multiline) { convertMultiline(multiline); }
void OdDbAttributeDefinition::updateMTextAttributeDefinition() { updateFromMultiline(); }

void OdDbAttributeDefinition::copyFrom(const OdRxObject* pSource)
{
  OdDbAttributeBase::copyFrom(pSource);
  m_prompt = static_cast<const OdDbAttributeDefinition*>(pSource)->m_prompt;
}

// ---- references

bool OdDbAttribute::isMTextAttribute() const { return isMultiline(); }
OdDbMTextPtr OdDbAttribute::getMTextAttribute() const { return multilineText(); }
void OdDbAttribute::convertIntoMTextAttribute(bool multiline) { convertMultiline(multiline); }
void OdDbAttribute::updateMTextAttribute() { updateFromMultiline(); }

void OdDbAttribute::setAttributeFromBlock(const OdDbAttributeDefinition* pAttDef, const OdGeMatrix3d& blkXform)
{
  assertWriteEnabled();
  if (!pAttDef)
    throw OdError(eNullObjectPointer);
  OdDbEntityPtr placed;
  const OdResult res = pAttDef->getTransformedCopy(blkXform, placed);
  if (res != eOk)
    throw OdError(res);
  takeAttributeOf(*OdDbAttributeDefinitionPtr(placed));
}
