// _com_error: the exception that carries a failed HRESULT.
#pragma once

#include "OleTypes.h"

class _com_error {
 public:
  explicit _com_error(HRESULT hr) : m_hresult(hr) {}
  HRESULT Error() const { return m_hresult; }

 private:
  HRESULT m_hresult;
};

[[noreturn]] inline void _com_issue_error(HRESULT hr) { throw _com_error(hr); }
