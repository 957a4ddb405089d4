// The automation co-class of each drawing class that has one: how a wrapper of the right kind is found.
#include <cstring>

#include "DbDatabase.h"
#include "DbDictionary.h"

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

const ClassId kAcadDictionary = {0x1E76236E, 0xB5A7, 0x4EEF, {0xA0, 0x92, 0xA7, 0xFD, 0xAF, 0x34, 0x2C, 0x96}};

// Exact classes only: a class derived from one of these names its own co-class or none.
const ClassIdRow kClassIds[] = {
    {L"OdDbLine", {0x2734EECC, 0x24D2, 0x4A78, {0xA7, 0x26, 0xD4, 0x9E, 0xAC, 0x4B, 0xD2, 0xE9}}},        // AcadLine
    {L"OdDb3dPolyline", {0x26F2AB32, 0x0602, 0x4430, {0x84, 0xA4, 0xDA, 0xE2, 0x5A, 0x7E, 0x1B, 0xF1}}},  // Acad3DPolyline
    {L"OdDbDictionary", kAcadDictionary},
    {L"OdDbText", {0x0987002C, 0x8D7E, 0x4009, {0xBA, 0xBE, 0xED, 0xC4, 0x31, 0xC9, 0xE4, 0xB5}}},          // AcadText
    {L"OdDbAttributeDefinition", {0xB3B6FCCA, 0xDFAF, 0x4CDF, {0x86, 0x8B, 0x5C, 0x6C, 0xAD, 0xE8, 0x3B, 0xB8}}},  // AcadAttribute
    {L"OdDbAttribute", {0x5BC35321, 0x0A9A, 0x4459, {0xB5, 0xBC, 0x95, 0x8B, 0x91, 0x0B, 0xFB, 0x1F}}},  // AcadAttributeReference
    {L"OdDbMText", {0x0EE67552, 0x693C, 0x4E55, {0xB0, 0xB0, 0xA8, 0x91, 0xD2, 0x18, 0xF6, 0x68}}},         // AcadMText
    {L"OdDbXline", {0x073E9BEC, 0x4E14, 0x4570, {0x83, 0xDF, 0x5A, 0xBC, 0x35, 0xF3, 0xEB, 0x25}}},         // AcadXline
    {L"OdDbLayerTableRecord", {0x9654FDDF, 0xE6DB, 0x44BF, {0x9E, 0xBD, 0xF5, 0xF2, 0x28, 0x65, 0xB1, 0xD0}}},  // AcadLayer
};

OdResult writeClassId(const ClassId& clsid, void* pClsid)
{
  if (pClsid)
    std::memcpy(pClsid, &clsid, sizeof(ClassId));
  return eOk;
}
}  // namespace

OdResult OdDbObject::getClassID(void* pClsid) const
{
  const OdRxClass* cls = isA();
  if (!cls)
    return eNotApplicable;
  const OdString name = cls->name();
  for (const ClassIdRow& row : kClassIds)
    if (name == row.className)
      return writeClassId(row.clsid, pClsid);
  return eNotApplicable;
}

OdResult OdDbDictionary::getClassID(void* pClsid) const
{
  struct Role
  {
    OdDbObjectId (OdDbDatabase::*dictionaryId)() const;
    ClassId clsid;
  };
  static const Role kRoles[] = {
      {&OdDbDatabase::getNamedObjectsDictionaryId,
       {0x592A7C8B, 0xA5DC, 0x4817, {0xB8, 0x18, 0xFA, 0x33, 0xEA, 0xC2, 0x49, 0xA5}}},  // AcadDictionaries
      {&OdDbDatabase::getGroupDictionaryId,
       {0x3EC14BF8, 0x2E66, 0x431E, {0x9C, 0x82, 0x9E, 0x6C, 0x1A, 0x58, 0xC3, 0x01}}},  // AcadGroups
      {&OdDbDatabase::getLayoutDictionaryId,
       {0x0BBBC99D, 0x35F1, 0x4110, {0xAE, 0xF5, 0x43, 0xBE, 0x8E, 0xD2, 0x1B, 0x4E}}},  // AcadLayouts
      {&OdDbDatabase::getPlotSettingsDictionaryId,
       {0xD2FE5769, 0xD087, 0x415B, {0x95, 0x62, 0x38, 0x8A, 0xE3, 0xF8, 0xE1, 0xC4}}},  // AcadPlotConfigurations
      {&OdDbDatabase::getMaterialDictionaryId,
       {0xC3606413, 0x0EC2, 0x4FA6, {0x8F, 0xCB, 0x7E, 0x07, 0x89, 0xA4, 0x7C, 0x67}}},  // AcadMaterials
  };
  if (const OdDbDatabase* db = database())
    for (const Role& role : kRoles)
      if ((db->*role.dictionaryId)() == objectId())
        return writeClassId(role.clsid, pClsid);
  return isA() == OdDbDictionary::desc() ? writeClassId(kAcadDictionary, pClsid) : OdDbObject::getClassID(pClsid);
}
