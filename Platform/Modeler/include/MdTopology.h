// The B-rep modeler's bodies: topology from the body down to vertices, each element with its Ge geometry and an
// attribute container. As in ACIS there are no seam or degenerate edges: a periodic face is bounded by its real
// loops only and a full sphere or torus face has none.
#pragma once

#include "Ge/GeInterval.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeUvBox.h"
#include "IBrEntities.h"
#include "MdAttrib.h"
#include "OdArray.h"

#include <memory>
#include <vector>

class OdBrBrep;
class OdGeCurve2d;
class OdGeCurve3d;
class OdGeSurface;
class OdMdBody;
class OdMdComplex;
class OdMdShell;
class OdMdFace;
class OdMdLoop;
class OdMdCoedge;
class OdMdEdge;
class OdMdVertex;

class OdMdTopology
{
public:
  // Type bits, combined into masks (36 = faces and edges).
  enum Type
  {
    kBody = 0x1,
    kComplex = 0x2,
    kFace = 0x4,
    kShell = 0x8,
    kLoop = 0x10,
    kEdge = 0x20,
    kCoedge = 0x40,
    kVertex = 0x80
  };

  virtual ~OdMdTopology() = default;
  // Deleting an element runs its destructor only: its memory is its body's.
  static void operator delete(void*) noexcept {}
  virtual Type type() const = 0;
  OdMdBody* body() const { return m_pBody; }

  OdMdAttribContainer& attributes() { return m_attributes; }
  const OdMdAttribContainer& attributes() const { return m_attributes; }

  // Every element below this one (each once, in body order) whose type is in the mask; the element itself when
  // its own type is in it.
  OdArray<OdMdTopology*> getDescendantsByTypeMask(int typeMask) const;

protected:
  explicit OdMdTopology(OdMdBody* pBody) : m_pBody(pBody) {}
  OdMdTopology(const OdMdTopology&) = delete;
  OdMdTopology& operator=(const OdMdTopology&) = delete;

  // The elements of a body are made in its storage (OdMdBody::allocateElement), which goes with the body.
  static void* operator new(size_t size, OdMdBody& body);
  static void operator delete(void*, OdMdBody&) noexcept {}

private:
  OdMdBody* m_pBody;
  OdMdAttribContainer m_attributes;
};

class OdMdVertex : public OdMdTopology, public OdIBrVertex
{
public:
  Type type() const override { return kVertex; }
  const OdGePoint3d& point() const { return m_point; }
  void setPoint(const OdGePoint3d& point) { m_point = point; }
  // The edges that start or end here.
  const OdArray<OdMdEdge*>& edges() const { return m_edges; }

  OdIBrFile* brFile() const override;
  bool brPoint(OdGePoint3d& point) const override;

private:
  friend class OdMdBody;
  friend class OdMdEdge;
  OdMdVertex(OdMdBody* pBody, const OdGePoint3d& point) : OdMdTopology(pBody), m_point(point) {}
  OdGePoint3d m_point;
  OdArray<OdMdEdge*> m_edges;
};

// An edge runs along its curve over its interval, from its start vertex to its end vertex.
class OdMdEdge : public OdMdTopology, public OdIBrEdge
{
public:
  ~OdMdEdge() override;
  Type type() const override { return kEdge; }
  const OdGeCurve3d* curve() const { return m_pCurve; }
  const OdGeInterval& interval() const { return m_interval; }
  OdMdVertex* startVertex() const { return m_pStart; }
  OdMdVertex* endVertex() const { return m_pEnd; }
  // The coedges of the faces that use the edge; none for a free (wire) edge.
  const OdArray<OdMdCoedge*>& coedges() const { return m_coedges; }
  bool isFree() const { return m_coedges.isEmpty(); }
  // Takes the curve over.
  void setCurve(OdGeCurve3d* pCurve, const OdGeInterval& interval);

  bool getTrueColor(OdUInt32& color) const override;
  OdIBrFile* brFile() const override;
  OdGeCurve3d* brCurve() const override;
  bool brOrientToCurve() const override { return true; }
  OdIBrVertex* brVertex(bool start) const override { return start ? m_pStart : m_pEnd; }
  void brLoops(OdArray<OdIBrLoop*>& loops) const override;

private:
  friend class OdMdBody;
  friend class OdMdLoop;
  OdMdEdge(OdMdBody* pBody, OdGeCurve3d* pCurve, const OdGeInterval& interval, OdMdVertex* pStart, OdMdVertex* pEnd);
  OdGeCurve3d* m_pCurve;
  OdGeInterval m_interval;
  OdMdVertex* m_pStart;
  OdMdVertex* m_pEnd;
  OdArray<OdMdCoedge*> m_coedges;
};

// The use of an edge by a loop, with or against the edge, and its curve in the face's parameters (may be null).
class OdMdCoedge : public OdMdTopology
{
public:
  ~OdMdCoedge() override;
  Type type() const override { return kCoedge; }
  OdMdEdge* edge() const { return m_pEdge; }
  OdMdLoop* loop() const { return m_pLoop; }
  bool isReversed() const { return m_bReversed; }
  // The parameter curve runs with the edge's curve over the edge's interval.
  const OdGeCurve2d* curve2d() const { return m_pCurve2d; }
  const OdGeInterval& interval() const;
  // Takes the curve over (null drops it).
  void setCurve2d(OdGeCurve2d* pCurve);
  // The vertex where the coedge starts and where it ends, following its direction.
  OdMdVertex* startVertex() const;
  OdMdVertex* endVertex() const;
  // The other coedges on the same edge.
  OdArray<OdMdCoedge*> partners() const;

private:
  friend class OdMdLoop;
  OdMdCoedge(OdMdBody* pBody, OdMdLoop* pLoop, OdMdEdge* pEdge, bool reversed, OdGeCurve2d* pCurve2d);
  OdMdLoop* m_pLoop;
  OdMdEdge* m_pEdge;
  bool m_bReversed;
  OdGeCurve2d* m_pCurve2d;
};

// A closed chain of coedges bounding a face; material lies to the left looking along the face's normal.
class OdMdLoop : public OdMdTopology, public OdIBrLoop
{
public:
  ~OdMdLoop() override;
  Type type() const override { return kLoop; }
  OdMdFace* face() const { return m_pFace; }
  const OdArray<OdMdCoedge*>& coedges() const { return m_coedges; }
  OdMdCoedge* addCoedge(OdMdEdge* pEdge, bool reversed, OdGeCurve2d* pCurve2d = nullptr);

  OdIBrFile* brFile() const override;
  OdIBrFace* brFace() const override;
  void brEdges(OdArray<OdIBrEdge*>& edges, OdArray<bool>& orientToLoop) const override;
  OdGeNurbCurve2d* brParamCurve(unsigned index) const override;

private:
  friend class OdMdFace;
  OdMdLoop(OdMdBody* pBody, OdMdFace* pFace) : OdMdTopology(pBody), m_pFace(pFace) {}
  OdMdFace* m_pFace;
  OdArray<OdMdCoedge*> m_coedges;
};

class OdMdFace : public OdMdTopology, public OdIBrFace
{
public:
  ~OdMdFace() override;
  Type type() const override { return kFace; }
  OdMdShell* shell() const { return m_pShell; }
  const OdGeSurface* surface() const { return m_pSurface; }
  // True when the face's normal is opposite to its surface's.
  bool isReversed() const { return m_bReversed; }
  void setReversed(bool reversed) { m_bReversed = reversed; }
  const OdArray<OdMdLoop*>& getLoops() const { return m_loops; }
  OdMdLoop* addLoop();
  // The face's box in its surface's parameters: the extent of its loops' parameter curves, else the surface's
  // envelope, where it is open bounded by the parameters of the loops' edges.
  OdGeUvBox domain() const;
  void setDomain(const OdGeUvBox& domain) { m_domain = domain; m_bDomainSet = true; }
  // Takes the surface over.
  void setSurface(OdGeSurface* pSurface);

  bool getTrueColor(OdUInt32& color) const override;
  bool getMaterial(OdUInt64& materialId) const override;
  OdIBrFile* brFile() const override;
  void brLoops(OdArray<OdIBrLoop*>& loops) const override;
  OdGeSurface* brSurface() const override;
  bool brOrientToSurface() const override { return !m_bReversed; }

private:
  friend class OdMdShell;
  friend class OdMdBody;
  OdMdFace(OdMdBody* pBody, OdMdShell* pShell, OdGeSurface* pSurface, bool reversed);
  OdMdShell* m_pShell;
  OdGeSurface* m_pSurface;
  bool m_bReversed;
  OdGeUvBox m_domain;
  bool m_bDomainSet = false;
  OdArray<OdMdLoop*> m_loops;
};

class OdMdShell : public OdMdTopology
{
public:
  ~OdMdShell() override;
  Type type() const override { return kShell; }
  OdMdComplex* complex() const { return m_pComplex; }
  const OdArray<OdMdFace*>& faces() const { return m_faces; }
  // Takes the surface over.
  OdMdFace* addFace(OdGeSurface* pSurface, bool reversed);
  // Every edge of the shell is used exactly twice, once each way.
  bool isClosed() const;

private:
  friend class OdMdComplex;
  OdMdShell(OdMdBody* pBody, OdMdComplex* pComplex) : OdMdTopology(pBody), m_pComplex(pComplex) {}
  OdMdComplex* m_pComplex;
  OdArray<OdMdFace*> m_faces;
};

// A connected region of space (an ACIS lump): an outer shell and the shells of its voids, or sheets.
class OdMdComplex : public OdMdTopology
{
public:
  ~OdMdComplex() override;
  Type type() const override { return kComplex; }
  const OdArray<OdMdShell*>& shells() const { return m_shells; }
  OdMdShell* addShell();

private:
  friend class OdMdBody;
  explicit OdMdComplex(OdMdBody* pBody) : OdMdTopology(pBody) {}
  OdArray<OdMdShell*> m_shells;
};

class OdMdBody : public OdMdTopology, public OdIBrFile
{
public:
  OdMdBody();
  ~OdMdBody() override;
  // The body itself is on the heap.
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* p) noexcept { ::operator delete(p); }
  Type type() const override { return kBody; }

  bool isEmpty() const;
  const OdArray<OdMdComplex*>& complexes() const { return m_complexes; }
  OdArray<OdMdShell*> getShells() const;
  OdArray<OdMdFace*> getFaces() const;
  // Every edge and vertex, in the order they were made.
  const OdArray<OdMdEdge*>& getEdges() const { return m_edges; }
  const OdArray<OdMdVertex*>& getVertices() const { return m_vertices; }
  // Edges that no face uses and vertices that no edge uses (wire and point parts of the body).
  OdArray<OdMdEdge*> getFreeEdges() const;
  OdArray<OdMdVertex*> getFreeVertices() const;

  OdMdComplex* addComplex();
  OdMdVertex* addVertex(const OdGePoint3d& point);
  // Takes the curve over; the edge runs over the interval from start to end.
  OdMdEdge* addEdge(OdGeCurve3d* pCurve, const OdGeInterval& interval, OdMdVertex* pStart, OdMdVertex* pEnd);

  // Moves every curve, surface and point.
  void transformBy(const OdGeMatrix3d& xfm);
  // A deep copy with copies of every attribute.
  std::unique_ptr<OdMdBody> copy() const;
  // The Br view of the body (valid while the body lives and is not changed).
  void brep(OdBrBrep& brep) const;

  // Br traversal.
  bool brGetTransformation(OdGeMatrix3d& xfm) const override { return false; }
  void brFaces(OdArray<OdIBrFace*>& faces) const override;
  void brEdges(OdArray<OdIBrEdge*>& edges) const override;
  void brShells(std::vector<OdArray<OdIBrFace*> >& shells, std::vector<int>& complexOf) const override;
  OdIBrEntity* brSubEntity(int type, OdGsMarker index) const override;
  OdGsMarker brSubIndex(const OdIBrEntity* pEntity) const override;

private:
  friend class OdMdTopology;
  // Room for an element from the body's blocks: a body's hundreds of elements cost a few allocations, and are
  // freed together with it.
  void* allocateElement(size_t size);

  OdArray<OdMdComplex*> m_complexes;
  OdArray<OdMdEdge*> m_edges;
  OdArray<OdMdVertex*> m_vertices;
  // The newest block (each begins with a pointer to the one before) and the free room in it.
  void* m_pBlock = nullptr;
  char* m_pNext = nullptr;
  char* m_pEnd = nullptr;
  size_t m_nextBlockSize = 4096;
};
