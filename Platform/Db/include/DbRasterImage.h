// Raster images and wipeouts, the classes of the raster image module "ISM": until that module is loaded they
// are not registered (desc() null, createObject throws eNotInitializedYet).
#ifndef OD_DB_RASTER_IMAGE_H
#define OD_DB_RASTER_IMAGE_H

#include "DbEntity.h"

// Brightness, contrast and fade are kept as signed 8-bit values, any value accepted, as stored drawings may
// hold any; a new image has brightness 50, contrast 50 and fade 0. No image definition, place or clip boundary
// is kept: the image carries the entity's properties and these settings, and a transformation has nothing
// else to move.
class OdDbRasterImage : public OdDbEntity
{
public:
  ODRX_DECLARE_MEMBERS(OdDbRasterImage);

  OdInt8 brightness() const;
  void setBrightness(OdInt8 brightness);
  OdInt8 contrast() const;
  void setContrast(OdInt8 contrast);
  OdInt8 fade() const;
  void setFade(OdInt8 fade);

  OdResult transformBy(const OdGeMatrix3d& xform) override;
  void copyFrom(const OdRxObject* pSource) override;

private:
  OdInt8 m_brightness = 50;
  OdInt8 m_contrast = 50;
  OdInt8 m_fade = 0;
};

typedef OdSmartPtr<OdDbRasterImage> OdDbRasterImagePtr;

// A wipeout: an image that masks what lies under it.
class OdDbWipeout : public OdDbRasterImage
{
public:
  ODRX_DECLARE_MEMBERS(OdDbWipeout);
};

typedef OdSmartPtr<OdDbWipeout> OdDbWipeoutPtr;

#endif
