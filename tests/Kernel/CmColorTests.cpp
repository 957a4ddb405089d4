// OdCmEntityColor: packed values and the colour index of each colour method.
#include "CmColorBase.h"

#include <gtest/gtest.h>

TEST(CmEntityColor, PacksMethodAndRgb)
{
  // The method byte 0xC2 (by colour) goes in the top byte, followed by red, green and blue: 0x12,
  // 0x34, 0x56 give 0xC2123456.
  OdCmEntityColor c(0x12, 0x34, 0x56);
  EXPECT_EQ(c.color(), 0xC2123456u);
  EXPECT_TRUE(c.isByColor());
  EXPECT_EQ(c.red(), 0x12);
  EXPECT_EQ(c.green(), 0x34);
  EXPECT_EQ(c.blue(), 0x56);
  EXPECT_TRUE(OdCmEntityColor().isByLayer());
}

TEST(CmEntityColor, IndexFollowsTheMethod)
{
  // The top byte picks how the index is read: 0xC0 gives 256, 0xC1 gives 0, and 0xC3 and 0xC7 give
  // their low byte (0x11 is 17). A by-colour value such as 0xC2FF0000 has no index and reads as
  // 257, the same as 0xC8.
  const struct
  {
    OdUInt32 packed;
    int index;
  } cases[] = {
      {0xC0000000u, 256}, {0xC1000000u, 0},   {0xC3000005u, 5},   {0xC7000011u, 17},
      {0xC5000000u, 7},   {0xC8000000u, 257}, {0xC2FF0000u, 257},
  };
  for (const auto& c : cases)
  {
    OdCmEntityColor color;
    color.setColor(c.packed);
    EXPECT_EQ(color.colorIndex(), c.index) << std::hex << c.packed;
  }
}

// 0 maps to by block, 256 to by layer and 257 to none. Any other index is kept as an ACI colour.
TEST(CmEntityColor, SettingAnIndexPicksTheMethod)
{
  OdCmEntityColor c;
  c.setColorIndex(0);
  EXPECT_TRUE(c.isByBlock());
  c.setColorIndex(256);
  EXPECT_TRUE(c.isByLayer());
  c.setColorIndex(257);
  EXPECT_TRUE(c.isNone());
  c.setColorIndex(42);
  EXPECT_TRUE(c.isByACI());
  EXPECT_EQ(c.colorIndex(), 42);
}
