// OdModelerGeometryImpl: the modeler geometry that also draws its body and runs the B-rep modeler's operations.
#ifndef MODELER_GEOMETRY_IMPL_H
#define MODELER_GEOMETRY_IMPL_H

#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"

class OdModelerGeometryImpl : public OdModelerGeometryNRImpl
{
public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryImpl);

  OdResult getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >& silhouettes) const override;
  OdResult booleanOperationToResult(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                                    int otherKind, OdSmartPtr<OdModelerGeometry>& pResult,
                                    OdArray<OdDbEntityPtr>* pResultEntities) override;
  OdResult booleanOperation(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                            int otherKind) override;
  OdResult generateSectionGeometry(SectionGeometryRequest& request, OdDbEntity* pEntity,
                                   bool* pFlag = nullptr) override;
  // The area of a region (body kind 3) from its loops; 3 for other bodies.
  OdResult getRegionProperties(double& area) const override;
};

#endif
