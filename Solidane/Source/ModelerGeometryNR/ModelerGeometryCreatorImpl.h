// OdModelerGeometryCreatorImpl: the ACIS stream creator, reading streams into geometries and writing them back.
#ifndef MODELER_GEOMETRY_CREATOR_IMPL_H
#define MODELER_GEOMETRY_CREATOR_IMPL_H

#include "ModelerGeometryCreator.h"
#include "OdString.h"

class OdModelerGeometryCreatorImpl : public OdModelerGeometryCreator
{
public:
  ~OdModelerGeometryCreatorImpl() override = default;

  // One geometry per body of every block of the stream; when no block can be read, one geometry for the whole
  // stream (answer 5). Nothing read: 5. A null stream: 5. No geometry to take a body: 9.
  OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream,
                         OdAuditInfo* pAuditInfo = nullptr, bool readFlag = true, bool fixOnRead = false,
                         int mode = 0) override;
  // The bodies of the solids, regions, bodies and surfaces among the entities in one stream. A body entity whose
  // data cannot be written is left out, the others are written, and the answer is that entity's failure; the
  // entities left out are named in errorText.
  OdResult createSat(const OdArray<OdDbEntityPtr>& entities, OdStreamBuf* pStream, int typeVer,
                     bool writeFlag = true) override;
  OdResult createSat(const OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, int typeVer,
                     bool writeFlag = true) override;
  // One region geometry per closed planar loop of the curves: 5 when the curves make no loop or a loop no region,
  // 9 without a geometry to take it; geometries appended before a failure stay.
  OdResult createFromCurves(const OdArray<OdDbCurve*>& curves, OdArray<OdModelerGeometryPtr>& models) override;
  OdResult initBrepBuilder(OdBrepBuilder& builder, BrepType type) override;

  // Position 17: the geometry that createModeler and createFromCurves fill; null in this class.
  virtual OdModelerGeometryPtr createModelerGeometry();

  // One line per body entity that the last createSat over entities left out; empty when none was.
  OdString errorText() const { return m_errorText; }

private:
  OdString m_errorText;
};

#endif
