// The 3D face wrapper's coordinate list.
#include "Acad3DFace.h"

#include <cmath>

#include "AcAxMemberShapes.h"
#include "SafeArrayPointRange.h"

HRESULT CAxAcad3DFace::get_Coordinates(VARIANT* corners)
{
  return AcAxGetPoint<OdDbFace, AcAxPoint3dArray>(m_objId, corners, AcAxOut::kClear, [](const OdDbFace& face) {
    AcAxPoint3dArray points;
    // The length is set to 4 before the indexed writes. AcAxCornerAt throws if the face refuses an
    // index.
    points.setLogicalLength(4);
    for (unsigned int k = 0; k < 4; ++k)
      points[static_cast<int>(k)] = AcAxCornerAt(face, k);
    return points;
  });
}

HRESULT CAxAcad3DFace::put_Coordinates(VARIANT corners)
{
  return runInCatchChain([&] {
    OdGePoint3d points[4];
    {
      const SafeArrayPoint3dRange given(corners);
      // Any other point count, such as three or five, is refused before the face is opened.
      if (given.end - given.begin != 4)
        throw E_INVALIDARG;
      for (int k = 0; k < 4; ++k)
        points[k] = given.begin[k];
    }
    // The face would refuse these one by one, after the corners before them were set.
    for (const OdGePoint3d& point : points)
      if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        throw OdError(eInvalidInput);
    // The face is opened for write only after every corner has passed both checks, so bad input
    // leaves it unopened.
    OdDbFacePtr face = AcAxOpenBound<OdDbFace>(m_objId, OdDb::kForWrite);
    for (OdUInt16 k = 0; k < 4; ++k)
      AcAxCheck(face->setVertexAt(k, points[k]));
    return S_OK;
  });
}
