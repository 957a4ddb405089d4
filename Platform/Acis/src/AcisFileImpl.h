// Internals of ACIS::File shared by its source files: blocks, traversal, the entity factory.
#pragma once

#include "AcisFile.h"
#include "AcisIO.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <unordered_set>

namespace ACIS
{

class FileImpl
{
public:
  // A new entity of the type named in the data; unknown types keep their name and fields.
  static Entity* createEntity(std::string_view typeName);
  // The kind bit of the asmheader record (an uninterpreted record that no pointer may name).
  static constexpr uint32_t kAsmHeaderKind = 1u << 16;
  static void markAsmHeader(Entity* e) { e->addKind(kAsmHeaderKind); }

  // Reads one block, its entities from the arena; false when the data does not start like ACIS data. FormatError
  // on broken data.
  static bool readBlock(io::Reader& r, io::Header& h, std::vector<Entity*>& out,
                        const std::vector<Entity*>* referenced, bool& droppedHistory, EntityArena* arena);
  // The entities that one block written at this version holds, in order, each given its record index (the file's
  // other entities none), and how many of them are bodies: one pass over the file's entities.
  struct WriteList
  {
    std::vector<Entity*> ents;
    int64_t bodies = 0;
  };
  static WriteList entitiesToWrite(const File& f, int version);
  // The bytes of one block of the file's entities, as listed at the writer's version.
  static void writeBlock(io::Writer& w, const WriteList& list, const io::Header& h);
  static int64_t indexOf(const Entity* e, const void* file);

  static void setFile(Entity* e, File* f) { e->m_pFile = f; }
  // Room for n entities in the file's list.
  static void reserve(File& f, size_t n) { f.m_entities.reserve(n); }
  static void setIndex(Entity* e, int64_t i)
  {
    if (i > INT32_MAX)
      throw std::bad_alloc();  // more entities than memory can hold
    e->m_index = int32_t(i);
  }
  static io::EntityExtra& extra(Entity* e, EntityArena* arena = nullptr);
  // Gives the entity the type name as read: the shared copy when there is one, else a copy of its own.
  static void setTypeName(Entity* e, std::string_view name, const std::string* shared, EntityArena* arena)
  {
    e->setTypeName(name, shared, arena);
  }
  // The type as written in the data, without a copy.
  static std::string_view typeNameOf(const Entity* e);

  // Every entity that e points to (through all its fields, tails included).
  static void pointersOf(const Entity* e, std::vector<Entity*>& out);
  // Bodies in list order; all entities reachable from one body (attributes included), in list order.
  static std::vector<Body*> bodies(const File& f);
  static std::vector<Entity*> reachableFrom(const File& f, Entity* root);

  // Sub-entities in traversal order: faces, edges, vertices (1-based ids).
  struct SubEntities
  {
    std::vector<Face*> faces;
    std::vector<Edge*> edges;
    std::vector<Vertex*> vertices;
    // Where each body's faces, edges and vertices end in the lists above, bodies in list order.
    struct BodyEnd
    {
      const Body* body;
      size_t faces, edges, vertices;
    };
    std::vector<BodyEnd> bodyEnds;
  };
  static void collectSubEntities(const File& f, SubEntities& out);
  // The same, kept by the file until its topology changes; and the 1-based id of a face, edge or vertex.
  static const SubEntities& subIds(const File& f);
  static OdGsMarker subIndex(const File& f, const OdIBrEntity* e);
  // Bodies whose placements differ leave the file none of its own: each body's faces, edges and vertices are then
  // given out placed by their body's. True, with that placement, for a face, edge or vertex of such a file.
  static bool ownPlacement(const File& f, const OdIBrEntity* e, OdGeMatrix3d& xfm);
  static bool placedPerBody(const File& f);
  static void touch(File& f) { ++f.m_generation; }

  // Structural checks shared by reading (cycles) and audit. Throws FormatError when asked.
  static void checkCycles(const File& f);

  static void completeEdgeParams(File& f);
  // The absolute resolution the data was written with (its header's); the fields past what the library reads of an
  // entity's type (null when there are none).
  static double resabs(const File& f) { return f.m_resabs; }
  static const io::PackedTokens* tailOf(const Entity* e);
  // Where the audit finds geometry that does not meet its topology: a vertex off the curve of an edge it bounds, an
  // edge off the surface of a face it bounds, each beyond the tolerance the data gives it.
  struct GeometryGap
  {
    const Entity* entity;
    std::string what;
  };
  static void findGeometryGaps(const File& f, std::vector<GeometryGap>& gaps);
  // New entities in dst copying the given ones; pointers among them follow the copies, others become null.
  static std::vector<Entity*> cloneEntities(const std::vector<Entity*>& src, File& dst);
  static void reportFailure(ABAuditInfo* info, const std::string& message);
  // The file takes the header's version, form, units and the rest; a version newer than the newest known is reported
  // as a warning.
  static void applyHeader(File& f, const io::Header& h, bool sab, ABAuditInfo* pAuditInfo);

  // Rewrites an entity's fields through its own writer and reader with every pointer mapped
  // (to null where the map answers null).
  static void remapPointers(Entity* e, Entity* (*map)(Entity*, void*), void* ctx);
  static void clearPointersTo(Entity* e, const std::unordered_set<Entity*>& gone);
};

// Walks a list linked through next pointers, stopping at null, a repeat of the start, or after
// `limit` steps; the bound keeps broken data from hanging a walk.
template <class T, class Next> inline void walkChain(T* first, size_t limit, Next next, const std::function<void(T*)>& fn)
{
  size_t n = 0;
  for (T* p = first; p && n <= limit; p = next(p), ++n)
  {
    fn(p);
    if (next(p) == first)
      break;
  }
}

} // namespace ACIS
