// The drawing database: it owns its objects, hands out their ids, and carries its tables and header variables.
#ifndef OD_DB_DATABASE_H
#define OD_DB_DATABASE_H

#include <vector>

#include "CmColorBase.h"
#include "DbHostAppServices.h"
#include "DbObject.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"
#include "OdaDefs.h"
#include "RxObjectImpl.h"

class OdDbDatabase;

// Told about events of a database; a transient reactor is not owned by the database.
class OdDbDatabaseReactor : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseReactor);
  // The database is about to be destroyed.
  virtual void goodbye(const OdDbDatabase* pDb);
};

// A new database holds the block table with model space and paper space, the layer table with layer "0", the
// linetype table with ByBlock, ByLayer and Continuous, the text style and dimension style tables with "Standard"
// each, and header
// variables that name them; the UCS and view
// tables (empty), the viewport table with "*Active", the registered application table with "ACAD"; the
// named-objects dictionary with the group dictionary, the layout dictionary ("Model", "Layout1"), the plot
// settings dictionary, the material dictionary ("ByBlock", "ByLayer", "Global") and the multileader style and
// table style dictionaries ("Standard" each).
class OdDbDatabase : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);
  OdDbDatabase();
  ~OdDbDatabase() override;
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  // Makes the object resident with a new id; the object stays open for the references its caller holds.
  // An object of another database, or one already resident, throws OdError(eInvalidInput).
  OdDbObjectId addOdDbObject(OdDbObject* pObject, OdDbObjectId ownerId = OdDbObjectId::kNull);

  // The id of the object with the handle; null when there is none (nothing is made, no external reference is
  // searched).
  OdDbObjectId getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound = false, OdUInt32 xRefId = 0) const;

  void addReactor(OdDbDatabaseReactor* pReactor);
  void removeReactor(OdDbDatabaseReactor* pReactor);

  OdDbObjectId getBlockTableId() const { return m_blockTableId; }
  OdDbObjectId getLayerTableId() const { return m_layerTableId; }
  OdDbObjectId getLinetypeTableId() const { return m_linetypeTableId; }
  OdDbObjectId getModelSpaceId() const { return m_modelSpaceId; }
  OdDbObjectId getPaperSpaceId() const { return m_paperSpaceId; }
  OdDbObjectId getLayerZeroId() const { return m_layerZeroId; }
  OdDbObjectId getLinetypeByBlockId() const { return m_linetypeByBlockId; }
  OdDbObjectId getLinetypeByLayerId() const { return m_linetypeByLayerId; }
  OdDbObjectId getLinetypeContinuousId() const { return m_linetypeContinuousId; }
  OdDbObjectId getTextStyleTableId() const { return m_textStyleTableId; }
  OdDbObjectId getTextStyleStandardId() const { return m_textStyleStandardId; }
  OdDbObjectId getDimStyleTableId() const { return m_dimStyleTableId; }
  OdDbObjectId getDimStyleStandardId() const { return m_dimStyleStandardId; }

  // The tables of drawing settings and the named-objects dictionary with the standard dictionaries it holds.
  OdDbObjectId getUCSTableId() const { return m_settings.ucsTable; }
  OdDbObjectId getViewTableId() const { return m_settings.viewTable; }
  OdDbObjectId getViewportTableId() const { return m_settings.viewportTable; }
  OdDbObjectId getRegAppTableId() const { return m_settings.regAppTable; }
  OdDbObjectId getNamedObjectsDictionaryId() const { return m_settings.namedObjects; }
  OdDbObjectId getGroupDictionaryId() const { return m_settings.groups; }
  OdDbObjectId getLayoutDictionaryId() const { return m_settings.layouts; }
  OdDbObjectId getPlotSettingsDictionaryId() const { return m_settings.plotSettings; }
  OdDbObjectId getMaterialDictionaryId() const { return m_settings.materials; }
  OdDbObjectId getMLeaderStyleDictionaryId() const { return m_settings.mleaderStyles; }
  OdDbObjectId getTableStyleDictionaryId() const { return m_settings.tableStyles; }

  // Header variables. The current layer and linetype must name records of this database's tables
  // (OdError(eInvalidInput) otherwise).
  OdDbObjectId getCLAYER() const { return m_clayer; }
  void setCLAYER(const OdDbObjectId& layerId);
  OdDbObjectId getCELTYPE() const { return m_celtype; }
  void setCELTYPE(const OdDbObjectId& linetypeId);
  OdCmEntityColor getCECOLOR() const { return m_cecolor; }
  void setCECOLOR(const OdCmEntityColor& color) { m_cecolor = color; }
  double getCELTSCALE() const { return m_celtscale; }
  void setCELTSCALE(double scale);
  OdDb::LineWeight getCELWEIGHT() const { return m_celweight; }
  void setCELWEIGHT(OdDb::LineWeight weight) { m_celweight = weight; }
  // The current user coordinate system of model space: origin and axis directions in world coordinates.
  OdGePoint3d getUCSORG() const { return m_ucsorg; }
  void setUCSORG(const OdGePoint3d& origin) { m_ucsorg = origin; }
  OdGeVector3d getUCSXDIR() const { return m_ucsxdir; }
  void setUCSXDIR(const OdGeVector3d& xDir) { m_ucsxdir = xDir; }
  OdGeVector3d getUCSYDIR() const { return m_ucsydir; }
  void setUCSYDIR(const OdGeVector3d& yDir) { m_ucsydir = yDir; }
  // The current text style (a record of the text style table, OdError(eInvalidInput) otherwise) and the height
  // of new texts (above 0 and finite; 0.2 in a new database).
  OdDbObjectId getTEXTSTYLE() const { return m_textstyle; }
  void setTEXTSTYLE(const OdDbObjectId& styleId);
  double getTEXTSIZE() const { return m_textsize; }
  void setTEXTSIZE(double size);
  // The dimension style of new dimensions (a record of the dimension style table, OdError(eInvalidInput)
  // otherwise).
  OdDbObjectId getDIMSTYLE() const { return m_dimstyle; }
  void setDIMSTYLE(const OdDbObjectId& styleId);
  // The measurement system of the drawing: English (0) in a new database, or metric (1).
  OdDb::MeasurementValue getMEASUREMENT() const { return m_measurement; }
  void setMEASUREMENT(OdDb::MeasurementValue value) { m_measurement = value; }
  // The facet resolution of shaded bodies (0.5 in a new database); a finite value is brought into 0.01 to 10, so
  // that nothing divides by 0; others throw OdError(eInvalidInput).
  double getFACETRES() const { return m_facetres; }
  void setFACETRES(double resolution);

  // The host services the drawing was made for; null until they are set.
  OdDbHostAppServices* appServices() const { return m_pAppServices.get(); }
  void setAppServices(OdDbHostAppServices* pServices) { m_pAppServices = pServices; }

  // Ours besides: a count that moves whenever one of the drawing's objects may change: an object added, opened
  // for write or notification, upgraded to write, erased or checked as write-enabled (every setter checks). A
  // reader that finds the same count twice knows that no object changed in between.
  OdUInt64 modificationCount() const { return m_modifications; }

private:
  friend class OdDbObjectId;
  friend struct OdDbTestHooks;
  friend class OdDbObject;
  OdDbObject* objectAt(OdUInt64 index) const;
  void createDefaultObjects();
  void createSettingsObjects();
  // Objects every drawing keeps: the tables, the dictionaries, the spaces, the standard records.
  bool isPermanent(const OdDbObjectId& id) const;
  // Unregisters the database and lets its objects go.
  void dismiss();
  bool isRecordOf(const OdDbObjectId& id, const OdDbObjectId& tableId) const;

  OdUInt32 m_serial;
  OdUInt64 m_modifications = 0;
  std::vector<OdDbObject*> m_objects;  // by index - 1; the database holds no reference
  std::vector<OdDbDatabaseReactor*> m_reactors;

  OdDbObjectId m_blockTableId;
  OdDbObjectId m_layerTableId;
  OdDbObjectId m_linetypeTableId;
  OdDbObjectId m_modelSpaceId;
  OdDbObjectId m_paperSpaceId;
  OdDbObjectId m_layerZeroId;
  OdDbObjectId m_linetypeByBlockId;
  OdDbObjectId m_linetypeByLayerId;
  OdDbObjectId m_linetypeContinuousId;
  OdDbObjectId m_textStyleTableId;
  OdDbObjectId m_textStyleStandardId;
  OdDbObjectId m_dimStyleTableId;
  OdDbObjectId m_dimStyleStandardId;
  struct SettingsIds
  {
    OdDbObjectId ucsTable, viewTable, viewportTable, regAppTable;
    OdDbObjectId namedObjects, groups, layouts, plotSettings, materials, mleaderStyles, tableStyles;
    OdDbObjectId mleaderStandard, tableStandard;
  } m_settings;

  OdDbObjectId m_clayer;
  OdDbObjectId m_celtype;
  OdCmEntityColor m_cecolor;
  double m_celtscale = 1.0;
  OdDb::LineWeight m_celweight = OdDb::kLnWtByLayer;
  OdGePoint3d m_ucsorg;
  OdGeVector3d m_ucsxdir{1.0, 0.0, 0.0};
  OdGeVector3d m_ucsydir{0.0, 1.0, 0.0};
  OdDbObjectId m_textstyle;
  double m_textsize = 0.2;
  OdDbObjectId m_dimstyle;
  OdDb::MeasurementValue m_measurement = OdDb::kEnglish;
  double m_facetres = 0.5;
  OdSmartPtr<OdDbHostAppServices> m_pAppServices;
};

typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;

#endif
