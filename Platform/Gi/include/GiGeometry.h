// The geometry a drawable draws into, and the traits it draws with.
#ifndef OD_GI_GEOMETRY_H
#define OD_GI_GEOMETRY_H

#include "CmColorBase.h"
#include "CmTransparency.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"
#include "GiMaterial.h"
#include "GiPrimitiveData.h"
#include "OdaCommon.h"

class OdDbStub;
class OdGeCircArc3d;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;

namespace OdGiArcType
{
enum
{
  kOdGiArcSimple = 0,
  kOdGiArcSector = 1,
  kOdGiArcChord = 2
};
}

// Traits of what is drawn next. Line weights are hundredths of a millimetre (negative: by layer, block, default).
class OdGiSubEntityTraits
{
public:
  virtual ~OdGiSubEntityTraits() = default;
  virtual void setTrueColor(const OdCmEntityColor& color) = 0;
  virtual OdCmEntityColor trueColor() const = 0;
  virtual void setMaterial(OdDbStub* materialId) = 0;
  virtual OdDbStub* material() const = 0;
  // The mapper is copied when given; null clears it.
  virtual void setMapper(const OdGiMapper* pMapper) = 0;
  virtual const OdGiMapper* mapper() const = 0;
  virtual void setSelectionMarker(OdGsMarker marker) = 0;
  virtual OdGsMarker selectionMarker() const = 0;
  virtual void setLineWeight(int lineWeight) = 0;
  virtual int lineWeight() const = 0;
  // Kept by the traits that draw it; others take it and answer by layer.
  virtual void setTransparency(const OdCmTransparency& transparency) {}
  virtual OdCmTransparency transparency() const { return OdCmTransparency(); }
};

// Primitives in model coordinates, placed by the model transforms pushed so far.
class OdGiGeometry
{
public:
  virtual ~OdGiGeometry() = default;
  // A face list is a count n then n vertex indices per face; a negative count is a hole of the face before.
  virtual void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
                     const OdGiEdgeData* pEdgeData = nullptr, const OdGiFaceData* pFaceData = nullptr,
                     const OdGiVertexData* pVertexData = nullptr) = 0;
  virtual void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal = nullptr,
                        OdGsMarker baseSubEntMarker = -1) = 0;
  virtual void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) = 0;
  virtual void circularArc(const OdGePoint3d& start, const OdGePoint3d& point, const OdGePoint3d& end,
                           int arcType = OdGiArcType::kOdGiArcSimple) = 0;
  virtual void ellipArc(const OdGeEllipArc3d& ellipArc, const OdGePoint3d* endPointOverrides = nullptr,
                        int arcType = OdGiArcType::kOdGiArcSimple) = 0;
  virtual void nurbs(const OdGeNurbCurve3d& nurbsCurve) = 0;
  virtual void pushModelTransform(const OdGeMatrix3d& xfm) = 0;
  virtual void popModelTransform() = 0;
  virtual OdGeMatrix3d getModelToWorldTransform() const = 0;
  virtual OdGeMatrix3d getWorldToModelTransform() const = 0;
};

typedef OdGiGeometry OdGiWorldGeometry;
typedef OdGiGeometry OdGiViewportGeometry;

#endif
