// The logical palette for a background: the standard palette with its foreground entry set against it.
#include "CmPalette.h"

#include <array>

#include "CmColorBase.h"

namespace {

std::array<ODCOLORREF, 256> makePalette(bool lightBackground) {
  std::array<ODCOLORREF, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(OdUInt8(i));
    palette[i] = ODRGB(rgb >> 16, rgb >> 8, rgb);
  }
  palette[7] = lightBackground ? ODRGB(0, 0, 0) : ODRGB(255, 255, 255);
  return palette;
}

}  // namespace

const ODCOLORREF* odcmAcadPalette(ODCOLORREF background) {
  static const std::array<ODCOLORREF, 256> light = makePalette(true);
  static const std::array<ODCOLORREF, 256> dark = makePalette(false);
  const unsigned sum = ((background >> 16) & 0xFF) + ((background >> 8) & 0xFF) + (background & 0xFF);
  return sum > 3 * 127 ? light.data() : dark.data();
}
