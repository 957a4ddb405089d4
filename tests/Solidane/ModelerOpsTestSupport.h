// Helpers of the tests of the modeler's operations on the B-rep modeler geometry: the set-up a host makes before it
// runs them, geometries and entities holding bodies, and a result kept as the host keeps it (written as SAT, read
// back, audited and measured by OpenCASCADE).
#pragma once

#include "AcisFile.h"
#include "BrepRenderer.h"
#include "DbModelerEntities.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeLineSeg3d.h"
#include "MdTestHooks.h"
#include "MdTopology.h"
#include "MemoryStream.h"
#include "CreatorTestSupport.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "Solidane.h"
#include "SolidaneStatics.h"
#include "SolidaneTestSupport.h"

#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <gtest/gtest.h>

#include <memory>

namespace solidanetest
{

typedef OdSmartPtr<OdModelerGeometryImpl> ImplPtr;

// Solidane started, the B-rep modeler geometry registered and made by the creator service (for the results of
// brep builds), as a host that runs the modeler's operations sets them up; the modeler's and the renderer's hooks
// reset. All undone afterwards.
class WithModelerImpl : public WithCreatorService
{
protected:
  void SetUp() override
  {
    WithCreatorService::SetUp();
    HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
    HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr {
      return OdModelerGeometryImpl::createObject();
    };
    MdTestHooks::reset();
    OdBrepRendererTestHooks::reset();
  }
  void TearDown() override
  {
    MdTestHooks::reset();
    OdBrepRendererTestHooks::reset();
    WithCreatorService::TearDown();
  }

  ImplClassRegistered m_registered;
};

inline ImplPtr implHolding(ACIS::File* pFile)
{
  ImplPtr g = OdModelerGeometryImpl::createObject();
  g->setAcisFile(pFile);
  return g;
}

inline ImplPtr implBox(double x, double y, double z)
{
  return implHolding(newBox(x, y, z));
}

// The closed chain of straight pieces through the points.
inline ACIS::File* newPolygonRegion(const std::vector<OdGePoint3d>& corners)
{
  return newFile([&](ACIS::File& f) {
    OdArray<OdGeCurve3d*> curves;
    for (size_t i = 0; i < corners.size(); ++i)
      curves.append(new OdGeLineSeg3d(corners[i], corners[(i + 1) % corners.size()]));
    f.CreateFromCurves(curves, false);
    for (OdGeCurve3d* c : curves)
      delete c;
  });
}

// An entity of the class holding the geometry.
template <class Entity>
OdSmartPtr<Entity> entityHolding(const OdModelerGeometryPtr& geometry)
{
  OdSmartPtr<Entity> entity = Entity::createObject();
  entity->setBody(geometry);
  return entity;
}

// The side of a cylinder about the z axis from z0 to z1, its normal outwards, as a sheet geometry.
inline OdModelerGeometryPtr cylinderSheet(double radius, double z0, double z1)
{
  OdMdBody body;
  OdMdFace* face = body.addComplex()->addShell()->addFace(
      new OdGeCylinder(radius, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis), false);
  for (double z : {z0, z1})
  {
    OdGeCircArc3d* circle = new OdGeCircArc3d(OdGePoint3d(0, 0, z), OdGeVector3d::kZAxis, radius);
    OdGePoint3d start;
    circle->hasStartPoint(start);
    OdMdVertex* v = body.addVertex(start);
    OdMdEdge* edge = body.addEdge(circle, OdGeInterval(0.0, 2.0 * 3.14159265358979323846), v, v);
    // Material lies above the bottom circle and below the top one, seen from outside.
    face->addLoop()->addCoedge(edge, z == z1);
  }
  OdRxObjectPtr result;
  EXPECT_EQ(eOk, MdBodyToGeometry(&body, false, gModelerTol, false, nullptr).run(result));
  return OdModelerGeometry::cast(result.get());
}

// A geometry's body as the host keeps it: written as SAT, read back into a new geometry and audited, and the ACIS
// data read back measured by OpenCASCADE.
struct KeptBody
{
  bool readBack = false;
  int auditErrors = -1;
  int bodyType = 0;
#ifdef MORV_HAVE_OCCT_CHECK
  acistest::OcctCheck occt;
#endif
};

inline KeptBody keep(const OdModelerGeometry& g)
{
  KeptBody kept;
  OdMemoryStreamPtr s = OdMemoryStream::createNew();
  if (g.out(s.get(), kSat700, true) != eOk)
    return kept;
  s->rewind();
  ImplPtr back = OdModelerGeometryImpl::createObject();
  kept.readBack = back->in(s.get(), nullptr, true) == eOk && !back->isNull();
  if (!kept.readBack)
    return kept;
  kept.bodyType = back->bodyType();
  RecordingAuditInfo info;
  back->audit(&info, nullptr);
  kept.auditErrors = info.numErrors();
#ifdef MORV_HAVE_OCCT_CHECK
  s->rewind();
  ACIS::File file;
  if (file.In(s.get(), nullptr, true, nullptr, true))
    kept.occt = acistest::checkWithOcct(file);
#endif
  return kept;
}

// The body an entity holds, kept as the host keeps it.
inline KeptBody keepEntity(const OdDbEntity* pEntity)
{
  const OdDbModelerGeometryEntity* holder = dynamic_cast<const OdDbModelerGeometryEntity*>(pEntity);
  if (!holder || holder->body().isNull())
    return KeptBody();
  return keep(*holder->body());
}

// The body's SAT text without the header line that dates it, to tell whether the body changed.
inline std::string bodySat(const OdModelerGeometry& g)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew();
  if (g.out(s.get(), kSat700, true) != eOk)
    return std::string();
  std::string text(size_t(s->length()), '\0');
  s->rewind();
  s->getBytes(&text[0], OdUInt32(text.size()));
  const size_t second = text.find('\n') + 1;
  return text.erase(second, text.find('\n', second) + 1 - second);
}

// The number of faces of a geometry's body.
inline int faceCount(const OdModelerGeometryNRImpl& g)
{
  int n = 0;
  ACIS::File* file = g.body() ? g.body()->file() : nullptr;
  while (file && file->GetEntBySubId(OdDb::kFaceSubentType, n + 1))
    ++n;
  return n;
}

}  // namespace solidanetest
