// Values of a file checked where they are read.
#include "frontend/ReadValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcElementType.h>
#include <ifcpp/IFC4/include/IfcObject.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcQuantityCount.h>
#include <ifcpp/IFC4/include/IfcRoot.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcTypeProduct.h>
#include <ifcpp/IFC4/include/IfcValue.h>
#include <ifcpp/model/BuildingModel.h>

#include "frontend/MeshFlattening.h"
#include "frontend/StepFile.h"

namespace IfcFrontEnd {

namespace {

inline bool wordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '+' || c == '-';
}

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Whether a number as the file writes it reads, as IFC++ reads it (std::stod), as something other than a finite
// double: NAN and INF in their spellings, and magnitudes beyond a double's range. Too small a magnitude is not
// such a number: it is a zero.
bool notFinite(std::string_view token) {
  std::string_view unsigned_ = token;
  if (!unsigned_.empty() && (unsigned_.front() == '+' || unsigned_.front() == '-')) unsigned_.remove_prefix(1);
  if (unsigned_.empty()) return false;
  const char first = unsigned_.front();
  if (std::isalpha(static_cast<unsigned char>(first)))
    return equalsIgnoringCase(unsigned_, "nan") || equalsIgnoringCase(unsigned_, "inf") ||
           equalsIgnoringCase(unsigned_, "infinity") ||
           (unsigned_.size() > 3 && equalsIgnoringCase(unsigned_.substr(0, 4), "nan("));
  if (!std::isdigit(static_cast<unsigned char>(first)) && first != '.') return false;
  // Digits past what a double holds, or an exponent beyond its range, are rare: only such text is converted.
  const size_t exponent = unsigned_.find_first_of("eE");
  if (unsigned_.size() < 300 && (exponent == std::string_view::npos || unsigned_.size() - exponent < 4)) return false;
  double value = 0;
  const auto [end, error] = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), value);
  if (error != std::errc::result_out_of_range) return false;
  // Out of range one way or the other: upwards unless the exponent is negative.
  return exponent == std::string_view::npos || exponent + 1 >= unsigned_.size() || unsigned_[exponent + 1] != '-';
}

// The non-finite number in the argument from `at` on, where a word starts: its end, and whether it is one.
struct Word {
  size_t end;
  bool typeName;  // followed by an opening parenthesis
};

Word wordAt(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && wordCharacter(text[end])) ++end;
  size_t next = end;
  while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
  return {end, next < text.size() && text[next] == '('};
}

}  // namespace

std::string TakeOutNonFiniteNumbers(std::vector<std::string>& arguments) {
  std::string first;
  for (std::string& argument : arguments) {
    bool changed = false;
    for (size_t i = 0; i < argument.size();) {
      const char c = argument[i];
      if (c == '\'' || c == '"') {
        const size_t past = SkipStringOrCommentAt(argument, i, argument.size());
        if (past == std::string::npos) break;
        i = std::max(past, i + 1);
        continue;
      }
      if (!wordCharacter(c)) {
        ++i;
        continue;
      }
      // Enumerations (.T.) and references' digits are words too, and no numbers.
      const Word word = wordAt(argument, i);
      const std::string_view text(argument.data() + i, word.end - i);
      const bool enumeration = text.size() > 2 && text.front() == '.' && text.back() == '.' &&
                               std::isalpha(static_cast<unsigned char>(text[1]));
      if (word.typeName || enumeration || (i > 0 && argument[i - 1] == '#') || !notFinite(text)) {
        i = word.end;
        continue;
      }
      if (first.empty()) first = std::string(text);
      argument.replace(i, text.size(), "0.");
      i += 2;
      changed = true;
    }
    if (!changed) continue;
    // A typed value that is the whole argument, IFCREAL(0.), goes unset: a value has no stand-in, a coordinate has.
    const std::string_view whole = TrimStepSpace(argument);
    const size_t open = whole.find('(');
    if (open != std::string_view::npos && open > 0 && std::isalpha(static_cast<unsigned char>(whole.front())) &&
        whole.back() == ')' && whole.find('(', open + 1) == std::string_view::npos)
      argument = "$";
  }
  return first;
}

size_t LeastAttributeCount(const BuildingEntity& entity) {
  // The abstract classes whose attributes IFC2X3 and IFC4 both have, in the same places, the most derived first.
  struct Shared {
    bool (*is)(const BuildingEntity&);
    size_t count;
  };
  static const Shared kShared[] = {
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcSpatialStructureElement*>(&e) != nullptr; }, 9},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcElement*>(&e) != nullptr; }, 8},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcProduct*>(&e) != nullptr; }, 7},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcObject*>(&e) != nullptr; }, 5},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcElementType*>(&e) != nullptr; }, 9},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcTypeProduct*>(&e) != nullptr; }, 8},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcTypeObject*>(&e) != nullptr; }, 6},
      {[](const BuildingEntity& e) { return dynamic_cast<const IfcRoot*>(&e) != nullptr; }, 4},
  };
  // Told once per class on each thread, by the class's name, one string for all its entities.
  thread_local std::unordered_map<const char*, size_t> counts;
  const auto [found, fresh] = counts.try_emplace(entity.className(), 0);
  if (fresh)
    for (const Shared& shared : kShared)
      if (shared.is(entity)) {
        found->second = shared.count;
        break;
      }
  return found->second;
}

namespace {

// A real as STEP writes one: the shortest text that reads back, with a point.
std::string realText(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, written.ptr);
  if (text.find_first_of(".eEn") == std::string::npos) text += '.';
  return text;
}

}  // namespace

void CountMeasureNumber::getStepParameter(std::stringstream& stream, bool is_select_type) const {
  if (is_select_type) stream << "IFCCOUNTMEASURE(";
  stream << realText(m_number);
  if (is_select_type) stream << ")";
}

const std::wstring CountMeasureNumber::toString() const {
  const std::string text = realText(m_number);
  return std::wstring(text.begin(), text.end());
}

shared_ptr<IfcCountMeasure> MakeCountMeasure(double number) {
  if (number == std::trunc(number) && number >= INT_MIN && number <= INT_MAX)
    return std::make_shared<IfcCountMeasure>(static_cast<int>(number));
  return std::make_shared<CountMeasureNumber>(number);
}

const double* CountNumberOf(const BuildingObject& value) {
  auto* number = typeid(value) == typeid(CountMeasureNumber) ? dynamic_cast<const CountMeasureNumber*>(&value) : nullptr;
  return number ? &number->m_number : nullptr;
}

namespace {

// The number of a count written as IFCCOUNTMEASURE(x) or x, when it is a finite real.
bool countText(std::string_view text, double& value) {
  text = TrimStepSpace(text);
  constexpr std::string_view kType = "IFCCOUNTMEASURE(";
  if (text.size() > kType.size() && std::equal(kType.begin(), kType.end(), text.begin(), [](char a, char b) {
        return a == std::toupper(static_cast<unsigned char>(b));
      }) && text.back() == ')')
    text = TrimStepSpace(text.substr(kType.size(), text.size() - kType.size() - 1));
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

void KeepCountFractions(BuildingEntity& entity, const std::vector<std::string>& arguments) {
  // The value of a property and the count of a quantity: the places a count is met.
  shared_ptr<IfcCountMeasure>* count = nullptr;
  shared_ptr<IfcValue>* value = nullptr;
  size_t argument = 0;
  const std::string_view name = entity.className();
  if (name == "IfcQuantityCount") {
    count = &dynamic_cast<IfcQuantityCount&>(entity).m_CountValue;
    argument = 3;
  } else if (name == "IfcPropertySingleValue") {
    value = &dynamic_cast<IfcPropertySingleValue&>(entity).m_NominalValue;
    argument = 2;
  }
  double number = 0;
  if ((!count && !value) || argument >= arguments.size() || !countText(arguments[argument], number)) return;
  shared_ptr<IfcCountMeasure> kept = MakeCountMeasure(number);
  if (!CountNumberOf(*kept)) return;
  if (count && *count) *count = kept;
  if (value && *value && dynamic_cast<IfcCountMeasure*>(value->get())) *value = kept;
}

std::wstring LeaveOutProducts(BuildingModel& model, const std::set<int>& ids, const char* why) {
  constexpr size_t kShown = 10;
  const auto& entities = model.getMapIfcEntities();
  size_t count = 0;
  std::string names;
  for (int id : ids) {
    const auto found = entities.find(id);
    auto* product = found == entities.end() ? nullptr : dynamic_cast<IfcProduct*>(found->second.get());
    if (!product) continue;
    product->m_ObjectPlacement.reset();
    product->m_Representation.reset();
    if (count < kShown) names += (count ? ", #" : " #") + std::to_string(id) + "=" + product->className();
    else if (count == kShown) names += ", ...";
    ++count;
  }
  if (!count) return {};
  const std::string text = std::to_string(count) + " product(s) " + why + ":" + names;
  return std::wstring(text.begin(), text.end());
}

bool PlacedWithin(const FlatItem& item, double farthest) {
  for (const FlatMesh& mesh : item.meshes) {
    for (double coordinate : mesh.points)
      if (!(std::fabs(coordinate) <= farthest)) return false;
    for (double component : mesh.normals)
      if (!std::isfinite(component)) return false;
  }
  return true;
}

}  // namespace IfcFrontEnd
