// The 256-entry logical palette that drawing uses, for a given background colour.
#ifndef OD_CM_PALETTE_H
#define OD_CM_PALETTE_H

#include "OdaCommon.h"

// A colour as Windows packs it: 0x00BBGGRR.
typedef OdUInt32 ODCOLORREF;
#define ODRGB(r, g, b) (ODCOLORREF(OdUInt8(r)) | (ODCOLORREF(OdUInt8(g)) << 8) | (ODCOLORREF(OdUInt8(b)) << 16))
#define ODGETRED(c) OdUInt8((c) & 0xFF)
#define ODGETGREEN(c) OdUInt8(((c) >> 8) & 0xFF)
#define ODGETBLUE(c) OdUInt8(((c) >> 16) & 0xFF)

// The standard palette, entry 7 (the foreground) black on a light background and white on a dark one; the
// background is given as 0x00RRGGBB. Our rule for light: the mean of its three channels is above half.
const ODCOLORREF* odcmAcadPalette(ODCOLORREF background);

#endif
