// Result codes of the platform libraries: the numbers callers compare against, with names and texts.
#ifndef OD_RESULT_H
#define OD_RESULT_H

// One row per code: name, number, text. Only codes that some caller uses are listed.
#define ODA_RESULT_CODES(X) \
  X(eOk,                    0, "No error") \
  X(eNotImplementedYet,     1, "Not implemented yet") \
  X(eNotApplicable,         2, "Not applicable") \
  X(eNotImplemented,        3, "Not implemented") \
  X(eAmbiguousInput,        4, "Ambiguous input") \
  X(eInvalidInput,          5, "Invalid input") \
  X(eAmbiguousOutput,       6, "Ambiguous output") \
  X(eEmptyResult,           7, "Empty result") \
  X(eOutOfMemory,           9, "Out of memory") \
  X(eInvalidIndex,         10, "Invalid index") \
  X(eEndOfFile,            11, "Unexpected end of file") \
  X(eKeyNotFound,          12, "Key not found") \
  X(eDuplicateKey,         13, "Duplicate key") \
  X(eNullEntityPointer,    20, "Null entity pointer") \
  X(eEmptyObjectIdPath,    21, "Empty object id path") \
  X(eNullObjectPointer,    24, "Null object pointer") \
  X(eNoMaterial,           26, "No material") \
  X(eSubentityNotFound,    28, "Sub-entity not found") \
  X(eAttributeRefused,     33, "Attribute refused") \
  X(eWrongObjectType,      39, "Wrong object type") \
  X(eNullObjectId,         80, "Null object id") \
  X(eNotInDatabase,        81, "Object is not in a database") \
  X(eWasErased,            82, "Object was erased") \
  X(eAlreadyInDb,          83, "Object is already in a database") \
  X(eWasOpenForWrite,      84, "Object was open for write") \
  X(eWasOpenForRead,       85, "Object was open for read") \
  X(eNotOpenForWrite,      87, "Object is not open for write") \
  X(eNotOpenForRead,       88, "Object is not open for read") \
  X(eDuplicateRecordName, 104, "Duplicate record name") \
  X(eCannotBeErasedByCaller, 117, "Object cannot be erased") \
  X(eNoDatabase,          124, "No database") \
  X(eInvalidContext,      144, "Invalid context") \
  X(eInvalidGeometryInput,145, "Invalid geometry input") \
  X(eCannotCalculatePlane,146, "Cannot calculate plane") \
  X(eDegenerateGeometry,  147, "Degenerate geometry") \
  X(eNonCoplanarGeometry, 150, "Non-coplanar geometry") \
  X(eNonPlanarEntity,     152, "Non-planar entity") \
  X(eInvalidExtents,      171, "Invalid extents") \
  X(eWrongSubentityType,  189, "Wrong sub-entity type") \
  X(eAcisFileError,       206, "ACIS file error") \
  X(eEmptyBody,           207, "Empty body") \
  X(eNotClosedBody,       225, "Body is not closed") \
  X(eNotInitializedYet,   255, "Not initialized yet") \
  X(eNotThatKindOfClass,  303, "Not that kind of class") \
  X(eAlreadyInitialized,  314, "Already initialized") \
  X(eNoSubentityPath,     399, "No sub-entity path") \
  X(eNullFile,            418, "Null file") \
  X(eNoService,           436, "Service not found") \
  X(eFaceWithoutLoops,    455, "Face without loops") \
  X(eNullResult,          494, "Null result")

// Each enumerator takes the number in its row, so the values are not contiguous: 8 and 14 to 19,
// for example, have no name. A number cast to OdResult that has no row is still a value of the
// type, and OdError::codeText describes it as "Unknown error N". Callers compare against these
// numbers, so a row's number must not change once it is in use; a new code needs a number no other
// row has.
enum OdResult
{
// Each row becomes "name = number," and the text column is dropped here. The comma left after the
// last row is allowed before the closing brace of an enum.
#define ODA_RESULT_ENUM(name, number, text) name = number,
  // For example, X(eInvalidIndex, 10, "Invalid index") becomes eInvalidIndex = 10,. The helper
  // macro is undefined right after this expansion, so another expansion of the same table can
  // reuse its name without a redefinition clash.
  ODA_RESULT_CODES(ODA_RESULT_ENUM)
#undef ODA_RESULT_ENUM
};

#endif
