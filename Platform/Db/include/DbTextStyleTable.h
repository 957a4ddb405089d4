// The text style table and its records: fonts, fixed heights, width factors and obliquing of texts.
#ifndef OD_DB_TEXT_STYLE_TABLE_H
#define OD_DB_TEXT_STYLE_TABLE_H

#include "DbSymbolTable.h"

class OdDbTextStyleTable : public OdDbSymbolTable
{
public:
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTable);

protected:
  OdRxClass* recordClass() const override;
};

typedef OdSmartPtr<OdDbTextStyleTable> OdDbTextStyleTablePtr;

// A new style uses the font file "txt" with no big font, no fixed height (0), width factor 1 and no obliquing;
// it is a text style, not a shape file. Heights must be 0 or more, width factors above 0, and every number
// finite (OdError(eInvalidInput) otherwise, nothing changed).
class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord
{
public:
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTableRecord);
  OdDbTextStyleTableRecord();

  OdString fileName() const;
  void setFileName(const OdString& fileName);
  OdString bigFontFileName() const;
  void setBigFontFileName(const OdString& fileName);
  // The fixed height of texts in the style; 0 when the height is given per text.
  double textSize() const;
  void setTextSize(double size);
  // The width factor.
  double xScale() const;
  void setXScale(double xScale);
  // Radians, slanting the characters to the right.
  double obliquingAngle() const;
  void setObliquingAngle(double angle);
  // A shape file holds symbols, not a font that texts can use.
  bool isShapeFile() const;
  void setIsShapeFile(bool isShapeFile);

private:
  OdString m_fileName = L"txt";
  OdString m_bigFontFileName;
  double m_textSize = 0.0;
  double m_xScale = 1.0;
  double m_obliquingAngle = 0.0;
  bool m_isShapeFile = false;
};

typedef OdSmartPtr<OdDbTextStyleTableRecord> OdDbTextStyleTableRecordPtr;

#endif
