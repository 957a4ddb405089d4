// A transformation matrix of the host's geometry library from a VARIANT holding a 4 x 4 array of doubles.
#pragma once

#include "MvArxAxExport.h"
#include "MvArxGe.h"
#include "OleTypes.h"

// Entry (i, j) of the array, counted from each dimension's lower bound, becomes row i, column j.
// Failures are thrown as HRESULT; a reading that fails leaves the matrix as it was.
class MVARXAX_EXPORT AcAxMatrix3d : public AcGeMatrix3d
{
public:
  AcAxMatrix3d();
  AcAxMatrix3d(const AcAxMatrix3d& matrix);
  AcAxMatrix3d(AcAxMatrix3d&& matrix) noexcept;
  AcAxMatrix3d(const VARIANT& var);
  AcAxMatrix3d(const VARIANT* var);
  AcAxMatrix3d(const SAFEARRAY* safeArray);

  AcAxMatrix3d& operator=(const AcAxMatrix3d& matrix);
  AcAxMatrix3d& operator=(AcAxMatrix3d&& matrix) noexcept;
  AcAxMatrix3d& operator=(const VARIANT& var);
  AcAxMatrix3d& operator=(const VARIANT* var);
  AcAxMatrix3d& operator=(const SAFEARRAY* safeArray);

private:
  void fromSafeArray(const SAFEARRAY* safeArray);
};
