// Sculpting: a solid of the space that bounding bodies (solids and sheets) enclose together.
#pragma once

#include "Ge/GeTol.h"
#include "MdTopology.h"

#include <memory>
#include <vector>

class OdMdSculptSettings
{
public:
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  const OdGeTol& tolerance() const { return m_tol; }

private:
  OdGeTol m_tol;
};

// Recorded as "sculpt": tolerance, db mode, validation, number of input bodies. A forced code makes the run fail
// with it; a forced body replaces the result (empty or none).
class OdMdSculpt
{
public:
  explicit OdMdSculpt(const OdMdSculptSettings& settings) : m_settings(settings) {}
  ~OdMdSculpt();
  // A bounding body; taken over when asked, else only lent for the run.
  void addInputBody(OdMdBody* pBody, bool takeOwnership);
  // Every closed cell the bodies enclose, joined into one solid (our choice where they enclose several).
  bool run();
  // 0 after a successful run; 2 no input or an empty one, 5 geometry OpenCASCADE cannot take, 6 nothing enclosed,
  // 7 the sculpt failed.
  int errorCode() const { return m_error; }
  // The solid (the caller owns it).
  OdMdBody* releaseResult() { return m_result.release(); }

private:
  friend class OdMdSculptImpl;
  OdMdSculptSettings m_settings;
  bool m_dbMode = false;
  bool m_validate = true;
  std::vector<OdMdBody*> m_inputs;
  std::vector<std::unique_ptr<OdMdBody>> m_owned;
  std::unique_ptr<OdMdBody> m_result;
  int m_error = 0;
};

class OdMdSculptImpl
{
public:
  // The drawing's conventions for attributes of the result.
  static void setDbMode(OdMdSculpt& s, bool on) { s.m_dbMode = on; }
  // The result is checked by OpenCASCADE before it is given.
  static void setValidate(OdMdSculpt& s, bool on) { s.m_validate = on; }
  static int getErrorCode(const OdMdSculpt& s) { return s.m_error; }
};
