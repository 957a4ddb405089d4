// MvModelerGeometryImpl: the implementation object of an MvModelerGeometry; pushes every attached body to the host.
#ifndef MV_MODELER_GEOMETRY_IMPL_H
#define MV_MODELER_GEOMETRY_IMPL_H

#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"
#include "RxObjectImpl.h"

class MvModelerGeometry;

class MvModelerGeometryImpl : public OdModelerGeometryNRImpl
{
public:
  ODRX_HEAP_OPERATORS();

  // A new implementation for the owner, with one reference; throws std::bad_alloc when memory runs out.
  static MvModelerGeometryImpl* create(MvModelerGeometry* pOwner);
  ~MvModelerGeometryImpl() override;

  // A plain counter: an implementation is used under its owner's discipline.
  void addReference() override;
  void releaseReference() override;
  OdUInt32 numRefs() const override;

  OdResult in(OdStreamBuf* pStream, int* pTypeVer = nullptr, bool standardSaveFlag = true) override;
  OdResult out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag = true) const override;
  OdResult getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >& silhouettes) const override;
  OdResult booleanOperationToResult(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                                    int otherKind, OdSmartPtr<OdModelerGeometry>& pResult,
                                    OdArray<OdDbEntityPtr>* pResultEntities) override;
  OdResult booleanOperation(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                            int otherKind) override;
  bool getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >& curves) const override;
  OdResult generateSectionGeometry(SectionGeometryRequest& request, OdDbEntity* pEntity,
                                   bool* pFlag = nullptr) override;
  // Attaches the file; when pushing to the host, hands the body over as a stream and keeps none.
  void setAcisFile(ACIS::File* pFile) override;

  // Positions 174 to 176: nothing calls them; each releases its smart pointer.
  virtual OdResult reserved174(OdUInt64 value, int kind, OdRxObjectPtr pObject);
  virtual OdResult reserved175(int kind, OdRxObjectPtr pObject, OdUInt64 value);
  virtual OdResult reserved176(int kind, OdRxObjectPtr pObject);

  // The version of the held body, else the one the host reports for the stored body.
  int getStoredStreamVersion();

  MvModelerGeometry* m_pOwner;
  bool m_bPushToHost = true;
  int m_nRefCount = 1;

private:
  explicit MvModelerGeometryImpl(MvModelerGeometry* pOwner) : m_pOwner(pOwner) {}
};

#endif
