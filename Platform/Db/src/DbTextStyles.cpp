// The text style table and its records.
#include <cmath>

#include "DbClassMembers.h"
#include "DbTextStyleTable.h"

DB_CONS_DEFINE_MEMBERS(OdDbTextStyleTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbSymbolTableRecord)

OdRxClass* OdDbTextStyleTable::recordClass() const { return OdDbTextStyleTableRecord::desc(); }

namespace
{
void checkInput(bool valid)
{
  if (!valid)
    throw OdError(eInvalidInput);
}
}  // namespace

OdDbTextStyleTableRecord::OdDbTextStyleTableRecord() = default;

OdString OdDbTextStyleTableRecord::fileName() const
{
  assertReadEnabled();
  return m_fileName;
}

void OdDbTextStyleTableRecord::setFileName(const OdString& fileName)
{
  assertWriteEnabled();
  m_fileName = fileName;
}

OdString OdDbTextStyleTableRecord::bigFontFileName() const
{
  assertReadEnabled();
  return m_bigFontFileName;
}

void OdDbTextStyleTableRecord::setBigFontFileName(const OdString& fileName)
{
  assertWriteEnabled();
  m_bigFontFileName = fileName;
}

double OdDbTextStyleTableRecord::textSize() const
{
  assertReadEnabled();
  return m_textSize;
}

void OdDbTextStyleTableRecord::setTextSize(double size)
{
  assertWriteEnabled();
  checkInput(std::isfinite(size) && size >= 0.0);
  m_textSize = size;
}

double OdDbTextStyleTableRecord::xScale() const
{
  assertReadEnabled();
  return m_xScale;
}

void OdDbTextStyleTableRecord::setXScale(double xScale)
{
  assertWriteEnabled();
  checkInput(std::isfinite(xScale) && xScale > 0.0);
  m_xScale = xScale;
}

double OdDbTextStyleTableRecord::obliquingAngle() const
{
  assertReadEnabled();
  return m_obliquingAngle;
}

void OdDbTextStyleTableRecord::setObliquingAngle(double angle)
{
  assertWriteEnabled();
  checkInput(std::isfinite(angle));
  m_obliquingAngle = angle;
}

bool OdDbTextStyleTableRecord::isShapeFile() const
{
  assertReadEnabled();
  return m_isShapeFile;
}

void OdDbTextStyleTableRecord::setIsShapeFile(bool isShapeFile)
{
  assertWriteEnabled();
  m_isShapeFile = isShapeFile;
}
