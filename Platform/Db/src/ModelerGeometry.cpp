// The platform's default answers of the modeler-geometry interfaces, and the creator service lookup.
#include "ModelerGeometryCreator.h"
#include "RxDictionary.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdModelerGeometry, OdRxObject)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdModelerGeometryCreator, OdRxObject)

OdResult OdModelerGeometry::setSubentPath(OdBrEntity&, OdDbBaseFullSubentPath&) const
{
  return eNotImplemented;
}

OdResult OdModelerGeometry::reserved17()
{
  return eNotImplemented;
}

OdModelerGeometry::MaterialState OdModelerGeometry::hasMaterials() const
{
  return kUnknownMaterials;
}

void OdModelerGeometry::reserved42() {}

bool OdModelerGeometry::getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >&) const
{
  return false;
}

OdResult OdModelerGeometry::reserved87()
{
  return eNotImplemented;
}

ACIS::Body* OdModelerGeometry::body() const
{
  return nullptr;
}

OdResult OdModelerGeometry::setMaterialResolver(const OdMaterialResolver*)
{
  return eNotImplemented;
}

OdResult OdModelerGeometry::convertTo(const OdArray<OdArray<EdgeCurvePair> >&, const OdArray<OdGeNurbSurface>&,
                                      const OdArray<OdCmEntityColor>&, const OdArray<OdDbStub*>&,
                                      const OdArray<bool>&, const OdArray<bool>&, OdDbEntity*)
{
  return eNotImplemented;
}

OdResult OdModelerGeometry::audit(OdAuditInfo*, OdRxObject*)
{
  return eNotImplemented;
}

OdRxClass* odrxGetModelerGeometryCreatorService()
{
  // Looked up for every geometry a modeler operation makes: the key is made once.
  static const OdString kKey(L"OdModelerGeometryCreator");
  OdRxObjectPtr service = odrxServiceDictionary()->getAt(kKey);
  if (service.isNull() || !service->isKindOf(OdRxClass::desc()))
    return nullptr;
  return static_cast<OdRxClass*>(service.get());
}
