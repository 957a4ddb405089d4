// The vertices a polyline owns: resident with it once it is, kept by it before (internal).
#pragma once

#include <vector>

#include "DbObjectIterator.h"
#include "DbVertex.h"

class OdDbVertexList
{
public:
  // Appends after the last vertex; the id is null while the owner is not resident. A null vertex throws
  // OdError(eNullObjectPointer), a resident one eAlreadyInDb.
  OdDbObjectId append(const OdDbObject& owner, OdDbVertex* pVertex);
  // Makes the kept vertices resident, owned by the owner that has just become resident.
  void makeResident(const OdDbObject& owner);
  OdDbObjectIteratorPtr newIterator(bool skipErased) const;
  // The vertices that are not erased, in order, opened in the mode (all opened before the answer, so a vertex
  // that cannot be opened throws before anything is done with the others).
  std::vector<OdDbVertexPtr> open(OdDb::OpenMode mode) const;

private:
  std::vector<OdDbObjectId> m_ids;
  std::vector<OdDbVertexPtr> m_kept;
};
