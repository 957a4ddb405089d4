// Points and point lists of the host's geometry library to and from VARIANTs holding arrays of doubles.
#pragma once

#include "AcArray.h"
#include "MvArxAxExport.h"
#include "MvArxGe.h"
#include "OleTypes.h"

// Every failure is thrown as an HRESULT (the kAcAx... codes of AcAxErrors.h, E_INVALIDARG, E_POINTER,
// E_OUTOFMEMORY, or an OLE call's own result). A reading that fails leaves the target as it was.
// A point travels as 3 doubles (a 2D point with a third that is 0 on output and ignored on input).

class MVARXAX_EXPORT AcAxPoint3d : public AcGePoint3d
{
public:
  AcAxPoint3d();
  AcAxPoint3d(double x, double y, double z);
  AcAxPoint3d(const AcGePoint3d& point);
  AcAxPoint3d(const AcGeVector3d& vector);
  AcAxPoint3d(const AcAxPoint3d& point);
  AcAxPoint3d(AcAxPoint3d&& point) noexcept;
  AcAxPoint3d(const VARIANT& var);
  AcAxPoint3d(const VARIANT* var);
  AcAxPoint3d(const SAFEARRAY* safeArray);

  AcAxPoint3d& operator=(const AcGePoint3d& point);
  AcAxPoint3d& operator=(const AcGeVector3d& vector);
  AcAxPoint3d& operator=(const AcAxPoint3d& point);
  AcAxPoint3d& operator=(AcAxPoint3d&& point) noexcept;
  AcAxPoint3d& operator=(const VARIANT& var);
  AcAxPoint3d& operator=(const VARIANT* var);
  AcAxPoint3d& operator=(const SAFEARRAY* safeArray);

  // A new array of 3 doubles, lower bound 0; the caller owns it.
  SAFEARRAY* asSafeArrayPtr() const;
  // A new heap VARIANT holding asSafeArrayPtr(); the caller clears and deletes it.
  VARIANT* asVariantPtr() const;
  // Clears the VARIANT, then stores a new array of the point in it.
  VARIANT& setVariant(VARIANT& var) const;
  VARIANT* setVariant(VARIANT* var) const;

private:
  void fromSafeArray(const SAFEARRAY* safeArray);
};

class MVARXAX_EXPORT AcAxPoint2d : public AcGePoint2d
{
public:
  AcAxPoint2d();
  AcAxPoint2d(double x, double y);
  AcAxPoint2d(const AcGePoint2d& point);
  AcAxPoint2d(const AcGeVector2d& vector);
  AcAxPoint2d(const AcAxPoint2d& point);
  AcAxPoint2d(AcAxPoint2d&& point) noexcept;
  AcAxPoint2d(const VARIANT& var);
  AcAxPoint2d(const VARIANT* var);
  AcAxPoint2d(const SAFEARRAY* safeArray);

  AcAxPoint2d& operator=(const AcGePoint2d& point);
  AcAxPoint2d& operator=(const AcGeVector2d& vector);
  AcAxPoint2d& operator=(const AcAxPoint2d& point);
  AcAxPoint2d& operator=(AcAxPoint2d&& point) noexcept;
  AcAxPoint2d& operator=(const VARIANT& var);
  AcAxPoint2d& operator=(const VARIANT* var);
  AcAxPoint2d& operator=(const SAFEARRAY* safeArray);

  SAFEARRAY* asSafeArrayPtr() const;
  VARIANT* asVariantPtr() const;
  VARIANT& setVariant(VARIANT& var) const;
  VARIANT* setVariant(VARIANT* var) const;

private:
  void fromSafeArray(const SAFEARRAY* safeArray);
};

// A 3D point list travels as x0, y0, z0, x1, ...; a 2D one as x0, y0, x1, y1, ... (pairs).
class MVARXAX_EXPORT AcAxPoint3dArray : public AcGePoint3dArray
{
public:
  AcAxPoint3dArray();
  AcAxPoint3dArray(const AcAxPoint3dArray& other);
  AcAxPoint3dArray(AcAxPoint3dArray&& other) noexcept;
  ~AcAxPoint3dArray();
  AcAxPoint3dArray& operator=(const AcAxPoint3dArray& other);
  AcAxPoint3dArray& operator=(AcAxPoint3dArray&& other) noexcept;

  AcAxPoint3dArray& append(const AcGePoint3d& point);
  AcAxPoint3dArray& append(const SAFEARRAY* safeArray);
  AcAxPoint3dArray& append(const VARIANT& var);
  AcAxPoint3dArray& append(const VARIANT* var);

  // A new array of all coordinates, lower bound 0; the caller owns it.
  SAFEARRAY* asSafeArrayPtr() const;
  VARIANT& setVariant(VARIANT& var) const;
  VARIANT* setVariant(VARIANT* var) const;

private:
  void fromSafeArray(const SAFEARRAY* safeArray);
};

class MVARXAX_EXPORT AcAxPoint2dArray : public AcGePoint2dArray
{
public:
  AcAxPoint2dArray();
  AcAxPoint2dArray(const AcAxPoint2dArray& other);
  AcAxPoint2dArray(AcAxPoint2dArray&& other) noexcept;
  ~AcAxPoint2dArray();
  AcAxPoint2dArray& operator=(const AcAxPoint2dArray& other);
  AcAxPoint2dArray& operator=(AcAxPoint2dArray&& other) noexcept;

  AcAxPoint2dArray& append(const AcGePoint2d& point);
  AcAxPoint2dArray& append(const SAFEARRAY* safeArray);
  AcAxPoint2dArray& append(const VARIANT& var);
  AcAxPoint2dArray& append(const VARIANT* var);

  SAFEARRAY* asSafeArrayPtr() const;
  VARIANT& setVariant(VARIANT& var) const;
  VARIANT* setVariant(VARIANT* var) const;

private:
  void fromSafeArray(const SAFEARRAY* safeArray);
};
