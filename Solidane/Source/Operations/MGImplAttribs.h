// Attributes the operations put on the B-rep modeler's topology: the mark of the section volume.
#ifndef MGIMPL_ATTRIBS_H
#define MGIMPL_ATTRIBS_H

#include "MdAttrib.h"

// Marks the faces, edges and vertices of a section volume, so that a piece of it surviving a Boolean can be told.
// The modeler keeps a copy on every piece of a marked element and both attributes where marked elements merge.
// A copy from null throws OdError 20, from an object of another class 39.
class OdDbSectionViewCutAttrib
  : public OdMdFieldAttrib<OdDbSectionViewCutAttrib, eNullEntityPointer, eWrongObjectType>
{
  ODRX_DECLARE_MEMBERS(OdDbSectionViewCutAttrib);

public:
  OdDbSectionViewCutAttrib() = default;

  template <class Visit> static void fields(Visit&& visit) { visit("markId", &OdDbSectionViewCutAttrib::m_markId); }
  int splitPolicy() const override { return 0; }
  int mergePolicy() const override { return 2; }
  int transformPolicy() const override { return 3; }
  int copyPolicy() const override { return 1; }
  int newElementPolicy(int) const override { return 2; }

  OdInt32 markId() const { return m_markId; }
  void setMarkId(OdInt32 markId) { m_markId = markId; }

private:
  OdInt32 m_markId = -1;
};
typedef OdSmartPtr<OdDbSectionViewCutAttrib> OdDbSectionViewCutAttribPtr;

#endif
