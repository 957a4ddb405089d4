// Basic integer and character types and macros shared by every platform header.
#ifndef ODA_COMMON_H
#define ODA_COMMON_H

#include <cstddef>
#include <cstdint>

typedef int8_t OdInt8;
typedef uint8_t OdUInt8;
typedef int16_t OdInt16;
typedef uint16_t OdUInt16;
typedef int32_t OdInt32;
typedef uint32_t OdUInt32;
typedef int64_t OdInt64;
typedef uint64_t OdUInt64;
typedef OdInt64 OdIntPtr;
// Graphics-system marker of a drawn sub-entity.
typedef OdIntPtr OdGsMarker;
typedef wchar_t OdChar;
typedef int OdBool;

// Wide literal of the kernel's character type.
#define OD_T(x) L##x

#define ODA_UNUSED(x) ((void)(x))

#endif
