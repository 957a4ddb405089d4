// Drawing an IFC file through the graphics system: the drawing context of a file, the layout set-up that makes
// the device's view and hands it the file's products, and the default selection of representation contexts.
#ifndef OD_IFC_DRAWING_H
#define OD_IFC_DRAWING_H

#include "GsBaseVectorize.h"
#include "IfcFile.h"

class OdGiContextForIfcDatabase : public OdRxObject, public OdGiContext
{
public:
  ODRX_DECLARE_MEMBERS(OdGiContextForIfcDatabase);
  void setDatabase(OdIfcFile* file) { m_file = file; }
  OdRxObject* database() const override { return m_file.get(); }
  // Whether the graphics system keeps a model of what it drew; taken and kept, nothing more here.
  void enableGsModel(bool enable) { m_gsModel = enable; }
  bool useGsModel() const { return m_gsModel; }
  void setPaletteBackground(ODCOLORREF background) { m_background = background; }
  ODCOLORREF paletteBackground() const { return m_background; }

private:
  OdIfcFilePtr m_file;
  bool m_gsModel = false;
  ODCOLORREF m_background = 0;
};
typedef OdSmartPtr<OdGiContextForIfcDatabase> OdGiContextForIfcDatabasePtr;

// The device the layout set-up answers: it forwards to the device it was made over.
class OdGsIfcLayoutHelper : public OdGsDevice
{
public:
  void attach(OdGsBaseVectorizeDevice* device) { m_device = device; }
  int numViews() const override { return m_device->numViews(); }
  OdGsView* viewAt(int index) override { return m_device->viewAt(index); }
  void onSize(const OdGsDCRect& outputRect) override { m_device->onSize(outputRect); }
  void update(OdGsDCRect* updatedRect = nullptr) override { m_device->update(updatedRect); }
  void invalidate() override { m_device->invalidate(); }
  void setBackgroundColor(ODCOLORREF color) override { m_device->setBackgroundColor(color); }
  void setLogicalPalette(const ODCOLORREF* palette, int numColors) override
  {
    m_device->setLogicalPalette(palette, numColors);
  }

private:
  OdSmartPtr<OdGsBaseVectorizeDevice> m_device;
};

namespace OdIfcGsManager
{
// Makes one view through the device's view factory, in the context, and gives the device every product of the
// context's file that has geometry, as an IFC entity drawable, in id order. A device that does not vectorize
// throws OdError_NotThatKindOfClass.
OdRxObjectPtr setupActiveLayoutViews(OdGsDevice* device, OdGiContextForIfcDatabase* context);
}

namespace OdIfc
{
namespace Utils
{
// The file's 3D "Model" representation contexts and their subcontexts.
OdArray<OdDAIObjectId> getDefaultRepresentationContextsSelection(const OdIfcFile* file, bool onlyModel = true);
}
}

#endif
