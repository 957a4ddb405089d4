// Raster images and wipeouts, registered by the raster image module "ISM".
#include "DbClassMembers.h"
#include "DbRasterImage.h"
#include "RxDynamicModule.h"

DB_MODULE_CONS_DEFINE_MEMBERS(OdDbRasterImage, OdDbEntity)
DB_MODULE_CONS_DEFINE_MEMBERS(OdDbWipeout, OdDbRasterImage)

namespace
{
void initRasterModule()
{
  OdDbRasterImage::rxInit();
  OdDbWipeout::rxInit();
}

void uninitRasterModule()
{
  OdDbWipeout::rxUninit();
  OdDbRasterImage::rxUninit();
}

const bool g_rasterModuleKnown = (odrxRegisterStaticModule(L"ISM", &initRasterModule, &uninitRasterModule), true);
}  // namespace

OdInt8 OdDbRasterImage::brightness() const
{
  assertReadEnabled();
  return m_brightness;
}

void OdDbRasterImage::setBrightness(OdInt8 brightness)
{
  assertWriteEnabled();
  m_brightness = brightness;
}

OdInt8 OdDbRasterImage::contrast() const
{
  assertReadEnabled();
  return m_contrast;
}

void OdDbRasterImage::setContrast(OdInt8 contrast)
{
  assertWriteEnabled();
  m_contrast = contrast;
}

OdInt8 OdDbRasterImage::fade() const
{
  assertReadEnabled();
  return m_fade;
}

void OdDbRasterImage::setFade(OdInt8 fade)
{
  assertWriteEnabled();
  m_fade = fade;
}

OdResult OdDbRasterImage::transformBy(const OdGeMatrix3d&)
{
  assertWriteEnabled();
  return eOk;
}

void OdDbRasterImage::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* source = static_cast<const OdDbRasterImage*>(pSource);
  m_brightness = source->m_brightness;
  m_contrast = source->m_contrast;
  m_fade = source->m_fade;
}
