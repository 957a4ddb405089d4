// Field layouts of the entities, by version, for reading and writing.
#include "AcisArena.h"
#include "AcisEntity.h"
#include "AcisEntityExtra.h"
#include "AcisGeometry.h"
#include "AcisTopology.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace ACIS
{
using io::Kind;
using io::Reader;
using io::Writer;

namespace
{
// Readers and writers use these tables by index, so index 1 of each table is the word that sets
// the matching Face flag. The order of the words fixes which word maps to true.
const char* const kSense[] = {"forward", "reversed"};
const char* const kSides[] = {"single", "double"};
const char* const kContainment[] = {"out", "in"};

// Matches a whole name or a dash-separated last part. For "sphere-surface" and "surface", n is 7,
// the last seven characters match and s[6] is '-', so the result is true. For "xsurface" the
// character before the tail is 'x', so the result is false.
bool endsWith(std::string_view s, const char* tail)
{
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0 && (s.size() == n || s[s.size() - n - 1] == '-');
}

// Looks at the next token without consuming it, so readBox can leave data that has no box
// untouched.
bool peekLogicalWord(Reader& r)
{
  Kind k = r.peek();
  return k == Kind::Word || k == Kind::Logical;
}

// "I" (unbounded) or "F value" at each end; every version that has ranges writes them.
bool readRange(Reader& r, ParamRange& range)
{
  // readLogical gives true for "I", so an end is bounded only on "F", and only then does a measure
  // follow.
  for (int i = 0; i < 2; ++i)
  {
    range.bounded[i] = !r.readLogical("F", "I");
    if (range.bounded[i])
      range.value[i] = r.readMeasure();
  }
  // This overload returns true for every range it reads, so callers mark the range as present.
  return true;
}

// The range read into the holder.
void readRange(Reader& r, HeldRange& held)
{
  ParamRange range;
  // HeldRange::set stores the range only when it differs from the all-unbounded, +0 default;
  // otherwise it holds nothing.
  range.present = readRange(r, range);
  held.set(range, r.arena());
}

// Mirrors readRange: an unbounded end is written as "I" alone, a bounded one as "F" followed by
// its value.
void writeRange(Writer& w, const ParamRange& range)
{
  for (int i = 0; i < 2; ++i)
  {
    w.writeLogicalWord(!range.bounded[i], "F", "I");
    if (range.bounded[i])
      w.writeDouble(range.value[i]);
  }
}
// Pointer kinds without a class of their own: a wire (any type ending in "wire"), the owner of a coedge (a loop or
// a wire), the parent of a subshell (a shell or a subshell).
bool isWire(const Entity* e)
{
  // Goes by the full type name, so both a plain "wire" and any name ending in "-wire" count.
  return endsWith(e->fullTypeName(), "wire");
}

bool isCoedgeOwner(const Entity* e)
{
  return kind_cast<Loop>(e) || isWire(e);
}

// kWire and kCoedgeOwner pass an empty kind mask and a predicate. kSubshellParent passes the Shell
// and Subshell kind bits and no predicate.
const io::PointerKind kWire{0, &isWire, &io::storeAs<Entity>, "wire", io::kWireKind};
const io::PointerKind kCoedgeOwner{0, &isCoedgeOwner, &io::storeAs<Entity>, "loop or wire", io::kCoedgeOwnerKind};
const io::PointerKind kSubshellParent{Shell::kKind | Subshell::kKind, nullptr, &io::storeAs<Entity>,
                                      "shell or subshell", io::kSubshellParentKind};
} // namespace

// ---------------------------------------------------------------------------------------------

Entity::~Entity()
{
  // The extras may come from the heap or from an arena; their own delete operator frees either.
  delete extras();
}

std::string_view Entity::readName() const
{
  // m_extra is tagged. With kSharedName set, it is a shared type-name string and there are no
  // extras. Otherwise it is the extras pointer, or zero.
  if (m_extra & kSharedName)
    return *reinterpret_cast<const std::string*>(m_extra & ~kSharedName);
  return m_extra ? extras()->name() : std::string_view();
}

void Entity::setTypeName(std::string_view name, const std::string* shared, EntityArena* arena)
{
  // The compact tagged form is kept only while the entity has no extras of its own. Once extras
  // exist, the name goes into them.
  if (shared && (!m_extra || (m_extra & kSharedName)))
    m_extra = reinterpret_cast<uintptr_t>(shared) | kSharedName;
  else
    extra(arena).setTypeName(name, shared);
}

std::string Entity::fullTypeName() const
{
  const std::string_view name = readName();
  // An empty stored name means the class's own default name.
  return name.empty() ? std::string(defaultTypeName()) : std::string(name);
}

bool Entity::hasTypeName(const char* name) const
{
  const std::string_view read = readName();
  // Compares in place, without building a std::string.
  return read.empty() ? std::strcmp(defaultTypeName(), name) == 0 : read == name;
}

bool Entity::hasTail() const
{
  return extras() && !extras()->tail.empty();
}

Attrib* Entity::findAttrib(const char* name) const
{
  // The type names are read in place: lookups run for every face and edge a transfer reads.
  auto typeName = [](const Entity* e) {
    const std::string_view name = e->readName();
    return name.empty() ? std::string_view(e->defaultTypeName()) : name;
  };
  // The guard caps the walk at 100000 attributes, so a cyclic chain read from data still ends the
  // loop. Deleted attributes are skipped.
  int guard = 0;
  for (Attrib* a = m_pAttrib; a && guard < 100000; a = a->GetNext(), ++guard)
    if (!a->isDeleted() && endsWith(typeName(a), name))
      return a;
  return nullptr;
}

void Entity::addAttrib(Attrib* a)
{
  // Walks to the last attribute under the same cap, then appends the new one there.
  Attrib* last = m_pAttrib;
  int guard = 0;
  while (last && last->GetNext() && ++guard < 100000)
    last = last->GetNext();
  // The new attribute's next link is null, its previous link is the old last attribute, and its
  // owner is this entity.
  a->setLinks(nullptr, last, this);
  if (last)
    last->setLinks(a, last->GetPrev(), last->GetOwner());
  else
    m_pAttrib = a;
}

void Entity::read(Reader& r)
{
  // These fields are read in the same order Entity::write emits them.
  r.readPtr(m_pAttrib);
  if (r.version() >= io::kAtStrings)
  {
    // A history id of -1 means none. Only another value allocates the rare fields. A -1 resets an
    // id left over from an earlier read.
    const int histId = r.readInt();
    if (histId != -1)
      extra(r.arena()).makeRare(r.arena()).histId = histId;
    else if (extras() && extras()->rare)
      extras()->rare->histId = -1;
  }
  // Versions without the fields leave none (asked last: it is a call).
  if (r.version() < io::kPatternHolder)
  {
    if (extras() && hasPatternFields())
      extras()->clearPattern();
  }
  else if (hasPatternFields())
  {
    // Nearly always -1 and null: kept with the extras when not.
    const int index = r.version() >= io::kPatternIndex ? r.readInt() : -1;
    const int64_t holder = r.version() >= io::kPatternHolder ? r.readPointerIndex() : -1;
    // The rare block is allocated only when a pattern field differs from its default.
    if (index != -1 || holder >= 0)
    {
      io::EntityExtra::Rare& pattern = extra(r.arena()).makeRare(r.arena());
      pattern.index = index;
      // Records the slot with its pointer index and expected kind instead of resolving it now.
      r.keepPointer(&pattern.holder, holder, io::pointerKindOf<Entity>());
    }
    else if (extras())
      extras()->clearPattern();
  }
}

void Entity::write(Writer& w) const
{
  w.writePtr(m_pAttrib);
  if (w.version() >= io::kAtStrings)
    w.writeInteger(extras() && extras()->rare ? extras()->rare->histId : -1);
  if (hasPatternFields())
  {
    const io::EntityExtra::Rare* pattern = extras() ? extras()->rare : nullptr;
    if (w.version() >= io::kPatternIndex)
      w.writeInteger(pattern ? pattern->index : -1);
    if (w.version() >= io::kPatternHolder)
      w.writePtr(pattern ? pattern->holder : nullptr);
  }
}

io::EntityExtra& Entity::extra(EntityArena* arena)
{
  if (io::EntityExtra* x = extras())
    return *x;
  // A shared type name held alone moves into the extras.
  const uintptr_t shared = m_extra;
  // Allocates from the arena when one is given, else from the heap. EntityExtra's delete handles
  // both.
  io::EntityExtra* x = arena ? new (*arena) io::EntityExtra : new io::EntityExtra;
  m_extra = reinterpret_cast<uintptr_t>(x);
  // A nonzero old value here is the tagged shared name. Masking off kSharedName recovers the
  // string, which the new extras share rather than copy.
  if (shared)
  {
    const std::string* name = reinterpret_cast<const std::string*>(shared & ~kSharedName);
    x->setTypeName(*name, name);
  }
  return *x;
}

void Entity::readTail(Reader& r)
{
  // Clears any earlier tail so a second read does not append to it.
  if (io::EntityExtra* x = extras())
    x->tail.clear();
  // With nothing left before the record's end, no extras are allocated.
  if (r.atTerminator())
    return;
  io::EntityExtra& extra = this->extra(r.arena());
  // The unknown fields are kept as tokens. Their pointers are registered so they are handled with
  // the rest of the file.
  r.readRest(extra.tail);
  r.registerPointers(extra.tail);
}

void Entity::writeTail(Writer& w) const
{
  // The kept tokens go out unchanged after the known fields.
  if (io::EntityExtra* x = extras())
    w.writeTokens(x->tail);
}

void Attrib::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pNext);
  r.readPtr(m_pPrev);
  r.readPtr(m_pOwner);
  // readData is the hook for subclasses' fields; the base class reads nothing. The tail follows.
  readData(r);
  readTail(r);
}

void Attrib::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pNext);
  w.writePtr(m_pPrev);
  w.writePtr(m_pOwner);
  writeData(w);
  writeTail(w);
}

void Attrib::readData(Reader&) {}
void Attrib::writeData(Writer&) const {}

void GenericEntity::read(Reader& r)
{
  // Every field of a generic entity, including what Entity::read would take, is kept in the tail.
  readTail(r);
}

void GenericEntity::write(Writer& w) const
{
  writeTail(w);
}

// ---------------------------------------------------------------------------------------------

Box* Topology::heldBox() const
{
  const io::EntityExtra* x = extras();
  return x && x->rare ? x->rare->box : nullptr;
}

const Box& Topology::box() const
{
  // Entities without a held box share this default.
  static const Box none;
  const Box* held = heldBox();
  return held ? *held : none;
}

void Topology::clearBox()
{
  // The box goes back to the arena without a destructor call, which the assertion allows.
  static_assert(std::is_trivially_destructible<Box>::value, "boxes are released without a destructor");
  if (Box* held = heldBox())
  {
    // The link is cleared before release, so the extras never point at freed storage.
    extras()->rare->box = nullptr;
    EntityArena::release(held);
  }
}

void Topology::readBox(Reader& r)
{
  // Clears any earlier box so a re-read cannot keep a stale one.
  clearBox();
  // Older versions, and data where no logical word follows, carry no box.
  if (r.version() < io::kBoxes || !peekLogicalWord(r))
    return;
  // "T" means two corner triples follow, and they go into a box allocated from the read's arena.
  if (r.readLogical("F", "T"))
  {
    io::EntityExtra::Rare& rare = extra(r.arena()).makeRare(r.arena());
    Box* box = new (EntityArena::allocateFrom(r.arena(), sizeof(Box))) Box;
    rare.box = box;
    box->valid = true;
    r.readTriple(box->low);
    r.readTriple(box->high);
  }
}

void Topology::writeBox(Writer& w) const
{
  // A box is written only for writers that keep caches. readBox accepts records without one.
  if (w.version() < io::kBoxes || !w.keepsCaches())
    return;
  const Box* box = heldBox();
  w.writeLogical(box != nullptr, "F", "T");
  if (box)
  {
    w.writeTriple(box->low, true);
    w.writeTriple(box->high, true);
  }
}

void Body::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pLump);
  // The wire pointer is checked by type name through kWire.
  r.readPtrAs(&m_pWire, kWire);
  r.readPtr(m_pTransform);
  readBox(r);
  readTail(r);
}

void Body::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pLump);
  w.writePtr(m_pWire);
  w.writePtr(m_pTransform);
  writeBox(w);
  writeTail(w);
}

void Lump::AddNextLump(Lump* l)
{
  touch();
  Lump* last = this;
  // The walk also stops when a link comes back to this lump, then appends after the last lump
  // reached.
  while (last->m_pNext && last->m_pNext != this)
    last = last->m_pNext;
  last->m_pNext = l;
}

void Lump::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pNext);
  r.readPtr(m_pShell);
  r.readPtr(m_pBody);
  readBox(r);
  readTail(r);
}

void Lump::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pNext);
  w.writePtr(m_pShell);
  w.writePtr(m_pBody);
  writeBox(w);
  writeTail(w);
}

void Shell::AddShell(Shell* s)
{
  touch();
  Shell* last = this;
  while (last->m_pNext && last->m_pNext != this)
    last = last->m_pNext;
  last->m_pNext = s;
}

void Shell::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pNext);
  r.readPtr(m_pSubshell);
  r.readPtr(m_pFace);
  // A wire slot exists only from kEdgeParams on.
  if (r.version() >= io::kEdgeParams)
    r.readPtrAs(&m_pWire, kWire);
  r.readPtr(m_pLump);
  readBox(r);
  readTail(r);
}

void Shell::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pNext);
  w.writePtr(m_pSubshell);
  w.writePtr(m_pFace);
  if (w.version() >= io::kEdgeParams)
    w.writePtr(m_pWire);
  else if (m_pWire)
    throw io::FormatError("wires of shells cannot be written before version 2.0");
  w.writePtr(m_pLump);
  writeBox(w);
  writeTail(w);
}

void Subshell::read(Reader& r)
{
  Entity::read(r);
  // The parent may be either a shell or a subshell.
  r.readPtrAs(&m_pParent, kSubshellParent);
  r.readPtr(m_pNext);
  r.readPtr(m_pChild);
  r.readPtr(m_pFace);
  if (r.version() >= io::kEdgeParams)
    r.readPtrAs(&m_pWire, kWire);
  readBox(r);
  readTail(r);
}

void Subshell::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pParent);
  w.writePtr(m_pNext);
  w.writePtr(m_pChild);
  w.writePtr(m_pFace);
  if (w.version() >= io::kEdgeParams)
    w.writePtr(m_pWire);
  writeBox(w);
  writeTail(w);
}

void Face::AddFace(Face* f)
{
  touch();
  Face* last = this;
  while (last->m_pNext && last->m_pNext != this)
    last = last->m_pNext;
  last->m_pNext = f;
}

void Face::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pNext);
  r.readPtr(m_pLoop);
  r.readPtr(m_pShell);
  r.readPtr(m_pSubshell);
  r.readPtr(m_pSurface);
  // Index 1 of each word table sets the flag.
  m_bReversed = r.readEnum(kSense, 2) == 1;
  m_bDoubleSided = r.readEnum(kSides, 2) == 1;
  // The containment word appears only for double-sided faces.
  if (m_bDoubleSided)
    m_bInside = r.readEnum(kContainment, 2) == 1;
  readBox(r);
  readTail(r);
}

void Face::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pNext);
  w.writePtr(m_pLoop);
  w.writePtr(m_pShell);
  w.writePtr(m_pSubshell);
  w.writePtr(m_pSurface);
  w.writeEnum(m_bReversed ? 1 : 0, kSense, 2);
  w.writeEnum(m_bDoubleSided ? 1 : 0, kSides, 2);
  if (m_bDoubleSided)
    w.writeEnum(m_bInside ? 1 : 0, kContainment, 2);
  writeBox(w);
  writeTail(w);
}

void Loop::AddNextLoop(Loop* l)
{
  touch();
  Loop* last = this;
  while (last->m_pNext && last->m_pNext != this)
    last = last->m_pNext;
  last->m_pNext = l;
}

void Loop::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pNext);
  r.readPtr(m_pStart);
  r.readPtr(m_pFace);
  readBox(r);
  readTail(r);
}

void Loop::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pNext);
  w.writePtr(m_pStart);
  w.writePtr(m_pFace);
  writeBox(w);
  writeTail(w);
}

Loop* Coedge::GetLoop() const
{
  // Yields null when the owner is a wire rather than a loop.
  return kind_cast<Loop>(m_pOwner);
}

void Coedge::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pNext);
  r.readPtr(m_pPrev);
  r.readPtr(m_pPartner);
  r.readPtr(m_pEdge);
  // readLogical is true for the second word, here "reversed".
  m_bReversed = r.readLogical("forward", "reversed");
  r.readPtrAs(&m_pOwner, kCoedgeOwner);
  r.readPtr(m_pPCurve);
  readTail(r);
}

void Coedge::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pNext);
  w.writePtr(m_pPrev);
  w.writePtr(m_pPartner);
  w.writePtr(m_pEdge);
  w.writeLogical(m_bReversed, "forward", "reversed");
  w.writePtr(m_pOwner);
  w.writePtr(m_pPCurve);
  writeTail(w);
}

void Edge::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pStart);
  // Before 2.0 the end vertex's pointer follows; a number there is a parameter, as some writers put it.
  const bool early = r.version() < io::kEdgeParams;
  // From kEdgeParams on, parameters are always present. Earlier, they are read only when the next
  // token is a number. Early data such as a vertex pointer, 0, a vertex pointer, 1 sets both
  // flags, and write then reproduces the numbers.
  const bool params = !early || r.peekNumber();
  m_bParamsEarly = early && params;
  if (params)
    m_startParam = r.readMeasure();
  r.readPtr(m_pEnd);
  if (params)
    m_endParam = r.readMeasure();
  m_bHasParams = params;
  r.readPtr(m_pCoedge);
  r.readPtr(m_pCurve);
  m_bReversed = r.readLogical("forward", "reversed");
  // The convexity comes with the parameters; early, only where the data has a string there.
  m_bConvexityEarly = m_bParamsEarly && (r.peek() == io::Kind::String || r.peek() == io::Kind::Integer);
  // Early data without a string or integer at that point reads no convexity word.
  if (params && (!early || m_bConvexityEarly))
    setConvexity(r.readString());
  readBox(r);
  readTail(r);
}

namespace
{
// convexity() returns this word when no word is held.
const std::string kUnknownConvexity = "unknown";
const std::string* const kConvexityWords[] = {&kUnknownConvexity};
} // namespace

const std::string& Edge::convexity() const
{
  // Bit 0 tags a string this edge owns; masking it off recovers the pointer.
  return m_convexity ? *reinterpret_cast<const std::string*>(m_convexity & ~uintptr_t(1)) : kUnknownConvexity;
}

void Edge::setConvexity(std::string_view word)
{
  // The few words of the data are shared by the edges; a word the shared names cannot take is held here.
  const std::string* shared = nullptr;
  // Matches by content, so the result points at the shared string itself.
  for (const std::string* known : kConvexityWords)
    if (*known == word)
      shared = known;
  if (!shared)
    shared = io::sharedTypeName(word);
  // An owned copy is tagged with bit 0, which relies on std::string storage having at least 2-byte
  // alignment.
  const uintptr_t next = shared ? reinterpret_cast<uintptr_t>(shared) : reinterpret_cast<uintptr_t>(new std::string(word)) | 1;
  // The old owned string is freed only after next is built, so a word that views that string, as
  // in setConvexity(convexity()), is copied first.
  if (m_convexity & 1)
    delete reinterpret_cast<std::string*>(m_convexity & ~uintptr_t(1));
  m_convexity = next;
}

Edge::~Edge()
{
  // Only owned strings are freed; shared words outlive the edges.
  if (m_convexity & 1)
    delete reinterpret_cast<std::string*>(m_convexity & ~uintptr_t(1));
}

void Edge::write(Writer& w) const
{
  Entity::write(w);
  const bool early = w.version() < io::kEdgeParams;
  // Parameters are written from kEdgeParams on, or in earlier versions when the read found them
  // there.
  const bool params = !early || m_bParamsEarly;
  w.writePtr(m_pStart);
  if (params)
    w.writeDouble(m_startParam);
  w.writePtr(m_pEnd);
  if (params)
    w.writeDouble(m_endParam);
  w.writePtr(m_pCoedge);
  w.writePtr(m_pCurve);
  w.writeLogical(m_bReversed, "forward", "reversed");
  // Same rule as read, so an early record keeps or lacks its convexity word as it was read.
  if (params && (!early || m_bConvexityEarly))
    w.writeString(convexity());
  writeBox(w);
  writeTail(w);
}

void Vertex::read(Reader& r)
{
  Entity::read(r);
  r.readPtr(m_pEdge);
  r.readPtr(m_pPoint);
  readTail(r);
}

void Vertex::write(Writer& w) const
{
  Entity::write(w);
  w.writePtr(m_pEdge);
  w.writePtr(m_pPoint);
  writeTail(w);
}

bool Transform::isIdentity() const
{
  for (int i = 0; i < 3; ++i)
  {
    // Exact comparisons: the transform is the identity only for zero translation, an exact
    // identity matrix and a scale of exactly 1.0.
    if (translation[i] != 0)
      return false;
    for (int j = 0; j < 3; ++j)
      if (affine[i][j] != (i == j ? 1.0 : 0.0))
        return false;
  }
  return scale == 1.0;
}

void Transform::read(Reader& r)
{
  Entity::read(r);
  // Three matrix rows come first, then the translation, the scale and three flag words.
  for (auto& row : affine)
    r.readMeasures(row);
  r.readMeasures(translation);
  scale = r.readMeasure();
  rotate = r.readLogical("no_rotate", "rotate");
  reflect = r.readLogical("no_reflect", "reflect");
  shear = r.readLogical("no_shear", "shear");
  readTail(r);
}

void Transform::write(Writer& w) const
{
  Entity::write(w);
  for (const auto& row : affine)
    w.writeTriple(row, false);
  w.writeTriple(translation, false);
  w.writeDouble(scale);
  w.writeLogical(rotate, "no_rotate", "rotate");
  w.writeLogical(reflect, "no_reflect", "reflect");
  w.writeLogical(shear, "no_shear", "shear");
  writeTail(w);
}

// ---------------------------------------------------------------------------------------------

void Point::read(Reader& r)
{
  Entity::read(r);
  r.readMeasures(pos);
  readTail(r);
}

void Point::write(Writer& w) const
{
  Entity::write(w);
  w.writeTriple(pos, true);
  writeTail(w);
}

HeldRange::~HeldRange()
{
  // The range came from allocateFrom, so it goes back through the arena.
  EntityArena::release(m_range);
}

const ParamRange& HeldRange::get() const
{
  static const ParamRange none;
  return m_range ? *m_range : none;
}

void HeldRange::set(const ParamRange& range, EntityArena* arena)
{
  static_assert(std::is_trivially_destructible<ParamRange>::value, "ranges are released without a destructor");
  // Default means present, both ends unbounded and both values +0.0. signbit keeps a -0.0 from
  // counting as default, so it is stored.
  const bool isDefault = range.present && !range.bounded[0] && !range.bounded[1] && range.value[0] == 0 &&
                         range.value[1] == 0 && !std::signbit(range.value[0]) && !std::signbit(range.value[1]);
  if (isDefault)
  {
    EntityArena::release(m_range);
    m_range = nullptr;
    return;
  }
  // Storage is allocated once and then overwritten on later sets.
  if (!m_range)
    m_range = new (EntityArena::allocateFrom(arena, sizeof(ParamRange))) ParamRange;
  *m_range = range;
}

void Curve::read(Reader& r)
{
  Entity::read(r);
  readData(r);
  // A curve of a kind this library does not know keeps its data and range whole in the tail.
  if (r.version() >= io::kParamRanges && knowsLayout())
    readRange(r, m_range);
  readTail(r);
}

void Curve::write(Writer& w) const
{
  Entity::write(w);
  writeData(w);
  // A range is written only when it is present.
  if (w.version() >= io::kParamRanges && m_range.get().present && knowsLayout())
    writeRange(w, m_range.get());
  writeTail(w);
}

void Curve::readData(Reader&) {}
void Curve::writeData(Writer&) const {}

void StraightCurve::readData(Reader& r)
{
  r.readMeasures(root);
  r.readMeasures(dir);
}

void StraightCurve::writeData(Writer& w) const
{
  w.writeTriple(root, true);
  w.writeTriple(dir, false);
}

void EllipseCurve::readData(Reader& r)
{
  r.readMeasures(centre);
  r.readMeasures(normal);
  r.readMeasures(major);
  ratio = r.readMeasure();
}

void EllipseCurve::writeData(Writer& w) const
{
  w.writeTriple(centre, true);
  w.writeTriple(normal, false);
  w.writeTriple(major, false);
  w.writeDouble(ratio);
}

SubtypeData::SubtypeData() : tokens(new Tokens) {}
SubtypeData::~SubtypeData()
{
  delete tokens;
}

static void readSubtypeInto(Reader& r, SubtypeData& data)
{
  // The list is cleared first, so data without a subtype leaves it empty.
  data.tokens->list.clear();
  if (r.peek() != Kind::SubBegin)
    return;
  r.readSubtype(data.tokens->list);
  // Pointers inside the subtype tokens are registered, as for the tail.
  r.registerPointers(data.tokens->list);
}

void IntCurve::readData(Reader& r)
{
  reversed = r.readLogical("forward", "reversed");
  readSubtypeInto(r, m_data);
  // Exact splines are read through when drawn: data that cannot be is refused here, where its record is known.
  const std::string problem = exactDataProblem();
  if (!problem.empty())
    r.fail("exact spline data: " + problem);
}

void IntCurve::writeData(Writer& w) const
{
  w.writeLogical(reversed, "forward", "reversed");
  // The subtype tokens are written back unchanged.
  w.writeTokens(m_data.tokens->list);
}

void PCurve::read(Reader& r)
{
  // Everything past the common fields is kept in the tail.
  Entity::read(r);
  readTail(r);
}

void PCurve::write(Writer& w) const
{
  Entity::write(w);
  writeTail(w);
}

void Surface::read(Reader& r)
{
  Entity::read(r);
  readData(r);
  // Only surface types that report hasReverseV carry this word.
  if (hasReverseV())
    reverseV = r.readLogical("forward_v", "reverse_v");
  if (r.version() >= io::kParamRanges && knowsLayout())
  {
    // Both ranges are read. On write, the second follows only when the first is present.
    readRange(r, m_range[0]);
    readRange(r, m_range[1]);
  }
  readTail(r);
}

void Surface::write(Writer& w) const
{
  Entity::write(w);
  writeData(w);
  if (hasReverseV())
    w.writeLogical(reverseV, "forward_v", "reverse_v");
  if (w.version() >= io::kParamRanges && m_range[0].get().present && knowsLayout())
  {
    writeRange(w, m_range[0].get());
    // The second range is written only when it is present, and only after the first.
    if (m_range[1].get().present)
      writeRange(w, m_range[1].get());
  }
  writeTail(w);
}

void Surface::readData(Reader&) {}
void Surface::writeData(Writer&) const {}

void PlaneSurface::readData(Reader& r)
{
  r.readMeasures(root);
  r.readMeasures(normal);
  r.readMeasures(uDir);
}

void PlaneSurface::writeData(Writer& w) const
{
  w.writeTriple(root, true);
  w.writeTriple(normal, false);
  w.writeTriple(uDir, false);
}

void ConeSurface::readData(Reader& r)
{
  r.readMeasures(centre);
  r.readMeasures(normal);
  r.readMeasures(major);
  ratio = r.readMeasure();
  // The ellipse's own range sits inside the cone data, before the sine and cosine.
  if (r.version() >= io::kParamRanges)
    readRange(r, ellipseRange);
  sine = r.readMeasure();
  cosine = r.readMeasure();
  // Before 7.0 the data tells whether the u scale follows: 1.03 and 1.06 writers put it, some 2.0 writers go on
  // with the sense word, and 1.05 data may end the record.
  uScaleAbsent = r.version() < io::kConeSense && !r.peekNumber();
  uScale = uScaleAbsent ? std::sqrt(major[0] * major[0] + major[1] * major[1] + major[2] * major[2]) : r.readMeasure();
  // Some writers put the sense word in data before the version that has it: the word itself tells.
  if (r.version() >= io::kConeSense)
    reversedU = r.readLogical("forward", "reversed");
  else if ((senseWordEarly = r.peekWord("forward", "reversed")))
    reversedU = r.readLogical("forward", "reversed");
}

void ConeSurface::writeData(Writer& w) const
{
  w.writeTriple(centre, true);
  w.writeTriple(normal, false);
  w.writeTriple(major, false);
  w.writeDouble(ratio);
  if (w.version() >= io::kParamRanges && ellipseRange.get().present)
    writeRange(w, ellipseRange.get());
  w.writeDouble(sine);
  w.writeDouble(cosine);
  // Early data that had no u scale is written without one.
  if (w.version() >= io::kConeSense || !uScaleAbsent)
    w.writeDouble(uScale);
  if (w.version() >= io::kConeSense)
    w.writeLogical(reversedU, "forward", "reversed");
  else if (senseWordEarly)
    w.writeWord(reversedU ? "reversed" : "forward");  // as a word, which SAB can tell from the range's logicals
}

void SphereSurface::readData(Reader& r)
{
  r.readMeasures(centre);
  radius = r.readMeasure();
  // From kEdgeParams on, uDir and pole are read only when numbers follow. Write always emits the
  // values held in both from that version on.
  if (r.version() >= io::kEdgeParams && r.peekNumber())
  {
    r.readMeasures(uDir);
    r.readMeasures(pole);
  }
}

void SphereSurface::writeData(Writer& w) const
{
  w.writeTriple(centre, true);
  w.writeDouble(radius);
  if (w.version() >= io::kEdgeParams)
  {
    w.writeTriple(uDir, false);
    w.writeTriple(pole, false);
  }
}

void TorusSurface::readData(Reader& r)
{
  r.readMeasures(centre);
  r.readMeasures(normal);
  majorRadius = r.readMeasure();
  minorRadius = r.readMeasure();
  // Like the sphere, uDir is read only when a number follows, but is always written from
  // kEdgeParams on.
  if (r.version() >= io::kEdgeParams && r.peekNumber())
    r.readMeasures(uDir);
}

void TorusSurface::writeData(Writer& w) const
{
  w.writeTriple(centre, true);
  w.writeTriple(normal, false);
  w.writeDouble(majorRadius);
  w.writeDouble(minorRadius);
  if (w.version() >= io::kEdgeParams)
    w.writeTriple(uDir, false);
}

void SplineSurface::readData(Reader& r)
{
  reversed = r.readLogical("forward", "reversed");
  readSubtypeInto(r, m_data);
  // An exact spline whose data cannot be used stops the read here, as for IntCurve.
  const std::string problem = exactDataProblem();
  if (!problem.empty())
    r.fail("exact spline data: " + problem);
}

void SplineSurface::writeData(Writer& w) const
{
  w.writeLogical(reversed, "forward", "reversed");
  w.writeTokens(m_data.tokens->list);
}

} // namespace ACIS
