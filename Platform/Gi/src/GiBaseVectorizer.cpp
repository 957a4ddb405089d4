// The vectorizer's world draw: primitives to output coordinates, traits in effect per primitive.
#include "GiBaseVectorizer.h"

#include <vector>

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)

bool OdGiDrawable::worldDraw(OdGiWorldDraw*) const { return true; }

// A null drawable draws nothing.
void OdGiBaseVectorizer::draw(const OdGiDrawable* drawable)
{
  if (!drawable)
    return;
  // Before each drawable the colour goes back to by-layer and the transparency to its default, so
  // one drawable's traits never carry into the next. The colour goes through the base setter, so
  // no onTraitsModified fires for this reset.
  OdGiWorldDraw_Dummy::setTrueColor(OdCmEntityColor(OdCmEntityColor::kByLayer));
  m_transparency = OdCmTransparency();
  drawable->worldDraw(this);
}

// The colour is stored in the base first, so onTraitsModified already sees the new value.
void OdGiBaseVectorizer::setTrueColor(const OdCmEntityColor& color)
{
  OdGiWorldDraw_Dummy::setTrueColor(color);
  onTraitsModified();
}

void OdGiBaseVectorizer::setTransparency(const OdCmTransparency& transparency)
{
  m_transparency = transparency;
  onTraitsModified();
}

// The rightmost matrix applies first: model to world, then world to eye, then eye to output.
OdGeMatrix3d OdGiBaseVectorizer::toOutput() const
{
  return m_eyeToOutput * m_worldToEye * getModelToWorldTransform();
}

// Called just before each primitive is handed on, so the destination gets the traits that were
// current when that primitive was emitted.
void OdGiBaseVectorizer::takeTraits()
{
  m_effective.setTrueColor(trueColor());
  m_effective.setTransparency(m_transparency);
}

void OdGiBaseVectorizer::shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                               const OdInt32* faceList, const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
                               const OdGiVertexData* pVertexData)
{
  // Without a destination the primitive is dropped.
  if (!m_destination)
    return;
  const OdGeMatrix3d transform = toOutput();
  std::vector<OdGePoint3d> points;
  if (vertexList)
    for (OdInt32 i = 0; i < numVertices; ++i)
      points.push_back(OdGePoint3d(vertexList[i]).transformBy(transform));
  // Normals turn with the geometry; one scale on every axis keeps them normal to it.
  OdGiFaceData faces;
  std::vector<OdGeVector3d> normals;
  // The copy keeps every pointer the caller gave; only the normals are swapped for transformed
  // ones.
  if (pFaceData)
  {
    faces = *pFaceData;
    if (pFaceData->normals() && faceList)
    {
      // There is one normal per face-list entry, holes included, and at skips each entry's count
      // word plus its indices. With {3,0,1,2, -3,4,5,6}, entry 0 is at 0 and entry 1 is at 4,
      // after which at reaches 8 and the loop ends.
      for (OdInt32 at = 0, entry = 0; at < faceListSize; ++entry)
      {
        OdGeVector3d normal = pFaceData->normals()[entry];
        normal.transformBy(transform);
        if (!normal.isZeroLength())
          normal.normalize();
        normals.push_back(normal);
        at += (faceList[at] < 0 ? -faceList[at] : faceList[at]) + 1;
      }
      faces.setNormals(normals.data());
    }
  }
  takeTraits();
  // Only the points and the face normals are transformed; the face list, edge data and vertex data
  // pass through unchanged.
  m_destination->shellProc(numVertices, vertexList ? points.data() : nullptr, faceListSize, faceList, pEdgeData,
                           pFaceData ? &faces : nullptr, pVertexData);
}

void OdGiBaseVectorizer::polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d*, OdGsMarker)
{
  if (!m_destination || !vertexList)
    return;
  const OdGeMatrix3d transform = toOutput();
  std::vector<OdGePoint3d> points;
  for (OdInt32 i = 0; i < numVertices; ++i)
    points.push_back(OdGePoint3d(vertexList[i]).transformBy(transform));
  takeTraits();
  m_destination->polylineProc(numVertices, points.data());
}
