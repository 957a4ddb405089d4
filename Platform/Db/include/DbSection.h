// Section objects (the plane, boundary or volume that cuts solids) and their settings per section type and
// geometry.
#ifndef OD_DB_SECTION_H
#define OD_DB_SECTION_H

#include "CmColor.h"
#include "DbEntity.h"
#include "DbHatch.h"
#include "Ge/GePoint3dArray.h"
#include "Ge/GeVector3d.h"

#include <map>

// A new section is a plane (state 1) without vertices, viewed along (0, 0, 1).
class OdDbSection : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSection);

  enum State
  {
    kPlane = 1,
    kBoundary = 2,
    kVolume = 4
  };

  State state() const;
  void setState(State state);
  // The points of the section line.
  int numVertices() const;
  // eInvalidIndex for an index out of range.
  OdResult getVertex(int index, OdGePoint3d& vertex) const;
  void setVertices(const OdGePoint3dArray& vertices);
  OdGeVector3d viewingDirection() const;
  // A zero vector throws OdError(eInvalidInput).
  void setViewingDirection(const OdGeVector3d& direction);

  // The points are moved, the viewing direction turned with them.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  State m_state = kPlane;
  OdGePoint3dArray m_vertices;
  OdGeVector3d m_viewingDirection = OdGeVector3d::kZAxis;
};

typedef OdSmartPtr<OdDbSection> OdDbSectionPtr;

// What the settings style the geometry of each kind of section with. Every query takes a section type and a
// geometry. Our defaults for a pair never set: colour by layer, layer "0", linetype "ByLayer", linetype scale 1,
// lineweight by layer, plot style "ByLayer", the predefined pattern "SOLID" at angle 0, scale 1, spacing 1.
class OdDbSectionSettings : public OdDbObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbSectionSettings);

  enum SectionType
  {
    kLiveSection = 1,
    k2dSection = 2,
    k3dSection = 4
  };
  enum Geometry
  {
    kIntersectionBoundary = 1,
    kIntersectionFill = 2,
    kBackgroundGeometry = 4,
    kForegroundGeometry = 8,
    kCurveTangencyLines = 16
  };

  OdCmColor color(int type, int geometry) const;
  void setColor(int type, int geometry, const OdCmColor& color);
  OdString layer(int type, int geometry) const;
  void setLayer(int type, int geometry, const OdString& layer);
  OdString linetype(int type, int geometry) const;
  void setLinetype(int type, int geometry, const OdString& linetype);
  double linetypeScale(int type, int geometry) const;
  void setLinetypeScale(int type, int geometry, double scale);
  OdDb::LineWeight lineWeight(int type, int geometry) const;
  void setLineWeight(int type, int geometry, OdDb::LineWeight weight);
  OdString plotStyleName(int type, int geometry) const;
  void setPlotStyleName(int type, int geometry, const OdString& name);
  void getHatchPattern(int type, int geometry, OdDbHatch::HatchPatternType& patternType, OdString& name) const;
  void setHatchPattern(int type, int geometry, OdDbHatch::HatchPatternType patternType, const OdString& name);
  double hatchAngle(int type, int geometry) const;
  void setHatchAngle(int type, int geometry, double angle);
  double hatchScale(int type, int geometry) const;
  void setHatchScale(int type, int geometry, double scale);
  double hatchSpacing(int type, int geometry) const;
  void setHatchSpacing(int type, int geometry, double spacing);

  void copyFrom(const OdRxObject* pSource) override;

private:
  struct Styles
  {
    OdCmColor color;
    OdString layer = L"0";
    OdString linetype = L"ByLayer";
    double linetypeScale = 1.0;
    OdDb::LineWeight lineWeight = OdDb::kLnWtByLayer;
    OdString plotStyleName = L"ByLayer";
    OdDbHatch::HatchPatternType patternType = OdDbHatch::kPreDefined;
    OdString patternName = L"SOLID";
    double hatchAngle = 0.0;
    double hatchScale = 1.0;
    double hatchSpacing = 1.0;
  };
  const Styles& read(int type, int geometry) const;
  Styles& write(int type, int geometry);
  std::map<std::pair<int, int>, Styles> m_styles;
};

typedef OdSmartPtr<OdDbSectionSettings> OdDbSectionSettingsPtr;

#endif
