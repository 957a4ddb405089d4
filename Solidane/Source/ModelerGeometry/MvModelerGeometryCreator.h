// MvModelerGeometryCreator: the exported creator that the host derives from; it owns an MvModelerGeometryCreatorImpl.
#ifndef MV_MODELER_GEOMETRY_CREATOR_H
#define MV_MODELER_GEOMETRY_CREATOR_H

#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometryCreator.h"

class MvModelerGeometryCreatorImpl;

class SOLIDANE_EXPORT MvModelerGeometryCreator : public OdModelerGeometryCreator
{
public:
  ODRX_DECLARE_MEMBERS(MvModelerGeometryCreator);
  ODRX_HEAP_OPERATORS();

  // Serializes createSat and createModeler across all creators; re-entrant for its thread.
  static CRITICAL_SECTION m_CriticalSection;

  ~MvModelerGeometryCreator() override;

  OdResult createSat(const OdArray<OdDbEntityPtr>& entities, OdStreamBuf* pStream, int typeVer,
                     bool writeFlag = true) override;
  OdResult createSat(const OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, int typeVer,
                     bool writeFlag = true) override;
  OdResult initBrepBuilder(OdBrepBuilder& builder, BrepType type) override;

  // Positions 17 and 18.
  // Appends one geometry for the whole stream, or one per body; bodies are pushed to the host.
  virtual OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, bool readFlag);
  // Implemented by the host: a new geometry of its class, holding no body.
  virtual MvModelerGeometryPtr newModelerGeometry() = 0;

  OdResult createModeler(OdArray<OdModelerGeometryPtr>& models, OdStreamBuf* pStream, bool pushToHost,
                         bool readFlag);
  using OdModelerGeometryCreator::createModeler;

  // One line per body entity that the last createSat over entities left out because its body could not be written;
  // empty when none was.
  OdString errorText() const;

  // Whether a stream of this type-and-version word needs the AB form: not for versions below 20800 with the flag set.
  static bool isABNeeded(int typeVer, bool flag);

  static void lock();
  static void unlock();

protected:
  MvModelerGeometryCreator();

private:
  friend class MvModelerGeometryCreatorImpl;

  MvModelerGeometryCreatorImpl* m_pCreatorImpl = nullptr;
};

typedef OdSmartPtr<MvModelerGeometryCreator> MvModelerGeometryCreatorPtr;

#endif
