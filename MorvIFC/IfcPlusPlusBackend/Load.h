// The load behind IFCPP::LoadIFC, with the number of conversion threads open to tests and benchmarks.
#pragma once

#include "IfcPlusPlusBackend/ContextData.h"

namespace IFCPP {

// threads 0: as many as the model and the cores make worthwhile. Throws what IFC++ throws; LoadIFC turns that into error text.
bool LoadModel(const wchar_t* path, ContextData& data, int& units, unsigned threads);

}  // namespace IFCPP
