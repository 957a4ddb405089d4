// Multiple inserts, and the external-reference marks of block records.
#include <cmath>

#include "DbBlockTable.h"
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbMInsertBlock.h"

// Keeps a block reference repeated over a grid of columns and rows, with a spacing along each
// axis. The setters keep at least one column and one row and finite spacings. getGeomExtents
// builds on the base reference's box to cover the whole grid. The block table record's
// external-reference flag and path are kept as given.
DB_CONS_DEFINE_MEMBERS(OdDbMInsertBlock, OdDbBlockReference)

using DbChecks::input;

OdUInt16 OdDbMInsertBlock::columns() const
{
  assertReadEnabled();
  return m_columns;
}

void OdDbMInsertBlock::setColumns(OdUInt16 columns)
{
  assertWriteEnabled();
  // Zero columns are rejected, so columns - 1 in the extents is never negative.
  input(columns >= 1);
  m_columns = columns;
}

OdUInt16 OdDbMInsertBlock::rows() const
{
  assertReadEnabled();
  return m_rows;
}

void OdDbMInsertBlock::setRows(OdUInt16 rows)
{
  assertWriteEnabled();
  input(rows >= 1);
  m_rows = rows;
}

double OdDbMInsertBlock::columnSpacing() const
{
  assertReadEnabled();
  return m_columnSpacing;
}

void OdDbMInsertBlock::setColumnSpacing(double spacing)
{
  assertWriteEnabled();
  // Only finiteness is checked; a negative spacing is accepted and lays the columns out in the
  // opposite direction.
  input(std::isfinite(spacing));
  m_columnSpacing = spacing;
}

double OdDbMInsertBlock::rowSpacing() const
{
  assertReadEnabled();
  return m_rowSpacing;
}

void OdDbMInsertBlock::setRowSpacing(double spacing)
{
  assertWriteEnabled();
  input(std::isfinite(spacing));
  m_rowSpacing = spacing;
}

OdResult OdDbMInsertBlock::getGeomExtents(OdGeExtents3d& extents) const
{
  OdGeExtents3d single;
  const OdResult status = OdDbBlockReference::getGeomExtents(single);
  // A failure of the single reference's extents is passed on, and the output is left untouched.
  if (status != eOk)
    return status;
  // The grid's axes: the reference's x and y turned by its rotation in the plane of its normal. The union of
  // the copies is the box moved to the grid's four corners.
  const OdGeVector3d n = normal();
  const OdGeVector3d x0 = n.perpVector().normal();
  const OdGeVector3d y0 = n.crossProduct(x0);
  const OdGeVector3d across = (x0 * std::cos(rotation()) + y0 * std::sin(rotation())) * (m_columnSpacing * (m_columns - 1));
  const OdGeVector3d up = (y0 * std::cos(rotation()) - x0 * std::sin(rotation())) * (m_rowSpacing * (m_rows - 1));
  OdGeExtents3d grid;
  // For 3 columns at spacing 2 with rotation 0, across is 4 along x; a single box from x 0 to 1
  // then gives a grid from x 0 to 5.
  for (const OdGeVector3d& corner : {OdGeVector3d(), across, up, across + up})
  {
    grid.addPoint(single.minPoint() + corner);
    grid.addPoint(single.maxPoint() + corner);
  }
  extents = grid;
  return eOk;
}

void OdDbMInsertBlock::copyFrom(const OdRxObject* pSource)
{
  OdDbBlockReference::copyFrom(pSource);
  const auto* source = static_cast<const OdDbMInsertBlock*>(pSource);
  m_columns = source->m_columns;
  m_rows = source->m_rows;
  m_columnSpacing = source->m_columnSpacing;
  m_rowSpacing = source->m_rowSpacing;
}

bool OdDbBlockTableRecord::isFromExternalReference() const
{
  assertReadEnabled();
  return m_isXref;
}

void OdDbBlockTableRecord::setIsFromExternalReference(bool isXref)
{
  assertWriteEnabled();
  m_isXref = isXref;
}

OdString OdDbBlockTableRecord::pathName() const
{
  assertReadEnabled();
  return m_pathName;
}

// The path is stored independently of the external-reference flag; neither setter changes the
// other.
void OdDbBlockTableRecord::setPathName(const OdString& pathName)
{
  assertWriteEnabled();
  m_pathName = pathName;
}
