// How bodies travel as ACIS streams: the type-and-version word, body memory streams, failure reports.
#ifndef ACIS_STREAM_CONVENTIONS_H
#define ACIS_STREAM_CONVENTIONS_H

#include "MemoryStream.h"
#include "OdString.h"

class ABAuditInfoImpl;
class OdAuditInfo;

namespace AcisStream
{
// High byte: form; low 24 bits: ACIS version.
enum TypeAndVersion
{
  kSatForm = 1,
  kSabForm = 2,
  kVersionMask = 0xFFFFFF,
  kHostStoreWord = 0x020002BC,   // SAB, version 700: what the host stores
  kLibraryChoosesWord = 0,       // the library picks form and version
  kNoStoredVersion = 0xFFFFFF    // no implementation object, so no version
};

inline int versionOf(int typeAndVersion)
{
  return typeAndVersion & kVersionMask;
}

inline int formOf(int typeAndVersion)
{
  return (typeAndVersion >> 24) & 0xFF;
}

// A body passing from one step to the next lives in a memory stream of this initial size.
const OdUInt32 kBodyStreamSize = 2048;
OdMemoryStreamPtr newBodyStream();

extern const OdChar* const kCannotRestore;  // "Modeling Operation Error: cannot restore from acis file"
extern const OdChar* const kCannotSave;     // "Modeling Operation Error: cannot save acis file"

// Puts a failed ACIS read or write into the audit object's last message: message, the library's
// first reported text, "Invalid", the action. The message's flag is kept. Nothing without info.
void reportAcisFailure(OdAuditInfo* pInfo, const ABAuditInfoImpl& acisInfo, const OdString& message,
                       const OdString& action);

// Puts what the ACIS library said of a read that went through (data of a version newer than it knows, history it
// dropped) into the audit object's last message, its four texts as the library gave them, so that the host hears
// of it. The message's flag is kept. Nothing without info or when the library said nothing.
void reportAcisNotice(OdAuditInfo* pInfo, const ABAuditInfoImpl& acisInfo);
} // namespace AcisStream

#endif
