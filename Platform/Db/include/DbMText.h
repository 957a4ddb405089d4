// Multiline texts: contents in a frame of a width, placed by one of nine attachment points.
#ifndef OD_DB_MTEXT_H
#define OD_DB_MTEXT_H

#include "DbEntity.h"
#include "DbTextPlane.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

namespace OdDb
{
enum LineSpacingStyle
{
  kAtLeast = 1,
  kExactly = 2
};
}  // namespace OdDb

// The text runs along the direction that its plane's x axis (the normal's perpVector) takes when turned by the
// rotation. Lines are separated by "\P" or a line feed; the stand-in font (our choice, as for single-line texts)
// gives each character textHeight x textHeight, and a line step of textHeight x factor x 5/3. Character and
// frame sizes, widths and spacing factors must be finite and above 0 (widths and frame heights may be 0: not
// given), attachments 1 to 9, flow directions 1 to 5, spacing styles 1 or 2, the normal not zero (OdError
// (eInvalidInput) otherwise, nothing changed). A null text style stands for the database's "Standard".
class OdDbMText : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbMText);
  OdDbMText();

  enum AttachmentPoint
  {
    kTopLeft = 1,
    kTopCenter = 2,
    kTopRight = 3,
    kMiddleLeft = 4,
    kMiddleCenter = 5,
    kMiddleRight = 6,
    kBottomLeft = 7,
    kBottomCenter = 8,
    kBottomRight = 9
  };
  enum FlowDirection
  {
    kLtoR = 1,
    kRtoL = 2,
    kTtoB = 3,
    kBtoT = 4,
    kByStyle = 5
  };

  OdGePoint3d location() const;
  void setLocation(const OdGePoint3d& location);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double rotation() const;
  void setRotation(double angle);
  // The width of the frame; 0 when the lines are as long as their contents.
  double width() const;
  void setWidth(double width);
  // The height of the frame as set; 0 when none is given.
  double height() const;
  void setHeight(double height);
  // The height of the characters.
  double textHeight() const;
  void setTextHeight(double height);
  OdString contents() const;
  // Answers the number of characters taken.
  int setContents(const OdString& contents);
  OdDbObjectId textStyle() const;
  void setTextStyle(OdDbObjectId styleId);
  AttachmentPoint attachment() const;
  void setAttachment(AttachmentPoint attachment);
  FlowDirection flowDirection() const;
  void setFlowDirection(FlowDirection direction);
  double lineSpacingFactor() const;
  void setLineSpacingFactor(double factor);
  OdDb::LineSpacingStyle lineSpacingStyle() const;
  void setLineSpacingStyle(OdDb::LineSpacingStyle style);
  bool backgroundFillOn() const;
  void setBackgroundFill(bool enable);

  // Uniform scalings, rotations, reflections and moves; anything else answers eInvalidInput, nothing changed.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // The frame around the lines, placed by the attachment point.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  // The current text style and text size of the database.
  void subSetDatabaseDefaults(OdDbDatabase* pDb, bool doSubents) override;

private:
  OdGePoint3d m_location;
  DbTextPlane m_plane;
  double m_width = 0.0;
  double m_height = 0.0;
  double m_textHeight = 0.2;
  OdString m_contents;
  OdDbObjectId m_style;
  AttachmentPoint m_attachment = kTopLeft;
  FlowDirection m_flow = kLtoR;
  double m_lineSpacingFactor = 1.0;
  OdDb::LineSpacingStyle m_lineSpacingStyle = OdDb::kAtLeast;
  bool m_backgroundFill = false;
};

typedef OdSmartPtr<OdDbMText> OdDbMTextPtr;

#endif
