// Error model of the automation server: the two exported mapping functions and the HRESULTs the server makes.
#pragma once

#include <cstdint>

#include "AcadErrorStatus.h"
#include "MvArxAxExport.h"
#include "OleTypes.h"

// An ARX error status es other than 0 travels to automation clients as 0x80200000 | es.
constexpr uint32_t kAcAxErrorStatusFacility = 0x80200000u;

// Failures of the point and matrix conversions, thrown as HRESULT.
inline constexpr HRESULT kAcAxCannotCreatePointArray = MAKE_HRESULT_U(0x8021000Cu);
inline constexpr HRESULT kAcAxBadBounds = MAKE_HRESULT_U(0x8021000Du);      // also a count that is no multiple of the point size
inline constexpr HRESULT kAcAxNotAnArray = MAKE_HRESULT_U(0x8021000Fu);     // or the wrong number of dimensions
inline constexpr HRESULT kAcAxWrongSize = MAKE_HRESULT_U(0x80210010u);      // not 3 doubles, or a matrix side not 4
inline constexpr HRESULT kAcAxCannotStore = MAKE_HRESULT_U(0x80210018u);
inline constexpr HRESULT kAcAxCannotRead = MAKE_HRESULT_U(0x80210019u);

// A bridged wrapper holds no host object.
inline constexpr HRESULT kAcAxNoHostObject = MAKE_HRESULT_U(0x8007139Fu);

// hr when it is not 0; otherwise 0x80200000 | es when es is not 0; otherwise S_OK. No error object is made:
// the interface id is accepted and not used.
MVARXAX_EXPORT HRESULT RaiseArxException(const GUID& iid, HRESULT hr, Acad::ErrorStatus es);
// hr when it is not 0, otherwise code. The interface id and the further arguments are not used.
MVARXAX_EXPORT HRESULT RaiseAcAXException(const GUID& iid, HRESULT hr, uint32_t code, ...);
