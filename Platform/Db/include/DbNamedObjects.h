// Non-graphic objects that live in dictionaries: groups, layouts and plot settings, materials, multileader and
// table styles, extended records, draw-order tables and section settings. They carry identity and, where the
// kind has one, a name; nothing else of them is kept. Getters need a read open, setters a write open.
#ifndef OD_DB_NAMED_OBJECTS_H
#define OD_DB_NAMED_OBJECTS_H

#include "DbObject.h"
#include "OdString.h"

class OdDbGroup : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbGroup);
  OdString name() const;
  void setName(const OdString& name);

private:
  OdString m_name;
};

class OdDbPlotSettings : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettings);
  OdString getPlotSettingsName() const;
  void setPlotSettingsName(const OdString& name);

protected:
  OdString m_name;
};

// A layout is the plot settings of a space; its name is the one name it has.
class OdDbLayout : public OdDbPlotSettings
{
public:
  ODRX_DECLARE_MEMBERS(OdDbLayout);
  OdString getLayoutName() const { return getPlotSettingsName(); }
  void setLayoutName(const OdString& name) { setPlotSettingsName(name); }
};

class OdDbMaterial : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbMaterial);
  OdString name() const;
  void setName(const OdString& name);

private:
  OdString m_name;
};

class OdDbMLeaderStyle : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbMLeaderStyle);
  OdString getName() const;
  void setName(const OdString& name);

private:
  OdString m_name;
};

class OdDbTableStyle : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbTableStyle);
  OdString getName() const;
  void setName(const OdString& name);

private:
  OdString m_name;
};

class OdDbXrecord : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbXrecord);
};

class OdDbSortentsTable : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSortentsTable);
};

class OdDbSectionManager : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSectionManager);
};


typedef OdSmartPtr<OdDbGroup> OdDbGroupPtr;
typedef OdSmartPtr<OdDbPlotSettings> OdDbPlotSettingsPtr;
typedef OdSmartPtr<OdDbLayout> OdDbLayoutPtr;
typedef OdSmartPtr<OdDbMaterial> OdDbMaterialPtr;
typedef OdSmartPtr<OdDbMLeaderStyle> OdDbMLeaderStylePtr;
typedef OdSmartPtr<OdDbTableStyle> OdDbTableStylePtr;
typedef OdSmartPtr<OdDbXrecord> OdDbXrecordPtr;
typedef OdSmartPtr<OdDbSortentsTable> OdDbSortentsTablePtr;
typedef OdSmartPtr<OdDbSectionManager> OdDbSectionManagerPtr;

// The section settings, kept in the named-objects dictionary, are declared with sections.
#include "DbSection.h"

#endif
