// The dimension style table and its records.
#include <cmath>
#include <cstdio>

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDimStyleTable.h"

DB_CONS_DEFINE_MEMBERS(OdDbDimStyleTable, OdDbSymbolTable)
DB_CONS_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecord)

using DbChecks::input;

OdRxClass* OdDbDimStyleTable::recordClass() const { return OdDbDimStyleTableRecord::desc(); }

int OdDbDimStyleTableRecord::dimdec() const
{
  assertReadEnabled();
  return m_dimdec;
}

void OdDbDimStyleTableRecord::setDimdec(int places)
{
  assertWriteEnabled();
  // Only 0 through 8 decimal places are stored. Anything else fails the input check and the old
  // value stays.
  input(places >= 0 && places <= 8);
  m_dimdec = places;
}

double OdDbDimStyleTableRecord::dimtxt() const
{
  assertReadEnabled();
  return m_dimtxt;
}

void OdDbDimStyleTableRecord::setDimtxt(double height)
{
  assertWriteEnabled();
  DbChecks::size(height);
  m_dimtxt = height;
}

double OdDbDimStyleTableRecord::dimscale() const
{
  assertReadEnabled();
  return m_dimscale;
}

void OdDbDimStyleTableRecord::setDimscale(double scale)
{
  assertWriteEnabled();
  DbChecks::size(scale);
  m_dimscale = scale;
}

double OdDbDimStyleTableRecord::dimexo() const
{
  assertReadEnabled();
  return m_dimexo;
}

void OdDbDimStyleTableRecord::setDimexo(double offset)
{
  assertWriteEnabled();
  // Zero is allowed here, unlike the checks on height and scale. Negatives, NaN and infinity fail.
  input(std::isfinite(offset) && offset >= 0.0);
  m_dimexo = offset;
}

double OdDbDimStyleTableRecord::dimexe() const
{
  assertReadEnabled();
  return m_dimexe;
}

void OdDbDimStyleTableRecord::setDimexe(double extension)
{
  assertWriteEnabled();
  input(std::isfinite(extension) && extension >= 0.0);
  m_dimexe = extension;
}

namespace
{
OdString fixed(double value, int places, const wchar_t* suffix)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  OdString result(text);
  return result + suffix;
}
}  // namespace

OdString OdDbDimStyleTableRecord::formatLength(double length) const
{
  assertReadEnabled();
  return fixed(length, m_dimdec, L"");
}

// Radians are converted to degrees before formatting. For example π/2 with dimdec 0 gives "90"
// followed by the suffix.
OdString OdDbDimStyleTableRecord::formatAngle(double radians) const
{
  assertReadEnabled();
  return fixed(radians * 180.0 / M_PI, m_dimdec, L"\u00B0");
}

void OdDbDimStyleTableRecord::copyFrom(const OdRxObject* pSource)
{
  OdDbSymbolTableRecord::copyFrom(pSource);
  // The static_cast assumes the source is a dimension style record. Callers must not pass any
  // other type.
  const auto* source = static_cast<const OdDbDimStyleTableRecord*>(pSource);
  m_dimdec = source->m_dimdec;
  m_dimtxt = source->m_dimtxt;
  m_dimscale = source->m_dimscale;
  m_dimexo = source->m_dimexo;
  m_dimexe = source->m_dimexe;
}
