// Fitting files of the later IFC4 schemas to the IFC4 classes of IFC++.
#include "frontend/SchemaFitting.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/model/BuildingObject.h>

namespace IfcFrontEnd {

namespace {

constexpr size_t npos = std::string::npos;


// Attributes every product has, in order: GlobalId, OwnerHistory, Name, Description, ObjectType,
// ObjectPlacement, Representation.
constexpr size_t kProductAttributes = 7;
constexpr size_t kPlacement = 5;
constexpr size_t kShape = 6;
// Spatial structure elements add LongName and CompositionType.
constexpr size_t kSpatialAttributes = 9;

// Later facilities and their parts, and the IFC4 types that stand in for them.
const std::unordered_map<std::string_view, std::string_view>& spatialStandIns() {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"IFCFACILITY", "IFCBUILDING"},           {"IFCBRIDGE", "IFCBUILDING"},
      {"IFCROAD", "IFCBUILDING"},               {"IFCRAILWAY", "IFCBUILDING"},
      {"IFCMARINEFACILITY", "IFCBUILDING"},     {"IFCFACILITYPART", "IFCBUILDINGSTOREY"},
      {"IFCFACILITYPARTCOMMON", "IFCBUILDINGSTOREY"}, {"IFCBRIDGEPART", "IFCBUILDINGSTOREY"},
      {"IFCROADPART", "IFCBUILDINGSTOREY"},     {"IFCRAILWAYPART", "IFCBUILDINGSTOREY"},
      {"IFCMARINEPART", "IFCBUILDINGSTOREY"},
  };
  return table;
}

std::string join(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  return out;
}

// Where the list element that starts at `at` ends: at the next comma or closing parenthesis of its list.
// Typed values such as IFCLABEL('a') and strings stay whole.
size_t elementEnd(std::string_view list, size_t at) {
  int depth = 0;
  for (; at < list.size(); ++at) {
    const size_t past = SkipStringOrComment(list, at, list.size());
    if (past == npos) return list.size();
    if (past != at) {
      at = past - 1;
      continue;
    }
    const char c = list[at];
    if (c == '(') ++depth;
    else if (c == ')' && depth-- == 0) return at;
    else if (c == ',' && depth == 0) return at;
  }
  return at;
}

// The value with references to left-out instances taken out of its lists, or unset when the value is such a
// reference itself. One pass over the text, however deeply its lists nest.
std::string withoutLeftOut(std::string_view value, const std::unordered_set<long long>& leftOut) {
  const long long id = StepReferenceId(value);
  if (id >= 0) return leftOut.count(id) ? std::string("$") : std::string(value);
  if (value.size() < 2 || value.front() != '(' || value.back() != ')') return std::string(value);
  std::string out;
  out.reserve(value.size());
  std::vector<bool> written;  // for each open list, whether it has an element already
  auto separate = [&] {
    if (written.empty()) return;
    if (written.back()) out += ',';
    written.back() = true;
  };
  for (size_t at = 0; at < value.size();) {
    const char c = value[at];
    if (c == '(') {
      separate();
      out += '(';
      written.push_back(false);
      ++at;
    } else if (c == ')') {
      out += ')';
      if (!written.empty()) written.pop_back();
      ++at;
    } else if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else {
      const size_t end = written.empty() ? value.size() : elementEnd(value, at);
      const std::string_view element = TrimStepSpace(value.substr(at, end - at));
      const long long elementId = StepReferenceId(element);
      if (elementId < 0 || !leftOut.count(elementId)) {
        separate();
        out += element;
      }
      at = end;
    }
  }
  return out;
}

// IFC++'s IFC4 attribute count of a type, -1 for a type IFC4 lacks. Finding a count makes an entity of the type,
// which cost more than the rest of the fitting of a small file; the counts of IFC4's types are kept for the
// process (types it lacks, which a file may name at will, are not).
int ifc4AttributeCount(const std::string& type) {
  static std::mutex lock;
  static std::unordered_map<std::string, int> known;
  std::lock_guard<std::mutex> guard(lock);
  if (auto found = known.find(type); found != known.end()) return found->second;
  std::unique_ptr<BuildingEntity> entity(EntityFactory::createEntityObject(type));
  if (!entity) return -1;
  const int count = static_cast<int>(entity->getNumAttributes());
  known.emplace(type, count);
  return count;
}

// The same for the instances of a file, asked instance by instance: each type once, kept by the text of the
// instance's type (which must not change while they are asked) in a table by open addressing, hashed by a few of
// its characters: a file has a few dozen types, asked for at every change of type from one instance to the next.
class Ifc4Types {
 public:
  int attributeCount(std::string_view type) {
    const size_t hash = StepTypeHash()(type);
    for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.hash == hash && slot.type == type) return slot.count;
      if (slot.type.data()) continue;
      slot = {type, hash, ifc4AttributeCount(std::string(type))};
      const int count = slot.count;
      if (++used_ * 2 > slots_.size()) grow();
      return count;
    }
  }

 private:
  struct Slot {
    std::string_view type;
    size_t hash = 0;
    int count = -1;
  };

  void grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.type.data())
        for (size_t at = slot.hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1))
          if (!slots_[at].type.data()) {
            slots_[at] = slot;
            break;
          }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(128);
  size_t used_ = 0;
};

bool isGlobalId(std::string_view value) { return value.size() == 24 && value.front() == '\'' && value.back() == '\''; }

// A product of a type IFC4 lacks: a global id, then a placement and a shape of which one at least is given.
bool looksLikeProduct(const std::vector<std::string_view>& arguments,
                      const std::vector<StepInstance>& instances, const StepInstanceNumbers& numbers) {
  if (arguments.size() < kProductAttributes || !isGlobalId(arguments[0])) return false;
  const std::string_view placement = arguments[kPlacement];
  const std::string_view shape = arguments[kShape];
  if (placement != "$" && StepReferenceId(placement) < 0) return false;
  if (shape == "$") return placement != "$";
  const uint32_t shapeAt = numbers(StepReferenceId(shape));
  return shapeAt != StepInstanceNumbers::kNone && instances[shapeAt].type == "IFCPRODUCTDEFINITIONSHAPE";
}

// The arguments of a stand-in: the first `kept` of the original, then Tag for a proxy when the original's
// eighth is text, every other one unset.
std::vector<std::string> standInArguments(const std::vector<std::string_view>& arguments, size_t kept, int count,
                                          bool proxy) {
  std::vector<std::string> out(static_cast<size_t>(count), "$");
  for (size_t i = 0; i < kept && i < arguments.size() && i < out.size(); ++i) out[i] = arguments[i];
  if (proxy && arguments.size() > kProductAttributes && out.size() > kProductAttributes &&
      arguments[kProductAttributes].size() >= 2 && arguments[kProductAttributes].front() == '\'')
    out[kProductAttributes] = arguments[kProductAttributes];
  return out;
}

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// "TYPE count, ..." of the five most frequent types, most frequent first.
std::wstring countsByType(const std::map<std::string, size_t>& counts, size_t& total) {
  std::vector<std::pair<size_t, std::string>> byCount;
  total = 0;
  for (const auto& [type, count] : counts) {
    byCount.emplace_back(count, type);
    total += count;
  }
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::wstring types;
  for (size_t i = 0; i < byCount.size() && i < 5; ++i)
    types += (i ? L", " : L"") + widen(byCount[i].second) + L" " + std::to_wstring(byCount[i].first);
  if (byCount.size() > 5) types += L", ...";
  return types;
}

struct Changes {
  std::map<std::string, size_t> standIns, leftOut, trimmed, padded, normalIndices;
};

// The values of a parenthesised list; false when the text is no such list.
bool listValues(std::string_view text, std::vector<std::string_view>& values) {
  text = TrimStepSpace(text);
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  values = SplitStepValues(text.substr(1, text.size() - 2));
  return true;
}

// The positive integers of a flat list; false when one is anything else.
bool indicesOf(std::string_view text, std::vector<long long>& indices) {
  std::vector<std::string_view> values;
  if (!listValues(text, values)) return false;
  indices.clear();
  for (std::string_view value : values) {
    value = TrimStepSpace(value);
    long long index = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
    if (error != std::errc() || end != value.data() + value.size() || index < 1) return false;
    indices.push_back(index);
  }
  return true;
}

// A flat fifth attribute that reads as the first release's normal index written flat, not as a point index: the
// set has normals, the list holds three of them for each triangle, and taken for a point index it would leave a
// triangle without three corners (an index beyond the list, or two corners on one point).
bool flatNormalIndex(const std::vector<std::string_view>& arguments) {
  std::vector<std::string_view> normals, triangles;
  std::vector<long long> flat, corners;
  if (!listValues(arguments[1], normals) || !listValues(arguments[3], triangles) || !indicesOf(arguments[4], flat))
    return false;
  if (flat.size() != 3 * triangles.size()) return false;
  for (long long index : flat)
    if (static_cast<size_t>(index) > normals.size()) return false;
  for (std::string_view triangle : triangles) {
    if (!indicesOf(triangle, corners) || corners.size() != 3) return false;
    for (long long& corner : corners) {
      if (static_cast<size_t>(corner) > flat.size()) return true;
      corner = flat[static_cast<size_t>(corner) - 1];
    }
    if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) return true;
  }
  return false;
}

// A triangulated face set whose fifth attribute is the NormalIndex of the first IFC4 release, where the addendum
// IFC++ follows has the flat point index PnIndex: a list of lists, or a flat list that only makes sense as normals.
bool holdsNormalIndex(std::string_view type, std::string_view argumentText) {
  if (type != "IFCTRIANGULATEDFACESET") return false;
  const auto arguments = SplitStepValues(argumentText);
  if (arguments.size() != 5) return false;
  std::string_view fifth = TrimStepSpace(arguments[4]);
  if (fifth.empty() || fifth.front() != '(') return false;
  const std::string_view first = TrimStepSpace(fifth.substr(1));
  if (!first.empty() && first.front() == '(') return true;
  return flatNormalIndex(arguments);
}

std::wstring summary(const Changes& changes, bool later) {
  const std::wstring lacks = later ? L"IFC4 lacks" : L"IFC++ lacks";
  std::wstring out;
  auto add = [&out](const std::wstring& part) { out += (out.empty() ? L"" : L"; ") + part; };
  size_t total = 0;
  if (!changes.standIns.empty()) {
    const std::wstring types = countsByType(changes.standIns, total);
    add(std::to_wstring(total) + L" product(s) of types " + lacks +
        L" stand in as buildings, storeys or building element proxies (" + types + L")");
  }
  if (!changes.leftOut.empty()) {
    const std::wstring types = countsByType(changes.leftOut, total);
    add(L"left out " + std::to_wstring(total) + L" instance(s) of types " + lacks + L" (" + types + L")");
  }
  if (!changes.trimmed.empty()) {
    const std::wstring types = countsByType(changes.trimmed, total);
    add(L"trimmed attributes " + lacks + L" from " + std::to_wstring(total) + L" instance(s) (" + types + L")");
  }
  if (!changes.padded.empty()) {
    const std::wstring types = countsByType(changes.padded, total);
    add(L"unset the attributes missing from " + std::to_wstring(total) + L" instance(s) (" + types + L")");
  }
  if (!changes.normalIndices.empty()) {
    const std::wstring types = countsByType(changes.normalIndices, total);
    add(L"read the fifth attribute of " + std::to_wstring(total) +
        L" face set(s) as the normal index of the first IFC4 release, not as a point index (" + types + L")");
  }
  if (out.empty()) return out;
  return (later ? L"read as IFC4: " : L"read with the IFC4 classes of IFC++: ") + out;
}

}  // namespace

bool IsLaterIfc4Schema(const std::string& schema) {
  std::string upper = schema;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.compare(0, 5, "IFC4X") == 0;
}

std::wstring FitSchema(std::string& content, StepLayout& layout, const std::string& schema,
                       std::vector<StepInstance>* given) {
  const bool later = IsLaterIfc4Schema(schema);
  std::string upper = schema;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // IFC++ reads IFC2X3 files into its IFC4 classes by attributes of its own; only their types are looked at.
  const bool fitCounts = upper.compare(0, 5, "IFC2X") != 0;
  std::vector<StepInstance> owned = given ? std::vector<StepInstance>() : ReadStepInstances(content, layout);
  std::vector<StepInstance>& instances = given ? *given : owned;
  // IFC++'s attribute count of each instance's type, looked up once.
  std::vector<int> counts(instances.size(), -1);
  bool unknown = false;
  {
    Ifc4Types ifc4;
    // Files write instances of one type in runs, or of a few in turn (a face, its bound, its loop): the last few
    // types met are compared before the table is asked.
    constexpr size_t kRecent = 4;
    size_t recent[kRecent] = {};
    size_t recentUsed = 0, recentNext = 0;
    for (size_t i = 0; i < instances.size(); ++i) {
      if (instances[i].id < 0) continue;
      const StepTypeName& type = instances[i].type;
      size_t k = 0;
      while (k < recentUsed && instances[recent[k]].type != type) ++k;
      if (k < recentUsed) {
        counts[i] = counts[recent[k]];
        continue;
      }
      counts[i] = ifc4.attributeCount(type);
      unknown = unknown || counts[i] < 0;
      recent[recentNext] = i;
      recentNext = (recentNext + 1) % kRecent;
      recentUsed = std::min(recentUsed + 1, kRecent);
    }
  }
  // The instance of each id, whose type tells products by their shapes; wanted only when some type is unknown.
  std::optional<StepInstanceNumbers> numbers;
  if (unknown) numbers.emplace(instances);

  // What becomes of each instance of a type IFC++ lacks: a stand-in type, or nothing.
  Changes changes;
  std::unordered_map<long long, std::string> standInOf;
  std::unordered_set<long long> leftOut;
  for (size_t i = 0; i < instances.size() && numbers; ++i) {
    const StepInstance& instance = instances[i];
    if (instance.id < 0 || counts[i] >= 0) continue;
    const auto arguments = SplitStepValues(
        std::string_view(content).substr(instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin));
    auto spatial = spatialStandIns().find(instance.type);
    if (later && spatial != spatialStandIns().end() && arguments.size() >= kProductAttributes &&
        isGlobalId(arguments[0])) {
      standInOf[instance.id] = spatial->second;
      ++changes.standIns[instance.type.str()];
    } else if (looksLikeProduct(arguments, instances, *numbers)) {
      standInOf[instance.id] = "IFCBUILDINGELEMENTPROXY";
      ++changes.standIns[instance.type.str()];
    } else {
      leftOut.insert(instance.id);
      ++changes.leftOut[instance.type.str()];
    }
  }
  if (!later && standInOf.empty() && leftOut.empty()) {
    // Most files need no change at all: they are told apart before any text is copied.
    bool fits = true;
    for (size_t i = 0; i < instances.size() && fitCounts && fits; ++i) {
      const StepInstance& instance = instances[i];
      if (instance.id >= 0 && holdsNormalIndex(instance.type.view(), std::string_view(content).substr(
                                  instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin)))
        fits = false;
      if (instance.id < 0 || static_cast<int>(instance.argumentCount) == counts[i]) continue;
      fits = static_cast<int>(SplitStepValues(std::string_view(content).substr(
                                  instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin))
                                  .size()) == counts[i];
    }
    if (fits) return {};
  }

  std::string out;
  out.reserve(content.size());
  if (later) {
    out.append(content, 0, layout.schemaBegin);
    out += "IFC4";
    out.append(content, layout.schemaEnd, layout.dataBegin - layout.schemaEnd);
  } else {
    out.append(content, 0, layout.dataBegin);
  }
  size_t copied = layout.dataBegin;
  // The instances of the new text, found as it is written: unchanged ones move with the text before them. They
  // take the places of the given ones, which are read before they are written over, as none is ever added.
  size_t fitted = 0;
  auto keep = [&](StepInstance& instance) {
    if (!given) return;
    const size_t moved = out.size() - copied;  // wraps for text that got shorter, and wraps back when added
    StepInstance& kept = instances[fitted++];
    if (&kept != &instance) kept = std::move(instance);
    kept.begin += moved;
    kept.end += moved;
    if (kept.id >= 0) {
      kept.argumentsBegin += moved;
      kept.argumentsEnd += moved;
    }
  };
  for (size_t i = 0; i < instances.size(); ++i) {
    StepInstance& instance = instances[i];
    if (instance.id < 0) {
      keep(instance);
      continue;
    }
    const std::string_view argumentText =
        std::string_view(content).substr(instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin);
    const bool gone = leftOut.count(instance.id) != 0;
    auto standIn = standInOf.find(instance.id);
    const bool standsIn = standIn != standInOf.end();
    const std::string_view type = standsIn ? std::string_view(standIn->second) : instance.type.view();
    const int count = gone ? -1 : standsIn ? ifc4AttributeCount(std::string(type)) : counts[i];
    std::vector<std::string_view> arguments;
    const bool refers = !leftOut.empty() && argumentText.find('#') != std::string_view::npos;
    const bool normalIndex = fitCounts && !gone && holdsNormalIndex(instance.type.view(), argumentText);
    if (!gone && standIn == standInOf.end() && !refers && !normalIndex &&
        (!fitCounts || static_cast<int>(instance.argumentCount) == count)) {
      keep(instance);
      continue;
    }
    if (!gone) arguments = SplitStepValues(argumentText);
    if (!gone && standIn == standInOf.end() && !refers && !normalIndex && static_cast<int>(arguments.size()) == count) {
      keep(instance);
      continue;
    }

    out.append(content, copied, instance.begin - copied);
    copied = instance.end;
    if (gone) continue;
    std::vector<std::string> fittedArguments;
    if (standIn != standInOf.end()) {
      const bool proxy = type == "IFCBUILDINGELEMENTPROXY";
      fittedArguments = standInArguments(arguments, proxy ? kProductAttributes : kSpatialAttributes, count, proxy);
    } else {
      fittedArguments.assign(arguments.begin(), arguments.end());
      if (normalIndex) {
        fittedArguments[4] = "$";
        ++changes.normalIndices[instance.type.str()];
      }
      if (fitCounts && static_cast<int>(arguments.size()) != count) {
        ++(static_cast<int>(arguments.size()) > count ? changes.trimmed : changes.padded)[instance.type.str()];
        fittedArguments.resize(static_cast<size_t>(count), "$");
      }
    }
    if (!leftOut.empty()) {
      for (std::string& argument : fittedArguments) {
        argument = withoutLeftOut(argument, leftOut);
      }
    }
    StepInstance written;
    written.begin = out.size();
    written.id = instance.id;
    out += "#" + std::to_string(instance.id) + "=";
    out += type;
    out += "(";
    written.argumentsBegin = out.size();
    out += join(fittedArguments);
    written.argumentsEnd = out.size();
    out += ");";
    written.end = out.size();
    written.type = type;
    written.argumentCount = written.argumentsEnd == written.argumentsBegin ? 0 : fittedArguments.size();
    if (given) instances[fitted++] = std::move(written);
  }
  const std::wstring said = summary(changes, later);
  if (!later && said.empty()) return {};
  out.append(content, copied, npos);
  if (later) {
    const size_t schemaEnd = layout.schemaBegin + 4;
    layout.dataBegin = layout.dataBegin - layout.schemaEnd + schemaEnd;
    layout.schemaEnd = schemaEnd;
  }
  layout.dataEnd = layout.dataEnd + out.size() - content.size();
  content.swap(out);
  if (given) instances.resize(fitted);
  return said;
}

}  // namespace IfcFrontEnd
