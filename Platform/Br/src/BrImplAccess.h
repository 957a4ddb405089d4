// Handles from implementation pointers and back (internal to the B-rep library).
#pragma once

#include "BrEntity.h"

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
