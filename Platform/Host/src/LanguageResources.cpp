// The host's language resource libraries: the texts it ships for the automation server.
#include "OleModules.h"

namespace
{
// What the loader finds when the host is installed: the English resource library of MvArxAx with the display
// names of the line's palette properties.
const HMODULE g_mvArxAxEnglish = [] {
  HMODULE module = OleModules::registerModule(L"MvArxAxENU");
  OleModules::addString(module, 110, L"Object name");
  OleModules::addString(module, 111, L"Length");
  return module;
}();
}  // namespace
