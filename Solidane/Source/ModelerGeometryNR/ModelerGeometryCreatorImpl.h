// OdModelerGeometryCreatorImpl: the ACIS stream creator, reading streams into geometries and writing them back.
#ifndef MODELER_GEOMETRY_CREATOR_IMPL_H
#define MODELER_GEOMETRY_CREATOR_IMPL_H

#include "ModelerGeometryCreator.h"

class OdModelerGeometryCreatorImpl : public OdModelerGeometryCreator
{
public:
  ~OdModelerGeometryCreatorImpl() override = default;

  OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                         OdAuditInfo* pAuditInfo = nullptr, bool readFlag = true, bool fixOnRead = false,
                         int mode = 0) override;
  OdResult createSat(const OdArray<OdDbEntityPtr>& entities, OdStreamBuf* pStream, int typeVer,
                     bool writeFlag = true) override;
  OdResult createSat(const OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, int typeVer,
                     bool writeFlag = true) override;
  OdResult createFromCurves(const OdArray<OdDbCurve*>& curves, OdArray<OdModelerGeometryPtr>& models) override;
  OdResult initBrepBuilder(OdBrepBuilder& builder, BrepType type) override;

  // Position 17: the geometry that createModeler and createFromCurves fill; null in this class.
  virtual OdModelerGeometryPtr createModelerGeometry();
};

#endif
