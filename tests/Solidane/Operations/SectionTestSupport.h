// A plane section run through a drawing as a host sets it up, and the entity holding a geometry: for the tests of
// section geometry and of operations on corpus bodies.
#pragma once

#include "CreatorTestSupport.h"
#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbModelerEntities.h"
#include "DbSection.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplDbSectionHelper.h"

namespace solidanetest
{
// The entity of the class holding the geometry.
inline OdDbEntityPtr entityOf(OdRxClass* cls, OdModelerGeometry* pGeometry)
{
  OdDbEntityPtr entity = OdDbEntity::cast(cls->create().get());
  EXPECT_EQ(eOk, setModelerGeometry(entity.get(), pGeometry));
  return entity;
}

// A drawing with its section settings and a plane section through the point, viewed along the direction.
struct SectionRun
{
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbSectionSettingsPtr settings = OdDbSectionSettings::createObject();
  OdDbSectionPtr section = OdDbSection::createObject();
  OdArray<OdDbEntityPtr> part2, part1, boundary, fill;
  SectionGeometryRequest request;

  SectionRun(const OdGePoint3d& point, const OdGeVector3d& direction, bool parts = true, bool cut = true)
  {
    OdDbDictionaryPtr named = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    named->setAt(L"SECTION_SETTINGS", settings.get());
    const OdGeVector3d along = direction.perpVector();
    section->setVertices(OdGePoint3dArray{point, point + along * 5});
    section->setViewingDirection(direction);
    request.m_pPart2Entities = &part2;
    request.m_pPart1Entities = &part1;
    request.m_pBoundaryEntities = &boundary;
    request.m_pFillEntities = &fill;
    request.m_bMakePart2 = request.m_bMakePart1 = parts;
    request.m_bMakeBoundary = request.m_bMakeFill = cut;
    request.m_pSection = section.get();
    request.m_pSettings = settings;
    request.m_sectionType = 2;
  }
  OdResult run(OdModelerGeometryImpl& geometry, OdDbEntity* pEntity, bool* pFlag = nullptr)
  {
    request.m_pSourceEntity = pEntity;
    return geometry.generateSectionGeometry(request, pEntity, pFlag);
  }
};

}  // namespace solidanetest
