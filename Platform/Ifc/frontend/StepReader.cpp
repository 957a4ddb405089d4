// IFC++'s STEP reader with its DATA section read on several threads.
#include "frontend/StepReader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <new>
#include <thread>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLoop.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/model/BuildingException.h>
#include <ifcpp/reader/ReaderUtil.h>

#include "frontend/Parallel.h"

namespace IfcFrontEnd {

namespace {

// Instances are handed to the threads in runs of this many.
constexpr size_t kRun = 256;

struct Run {
  size_t begin, end;
};

std::vector<Run> runsOf(size_t count) {
  std::vector<Run> runs;
  for (size_t begin = 0; begin < count; begin += kRun) runs.push_back({begin, std::min(count, begin + kRun)});
  return runs;
}

// IFC++ reads its entities' arguments as it splits them: attributes past its count are dropped and missing ones
// unset, except in IFC4 files, whose counts must match; a colour written without its name gets one.
void fitArguments(BuildingEntity& entity, bool ifc4, std::vector<std::wstring>& arguments) {
  if (!ifc4) {
    const size_t count = entity.getNumAttributes();
    if (arguments.size() > count) arguments.resize(count);
    while (arguments.size() < count) arguments.emplace_back(L"$");
  }
  const char* name = entity.className();
  if (arguments.size() < 4 && name[0] == 'I' && name[3] == 'C' && std::strcmp(name, "IfcColourRGB") == 0)
    arguments.insert(arguments.begin(), L"$");
}

std::string named(const StepInstance& instance) { return "#" + std::to_string(instance.id) + "=" + instance.type; }

using EntityMap = std::map<int, shared_ptr<BuildingEntity>>;

// The arguments of the most numerous kinds of entity (points, directions, loops, faces and their bounds) read
// straight from the file's text into what IFC++'s classes would make of them: IFC++ reads every argument through
// wide strings and token lists, which costs more than all the rest of the parse. Each reader answers false,
// leaving the entity as it was, for any text it does not take exactly as it stands (unset or odd values, missing
// references, other argument counts); IFC++ then reads that entity itself, with its own results and reports.
class DirectReaders {
 public:
  // Whether the entity's arguments, `arguments` given without their parentheses and `count` of them, were read.
  static bool read(BuildingEntity& entity, std::string_view arguments, size_t count, const EntityMap& map) {
    const std::type_info& type = typeid(entity);
    if (type == typeid(IfcCartesianPoint))
      return count == 1 && reals(arguments, static_cast<IfcCartesianPoint&>(entity).m_Coordinates);
    if (type == typeid(IfcDirection))
      return count == 1 && reals(arguments, static_cast<IfcDirection&>(entity).m_DirectionRatios);
    if (type == typeid(IfcPolyLoop))
      return count == 1 && references(arguments, map, static_cast<IfcPolyLoop&>(entity).m_Polygon);
    if (type == typeid(IfcFace)) return count == 1 && references(arguments, map, static_cast<IfcFace&>(entity).m_Bounds);
    if (type == typeid(IfcFaceOuterBound) || type == typeid(IfcFaceBound))
      return count == 2 && bound(arguments, map, static_cast<IfcFaceBound&>(entity));
    return false;
  }

 private:
  static std::string_view trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
  }

  // The values of "(a,b,...)", each non-empty, or false.
  template <typename Each>
  static bool eachValue(std::string_view list, Each&& each) {
    list = trimmed(list);
    if (list.size() < 3 || list.front() != '(' || list.back() != ')') return false;
    list = list.substr(1, list.size() - 2);
    for (size_t begin = 0;;) {
      const size_t comma = list.find(',', begin);
      const std::string_view value = trimmed(list.substr(begin, comma == std::string_view::npos ? comma : comma - begin));
      if (value.empty() || !each(value)) return false;
      if (comma == std::string_view::npos) return true;
      begin = comma + 1;
    }
  }

  // A real as IFC++ reads one (correctly rounded, a point for the decimals, as the parse's locale has it), when
  // the whole text is one. Values too small for full precision are left to IFC++, which reads them as 0.
  static bool real(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const int kind = std::fpclassify(value);
    return error == std::errc() && end == text.data() + text.size() && (kind == FP_NORMAL || kind == FP_ZERO);
  }

  template <typename Measure>
  static bool reals(std::string_view arguments, std::vector<shared_ptr<Measure>>& target) {
    std::vector<shared_ptr<Measure>> values;
    values.reserve(3);
    const bool read = eachValue(arguments, [&](std::string_view text) {
      double value = 0;
      if (!real(text, value)) return false;
      values.push_back(std::make_shared<Measure>(value));
      return true;
    });
    if (read) target = std::move(values);
    return read;
  }

  // The entity a reference "#id" names, found in the map; false for other text and for missing entities.
  static bool entity(std::string_view text, const EntityMap& map, const shared_ptr<BuildingEntity>*& found) {
    if (text.size() < 2 || text.size() > 11 || text[0] != '#' ||
        text.find_first_not_of("0123456789", 1) != std::string_view::npos)
      return false;
    long long id = 0;
    for (char digit : text.substr(1)) id = 10 * id + (digit - '0');
    if (id > INT_MAX) return false;
    auto at = map.find(static_cast<int>(id));
    if (at == map.end()) return false;
    found = &at->second;
    return true;
  }

  // Entities of the wrong type become empty entries, as IFC++ leaves them.
  template <typename T>
  static bool references(std::string_view arguments, const EntityMap& map, std::vector<shared_ptr<T>>& target) {
    std::vector<shared_ptr<T>> items;
    const bool read = eachValue(arguments, [&](std::string_view text) {
      const shared_ptr<BuildingEntity>* found = nullptr;
      if (!entity(text, map, found)) return false;
      items.push_back(dynamic_pointer_cast<T>(*found));
      return true;
    });
    if (read) target = std::move(items);
    return read;
  }

  static bool bound(std::string_view arguments, const EntityMap& map, IfcFaceBound& bound) {
    const size_t comma = arguments.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view orientation = trimmed(arguments.substr(comma + 1));
    if (orientation != ".T." && orientation != ".F.") return false;
    const shared_ptr<BuildingEntity>* loop = nullptr;
    if (!entity(trimmed(arguments.substr(0, comma)), map, loop)) return false;
    bound.m_Bound = dynamic_pointer_cast<IfcLoop>(*loop);
    bound.m_Orientation = std::make_shared<IfcBoolean>(orientation == ".T.");
    return true;
  }
};

}  // namespace

void StepReader::removeComments(std::string& buffer) {
  if (!instances_) ReaderSTEP::removeComments(buffer);
}

void StepReader::readHeader(const std::string& in, shared_ptr<BuildingModel>& model) {
  if (!instances_) return ReaderSTEP::readHeader(in, model);
  std::string header = in.substr(0, std::min(dataBegin_, in.size()));
  ReaderSTEP::removeComments(header);
  ReaderSTEP::readHeader(header, model);
}

void StepReader::readData(std::string& in, const BuildingModel::SchemaVersion& version,
                          std::map<int, shared_ptr<BuildingEntity>>& map) {
  if (!instances_) return ReaderSTEP::readData(in, version, map);
  const std::vector<StepInstance>& instances = *instances_;
  const size_t count = instances.size();
  const std::vector<Run> runs = runsOf(count);
  unsigned threads = threads_;
  if (threads == 0) {
    const unsigned cores = CoreCount();
    threads = static_cast<unsigned>(std::min<size_t>(cores, std::max<size_t>(1, count / kInstancesPerThread)));
  }

  // The entities, made from their types; those IFC++ has no class for stay empty.
  std::vector<shared_ptr<BuildingEntity>> entities(count);
  ForEachOnThreads(runs.size(), threads, [&](unsigned, size_t r) {
    for (size_t i = runs[r].begin; i < runs[r].end; ++i) {
      const StepInstance& instance = instances[i];
      if (instance.id < 0 || instance.id > INT_MAX || instance.type.empty()) continue;
      if (BuildingEntity* entity = EntityFactory::createEntityObject(instance.type)) {
        entity->m_entity_id = static_cast<int>(instance.id);
        entities[i].reset(entity);
      }
    }
  });

  // Into the map in the order of their ids, which files mostly keep; of two instances with one id the first
  // counts.
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  auto byId = [&](size_t a, size_t b) { return instances[a].id < instances[b].id; };
  if (!std::is_sorted(order.begin(), order.end(), byId)) std::stable_sort(order.begin(), order.end(), byId);
  std::vector<std::string> problems;
  std::vector<std::string> unread;
  size_t complex = 0;
  for (size_t i : order) {
    if (!entities[i]) {
      if (instances[i].type.empty()) ++complex;
      else unread.push_back(named(instances[i]));
      continue;
    }
    const size_t before = map.size();
    map.emplace_hint(map.end(), static_cast<int>(instances[i].id), entities[i]);
    if (map.size() == before) {
      problems.push_back(named(instances[i]) + ": the id is given to an earlier instance, this one is not read");
      entities[i].reset();
    }
  }
  if (!unread.empty() || complex) {
    std::string text = "readData: IFC++ has no class for " + std::to_string(unread.size()) + " instance(s)";
    for (size_t i = 0; i < unread.size() && i < 10; ++i) text += (i ? ", " : ": ") + unread[i];
    if (unread.size() > 10) text += ", ...";
    if (complex) text += " and " + std::to_string(complex) + " complex instance(s) (of several types at once)";
    problems.push_back(text);
  }

  // The arguments of each entity, read by its own class.
  const bool ifc4 = version.m_ifc_file_schema_enum == BuildingModel::IFC4;
  std::vector<std::vector<std::string>> errors(runs.size());
  std::atomic<size_t> done{0};
  const std::map<int, shared_ptr<BuildingEntity>>& entitiesById = map;
  ForEachOnThreads(runs.size(), threads, [&](unsigned worker, size_t r) {
    std::string text;
    std::vector<std::string> split;
    std::vector<std::wstring> arguments;
    for (size_t i = runs[r].begin; i < runs[r].end; ++i) {
      if (!entities[i]) continue;
      const StepInstance& instance = instances[i];
      BuildingEntity& entity = *entities[i];
      const std::string_view listed(in.data() + instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin);
      if (DirectReaders::read(entity, listed, instance.argumentCount, entitiesById)) continue;
      text.assign(in, instance.argumentsBegin - 1, instance.argumentsEnd - instance.argumentsBegin + 2);
      split.clear();
      arguments.clear();
      try {
        tokenizeEntityArguments(text, split);
        decodeArgumentStrings(split, arguments);
        fitArguments(entity, ifc4, arguments);
        entity.readStepArguments(arguments, entitiesById);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const OutOfMemoryException&) {
        throw;
      } catch (const std::exception& e) {
        errors[r].push_back("#" + std::to_string(instance.id) + "=" + entity.className() + ": " + e.what());
      } catch (...) {
        errors[r].push_back("#" + std::to_string(instance.id) + "=" + entity.className() + ": unknown error");
      }
    }
    const size_t finished = done += runs[r].end - runs[r].begin;
    if (worker == 0) progressValueCallback(static_cast<double>(finished) / static_cast<double>(count), "parse");
  });
  for (auto& list : errors) problems.insert(problems.end(), list.begin(), list.end());
  if (!problems.empty()) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
    messageCallback(text, StatusCallback::MESSAGE_TYPE_ERROR, __FUNC__);
  }
}

}  // namespace IfcFrontEnd
