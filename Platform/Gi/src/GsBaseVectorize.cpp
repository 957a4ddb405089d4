// The graphics system's vectorizing device and views.
#include "GsBaseVectorize.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdGsDevice, OdRxObject)

void OdGsBaseVectorizeViewDef::updateViewport()
{
  // The camera is read before drawing, so every primitive uses the view's current world-to-eye
  // transform.
  setWorldToEyeTransform(worldToEyeMatrix());
  // A view without a device draws nothing but is still marked valid.
  if (m_device)
    for (const OdGiDrawablePtr& drawable : m_device->drawables())
      draw(drawable.get());
  setValid(true);
}

OdGsView* OdGsBaseVectorizeDevice::viewAt(int index)
{
  // An out-of-range index throws eInvalidIndex rather than returning null.
  if (index < 0 || index >= numViews())
    throw OdError(eInvalidIndex);
  return m_views[static_cast<size_t>(index)].get();
}

void OdGsBaseVectorizeDevice::onSize(const OdGsDCRect& outputRect)
{
  // Every view gets the same whole rectangle.
  for (const auto& view : m_views)
    view->setViewport(OdGsDCRectDouble(outputRect));
}

void OdGsBaseVectorizeDevice::update(OdGsDCRect*)
{
  // Only views that are not valid are drawn again.
  for (const auto& view : m_views)
    if (!view->isValid())
      view->updateViewport();
}

void OdGsBaseVectorizeDevice::invalidate()
{
  for (const auto& view : m_views)
    view->invalidate();
}

void OdGsBaseVectorizeDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors)
{
  // A null palette or a count of zero or less leaves the palette empty.
  m_palette.assign(palette, palette + (palette && numColors > 0 ? numColors : 0));
}
