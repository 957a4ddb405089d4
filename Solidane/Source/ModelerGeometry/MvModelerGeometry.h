// MvModelerGeometry: the exported modeler geometry that the host derives from; it owns an MvModelerGeometryImpl
// and stores the body on the host as an SAB stream.
#ifndef MV_MODELER_GEOMETRY_H
#define MV_MODELER_GEOMETRY_H

#include "ModelerGeometry.h"
#include "OdMutex.h"
#include "OdStreamBuf.h"
#include "RxObjectImpl.h"
#include "SolidaneExport.h"

class MvModelerGeometryImpl;
class OdModelerGeometryNRImpl;

class SOLIDANE_EXPORT MvModelerGeometry : public OdModelerGeometry
{
public:
  ODRX_DECLARE_MEMBERS(MvModelerGeometry);
  ODRX_HEAP_OPERATORS();

  // Serializes the stream, conversion and cache operations of every instance; re-entrant for its thread.
  static CRITICAL_SECTION m_CriticalSection;

  MvModelerGeometry();
  ~MvModelerGeometry() override;

  OdResult convertTo(const OdArray<OdArray<EdgeCurvePair> >& edges, const OdArray<OdGeNurbSurface>& surfaces,
                     const OdArray<OdCmEntityColor>& colors, const OdArray<OdDbStub*>& materials,
                     const OdArray<bool>& hasColor, const OdArray<bool>& hasMaterial, OdDbEntity* pTarget) override;
  OdResult convertTo(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                     const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData, OdArray<bool>& faceHasColor,
                     OdArray<bool>& faceHasMaterial, OdDbEntity* pTarget) override;
  // The host supplies the edge curves of its body.
  bool getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >& curves) const override = 0;

  // Positions 165 to 171.
  // The version of the held body, else of the body stored on the host; 0xFFFFFF without an implementation.
  virtual int getStoredStreamVersion() const;
  // Implemented by the host; nothing here calls it.
  virtual OdResult reserved166() = 0;
  // The same conversion as the points-and-faces convertTo.
  virtual OdResult convertToSurface(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                                    const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData,
                                    OdArray<bool>& faceHasColor, OdArray<bool>& faceHasMaterial, OdDbEntity* pTarget);
  // The host keeps the body data (the stream is at its start); true when it took it. The bool starts false.
  virtual bool setStreamData(OdStreamBuf* pStream, int typeVer, bool* pFlag) = 0;
  // The host hands back the stored body data, positioned at its start.
  virtual OdStreamBufPtr getStreamData(int reserved) const = 0;
  virtual int getStreamDataVersion() const = 0;
  virtual void streamDataChanged() = 0;

protected:
  OdResult in(OdStreamBuf* pStream, int* pTypeVer = nullptr, bool standardSaveFlag = true) override;
  OdResult out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag = true) const override;
  OdResult setMaterialResolver(const OdMaterialResolver* pResolver) override;
  // The implementation's own write straight into the caller's stream, without borrowing a body from the host.
  OdResult edgeOut(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag = true) const;
  void purgeCacheData();
  MvModelerGeometryImpl* modeler() const { return m_pModelerGeometry; }
  static void lock();
  static void unlock();

private:
  friend class MvModelerGeometryCreator;
  friend class MvModelerGeometryCreatorImpl;
  friend class MvBrepBuilder;
  friend OdModelerGeometryNRImpl* acisBodyHolder(OdModelerGeometry* pGeometry);

  MvModelerGeometryImpl* m_pModelerGeometry = nullptr;
};

typedef OdSmartPtr<MvModelerGeometry> MvModelerGeometryPtr;

// The object that keeps the ACIS body of a geometry: the geometry itself when it is an OdModelerGeometryNRImpl,
// the implementation of an MvModelerGeometry; null for other geometries and for null.
OdModelerGeometryNRImpl* acisBodyHolder(OdModelerGeometry* pGeometry);

#endif
