// The do-nothing draw and the capturing draw.
#include "GiDummyGeometry.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeNurbCurve3d.h"

// Until a colour is set, trueColor reports kNone.
OdGiWorldDraw_Dummy::OdGiWorldDraw_Dummy() : m_color(OdCmEntityColor::kNone) {}

void OdGiWorldDraw_Dummy::setMapper(const OdGiMapper* pMapper)
{
  // The mapper is copied, so the caller's object need not outlive this call; null clears it.
  m_pMapper.reset(pMapper ? new OdGiMapper(*pMapper) : nullptr);
}

void OdGiWorldDraw_Dummy::pushModelTransform(const OdGeMatrix3d& xfm)
{
  // The new top is the current transform times xfm, so xfm applies first. Pushing A and then B
  // leaves A·B on top.
  m_transforms.push_back(getModelToWorldTransform() * xfm);
}

void OdGiWorldDraw_Dummy::popModelTransform()
{
  // A pop on an empty stack is ignored.
  if (!m_transforms.empty())
    m_transforms.pop_back();
}

OdGeMatrix3d OdGiWorldDraw_Dummy::getModelToWorldTransform() const
{
  // An empty stack means the identity.
  return m_transforms.empty() ? OdGeMatrix3d() : m_transforms.back();
}

OdGeMatrix3d OdGiWorldDraw_Dummy::getWorldToModelTransform() const
{
  return getModelToWorldTransform().inverse();
}

// Vertices are stored in world coordinates and the face list is copied as it is. Edge, face and
// vertex data are ignored, and the traits recorded are the ones in effect at the call.
void OdGiCaptureDraw::shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                            const OdInt32* faceList, const OdGiEdgeData*, const OdGiFaceData*, const OdGiVertexData*)
{
  Shell s;
  OdGeMatrix3d m = getModelToWorldTransform();
  for (OdInt32 i = 0; i < numVertices; ++i)
    s.vertices.push_back(m * vertexList[i]);
  for (OdInt32 i = 0; i < faceListSize; ++i)
    s.faces.push_back(faceList[i]);
  s.color = trueColor();
  s.material = material();
  s.hasMapper = mapper() != nullptr;
  s.marker = selectionMarker();
  shells.push_back(std::move(s));
}

void OdGiCaptureDraw::addCurve(OdGePoint3dArray points, int kind)
{
  // kind records which call produced the curve: 0 polyline, 1 circle, 2 three-point arc, 3
  // elliptical arc, 4 NURBS.
  curves.push_back(Curve{std::move(points), selectionMarker(), kind, lineWeight(), trueColor()});
}

void OdGiCaptureDraw::polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d*, OdGsMarker)
{
  OdGePoint3dArray points;
  OdGeMatrix3d m = getModelToWorldTransform();
  for (OdInt32 i = 0; i < numVertices; ++i)
    points.push_back(m * vertexList[i]);
  addCurve(std::move(points), 0);
}

namespace
{
// Each curve is sampled with 33 as the sample count, and the points are taken to world
// coordinates.
OdGePoint3dArray sampled(const OdGeCurve3d& curve, const OdGeMatrix3d& m)
{
  OdGePoint3dArray points;
  curve.getSamplePoints(33, points);
  for (OdGePoint3d& p : points)
    p = m * p;
  return points;
}
}  // namespace

void OdGiCaptureDraw::circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal)
{
  addCurve(sampled(OdGeCircArc3d(center, normal, radius), getModelToWorldTransform()), 1);
}

void OdGiCaptureDraw::circularArc(const OdGePoint3d& start, const OdGePoint3d& point, const OdGePoint3d& end, int)
{
  addCurve(sampled(OdGeCircArc3d(start, point, end), getModelToWorldTransform()), 2);
}

void OdGiCaptureDraw::ellipArc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d*, int)
{
  addCurve(sampled(ellipArc, getModelToWorldTransform()), 3);
}

void OdGiCaptureDraw::nurbs(const OdGeNurbCurve3d& nurbsCurve)
{
  addCurve(sampled(nurbsCurve, getModelToWorldTransform()), 4);
}
