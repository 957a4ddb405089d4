// Imprinting: the edges where a tool meets a body are marked on the body's faces, splitting them without taking
// material away. A tool with faces meets the body along their intersection; a wire tool along its own edges where
// they lie on the body's faces.
#pragma once

#include "Ge/GeTol.h"
#include "MdTopology.h"

#include <memory>

class OdMdImprintSettings
{
public:
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  const OdGeTol& tolerance() const { return m_tol; }
  // The result is checked by OpenCASCADE before it is given.
  void setValidation(bool on) { m_validate = on; }
  bool validation() const { return m_validate; }

private:
  OdGeTol m_tol;
  bool m_validate = true;
};

// Recorded as "imprint": tolerance, validation, db mode. A forced code makes the run fail with it; a forced body
// replaces the result (empty or none).
class OdMdImprint
{
public:
  explicit OdMdImprint(const OdMdImprintSettings& settings) : m_settings(settings) {}
  // Index 0 the body imprinted on, 1 the tool; both are taken over.
  void setInputBody(int index, OdMdBody* pBody) { m_inputs[index & 1].reset(pBody); }
  bool run();
  // 0 after a successful run; 2 an input missing, 5 geometry OpenCASCADE cannot take, 7 the imprint failed or
  // marked no new edge, 8 a result that did not pass validation.
  int errorCode() const { return m_error; }
  // The body with its faces split (the caller owns it).
  OdMdBody* releaseResult() { return m_result.release(); }

private:
  friend class OdMdImprintImpl;
  OdMdImprintSettings m_settings;
  bool m_dbMode = false;
  std::unique_ptr<OdMdBody> m_inputs[2];
  std::unique_ptr<OdMdBody> m_result;
  int m_error = 0;
};

class OdMdImprintImpl
{
public:
  static void setDbMode(OdMdImprint& imprint, bool on) { imprint.m_dbMode = on; }
};
