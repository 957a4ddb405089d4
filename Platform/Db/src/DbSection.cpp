// Section objects and their settings.
#include "DbClassMembers.h"
#include "DbSection.h"

#include "OdError.h"

DB_CONS_DEFINE_MEMBERS(OdDbSection, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbSectionSettings, OdDbObject)

OdDbSection::State OdDbSection::state() const
{
  assertReadEnabled();
  return m_state;
}

void OdDbSection::setState(State state)
{
  assertWriteEnabled();
  m_state = state;
}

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

void OdDbSection::setVertices(const OdGePoint3dArray& vertices)
{
  assertWriteEnabled();
  m_vertices = vertices;
}

OdGeVector3d OdDbSection::viewingDirection() const
{
  assertReadEnabled();
  return m_viewingDirection;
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

OdCmColor OdDbSectionSettings::color(int type, int geometry) const { return read(type, geometry).color; }
void OdDbSectionSettings::setColor(int type, int geometry, const OdCmColor& color) { write(type, geometry).color = color; }
OdString OdDbSectionSettings::layer(int type, int geometry) const { return read(type, geometry).layer; }
void OdDbSectionSettings::setLayer(int type, int geometry, const OdString& layer) { write(type, geometry).layer = layer; }
OdString OdDbSectionSettings::linetype(int type, int geometry) const { return read(type, geometry).linetype; }
void OdDbSectionSettings::setLinetype(int type, int geometry, const OdString& linetype)
{
  write(type, geometry).linetype = linetype;
}
double OdDbSectionSettings::linetypeScale(int type, int geometry) const { return read(type, geometry).linetypeScale; }
void OdDbSectionSettings::setLinetypeScale(int type, int geometry, double scale)
{
  write(type, geometry).linetypeScale = scale;
}
OdDb::LineWeight OdDbSectionSettings::lineWeight(int type, int geometry) const
{
  return read(type, geometry).lineWeight;
}
void OdDbSectionSettings::setLineWeight(int type, int geometry, OdDb::LineWeight weight)
{
  write(type, geometry).lineWeight = weight;
}
OdString OdDbSectionSettings::plotStyleName(int type, int geometry) const { return read(type, geometry).plotStyleName; }
void OdDbSectionSettings::setPlotStyleName(int type, int geometry, const OdString& name)
{
  write(type, geometry).plotStyleName = name;
}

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

double OdDbSectionSettings::hatchAngle(int type, int geometry) const { return read(type, geometry).hatchAngle; }
void OdDbSectionSettings::setHatchAngle(int type, int geometry, double angle) { write(type, geometry).hatchAngle = angle; }
double OdDbSectionSettings::hatchScale(int type, int geometry) const { return read(type, geometry).hatchScale; }
void OdDbSectionSettings::setHatchScale(int type, int geometry, double scale) { write(type, geometry).hatchScale = scale; }
double OdDbSectionSettings::hatchSpacing(int type, int geometry) const { return read(type, geometry).hatchSpacing; }
void OdDbSectionSettings::setHatchSpacing(int type, int geometry, double spacing)
{
  write(type, geometry).hatchSpacing = spacing;
}

void OdDbSectionSettings::copyFrom(const OdRxObject* pSource)
{
  OdDbObject::copyFrom(pSource);
  m_styles = static_cast<const OdDbSectionSettings*>(pSource)->m_styles;
}
