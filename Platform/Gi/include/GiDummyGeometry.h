// OdGiWorldDraw_Dummy: a draw that is its own traits, geometry and context and draws nothing; OdGiCaptureDraw keeps
// what is drawn into it.
#ifndef OD_GI_DUMMY_GEOMETRY_H
#define OD_GI_DUMMY_GEOMETRY_H

#include "GiCommonDraw.h"
#include "Ge/GePoint3dArray.h"
#include "OdArray.h"

#include <memory>
#include <vector>

// Traits are kept (a new draw: no colour (method 200), no material, no mapper, marker 0, line weight by layer);
// primitives are dropped; model transforms are stacked; the context has no database; deviations are 0.
class OdGiWorldDraw_Dummy : public OdGiWorldDraw, public OdGiGeometry, public OdGiSubEntityTraits, public OdGiContext
{
public:
  OdGiWorldDraw_Dummy();

  OdGiGeometry& rawGeometry() const override { return *const_cast<OdGiWorldDraw_Dummy*>(this); }
  OdGiWorldGeometry& geometry() const override { return *const_cast<OdGiWorldDraw_Dummy*>(this); }
  OdGiSubEntityTraits& subEntityTraits() const override { return *const_cast<OdGiWorldDraw_Dummy*>(this); }
  OdGiContext* context() const override { return const_cast<OdGiWorldDraw_Dummy*>(this); }
  double deviation(OdGiDeviationType type, const OdGePoint3d& point) const override { return 0.0; }
  OdRxObject* database() const override { return nullptr; }

  void setTrueColor(const OdCmEntityColor& color) override { m_color = color; }
  OdCmEntityColor trueColor() const override { return m_color; }
  void setMaterial(OdDbStub* materialId) override { m_material = materialId; }
  OdDbStub* material() const override { return m_material; }
  void setMapper(const OdGiMapper* pMapper) override;
  const OdGiMapper* mapper() const override { return m_pMapper.get(); }
  void setSelectionMarker(OdGsMarker marker) override { m_marker = marker; }
  OdGsMarker selectionMarker() const override { return m_marker; }
  void setLineWeight(int lineWeight) override { m_lineWeight = lineWeight; }
  int lineWeight() const override { return m_lineWeight; }

  void shell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
             const OdGiVertexData*) override {}
  void polyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdGsMarker) override {}
  void circle(const OdGePoint3d&, double, const OdGeVector3d&) override {}
  void circularArc(const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&, int) override {}
  void ellipArc(const OdGeEllipArc3d&, const OdGePoint3d*, int) override {}
  void nurbs(const OdGeNurbCurve3d&) override {}
  void pushModelTransform(const OdGeMatrix3d& xfm) override;
  void popModelTransform() override;
  OdGeMatrix3d getModelToWorldTransform() const override;
  OdGeMatrix3d getWorldToModelTransform() const override;

private:
  OdCmEntityColor m_color;
  OdDbStub* m_material = nullptr;
  std::unique_ptr<OdGiMapper> m_pMapper;
  OdGsMarker m_marker = 0;
  int m_lineWeight = -1;
  std::vector<OdGeMatrix3d> m_transforms;
};

// Keeps every shell and curve with the traits in effect, in world coordinates; its database and deviation are
// settable.
class OdGiCaptureDraw : public OdGiWorldDraw_Dummy
{
public:
  struct Shell
  {
    OdGePoint3dArray vertices;
    OdArray<OdInt32> faces;
    OdCmEntityColor color;
    OdDbStub* material;
    bool hasMapper;
    OdGsMarker marker;
  };
  // Polylines, circles, arcs and NURBS curves as points along them (ends included), with the traits in effect.
  struct Curve
  {
    OdGePoint3dArray points;
    OdGsMarker marker;
    int kind;  // 0 polyline, 1 circle, 2 arc, 3 elliptical arc, 4 NURBS
    int lineWeight;
    OdCmEntityColor color;
  };

  std::vector<Shell> shells;
  std::vector<Curve> curves;
  OdRxObject* pDatabase = nullptr;
  double deviationValue = 0.0;

  OdRxObject* database() const override { return pDatabase; }
  double deviation(OdGiDeviationType type, const OdGePoint3d& point) const override { return deviationValue; }
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) override;
  void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal,
                OdGsMarker baseSubEntMarker) override;
  void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void circularArc(const OdGePoint3d& start, const OdGePoint3d& point, const OdGePoint3d& end, int arcType) override;
  void ellipArc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d* endPointOverrides, int arcType) override;
  void nurbs(const OdGeNurbCurve3d& nurbsCurve) override;

private:
  void addCurve(OdGePoint3dArray points, int kind);
};

// A viewport draw whose geometry, traits and context are those of a capturing draw; the view's direction and
// projection are set by the caller.
class OdGiCaptureViewportDraw : public OdGiViewportDraw, public OdGiViewport
{
public:
  OdGiCaptureDraw capture;
  OdGeVector3d viewDirection{0.0, 0.0, -1.0};
  bool perspective = false;

  OdGiGeometry& rawGeometry() const override { return capture.rawGeometry(); }
  OdGiSubEntityTraits& subEntityTraits() const override { return capture.subEntityTraits(); }
  OdGiContext* context() const override { return capture.context(); }
  double deviation(OdGiDeviationType type, const OdGePoint3d& point) const override
  {
    return capture.deviation(type, point);
  }
  OdGiViewport& viewport() const override { return *const_cast<OdGiCaptureViewportDraw*>(this); }
  OdGiViewportGeometry& geometry() const override { return capture.geometry(); }
  OdGeVector3d viewDir() const override { return viewDirection; }
  bool isPerspective() const override { return perspective; }
};

#endif
