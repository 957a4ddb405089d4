// The automation library's geometric members of entities: transformations in place, transformed copies and
// arrays, bounding box, intersections, highlight and update.
#include <cmath>

#include "AcadBaseObject.h"
#include "Ge/GeLine3d.h"
#include "Ge/GePlane.h"
#include "OdaX.h"
#include "OdaXSupport.h"

using namespace OdaXDetail;

namespace
{
// An angle within 1e-10 of this counts as a full turn in OdOxArrayPolar.
constexpr double kFullTurn = 2.0 * M_PI;

// The most copies one array call makes (our choice): a count from a client is checked before anything is made,
// so that a wrong one is refused instead of filling memory.
constexpr long long kMostArrayCopies = 100000;

// The image check runs before transformEntityBy, so the entity changes only after it.
HRESULT transformInPlace(const OdDbObjectId& id, const OdGeMatrix3d& transform)
{
  OdDbEntityPtr entity = openEntity(id, OdDb::kForWrite);
  checkFiniteImage(*entity, transform);
  transformEntityBy(*entity, transform);
  return S_OK;
}

// Runs a transformation in place whose matrix is made from the arguments (a malformed one throws).
template <class MakeMatrix>
HRESULT transformEntity(const char* function, const OdDbObjectId& id, MakeMatrix makeMatrix)
{
  // The matrix is built inside run, so exceptions from reading the arguments pass through run as
  // well.
  return run(function, id, [&]() -> HRESULT { return transformInPlace(id, makeMatrix()); });
}

OdGeMatrix3d mirroringAbout(const OdGePlane& plane) { return OdGeMatrix3d::mirroring(plane); }

// The plane through the three points; E_INVALIDARG when they lie on one line.
OdGePlane planeThrough(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3)
{
  // The normal is zero when the points coincide or lie on one line.
  const OdGeVector3d normal = (p2 - p1).crossProduct(p3 - p1);
  check(!normal.isZeroLength(), E_INVALIDARG);
  return OdGePlane(p1, normal.normal());
}
}  // namespace

HRESULT OdOxArrayPolar(OdDbObjectId id, IDispatch* pApp, int numberOfObjects, double angleToFill, VARIANT centerPoint,
                       VARIANT* pArrayObjs)
{
  return run("OdOxArrayPolar", id, [&]() -> HRESULT {
    check(pArrayObjs != nullptr, E_POINTER);
    // The center is read before the counts are checked, so a malformed point is reported first.
    const OdGePoint3d center = pointOf(centerPoint);
    check(numberOfObjects >= 2 && angleToFill != 0.0 && std::isfinite(angleToFill), E_INVALIDARG);
    check(numberOfObjects - 1 <= kMostArrayCopies, E_INVALIDARG);
    const bool fullTurn = std::fabs(angleToFill) >= kFullTurn - 1e-10;
    // A full turn divides by the count so that the last copy does not land on the original; a
    // partial turn divides by the count minus one so that the last copy lands at the end of the
    // angle. Example: 4 objects over 2π step by π/2 (copies at π/2, π, 3π/2), while over π they
    // step by π/3 (copies at π/3, 2π/3, π).
    const double step = angleToFill / (fullTurn ? numberOfObjects : numberOfObjects - 1);
    std::vector<OdGeMatrix3d> transforms;
    // The original is object 0, so numberOfObjects - 1 copies are made, each rotated about the Z
    // axis through the center.
    for (int i = 1; i < numberOfObjects; ++i)
      transforms.push_back(OdGeMatrix3d::rotation(step * i, OdGeVector3d::kZAxis, center));
    return transformedCopies(id, pApp, transforms, pArrayObjs);
  });
}

HRESULT OdOxArrayRectangular(OdDbObjectId id, IDispatch* pApp, int numberOfRows, int numberOfColumns,
                             int numberOfLevels, double distBetweenRows, double distBetweenColumns,
                             double distBetweenLevels, VARIANT* pArrayObjs)
{
  return run("OdOxArrayRectangular", id, [&]() -> HRESULT {
    check(pArrayObjs != nullptr, E_POINTER);
    check(numberOfRows >= 1 && numberOfColumns >= 1 && numberOfLevels >= 1, E_INVALIDARG);
    // Each count is at most the limit, so that their product cannot overflow.
    check(numberOfRows <= kMostArrayCopies && numberOfColumns <= kMostArrayCopies && numberOfLevels <= kMostArrayCopies,
          E_INVALIDARG);
    // Example: 2 rows, 3 columns and 1 level make 6 cells and 5 copies; a single cell is refused
    // because it would make no copy.
    const long long cells = static_cast<long long>(numberOfRows) * numberOfColumns * numberOfLevels;
    check(cells > 1 && cells - 1 <= kMostArrayCopies, E_INVALIDARG);
    std::vector<OdGeMatrix3d> transforms;
    // Cell (0, 0, 0) is the original and is skipped; columns step along X, rows along Y and levels
    // along Z, in level, row, column order.
    for (int level = 0; level < numberOfLevels; ++level)
      for (int row = 0; row < numberOfRows; ++row)
        for (int column = 0; column < numberOfColumns; ++column)
          if (level || row || column)
            transforms.push_back(OdGeMatrix3d::translation(
                OdGeVector3d(column * distBetweenColumns, row * distBetweenRows, level * distBetweenLevels)));
    return transformedCopies(id, pApp, transforms, pArrayObjs);
  });
}

// Answers S_OK once the entity opens for read; the flag changes nothing here.
HRESULT OdOxHighlight(OdDbObjectId id, VARIANT_BOOL)
{
  return run("OdOxHighlight", id, [&]() -> HRESULT {
    openEntity(id, OdDb::kForRead);
    return S_OK;
  });
}

HRESULT OdOxCopy(OdDbObjectId id, IDispatch* pApp, IDispatch** ppCopy, OdDbObjectId ownerId)
{
  return run("OdOxCopy", id, [&]() -> HRESULT {
    // The copy is made with the identity matrix and goes to ownerId.
    return transformedCopy(id, pApp, OdGeMatrix3d::kIdentity, ownerId, ppCopy);
  });
}

HRESULT OdOxMove(OdDbObjectId id, VARIANT fromPoint, VARIANT toPoint)
{
  return transformEntity("OdOxMove", id, [&] {
    // The move is the vector from fromPoint to toPoint, wherever the two points lie.
    return OdGeMatrix3d::translation(pointOf(toPoint) - pointOf(fromPoint));
  });
}

HRESULT OdOxRotate(OdDbObjectId id, VARIANT basePoint, double angle)
{
  return transformEntity("OdOxRotate", id, [&] {
    // Rotates about the Z axis through the base point.
    return OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis, pointOf(basePoint));
  });
}

HRESULT OdOxRotate3D(OdDbObjectId id, VARIANT point1, VARIANT point2, double angle)
{
  return transformEntity("OdOxRotate3D", id, [&] {
    const OdGePoint3d from = pointOf(point1);
    const OdGeVector3d axis = pointOf(point2) - from;
    // Coincident points give no axis.
    check(!axis.isZeroLength(), E_INVALIDARG);
    // The axis runs from point1 to point2, so the sense of the angle follows that direction.
    return OdGeMatrix3d::rotation(angle, axis.normal(), from);
  });
}

HRESULT OdOxMirror(OdDbObjectId id, IDispatch* pApp, VARIANT point1, VARIANT point2, IDispatch** ppMirror)
{
  return run("OdOxMirror", id, [&]() -> HRESULT {
    check(ppMirror != nullptr, E_POINTER);
    const OdGePoint3d p1 = pointOf(point1);
    const OdGePoint3d p2 = pointOf(point2);
    // The third point above p1 makes the plane vertical through the line from p1 to p2; coincident
    // points give E_INVALIDARG through planeThrough.
    const OdGePlane plane = planeThrough(p1, p2, p1 + OdGeVector3d::kZAxis);
    // Mirrors are made as copies with a null owner; the source entity stays as it is.
    return transformedCopy(id, pApp, mirroringAbout(plane), OdDbObjectId::kNull, ppMirror);
  });
}

HRESULT OdOxMirror3D(OdDbObjectId id, IDispatch* pApp, VARIANT point1, VARIANT point2, VARIANT point3,
                     IDispatch** ppMirror)
{
  return run("OdOxMirror3D", id, [&]() -> HRESULT {
    check(ppMirror != nullptr, E_POINTER);
    const OdGePlane plane = planeThrough(pointOf(point1), pointOf(point2), pointOf(point3));
    return transformedCopy(id, pApp, mirroringAbout(plane), OdDbObjectId::kNull, ppMirror);
  });
}

HRESULT OdOxScaleEntity(OdDbObjectId id, VARIANT basePoint, double factor)
{
  return transformEntity("OdOxScaleEntity", id, [&] {
    const OdGePoint3d base = pointOf(basePoint);
    // Zero, negative and non-finite factors are refused.
    check(factor > 0.0 && std::isfinite(factor), E_INVALIDARG);
    return OdGeMatrix3d::scaling(factor, base);
  });
}

HRESULT OdOxTransformBy(OdDbObjectId id, VARIANT matrix)
{
  return transformEntity("OdOxTransformBy", id, [&] { return matrixOf(matrix); });
}

HRESULT OdOxUpdate(OdDbObjectId id)
{
  return run("OdOxUpdate", id, [&]() -> HRESULT {
    openEntity(id, OdDb::kForRead);
    return S_OK;
  });
}

HRESULT OdOxGetBoundingBox(OdDbObjectId id, VARIANT* pMinPoint, VARIANT* pMaxPoint)
{
  return run("OdOxGetBoundingBox", id, [&]() -> HRESULT {
    // Both outputs are required before anything is read.
    check(pMinPoint && pMaxPoint, E_POINTER);
    OdGeExtents3d extents;
    const OdResult res = openEntity(id, OdDb::kForRead)->getGeomExtents(extents);
    if (res != eOk)
      return drawingFailure(res);
    // The minimum is built in a local, so that *pMinPoint is written only once the maximum has
    // been, and the local is cleared if that fails.
    VARIANT minPoint;
    putPoints(&minPoint, &extents.minPoint(), 1);
    try
    {
      putPoints(pMaxPoint, &extents.maxPoint(), 1);
    }
    catch (...)
    {
      VariantClear(&minPoint);
      throw;
    }
    *pMinPoint = minPoint;
    return S_OK;
  });
}

HRESULT OdOxIntersectWith(OdDbObjectId id, IDispatch* pOther, AcExtendOption option, VARIANT* pIntPoints)
{
  return run("OdOxIntersectWith", id, [&]() -> HRESULT {
    check(pIntPoints != nullptr, E_POINTER);
    check(pOther != nullptr, E_INVALIDARG);
    const int32_t mode = static_cast<int32_t>(option);
    // Only the modes from kOnBothOperands to kExtendBoth are accepted.
    check(mode >= OdDb::kOnBothOperands && mode <= OdDb::kExtendBoth, E_INVALIDARG);
    IAcadBaseObject* bound = nullptr;
    // The other object must be a wrapper bound to an object; anything else gives E_INVALIDARG.
    check(SUCCEEDED(pOther->QueryInterface(IID_IAcadBaseObject, reinterpret_cast<void**>(&bound))), E_INVALIDARG);
    AcDbObjectId otherId;
    const HRESULT hr = bound->GetBoundObjectId(&otherId);
    bound->Release();
    check(SUCCEEDED(hr), E_INVALIDARG);
    OdGePoint3dArray points;
    OdResult res = eOk;
    {
      // Both entities are open only inside this block, so they are closed before the points are
      // written or a failure is returned.
      OdDbEntityPtr entity = openEntity(id, OdDb::kForRead);
      OdDbEntityPtr other = openEntity(convertAdOc(otherId), OdDb::kForRead);
      res = entity->intersectWith(other.get(), static_cast<OdDb::Intersect>(mode), points);
    }
    if (res != eOk)
      return drawingFailure(res);
    // No intersection gives a null pointer with a count of 0.
    putPoints(pIntPoints, points.empty() ? nullptr : &points[0], points.size());
    return S_OK;
  });
}
