// Corners and edges of 3D faces, which the face gives through out-arguments and statuses, as the expressions of the
// member table (EntityMembers.txt) call them: a refusal is thrown as its status.
#pragma once

#include "DbFace.h"
#include "OdError.h"

inline void AcAxCheck(OdResult status)
{
  if (status != eOk)
    throw OdError(status);
}

inline OdGePoint3d AcAxCornerAt(const OdDbFace& face, unsigned int index)
{
  OdGePoint3d point;
  AcAxCheck(face.getVertexAt(static_cast<OdUInt16>(index), point));
  return point;
}

inline bool AcAxEdgeVisible(const OdDbFace& face, unsigned int index)
{
  bool visible = true;
  AcAxCheck(face.isEdgeVisibleAt(static_cast<OdUInt16>(index), visible));
  return visible;
}

inline void AcAxShowEdge(OdDbFace& face, unsigned int index, bool visible)
{
  const OdUInt16 edge = static_cast<OdUInt16>(index);
  AcAxCheck(visible ? face.makeEdgeVisibleAt(edge) : face.makeEdgeInvisibleAt(edge));
}
