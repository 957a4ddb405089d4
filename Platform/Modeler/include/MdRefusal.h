// Why the modeler refused a result, and the check of a solid result once the caller has turned it into its own
// data: an operation that answers success must have made what it says, and one that refuses says why.
#pragma once

#include <string>

class OdBrBrep;
class OdMdBody;

// Why the last operator run on this thread (or the last check below) refused its result, as a sentence; empty
// when it did not. Each Boolean and slice run starts it anew.
const std::string& mdLastRefusal();

// A caller's own refusal of an operation (its input, before the modeler runs), and the start of an operation.
void mdRefuse(const std::string& why);
void mdClearRefusal();

// Why the B-rep (a solid result as the caller turned it into its own data) does not hold the body it was made from:
// the volume its faces enclose, by OpenCASCADE, is not the body's within a tolerance fitted to its size, or its
// faces cannot be read. Empty when it holds it; a fault is also the last refusal.
std::string mdBrepHoldsBody(const OdBrBrep& brep, const OdMdBody& body);
