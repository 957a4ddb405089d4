// Why the modeler refused a result: an operation that answers success must have made what it says, and one that
// refuses says why.
#pragma once

#include <string>

// Why the last operator run on this thread refused its result, as a sentence; empty when it did not. Each Boolean
// and slice run starts it anew.
const std::string& mdLastRefusal();

