// Multiple inserts: a block reference repeated in a grid of rows and columns.
#ifndef OD_DB_MINSERT_BLOCK_H
#define OD_DB_MINSERT_BLOCK_H

#include "DbBlockReference.h"

// The grid runs along the reference's own x axis (columns) and y axis (rows), both turned with its rotation in
// the plane of its normal; the first copy is the reference itself. A new multiple insert has one column and one
// row, spacings 0. Counts are at least 1 (OdError(eInvalidInput) otherwise); spacings are any finite numbers
// (negative ones lay the grid the other way).
class OdDbMInsertBlock : public OdDbBlockReference
{
public:
  ODRX_DECLARE_MEMBERS(OdDbMInsertBlock);

  OdUInt16 columns() const;
  void setColumns(OdUInt16 columns);
  OdUInt16 rows() const;
  void setRows(OdUInt16 rows);
  double columnSpacing() const;
  void setColumnSpacing(double spacing);
  double rowSpacing() const;
  void setRowSpacing(double spacing);

  // The reference's box at every place of the grid.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdUInt16 m_columns = 1;
  OdUInt16 m_rows = 1;
  double m_columnSpacing = 0.0;
  double m_rowSpacing = 0.0;
};

typedef OdSmartPtr<OdDbMInsertBlock> OdDbMInsertBlockPtr;

#endif
