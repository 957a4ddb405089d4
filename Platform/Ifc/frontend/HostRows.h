// Rows of three doubles, the form a host takes points and normals in.
#pragma once

#include <cstddef>
#include <vector>

namespace IfcFrontEnd {

// Rows are kept from mesh to mesh so that each is allocated once.
class Rows {
 public:
  // count rows, each of three doubles.
  std::vector<std::vector<double>>& resize(size_t count);
  static void set(std::vector<double>& row, double x, double y, double z);
  // A row for each point (or normal) of xyz, its x, y and z one after another.
  std::vector<std::vector<double>>& assign(const std::vector<double>& xyz);

 private:
  void fit(size_t count);

  std::vector<std::vector<double>> rows_, spare_;
};

}  // namespace IfcFrontEnd
