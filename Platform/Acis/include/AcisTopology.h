// ACIS topology: body, lump, shell, subshell, face, loop, coedge, edge, vertex, and the body transform.
#pragma once

#include "AcisColoredEntity.h"
#include "AcisEntity.h"
#include "IBrEntities.h"
#include "OdResult.h"
#include "OdaCommon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class OdGeCurve3d;
class OdGeKnotVector;
class OdGeMatrix3d;
class OdGePoint3d;
class OdGeSurface;

namespace ACIS
{
class Lump;
class Shell;
class Subshell;
class Face;
class Loop;
class Coedge;
class Edge;
class Vertex;
class Point;
class Curve;
class PCurve;
class Surface;
class Transform;

// Cached bounding box of a topological entity; cleared whenever the geometry moves.
struct Box
{
  bool valid = false;
  double low[3] = {0, 0, 0};
  double high[3] = {0, 0, 0};
};

// Topology carries the pattern fields and, in later versions, a bounding box (held only when valid).
class Topology : public Entity
{
public:
  const Box& box() const;
  void clearBox();

protected:
  bool hasPatternFields() const override { return true; }
  void readBox(io::Reader& r);
  void writeBox(io::Writer& w) const;

private:
  // Held with the entity's extras: few entities have one.
  Box* heldBox() const;
};

class Body : public Topology
{
public:
  static const char* typeName() { return "body"; }
  static constexpr uint32_t kKind = 1u << 2;
  Body() { addKind(kKind); }
  const char* defaultTypeName() const override { return "body"; }
  Lump* GetLump() const { return m_pLump; }
  void SetLump(Lump* l) { m_pLump = l; touch(); }
  Entity* GetWire() const { return m_pWire; }
  Transform* GetTransform() const { return m_pTransform; }
  void SetTransform(Transform* t) { m_pTransform = t; touch(); }
  // Places the body by the matrix (composed into its transform, made when missing).
  void TransformBy(const OdGeMatrix3d& matrix);

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Lump* m_pLump = nullptr;
  Entity* m_pWire = nullptr;
  Transform* m_pTransform = nullptr;
};

class Lump : public Topology
{
public:
  static const char* typeName() { return "lump"; }
  static constexpr uint32_t kKind = 1u << 3;
  Lump() { addKind(kKind); }
  const char* defaultTypeName() const override { return "lump"; }
  Lump* GetNext() const { return m_pNext; }
  void SetNext(Lump* l) { m_pNext = l; touch(); }
  // Appends at the end of the chain that starts here.
  void AddNextLump(Lump* l);
  Shell* GetShell() const { return m_pShell; }
  void SetShell(Shell* s) { m_pShell = s; touch(); }
  Body* GetBody() const { return m_pBody; }
  void SetBody(Body* b) { m_pBody = b; touch(); }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Lump* m_pNext = nullptr;
  Shell* m_pShell = nullptr;
  Body* m_pBody = nullptr;
};

class Shell : public Topology
{
public:
  static const char* typeName() { return "shell"; }
  static constexpr uint32_t kKind = 1u << 4;
  Shell() { addKind(kKind); }
  const char* defaultTypeName() const override { return "shell"; }
  Shell* GetNext() const { return m_pNext; }
  void SetNext(Shell* s) { m_pNext = s; touch(); }
  void AddShell(Shell* s);
  Subshell* GetSubshell() const { return m_pSubshell; }
  Face* GetFace() const { return m_pFace; }
  void SetFace(Face* f) { m_pFace = f; touch(); }
  Entity* GetWire() const { return m_pWire; }
  Lump* GetLump() const { return m_pLump; }
  void SetLump(Lump* l) { m_pLump = l; touch(); }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Shell* m_pNext = nullptr;
  Subshell* m_pSubshell = nullptr;
  Face* m_pFace = nullptr;
  Entity* m_pWire = nullptr;
  Lump* m_pLump = nullptr;
};

class Subshell : public Topology
{
public:
  static const char* typeName() { return "subshell"; }
  static constexpr uint32_t kKind = 1u << 5;
  Subshell() { addKind(kKind); }
  const char* defaultTypeName() const override { return "subshell"; }
  Entity* GetParent() const { return m_pParent; }
  Subshell* GetNext() const { return m_pNext; }
  Subshell* GetChild() const { return m_pChild; }
  Face* GetFace() const { return m_pFace; }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Entity* m_pParent = nullptr;
  Subshell* m_pNext = nullptr;
  Subshell* m_pChild = nullptr;
  Face* m_pFace = nullptr;
  Entity* m_pWire = nullptr;
};

class Face : public Topology, public OdIBrFace, public ColoredEntity
{
public:
  static const char* typeName() { return "face"; }
  static constexpr uint32_t kKind = 1u << 6;
  Face() { addKind(kKind); }
  const char* defaultTypeName() const override { return "face"; }
  OdIBrFile* brFile() const override;
  void brLoops(OdArray<OdIBrLoop*>& loops) const override;
  OdGeSurface* brSurface() const override;
  bool brOrientToSurface() const override;
  bool getTrueColor(OdUInt32& color) const override;
  bool getColorIndex(OdUInt16& index) const override;
  bool getMaterial(OdUInt64& materialId) const override;
  bool getMaterialMapper(OdGeMatrix3d& transform, OdUInt8& projection, OdUInt8& tiling,
                         OdUInt8& autoTransform) const override;
  Face* GetNext() const { return m_pNext; }
  void SetNext(Face* f) { m_pNext = f; touch(); }
  void AddFace(Face* f);
  Loop* GetLoop() const { return m_pLoop; }
  void SetLoop(Loop* l) { m_pLoop = l; touch(); }
  Shell* GetShell() const { return m_pShell; }
  void SetShell(Shell* s) { m_pShell = s; touch(); }
  Subshell* GetSubshell() const { return m_pSubshell; }
  Surface* GetSurface() const { return m_pSurface; }
  void SetSurface(Surface* s) { m_pSurface = s; touch(); }
  // True when the face normal is opposite to the surface normal.
  bool isReversed() const { return m_bReversed; }
  void setReversed(bool r) { m_bReversed = r; }
  bool isDoubleSided() const { return m_bDoubleSided; }
  void setDoubleSided(bool d) { m_bDoubleSided = d; }
  bool isContainmentIn() const { return m_bInside; }
  // The face's surface as a new external bounded surface over the surface (face sense not applied);
  // null without an evaluable surface.
  OdGeSurface* getGeSurface() const;
  // Colour (packed true colour, index, type 3 true colour or 1 index), material handle and material mapping,
  // kept as attributes (AcisAttribs.h); each replaces the one set before.
  void setColor(OdUInt32 trueColor, int colorIndex, int colorType);
  void setMaterial(OdUInt64 materialId);
  void setMaterialMapper(const OdGeMatrix3d& transform, OdUInt8 projection, OdUInt8 tiling, OdUInt8 autoTransform);

  // Queries of a face on a spline surface, over its exact NURBS data; a face on another surface answers 5 and
  // leaves the outputs as they were. Selectors of singleFaceInteger (our choice): 0 and 1 the degrees in u and
  // v, 2 and 3 the control-point counts, 4 and 5 the knot counts, 6 rational (1) or not (0), 7 periodic in
  // either direction (1) or not (0); other selectors answer 5.
  virtual OdResult singleFaceInteger(int selector, int& value) const;
  // Whether the surface is periodic in u (inU) or in v, and its period there (0 when it is not).
  virtual OdResult singleFacePeriod(bool& periodic, double& period, bool inU) const;
  // The knots in u (inU) or in v.
  virtual OdResult singleFaceKnots(OdGeKnotVector& knots, bool inU) const;
  // The control net: counts in u and v, the points with u varying slowest, the weights (empty unless rational).
  virtual OdResult singleFaceControlNet(int& numU, int& numV, OdArray<OdGePoint3d>& points,
                                        OdArray<double>& weights) const;
  virtual OdResult singleFaceSurfaceData(int& degreeU, int& degreeV, bool& rational, int& numU, int& numV,
                                         OdArray<OdGePoint3d>& points, OdArray<double>& weights,
                                         OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const;

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Face* m_pNext = nullptr;
  Loop* m_pLoop = nullptr;
  Shell* m_pShell = nullptr;
  Subshell* m_pSubshell = nullptr;
  Surface* m_pSurface = nullptr;
};

class Loop : public Topology, public OdIBrLoop
{
public:
  static const char* typeName() { return "loop"; }
  static constexpr uint32_t kKind = 1u << 7;
  Loop() { addKind(kKind); }
  const char* defaultTypeName() const override { return "loop"; }
  OdIBrFile* brFile() const override;
  OdIBrFace* brFace() const override;
  void brEdges(OdArray<OdIBrEdge*>& edges, OdArray<bool>& orientToLoop) const override;
  Loop* GetNext() const { return m_pNext; }
  void SetNext(Loop* l) { m_pNext = l; touch(); }
  void AddNextLoop(Loop* l);
  Coedge* GetStart() const { return m_pStart; }
  void SetStart(Coedge* c) { m_pStart = c; touch(); }
  Face* GetFace() const { return m_pFace; }
  void SetFace(Face* f) { m_pFace = f; touch(); }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Loop* m_pNext = nullptr;
  Coedge* m_pStart = nullptr;
  Face* m_pFace = nullptr;
};

class Coedge : public Topology
{
public:
  static const char* typeName() { return "coedge"; }
  static constexpr uint32_t kKind = 1u << 8;
  Coedge() { addKind(kKind); }
  const char* defaultTypeName() const override { return "coedge"; }
  // The next (or, with true, the previous) coedge around the loop.
  Coedge* GetNext(bool previous = false) const { return previous ? m_pPrev : m_pNext; }
  void SetNext(Coedge* c) { m_pNext = c; touch(); }
  void SetPrev(Coedge* c) { m_pPrev = c; touch(); }
  Coedge* GetPartner() const { return m_pPartner; }
  void SetPartner(Coedge* c) { m_pPartner = c; touch(); }
  Edge* GetEdge() const { return m_pEdge; }
  void SetEdge(Edge* e) { m_pEdge = e; touch(); }
  // True when the coedge runs against its edge.
  bool isReversed() const { return m_bReversed; }
  void setReversed(bool r) { m_bReversed = r; }
  // The owner: a loop, or a wire in wire bodies.
  Entity* GetOwner() const { return m_pOwner; }
  Loop* GetLoop() const;
  void SetOwner(Entity* o) { m_pOwner = o; touch(); }
  PCurve* GetPCurve() const { return m_pPCurve; }
  void SetPCurve(PCurve* p) { m_pPCurve = p; touch(); }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Coedge* m_pNext = nullptr;
  Coedge* m_pPrev = nullptr;
  Coedge* m_pPartner = nullptr;
  Edge* m_pEdge = nullptr;
  Entity* m_pOwner = nullptr;
  PCurve* m_pPCurve = nullptr;
};

class Edge : public Topology, public OdIBrEdge, public ColoredEntity
{
public:
  static const char* typeName() { return "edge"; }
  static constexpr uint32_t kKind = 1u << 9;
  Edge() { addKind(kKind); }
  const char* defaultTypeName() const override { return "edge"; }
  OdIBrFile* brFile() const override;
  OdGeCurve3d* brCurve() const override;
  bool brOrientToCurve() const override;
  OdIBrVertex* brVertex(bool start) const override;
  void brLoops(OdArray<OdIBrLoop*>& loops) const override;
  bool getTrueColor(OdUInt32& color) const override;
  bool getColorIndex(OdUInt16& index) const override;
  Vertex* GetStart() const { return m_pStart; }
  Vertex* GetEnd() const { return m_pEnd; }
  void SetVertices(Vertex* start, Vertex* end) { m_pStart = start, m_pEnd = end; touch(); }
  double startParam() const { return m_startParam; }
  double endParam() const { return m_endParam; }
  void setParams(double s, double e) { m_startParam = s, m_endParam = e, m_bHasParams = true; }
  bool hasParams() const { return m_bHasParams; }
  Coedge* GetCoedge() const { return m_pCoedge; }
  void SetCoedge(Coedge* c) { m_pCoedge = c; touch(); }
  Curve* GetCurve() const { return m_pCurve; }
  void SetCurve(Curve* c) { m_pCurve = c; touch(); }
  bool isReversed() const { return m_bReversed; }
  void setReversed(bool r) { m_bReversed = r; }
  const std::string& convexity() const;
  void setConvexity(std::string_view word);
  ~Edge() override;
  // The edge's part of its curve as a new curve running with the curve (the edge runs against it
  // when reversed); null for an edge without an evaluable curve.
  OdGeCurve3d* getGeCurve() const;
  // The edge's range in the parameters of its curve.
  void curveRange(double& t0, double& t1) const;
  // Colour as for faces, kept as an attribute.
  void setColor(OdUInt32 trueColor, int colorIndex, int colorType);

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Vertex* m_pStart = nullptr;
  Vertex* m_pEnd = nullptr;
  double m_startParam = 0;
  double m_endParam = 0;
  Coedge* m_pCoedge = nullptr;
  Curve* m_pCurve = nullptr;
  uintptr_t m_convexity = 0;  // a shared word, or (low bit set) a copy held here; none: "unknown"
};

class Vertex : public Topology, public OdIBrVertex
{
public:
  static const char* typeName() { return "vertex"; }
  static constexpr uint32_t kKind = 1u << 10;
  Vertex() { addKind(kKind); }
  const char* defaultTypeName() const override { return "vertex"; }
  OdIBrFile* brFile() const override;
  bool brPoint(OdGePoint3d& point) const override;
  Edge* GetEdge() const { return m_pEdge; }
  void SetEdge(Edge* e) { m_pEdge = e; touch(); }
  Point* GetPoint() const { return m_pPoint; }
  void SetPoint(Point* p) { m_pPoint = p; touch(); }
  bool getPosition(OdGePoint3d& position) const;

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

private:
  Edge* m_pEdge = nullptr;
  Point* m_pPoint = nullptr;
};

// Placement of a body: p' = scale * (p * affine) + translation, rows of affine being the axis images.
class Transform : public Entity
{
public:
  static const char* typeName() { return "transform"; }
  static constexpr uint32_t kKind = 1u << 11;
  Transform() { addKind(kKind); }
  const char* defaultTypeName() const override { return "transform"; }
  double affine[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double translation[3] = {0, 0, 0};
  double scale = 1.0;
  bool rotate = false;
  bool reflect = false;
  bool shear = false;

  bool isIdentity() const;
  OdGeMatrix3d matrix() const;
  void setMatrix(const OdGeMatrix3d& m);
  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;
};

} // namespace ACIS
