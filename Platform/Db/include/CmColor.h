// OdCmColor: the colour of an entity or a layer as drawing objects hold it.
#ifndef OD_CM_COLOR_H
#define OD_CM_COLOR_H

#include "CmColorBase.h"
#include "OdString.h"

class OdCmColor
{
public:
  // By layer.
  OdCmColor() = default;
  explicit OdCmColor(OdCmEntityColor::ColorMethod method) : m_color(method) {}
  explicit OdCmColor(const OdCmEntityColor& color) : m_color(color) {}

  OdCmEntityColor::ColorMethod colorMethod() const { return m_color.colorMethod(); }
  void setColorMethod(OdCmEntityColor::ColorMethod method) { m_color.setColorMethod(method); }
  bool isByColor() const { return m_color.isByColor(); }
  bool isByLayer() const { return m_color.isByLayer(); }
  bool isByBlock() const { return m_color.isByBlock(); }
  bool isByACI() const { return m_color.isByACI(); }
  bool isByDgnIndex() const { return m_color.isByDgnIndex(); }
  bool isNone() const { return m_color.isNone(); }

  OdUInt32 color() const { return m_color.color(); }
  void setColor(OdUInt32 color) { m_color.setColor(color); }
  OdInt16 colorIndex() const { return m_color.colorIndex(); }
  void setColorIndex(OdInt16 colorIndex) { m_color.setColorIndex(colorIndex); }
  void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue) { m_color.setRGB(red, green, blue); }
  // The components of a true colour, or of the palette entry of an ACI or DGN index; 0 for the other methods.
  OdUInt8 red() const { return OdUInt8(rgb() >> 16); }
  OdUInt8 green() const { return OdUInt8(rgb() >> 8); }
  OdUInt8 blue() const { return OdUInt8(rgb()); }

  const OdCmEntityColor& entityColor() const { return m_color; }

  // The names of a colour-book colour, kept apart from the colour itself: changing the colour leaves them.
  const OdString& colorName() const { return m_colorName; }
  const OdString& bookName() const { return m_bookName; }
  void setNames(const OdString& colorName, const OdString& bookName = OdString())
  {
    m_colorName = colorName;
    m_bookName = bookName;
  }

  bool operator==(const OdCmColor& other) const
  {
    return m_color == other.m_color && m_colorName == other.m_colorName && m_bookName == other.m_bookName;
  }
  bool operator!=(const OdCmColor& other) const { return !(*this == other); }

private:
  OdUInt32 rgb() const
  {
    if (isByColor())
      return color() & 0xFFFFFF;
    if (isByACI() || isByDgnIndex())
      return OdCmEntityColor::lookUpRGB(OdUInt8(colorIndex() & 0xFF));
    return 0;
  }

  OdCmEntityColor m_color;
  OdString m_colorName;
  OdString m_bookName;
};

#endif
