// Single-line texts, laid out by a fixed-pitch stand-in font.
#ifndef OD_DB_TEXT_H
#define OD_DB_TEXT_H

#include "DbEntity.h"
#include "DbTextPlane.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

namespace OdDb
{
enum TextHorzMode
{
  kTextLeft = 0,
  kTextCenter = 1,
  kTextRight = 2,
  kTextAlign = 3,
  kTextMid = 4,
  kTextFit = 5
};

enum TextVertMode
{
  kTextBase = 0,
  kTextBottom = 1,
  kTextVertMid = 2,
  kTextTop = 3
};
}  // namespace OdDb

// A text is written in its plane (normal) along the direction that the plane's x axis (the normal's perpVector)
// takes when turned by the rotation. The stand-in font is of fixed pitch (our choice): each character is height x
// width factor wide and height tall, standing on the baseline, so the box of n characters is n x height x width
// factor by height. The modes place that box: left on the baseline takes the position as it is (the alignment
// point follows it); every other mode places the box from the alignment point and the position follows; aligned
// and fit run from the position to the alignment point, aligned choosing the height and fit the width factor.
// The layout is kept up to date with every change. Aligned, middle and fit stay on the baseline: setting one of
// them resets the vertical mode, and a vertical mode other than the baseline on such a text is refused.
// Heights and width factors must be above 0, numbers finite, the normal not zero, modes known (OdError
// (eInvalidInput) otherwise, nothing changed). A null text style stands for the database's "Standard".
class OdDbText : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbText);
  OdDbText();

  OdGePoint3d position() const;
  // With the default alignment, moves the text there; otherwise the text moves with it (its alignment point
  // by the same vector), and aligned and fit texts take it as their start.
  void setPosition(const OdGePoint3d& position);
  OdGePoint3d alignmentPoint() const;
  void setAlignmentPoint(const OdGePoint3d& alignment);
  // Left on the baseline.
  bool isDefaultAlignment() const;
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);
  double oblique() const;
  void setOblique(double angle);
  double rotation() const;
  void setRotation(double angle);
  double height() const;
  virtual void setHeight(double height);
  double widthFactor() const;
  void setWidthFactor(double factor);
  OdString textString() const;
  virtual void setTextString(const OdString& text);
  OdDbObjectId textStyle() const;
  virtual void setTextStyle(OdDbObjectId styleId);
  bool isMirroredInX() const;
  void mirrorInX(bool mirror);
  bool isMirroredInY() const;
  void mirrorInY(bool mirror);
  OdDb::TextHorzMode horizontalMode() const;
  void setHorizontalMode(OdDb::TextHorzMode mode);
  OdDb::TextVertMode verticalMode() const;
  void setVerticalMode(OdDb::TextVertMode mode);

  // Uniform scalings, rotations, reflections and moves; anything else answers eInvalidInput, nothing changed.
  OdResult transformBy(const OdGeMatrix3d& xform) override;
  // Also takes scalings along the text's own axes: along its direction into the width factor, across it into the
  // height (the width factor keeping the ratio), along the normal into the thickness. Other transformations that
  // are not similarities answer eInvalidInput.
  OdResult getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const override;
  // The box of the characters, raised by the thickness along the normal.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  // The text's own data, not its properties.
  void copyTextFrom(const OdDbText& source);
  // The current text style and text size of the database.
  void subSetDatabaseDefaults(OdDbDatabase* pDb, bool doSubents) override;

private:
  // Places the text by its modes.
  void relayout();

  OdGePoint3d m_position;
  OdGePoint3d m_alignment;
  DbTextPlane m_plane;
  double m_thickness = 0.0;
  double m_oblique = 0.0;
  double m_height = 0.2;
  double m_widthFactor = 1.0;
  OdString m_text;
  OdDbObjectId m_style;
  bool m_mirrorX = false;
  bool m_mirrorY = false;
  OdDb::TextHorzMode m_horizontal = OdDb::kTextLeft;
  OdDb::TextVertMode m_vertical = OdDb::kTextBase;
};

typedef OdSmartPtr<OdDbText> OdDbTextPtr;

#endif
