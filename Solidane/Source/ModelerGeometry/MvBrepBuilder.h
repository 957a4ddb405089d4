// MvBrepBuilder: the brep builder that MvModelerGeometryCreator::initBrepBuilder hands out; its result is a new
// geometry of the host's class.
#ifndef MV_BREP_BUILDER_H
#define MV_BREP_BUILDER_H

#include "ABBCommon/AcisBrepBuilderTD.h"

class MvModelerGeometryCreator;

class MvBrepBuilder : public AcisBrepBuilderTD
{
public:
  MvBrepBuilder(BrepType type, MvModelerGeometryCreator* pCreator) : AcisBrepBuilderTD(type), m_pCreator(pCreator) {}
  ~MvBrepBuilder() override = default;

  // The file goes to the one geometry that the creator's host makes for no stream: 418 for no file, 144 without a
  // creator, unless the host made exactly one object, or when that object is no MvModelerGeometry. The file is
  // freed on every failure.
  OdResult makeResult(ACIS::File* pFile, OdRxObjectPtr& result) override;

  MvModelerGeometryCreator* m_pCreator;
};

#endif
