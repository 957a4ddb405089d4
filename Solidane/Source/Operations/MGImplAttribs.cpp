// The section cut attribute: its runtime class (registered by the module's start), copy and fields.
#include "Operations/MGImplAttribs.h"

#include "RxObjectImpl.h"

ODRX_DEFINE_RTTI_MEMBERS(OdDbSectionViewCutAttrib, OdMdAttrib)
OdRxObjectPtr OdDbSectionViewCutAttrib::pseudoConstructor()
{
  return OdRxObjectPtr(OdRxObjectImpl<OdDbSectionViewCutAttrib>::createObject());
}
ODRX_DEFINE_INIT_MEMBERS(OdDbSectionViewCutAttrib, OdMdAttrib, &OdDbSectionViewCutAttrib::pseudoConstructor, 0, 0, 0,
                         OdString::kEmpty, OdString::kEmpty, 0)

void OdDbSectionViewCutAttrib::copyFrom(const OdRxObject* pOther)
{
  if (!pOther)
    throw OdError(eNullEntityPointer);
  OdDbSectionViewCutAttribPtr other = OdDbSectionViewCutAttrib::cast(pOther);
  if (other.isNull())
    throw OdError(eWrongObjectType);
  m_markId = other->m_markId;
}

void OdDbSectionViewCutAttrib::writeFields(OdMdAttribWriter& writer) const
{
  writer.writeInt("markId", m_markId);
}

void OdDbSectionViewCutAttrib::readFields(OdMdAttribReader& reader)
{
  m_markId = reader.readInt("markId");
}
