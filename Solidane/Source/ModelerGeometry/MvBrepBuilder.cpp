// MvBrepBuilder: the built body attached to a geometry of the host's class.
#include "ModelerGeometry/MvBrepBuilder.h"

#include "AcisFile.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryCreator.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"

#include <memory>

OdResult MvBrepBuilder::makeResult(ACIS::File* pFile, OdRxObjectPtr& result)
{
  if (!pFile)
    return eNullFile;
  std::unique_ptr<ACIS::File> file(pFile);
  if (!m_pCreator)
  {
    MV_ASSERT_AT(m_pCreator, "Solidane/Source/ModelerGeometry/MvBrepBuilder");
    return eInvalidContext;
  }
  OdArray<OdModelerGeometryPtr> models;
  m_pCreator->createModeler(models, nullptr, nullptr, true, false, 0);
  if (models.size() != 1)
    return eInvalidContext;
  // The host's object is used only when it really is one of ours.
  MvModelerGeometry* pGeometry = dynamic_cast<MvModelerGeometry*>(models.first().get());
  if (!pGeometry || !pGeometry->modeler())
    return eInvalidContext;
  pGeometry->modeler()->setAcisFile(file.release());
  result = models.first();
  return eOk;
}
