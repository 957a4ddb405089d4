// Handles from implementation pointers and back (internal to the B-rep library).
#pragma once

#include "BrEntity.h"
#include "Ge/GeCurve3d.h"
#include "IBrEntities.h"

#include <memory>

class OdBrImplAccess
{
public:
  template <class H> static H make(OdIBrEntity* imp)
  {
    H h;
    h.m_pImp = imp;
    return h;
  }
  static OdIBrEntity* imp(const OdBrEntity& e) { return e.m_pImp; }
  static OdIBrFile* file(const OdBrEntity& e) { return e.file(); }
};

// An edge without a curve that starts and ends at one vertex: a point, as at a cone's apex, which bodies without
// degenerate edges leave out.
inline bool brIsPointEdge(const OdIBrEdge* e)
{
  const OdIBrVertex* v = e->brVertex(true);
  if (!v || v != e->brVertex(false))
    return false;
  std::unique_ptr<OdGeCurve3d> curve(e->brCurve());
  return !curve;
}
