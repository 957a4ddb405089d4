// Multiline texts.
#include <algorithm>

#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbMText.h"

// Keeps a multiline text's location, plane, box size, text height, contents, style and layout
// settings, with each setter checking its input's range before storing it. getGeomExtents measures
// the contents by line breaks and characters and turns that into a box around the attachment
// point. transformBy accepts only similarity transforms so that one scale factor can resize the
// box and text height. subSetDatabaseDefaults takes the style and text height from the database.
DB_CONS_DEFINE_MEMBERS(OdDbMText, OdDbEntity)

using DbChecks::input;
using DbChecks::isFinite;

namespace
{
// The line step of the stand-in font, as a factor of the character height.
constexpr double kLineStep = 5.0 / 3.0;

// The number of lines and the length of the longest, in characters.
void measure(const OdString& contents, int& lines, int& longest)
{
  // Starts at one line, so empty contents measure one line of length 0; a newline and the
  // two-character sequence backslash P each end a line, so a backslash, P, then three characters
  // measures two lines with a longest of 3.
  lines = 1;
  longest = 0;
  int current = 0;
  for (int i = 0; i < contents.getLength(); ++i)
  {
    const wchar_t c = contents.getAt(i);
    const bool paragraph = c == L'\\' && i + 1 < contents.getLength() && contents.getAt(i + 1) == L'P';
    if (c == L'\n' || paragraph)
    {
      ++lines;
      longest = std::max(longest, current);
      current = 0;
      // Skips the P of a paragraph break so it is not counted as a character.
      i += paragraph ? 1 : 0;
      continue;
    }
    ++current;
  }
  // The last line has no break after it, so it is compared here.
  longest = std::max(longest, current);
}
}  // namespace

OdDbMText::OdDbMText() = default;

OdGePoint3d OdDbMText::location() const
{
  assertReadEnabled();
  return m_location;
}

void OdDbMText::setLocation(const OdGePoint3d& location)
{
  assertWriteEnabled();
  input(isFinite(location));
  m_location = location;
}

OdGeVector3d OdDbMText::normal() const
{
  assertReadEnabled();
  return m_plane.normal;
}

void OdDbMText::setNormal(const OdGeVector3d& normal)
{
  assertWriteEnabled();
  m_plane.setNormal(normal);
}

double OdDbMText::rotation() const
{
  assertReadEnabled();
  return m_plane.rotation;
}

void OdDbMText::setRotation(double angle)
{
  assertWriteEnabled();
  m_plane.setRotation(angle);
}

double OdDbMText::width() const
{
  assertReadEnabled();
  return m_width;
}

void OdDbMText::setWidth(double width)
{
  assertWriteEnabled();
  // Zero is allowed; getGeomExtents then uses the measured line length instead.
  input(isFinite(width) && width >= 0.0);
  m_width = width;
}

double OdDbMText::height() const
{
  assertReadEnabled();
  return m_height;
}

void OdDbMText::setHeight(double height)
{
  assertWriteEnabled();
  input(isFinite(height) && height >= 0.0);
  m_height = height;
}

double OdDbMText::textHeight() const
{
  assertReadEnabled();
  return m_textHeight;
}

void OdDbMText::setTextHeight(double height)
{
  assertWriteEnabled();
  DbChecks::size(height);
  m_textHeight = height;
}

OdString OdDbMText::contents() const
{
  assertReadEnabled();
  return m_contents;
}

int OdDbMText::setContents(const OdString& contents)
{
  assertWriteEnabled();
  m_contents = contents;
  // Returns the length of the contents given, in characters.
  return contents.getLength();
}

OdDbObjectId OdDbMText::textStyle() const
{
  assertReadEnabled();
  return DbTextPlane::style(m_style, database());
}

void OdDbMText::setTextStyle(OdDbObjectId styleId)
{
  assertWriteEnabled();
  m_style = styleId;
}

OdDbMText::AttachmentPoint OdDbMText::attachment() const
{
  assertReadEnabled();
  return m_attachment;
}

void OdDbMText::setAttachment(AttachmentPoint attachment)
{
  assertWriteEnabled();
  input(attachment >= kTopLeft && attachment <= kBottomRight);
  m_attachment = attachment;
}

OdDbMText::FlowDirection OdDbMText::flowDirection() const
{
  assertReadEnabled();
  return m_flow;
}

void OdDbMText::setFlowDirection(FlowDirection direction)
{
  assertWriteEnabled();
  input(direction >= kLtoR && direction <= kByStyle);
  m_flow = direction;
}

double OdDbMText::lineSpacingFactor() const
{
  assertReadEnabled();
  return m_lineSpacingFactor;
}

void OdDbMText::setLineSpacingFactor(double factor)
{
  assertWriteEnabled();
  DbChecks::size(factor);
  m_lineSpacingFactor = factor;
}

OdDb::LineSpacingStyle OdDbMText::lineSpacingStyle() const
{
  assertReadEnabled();
  return m_lineSpacingStyle;
}

void OdDbMText::setLineSpacingStyle(OdDb::LineSpacingStyle style)
{
  assertWriteEnabled();
  // Only these two line spacing styles are accepted.
  input(style == OdDb::kAtLeast || style == OdDb::kExactly);
  m_lineSpacingStyle = style;
}

bool OdDbMText::backgroundFillOn() const
{
  assertReadEnabled();
  return m_backgroundFill;
}

void OdDbMText::setBackgroundFill(bool enable)
{
  assertWriteEnabled();
  m_backgroundFill = enable;
}

OdResult OdDbMText::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // A transform with shear or unequal scales is rejected before any field changes.
  if (!DbChecks::isSimilarity(xform))
    return eInvalidInput;
  const double scale = xform.scale();
  m_location = xform * m_location;
  m_width *= scale;
  m_height *= scale;
  m_textHeight *= scale;
  m_plane.transformBy(xform);
  return eOk;
}

OdResult OdDbMText::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  int lines = 1, longest = 0;
  measure(m_contents, lines, longest);
  // With no set width the box is as wide as the longest line at one text height per character: 10
  // characters at height 2.5 give 25.
  const double width = m_width > 0.0 ? m_width : longest * m_textHeight;
  // Three lines at factor 1 and text height 3 give 3 * (1 + 2 * 5/3) = 13; a larger set height
  // wins.
  const double height = std::max(m_height, m_textHeight * (1.0 + (lines - 1) * m_lineSpacingFactor * kLineStep));
  // The attachment value is read as an index into a three-by-three grid: value 5 gives column 1
  // and row 1, so the location sits half a width right of and half a height below the top left.
  const int column = (m_attachment - 1) % 3;
  const int row = (m_attachment - 1) / 3;
  const OdGeVector3d x = m_plane.xDirection();
  const OdGeVector3d y = m_plane.yDirection();
  const OdGePoint3d topLeft = m_location - x * (width * column / 2.0) + y * (height * row / 2.0);
  extents = OdGeExtents3d();
  extents.addPoint(topLeft).addPoint(topLeft + x * width).addPoint(topLeft - y * height);
  extents.addPoint(topLeft + x * width - y * height);
  return eOk;
}

void OdDbMText::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* source = static_cast<const OdDbMText*>(pSource);
  m_location = source->m_location;
  m_plane = source->m_plane;
  m_width = source->m_width;
  m_height = source->m_height;
  m_textHeight = source->m_textHeight;
  m_contents = source->m_contents;
  m_style = source->m_style;
  m_attachment = source->m_attachment;
  m_flow = source->m_flow;
  m_lineSpacingFactor = source->m_lineSpacingFactor;
  m_lineSpacingStyle = source->m_lineSpacingStyle;
  m_backgroundFill = source->m_backgroundFill;
}

void OdDbMText::subSetDatabaseDefaults(OdDbDatabase* pDb, bool)
{
  // Style and text height come from the database's current settings; the second argument is
  // ignored.
  m_style = pDb->getTEXTSTYLE();
  m_textHeight = pDb->getTEXTSIZE();
}
