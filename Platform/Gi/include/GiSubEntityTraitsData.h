// The traits a primitive is drawn with, as a plain record: what the vectorizer has in effect at each primitive.
#ifndef OD_GI_SUB_ENTITY_TRAITS_DATA_H
#define OD_GI_SUB_ENTITY_TRAITS_DATA_H

#include "CmColorBase.h"
#include "CmTransparency.h"

class OdGiSubEntityTraitsData
{
public:
  const OdCmEntityColor& trueColor() const { return m_trueColor; }
  void setTrueColor(const OdCmEntityColor& color) { m_trueColor = color; }
  const OdCmTransparency& transparency() const { return m_transparency; }
  void setTransparency(const OdCmTransparency& transparency) { m_transparency = transparency; }

  bool operator==(const OdGiSubEntityTraitsData& other) const
  {
    return m_trueColor == other.m_trueColor && m_transparency == other.m_transparency;
  }

private:
  OdCmEntityColor m_trueColor;
  OdCmTransparency m_transparency;
};

#endif
