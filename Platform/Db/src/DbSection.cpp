// Section objects and their settings.
#include "DbClassMembers.h"
#include "DbPlainMembers.h"
#include "DbSection.h"

#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDbSection, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSectionSettings, OdDbObject)

DB_PLAIN_PROPERTY(OdDbSection, OdDbSection::State, state, setState, m_state)
DB_PLAIN_SET(OdDbSection, const OdGePoint3dArray&, setVertices, m_vertices)
DB_PLAIN_GET(OdDbSection, OdGeVector3d, viewingDirection, m_viewingDirection)

int OdDbSection::numVertices() const
{
  assertReadEnabled();
  return int(m_vertices.size());
}

OdResult OdDbSection::getVertex(int index, OdGePoint3d& vertex) const
{
  assertReadEnabled();
  if (index < 0 || index >= int(m_vertices.size()))
    return eInvalidIndex;
  vertex = m_vertices[index];
  return eOk;
}

void OdDbSection::setViewingDirection(const OdGeVector3d& direction)
{
  assertWriteEnabled();
  if (direction.isZeroLength())
    throw OdError(eInvalidInput);
  m_viewingDirection = direction;
}

OdResult OdDbSection::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdGeVector3d direction = xform * m_viewingDirection;
  if (direction.isZeroLength())
    return eInvalidInput;
  for (OdGePoint3d& p : m_vertices)
    p = xform * p;
  m_viewingDirection = direction;
  return eOk;
}

OdResult OdDbSection::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : m_vertices)
    extents.addPoint(p);
  return m_vertices.isEmpty() ? eInvalidExtents : eOk;
}

void OdDbSection::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const OdDbSection* source = static_cast<const OdDbSection*>(pSource);
  m_state = source->m_state;
  m_vertices = source->m_vertices;
  m_viewingDirection = source->m_viewingDirection;
}

const OdDbSectionSettings::Styles& OdDbSectionSettings::read(int type, int geometry) const
{
  assertReadEnabled();
  static const Styles kDefaults;
  auto it = m_styles.find(std::make_pair(type, geometry));
  return it == m_styles.end() ? kDefaults : it->second;
}

OdDbSectionSettings::Styles& OdDbSectionSettings::write(int type, int geometry)
{
  assertWriteEnabled();
  return m_styles[std::make_pair(type, geometry)];
}

// A style kept per section type and geometry.
#define SECTION_STYLE(Type, ParamType, Getter, Setter, field)                                            \
  Type OdDbSectionSettings::Getter(int type, int geometry) const { return read(type, geometry).field; } \
  void OdDbSectionSettings::Setter(int type, int geometry, ParamType value)                             \
  {                                                                                                     \
    write(type, geometry).field = value;                                                                \
  }

SECTION_STYLE(OdCmColor, const OdCmColor&, color, setColor, color)
SECTION_STYLE(OdString, const OdString&, layer, setLayer, layer)
SECTION_STYLE(OdString, const OdString&, linetype, setLinetype, linetype)
SECTION_STYLE(double, double, linetypeScale, setLinetypeScale, linetypeScale)
SECTION_STYLE(OdDb::LineWeight, OdDb::LineWeight, lineWeight, setLineWeight, lineWeight)
SECTION_STYLE(OdString, const OdString&, plotStyleName, setPlotStyleName, plotStyleName)
SECTION_STYLE(double, double, hatchAngle, setHatchAngle, hatchAngle)
SECTION_STYLE(double, double, hatchScale, setHatchScale, hatchScale)
SECTION_STYLE(double, double, hatchSpacing, setHatchSpacing, hatchSpacing)

void OdDbSectionSettings::getHatchPattern(int type, int geometry, OdDbHatch::HatchPatternType& patternType,
                                          OdString& name) const
{
  const Styles& s = read(type, geometry);
  patternType = s.patternType;
  name = s.patternName;
}

void OdDbSectionSettings::setHatchPattern(int type, int geometry, OdDbHatch::HatchPatternType patternType,
                                          const OdString& name)
{
  Styles& s = write(type, geometry);
  s.patternType = patternType;
  s.patternName = name;
}

void OdDbSectionSettings::copyFrom(const OdRxObject* pSource)
{
  OdDbObject::copyFrom(pSource);
  m_styles = static_cast<const OdDbSectionSettings*>(pSource)->m_styles;
}
