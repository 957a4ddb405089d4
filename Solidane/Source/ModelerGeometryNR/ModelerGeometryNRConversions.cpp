// OdModelerGeometryNRImpl: the body into entities (explode, copied sub-entities), bodies from entities, from NURBS
// data and from lists of NURBS faces, through ACIS streams and the ACIS brep builder.
#include "ModelerGeometryNR/ModelerGeometryNRImpl.h"

#include "ABBCommon/AcisBrepBuilderTD.h"
#include "AcisFile.h"
#include "BrBrep.h"
#include "BrEdge.h"
#include "BrVertex.h"
#include "BrepBuilder.h"
#include "DbCurve.h"
#include "DbFace.h"
#include "DbModelerEntities.h"
#include "DbPoint.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeExternalBoundedSurface.h"
#include "Ge/GeIntersectionUtils.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GeNurbsBuilder.h"
#include "Ge/GePlane.h"
#include "MemoryStream.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometryCreator.h"
#include "ModelerGeometryNR/AcisStreamConventions.h"
#include "OdError.h"
#include "Operations/DbSubDMeshConvEngine.h"
#include "Operations/ModelerGeometryUtilsTD.h"
#include "SolidaneExport.h"

#include <map>
#include <memory>
#include <vector>

namespace
{

typedef OdBrepBuilder::EntityDirection Dir;

bool isIdentity(const OdGeMatrix3d& m)
{
  return m == OdGeMatrix3d::kIdentity;
}

// The kind of the first face's surface, looked through an external bounded surface; -1 without one.
int firstFaceSurfaceType(ACIS::File* pFile)
{
  // Face sub-ids are looked up from 1, so this asks the file for its first face; a piece without
  // one gives -1.
  ACIS::Face* pFace = dynamic_cast<ACIS::Face*>(pFile->GetEntBySubId(OdDb::kFaceSubentType, 1));
  if (!pFace)
    return -1;
  // The surface is owned here and freed on every return path, and the base surface below gets the
  // same treatment.
  std::unique_ptr<OdGeSurface> surface(pFace->getGeSurface());
  if (!surface)
    return -1;
  int type = int(surface->type());
  if (type == OdGe::kExternalBoundedSurface)
  {
    OdGeSurface* pBase = nullptr;
    // Only an external bounded surface is unwrapped, and only one level deep; if no base comes
    // back, the external type itself is returned.
    static_cast<const OdGeExternalBoundedSurface&>(*surface).getBaseSurface(pBase);
    std::unique_ptr<OdGeSurface> base(pBase);
    if (base)
      type = int(base->type());
  }
  return type;
}

}  // namespace

OdDbEntityPtr curveEntityFromGeCurve(const OdGeCurve3d* pCurve)
{
  // A null curve gives a null entity rather than an exception, so callers can pass an edge's curve
  // straight through.
  if (!pCurve)
    return OdDbEntityPtr();
  try
  {
    OdDbCurve* pEntity = nullptr;
    // Conversion failures and exceptions both end in a null entity; callers treat null as "could
    // not convert".
    if (OdDbCurve::createFromOdGeCurve(*pCurve, pEntity, nullptr, OdGeContext::gTol) != eOk)
      return OdDbEntityPtr();
    // kOdRxObjAttach takes over the reference the created entity came with, so it is not counted
    // twice.
    return OdDbEntityPtr(pEntity, kOdRxObjAttach);
  }
  catch (...)
  {
    return OdDbEntityPtr();
  }
}

OdDbEntityPtr OdModelerGeometryNRImpl::entityFromAcisBody(ACIS::File* pFile) const
{
  try
  {
    // Without the modeler creator service no entity can be made, and the result is null rather
    // than an error code.
    OdRxClass* pService = odrxGetModelerGeometryCreatorService();
    if (!pService)
      return OdDbEntityPtr();
    OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreator::cast(pService->create().get());
    if (creator.isNull())
      return OdDbEntityPtr();
    OdMemoryStreamPtr stream = AcisStream::newBodyStream();
    // The piece is written as a body stream and rewound, so that the creator reads it from the
    // start.
    pFile->Out(stream, 0, true, nullptr);
    stream->rewind();
    OdArray<OdModelerGeometryPtr> models;
    creator->createModeler(models, stream, m_pAuditInfo, true, false, 0);
    // Only the first created modeler is used; an empty result or a null first entry gives a null
    // entity.
    if (models.isEmpty() || models.first().isNull())
      return OdDbEntityPtr();
    const int kind = models.first()->bodyType();
    // Kind 3 always becomes a region, whatever this object's own body kind is.
    if (kind == 3)
    {
      OdDbRegionPtr region = OdDbRegion::createObject();
      region->setBody(models.first());
      return region;
    }
    // Whether a piece of a surface stays a surface is told by the piece's own first face.
    const int surfaceType = kind == 4 ? firstFaceSurfaceType(pFile) : -1;
    // Kind 4 becomes a surface unless this object's body is itself kind 4 and the piece's first
    // face lies on a sphere or torus; that case, and every kind other than 3 or 4, falls through
    // to a body.
    if (kind == 4 && !(bodyType() == 4 && (surfaceType == OdGe::kSphere || surfaceType == OdGe::kTorus)))
    {
      OdDbSurfacePtr surface = OdDbSurface::createObject();
      surface->setBody(models.first());
      return surface;
    }
    OdDbBodyPtr body = OdDbBody::createObject();
    body->setBody(models.first());
    return body;
  }
  catch (...)
  {
    return OdDbEntityPtr();
  }
}

bool OdModelerGeometryNRImpl::explode(OdArray<OdDbEntityPtr>& entities) const
{
  if (!m_pAcisFile)
    return false;
  // Entities already in the caller's array are kept; everything from start on is this call's
  // output and is cut back on failure.
  const unsigned start = entities.size();
  OdArray<ACIS::File*> pieces;
  OdArray<OdGeCurve3d*> curves;
  OdArray<OdGePoint3d> points;
  bool complete = false;
  try
  {
    // Explode fills three lists whose elements this function owns: body pieces, loose curves and
    // loose points.
    if (!m_pAcisFile->Explode(pieces, curves, points))
      return false;
    complete = true;
    entities.reserve(start + pieces.size() + curves.size() + points.size());
    for (ACIS::File*& pPiece : pieces)
    {
      // Once one conversion fails, the later pieces are only deleted, not converted, since the
      // whole result is discarded anyway.
      OdDbEntityPtr entity = complete ? entityFromAcisBody(pPiece) : OdDbEntityPtr();
      delete pPiece;
      // Nulling the slot keeps the cleanup loop after the try block from deleting the piece a
      // second time.
      pPiece = nullptr;
      if (entity.isNull())
        complete = false;
      else
        entities.append(entity);
    }
    for (OdGeCurve3d*& pCurve : curves)
    {
      OdDbEntityPtr entity = complete ? curveEntityFromGeCurve(pCurve) : OdDbEntityPtr();
      delete pCurve;
      pCurve = nullptr;
      if (entity.isNull())
        complete = false;
      else
        entities.append(entity);
    }
    for (const OdGePoint3d& point : points)
    {
      // Points are skipped only when an earlier piece or curve failed; a point itself cannot fail
      // here.
      if (!complete)
        break;
      OdDbPointPtr entity = OdDbPoint::createObject();
      entity->setPosition(point);
      entities.append(entity);
    }
    // The pieces come without the body's placement.
    OdGeMatrix3d placement;
    // The placement is applied only to this call's entities, from start on, and only when it is
    // not exactly the identity.
    if (complete && getTransformation(placement) && !isIdentity(placement))
      for (unsigned i = start; i < entities.size(); ++i)
        entities[i]->transformBy(placement);
  }
  catch (...)
  {
    complete = false;
  }
  for (ACIS::File* pPiece : pieces)
    delete pPiece;
  for (OdGeCurve3d* pCurve : curves)
    delete pCurve;
  // A piece that could not become an entity fails the whole explosion: nothing is appended.
  if (!complete)
    entities.resize(start);
  return complete;
}

OdResult OdModelerGeometryNRImpl::copySubentity(const OdDbSubentId& subentId, OdDbEntityPtr& pEntity) const
{
  if (!m_pAcisFile)
    return eInvalidInput;
  // made stays null until a case succeeds; a null made turns into eInvalidInput after the switch.
  OdDbEntityPtr made;
  switch (subentId.type())
  {
  case OdDb::kFaceSubentType:
  {
    ACIS::File* pCopy = nullptr;
    // The face is copied into a new ACIS file that is owned here and freed when this case ends,
    // after the entity has been made from it.
    if (!m_pAcisFile->copyFace(subentId, pCopy))
      return eInvalidInput;
    std::unique_ptr<ACIS::File> copy(pCopy);
    made = entityFromAcisBody(pCopy);
    break;
  }
  case OdDb::kEdgeSubentType:
  {
    // A local brep is enough for the lookup; the edge's curve is copied out by getCurve and owned
    // here.
    OdBrBrep local;
    OdBrEdge edge;
    // An index that names no edge gives eSubentityNotFound and leaves pEntity untouched.
    if (!brSubentity(local, OdDb::kEdgeSubentType, subentId.index(), edge))
      return eSubentityNotFound;
    std::unique_ptr<OdGeCurve3d> curve(edge.getCurve());
    made = curveEntityFromGeCurve(curve.get());
    break;
  }
  case OdDb::kVertexSubentType:
  {
    OdBrBrep local;
    OdBrVertex vertex;
    // Like the edge case, a missing vertex gives eSubentityNotFound and leaves pEntity untouched.
    if (!brSubentity(local, OdDb::kVertexSubentType, subentId.index(), vertex))
      return eSubentityNotFound;
    OdDbPointPtr point = OdDbPoint::createObject();
    point->setPosition(vertex.getPoint());
    made = point;
    break;
  }
  default:
    // The caller's entity stays as it was.
    return eInvalidInput;
  }
  if (made.isNull())
  {
    // On a failed conversion the caller's entity is released, unlike the not-found and default
    // cases.
    pEntity.release();
    return eInvalidInput;
  }
  OdGeMatrix3d placement;
  // Sub-entities are read in the body's own frame, so the body's placement is added, as explode
  // does.
  if (getTransformation(placement) && !isIdentity(placement))
    made->transformBy(placement);
  pEntity = made;
  return eOk;
}

// ---- bodies from entities

OdResult OdModelerGeometryNRImpl::initFromEntity(OdDbEntity* pEntity)
{
  purgeCacheData();
  // The old body is dropped before the input is checked, so even a refused or null entity leaves
  // this object with a new, empty file.
  delete m_pAcisFile;
  m_pAcisFile = newAcisFile();
  if (!m_pAcisFile)
    return eOutOfMemory;
  if (!pEntity)
    return eInvalidInput;
  // The class at index 38 is read as a 3D solid and its faces are made double-sided; the class at
  // index 31 goes through the 2D solid path.
  if (pEntity->isKindOf(g_odDbRegistredDwgClasses[38]))
    return initFromAcisSolid(static_cast<OdDb3dSolid*>(pEntity), true);
  if (pEntity->isKindOf(g_odDbRegistredDwgClasses[31]))
    return initFromSolid2d(static_cast<OdDbSolid*>(pEntity));
  // Only the first matching class in this order is used, and each match becomes a single-entity
  // curve conversion.
  for (int type : {36, 35, 16, 18, 15, 77})
  {
    if (!pEntity->isKindOf(g_odDbRegistredDwgClasses[type]))
      continue;
    // Of the curve classes, only 36 and 16 pass true to CreateFromCurves.
    const bool flag = type == 36 || type == 16;
    OdArray<OdDbEntity*> entities;
    entities.append(pEntity);
    return initFromCurveEntities(entities, flag);
  }
  return eInvalidInput;
}

OdResult OdModelerGeometryNRImpl::initFromAcisSolid(OdDb3dSolid* pSolid, bool doubleSided)
{
  OdMemoryStreamPtr stream = AcisStream::newBodyStream();
  // The solid's ACIS data is written out and read back through in(), which replaces this object's
  // body.
  pSolid->acisOut(stream, 0);
  stream->rewind();
  const OdResult r = in(stream, nullptr, true);
  // Double-sided faces are set only after a successful read; initFromSolid2d passes false and
  // keeps the builder's faces as they are.
  if (r == eOk && doubleSided && m_pAcisFile)
    m_pAcisFile->ChangeFacesDoubleSidedParam(true);
  return r;
}

OdResult OdModelerGeometryNRImpl::initFromCurveEntities(const OdArray<OdDbEntity*>& entities, bool flag)
{
  // Exactly one entity is accepted; an empty or larger array is refused before any loop is built.
  if (entities.size() != 1)
    return eInvalidInput;
  ModelerGeometryUtilsTD::LoopStore loops;
  loops.addEntity(OdDbEntityPtr(entities.first()));
  // An entity that gives no loop gives no body.
  if (loops.empty())
    return eInvalidInput;
  // Only the first loop found is used, even if the entity gives several.
  return m_pAcisFile->CreateFromCurves(loops.front(), flag) ? eOk : eInvalidInput;
}

namespace
{

// One face of the 2D solid's body: a loop of line edges through the points in order.
void addSolid2dFace(OdBrepBuilder& builder, BRepBuilderGeometryId shell, const OdGePlane& plane,
                    const std::vector<OdGePoint3d>& ring)
{
  const BRepBuilderGeometryId face = builder.addFace(&plane, OdBrepBuilder::kForward, shell);
  const BRepBuilderGeometryId loop = builder.addLoop(face);
  for (size_t i = 0; i < ring.size(); ++i)
  {
    // The modulo index closes the ring: three points give edges 0-1, 1-2 and 2-0.
    OdGeLineSeg3d line(ring[i], ring[(i + 1) % ring.size()]);
    builder.addCoedge(loop, builder.addEdge(&line), OdBrepBuilder::kForward);
  }
  builder.finishLoop(loop);
  builder.finishFace(face);
}

// The 2D solid's body: a triangle, the two triangles of a bow-tie or one four-sided face, built on the plane.
OdRxObjectPtr buildSolid2dBody(const OdGePlane& plane, const OdGePoint3d (&p)[4])
{
  OdBrepBuilder builder;
  // The body is built as an open shell, so one face or two faces need not enclose a volume.
  builder.set(new AcisBrepBuilderTD(kOpenShell));
  const BRepBuilderGeometryId complex = builder.addComplex();
  const BRepBuilderGeometryId shell = builder.addShell(complex);
  // When corners 2 and 3 coincide, the solid is a triangle, and its face runs 0, 3, 1.
  if (p[3].isEqualTo(p[2], OdGeContext::gTol))
    addSolid2dFace(builder, shell, plane, {p[0], p[3], p[1]});
  else
  {
    // The outline runs 0, 1, 3, 2 round the solid.
    OdGeLineSeg3d s01(p[0], p[1]), s13(p[1], p[3]), s32(p[3], p[2]), s20(p[2], p[0]);
    OdArray<OdGeCurve3d*> outline;
    for (OdGeCurve3d* c : std::initializer_list<OdGeCurve3d*>{&s01, &s13, &s32, &s20})
      outline.append(c);
    OdGePoint3dArray crossings;
    // A crossing of the outline means a bow-tie: the first crossing point x splits it into
    // triangles 0, x, 1 and x, 3, 2.
    if (OdGeValidationUtils::CheckSelfIntersectionCurve(outline, crossings, OdGeContext::gTol) && !crossings.isEmpty())
    {
      const OdGePoint3d x = crossings.first();
      addSolid2dFace(builder, shell, plane, {p[0], x, p[1]});
      addSolid2dFace(builder, shell, plane, {x, p[3], p[2]});
    }
    else
      addSolid2dFace(builder, shell, plane, {p[0], p[2], p[3], p[1]});
  }
  builder.finishShell(shell);
  builder.finishComplex(complex);
  return builder.finish();
}

}  // namespace

OdResult OdModelerGeometryNRImpl::initFromSolid2d(OdDbSolid* pSolid)
{
  OdGePoint3d corners[4];
  // getPointAt is called for indices 0 to 3; its result is not checked, and the corners array
  // starts default-constructed.
  for (OdUInt16 i = 0; i < 4; ++i)
    pSolid->getPointAt(i, corners[i]);
  // The plane through the first corner as it stands, so that a solid off the XY plane stays where it is.
  const OdGePlane plane(corners[0], pSolid->normal());
  OdRxObjectPtr result = buildSolid2dBody(plane, corners);
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  // The built body passes through a temporary 3D solid so that the usual ACIS read path can load
  // it into this object.
  solid->setBody(OdModelerGeometry::cast(result.get()));
  return initFromAcisSolid(solid.get(), false);
}

// ---- bodies from NURBS data

OdResult OdModelerGeometryNRImpl::createNurbSurface(int degreeInU, int degreeInV, bool rational,
                                                    int numControlPointsInU, int numControlPointsInV,
                                                    const OdArray<OdGePoint3d>& controlPoints,
                                                    const OdArray<double>& weights, const OdGeKnotVector& uKnots,
                                                    const OdGeKnotVector& vKnots)
{
  // Weights must be given exactly when the surface is rational; a non-rational surface is built
  // with no weights at all.
  MV_ASSERT_AT(rational == !weights.empty(), "ModelerGeometryNRImpl");
  const OdGeNurbSurface surface(degreeInU, degreeInV, 0, 0, numControlPointsInU, numControlPointsInV, controlPoints,
                                rational ? weights : OdGeDoubleArray(), uKnots, vKnots, OdGeContext::gTol);
  OdBrepBuilder builder;
  builder.set(new AcisBrepBuilderTD(kOpenShell));
  const BRepBuilderGeometryId complex = builder.addComplex();
  const BRepBuilderGeometryId shell = builder.addShell(complex);
  const BRepBuilderGeometryId face = builder.addFace(&surface, OdBrepBuilder::kForward, shell);
  const BRepBuilderGeometryId loop = builder.addLoop(face);

  const double u0 = uKnots.startParam(), u1 = uKnots.endParam(), v0 = vKnots.startParam(), v1 = vKnots.endParam();
  // The singularity bit masks decide which sides lie on a pole and get no edge; closedness decides
  // which sides reuse another edge.
  const int poleU = surface.singularityInU(), poleV = surface.singularityInV();
  const bool closedU = surface.isClosedInU(OdGeContext::gTol), closedV = surface.isClosedInV(OdGeContext::gTol);
  // Bottom (v = v0), right (u = u1), top (v = v1), left (u = u0); no edge along a pole, the seam edge used twice.
  std::unique_ptr<OdGeCurve3d> bottom, right, top, left;
  if (!(poleV & (0x20 | 0x80)))
    bottom.reset(surface.makeIsoparamCurve(false, v0));
  if (!(poleU & (0x40 | 0x80)))
    right.reset(surface.makeIsoparamCurve(true, u1));
  // When the surface is closed in V, no top curve is made; the top side reuses the bottom edge in
  // reverse.
  if (!closedV && !(poleV & (0x40 | 0x80)))
    top.reset(surface.makeIsoparamCurve(false, v1));
  if (!closedU && !(poleU & (0x20 | 0x80)))
    left.reset(surface.makeIsoparamCurve(true, u0));
  const struct
  {
    OdGeCurve3d* curve;
    bool exists;
    OdGePoint2d from, to;
    double lo, hi;
    bool reversed;
    int reuse;  // 0 none, 1 the bottom edge, 2 the right edge
  } sides[] = {
      {bottom.get(), bool(bottom), OdGePoint2d(u0, v0), OdGePoint2d(u1, v0), u0, u1, false, 0},
      {right.get(), bool(right), OdGePoint2d(u1, v0), OdGePoint2d(u1, v1), v0, v1, false, 0},
      {top.get(), closedV ? bool(bottom) : bool(top), OdGePoint2d(u0, v1), OdGePoint2d(u1, v1), u0, u1, true,
       closedV ? 1 : 0},
      {left.get(), closedU ? bool(right) : bool(left), OdGePoint2d(u0, v0), OdGePoint2d(u0, v1), v0, v1, true,
       closedU ? 2 : 0},
  };
  BRepBuilderGeometryId edges[2] = {0, 0};
  for (int i = 0; i < 4; ++i)
  {
    if (!sides[i].exists)
      continue;
    std::unique_ptr<OdGeNurbCurve2d> line(
        OdGeNurbsBuilder::createLineSegment2d(sides[i].from, sides[i].to, OdGeInterval(sides[i].lo, sides[i].hi)));
    // A reused side takes the stored edge id and adds no new edge, so a seam is shared by two
    // coedges with opposite senses.
    const BRepBuilderGeometryId edge = sides[i].reuse ? edges[sides[i].reuse - 1] : builder.addEdge(sides[i].curve);
    // Only the bottom and right edges are recorded, since they are the only ones a later side can
    // reuse.
    if (i < 2)
      edges[i] = edge;
    builder.addCoedge(loop, edge, sides[i].reversed ? OdBrepBuilder::kReversed : OdBrepBuilder::kForward,
                      line.get());
  }
  builder.finishLoop(loop);
  builder.finishFace(face);
  builder.finishShell(shell);
  builder.finishComplex(complex);
  // The finished builder output is handed to takeResultBodies, and its result code is returned.
  return takeResultBodies(builder.finish());
}

OdResult OdModelerGeometryNRImpl::convertTo(const OdArray<OdArray<EdgeCurvePair> >& edges,
                                            const OdArray<OdGeNurbSurface>& surfaces,
                                            const OdArray<OdCmEntityColor>& colors,
                                            const OdArray<OdDbStub*>& materials, const OdArray<bool>& hasColor,
                                            const OdArray<bool>& hasMaterial, OdDbEntity* pTarget)
{
  purgeCacheData();
  const unsigned n = surfaces.size();
  // Every per-face array must have one entry per surface; an empty surface list is refused too.
  if (!pTarget || n == 0 || edges.size() != n || colors.size() != n || materials.size() != n ||
      hasColor.size() != n || hasMaterial.size() != n)
    return eInvalidInput;
  const bool solid = pTarget->isKindOf(OdDb3dSolid::desc());
  // Only solids and surfaces take the body: another target is refused before anything is built.
  if (!solid && !pTarget->isKindOf(OdDbSurface::desc()))
    return eInvalidInput;
  try
  {
    OdBrepBuilder builder;
    builder.set(new AcisBrepBuilderTD(solid ? kSolid : kOpenShell));
    // With the validator off, the builder takes the faces as given, so the caller's edge lists and
    // curves must already fit together.
    builder.enableValidator(false);
    const BRepBuilderGeometryId complex = builder.addComplex();
    const BRepBuilderGeometryId shell = builder.addShell(complex);
    // Edges are keyed by the caller's id in pair.first, so a curve given twice under one id
    // becomes one shared edge.
    std::map<OdUInt64, BRepBuilderGeometryId> edgeOf;
    // The parameter line of a curve on the surface, from its first to its last control point.
    auto parameterLine = [](const OdGeNurbSurface& surface, const OdGeNurbCurve3d& curve) {
      const OdGePoint3d a = curve.controlPointAt(0), b = curve.controlPointAt(curve.numControlPoints() - 1);
      const OdGeTol tol(1e-6);
      const OdGePoint2d pa = surface.paramOf(a, tol), pb = surface.paramOf(b, tol);
      const double t0 = curve.paramOf(a, tol), t1 = curve.paramOf(b, tol);
      // Degree 1 with knots t0, t0, t1, t1 over the two end parameters is a straight segment in
      // the surface's UV space.
      const double knots[] = {t0, t0, t1, t1};
      OdGePoint2dArray ends;
      ends.append(pa);
      ends.append(pb);
      return std::unique_ptr<OdGeNurbCurve2d>(
          new OdGeNurbCurve2d(1, OdGeKnotVector(4, knots, OdGeKnotVector::globalKnotTolerance), ends));
    };
    for (unsigned i = 0; i < n; ++i)
    {
      const BRepBuilderGeometryId face = builder.addFace(&surfaces[i], OdBrepBuilder::kForward, shell);
      if (hasColor[i])
        builder.setFaceColor(face, colors[i]);
      if (hasMaterial[i])
        builder.setFacesMaterial(face, materials[i]);
      const BRepBuilderGeometryId loop = builder.addLoop(face);
      for (const EdgeCurvePair& pair : edges[i])
      {
        auto found = edgeOf.find(pair.first);
        if (found == edgeOf.end())
        {
          std::unique_ptr<OdGeNurbCurve2d> line = parameterLine(surfaces[i], pair.second);
          // The first use adds the edge and a forward coedge with a parameter line taken from this
          // face's surface.
          edgeOf[pair.first] = builder.addEdge(&pair.second);
          builder.addCoedge(loop, edgeOf[pair.first], OdBrepBuilder::kForward, line.get());
          continue;
        }
        // The second use runs the other way; the caller's curve stays as it is.
        OdGeNurbCurve3d reversed(pair.second);
        // Reversing a copy swaps the end control points, so the parameter line runs from the old
        // end to the old start on this face.
        reversed.reverseParam();
        std::unique_ptr<OdGeNurbCurve2d> line = parameterLine(surfaces[i], reversed);
        builder.addCoedge(loop, found->second, OdBrepBuilder::kReversed, line.get());
      }
      builder.finishLoop(loop);
      builder.finishFace(face);
    }
    builder.finishShell(shell);
    builder.finishComplex(complex);
    OdRxObjectPtr result = builder.finish();
    // A null builder result still returns eOk and leaves the target's body as it was.
    if (!result.isNull())
      static_cast<OdDbModelerGeometryEntity*>(pTarget)->setBody(OdModelerGeometry::cast(result.get()));
    return eOk;
  }
  catch (...)
  {
    // Exceptions from the builder or the parameter lookups are reported as eInvalidInput, and the
    // target keeps its old body.
    return eInvalidInput;
  }
}

OdResult OdModelerGeometryNRImpl::convertTo(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                                            const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData,
                                            OdArray<bool>& faceHasColor, OdArray<bool>& faceHasMaterial,
                                            OdDbEntity* pTarget)
{
  purgeCacheData();
  const unsigned n = faceLoops.size();
  // Only the color and material flag arrays are checked against the loop count; the rest is left
  // to the engine.
  if (!pTarget || faceHasColor.size() != n || faceHasMaterial.size() != n)
    return eInvalidInput;
  const bool solid = pTarget->isKindOf(OdDb3dSolid::desc());
  // Only solids and surfaces take the body: another target is refused before anything is built, and this object
  // keeps its own body.
  if (!solid && !pTarget->isKindOf(OdDbSurface::desc()))
    return eInvalidInput;
  DbSubDMeshConvEngine engine(vertices, faces, faceLoops, faceData, faceHasColor, faceHasMaterial);
  OdRxObjectPtr result;
  // The target's kind picks a solid or an open result, as in the NURBS face overload above.
  const OdResult r = engine.convert(result, solid);
  if (result.isNull())
    return r == eOk ? eInvalidInput : r;
  OdModelerGeometryPtr body = OdModelerGeometry::cast(result.get());
  if (body.isNull())
    return eInvalidInput;
  static_cast<OdDbModelerGeometryEntity*>(pTarget)->setBody(body);
  // A body is set whenever the engine produced one, and the engine's code is returned even if it
  // was not eOk.
  return r;
}
