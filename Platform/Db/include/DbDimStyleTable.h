// The dimension style table and its records: how the blocks of dimensions are drawn and their text formatted.
#ifndef OD_DB_DIM_STYLE_TABLE_H
#define OD_DB_DIM_STYLE_TABLE_H

#include "DbSymbolTable.h"

class OdDbDimStyleTable : public OdDbSymbolTable
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTable);

protected:
  OdRxClass* recordClass() const override;
};

typedef OdSmartPtr<OdDbDimStyleTable> OdDbDimStyleTablePtr;

// A new style writes measurements with 4 decimal places in text 0.18 high, at overall scale 1, its extension
// lines starting 0.0625 from the measured points and running 0.18 past the dimension line. Decimal places run
// from 0 to 8, the other numbers are finite with the height and scale above 0 and the offsets 0 or more
// (OdError(eInvalidInput) otherwise, nothing changed).
class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

  int dimdec() const;
  void setDimdec(int places);
  double dimtxt() const;
  void setDimtxt(double height);
  double dimscale() const;
  void setDimscale(double scale);
  double dimexo() const;
  void setDimexo(double offset);
  double dimexe() const;
  void setDimexe(double extension);

  // The measurement as the style writes it: a length with its decimal places, an angle in degrees with them.
  OdString formatLength(double length) const;
  OdString formatAngle(double radians) const;

  void copyFrom(const OdRxObject* pSource) override;

private:
  int m_dimdec = 4;
  double m_dimtxt = 0.18;
  double m_dimscale = 1.0;
  double m_dimexo = 0.0625;
  double m_dimexe = 0.18;
};

typedef OdSmartPtr<OdDbDimStyleTableRecord> OdDbDimStyleTableRecordPtr;

#endif
