// Section geometry over the B-rep modeler: the section volume, the two parts, the cut and its fill.
#include "Operations/MGImplDbSectionHelper.h"

#include "BrBrep.h"
#include "DbCurve.h"
#include "DbDatabase.h"
#include "DbModelerEntities.h"
#include "DbSection.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePlane.h"
#include "Ge/GeUvBox.h"
#include "MdBodyProcessor.h"
#include "MdOperators.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplAttribs.h"
#include "Operations/MGImplBaseHelper.h"
#include "Operations/MGImplBooleanBaseHelper.h"
#include "Operations/ModelerSectionGeom.h"
#include "SolidaneExport.h"
#include "SolidaneStatics.h"

#include <algorithm>

namespace
{
const char* const kSource = "Solidane/Source/Operations/MGImplDbSectionHelper";

void fail(OdResult code)
{
  throw OdError(code);
}

OdDbDatabase* settingsDatabase(const SectionGeometryRequest& request)
{
  return request.m_pSettings.isNull() ? nullptr : request.m_pSettings->database();
}

template <class T>
OdArray<OdMdTopology*> elements(const OdArray<T*>& from)
{
  OdArray<OdMdTopology*> out;
  out.reserve(from.size());
  for (T* t : from)
    out.push_back(t);
  return out;
}
}  // namespace

MGImplDbSectionHelper::MGImplDbSectionHelper(SectionGeometryRequest* pRequest, OdModelerGeometryImpl* pGeometry,
                                             OdDbEntity* pEntity)
  : m_tol(gModelerTol), m_pRequest(pRequest), m_pGeometry(pGeometry), m_pEntity(pEntity)
{
}

MGImplDbSectionHelper::~MGImplDbSectionHelper()
{
  m_pSectionSheet.reset();
  m_pSectionBox.reset();
  m_pSourceBody.reset();
}

void MGImplDbSectionHelper::run()
{
  prepareSourceBody();
  buildSectionVolume();
  if (m_pRequest->m_bMakePart2)
  {
    makeSectionPart(2, *m_pRequest->m_pPart2Entities);
    stripColorAndMaterial();
  }
  if (m_pRequest->m_bMakePart1)
    makeSectionPart(1, *m_pRequest->m_pPart1Entities);
  if (m_pRequest->m_bMakeBoundary || m_pRequest->m_bMakeFill)
    makeIntersection();
}

void MGImplDbSectionHelper::prepareSourceBody()
{
  if (m_pEntity->isKindOf(OdDb3dSolid::desc()))
    m_bodyKind = 2;
  else if (m_pEntity->isKindOf(OdDbSurface::desc()))
    m_bodyKind = 4;
  else if (m_pEntity->isKindOf(OdDbRegion::desc()))
    m_bodyKind = 3;
  else if (m_pEntity->isKindOf(OdDbBody::desc()))
    m_bodyKind = m_pGeometry->bodyType();
  else
    fail(eInvalidInput);
  OdBrBrep brep;
  m_pGeometry->brep(brep);
  OdMdBody* body = nullptr;
  const OdResult res =
      MdBodyFromBrep(&brep, m_bodyKind == 2, m_pRequest->m_bMakePart2, m_pEntity->database(), nullptr).run(body);
  m_pSourceBody.reset(body);
  if (res != eOk)
    fail(res);
}

void MGImplDbSectionHelper::buildSectionVolume()
{
  if (m_pRequest->m_pSection->getVertex(0, m_sectionPoint) != eOk)
    fail(eInvalidInput);
  m_viewDirection = m_pRequest->m_pSection->viewingDirection().normalize(OdGeContext::gTol);
  std::unique_ptr<OdGePlane> plane(new OdGePlane(m_sectionPoint, m_viewDirection));

  OdGeExtents3d extents;
  if (m_pEntity->getGeomExtents(extents) != eOk || !extents.isValidExtents())
    fail(eInvalidContext);
  const OdGeMatrix3d frame = OdGeMatrix3d::planeToWorld(*plane);
  extents.transformBy(frame.inverse());
  OdGeVector3d margin = (extents.maxPoint() - extents.minPoint()) * 0.5;
  margin.x = std::max(margin.x, 1.0);
  margin.y = std::max(margin.y, 1.0);
  margin.z = std::max(margin.z, 1.0);
  extents.set(extents.minPoint() - margin, extents.maxPoint() + margin);

  const OdGeInterval u(extents.minPoint().x, extents.maxPoint().x, 1e-12);
  const OdGeInterval v(extents.minPoint().y, extents.maxPoint().y, 1e-12);
  if (!plane->setEnvelope(u, v))
    fail(eInvalidContext);
  const double depth = extents.maxPoint().z > 10 ? extents.maxPoint().z : 10;
  const double h = depth * 0.5;
  const OdGePoint3d centre = plane->evalPoint(OdGePoint2d(u.lowerBound() + u.length() * 0.5,
                                                          v.lowerBound() + v.length() * 0.5));
  const OdGeVector3d halfSizes(u.length() * 0.5, v.length() * 0.5, h);

  m_pSectionBox.reset(OdMdSimpleBodyGenerator::createBox(centre + m_viewDirection * h, halfSizes, frame));
  if (!m_pSectionBox)
    fail(eInvalidContext);
  const OdMdFace* cutFace = nullptr;
  OdArray<OdMdTopology*> otherFaces;
  for (OdMdFace* f : m_pSectionBox->getFaces())
  {
    if (!cutFace && f->surface() && f->surface()->isOn(centre, OdGeContext::gTol))
      cutFace = f;
    else
      otherFaces.push_back(f);
  }
  if (!cutFace)
    fail(eInvalidContext);
  markCutAttrib(otherFaces, -1);
  markCutAttrib(elements(m_pSectionBox->getEdges()), -1);
  markCutAttrib(elements(m_pSectionBox->getVertices()), -1);

  m_pSectionSheet.reset(
      OdMdSimpleBodyGenerator::createBodyFromSurface(plane.release(), false, OdGeUvBox(u, v), 1e-10, nullptr));
  if (!m_pSectionSheet)
    fail(eInvalidContext);
  markCutAttrib(elements(m_pSectionSheet->getEdges()), -1);
  markCutAttrib(elements(m_pSectionSheet->getVertices()), -1);
}

void MGImplDbSectionHelper::makeSectionPart(int operationType, OdArray<OdDbEntityPtr>& entities)
{
  // With both parts asked for, the first Boolean only borrows the box: the second needs it too.
  const bool lendBox = operationType == 2 && m_pRequest->m_bMakePart1;
  OdMdBooleanSettings settings;
  setUpBooleanSettings(settings, m_tol, operationType, false, m_bodyKind == 2 ? 0 : 3, true, false);
  OdMdBoolean boolean(settings);
  boolean.setInputBody(0, m_pSourceBody.get(), false);
  if (lendBox)
    boolean.setInputBody(1, m_pSectionBox.get(), false);
  else
    boolean.setInputBody(1, m_pSectionBox.release());
  if (!boolean.run())
    fail(eInvalidContext);
  std::unique_ptr<OdMdBody> result(boolean.releaseResult());
  if (!result || result->isEmpty())
    return;

  checkNoCutMarks(result.get());
  OdRxObjectPtr geometry;
  OdDbDatabase* pDb = operationType == 2 ? m_pEntity->database() : nullptr;
  const OdResult res = MdBodyToGeometry(result.get(), m_bodyKind == 2, m_tol, false, pDb).run(geometry);
  if (res != eOk)
    fail(res);
  OdModelerGeometryPtr model = OdModelerGeometry::cast(geometry.get());
  if (model.isNull())
    fail(eInvalidContext);

  OdDbEntityPtr part = OdDbEntity::cast(m_pEntity->isA()->create().get());
  if (part.isNull() || setModelerGeometry(part.get(), model.get()) != eOk)
    fail(eInvalidContext);
  if (operationType == 2)
  {
    if (m_pRequest->m_sectionType == 1 || m_pEntity->database() == m_pRequest->m_pSection->database())
      part->setPropertiesFrom(m_pEntity, false);
    // The further 64-bit property the part takes from the entity: its material, by the id of the material object.
    const OdDbObjectId material = m_pEntity->materialId();
    if (!material.isNull())
      part->setMaterial(material, false);
  }
  entities.push_back(part);
}

void MGImplDbSectionHelper::stripColorAndMaterial()
{
  for (OdMdTopology* element : m_pSourceBody->getDescendantsByTypeMask(OdMdTopology::kFace | OdMdTopology::kEdge))
  {
    if (!element)
      fail(eInvalidContext);
    element->attributes().remove(OdMdColorAttrib::desc());
    element->attributes().remove(OdMdMaterialAttrib::desc());
  }
}

void MGImplDbSectionHelper::makeIntersection()
{
  OdMdBooleanSettings settings;
  setUpBooleanSettings(settings, m_tol, 2, m_bodyKind != 2, m_bodyKind == 2 ? 3 : 1, false, true);
  OdMdBoolean boolean(settings);
  boolean.setInputBody(0, m_pSectionSheet.release());
  boolean.setInputBody(1, m_pSourceBody.release());
  if (!boolean.run())
    fail(eInvalidContext);
  std::unique_ptr<OdMdBody> result(boolean.releaseResult());
  checkNoCutMarks(result.get());

  if (m_pRequest->m_bMakeBoundary)
  {
    OdArray<OdDbEntityPtr>& boundary = *m_pRequest->m_pBoundaryEntities;
    for (const OdMdEdge* edge : result->getEdges())
    {
      if (!edge || !edge->curve())
        fail(eInvalidContext);
      std::unique_ptr<OdGeCurve3d> curve(static_cast<OdGeCurve3d*>(edge->curve()->copy()));
      curve->setInterval(edge->interval());
      OdDbCurve* pCurve = nullptr;
      const OdResult res = OdDbCurve::createFromOdGeCurve(*curve, pCurve, nullptr, m_tol);
      OdDbEntityPtr made(pCurve, kOdRxObjAttach);
      if (res != eOk)
        fail(res);
      if (made.isNull())
        fail(eInvalidContext);
      boundary.push_back(made);
    }
    m_pRequest->applySectionSettings(1, boundary);
  }
  if (m_pRequest->m_bMakeFill)
  {
    OdDbHatchPtr hatch = makeIntersectionFill(result.get());
    if (!hatch.isNull())
      m_pRequest->m_pFillEntities->push_back(OdDbEntityPtr(hatch.get()));
    m_pRequest->applySectionSettings(2, *m_pRequest->m_pFillEntities);
  }
}

OdDbHatchPtr MGImplDbSectionHelper::makeIntersectionFill(const OdMdBody* pBody)
{
  if (!pBody)
    fail(eInvalidContext);
  const OdArray<OdMdFace*> faces = pBody->getFaces();
  if (faces.isEmpty())
    return OdDbHatchPtr();
  const OdMdFace* first = faces[0];
  if (!first || !first->surface())
    fail(eInvalidContext);
  OdGeMatrix2d reparam;
  OdDbHatchPtr hatch = makeHatchOnSurface(first->surface(), first->isReversed(), nullptr,
                                          settingsDatabase(*m_pRequest), reparam, OdGePoint2d::kOrigin);
  if (hatch.isNull())
    fail(eInvalidContext);
  applySectionHatchPattern(hatch.get(), m_pRequest->m_pSettings.get(), m_pRequest->m_sectionType, 2);
  MV_ASSERT_ONCE_AT(reparam.isUniScaledOrtho(m_tol), "mtReparam.isUniScaledOrtho(tol)", kSource);
  const bool mapped = !reparam.isIdentity(OdGeContext::gTol);

  for (const OdMdFace* face : faces)
  {
    if (!face || !face->surface() || !face->surface()->isEqualTo(*first->surface(), m_tol))
      fail(eInvalidContext);
    MV_ASSERT_ONCE_AT(isPlanarSurface(*face->surface()), "isPlanarSurface(*pFace->surface())", kSource);
    const bool flip = face->isReversed() != first->isReversed();
    if (face->getLoops().isEmpty())
      fail(eInvalidContext);
    for (const OdMdLoop* loop : face->getLoops())
    {
      if (!loop)
        fail(eInvalidContext);
      SectionLoop2d curves;
      for (const OdMdCoedge* coedge : loop->coedges())
      {
        if (!coedge || !coedge->curve2d())
          fail(eInvalidContext);
        const OdResult res = appendLoopCurve(curves, static_cast<OdGeCurve2d*>(coedge->curve2d()->copy()),
                                             coedge->interval(), coedge->isReversed(), m_tol);
        if (res != eOk)
          fail(res);
      }
      if (curves.empty())
        fail(eInvalidContext);
      OdDbHatch::EdgeArray edges;
      for (std::unique_ptr<OdGeCurve2d>& c : curves)
        edges.push_back(c.get());
      if (mapped)
        transformCurves2d(reparam, edges);
      if (flip)
        reverseLoop2d(edges);
      hatch->appendOrderedLoop(OdDbHatch::kDefault, edges);
      for (std::unique_ptr<OdGeCurve2d>& c : curves)
        c.release();
    }
  }
  return hatch;
}

void MGImplDbSectionHelper::checkNoCutMarks(const OdMdBody* pBody)
{
  if (!pBody)
    fail(eInvalidContext);
  auto check = [](const OdMdTopology* element) {
    if (!element)
      fail(eInvalidContext);
    for (const OdMdAttribPtr& a : element->attributes().findAll(OdDbSectionViewCutAttrib::desc()))
      if (static_cast<const OdDbSectionViewCutAttrib*>(a.get())->markId() == -1)
        fail(eInvalidContext);
  };
  for (const OdMdFace* f : pBody->getFaces())
    check(f);
  for (const OdMdEdge* e : pBody->getEdges())
    check(e);
  for (const OdMdVertex* v : pBody->getVertices())
    check(v);
}

bool MGImplDbSectionHelper::isPlanarSurface(const OdGeSurface& surface)
{
  return surface.type() == OdGe::kPlane || surface.type() == OdGe::kBoundedPlane;
}

void MGImplDbSectionHelper::transformCurves2d(const OdGeMatrix2d& matrix, OdDbHatch::EdgeArray& curves)
{
  for (OdGeCurve2d* c : curves)
    c->transformBy(matrix);
}

void MGImplDbSectionHelper::reverseLoop2d(OdDbHatch::EdgeArray& curves)
{
  for (OdGeCurve2d* c : curves)
    c->reverseParam();
  std::reverse(curves.begin(), curves.end());
}

void MGImplDbSectionHelper::markCutAttrib(const OdArray<OdMdTopology*>& elements, OdInt32 markId)
{
  OdDbSectionViewCutAttribPtr mark = OdDbSectionViewCutAttrib::createObject();
  mark->setMarkId(markId);
  for (OdMdTopology* element : elements)
  {
    if (!element)
      fail(eInvalidContext);
    element->attributes().add(mark.get());
  }
}
