// OdCmTransparency: how see-through an entity is drawn: by layer, by block, or an alpha of its own.
#ifndef OD_CM_TRANSPARENCY_H
#define OD_CM_TRANSPARENCY_H

#include "OdaCommon.h"

class OdCmTransparency
{
public:
  enum transparencyMethod
  {
    kByLayer = 0,
    kByBlock = 1,
    kByAlpha = 2
  };

  // By layer.
  OdCmTransparency() = default;
  explicit OdCmTransparency(transparencyMethod method) : m_method(method) {}
  // Alpha 255 is opaque, 0 fully transparent.
  explicit OdCmTransparency(OdUInt8 alpha) : m_method(kByAlpha), m_alpha(alpha) {}

  transparencyMethod method() const { return m_method; }
  bool isByLayer() const { return m_method == kByLayer; }
  bool isByBlock() const { return m_method == kByBlock; }
  bool isByAlpha() const { return m_method == kByAlpha; }
  // 255 for the methods without an alpha of their own.
  OdUInt8 alpha() const { return m_method == kByAlpha ? m_alpha : 255; }

  // The 32-bit form: method << 24 | alpha.
  OdUInt32 serializeOut() const { return (OdUInt32(m_method) << 24) | alpha(); }
  // Reads the 32-bit form; a method byte of none of the three kinds reads as by layer.
  void serializeIn(OdUInt32 value)
  {
    const OdUInt32 method = value >> 24;
    m_method = method == kByBlock ? kByBlock : method == kByAlpha ? kByAlpha : kByLayer;
    m_alpha = OdUInt8(value & 0xFF);
  }

  bool operator==(const OdCmTransparency& other) const
  {
    return m_method == other.m_method && alpha() == other.alpha();
  }
  bool operator!=(const OdCmTransparency& other) const { return !(*this == other); }

private:
  transparencyMethod m_method = kByLayer;
  OdUInt8 m_alpha = 255;
};

#endif
