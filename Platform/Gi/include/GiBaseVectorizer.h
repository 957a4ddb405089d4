// OdGiBaseVectorizer: the world draw that drawables draw into, which takes their primitives through the model
// transforms, world to eye and eye to output, updates the traits in effect and hands the primitives to the
// destination geometry simplifier.
#ifndef OD_GI_BASE_VECTORIZER_H
#define OD_GI_BASE_VECTORIZER_H

#include "GiConveyorContext.h"
#include "GiDrawable.h"
#include "GiDummyGeometry.h"
#include "GiGeometrySimplifier.h"

class OdGiBaseVectorizer : public OdGiWorldDraw_Dummy, public OdGiConveyorContext
{
public:
  void setDestGeometry(OdGiGeometrySimplifier* destination) { m_destination = destination; }
  OdGiGeometrySimplifier* destGeometry() const { return m_destination; }
  void setWorldToEyeTransform(const OdGeMatrix3d& transform) { m_worldToEye = transform; }
  void setEyeToOutputTransform(const OdGeMatrix3d& transform) { m_eyeToOutput = transform; }
  const OdGeMatrix3d& eyeToOutputTransform() const { return m_eyeToOutput; }
  void setContext(OdGiContext* context) { m_context = context; }
  OdGiContext* context() const override { return m_context ? m_context : OdGiWorldDraw_Dummy::context(); }

  // Starts the drawable with fresh traits (colour by layer, transparency by layer) and lets it draw.
  virtual void draw(const OdGiDrawable* drawable);
  // Called when a drawable changes a trait; the traits in effect are taken at each primitive, so this only
  // tells, and does nothing here.
  virtual void onTraitsModified() {}

  const OdGiSubEntityTraitsData& effectiveTraits() const override { return m_effective; }
  void setTrueColor(const OdCmEntityColor& color) override;
  void setTransparency(const OdCmTransparency& transparency) override;
  OdCmTransparency transparency() const override { return m_transparency; }

  // Shells and polylines reach the destination in output coordinates, normals turned with them; the other
  // curves are not drawn.
  void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
             const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
             const OdGiVertexData* pVertexData = nullptr) override;
  void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                OdGsMarker baseSubEntMarker = -1) override;

private:
  OdGeMatrix3d toOutput() const;
  void takeTraits();

  OdGiGeometrySimplifier* m_destination = nullptr;
  OdGiContext* m_context = nullptr;
  OdGeMatrix3d m_worldToEye;
  OdGeMatrix3d m_eyeToOutput;
  OdCmTransparency m_transparency;
  OdGiSubEntityTraitsData m_effective;
};

#endif
