// Splits a parameter range at given parameters into consecutive pieces.
#pragma once
#include "Ge/GeRange.h"
#include "Ge/GeTol.h"
#include "Ge/GeContext.h"
#include "OdArray.h"

class OdGeSplitter
{
public:
  OdGeSplitter(const OdGeRange& range, const OdGeTol& tol = OdGeContext::gTol);

  // A parameter to split at; parameters outside the range, or within the tolerance of its ends, are ignored.
  void addParam(double param);
  // The pieces between consecutive split parameters, in order; parameters closer than the tolerance count as one,
  // so that no piece is shorter than it.
  const OdArray<OdGeRange>& splitAtEachParamAndExcludeForbidden();
  const OdArray<OdGeRange>& result() const { return m_result; }

private:
  OdGeRange m_range;
  OdGeTol m_tol;
  OdArray<double> m_params;
  OdArray<OdGeRange> m_result;
};
