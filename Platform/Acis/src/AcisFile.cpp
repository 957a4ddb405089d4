// ACIS::File: reading and writing blocks, the entity list, indexing, equality and merging.
#include "AcisFileImpl.h"
#include "AcisArena.h"
#include "AcisEntityExtra.h"
#include "AcisAttribs.h"
#include "MemoryStream.h"
#include "OdHugePages.h"
#include "Ge/GeMatrix3d.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <map>
#include <string_view>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace ACIS
{
using io::FormatError;

void reportAuditError(ABAuditInfo* pInfo, const Entity* pEntity, const OdString& name, const OdString& value,
                      const OdString& validation, const OdString& defaultValue)
{
  if (pInfo)
    pInfo->reportError(pEntity, &name, &value, &validation, &defaultValue);
}

// ---------------------------------------------------------------------------------------------
// Entity factory

namespace
{
struct TypeMaker;
typedef Entity* (*Maker)(EntityArena*);
// Makes an entity of one class and reads its record into it through that class's own read, so that a record costs
// one call through a table, not one to make it and another to read it.
typedef Entity* (*RecordReader)(const TypeMaker&, std::string_view, EntityArena*, io::Reader&, int64_t);

// What a type name makes: the class, and whether the entity keeps the name as read (types of other applications,
// unknown types).
struct TypeMaker
{
  Maker make = nullptr;
  RecordReader read = nullptr;
  bool keepsName = false;
  bool asmHeader = false;
  const std::string* sharedName = nullptr;  // the name the entities keep, when shared
};

Entity* nameEntity(Entity* e, const TypeMaker& t, std::string_view typeName, EntityArena* arena)
{
  if (t.keepsName)
    FileImpl::setTypeName(e, typeName, t.sharedName, arena);
  if (t.asmHeader)
    FileImpl::markAsmHeader(e);
  return e;
}

template <class T> Entity* make(EntityArena* arena) { return arena ? new (*arena) T : new T; }

// The same as new (arena) T, with the arena's storage taken inline.
template <class T> T* makeIn(EntityArena& arena)
{
  void* storage = arena.allocate(sizeof(T));
  try
  {
    return ::new (storage) T;
  }
  catch (...)
  {
    EntityArena::release(storage);
    throw;
  }
}

template <class T>
Entity* readRecord(const TypeMaker& t, std::string_view typeName, EntityArena* arena, io::Reader& r, int64_t record)
{
  T* e = arena ? makeIn<T>(*arena) : new T;
  std::unique_ptr<Entity> hold(e);
  nameEntity(e, t, typeName, arena);
  r.beginEntity(record, typeName, e);
  e->T::read(r);
  return hold.release();
}

struct EntityClass
{
  Maker make;
  RecordReader read;
};

template <class T> constexpr EntityClass entityClass() { return EntityClass{&make<T>, &readRecord<T>}; }

const std::unordered_map<std::string_view, EntityClass>& classes()
{
  static const std::unordered_map<std::string_view, EntityClass> table = {
      {"body", entityClass<Body>()},
      {"lump", entityClass<Lump>()},
      {"shell", entityClass<Shell>()},
      {"subshell", entityClass<Subshell>()},
      {"face", entityClass<Face>()},
      {"loop", entityClass<Loop>()},
      {"coedge", entityClass<Coedge>()},
      {"edge", entityClass<Edge>()},
      {"vertex", entityClass<Vertex>()},
      {"transform", entityClass<Transform>()},
      {"point", entityClass<Point>()},
      {"curve", entityClass<Curve>()},
      {"straight-curve", entityClass<StraightCurve>()},
      {"ellipse-curve", entityClass<EllipseCurve>()},
      {"intcurve-curve", entityClass<IntCurve>()},
      {"pcurve", entityClass<PCurve>()},
      {"surface", entityClass<Surface>()},
      {"plane-surface", entityClass<PlaneSurface>()},
      {"cone-surface", entityClass<ConeSurface>()},
      {"sphere-surface", entityClass<SphereSurface>()},
      {"torus-surface", entityClass<TorusSurface>()},
      {"spline-surface", entityClass<SplineSurface>()},
      {"attrib", entityClass<Attrib>()},
      {"truecolor-adesk-attrib", entityClass<ColorAttrib>()},
      {"colour-st-attrib", entityClass<ThreeBitColorAttrib>()},
      {"rgb_color-st-attrib", entityClass<RgbColorAttrib>()},
      {"material-adesk-attrib", entityClass<MaterialAttrib>()},
      {"mapper-adesk-attrib", entityClass<MapperAttrib>()},
  };
  return table;
}

TypeMaker typeMakerOf(std::string_view typeName)
{
  const auto& table = classes();
  // The most derived part this library knows: "face_name-twe-attrib" reads as an attribute.
  size_t start = 0;
  for (;;)
  {
    auto it = table.find(typeName.substr(start));
    if (it != table.end())
      return TypeMaker{it->second.make, it->second.read, start != 0, false,
                       start != 0 ? io::sharedTypeName(typeName) : nullptr};
    size_t dash = typeName.find('-', start);
    if (dash == std::string_view::npos)
      break;
    start = dash + 1;
  }
  return TypeMaker{&make<GenericEntity>, &readRecord<GenericEntity>, true, typeName == "asmheader",
                   io::sharedTypeName(typeName)};
}

// Whether a and b, both of n bytes, are equal: looked at in words, the last one overlapping the one before, so that a
// type name costs a few loads rather than a call.
inline bool sameBytes(const char* a, const char* b, size_t n)
{
  auto differ = [&](size_t at, auto word) {
    decltype(word) x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x != y;
  };
  if (n >= 8)
  {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (differ(i, uint64_t()))
        return false;
    return !differ(n - 8, uint64_t());
  }
  if (n >= 4)
    return !differ(0, uint32_t()) && !differ(n - 4, uint32_t());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i])
      return false;
  return true;
}

// The type names met last: records repeat a few types, so most are found here.
class TypeCache
{
public:
  const TypeMaker& find(std::string_view name)
  {
    // Two places per name; a new name takes the one not used last.
    const size_t n = name.size();
    const size_t h = n ? (n * 31 + unsigned(name[0]) * 7 + unsigned(name[n / 2]) * 3 + unsigned(name[n - 1])) : 0;
    Slot* pair = m_slots[h % kPairs];
    unsigned char& last = m_last[h % kPairs];
    for (unsigned char i = 0; i < 2; ++i)
      if (pair[i].used && pair[i].name.size() == n && sameBytes(pair[i].name.data(), name.data(), n))
      {
        last = i;
        return pair[i].maker;
      }
    last = 1 - last;
    Slot& slot = pair[last];
    if (const std::string* shared = io::sharedTypeName(name))
      slot.name = *shared;
    else
    {
      slot.own.assign(name);
      slot.name = slot.own;
    }
    slot.maker = typeMakerOf(name);
    slot.used = true;
    return slot.maker;
  }

private:
  static constexpr size_t kPairs = 64;
  struct Slot
  {
    std::string_view name;
    std::string own;  // the name when it is not shared
    TypeMaker maker;
    bool used = false;
  };
  Slot m_slots[kPairs][2];
  unsigned char m_last[kPairs] = {};  // per pair: the place used last
};

// Kept from read to read: the same few types come back. Found once a block, as a library reaches a thread_local
// through a call each time.
[[gnu::noinline]] TypeCache& typeCacheOfThread()
{
  thread_local TypeCache types;
  return types;
}

Entity* makeEntity(const TypeMaker& t, std::string_view typeName, EntityArena* arena)
{
  return nameEntity(t.make(arena), t, typeName, arena);
}

} // namespace

Entity* FileImpl::createEntity(std::string_view typeName)
{
  return makeEntity(typeMakerOf(typeName), typeName, nullptr);
}

std::string_view FileImpl::typeNameOf(const Entity* e)
{
  const std::string_view name = e->readName();
  return name.empty() ? std::string_view(e->defaultTypeName()) : name;
}

io::EntityExtra& FileImpl::extra(Entity* e, EntityArena* arena)
{
  return e->extra(arena);
}

namespace io
{
const std::string* sharedTypeName(std::string_view name)
{
  // Kept for the life of the process; data with ever new names holds them per entity once this many are kept.
  constexpr size_t kMaxNames = 4096, kMaxLength = 256;
  static std::mutex lock;
  static std::unordered_set<std::string> names;
  if (name.size() > kMaxLength)
    return nullptr;
  std::lock_guard<std::mutex> hold(lock);
  auto it = names.find(std::string(name));
  if (it != names.end())
    return &*it;
  if (names.size() >= kMaxNames)
    return nullptr;
  return &*names.insert(std::string(name)).first;
}
} // namespace io

// ---------------------------------------------------------------------------------------------
// Blocks

namespace
{
constexpr size_t kRecordsWithKindsApart = 4096;
}

bool FileImpl::readBlock(io::Reader& r, io::Header& h, std::vector<Entity*>& out,
                         const std::vector<Entity*>* referenced, bool& droppedHistory, EntityArena* arena)
{
  if (!r.readHeader(h))
    return false;
  struct Owner
  {
    std::vector<Entity*> list;
    std::vector<uint32_t> kinds;
    ~Owner()
    {
      for (Entity* e : list)
        delete e;
    }
  } block;
  const bool counted = h.version < io::kEndMarker && h.recordCount > 0;
  // Room for the records the data holds (the list is kept by the file), though not for more than records of 16 bytes
  // could fill: record ends inside strings are not records. A count in the header is taken where the data could
  // hold it, without counting the record ends.
  const size_t most = r.inputSize() / 16 + 16;
  block.list.reserve(counted && uint64_t(h.recordCount) <= most ? size_t(h.recordCount)
                                                                : std::min(r.recordBound(), most));
  // Kind bits of many records are kept apart, so that pointers to them resolve without touching the targets (they lie
  // anywhere in memory); a few records are at hand.
  const bool kindsApart = block.list.capacity() > kRecordsWithKindsApart;
  if (kindsApart)
    block.kinds.reserve(block.list.capacity());
  odrxAdviseHugePages(block.list.data(), block.list.capacity() * sizeof(Entity*));
  odrxAdviseHugePages(block.kinds.data(), block.kinds.capacity() * sizeof(uint32_t));
  r.expectRecords(block.list.capacity());
  std::string_view name;
  TypeCache& types = typeCacheOfThread();
  r.setArena(arena);
  r.resolveAsRead(&block.list, kindsApart ? &block.kinds : nullptr, kAsmHeaderKind);
  // The arena's next blocks hold about what the records left take, at the bytes a record took so far.
  struct Progress
  {
    const std::vector<Entity*>& list;
    size_t records;
    size_t usedBefore;
  } progress{block.list, block.list.capacity(), arena ? arena->used() : 0};
  if (arena)
    arena->estimateBy(
        [](const void* ctx, size_t used) -> size_t {
          const Progress& p = *static_cast<const Progress*>(ctx);
          const size_t read = p.list.size();
          if (read < 16 || read >= p.records)
            return 0;
          return (used - p.usedBefore) / read * (p.records - read);
        },
        &progress);
  struct StopEstimate
  {
    EntityArena* arena;
    ~StopEstimate()
    {
      if (arena)
        arena->estimateBy(nullptr, nullptr);
    }
  } stopEstimate{arena};
  for (;;)
  {
    if (counted && int64_t(block.list.size()) == h.recordCount)
      break;
    if (!r.beginEntityRecord(name, droppedHistory))
      break;
    const TypeMaker& type = types.find(name);
    std::unique_ptr<Entity> e(type.read(type, name, arena, r, int64_t(block.list.size())));
    r.endRecord();
    r.endEntity();
    if (kindsApart)
      block.kinds.push_back(e->kinds());
    block.list.push_back(e.release());
  }
  if (!r.sawEndMarker())
  {
    if (counted && int64_t(block.list.size()) < h.recordCount)
      r.fail("data ends after " + std::to_string(block.list.size()) + " of " + std::to_string(h.recordCount) +
             " records");
    if (h.version >= io::kEndMarker)
      r.fail("data ends before the end marker");
  }
  const size_t own = block.list.size();
  r.resolvePointers(&block.list, [&](int64_t index, int64_t record, uint32_t& kinds) -> Entity* {
    Entity* target = nullptr;
    if (uint64_t(index) < own)
    {
      target = block.list[size_t(index)];
      kinds = kindsApart ? block.kinds[size_t(index)] : target->kinds();
    }
    else if (referenced && uint64_t(index) - own < referenced->size())
    {
      target = (*referenced)[size_t(index - int64_t(own))];
      kinds = target->kinds();
    }
    else
      throw FormatError(r.recordPlace(record, r.recordTypeName(record, &block.list)) + ": pointer $" +
                        std::to_string(index) + " beyond the last record");
    if (kinds & kAsmHeaderKind)
      r.failRefused(record, &block.list, index);
    return target;
  });
  r.resolveAsRead(nullptr, nullptr, 0);
  if (out.empty())
    out.swap(block.list);
  else
    out.insert(out.end(), block.list.begin(), block.list.end());
  block.list.clear();
  return true;
}

int64_t FileImpl::indexOf(const Entity* e, const void* file)
{
  if (e->m_pFile != file || e->m_index < 0 || e->isDeleted())
    throw FormatError("a " + e->fullTypeName() + " points to an entity that is not part of the data");
  return e->m_index;
}

namespace
{
// Entities made one by one lie anywhere in memory: the ones a few places ahead in a list are fetched early.
inline void prefetchAhead(const std::vector<Entity*>& list, size_t i)
{
  constexpr size_t kAhead = 8;
  if (i + kAhead < list.size())
    __builtin_prefetch(list[i + kAhead]);
}
} // namespace

FileImpl::WriteList FileImpl::entitiesToWrite(const File& f, int version)
{
  WriteList list;
  list.ents.reserve(f.m_entities.size() + 1);
  odrxAdviseHugePages(list.ents.data(), list.ents.capacity() * sizeof(Entity*));
  // Records are numbered after the header record of the later versions.
  const int64_t base = version >= io::kAsmHeader ? 1 : 0;
  for (size_t i = 0; i < f.m_entities.size(); ++i)
  {
    prefetchAhead(f.m_entities, i);
    Entity* e = f.m_entities[i];
    // The asmheader record is written by writeBlock where the version has one.
    if (e->isDeleted() || e->isKind(kAsmHeaderKind))
    {
      e->m_index = -1;
      continue;
    }
    setIndex(e, int64_t(list.ents.size()) + base);
    list.ents.push_back(e);
    if (e->isKind(Body::kKind))
      ++list.bodies;
  }
  return list;
}

void FileImpl::writeBlock(io::Writer& w, const WriteList& list, const io::Header& h)
{
  const std::vector<Entity*>& ents = list.ents;
  const bool asmHeader = w.version() >= io::kAsmHeader;
  const int64_t base = asmHeader ? 1 : 0;
  io::Header out = h;
  out.recordCount = w.version() < io::kEndMarker ? int64_t(ents.size()) : 0;
  out.bodyCount = list.bodies;
  w.writeHeader(out);
  if (asmHeader)
  {
    // The header record of the later versions; nothing points to it.
    w.beginRecord("asmheader", 0);
    w.writePointerIndex(-1);
    w.writeInteger(-1);
    w.writeString(h.acisVersion.empty() ? std::string("7.0.0") : h.acisVersion);
    w.endRecord();
  }
  for (size_t i = 0; i < ents.size(); ++i)
  {
    prefetchAhead(ents, i);
    w.beginRecord(typeNameOf(ents[i]), int64_t(i) + base);
    ents[i]->write(w);
    w.endRecord();
  }
  w.writeEndMarker();
}

// ---------------------------------------------------------------------------------------------
// Traversal

namespace
{
// Records every pointer an entity writes, without writing anything.
class PointerCollector : public io::Writer
{
public:
  explicit PointerCollector(std::vector<Entity*>& out) : io::Writer(io::kMaxVersion), m_out(out) {}
  void writeHeader(const io::Header&) override {}
  void beginRecord(std::string_view, int64_t) override {}
  void endRecord() override {}
  void writeEndMarker() override {}
  void writeInteger(int64_t) override {}
  void writeDouble(double) override {}
  void writePointerIndex(int64_t) override {}
  void writeString(const std::string&) override {}
  void writeLogical(bool, const char*, const char*) override {}
  void writeEnum(int, const char* const*, int) override {}
  void writeTriple(const double*, bool) override {}
  void writeWord(const std::string&) override {}
  void writeSub(bool) override {}
  int64_t indexOf(const Entity* e) const override
  {
    m_out.push_back(const_cast<Entity*>(e));
    return 0;
  }

private:
  std::vector<Entity*>& m_out;
};
} // namespace

void FileImpl::pointersOf(const Entity* e, std::vector<Entity*>& out)
{
  PointerCollector c(out);
  e->write(c);
}

std::vector<Body*> FileImpl::bodies(const File& f)
{
  std::vector<Body*> list;
  for (Entity* e : f.m_entities)
    if (!e->isDeleted())
      if (Body* b = kind_cast<Body>(e))
        list.push_back(b);
  return list;
}

std::vector<Entity*> FileImpl::reachableFrom(const File& f, Entity* root)
{
  std::unordered_set<const Entity*> seen;
  std::vector<Entity*> stack{root}, ptrs;
  seen.insert(root);
  while (!stack.empty())
  {
    Entity* e = stack.back();
    stack.pop_back();
    ptrs.clear();
    pointersOf(e, ptrs);
    for (Entity* p : ptrs)
    {
      // Other bodies are not part of this one, even when an attribute points at them.
      if (p && p->m_pFile == &f && !p->isDeleted() && !kind_cast<Body>(p) && seen.insert(p).second)
        stack.push_back(p);
    }
  }
  std::vector<Entity*> list;
  for (Entity* e : f.m_entities)
    if (seen.count(e))
      list.push_back(e);
  return list;
}

void FileImpl::collectSubEntities(const File& f, SubEntities& out)
{
  const size_t limit = f.m_entities.size();
  std::unordered_set<const Entity*> seenEdges, seenVertices;
  auto addEdge = [&](Edge* e) {
    if (!e || !seenEdges.insert(e).second)
      return;
    out.edges.push_back(e);
    for (Vertex* v : {e->GetStart(), e->GetEnd()})
      if (v && seenVertices.insert(v).second)
        out.vertices.push_back(v);
  };
  auto walkCoedges = [&](Coedge* start) {
    walkChain<Coedge>(start, limit, [](Coedge* c) { return c->GetNext(); }, [&](Coedge* c) { addEdge(c->GetEdge()); });
  };
  for (Body* b : bodies(f))
  {
    walkChain<Lump>(b->GetLump(), limit, [](Lump* l) { return l->GetNext(); }, [&](Lump* l) {
      walkChain<Shell>(l->GetShell(), limit, [](Shell* s) { return s->GetNext(); }, [&](Shell* s) {
        walkChain<Face>(s->GetFace(), limit, [](Face* x) { return x->GetNext(); }, [&](Face* face) {
          out.faces.push_back(face);
          walkChain<Loop>(face->GetLoop(), limit, [](Loop* x) { return x->GetNext(); },
                          [&](Loop* loop) { walkCoedges(loop->GetStart()); });
        });
      });
    });
    out.bodyEnds.push_back({b, out.faces.size(), out.edges.size(), out.vertices.size()});
  }
}

void FileImpl::checkCycles(const File& f)
{
  // Lists that end in null must not come back on themselves; coedge rings must close.
  const size_t limit = f.m_entities.size() + 1;
  // Two walkers, one twice as fast: they meet exactly when the list comes back on itself.
  auto chain = [&](Entity* first, auto next, const char* what) {
    Entity* slow = first;
    Entity* fast = first;
    while (fast && (fast = next(fast)) != nullptr)
    {
      fast = next(fast);
      slow = next(slow);
      if (fast && fast == slow)
        throw FormatError(std::string("cyclic ") + what + " list");
    }
  };
  // One pass: a list that comes back on itself is named at once, a ring that does not close once every list is
  // known not to (so that data with both faults is refused for its list).
  constexpr uint32_t kListHeads = Body::kKind | Lump::kKind | Shell::kKind | Face::kKind | Subshell::kKind;
  bool openRing = false;
  for (Entity* e : f.m_entities)
  {
    const uint32_t kinds = e->kinds();
    if (kinds & kListHeads)
    {
      if (kinds & Body::kKind)
        chain(static_cast<Body*>(e)->GetLump(), [](Entity* x) -> Entity* { return static_cast<Lump*>(x)->GetNext(); },
              "lump");
      else if (kinds & Lump::kKind)
        chain(static_cast<Lump*>(e)->GetShell(),
              [](Entity* x) -> Entity* { return static_cast<Shell*>(x)->GetNext(); }, "shell");
      else if (kinds & Shell::kKind)
        chain(static_cast<Shell*>(e)->GetFace(), [](Entity* x) -> Entity* { return static_cast<Face*>(x)->GetNext(); },
              "face");
      else if (kinds & Face::kKind)
        chain(static_cast<Face*>(e)->GetLoop(), [](Entity* x) -> Entity* { return static_cast<Loop*>(x)->GetNext(); },
              "loop");
      else
        chain(static_cast<Subshell*>(e)->GetNext(),
              [](Entity* x) -> Entity* { return static_cast<Subshell*>(x)->GetNext(); }, "subshell");
    }
    if (e->GetAttrib())
      chain(e->GetAttrib(), [](Entity* x) -> Entity* { return static_cast<Attrib*>(x)->GetNext(); }, "attribute");
    // A coedge chain that runs into a cycle not through its start never closes.
    if ((kinds & Loop::kKind) && !openRing)
      if (Coedge* start = static_cast<Loop*>(e)->GetStart())
      {
        Coedge* c = start;
        size_t n = 0;
        do
        {
          c = c->GetNext();
          if (++n > limit)
          {
            openRing = true;
            break;
          }
        } while (c && c != start);
      }
  }
  if (openRing)
    throw FormatError("coedge ring of a loop does not close");
}

void FileImpl::remapPointers(Entity* e, Entity* (*map)(Entity*, void*), void* ctx)
{
  struct Ctx
  {
    std::vector<Entity*> table;
    Entity* (*map)(Entity*, void*);
    void* ctx;
  } c{{}, map, ctx};
  auto index = [](const Entity* x, const void* p) -> int64_t {
    Ctx* c = const_cast<Ctx*>(static_cast<const Ctx*>(p));
    Entity* m = c->map(const_cast<Entity*>(x), c->ctx);
    if (!m)
      return -1;
    c->table.push_back(m);
    return int64_t(c->table.size() - 1);
  };
  io::TokenList tokens;
  std::unique_ptr<io::Writer> w(io::newTokenWriter(io::kMaxVersion, tokens, index, &c, false));
  e->write(*w);
  io::TokenReader r(tokens, io::kMaxVersion);
  e->read(r);
  r.endRecord();
  r.resolvePointers(nullptr, [&](int64_t index, int64_t, uint32_t& kinds) {
    kinds = c.table[size_t(index)]->kinds();
    return c.table[size_t(index)];
  });
}

void FileImpl::clearPointersTo(Entity* e, const std::unordered_set<Entity*>& gone)
{
  remapPointers(
      e, [](Entity* x, void* g) -> Entity* { return static_cast<std::unordered_set<Entity*>*>(g)->count(x) ? nullptr : x; },
      const_cast<std::unordered_set<Entity*>*>(&gone));
}

void FileImpl::reportFailure(ABAuditInfo* info, const std::string& message)
{
  reportAuditError(info, nullptr, OdString("ACIS data"), OdString(message.c_str()), OdString("Invalid"),
                   OdString("Remove"));
}

// ---------------------------------------------------------------------------------------------
// File

struct File::IdCache
{
  uint64_t generation = 0;
  FileImpl::SubEntities subs;
  std::unordered_map<const OdIBrEntity*, OdGsMarker> index;  // 1-based, per kind
  bool perBody = false;  // the bodies' placements differ
};

namespace
{
OdGeMatrix3d placementOf(const Body& b)
{
  return b.GetTransform() ? b.GetTransform()->matrix() : OdGeMatrix3d::kIdentity;
}

// Exactly, so that bodies placed alike keep the one placement of the file as read.
bool samePlacement(const OdGeMatrix3d& a, const OdGeMatrix3d& b)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a[r][c] != b[r][c])
        return false;
  return true;
}
} // namespace

File::File() {}

File::~File()
{
  clear();
  delete m_pIds;
}

void File::clear()
{
  for (Entity* e : m_entities)
    delete e;
  m_entities.clear();
  ++m_generation;
}

void File::addEntity(Entity* e)
{
  FileImpl::setFile(e, this);
  FileImpl::setIndex(e, int64_t(m_entities.size()));
  m_entities.push_back(e);
  ++m_generation;
}

void Entity::touch() const
{
  if (m_pFile)
    FileImpl::touch(*m_pFile);
}

const FileImpl::SubEntities& FileImpl::subIds(const File& f)
{
  std::lock_guard<std::mutex> lock(f.m_idsLock);
  if (!f.m_pIds)
    f.m_pIds = new File::IdCache;
  File::IdCache& c = *f.m_pIds;
  if (c.generation != f.m_generation + 1)
  {
    c.subs = SubEntities();
    c.index.clear();
    collectSubEntities(f, c.subs);
    for (size_t i = 0; i < c.subs.faces.size(); ++i)
      c.index.emplace(static_cast<const OdIBrEntity*>(c.subs.faces[i]), OdGsMarker(i + 1));
    for (size_t i = 0; i < c.subs.edges.size(); ++i)
      c.index.emplace(static_cast<const OdIBrEntity*>(c.subs.edges[i]), OdGsMarker(i + 1));
    for (size_t i = 0; i < c.subs.vertices.size(); ++i)
      c.index.emplace(static_cast<const OdIBrEntity*>(c.subs.vertices[i]), OdGsMarker(i + 1));
    c.perBody = false;
    for (size_t i = 1; i < c.subs.bodyEnds.size() && !c.perBody; ++i)
      c.perBody = !samePlacement(placementOf(*c.subs.bodyEnds[0].body), placementOf(*c.subs.bodyEnds[i].body));
    c.generation = f.m_generation + 1;
  }
  return c.subs;
}

OdGsMarker FileImpl::subIndex(const File& f, const OdIBrEntity* e)
{
  subIds(f);
  std::lock_guard<std::mutex> lock(f.m_idsLock);
  auto it = f.m_pIds->index.find(e);
  return it == f.m_pIds->index.end() ? 0 : it->second;
}

bool FileImpl::placedPerBody(const File& f)
{
  subIds(f);
  std::lock_guard<std::mutex> lock(f.m_idsLock);
  return f.m_pIds->perBody;
}

bool FileImpl::ownPlacement(const File& f, const OdIBrEntity* e, OdGeMatrix3d& xfm)
{
  subIds(f);
  std::lock_guard<std::mutex> lock(f.m_idsLock);
  const File::IdCache& c = *f.m_pIds;
  if (!c.perBody || !e)
    return false;
  auto it = c.index.find(e);
  if (it == c.index.end())
    return false;
  const size_t at = size_t(it->second - 1);
  const int kind = e->brSubentType();
  for (const SubEntities::BodyEnd& end : c.subs.bodyEnds)
    if (at < (kind == 1 ? end.faces : kind == 2 ? end.edges : end.vertices))
    {
      xfm = placementOf(*end.body);
      return true;
    }
  return false;
}

Body* File::GetBody() const
{
  for (Entity* e : m_entities)
    if (!e->isDeleted())
      if (Body* b = kind_cast<Body>(e))
        return b;
  return nullptr;
}

namespace
{
// The bytes of a stream, left uninitialised until read into (the padding after them excepted); megabytes of them on
// huge pages.
struct StreamData
{
  unsigned char* bytes = nullptr;
  size_t n = 0;
  size_t granted = 0;
  StreamData() = default;
  StreamData(const StreamData&) = delete;
  StreamData& operator=(const StreamData&) = delete;
  ~StreamData() { EntityArena::giveBlock(bytes, granted); }
  void resize(size_t size)
  {
    EntityArena::giveBlock(bytes, granted);
    bytes = nullptr;
    n = granted = 0;
    bytes = static_cast<unsigned char*>(EntityArena::takeBlock(size + io::kDataPadding, granted));
    n = size;
    // Zeros after the data end every scan of the text readers without a bounds check per byte.
    std::memset(bytes + size, 0, io::kDataPadding);
  }
  unsigned char* data() const { return bytes; }
  size_t size() const { return n; }
};

// The rest of the stream, from its current position.
bool readRest(OdStreamBuf* s, StreamData& data, OdUInt64& start)
{
  start = s->tell();
  OdUInt64 len = s->length();
  if (len <= start)
    return false;
  OdUInt64 n = len - start;
  if (n > (OdUInt64(1) << 34))
    throw FormatError("stream too large");
  data.resize(size_t(n));
  size_t done = 0;
  while (done < data.size())
  {
    OdUInt32 chunk = OdUInt32(std::min<size_t>(data.size() - done, 1u << 30));
    s->getBytes(data.data() + done, chunk);
    done += chunk;
  }
  return true;
}

// About what the entities read take per byte of data: sizes the arena's blocks.
constexpr size_t kEntityBytesPerDataByte = 2;

bool isSab(const StreamData& data)
{
  return data.size() >= 15 && (std::memcmp(data.data(), "ACIS BinaryFile", 15) == 0 ||
                               std::memcmp(data.data(), "ASM BinaryFile", 14) == 0);
}
} // namespace

void FileImpl::applyHeader(File& f, const io::Header& h, bool sab, ABAuditInfo* pAuditInfo)
{
  f.m_version = h.version;
  f.m_form = sab ? kAcisFormSab : kAcisFormSat;
  if (h.hasUnits)
  {
    f.m_mmPerUnit = h.mmPerUnit;
    f.m_resabs = h.resabs;
    f.m_resnor = h.resnor;
  }
  f.m_flags = h.flags;
  f.m_product = h.product;
  f.m_date = h.date;
  f.m_hasHeaderTag = h.hasTag;
  f.m_headerTagFlag = h.tagFlag;
  f.m_headerTag = h.tagText;
  if (io::isNewerThanKnown(h.version))
    reportAuditError(pAuditInfo, nullptr, OdString("ACIS data"),
                     OdString(("version " + std::to_string(h.version) + " is newer than the newest known, " +
                               std::to_string(io::kNewestKnown) + ": read with its layout")
                                  .c_str()),
                     OdString("Warning"), OdString(""));
}

bool File::In(OdStreamBuf* pStream, int* pVersion, bool bFlag, ABAuditInfo* pAuditInfo, bool bLast)
{
  (void)bFlag;
  if (!pStream)
  {
    if (!pVersion)
      return false;
    *pVersion = m_version;
    return true;
  }
  StreamData data;
  OdUInt64 start = 0;
  try
  {
    if (!readRest(pStream, data, start))
      return false;
    EntityArena arena(data.size() * kEntityBytesPerDataByte);
    std::vector<Entity*> loaded;
    io::Header first;
    size_t pos = 0;
    int blocks = 0;
    bool dropped = false;
    struct Guard
    {
      std::vector<Entity*>& list;
      bool keep = false;
      ~Guard()
      {
        if (!keep)
          for (Entity* e : list)
            delete e;
      }
    } guard{loaded};
    while (pos < data.size())
    {
      std::unique_ptr<io::Reader> r(io::newReader(data.data(), data.size(), pos));
      io::Header h;
      if (!FileImpl::readBlock(*r, h, loaded, &m_refEntities, dropped, &arena))
      {
        if (blocks == 0)
        {
          pStream->seek(OdInt64(start), OdDb::kSeekFromStart);
          return false;
        }
        break;  // trailing bytes after the last block
      }
      if (blocks == 0)
      {
        first = h;
        FileImpl::applyHeader(*this, h, isSab(data), pAuditInfo);
      }
      ++blocks;
      r->atEndOfInput();
      pos += r->consumed();
      if (!bLast)
        break;
    }
    // The list read becomes the file's own when the file held nothing.
    const size_t held = m_entities.size();
    if (m_entities.empty())
      m_entities.swap(loaded);
    else
      m_entities.insert(m_entities.end(), loaded.begin(), loaded.end());
    guard.keep = true;
    for (size_t i = held; i < m_entities.size(); ++i)
    {
      FileImpl::setFile(m_entities[i], this);
      FileImpl::setIndex(m_entities[i], int64_t(i));
    }
    ++m_generation;
    FileImpl::checkCycles(*this);
    FileImpl::completeEdgeParams(*this);
    if (dropped)
      reportAuditError(pAuditInfo, nullptr, OdString("ACIS data"), OdString("history data not kept"),
                       OdString("Ignored"), OdString(""));
    pStream->seek(OdInt64(start + pos), OdDb::kSeekFromStart);
    if (pVersion)
      *pVersion = m_version;
    return true;
  }
  catch (const FormatError& e)
  {
    clear();
    FileImpl::reportFailure(pAuditInfo, e.what());
    throw ABException(eABBadData, OdString(e.what()));
  }
  catch (const std::bad_alloc&)
  {
    clear();
    FileImpl::reportFailure(pAuditInfo, "out of memory");
    throw ABException(eABBadData, OdString("out of memory"));
  }
}

bool File::In(OdStreamBuf* pStream, int* pVersion, bool bFlag, OdArray<File*>& files, ABAuditInfo* pAuditInfo)
{
  (void)bFlag;
  if (!pStream)
    return false;
  StreamData data;
  OdUInt64 start = 0;
  std::vector<std::unique_ptr<File>> made;
  // The first block of the data read into the file, as the whole of it; false when the data is not ACIS.
  auto readFirstBlock = [&data](File& f, io::Header& h, bool& dropped, size_t& used) {
    std::unique_ptr<io::Reader> r(io::newReader(data.data(), data.size()));
    std::vector<Entity*> loaded;
    EntityArena arena(data.size() * kEntityBytesPerDataByte);
    if (!FileImpl::readBlock(*r, h, loaded, nullptr, dropped, &arena))
      return false;
    for (Entity* e : loaded)
      f.addEntity(e);
    FileImpl::checkCycles(f);
    FileImpl::completeEdgeParams(f);
    r->atEndOfInput();
    used = r->consumed();
    return true;
  };
  try
  {
    if (!readRest(pStream, data, start))
      return false;
    std::unique_ptr<File> whole(new File);
    io::Header h;
    bool dropped = false;
    size_t used = 0;
    if (!readFirstBlock(*whole, h, dropped, used))
    {
      pStream->seek(OdInt64(start), OdDb::kSeekFromStart);
      return false;
    }
    const std::vector<Body*> bodyList = FileImpl::bodies(*whole);
    if (bodyList.empty())
    {
      pStream->seek(OdInt64(start), OdDb::kSeekFromStart);
      return false;
    }
    // Each body takes every entity it reaches, other bodies left out; entities shared by several bodies go with
    // each of them. Entities that no body reaches go with the body of the first entity they point to, else with
    // the first body, together with what they reach.
    const std::vector<Entity*>& all = whole->m_entities;
    const size_t count = all.size();
    std::vector<std::vector<bool>> keep(bodyList.size(), std::vector<bool>(count, false));
    std::vector<int> owner(count, -1);
    std::vector<Entity*> stack, ptrs;
    auto take = [&](size_t body, Entity* root) {
      std::vector<bool>& mine = keep[body];
      stack.assign(1, root);
      mine[size_t(root->index())] = true;
      while (!stack.empty())
      {
        Entity* e = stack.back();
        stack.pop_back();
        if (owner[size_t(e->index())] < 0)
          owner[size_t(e->index())] = int(body);
        ptrs.clear();
        FileImpl::pointersOf(e, ptrs);
        for (Entity* q : ptrs)
          if (q && q->file() == whole.get() && !kind_cast<Body>(q) && !mine[size_t(q->index())])
          {
            mine[size_t(q->index())] = true;
            stack.push_back(q);
          }
      }
    };
    for (size_t i = 0; i < bodyList.size(); ++i)
      take(i, bodyList[i]);
    for (Entity* e : all)
    {
      if (owner[size_t(e->index())] >= 0)
        continue;
      size_t home = 0;
      ptrs.clear();
      FileImpl::pointersOf(e, ptrs);
      for (Entity* q : ptrs)
        if (q && q->file() == whole.get() && owner[size_t(q->index())] >= 0)
        {
          home = size_t(owner[size_t(q->index())]);
          break;
        }
      take(home, e);
    }
    // Every body gets a read of its own (the last one the first read): no entity is shared between the files, and
    // pointers to what a body does not take (another body) are cleared.
    for (size_t i = 0; i < bodyList.size(); ++i)
    {
      std::unique_ptr<File> f;
      if (i + 1 == bodyList.size())
        f = std::move(whole);
      else
      {
        f.reset(new File);
        io::Header again;
        bool droppedAgain = false;
        size_t usedAgain = 0;
        if (!readFirstBlock(*f, again, droppedAgain, usedAgain) || f->m_entities.size() != count)
          throw FormatError("the data read differently the second time");
      }
      FileImpl::applyHeader(*f, h, isSab(data), i == 0 ? pAuditInfo : nullptr);
      for (size_t k = 0; k < count; ++k)
        if (!keep[i][k])
          f->m_entities[k]->markDeleted();
      f->EraseDeletedEntities();
      made.push_back(std::move(f));
    }
    if (dropped)
      reportAuditError(pAuditInfo, nullptr, OdString("ACIS data"), OdString("history data not kept"),
                       OdString("Ignored"), OdString(""));
    for (std::unique_ptr<File>& f : made)
      files.push_back(f.release());
    pStream->seek(OdInt64(start + used), OdDb::kSeekFromStart);
    if (pVersion)
      *pVersion = h.version;
    return true;
  }
  catch (const FormatError& e)
  {
    FileImpl::reportFailure(pAuditInfo, e.what());
    throw ABException(eABBadData, OdString(e.what()));
  }
  catch (const std::bad_alloc&)
  {
    FileImpl::reportFailure(pAuditInfo, "out of memory");
    throw ABException(eABBadData, OdString("out of memory"));
  }
}

void File::Out(OdStreamBuf* pStream, int typeAndVersion, bool bFlag, ABAuditInfo* pAuditInfo) const
{
  (void)bFlag;
  if (!pStream)
    throw ABException(eABInvalidArgument, OdString("no stream"));
  // Bit 0x80 of the form byte marks text written for a replay record (0x81000000); it names no other form.
  int form = (typeAndVersion >> 24) & 0x7F;
  int version = typeAndVersion & 0xFFFFFF;
  if (form == kAcisFormOwn)
    form = m_form;
  // Data read at a version past the newest known is written as that one, whose layout it was read with.
  if (version == 0)
    version = io::isNewerThanKnown(m_version) ? int(io::kNewestKnown) : m_version;
  try
  {
    if (form != kAcisFormSat && form != kAcisFormSab)
      throw FormatError("unknown form " + std::to_string(form));
    if (!io::isKnownVersion(version) || io::isNewerThanKnown(version))
      throw FormatError("version " + std::to_string(version) + " cannot be written");
    const FileImpl::WriteList list = FileImpl::entitiesToWrite(*this, version);
    io::Header h;
    h.version = version;
    h.flags = 0;
    h.product = m_product.empty() ? std::string("Morvane ACIS library") : m_product;
    char ver[32];
    std::snprintf(ver, sizeof(ver), "ACIS %d.%d", version >= io::kAsmHeader ? version / 1000 : version / 100,
                  version >= io::kAsmHeader ? (version % 1000) / 100 : version % 100);
    h.acisVersion = ver;
    if (m_date.empty())
    {
      std::time_t now = std::time(nullptr);
      char buf[64];
      std::strftime(buf, sizeof(buf), "%a %b %d %H:%M:%S %Y", std::gmtime(&now));
      h.date = buf;
    }
    else
      h.date = m_date;
    h.mmPerUnit = m_mmPerUnit;
    h.resabs = m_resabs;
    h.resnor = m_resnor;
    h.hasTag = m_hasHeaderTag;
    h.tagFlag = m_headerTagFlag;
    h.tagText = m_headerTag;
    std::unique_ptr<io::Writer> w(form == kAcisFormSab ? io::newSabWriter(version, &FileImpl::indexOf, this)
                                                       : io::newSatWriter(version, &FileImpl::indexOf, this));
    FileImpl::writeBlock(*w, list, h);
    // A memory stream takes the whole output at once instead of growing by doublings.
    if (OdMemoryStreamPtr memory = OdMemoryStream::cast(pStream))
      memory->reserve(memory->tell() + w->bytesWritten());
    w->forEachPiece([&](const char* bytes, size_t n) {
      for (size_t done = 0; done < n;)
      {
        OdUInt32 part = OdUInt32(std::min<size_t>(n - done, 1u << 30));
        pStream->putBytes(bytes + done, part);
        done += part;
      }
    });
  }
  catch (const FormatError& e)
  {
    FileImpl::reportFailure(pAuditInfo, e.what());
    throw ABException(eABBadData, OdString(e.what()));
  }
}

bool File::isEqualTo(const File* pOther) const
{
  if (!pOther)
    return false;
  if (pOther == this)
    return true;
  if (m_mmPerUnit != pOther->m_mmPerUnit)
    return false;
  io::TokenList a, b;
  try
  {
    io::Header h;
    std::unique_ptr<io::Writer> wa(io::newTokenWriter(io::kMaxVersion, a, &FileImpl::indexOf, this));
    FileImpl::writeBlock(*wa, FileImpl::entitiesToWrite(*this, io::kMaxVersion), h);
    std::unique_ptr<io::Writer> wb(io::newTokenWriter(io::kMaxVersion, b, &FileImpl::indexOf, pOther));
    FileImpl::writeBlock(*wb, FileImpl::entitiesToWrite(*pOther, io::kMaxVersion), h);
  }
  catch (const FormatError&)
  {
    return false;
  }
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
  {
    // The asmheader record carries the writer's version text only.
    if (!io::sameToken(a[i], b[i], 1e-12))
      return false;
  }
  return true;
}

void File::RestoreIndexing(bool bSkipDeleted, int startIndex)
{
  int64_t i = startIndex;
  for (Entity* e : m_entities)
  {
    if (bSkipDeleted && e->isDeleted())
      FileImpl::setIndex(e, -1);
    else
      FileImpl::setIndex(e, i++);
  }
}

Entity* File::GetEntityByIndex(int index) const
{
  if (index < 0 || size_t(index) >= m_entities.size())
    return nullptr;
  return m_entities[size_t(index)];
}

Entity* File::GetEntBySubId(int type, OdInt64 index) const
{
  if (index < 1 || type < 1 || type > 3)
    return nullptr;
  const FileImpl::SubEntities& subs = FileImpl::subIds(*this);
  size_t i = size_t(index - 1);
  switch (type)
  {
  case 1: return i < subs.faces.size() ? subs.faces[i] : nullptr;
  case 2: return i < subs.edges.size() ? subs.edges[i] : nullptr;
  default: return i < subs.vertices.size() ? subs.vertices[i] : nullptr;
  }
}

bool File::appendFiles(OdArray<File*>& files, bool bFlag)
{
  (void)bFlag;
  ++m_generation;
  for (File* f : files)
  {
    if (!f || f == this)
      return false;
  }
  for (File* f : files)
  {
    if (m_entities.empty() && f->m_version)
    {
      m_version = f->m_version;
      m_mmPerUnit = f->m_mmPerUnit;
    }
    for (Entity* e : f->m_entities)
    {
      if (e->isKind(FileImpl::kAsmHeaderKind))
      {
        delete e;
        continue;
      }
      addEntity(e);
    }
    f->m_entities.clear();
  }
  return true;
}

void File::EraseDeletedEntities()
{
  ++m_generation;
  std::unordered_set<Entity*> gone;
  for (Entity* e : m_entities)
    if (e->isDeleted())
      gone.insert(e);
  if (gone.empty())
    return;
  // Fields still pointing at erased entities are reset through a read of their own data.
  std::vector<Entity*> kept;
  for (Entity* e : m_entities)
    if (!gone.count(e))
      kept.push_back(e);
  for (Entity* e : kept)
  {
    std::vector<Entity*> ptrs;
    FileImpl::pointersOf(e, ptrs);
    bool dangling = false;
    for (Entity* p : ptrs)
      dangling = dangling || (p && gone.count(p));
    if (dangling)
      FileImpl::clearPointersTo(e, gone);
  }
  for (Entity* e : gone)
    delete e;
  m_entities.swap(kept);
  RestoreIndexing(false, 0);
}

} // namespace ACIS
