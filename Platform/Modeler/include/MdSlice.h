// Slicing a body by a cutting body: a solid cutter divides by volume (what lies outside it is the positive half),
// a sheet cutter by the side of its normal (the positive half on the side the normal points to).
#pragma once

#include "Ge/GeTol.h"
#include "MdTopology.h"

#include <memory>

namespace SliceErrorCode
{
  enum Type
  {
    eOk = 0,
    eInvalidInput = 1,     // a body or the cutter missing or made of geometry the modeler cannot take
    eFailed = 3,           // the cut itself failed
    eNotDivided = 4,       // a sheet cutter meets the body but leaves it in one piece
    eNoIntersections = 5,  // a sheet cutter misses the body
    eInvalidResult = 8     // a half did not pass validation
  };
}

class OdMdSliceSettings
{
public:
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  const OdGeTol& tolerance() const { return m_tol; }
  // Each half is checked by OpenCASCADE before it is given.
  void setValidation(bool on) { m_validate = on; }
  bool validation() const { return m_validate; }
  // The negative half is made only when asked for.
  void setNegativeResult(bool on) { m_negative = on; }
  bool negativeResult() const { return m_negative; }

private:
  OdGeTol m_tol;
  bool m_validate = true;
  bool m_negative = false;
};

class OdMdSliceImpl;

// Recorded as "slice": tolerance, validation, negative half, db mode, whether the cutter is a solid. A forced code
// is the run's answer; a forced body replaces the positive half (empty or none).
class OdMdSlice
{
public:
  explicit OdMdSlice(const OdMdSliceSettings& settings);
  ~OdMdSlice();
  // The bodies are taken over when the flags say so (else the caller keeps them alive through the run).
  void setInputBodies(OdMdBody* pBody, OdMdBody* pCutter, bool takeBody, bool takeCutter);
  // SliceErrorCode::Type.
  int run();
  // The halves (the caller owns them); either may be null (not asked for) or empty.
  OdMdBody* releasePositiveResult();
  OdMdBody* releaseNegativeResult();

private:
  friend class OdMdSliceImpl;
  std::unique_ptr<OdMdSliceImpl> m_pImpl;
};

// What the modeler keeps beyond the public members: the drawing database mode.
class OdMdSliceImpl
{
public:
  static OdMdSliceImpl* getImpl(OdMdSlice& slice) { return slice.m_pImpl.get(); }
  void setDbMode(bool on) { m_dbMode = on; }
  int run();

private:
  friend class OdMdSlice;
  // The halves of the body by the cutter (the negative one when asked); a SliceErrorCode.
  int makeHalves(bool negative, bool solidCutter, double tol);

  OdMdSliceSettings m_settings;
  bool m_dbMode = false;
  OdMdBody* m_pBody = nullptr;
  OdMdBody* m_pCutter = nullptr;
  std::unique_ptr<OdMdBody> m_ownBody, m_ownCutter;
  std::unique_ptr<OdMdBody> m_positive, m_negative;
};
