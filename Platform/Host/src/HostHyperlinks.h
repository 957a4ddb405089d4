// The host's hyperlink objects over the hyperlinks an entity keeps in its extended data (internal).
#pragma once

#include "MorvAutomation.h"

namespace HostHyperlinks
{
// The application name under which an entity keeps its hyperlinks. Each hyperlink is the URL (1000) followed
// by a braced group (1002 "{" ... "}") of its description and its named location (1000 each).
inline const wchar_t* const kAppName = L"PE_URL";

// The hyperlinks of the entity; its members report the application. Null when memory runs out.
MORV_AUTOMATION::IAcadHyperlinks* newCollection(const OdDbObjectId& entityId, IDispatch* pApp);
}  // namespace HostHyperlinks
