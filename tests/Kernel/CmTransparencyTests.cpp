// OdCmTransparency's 32-bit form: method in the top byte, alpha in the low byte.
#include <gtest/gtest.h>

#include "CmTransparency.h"

TEST(CmTransparency, ThirtyTwoBitFormHoldsMethodAndAlpha) {
  EXPECT_EQ(OdCmTransparency(OdUInt8(127)).serializeOut(), 0x0200007Fu);
  EXPECT_EQ(OdCmTransparency().serializeOut(), 0x000000FFu);
  EXPECT_EQ(OdCmTransparency(OdCmTransparency::kByBlock).serializeOut(), 0x010000FFu);
  OdCmTransparency read;
  read.serializeIn(0x0200003Fu);
  EXPECT_TRUE(read.isByAlpha());
  EXPECT_EQ(read.alpha(), 0x3F);
  read.serializeIn(0x0700003Fu);
  EXPECT_TRUE(read.isByLayer());
}
