// OdModelerGeometryCreator: the platform's factory of modeler geometries from ACIS streams and curves.
#ifndef OD_MODELER_GEOMETRY_CREATOR_H
#define OD_MODELER_GEOMETRY_CREATOR_H

#include "BrepType.h"
#include "ModelerGeometry.h"

class OdBrepBuilder;
class OdDbCurve;

// Sixteen operations in a fixed order: the eleven of OdRxObject, then these five.
class OdModelerGeometryCreator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryCreator);

  // Appends one geometry per body read from the stream.
  virtual OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                                 OdAuditInfo* pAuditInfo = nullptr, bool standardSaveFlag = true,
                                 bool fixOnRead = false, int mode = 0) = 0;
  // Writes the bodies of the entities, or of the geometries, into one stream.
  virtual OdResult createSat(const OdArray<OdDbEntityPtr>& entities, OdStreamBuf* pStream, int typeVer,
                             bool standardSaveFlag = true) = 0;
  virtual OdResult createSat(const OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, int typeVer,
                             bool standardSaveFlag = true) = 0;
  virtual OdResult createFromCurves(const OdArray<OdDbCurve*>& curves, OdArray<OdModelerGeometryPtr>& models) = 0;
  // Hands the builder an implementation that makes bodies of this creator's geometry class.
  virtual OdResult initBrepBuilder(OdBrepBuilder& builder, BrepType type) = 0;
};

typedef OdSmartPtr<OdModelerGeometryCreator> OdModelerGeometryCreatorPtr;

// The creator class registered in the service dictionary under "OdModelerGeometryCreator"; null when none is.
OdRxClass* odrxGetModelerGeometryCreatorService();

#endif
