// Values of a file checked where they are read: numbers that are not finite, instances with fewer attributes
// than their class has in every schema, counts with a fraction, and shapes that leave a double's range once
// placed.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <ifcpp/IFC4/include/IfcCountMeasure.h>

class BuildingEntity;
class BuildingModel;
class BuildingObject;

namespace IfcFrontEnd {

struct FlatItem;

// Takes the numbers of the split arguments that are not finite (NAN, INF, or beyond a double's range, which IFC++
// would read as such or stop at) out of them before IFC++ reads them: a typed value that is the whole argument is
// unset, any other such number becomes 0, so that the instance keeps its shape of attributes. Answers the first
// as the file writes it, empty when there is none.
std::string TakeOutNonFiniteNumbers(std::vector<std::string>& arguments);

// The fewest attributes an instance of the entity's class has in every schema read into it (IFC++'s classes are
// IFC4's, whose counts IFC2X3 files do not keep): those of the most derived of the abstract classes both schemas
// share, 0 for a class of none of them.
size_t LeastAttributeCount(const BuildingEntity& entity);

// A count is a NUMBER: IFC++ holds it as an int and drops a fraction. One with a fraction, or beyond an int's range,
// is held as this, which writes and reads back its number; others as IFC++'s own.
class CountMeasureNumber : public IfcCountMeasure {
 public:
  explicit CountMeasureNumber(double number) : IfcCountMeasure(0), m_number(number) {}
  void getStepParameter(std::stringstream& stream, bool is_select_type = false) const override;
  const std::wstring toString() const override;
  double m_number;
};

shared_ptr<IfcCountMeasure> MakeCountMeasure(double number);

// The number of a count held with its fraction; null for any other value.
const double* CountNumberOf(const BuildingObject& value);

// After IFC++ read the entity from its split arguments: the counts of its value and quantity attributes whose text
// has a fraction, put back with it.
void KeepCountFractions(BuildingEntity& entity, const std::vector<std::string>& arguments);

// Coordinates that lie farther from the origin than this, in metres, once placed: a double no longer holds a
// tenth of a millimetre there, and volumes and boxes computed from them leave its range soon after. A building is
// nowhere near, wherever on the earth it stands.
constexpr double kFarthestPlaced = 1e12;

// Unsets the placement and shape of the products among the ids, so that no export or query hands them out.
// Answers one line for the error text with their number, `why`, and the first ten, empty for none.
std::wstring LeaveOutProducts(BuildingModel& model, const std::set<int>& ids, const char* why);

// Whether every point and normal of the item's meshes is finite, and every point within `farthest` of the origin.
bool PlacedWithin(const FlatItem& item, double farthest);

}  // namespace IfcFrontEnd
