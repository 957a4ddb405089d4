// The graphics system's device and its vectorizing views: a device makes its views through its view factory,
// holds the drawables to draw and, on update, lets each view draw them through its vectorizer.
#ifndef OD_GS_BASE_VECTORIZE_H
#define OD_GS_BASE_VECTORIZE_H

#include <vector>

#include "CmPalette.h"
#include "GiBaseVectorizer.h"
#include "GsViewImpl.h"

class OdGsBaseVectorizeDevice;

// A view joined with its vectorizer.
class OdGsBaseVectorizeViewDef : public OdGsViewImpl, public OdGiBaseVectorizer
{
public:
  void init(OdGsBaseVectorizeDevice* device) { m_device = device; }
  OdGsBaseVectorizeDevice* device() const { return m_device; }
  // Takes world to eye from the view and draws every drawable of the device.
  virtual void updateViewport();
  bool regenAbort() const override { return false; }

private:
  OdGsBaseVectorizeDevice* m_device = nullptr;
};
typedef OdSmartPtr<OdGsBaseVectorizeViewDef> OdGsBaseVectorizeViewDefPtr;

class OdGsDevice : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGsDevice);
  virtual int numViews() const = 0;
  virtual OdGsView* viewAt(int index) = 0;
  // Every view's viewport becomes the rectangle.
  virtual void onSize(const OdGsDCRect& outputRect) = 0;
  // Draws every view that is out of date; the rectangle is not used.
  virtual void update(OdGsDCRect* updatedRect = nullptr) = 0;
  virtual void invalidate() = 0;
  virtual void setBackgroundColor(ODCOLORREF color) = 0;
  virtual void setLogicalPalette(const ODCOLORREF* palette, int numColors) = 0;
};
typedef OdSmartPtr<OdGsDevice> OdGsDevicePtr;

class OdGsBaseVectorizeDevice : public OdGsDevice
{
public:
  // The view factory.
  virtual OdGsBaseVectorizeViewDefPtr createView() = 0;
  void addView(OdGsBaseVectorizeViewDef* view) { m_views.push_back(OdGsBaseVectorizeViewDefPtr(view)); }
  void addDrawable(OdGiDrawable* drawable) { m_drawables.push_back(OdGiDrawablePtr(drawable)); }
  const std::vector<OdGiDrawablePtr>& drawables() const { return m_drawables; }

  int numViews() const override { return static_cast<int>(m_views.size()); }
  OdGsView* viewAt(int index) override;
  void onSize(const OdGsDCRect& outputRect) override;
  void update(OdGsDCRect* updatedRect = nullptr) override;
  void invalidate() override;
  void setBackgroundColor(ODCOLORREF color) override { m_background = color; }
  ODCOLORREF backgroundColor() const { return m_background; }
  void setLogicalPalette(const ODCOLORREF* palette, int numColors) override;
  const std::vector<ODCOLORREF>& logicalPalette() const { return m_palette; }

private:
  std::vector<OdGsBaseVectorizeViewDefPtr> m_views;
  std::vector<OdGiDrawablePtr> m_drawables;
  ODCOLORREF m_background = 0;
  std::vector<ODCOLORREF> m_palette;
};

#endif
