// OdCmEntityColor: an entity colour packed in 32 bits, the colour method in the high byte.
#ifndef OD_CM_COLOR_BASE_H
#define OD_CM_COLOR_BASE_H

#include "OdaCommon.h"

class OdCmEntityColor
{
public:
  enum ColorMethod
  {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kLayerOff = 0xC6,
    kLayerFrozen = 0xC7,
    kByDgnIndex = 0xC7,
    kNone = 0xC8
  };

  enum ACIcolorMethod
  {
    kACIbyBlock = 0,
    kACIforeground = 7,
    kACIbyLayer = 256,
    kACInone = 257
  };

  // By layer, as a new entity starts.
  OdCmEntityColor() : m_RGBM(OdUInt32(kByLayer) << 24) {}
  explicit OdCmEntityColor(ColorMethod method) : m_RGBM(OdUInt32(method) << 24) {}
  OdCmEntityColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue) { setRGB(red, green, blue); }

  ColorMethod colorMethod() const { return ColorMethod(m_RGBM >> 24); }
  // Keeps the low 24 bits.
  void setColorMethod(ColorMethod method) { m_RGBM = (m_RGBM & 0xFFFFFF) | (OdUInt32(method) << 24); }

  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByLayer() const { return colorMethod() == kByLayer; }
  bool isByBlock() const { return colorMethod() == kByBlock; }
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isByDgnIndex() const { return colorMethod() == kByDgnIndex; }
  bool isNone() const { return colorMethod() == kNone; }

  // The packed value: method << 24 | red << 16 | green << 8 | blue (an index in the low 16 bits for indexed methods).
  OdUInt32 color() const { return m_RGBM; }
  void setColor(OdUInt32 rgbm) { m_RGBM = rgbm; }

  // The index of indexed methods (by ACI, by pen, by DGN index); 256 by layer, 0 by block, 7 foreground,
  // 257 for the others: a true colour carries no index of its own.
  OdInt16 colorIndex() const;
  // Index 0 makes the colour by block, 256 by layer, 257 none; other indices are by ACI.
  void setColorIndex(OdInt16 index);

  // Makes the colour by colour.
  void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue)
  {
    m_RGBM = (OdUInt32(kByColor) << 24) | (OdUInt32(red) << 16) | (OdUInt32(green) << 8) | blue;
  }
  OdUInt8 red() const { return OdUInt8(m_RGBM >> 16); }
  OdUInt8 green() const { return OdUInt8(m_RGBM >> 8); }
  OdUInt8 blue() const { return OdUInt8(m_RGBM); }

  // The palette entry of a colour index as 0x00RRGGBB.
  static OdUInt32 lookUpRGB(OdUInt8 colorIndex);

  bool operator==(const OdCmEntityColor& other) const { return m_RGBM == other.m_RGBM; }
  bool operator!=(const OdCmEntityColor& other) const { return m_RGBM != other.m_RGBM; }

private:
  OdUInt32 m_RGBM;
};

#endif
