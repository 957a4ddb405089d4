// The capturing device's shell capture.
#include "OdaIfcBackend/UnderlayDevice.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "IfcEntity.h"
#include "RxObjectImpl.h"

namespace ODAIFC {

// Channels are unpacked from the packed true colour: red from bits 16 to 23, green from bits 8 to
// 15, blue from bits 0 to 7. For example, 0x00FF8000 gives r = 255/256, g = 128/256 and b = 0. The
// top byte of the serialized transparency selects its method. Only by-alpha uses the low byte as
// opacity; any other method leaves a = 1.
IFCDATA::material MaterialOf(const OdGiSubEntityTraitsData& traits) {
  const OdUInt32 c = traits.trueColor().color();
  const OdUInt32 t = traits.transparency().serializeOut();
  IFCDATA::material material{};
  material.r = ((c >> 16) & 0xFF) / 256.0;
  material.g = ((c >> 8) & 0xFF) / 256.0;
  material.b = (c & 0xFF) / 256.0;
  material.a = (t >> 24) == OdCmTransparency::kByAlpha ? (t & 0xFF) / 255.0 : 255.0 / 255.0;
  material.id = 0;
  return material;
}

// kOdRxObjAttach makes the smart pointer take over the new object's initial reference instead of
// adding one. setDestGeometry(this) sends the view's output into this device's simplifier, which
// is how shells reach shellProc. The device's divisor replaces the view's default of 50.
OdGsBaseVectorizeViewDefPtr IfcUnderlayDevice::makeUnderlayView() {
  OdSmartPtr<IfcUnderlayView> view(new OdRxObjectImpl<IfcUnderlayView>, kOdRxObjAttach);
  currentView = view.get();
  view->init(this);
  view->setDestGeometry(this);
  view->viewDivisor = viewDivisor;
  return OdGsBaseVectorizeViewDefPtr(view.get());
}

IfcUnderlayView::IfcUnderlayView() {
  setViewport(OdGsDCRectDouble(OdGePoint2d(0, 0), OdGePoint2d(1920, 1080)));
}

IfcUnderlayDevice* IfcUnderlayView::underlay() const { return dynamic_cast<IfcUnderlayDevice*>(device()); }

// The field is stored as given, but the base view gets it divided by viewDivisor. For example, a
// 100 by 50 field with divisor 50 is set as 2 by 1.
void IfcUnderlayView::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                              double width, double height, Projection projection) {
  fieldWidth = width;
  fieldHeight = height;
  OdGsBaseVectorizeViewDef::setView(position, target, upVector, width / viewDivisor, height / viewDivisor,
                                    projection);
}

// The device's draw context is pointed at this view first, so the traits shellProc reads through
// drawContext() come from it. Then the output transform is set to the eye-to-screen matrix.
void IfcUnderlayView::updateViewport() {
  if (IfcUnderlayDevice* device = underlay()) device->setDrawContext(this);
  setEyeToOutputTransform(eyeToScreenMatrix());
  OdGsBaseVectorizeViewDef::updateViewport();
}

// currentProductId changes only while capturing. Exceptions are swallowed so that one failing
// drawable does not end the drawing of those after it.
void IfcUnderlayView::draw(const OdGiDrawable* drawable) {
  IfcUnderlayDevice* device = underlay();
  // The product is not reset when its drawing ends: what is drawn later without an entity of its own goes with it.
  if (auto* entity = dynamic_cast<const OdIfc::OdIfcEntity*>(drawable))
    if (device && device->capturing) device->currentProductId = entity->id().getHandle();
  try {
    OdGsBaseVectorizeViewDef::draw(drawable);
  } catch (...) {
  }
}

void IfcUnderlayDevice::polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d*,
                                     const OdGeVector3d*, OdGsMarker) {
  // polylineOut does nothing, so polylines never reach the callback.
  polylineOut(numPoints, vertexList);
}

void IfcUnderlayDevice::shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                  const OdInt32* faceList, const OdGiEdgeData* edgeData,
                                  const OdGiFaceData* faceData, const OdGiVertexData* vertexData) {
  // Shells drawn before any entity has become the current product go to the base simplifier and
  // not to the host.
  if (!capturing) return;
  if (currentProductId == 0) {
    OdGiGeometrySimplifier::shellProc(numVertices, vertexList, faceListSize, faceList, edgeData, faceData, vertexData);
    return;
  }
  // A null vertex list or a negative count gives zero vertex rows.
  const size_t vertexCount = vertexList ? static_cast<size_t>(std::max(numVertices, 0)) : 0;
  // resize hands back the rows kept from the previous shell, reused in place.
  std::vector<std::vector<double>>& vertices = vertices_.resize(vertexCount);
  for (size_t i = 0; i < vertices.size(); ++i)
    IfcFrontEnd::Rows::set(vertices[i], vertexList[i].x, vertexList[i].y, vertexList[i].z);
  faces_.clear();
  size_t faceCount = 0, edgeCount = 0;
  if (faceList && faceListSize > 0) {
    // Each face in the list is a count followed by that many indices, and the count is taken by
    // its absolute value. For example, {3,0,1,2,-3,2,3,4} (size 8) gives 2 faces and 6 edges,
    // ending at at = 8.
    faces_.assign(faceList, faceList + faceListSize);
    // Counts that would run past the list are not counted: the data holds no more.
    for (OdInt32 at = 0; at < faceListSize;) {
      const OdInt32 length = std::abs(faceList[at]);
      if (at + length >= faceListSize) break;
      ++faceCount;
      edgeCount += static_cast<size_t>(length);
      at += length + 1;
    }
  }
  edges_.clear();
  // The visibility array is read as one flag per counted edge.
  if (edgeData && edgeData->visibility()) edges_.assign(edgeData->visibility(), edgeData->visibility() + edgeCount);
  const bool withNormals = faceData && faceData->normals();
  // One normal row per counted face, and none when the face data carries no normals.
  std::vector<std::vector<double>>& normals = normals_.resize(withNormals ? faceCount : 0);
  for (size_t i = 0; i < normals.size(); ++i) {
    const OdGeVector3d& n = faceData->normals()[i];
    IfcFrontEnd::Rows::set(normals[i], n.x, n.y, n.z);
  }
  // Without a draw context, the material comes from default traits.
  const IFCDATA::material material =
      drawContext() ? MaterialOf(drawContext()->effectiveTraits()) : MaterialOf(OdGiSubEntityTraitsData());
  if (callback)
    callback(numVertices, vertices, faces_, edges_, normals, material, static_cast<int>(currentProductId), user);
}

// Polyline and polygon output from the simplifier is dropped.
void IfcUnderlayDevice::polylineOut(OdInt32, const OdGePoint3d*) {}

void IfcUnderlayDevice::polygonOut(OdInt32, const OdGePoint3d*, const OdGeVector3d*) {}

}  // namespace ODAIFC
