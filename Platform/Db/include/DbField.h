// Fields: codes whose evaluation an object shows in place of fixed text.
#ifndef OD_DB_FIELD_H
#define OD_DB_FIELD_H

#include "DbObject.h"

// Objects keep their fields under names (OdDbObject::getField, setField), the text's under "TEXT".
class OdDbField : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbField);

  enum FieldCodeFlag
  {
    kFieldCode = 0x01,
    kEvaluatedText = 0x02,
    kAddMarkers = 0x10
  };

  // The code as written; the field markers "%<" and ">%" around it are taken off.
  void setFieldCode(const OdString& code);
  // The code; with kAddMarkers, inside its markers.
  OdString getFieldCode(int flags = kFieldCode) const;

private:
  OdString m_code;
};

typedef OdSmartPtr<OdDbField> OdDbFieldPtr;

#endif
