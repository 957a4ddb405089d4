// The load behind IFCPP::LoadIFC, with the number of conversion threads open to tests and benchmarks.
#pragma once

#include "IfcPlusPlusBackend/ContextData.h"

namespace IFCPP {

// threads 0: one per core. Throws what IFC++ throws; LoadIFC turns that into error text.
bool LoadModel(const wchar_t* path, ContextData& data, int& units, unsigned threads);

}  // namespace IFCPP
