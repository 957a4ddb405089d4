// OdCmEntityColor: the index rules of the colour methods.
#include "CmColorBase.h"

OdInt16 OdCmEntityColor::colorIndex() const
{
  switch (colorMethod())
  {
  case kByACI:
  case kByPen:
  case kByDgnIndex:
    // Index methods keep the index in the low 16 bits of m_RGBM; the other methods answer their
    // special index constant, e.g. kByLayer gives kACIbyLayer.
    return OdInt16(m_RGBM & 0xFFFF);
  case kByLayer:
    return kACIbyLayer;
  case kByBlock:
    return kACIbyBlock;
  case kForeground:
    return kACIforeground;
  default:
    return kACInone;
  }
}

void OdCmEntityColor::setColorIndex(OdInt16 index)
{
  switch (index)
  {
  case kACIbyBlock:
    m_RGBM = OdUInt32(kByBlock) << 24;
    break;
  case kACIbyLayer:
    m_RGBM = OdUInt32(kByLayer) << 24;
    break;
  case kACInone:
    m_RGBM = OdUInt32(kNone) << 24;
    break;
  default:
    // The method goes in the top byte and the index in the low 16 bits, e.g. index 5 becomes
    // (kByACI << 24) | 5.
    m_RGBM = (OdUInt32(kByACI) << 24) | OdUInt16(index);
    break;
  }
}
