// Checks an ACIS body through OpenCASCADE, independently of this library's own geometry code.
#pragma once

#include <string>

namespace ACIS
{
class File;
}

namespace acistest
{

struct OcctCheck
{
  bool converted = false;  // every face and edge had an OpenCASCADE counterpart
  bool valid = false;      // the shape passed OpenCASCADE's checker
  bool solid = false;      // the faces closed into a solid
  double volume = 0;
  double area = 0;
  std::string problem;
};

OcctCheck checkWithOcct(const ACIS::File& file);

} // namespace acistest
