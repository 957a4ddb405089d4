// IFC++'s STEP reader with its DATA section read on several threads.
#include "frontend/StepReader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/model/BuildingException.h>
#include <ifcpp/reader/ReaderUtil.h>

#include "frontend/DirectReaders.h"
#include "frontend/EntityArena.h"
#include "frontend/ModelChecks.h"
#include "frontend/ModelSteps.h"
#include "frontend/ReadValues.h"
#include "frontend/StepStrings.h"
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

// An arena for each of the threads that read, made when it is first asked for and let go with the reading.
class Arenas {
 public:
  explicit Arenas(unsigned threads) : arenas_(threads, nullptr) {}
  ~Arenas() {
    for (EntityArena* arena : arenas_)
      if (arena) arena->release();
  }
  Arenas(const Arenas&) = delete;
  Arenas& operator=(const Arenas&) = delete;

  EntityArena* of(unsigned worker) {
    EntityArena*& arena = arenas_[worker];
    if (!arena) arena = EntityArena::Create();
    return arena;
  }

 private:
  std::vector<EntityArena*> arenas_;
};

// An entity IFC++ could not read, named by its class.
std::string named(const StepInstance& instance, const BuildingEntity& entity) {
  return "#" + std::to_string(instance.id) + "=" + entity.className();
}

// The numbers of the instances in the order of their ids, those of one id in file order, as a stable sort gives
// them; counted into place when the ids are about as many as the instances, as files number them.
std::vector<size_t> inIdOrder(const std::vector<StepInstance>& instances) {
  const size_t count = instances.size();
  std::vector<size_t> order(count);
  long long largest = -1;
  bool sorted = true, counted = true;
  for (size_t i = 0; i < count; ++i) {
    const long long id = instances[i].id;
    largest = std::max(largest, id);
    sorted = sorted && (i == 0 || instances[i - 1].id <= id);
    counted = counted && id >= -1;
  }
  for (size_t i = 0; i < count; ++i) order[i] = i;
  if (sorted) return order;
  if (!counted || static_cast<unsigned long long>(largest) > 4 * count + 4096) {
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return instances[a].id < instances[b].id; });
    return order;
  }
  // Instances without an id (-1) first; each id's place starts after the instances of smaller ids.
  std::vector<size_t> starts(static_cast<size_t>(largest) + 3, 0);
  for (const StepInstance& instance : instances) ++starts[static_cast<size_t>(instance.id + 2)];
  for (size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  for (size_t i = 0; i < count; ++i) order[starts[static_cast<size_t>(instances[i].id + 1)]++] = i;
  return order;
}

// An instance the scan gave no type: a complex one, `#id=(A(...)B(...));`, or one whose head is not
// `#id=TYPE(`, such as an id that is not a whole number.
bool isComplex(const std::string& text, const StepInstance& instance) {
  const size_t equals = text.find('=', instance.begin);
  if (equals >= instance.end) return false;
  size_t at = equals + 1;
  while (at < instance.end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at < instance.end && text[at] == '(';
}

// The text less its comments as IFC++'s removeComments leaves it, which takes out every /* to the next */, in
// strings too, but a span at a time instead of a character at a time. False for a text with a zero byte or a
// comment without its end, which IFC++'s reads otherwise.
bool withoutComments(std::string_view text, std::string& kept) {
  if (text.find('\0') != std::string_view::npos) return false;
  kept.clear();
  kept.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1)) {
    if (at + 1 == text.size() || text[at + 1] != '*') continue;
    // The end is looked for from the comment's star: /*/ is a whole comment.
    size_t close = text.find('/', at + 2);
    while (close != std::string_view::npos && text[close - 1] != '*') close = text.find('/', close + 1);
    if (close == std::string_view::npos) return false;
    kept.append(text.substr(from, at - from));
    from = close + 1;
    at = close;
  }
  kept.append(text.substr(from));
  return true;
}

}  // namespace

void StepReader::loadModelFromString(std::string& content, shared_ptr<BuildingModel>& model) {
  if (!instances_) return ReaderSTEP::loadModelFromString(content, model);
  // IFC++'s own load, with its steps after the reading done by the front end.
  progressTextCallback(L"Reading file...");
  progressValueCallback(0, "parse");
  try {
    readHeader(content, model);
    readData(content, model);
    ResolveReadModel(*model, entityOrder());
    // IFC++'s classes are IFC4's: files of other schemas are read into them.
    model->getIfcSchemaVersion().m_IFC_FILE_SCHEMA = L"IFC4";
    model->getIfcSchemaVersion().m_ifc_file_schema_enum = BuildingModel::IFC4;
  } catch (const OutOfMemoryException&) {
    throw;
  } catch (const std::exception& e) {
    messageCallback(e.what(), StatusCallback::MESSAGE_TYPE_ERROR, "");
  } catch (...) {
    messageCallback("An error occurred", StatusCallback::MESSAGE_TYPE_ERROR, __FUNC__);
  }
}

void StepReader::removeComments(std::string& buffer) {
  if (!instances_) ReaderSTEP::removeComments(buffer);
}

void StepReader::readHeader(const std::string& in, shared_ptr<BuildingModel>& model) {
  if (!instances_) return ReaderSTEP::readHeader(in, model);
  const std::string_view text(in.data(), std::min(dataBegin_, in.size()));
  std::string header;
  if (!withoutComments(text, header)) {
    header.assign(text);
    ReaderSTEP::removeComments(header);
  }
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

  // What the direct readers make goes to an arena of each thread.
  Arenas arenas(threads);

  // The entities, made from their types; those IFC++ has no class for stay empty. Classes read straight from
  // the text are made by their kinds, found by the type's name.
  std::vector<shared_ptr<BuildingEntity>> entities(count);
  std::vector<const DirectKind*> kinds(count);
  ForEachOnThreads(runs.size(), threads, [&](unsigned worker, size_t r) {
    EntityArena* const arena = arenas.of(worker);
    const StepTypeName* lastType = nullptr;
    const DirectKind* lastKind = nullptr;
    for (size_t i = runs[r].begin; i < runs[r].end; ++i) {
      const StepInstance& instance = instances[i];
      if (instance.id < 0 || instance.id > INT_MAX || instance.type.empty()) continue;
      // Files write instances of one type in runs.
      if (!lastType || *lastType != instance.type) lastKind = DirectKindNamed(instance.type);
      lastType = &instance.type;
      if (lastKind) {
        entities[i] = lastKind->make(arena);
        kinds[i] = lastKind;
      } else if (BuildingEntity* entity = EntityFactory::createEntityObject(instance.type.str())) {
        entities[i].reset(entity);
      } else {
        continue;
      }
      entities[i]->m_entity_id = static_cast<int>(instance.id);
    }
  });

  // Into the map in the order of their ids, which files mostly keep; of two instances with one id the first
  // counts, and the other is let go. The map takes the entities over; the reading below goes by made. When the
  // ids are about as many as the entities, the table of them by id is filled as they go in, instead of by a
  // walk down the map afterwards.
  const std::vector<size_t> order = inIdOrder(instances);
  std::vector<BuildingEntity*> made(count, nullptr);
  std::vector<std::string> problems;
  std::vector<std::string> unread, malformed, beyond;
  size_t complex = 0;
  size_t candidates = 0;
  long long largest = -1;
  for (size_t i : order) {
    if (entities[i]) {
      ++candidates;
      largest = std::max(largest, instances[i].id);
    } else if (instances[i].id > INT_MAX) {
      beyond.push_back(StepInstanceName(in, instances[i]));
    } else if (!instances[i].type.empty()) {
      unread.push_back(StepInstanceName(in, instances[i]));
    } else if (isComplex(in, instances[i])) {
      ++complex;
    } else {
      malformed.push_back(StepInstanceName(in, instances[i]));
    }
  }
  std::vector<const shared_ptr<BuildingEntity>*> byId;
  // The order is known once every entity went in, and only into a map that held no others.
  forgetEntityOrder();
  const bool fresh = map.empty();
  if (map.empty() && candidates && static_cast<unsigned long long>(largest) <= 4 * candidates + 4096)
    byId.assign(static_cast<size_t>(largest) + 1, nullptr);
  for (size_t i : order) {
    if (!entities[i]) continue;
    const size_t before = map.size();
    BuildingEntity* const entity = entities[i].get();
    const auto at = map.emplace_hint(map.end(), static_cast<int>(instances[i].id), std::move(entities[i]));
    if (map.size() == before) {
      problems.push_back(StepInstanceName(in, instances[i]) +
                         ": the id is given to an earlier instance, this one is not read");
      entities[i].reset();
    } else {
      made[i] = entity;
      if (!byId.empty()) byId[static_cast<size_t>(instances[i].id)] = &at->second;
    }
  }
  entities.clear();
  entities.shrink_to_fit();
  // The first ten of a list, after a colon.
  auto listTen = [](std::string& text, const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size() && i < 10; ++i) text += (i ? ", " : ": ") + items[i];
    if (items.size() > 10) text += ", ...";
  };
  if (!unread.empty() || complex) {
    std::string text = "readData: IFC++ has no class for " + std::to_string(unread.size()) + " instance(s)";
    listTen(text, unread);
    if (complex) text += " and " + std::to_string(complex) + " complex instance(s) (of several types at once)";
    problems.push_back(text);
  }
  if (!beyond.empty()) {
    std::string text = "readData: " + std::to_string(beyond.size()) + " instance(s) with an id beyond " +
                       std::to_string(INT_MAX) + ", the largest IFC++ holds, are not read";
    listTen(text, beyond);
    problems.push_back(text);
  }
  if (!malformed.empty()) {
    std::string text =
        "readData: " + std::to_string(malformed.size()) + " instance(s) not of the form #id=TYPE(...) are not read";
    listTen(text, malformed);
    problems.push_back(text);
  }

  // The arguments of each entity, read by its own class.
  const bool ifc4 = version.m_ifc_file_schema_enum == BuildingModel::IFC4;
  std::vector<std::vector<std::string>> errors(runs.size());
  // The references each run lost, and the first whose loss leaves the model unusable.
  std::vector<std::vector<std::string>> lost(runs.size());
  std::vector<std::string> refusals(runs.size());
  // The instances with a number that is not finite.
  std::vector<std::vector<long long>> damaged(runs.size());
  std::atomic<size_t> done{0};
  EntityIndex index = byId.empty() ? EntityIndex(map) : EntityIndex(map, std::move(byId));
  const std::map<int, shared_ptr<BuildingEntity>>& entitiesById = map;
  ForEachOnThreads(runs.size(), threads, [&](unsigned worker, size_t r) {
    DirectReading reading(index, arenas.of(worker));
    std::string text;
    std::vector<std::string> split;
    std::vector<std::wstring> arguments;
    // Each class's kind, looked up once: its name is one string for all its entities.
    std::unordered_map<const char*, const DirectKind*> classKinds;
    // The fewest attributes of the last class met: files write instances of one class in runs.
    const char* lastClass = nullptr;
    size_t least = 0;
    for (size_t i = runs[r].begin; i < runs[r].end; ++i) {
      if (!made[i]) continue;
      const StepInstance& instance = instances[i];
      BuildingEntity& entity = *made[i];
      // IFC++ unsets what an IFC2X3 instance does not give, as the schemas' counts differ; fewer than every
      // schema gives is damage, and the product that loses its place and shape to it is named.
      if (!ifc4) {
        if (entity.className() != lastClass) {
          lastClass = entity.className();
          least = LeastAttributeCount(entity);
        }
        if (instance.argumentCount < least)
          errors[r].push_back(named(instance, entity) + ": it has " + std::to_string(instance.argumentCount) +
                              " attribute(s), fewer than the " + std::to_string(least) +
                              " its kind has in every schema; those missing are unset");
      }
      const std::string_view listed(in.data() + instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin);
      const DirectKind* kind = kinds[i];
      if (!kind) {
        auto [known, fresh] = classKinds.try_emplace(entity.className());
        if (fresh) known->second = DirectKindOf(entity);
        kind = known->second;
      }
      if (kind && kind->read(entity, listed, instance.argumentCount, !ifc4, reading)) continue;
      // A long string is decoded once, straight from the file's text, and moved into the entity after the read.
      const std::string_view whole(in.data() + instance.argumentsBegin - 1,
                                   instance.argumentsEnd - instance.argumentsBegin + 2);
      LongStrings longStrings;
      if (whole.size() > kLongString) longStrings = TakeOutLongStrings(whole, text);
      else text.assign(whole);
      split.clear();
      arguments.clear();
      DecodedArguments strings;
      ArgumentReferences references;
      std::string nonFinite;
      bool read = false;
      try {
        tokenizeEntityArguments(text, split);
        references = TakeOutMissingReferences(split, index);
        nonFinite = TakeOutNonFiniteNumbers(split);
        strings = DecodeStepArguments(split, arguments);
        fitArguments(entity, ifc4, arguments);
        entity.readStepArguments(arguments, entitiesById);
        KeepCountFractions(entity, split);
        read = true;
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const OutOfMemoryException&) {
        throw;
      } catch (const std::invalid_argument&) {
        // IFC++ reads integers with std::stoi, which tells no more than its own name.
        errors[r].push_back(named(instance, entity) + ": an argument that should be a number is not one; the attributes "
                            "from it on are not read");
      } catch (const std::out_of_range&) {
        errors[r].push_back(named(instance, entity) + ": a number of its arguments is too large to be read; the "
                            "attributes from it on are not read");
      } catch (const std::exception& e) {
        errors[r].push_back(named(instance, entity) + ": " + e.what());
      } catch (...) {
        errors[r].push_back(named(instance, entity) + ": unknown error");
      }
      if (!nonFinite.empty()) {
        errors[r].push_back(named(instance, entity) + ": the number " + nonFinite + " is not finite; it is read as 0 or "
                            "left unset, and what depends on the instance is left out");
        damaged[r].push_back(instance.id);
      }
      if (strings.quotes) UndoubleQuotes(entity);
      if (read && !longStrings.texts.empty() && PutBackLongStrings(entity, longStrings))
        errors[r].push_back(named(instance, entity) + ": a string longer than " + std::to_string(kLongString) +
                            " characters stands where IFC++ reads no text, and is left out");
      if (strings.malformed.empty()) strings.malformed = longStrings.malformed;
      if (!strings.malformed.empty())
        errors[r].push_back(named(instance, entity) + ": a string holds the malformed directive " + strings.malformed +
                            ", which is left out");
      // Past an argument IFC++ could not read, its references are unread rather than of the wrong type.
      if (!read) references.present.clear();
      CheckReadReferences(entity, references, index, kind ? kind->dropEmpty : nullptr, lost[r], refusals[r]);
    }
    const size_t finished = done += runs[r].end - runs[r].begin;
    if (worker == 0) progressValueCallback(static_cast<double>(finished) / static_cast<double>(count), "parse");
  });
  // The table by id, its gaps closed, holds the entities in the map's order: it is kept for the steps after the
  // reading, taking no memory beyond its own. Without a table (ids far apart) those steps walk the map.
  if (fresh) {
    entityOrder_ = index.takeTable();
    entityOrder_.erase(std::remove(entityOrder_.begin(), entityOrder_.end(), nullptr), entityOrder_.end());
    orderKnown_ = !entityOrder_.empty() || map.empty();
  }
  for (auto& list : errors) problems.insert(problems.end(), list.begin(), list.end());
  damaged_.clear();
  for (const auto& ids : damaged) damaged_.insert(damaged_.end(), ids.begin(), ids.end());
  // A line for each of the first ten references lost, in file order, and their count.
  size_t lostCount = 0;
  for (const auto& list : lost)
    for (const std::string& line : list)
      if (++lostCount <= 10) problems.push_back(line);
  if (lostCount > 10)
    problems.push_back("and " + std::to_string(lostCount - 10) + " more reference(s) to missing or wrong-typed "
                       "instances, each left unset or out of its list");
  refusal_.clear();
  for (const std::string& refusal : refusals)
    if (!refusal.empty()) {
      refusal_.assign(refusal.begin(), refusal.end());
      break;
    }
  if (!problems.empty()) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
    messageCallback(text, StatusCallback::MESSAGE_TYPE_ERROR, __FUNC__);
  }
}

}  // namespace IfcFrontEnd
