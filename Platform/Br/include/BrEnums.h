// Results of the B-rep traversal calls: OdResult numbers under the traversal's names.
#pragma once

#include "OdResult.h"

enum OdBrErrorStatus
{
  odbrOK = eOk,
  odbrNotImplementedYet = eNotImplementedYet,
  odbrInvalidInput = eInvalidInput,
  odbrWrongObjectType = eWrongObjectType,
  odbrUnsuitableTopology = eDegenerateGeometry,
  odbrWrongSubentityType = eWrongSubentityType,
  odbrUninitialisedObject = eNotInitializedYet,
  odbrOutOfData = eInvalidIndex  // a traverser moved past its last element
};

// The kind of a loop of a face.
enum BrLoopType
{
  odbrLoopUnclassified = 0,
  odbrLoopExterior = 1,
  odbrLoopInterior = 2,
  odbrLoopWinding = 3
};
