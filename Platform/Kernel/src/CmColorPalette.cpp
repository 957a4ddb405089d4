// The standard 256-entry colour palette behind colour indices.
#include "CmColorBase.h"

#include <array>

namespace
{

// 1 to 9 named colours; 10 to 249 twenty-four hues 15 degrees apart, each in five values at full and at half
// saturation; 250 to 255 greys. Entry 0 (by block) is black. The values are the classic palette's.
std::array<OdUInt32, 256> makePalette()
{
  std::array<OdUInt32, 256> palette{};
  const OdUInt32 named[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                              0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i)
    palette[i] = named[i];
  const double values[5] = {255.0, 165.0, 127.0, 76.0, 38.0};
  for (int i = 10; i < 250; ++i)
  {
    const int hue = (i - 10) / 10;
    const int shade = (i - 10) % 10;
    const double high = values[shade / 2];
    const double low = shade % 2 ? high / 2.0 : 0.0;
    // Six sectors of 60 degrees, four hue steps each: the rising or falling channel moves a quarter per step.
    const double f = (hue % 4) / 4.0;
    const double rising = low + (high - low) * f;
    const double falling = high - (high - low) * f;
    double rgb[3];
    switch (hue / 4)
    {
    case 0: rgb[0] = high, rgb[1] = rising, rgb[2] = low; break;
    case 1: rgb[0] = falling, rgb[1] = high, rgb[2] = low; break;
    case 2: rgb[0] = low, rgb[1] = high, rgb[2] = rising; break;
    case 3: rgb[0] = low, rgb[1] = falling, rgb[2] = high; break;
    case 4: rgb[0] = rising, rgb[1] = low, rgb[2] = high; break;
    default: rgb[0] = high, rgb[1] = low, rgb[2] = falling; break;
    }
    palette[i] = (OdUInt32(rgb[0]) << 16) | (OdUInt32(rgb[1]) << 8) | OdUInt32(rgb[2]);
  }
  const OdUInt32 greys[6] = {0x333333, 0x5B5B5B, 0x848484, 0xADADAD, 0xD6D6D6, 0xFFFFFF};
  for (int i = 0; i < 6; ++i)
    palette[250 + i] = greys[i];
  return palette;
}

}  // namespace

OdUInt32 OdCmEntityColor::lookUpRGB(OdUInt8 colorIndex)
{
  static const std::array<OdUInt32, 256> palette = makePalette();
  return palette[colorIndex];
}
