// The capturing device of the mesh export: every shell that reaches its geometry simplifier while it captures
// becomes one call of the host's mesh callback, tagged with the entity being drawn.
#pragma once

#include <vector>

#include "GiGeometrySimplifier.h"
#include "GsBaseVectorize.h"
#include "IfcData/IfcData.h"
#include "frontend/HostRows.h"

namespace ODAIFC {

class IfcUnderlayView;

class IfcUnderlayDevice : public OdGsBaseVectorizeDevice, public OdGiGeometrySimplifier {
 public:
  IfcUnderlayView* currentView = nullptr;  // the view made last; not owned
  IFCDATA::MeshCallback callback = nullptr;
  bool capturing = false;
  void* user = nullptr;
  OdUInt64 currentProductId = 0;  // handle of the entity whose drawing began last
  double viewDivisor = 1.0;

  OdGsBaseVectorizeViewDefPtr createView() override { return makeUnderlayView(); }
  // The view factory: a view whose output is this device's simplifier.
  OdGsBaseVectorizeViewDefPtr makeUnderlayView();

  void polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr,
                    const OdGeVector3d* extrusion = nullptr, OdGsMarker baseSubEntMarker = -1) override;
  void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* edgeData = nullptr, const OdGiFaceData* faceData = nullptr,
                 const OdGiVertexData* vertexData = nullptr) override;
  // Lines and polygons are not captured.
  void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override;
  void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* normal = nullptr) override;

 private:
  // The buffers handed to the host, kept from shell to shell so that their memory is reused.
  IfcFrontEnd::Rows vertices_, normals_;
  std::vector<long> faces_;
  std::vector<unsigned char> edges_;
};

// The view of the capturing device: a 1920 by 1080 viewport; the field given to setView is divided by the
// divisor; each drawable that is an IFC entity becomes the current product while the device captures, and
// whatever a drawable throws is dropped.
class IfcUnderlayView : public OdGsBaseVectorizeViewDef {
 public:
  IfcUnderlayView();
  double viewDivisor = 50.0;
  double fieldWidth = 1.0;
  double fieldHeight = 1.0;

  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
               double fieldWidth, double fieldHeight, Projection projection = kParallel) override;
  void updateViewport() override;
  void draw(const OdGiDrawable* drawable) override;
  void onTraitsModified() override {}

 private:
  IfcUnderlayDevice* underlay() const;
};

// The material of a shell from the traits in effect: colour bytes / 256, opacity alpha / 255 only for a
// transparency by alpha, else 1; style id 0.
IFCDATA::material MaterialOf(const OdGiSubEntityTraitsData& traits);

}  // namespace ODAIFC
