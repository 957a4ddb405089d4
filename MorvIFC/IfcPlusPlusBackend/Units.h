// The host's length-unit codes and their size in metres.
#pragma once

namespace IFCPP {

// Metres per unit of a host unit code; 1.0 (metres) for codes without a length of their own.
double MetresPerUnit(int unitCode);

// The unit code of a model unit of the given size in metres; 0 when no code matches.
int UnitCodeForMetres(double metres);

}  // namespace IFCPP
