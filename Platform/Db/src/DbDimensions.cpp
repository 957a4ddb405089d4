// Dimensions: their points, measurements, blocks, transformations and extents.
#include <cmath>
#include <cwchar>

#include "DbArc.h"
#include "DbBlockTable.h"
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbDimStyleTable.h"
#include "DbDimension.h"
#include "DbLine.h"
#include "DbText.h"
#include "Ge/GePlane.h"

DB_NO_CONS_DEFINE_MEMBERS(OdDbDimension, OdDbEntity)
DB_CONS_DEFINE_MEMBERS(OdDbAlignedDimension, OdDbDimension)
DB_CONS_DEFINE_MEMBERS(OdDbRotatedDimension, OdDbAlignedDimension)
DB_CONS_DEFINE_MEMBERS(OdDb2LineAngularDimension, OdDbDimension)
DB_CONS_DEFINE_MEMBERS(OdDb3PointAngularDimension, OdDbDimension)
DB_CONS_DEFINE_MEMBERS(OdDbArcDimension, OdDb3PointAngularDimension)
DB_CONS_DEFINE_MEMBERS(OdDbDiametricDimension, OdDbDimension)
DB_CONS_DEFINE_MEMBERS(OdDbRadialDimension, OdDbDimension)
DB_CONS_DEFINE_MEMBERS(OdDbRadialDimensionLarge, OdDbDimension)
DB_CONS_DEFINE_MEMBERS(OdDbOrdinateDimension, OdDbDimension)

using DbChecks::input;
using DbChecks::isFinite;

namespace
{
const double kTwoPi = 2.0 * M_PI;

// The getter and setter of one point member: read open for the get, write open and a finite point for the set.
template <class C>
OdGePoint3d getPoint(const C* self, const OdGePoint3d& member)
{
  self->assertReadEnabled();
  return member;
}

// Rejects a non-finite point through the input check before assigning, so a failed set leaves the
// member as it was.
template <class C>
void setPoint(C* self, OdGePoint3d& member, const OdGePoint3d& point)
{
  self->assertWriteEnabled();
  input(isFinite(point));
  member = point;
}
}  // namespace

// Expands to one getter and one setter for a single point member, both routed through getPoint and
// setPoint above.
#define DIM_POINT(Class, Getter, Setter, member)                                        \
  OdGePoint3d Class::Getter() const { return getPoint(this, member); }                  \
  void Class::Setter(const OdGePoint3d& point) { setPoint(this, member, point); }

// ---- the base

OdGeVector3d OdDbDimension::normal() const
{
  assertReadEnabled();
  return m_normal;
}

void OdDbDimension::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  input(isFinite(normal) && !normal.isZeroLength());
  // Stored as a unit vector. A zero or non-finite normal fails the input check.
  m_normal = normal.normal();
}

OdDbObjectId OdDbDimension::dimensionStyle() const
{
  assertReadEnabled();
  return m_style;
}

void OdDbDimension::setDimensionStyle(OdDbObjectId styleId)
{
  assertWriteEnabled();
  if (!styleId.isNull())
  {
    OdDbDatabase* db = styleId.database();
    // With no database behind the id there is no record to open, so the check below fails. A null
    // id skips the check entirely and clears the style.
    const OdDbObjectPtr record = db ? styleId.openObject(OdDb::kForNotify) : OdDbObjectPtr();
    input(!record.isNull() && record->isKindOf(OdDbDimStyleTableRecord::desc()) &&
          record->ownerId() == db->getDimStyleTableId());
  }
  m_style = styleId;
}

OdGePoint3d OdDbDimension::textPosition() const
{
  assertReadEnabled();
  return m_textPosition;
}

void OdDbDimension::setTextPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  input(isFinite(position));
  m_textPosition = position;
  m_textPositionSet = true;
}

bool OdDbDimension::isUsingDefaultTextPosition() const
{
  assertReadEnabled();
  return !m_textPositionSet;
}

OdDbObjectId OdDbDimension::dimBlockId() const
{
  assertReadEnabled();
  return m_block;
}

// The plane axes depend only on the normal, so every angle measured with turned() is taken from
// the same x axis. The y axis follows from the cross product to complete the frame.
OdGeVector3d OdDbDimension::xAxis() const { return m_normal.perpVector().normal(); }
OdGeVector3d OdDbDimension::yAxis() const { return m_normal.crossProduct(xAxis()); }
// Removes the component along the normal, projecting v into the dimension plane. For example
// (3,4,5) with normal (0,0,1) gives (3,4,0).
OdGeVector3d OdDbDimension::inPlane(const OdGeVector3d& v) const { return v - m_normal * v.dotProduct(m_normal); }

OdGeVector3d OdDbDimension::turned(double angle) const
{
  return xAxis() * std::cos(angle) + yAxis() * std::sin(angle);
}

// Transforms the direction, flattens it into the new plane and measures its angle from that
// plane's perpVector, which matches the x axis once the normal is updated. If the direction
// flattens to nothing, the old angle is kept.
double OdDbDimension::angleAfter(const OdGeVector3d& direction, const OdGeMatrix3d& xform,
                                 const OdGeVector3d& newNormal, double before)
{
  const OdGeVector3d moved = xform * direction;
  const OdGeVector3d flat = moved - newNormal * moved.dotProduct(newNormal);
  return flat.isZeroLength() ? before : newNormal.perpVector().angleTo(flat, newNormal);
}

void OdDbDimension::subSetDatabaseDefaults(OdDbDatabase* pDb, bool)
{
  // Remembers the defaults database so that drawingDatabase can still find a style and block table
  // before this entity is added to any database.
  m_style = pDb->getDIMSTYLE();
  m_pDefaultsDb = pDb;
}

OdDbDatabase* OdDbDimension::drawingDatabase() const { return database() ? database() : m_pDefaultsDb; }

// The base has no extra state to move. The rotated and ordinate dimensions override this to carry
// their angles into the new plane.
void OdDbDimension::transformRest(const OdGeMatrix3d&, const OdGeVector3d&) {}

OdString OdDbDimension::measurementText(const OdDbDimStyleTableRecord& style) const
{
  return style.formatLength(measurement());
}

void OdDbDimension::Drawing::line(const OdGePoint3d& from, const OdGePoint3d& to) const
{
  OdSmartPtr<OdDbLine> line = odDbCreateObject<OdDbLine>();
  line->setStartPoint(from);
  line->setEndPoint(to);
  line->setNormal(normal);
  block->appendOdDbEntity(line.get());
}

void OdDbDimension::Drawing::arc(const OdGePoint3d& center, double radius, const OdGeVector3d& from,
                                 double angle) const
{
  // Written as !(x > 0.0) so that a zero, negative or NaN radius or sweep draws no arc.
  if (!(radius > 0.0) || !(angle > 0.0))
    return;
  // The start angle is measured from the same reference as angleAfter and sectorOf, so every angle
  // in this file shares one zero direction.
  const double start = normal.perpVector().angleTo(from, normal);
  OdSmartPtr<OdDbArc> arc = odDbCreateObject<OdDbArc>();
  arc->setNormal(normal);
  arc->setCenter(center);
  arc->setRadius(radius);
  arc->setStartAngle(start);
  // Wraps the end angle back into one turn. For example a start of 3π/2 with a sweep of π ends at
  // π/2.
  arc->setEndAngle(std::fmod(start + angle, kTwoPi));
  block->appendOdDbEntity(arc.get());
}

void OdDbDimension::Drawing::text(const OdString& text, const OdGePoint3d& at) const
{
  OdSmartPtr<OdDbText> label = odDbCreateObject<OdDbText>();
  label->setNormal(normal);
  label->setPosition(at);
  // The text height is the style's text height times its scale, so 0.18 at scale 10 gives 1.8.
  label->setHeight(style->dimtxt() * style->dimscale());
  label->setTextString(text);
  block->appendOdDbEntity(label.get());
}

void OdDbDimension::recomputeDimBlock(bool)
{
  assertWriteEnabled();
  OdDbDatabase* db = drawingDatabase();
  if (!db)
    throw OdError(eNoDatabase);
  // A dimension with no style of its own is drawn with the database's Standard dimension style.
  const OdDbObjectId styleId = m_style.isNull() ? db->getDimStyleStandardId() : m_style;
  OdDbDimStyleTableRecordPtr style = styleId.safeOpenObject();

  OdDbBlockTableRecordPtr block;
  if (!m_block.isNull())
    block = m_block.openObject(OdDb::kForWrite);
  // Covers both a dimension with no block yet and a block id that can no longer be opened for
  // write. Either way a new anonymous block is made.
  if (block.isNull())
  {
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    block = odDbCreateObject<OdDbBlockTableRecord>();
    OdString name;
    // Tries *D1, *D2 and so on, and takes the first name the block table does not have yet.
    for (unsigned int n = 1;; ++n)
      if (!blocks->has(name.format(L"*D%u", n)))
        break;
    block->setName(name);
    m_block = blocks->add(block.get());
  }
  else
  {
    // An existing block is emptied and then redrawn, so its id stays the same across recomputes.
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
      it->entity(OdDb::kForWrite)->erase();
  }

  const Drawing drawing{block.get(), style.get(), m_normal};
  const OdGePoint3d place = draw(drawing);
  // Until a text position is set explicitly, the text goes wherever draw reports. A user-set
  // position is kept.
  if (!m_textPositionSet)
    m_textPosition = place;
  // The text is drawn after the geometry so that it uses the position settled above.
  drawing.text(measurementText(*style), m_textPosition);
}

OdResult OdDbDimension::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdGeVector3d newNormal = xform * m_normal;
  // Every check runs before anything changes, so a singular matrix, a normal that collapses, or a
  // point that turns non-finite returns eInvalidInput and leaves the dimension untouched.
  if (xform.isSingular() || !isFinite(newNormal) || newNormal.isZeroLength())
    return eInvalidInput;
  OdArray<OdGePoint3d*> points;
  definingPoints(points);
  for (OdGePoint3d* p : points)
    if (!isFinite(xform * *p))
      return eInvalidInput;
  // Runs before the points and the normal are updated, because the overrides read their current
  // direction through turned(), which uses the old normal's axes.
  transformRest(xform, newNormal.normal());
  for (OdGePoint3d* p : points)
    *p = xform * *p;
  m_textPosition = xform * m_textPosition;
  m_normal = newNormal.normal();
  // Only a dimension that already has a block is redrawn. One with no block stays without one.
  if (!m_block.isNull())
    recomputeDimBlock(true);
  return eOk;
}

OdResult OdDbDimension::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d box;
  OdArray<OdGePoint3d*> points;
  // definingPoints is non-const because it hands out pointers to members. The cast is there only
  // to collect them, and nothing is written through them here.
  const_cast<OdDbDimension*>(this)->definingPoints(points);
  for (const OdGePoint3d* p : points)
    box.addPoint(*p);
  OdDbBlockTableRecordPtr block;
  if (!m_block.isNull())
    block = m_block.openObject(OdDb::kForRead);
  if (!block.isNull())
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdGeExtents3d part;
      // Block entities that report no extents are skipped rather than failing the whole box.
      if (it->entity()->getGeomExtents(part) == eOk)
        box.addExt(part);
    }
  // The box is invalid only when it is still empty, and then the caller's extents are left
  // untouched.
  if (!box.isValidExtents())
    return eInvalidExtents;
  extents = box;
  return eOk;
}

OdResult OdDbDimension::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  OdArray<OdGePoint3d*> points;
  const_cast<OdDbDimension*>(this)->definingPoints(points);
  // The plane passes through the first defining point, or through the origin when there is none,
  // and is always reported as planar.
  plane = OdGePlane(points.empty() ? OdGePoint3d::kOrigin : *points[0], m_normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbDimension::subErase(bool erasing)
{
  if (m_block.isNull())
    return eOk;
  OdDbObjectPtr object;
  // The block is opened even if it is erased, so that an unerase can reach it. A block that cannot
  // be opened is taken as nothing to do.
  if (m_block.openObject(object, OdDb::kForWrite, true) != eOk)
    return eOk;  // a block that is gone draws nothing to take along
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(object.get());
  if (block.isNull())
    return eOk;
  // When erasing, each entity in the block is erased before the block itself, and the first
  // failure is returned.
  if (erasing)
  {
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
      if (const OdResult res = it->entity(OdDb::kForWrite)->erase(); res != eOk)
        return res;
    return block->erase();
  }
  // When unerasing, the block is brought back first and then redrawn.
  if (const OdResult res = block->erase(false); res != eOk)
    return res;
  // Both pointers are released before the recompute so that recomputeDimBlock can open the same
  // block for write itself.
  block.release();
  object.release();
  try
  {
    // Errors from the recompute are returned as result codes, not thrown out of subErase.
    recomputeDimBlock(true);
  }
  catch (const OdError& error)
  {
    return error.code();
  }
  return eOk;
}

void OdDbDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* source = static_cast<const OdDbDimension*>(pSource);
  m_normal = source->m_normal;
  // The style id, text position and defaults database are copied, but the block is not.
  m_style = source->m_style;
  m_textPosition = source->m_textPosition;
  m_textPositionSet = source->m_textPositionSet;
  m_pDefaultsDb = source->m_pDefaultsDb;
  // The block draws the source; a copy makes its own when asked.
  m_block = OdDbObjectId::kNull;
}

// ---- aligned and rotated

DIM_POINT(OdDbAlignedDimension, xLine1Point, setXLine1Point, m_xLine1)
DIM_POINT(OdDbAlignedDimension, xLine2Point, setXLine2Point, m_xLine2)
DIM_POINT(OdDbAlignedDimension, dimLinePoint, setDimLinePoint, m_dimLine)

OdGeVector3d OdDbAlignedDimension::direction() const
{
  // The in-plane direction from the first extension point to the second, or a zero vector when
  // they coincide in the plane.
  const OdGeVector3d along = inPlane(m_xLine2 - m_xLine1);
  return along.isZeroLength() ? OdGeVector3d() : along.normal();
}

double OdDbAlignedDimension::measurement() const
{
  assertReadEnabled();
  // The distance between the two extension points after projecting into the plane. With normal
  // (0,0,1), (0,0,0) to (3,4,5) measures 5.
  return inPlane(m_xLine2 - m_xLine1).length();
}

void OdDbAlignedDimension::definingPoints(OdArray<OdGePoint3d*>& points)
{
  points.push_back(&m_xLine1);
  points.push_back(&m_xLine2);
  points.push_back(&m_dimLine);
}

OdGePoint3d OdDbAlignedDimension::draw(const Drawing& drawing) const
{
  // When the extension points coincide in the plane, nothing is drawn and the text goes to the
  // dimension-line point.
  const OdGeVector3d along = direction();
  if (along.isZeroLength())
    return m_dimLine;
  // Each extension line runs from its point across to the dimension line through the dimension-line point.
  const OdGePoint3d ends[2] = {m_dimLine + along * (m_xLine1 - m_dimLine).dotProduct(along),
                               m_dimLine + along * (m_xLine2 - m_dimLine).dotProduct(along)};
  const OdGePoint3d starts[2] = {m_xLine1, m_xLine2};
  const double scale = drawing.style->dimscale();
  for (int i = 0; i < 2; ++i)
  {
    const OdGeVector3d across = ends[i] - starts[i];
    if (across.isZeroLength())
      continue;
    const OdGeVector3d unit = across.normal();
    // Each extension line starts dimexo times the scale away from its point and runs dimexe times
    // the scale past the dimension line. With points (0,0) and (10,0), dimension-line point (5,3),
    // dimexo 0.5 and scale 1, the first line starts at (0,0.5) and passes (0,3).
    drawing.line(starts[i] + unit * (drawing.style->dimexo() * scale),
                 ends[i] + unit * (drawing.style->dimexe() * scale));
  }
  drawing.line(ends[0], ends[1]);
  // The text place is the middle of the dimension line, (5,3) in the example above.
  return ends[0] + (ends[1] - ends[0]) * 0.5;
}

void OdDbAlignedDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDbAlignedDimension*>(pSource);
  m_xLine1 = source->m_xLine1;
  m_xLine2 = source->m_xLine2;
  m_dimLine = source->m_dimLine;
}

double OdDbRotatedDimension::rotation() const
{
  assertReadEnabled();
  return m_rotation;
}

void OdDbRotatedDimension::setRotation(double rotation)
{
  assertWriteEnabled();
  input(isFinite(rotation));
  m_rotation = rotation;
}

OdGeVector3d OdDbRotatedDimension::direction() const { return turned(m_rotation); }

double OdDbRotatedDimension::measurement() const
{
  assertReadEnabled();
  // Only the part of the offset along the rotation direction counts, taken as an absolute value.
  // With rotation 0, points (0,0) and (3,4) measure 3.
  return std::fabs((m_xLine2 - m_xLine1).dotProduct(direction()));
}

// The direction follows the transformation; the rotation is its angle in the new plane.
void OdDbRotatedDimension::transformRest(const OdGeMatrix3d& xform, const OdGeVector3d& newNormal)
{
  // The old direction is carried through the matrix and its angle is read again in the new plane.
  m_rotation = angleAfter(direction(), xform, newNormal, m_rotation);
}

void OdDbRotatedDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbAlignedDimension::copyFrom(pSource);
  m_rotation = static_cast<const OdDbRotatedDimension*>(pSource)->m_rotation;
}

// ---- angles

namespace
{
// The sector, of those the rays make about the vertex, that the point's direction lies in: the ray it starts
// from and its angle, all directions in the plane of the normal.
void sectorOf(const OdGeVector3d* rays, int count, const OdGeVector3d& towards, const OdGeVector3d& normal,
              OdGeVector3d& from, double& angle)
{
  // Every angle is measured counter-clockwise from the same reference about the normal, and values
  // always fall in [0, 2π).
  const OdGeVector3d reference = normal.perpVector();
  const double at = reference.angleTo(towards, normal);
  // bestStart of -1 means no sector has been chosen yet. bestAngle starts at a full turn so a lone
  // ray spans 2π.
  double bestStart = -1.0, bestAngle = kTwoPi;
  for (int i = 0; i < count; ++i)
  {
    const double start = reference.angleTo(rays[i], normal);
    // Adding two full turns before fmod keeps the difference positive, since it can range from
    // just above -2π to just below 2π.
    const double toPoint = std::fmod(at - start + 2.0 * kTwoPi, kTwoPi);
    // The sector from this ray to the next one counter-clockwise.
    double next = kTwoPi;
    for (int j = 0; j < count; ++j)
    {
      if (j == i)
        continue;
      // The gap must be strictly positive, so a ray pointing the same way as ray i does not close
      // its sector.
      double gap = std::fmod(reference.angleTo(rays[j], normal) - start + 2.0 * kTwoPi, kTwoPi);
      if (gap > 1e-12 && gap < next)
        next = gap;
    }
    // Of the sectors that contain the point, the one whose start ray is nearest behind it wins.
    // With rays at 0 and π/2 and the point at π/4, ray 0 gives toPoint π/4 and next π/2, so it is
    // chosen with angle π/2.
    if (toPoint <= next && (bestStart < 0.0 || toPoint < bestStart))
    {
      bestStart = toPoint;
      bestAngle = next;
      from = rays[i];
    }
  }
  angle = bestAngle;
}
}  // namespace

DIM_POINT(OdDb2LineAngularDimension, xLine1Start, setXLine1Start, m_line1Start)
DIM_POINT(OdDb2LineAngularDimension, xLine1End, setXLine1End, m_line1End)
DIM_POINT(OdDb2LineAngularDimension, xLine2Start, setXLine2Start, m_line2Start)
DIM_POINT(OdDb2LineAngularDimension, xLine2End, setXLine2End, m_line2End)
DIM_POINT(OdDb2LineAngularDimension, arcPoint, setArcPoint, m_arcPoint)

bool OdDb2LineAngularDimension::sector(OdGePoint3d& vertex, OdGeVector3d& from, double& angle) const
{
  const OdGeVector3d d1 = inPlane(m_line1End - m_line1Start);
  const OdGeVector3d d2 = inPlane(m_line2End - m_line2Start);
  // Either line collapsing in the plane means there is no sector. measurement then returns 0 and
  // draw places the text at the arc point without drawing an arc.
  if (d1.isZeroLength() || d2.isZeroLength())
    return false;
  // Where the lines meet in the plane, solved in the plane's coordinates.
  const OdGeVector3d x = xAxis(), y = yAxis();
  const OdGeVector3d w = inPlane(m_line2Start - m_line1Start);
  // Solves d1·t − d2·s = w in plane coordinates by Cramer's rule. A determinant close to zero
  // relative to the line lengths means the lines are parallel, and there is no vertex.
  const double det = d1.dotProduct(x) * -d2.dotProduct(y) - d1.dotProduct(y) * -d2.dotProduct(x);
  if (std::fabs(det) <= 1e-12 * d1.length() * d2.length())
    return false;
  const double t = (w.dotProduct(x) * -d2.dotProduct(y) - w.dotProduct(y) * -d2.dotProduct(x)) / det;
  vertex = m_line1Start + d1 * t;
  // Both directions of each line are offered as rays, giving four sectors around the vertex. The
  // arc point chooses among them. For lines along x and y with the arc point at (1,1), the result
  // runs from +x with angle π/2.
  const OdGeVector3d rays[4] = {d1.normal(), -d1.normal(), d2.normal(), -d2.normal()};
  OdGeVector3d towards = inPlane(m_arcPoint - vertex);
  // An arc point sitting on the vertex falls back to the first ray.
  if (towards.isZeroLength())
    towards = rays[0];
  sectorOf(rays, 4, towards, normal(), from, angle);
  return true;
}

double OdDb2LineAngularDimension::measurement() const
{
  assertReadEnabled();
  OdGePoint3d vertex;
  OdGeVector3d from;
  double angle = 0.0;
  return sector(vertex, from, angle) ? angle : 0.0;
}

void OdDb2LineAngularDimension::definingPoints(OdArray<OdGePoint3d*>& points)
{
  for (OdGePoint3d* p : {&m_line1Start, &m_line1End, &m_line2Start, &m_line2End, &m_arcPoint})
    points.push_back(p);
}

OdGePoint3d OdDb2LineAngularDimension::draw(const Drawing& drawing) const
{
  OdGePoint3d vertex;
  OdGeVector3d from;
  double angle = 0.0;
  if (!sector(vertex, from, angle))
    return m_arcPoint;
  // The arc radius is the in-plane distance from the vertex to the arc point.
  const double radius = inPlane(m_arcPoint - vertex).length();
  drawing.arc(vertex, radius, from, angle);
  return m_arcPoint;
}

OdString OdDb2LineAngularDimension::measurementText(const OdDbDimStyleTableRecord& style) const
{
  return style.formatAngle(measurement());
}

void OdDb2LineAngularDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDb2LineAngularDimension*>(pSource);
  m_line1Start = source->m_line1Start;
  m_line1End = source->m_line1End;
  m_line2Start = source->m_line2Start;
  m_line2End = source->m_line2End;
  m_arcPoint = source->m_arcPoint;
}

DIM_POINT(OdDb3PointAngularDimension, centerPoint, setCenterPoint, m_center)
DIM_POINT(OdDb3PointAngularDimension, xLine1Point, setXLine1Point, m_xLine1)
DIM_POINT(OdDb3PointAngularDimension, xLine2Point, setXLine2Point, m_xLine2)
DIM_POINT(OdDb3PointAngularDimension, arcPoint, setArcPoint, m_arcPoint)

void OdDb3PointAngularDimension::sector(OdGeVector3d& from, double& angle) const
{
  const OdGeVector3d r1 = inPlane(m_xLine1 - m_center), r2 = inPlane(m_xLine2 - m_center);
  if (r1.isZeroLength() || r2.isZeroLength())
  {
    from = xAxis();
    angle = 0.0;
    return;
  }
  // Only two rays from the center, so the arc point decides between the smaller and the larger of
  // the two sectors they make.
  const OdGeVector3d rays[2] = {r1.normal(), r2.normal()};
  OdGeVector3d towards = inPlane(m_arcPoint - m_center);
  if (towards.isZeroLength())
    towards = rays[0];
  sectorOf(rays, 2, towards, normal(), from, angle);
  // Identical rays leave sectorOf's full-turn default in place, which is reported here as a zero
  // angle.
  if (angle >= kTwoPi)  // both rays the same
    angle = 0.0;
}

double OdDb3PointAngularDimension::measurement() const
{
  assertReadEnabled();
  OdGeVector3d from;
  double angle = 0.0;
  sector(from, angle);
  return angle;
}

void OdDb3PointAngularDimension::definingPoints(OdArray<OdGePoint3d*>& points)
{
  for (OdGePoint3d* p : {&m_center, &m_xLine1, &m_xLine2, &m_arcPoint})
    points.push_back(p);
}

OdGePoint3d OdDb3PointAngularDimension::draw(const Drawing& drawing) const
{
  OdGeVector3d from;
  double angle = 0.0;
  sector(from, angle);
  drawing.arc(m_center, inPlane(m_arcPoint - m_center).length(), from, angle);
  return m_arcPoint;
}

OdString OdDb3PointAngularDimension::measurementText(const OdDbDimStyleTableRecord& style) const
{
  return style.formatAngle(measurement());
}

void OdDb3PointAngularDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDb3PointAngularDimension*>(pSource);
  m_center = source->m_center;
  m_xLine1 = source->m_xLine1;
  m_xLine2 = source->m_xLine2;
  m_arcPoint = source->m_arcPoint;
}

double OdDbArcDimension::measurement() const
{
  assertReadEnabled();
  OdGeVector3d from;
  double angle = 0.0;
  sector(from, angle);
  // The arc length is the radius to the first extension point times the swept angle. A radius of 2
  // over π/2 measures π.
  return inPlane(m_xLine1 - m_center).length() * angle;
}

OdString OdDbArcDimension::measurementText(const OdDbDimStyleTableRecord& style) const
{
  return style.formatLength(measurement());
}

// ---- radii and diameters

DIM_POINT(OdDbDiametricDimension, chordPoint, setChordPoint, m_chord)
DIM_POINT(OdDbDiametricDimension, farChordPoint, setFarChordPoint, m_farChord)

double OdDbDiametricDimension::leaderLength() const
{
  assertReadEnabled();
  return m_leaderLength;
}

void OdDbDiametricDimension::setLeaderLength(double length)
{
  assertWriteEnabled();
  input(isFinite(length));
  m_leaderLength = length;
}

double OdDbDiametricDimension::measurement() const
{
  assertReadEnabled();
  // The in-plane distance between the chord points, so a 10 unit diameter measures 10 whatever the
  // two points' offset along the normal.
  return inPlane(m_farChord - m_chord).length();
}

void OdDbDiametricDimension::definingPoints(OdArray<OdGePoint3d*>& points)
{
  points.push_back(&m_chord);
  points.push_back(&m_farChord);
}

OdGePoint3d OdDbDiametricDimension::draw(const Drawing& drawing) const
{
  drawing.line(m_chord, m_farChord);
  return m_chord + (m_farChord - m_chord) * 0.5;
}

void OdDbDiametricDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDbDiametricDimension*>(pSource);
  m_chord = source->m_chord;
  m_farChord = source->m_farChord;
  m_leaderLength = source->m_leaderLength;
}

DIM_POINT(OdDbRadialDimension, center, setCenter, m_center)
DIM_POINT(OdDbRadialDimension, chordPoint, setChordPoint, m_chord)

double OdDbRadialDimension::leaderLength() const
{
  assertReadEnabled();
  return m_leaderLength;
}

void OdDbRadialDimension::setLeaderLength(double length)
{
  assertWriteEnabled();
  input(isFinite(length));
  m_leaderLength = length;
}

double OdDbRadialDimension::measurement() const
{
  assertReadEnabled();
  return inPlane(m_chord - m_center).length();
}

void OdDbRadialDimension::definingPoints(OdArray<OdGePoint3d*>& points)
{
  points.push_back(&m_center);
  points.push_back(&m_chord);
}

OdGePoint3d OdDbRadialDimension::draw(const Drawing& drawing) const
{
  drawing.line(m_center, m_chord);
  return m_center + (m_chord - m_center) * 0.5;
}

void OdDbRadialDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDbRadialDimension*>(pSource);
  m_center = source->m_center;
  m_chord = source->m_chord;
  m_leaderLength = source->m_leaderLength;
}

DIM_POINT(OdDbRadialDimensionLarge, center, setCenter, m_center)
DIM_POINT(OdDbRadialDimensionLarge, chordPoint, setChordPoint, m_chord)
DIM_POINT(OdDbRadialDimensionLarge, overrideCenter, setOverrideCenter, m_overrideCenter)
DIM_POINT(OdDbRadialDimensionLarge, jogPoint, setJogPoint, m_jog)

double OdDbRadialDimensionLarge::jogAngle() const
{
  assertReadEnabled();
  return m_jogAngle;
}

void OdDbRadialDimensionLarge::setJogAngle(double angle)
{
  assertWriteEnabled();
  input(isFinite(angle));
  m_jogAngle = angle;
}

// Measured from the true center, not the override center used for drawing the jogged leader.
double OdDbRadialDimensionLarge::measurement() const
{
  assertReadEnabled();
  return inPlane(m_chord - m_center).length();
}

void OdDbRadialDimensionLarge::definingPoints(OdArray<OdGePoint3d*>& points)
{
  for (OdGePoint3d* p : {&m_center, &m_chord, &m_overrideCenter, &m_jog})
    points.push_back(p);
}

OdGePoint3d OdDbRadialDimensionLarge::draw(const Drawing& drawing) const
{
  drawing.line(m_chord, m_jog);
  drawing.line(m_jog, m_overrideCenter);
  // The text goes halfway along the first leg, from the chord point to the jog.
  return m_chord + (m_jog - m_chord) * 0.5;
}

void OdDbRadialDimensionLarge::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDbRadialDimensionLarge*>(pSource);
  m_center = source->m_center;
  m_chord = source->m_chord;
  m_overrideCenter = source->m_overrideCenter;
  m_jog = source->m_jog;
  m_jogAngle = source->m_jogAngle;
}

// ---- ordinates

DIM_POINT(OdDbOrdinateDimension, origin, setOrigin, m_origin)
DIM_POINT(OdDbOrdinateDimension, definingPoint, setDefiningPoint, m_defining)
DIM_POINT(OdDbOrdinateDimension, leaderEndPoint, setLeaderEndPoint, m_leaderEnd)

bool OdDbOrdinateDimension::isUsingXAxis() const
{
  assertReadEnabled();
  return m_xAxis;
}

bool OdDbOrdinateDimension::isUsingYAxis() const
{
  assertReadEnabled();
  return !m_xAxis;
}

void OdDbOrdinateDimension::useXAxis()
{
  assertWriteEnabled();
  m_xAxis = true;
}

void OdDbOrdinateDimension::useYAxis()
{
  assertWriteEnabled();
  m_xAxis = false;
}

double OdDbOrdinateDimension::measurement() const
{
  assertReadEnabled();
  // The X axis is the rotated axis, and the Y axis is that axis turned a further quarter turn.
  // With rotation 0, origin (0,0) and defining point (3,4), X measures 3 and Y measures 4.
  const OdGeVector3d axis = turned(m_axesRotation + (m_xAxis ? 0.0 : M_PI / 2.0));
  return std::fabs((m_defining - m_origin).dotProduct(axis));
}

// Like the rotated dimension, the axes' angle is carried into the new plane before the normal
// changes.
void OdDbOrdinateDimension::transformRest(const OdGeMatrix3d& xform, const OdGeVector3d& newNormal)
{
  m_axesRotation = angleAfter(turned(m_axesRotation), xform, newNormal, m_axesRotation);
}

void OdDbOrdinateDimension::definingPoints(OdArray<OdGePoint3d*>& points)
{
  for (OdGePoint3d* p : {&m_origin, &m_defining, &m_leaderEnd})
    points.push_back(p);
}

OdGePoint3d OdDbOrdinateDimension::draw(const Drawing& drawing) const
{
  drawing.line(m_defining, m_leaderEnd);
  // The text sits at the leader's end point.
  return m_leaderEnd;
}

void OdDbOrdinateDimension::copyFrom(const OdRxObject* pSource)
{
  OdDbDimension::copyFrom(pSource);
  const auto* source = static_cast<const OdDbOrdinateDimension*>(pSource);
  m_origin = source->m_origin;
  m_defining = source->m_defining;
  m_leaderEnd = source->m_leaderEnd;
  m_xAxis = source->m_xAxis;
  m_axesRotation = source->m_axesRotation;
}
