// The base of every ACIS entity, attributes, and the record kept whole for types this library does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

namespace ACIS
{
class File;
class EntityArena;

namespace io
{
class Reader;
class Writer;
struct EntityExtra;
} // namespace io

class Attrib;

class Entity
{
public:
  Entity()
    : m_kinds(0), m_bDeleted(0), m_bReversed(0), m_bDoubleSided(0), m_bInside(0), m_bHasParams(0), m_bParamsEarly(0),
      m_bConvexityEarly(0)
  {
  }
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  // Entities come from the heap, or, when read from data, from the blocks of an arena; either way delete frees them
  // (a block goes when its last entity does).
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(size_t size, EntityArena& arena);
  static void operator delete(void* p);
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, EntityArena& arena);

  static const char* typeName() { return "entity"; }
  // Kind bits (below 1 << 24) of the classes that pointers are checked against; checked without run-time type
  // information.
  static constexpr uint32_t kKind = ~0u;
  bool isKind(uint32_t kind) const { return kind == ~0u || (m_kinds & kind) != 0; }
  uint32_t kinds() const { return m_kinds; }
  // The type as written in the data, most derived part first ("plane-surface").
  std::string fullTypeName() const;
  bool hasTypeName(const char* name) const;
  virtual const char* defaultTypeName() const = 0;

  Attrib* GetAttrib() const { return m_pAttrib; }
  void SetAttrib(Attrib* a) { m_pAttrib = a; }
  // The first attribute of the chain whose type ends with the given name ("rgb_color-st-attrib").
  Attrib* findAttrib(const char* name) const;
  void addAttrib(Attrib* a);

  File* file() const { return m_pFile; }
  bool isDeleted() const { return m_bDeleted != 0; }
  void markDeleted()
  {
    m_bDeleted = true;
    touch();
  }
  // Tells the owning file that the topology changed (face, edge and vertex ids are numbered anew).
  void touch() const;
  int64_t index() const { return m_index; }

  // Reading and writing through the library's field readers and writers.
  virtual void read(io::Reader& r);
  virtual void write(io::Writer& w) const;
  // Fields that follow what this library knows of the type; kept and written back unchanged.
  bool hasTail() const;

protected:
  void addKind(uint32_t kind) { m_kinds |= kind; }
  // Whether the type carries the pattern fields of geometry and topology.
  virtual bool hasPatternFields() const { return false; }
  void readTail(io::Reader& r);
  void writeTail(io::Writer& w) const;
  // The extras, made (from the arena when one is given) when the entity has none.
  io::EntityExtra& extra(EntityArena* arena);
  // The extras when the entity has them (null when it has none, or only a shared type name).
  io::EntityExtra* extras() const
  {
    return m_extra & kSharedName ? nullptr : reinterpret_cast<io::EntityExtra*>(m_extra);
  }

private:
  friend class File;
  friend class FileImpl;
  // The type name as read; empty for the class's own.
  std::string_view readName() const;
  void setTypeName(std::string_view name, const std::string* shared, EntityArena* arena);

  // A host keeps every entity it reads, so each word here is paid for every record of every drawing open.
  static constexpr uintptr_t kSharedName = 1;
  Attrib* m_pAttrib = nullptr;
  File* m_pFile = nullptr;
  // The extras (type name as read, tail, pattern fields, history id, box), when any; or, tagged kSharedName, a type
  // name shared with other entities and nothing else: most records of other applications' types carry only that.
  uintptr_t m_extra = 0;
  int32_t m_index = -1;  // a file holds fewer entities (each takes tens of bytes)
  uint32_t m_kinds : 24;
  uint32_t m_bDeleted : 1;

protected:
  // Flags of the topological classes, held here, where they take no room of their own. The sense of faces, coedges
  // and edges against their geometry.
  uint32_t m_bReversed : 1;
  // A face's sides and, double-sided, its containment.
  uint32_t m_bDoubleSided : 1;
  uint32_t m_bInside : 1;
  // Whether an edge has parameters; whether they (and the convexity after the sense) were read from data of a
  // version before the one that has them, where some writers put them: written back there.
  uint32_t m_bHasParams : 1;
  uint32_t m_bParamsEarly : 1;
  uint32_t m_bConvexityEarly : 1;
};

// The entity as the given class when it is one (for the classes with a kind bit), else null.
template <class T> T* kind_cast(Entity* e)
{
  return e && e->isKind(T::kKind) ? static_cast<T*>(e) : nullptr;
}
template <class T> const T* kind_cast(const Entity* e)
{
  return e && e->isKind(T::kKind) ? static_cast<const T*>(e) : nullptr;
}

// An attribute: a chain member hanging off its owner.
class Attrib : public Entity
{
public:
  static const char* typeName() { return "attrib"; }
  static constexpr uint32_t kKind = 1u << 0;
  Attrib() { addKind(kKind); }
  const char* defaultTypeName() const override { return "attrib"; }
  Attrib* GetNext() const { return m_pNext; }
  Attrib* GetPrev() const { return m_pPrev; }
  Entity* GetOwner() const { return m_pOwner; }
  void setLinks(Attrib* next, Attrib* prev, Entity* owner) { m_pNext = next, m_pPrev = prev, m_pOwner = owner; }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

protected:
  // Typed attributes read and write their own data after the chain links.
  virtual void readData(io::Reader& r);
  virtual void writeData(io::Writer& w) const;

private:
  Attrib* m_pNext = nullptr;
  Attrib* m_pPrev = nullptr;
  Entity* m_pOwner = nullptr;
};

// A record of a type this library does not interpret: every field is kept for writing back.
class GenericEntity : public Entity
{
public:
  static const char* typeName() { return "unknown entity"; }
  static constexpr uint32_t kKind = 1u << 1;
  GenericEntity() { addKind(kKind); }
  const char* defaultTypeName() const override { return "entity"; }
  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;
};

} // namespace ACIS
