// The automation co-class of each drawing class that has one: how a wrapper of the right kind is found.
#include <cstring>

#include "DbObject.h"

namespace
{
// A CLSID in the byte layout of a GUID.
struct ClassId
{
  OdUInt32 data1;
  OdUInt16 data2;
  OdUInt16 data3;
  OdUInt8 data4[8];
};

struct ClassIdRow
{
  const wchar_t* className;
  ClassId clsid;
};

// Exact classes only: a class derived from one of these names its own co-class or none.
const ClassIdRow kClassIds[] = {
    {L"OdDbLine", {0x2734EECC, 0x24D2, 0x4A78, {0xA7, 0x26, 0xD4, 0x9E, 0xAC, 0x4B, 0xD2, 0xE9}}},        // AcadLine
    {L"OdDb3dPolyline", {0x26F2AB32, 0x0602, 0x4430, {0x84, 0xA4, 0xDA, 0xE2, 0x5A, 0x7E, 0x1B, 0xF1}}},  // Acad3DPolyline
    {L"OdDbDictionary", {0x1E76236E, 0xB5A7, 0x4EEF, {0xA0, 0x92, 0xA7, 0xFD, 0xAF, 0x34, 0x2C, 0x96}}},  // AcadDictionary
    {L"OdDbLayerTableRecord", {0x9654FDDF, 0xE6DB, 0x44BF, {0x9E, 0xBD, 0xF5, 0xF2, 0x28, 0x65, 0xB1, 0xD0}}},  // AcadLayer
};
}  // namespace

OdResult OdDbObject::getClassID(void* pClsid) const
{
  const OdRxClass* cls = isA();
  if (!cls)
    return eNotApplicable;
  const OdString name = cls->name();
  for (const ClassIdRow& row : kClassIds)
  {
    if (name == row.className)
    {
      if (pClsid)
        std::memcpy(pClsid, &row.clsid, sizeof(ClassId));
      return eOk;
    }
  }
  return eNotApplicable;
}
