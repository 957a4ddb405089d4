// Explode and Offset: new entities made from an entity, handed back as an array of their wrappers (internal).
#pragma once

#include "AcDbCore.h"
#include "OleTypes.h"

// The result is VT_ARRAY | VT_DISPATCH, lower bound 0, one wrapper per new entity in the order the drawing
// made them, each with the Application object as its application; the caller's VARIANT is overwritten, not
// cleared. A null VARIANT is E_POINTER. A failure after new entities were appended erases them again, so the
// drawing is as it was.

// The entity's pieces appended to its owner block; an entity without owner is E_INVALIDARG.
HRESULT AcAxExplode(const AcDbObjectId& objId, VARIANT* pArrayObjs);
// The curve's offset curves at the distance, appended to its owner; a distance the curve cannot take is E_FAIL.
HRESULT AcAxOffset(const AcDbObjectId& objId, double distance, VARIANT* pOffsetCurves);
