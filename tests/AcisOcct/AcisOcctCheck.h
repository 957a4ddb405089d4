// Checks an ACIS body through OpenCASCADE, independently of this library's own geometry code.
#pragma once

#include <string>
#include <vector>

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
  // The volume the faces bound by the divergence theorem, each face on its own: of bodies whose faces do not sew into
  // a solid (gaps of healed files) as well.
  double facesVolume = 0;
  // The sum of the volumes of the lumps, each sewn into a solid of its own (-1 when one does not close): a lump in
  // another's void, sewn into one solid with it, would count as a void of that solid.
  double lumpsVolume = 0;
  double area = 0;
  double centre[3] = {0, 0, 0};  // of the volume, in the body's placement (solids only)
  // Faces in the order of their sub-entity indices (lumps, shells, faces), edges in the order the faces' loops
  // reach them first; measures in the body's placement.
  std::vector<double> faceAreas;
  std::vector<double> edgeLengths;
  // For each face, the indices (from 1) of the edges of its loops in loop order, once per use.
  std::vector<std::vector<int>> faceEdges;
  // The tightest box around the shape: minimum x, y, z, then maximum x, y, z; all zero without one.
  double box[6] = {0, 0, 0, 0, 0, 0};
  // Counts of the checked shape, seams included and degenerate edges left out, for the Euler-Poincare formula
  // V - E + F - (L - F) = 2 (S - G).
  int vertices = 0, edges = 0, faces = 0, loops = 0, shells = 0;
  std::string problem;
};

OcctCheck checkWithOcct(const ACIS::File& file);

} // namespace acistest
