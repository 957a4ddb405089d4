// ACIS geometry: points, curves (straight, ellipse, intcurve, pcurve) and surfaces (plane, cone, sphere, torus, spline).
#pragma once

#include "AcisEntity.h"

#include <vector>

class OdGeCurve3d;
class OdGeSurface;

namespace ACIS
{

// Geometry carries the pattern fields of later versions.
class Geometry : public Entity
{
protected:
  bool hasPatternFields() const override { return true; }
};

class Point : public Geometry
{
public:
  static const char* typeName() { return "point"; }
  static constexpr uint32_t kKind = 1u << 12;
  Point() { addKind(kKind); }
  const char* defaultTypeName() const override { return "point"; }
  double pos[3] = {0, 0, 0};

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;
};

// One end of a parameter range: unbounded ("I") or a value ("F v").
struct ParamRange
{
  double value[2] = {0, 0};
  bool bounded[2] = {false, false};
  bool present = true;  // false when the record had none (the oldest versions)
};

// A range held apart when it is not the default (unbounded, present), as nearly every range read is: a host keeps
// every curve and surface it reads.
class HeldRange
{
public:
  HeldRange() = default;
  HeldRange(const HeldRange&) = delete;
  HeldRange& operator=(const HeldRange&) = delete;
  ~HeldRange();
  // The range; the default when none is held.
  const ParamRange& get() const;
  // Holds the range (from the arena when one is given), or none for the default.
  void set(const ParamRange& range, EntityArena* arena = nullptr);

private:
  ParamRange* m_range = nullptr;
};

// Exact NURBS data of an intcurve ("exactcur") or a pcurve, with the full knot vector.
struct NurbsCurveData
{
  int degree = 0;
  int dim = 3;
  bool rational = false;
  bool periodic = false;
  bool closed = false;
  std::vector<double> knots;     // full vector: one more knot at each end than ACIS stores
  std::vector<double> points;    // dim values per control point
  std::vector<double> weights;   // empty unless rational
  double fitTolerance = 0;       // how far the spline may stray from the curve it stands for (0: exact)
  int numPoints() const { return dim ? int(points.size() / size_t(dim)) : 0; }
};

// Exact NURBS data of a spline surface ("exactsur"); points run over v fastest.
struct NurbsSurfaceData
{
  int degree[2] = {0, 0};
  bool rational = false;
  int closure[2] = {0, 0};       // 0 open, 1 closed, 2 periodic
  int singularity[2] = {0, 0};   // 0 none, 1 at the low end, 2 at the high end, 3 both
  std::vector<double> knots[2];
  int count[2] = {0, 0};
  std::vector<double> points;
  std::vector<double> weights;
};

class Curve : public Geometry
{
public:
  static const char* typeName() { return "curve"; }
  static constexpr uint32_t kKind = 1u << 13;
  Curve() { addKind(kKind); }
  const char* defaultTypeName() const override { return "curve"; }
  const ParamRange& range() const { return m_range.get(); }
  void setRange(const ParamRange& r) { m_range.set(r); }
  // The whole curve as a new geometry object (unbounded lines, full turns), or null when the data
  // holds no definition this library can evaluate.
  virtual OdGeCurve3d* getGeCurve() const { return nullptr; }
  // The same curve limited to the parameters [t0, t1] of this curve.
  virtual OdGeCurve3d* getGeCurve(double t0, double t1) const { return nullptr; }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

protected:
  // The data between the common header and the range.
  virtual void readData(io::Reader& r);
  virtual void writeData(io::Writer& w) const;
  // Whether this library knows the data of the record's kind (else everything after the pointers is kept whole).
  virtual bool knowsLayout() const { return false; }
  HeldRange m_range;
};

class StraightCurve : public Curve
{
public:
  static const char* typeName() { return "straight-curve"; }
  static constexpr uint32_t kKind = 1u << 17;
  StraightCurve() { addKind(kKind); }
  const char* defaultTypeName() const override { return "straight-curve"; }
  OdGeCurve3d* getGeCurve() const override;
  OdGeCurve3d* getGeCurve(double t0, double t1) const override;
  double root[3] = {0, 0, 0};
  double dir[3] = {1, 0, 0};  // length is the parameter scale

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
};

class EllipseCurve : public Curve
{
public:
  static const char* typeName() { return "ellipse-curve"; }
  static constexpr uint32_t kKind = 1u << 18;
  EllipseCurve() { addKind(kKind); }
  const char* defaultTypeName() const override { return "ellipse-curve"; }
  OdGeCurve3d* getGeCurve() const override;
  OdGeCurve3d* getGeCurve(double t0, double t1) const override;
  double centre[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
  double major[3] = {1, 0, 0};  // major axis, its length the major radius
  double ratio = 1.0;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
};

// Subtype data of spline curves and surfaces: kept as read; the exact NURBS form is decoded when present.
class SubtypeData
{
public:
  SubtypeData();
  ~SubtypeData();
  SubtypeData(const SubtypeData&) = delete;
  SubtypeData& operator=(const SubtypeData&) = delete;
  struct Tokens;
  Tokens* tokens;
};

class IntCurve : public Curve
{
public:
  static const char* typeName() { return "intcurve-curve"; }
  const char* defaultTypeName() const override { return "intcurve-curve"; }
  OdGeCurve3d* getGeCurve() const override;
  OdGeCurve3d* getGeCurve(double t0, double t1) const override;
  bool reversed = false;
  // Decoded exact NURBS form; false when the subtype holds another kind of definition.
  bool nurbs(NurbsCurveData& out) const;
  // The exact form, or the spline that approximates a procedural curve (within the fit tolerance of its data).
  bool approximation(NurbsCurveData& out) const;
  // Replaces the definition by an exact NURBS curve.
  void setNurbs(const NurbsCurveData& data);
  // Why exact spline data ("exactcur") of a known form cannot be read; empty where it can, or is of another form.
  std::string exactDataProblem() const;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
  SubtypeData m_data;
};

// A parameter-space curve of a coedge; its data is kept as read.
class PCurve : public Geometry
{
public:
  static const char* typeName() { return "pcurve"; }
  static constexpr uint32_t kKind = 1u << 14;
  PCurve() { addKind(kKind); }
  const char* defaultTypeName() const override { return "pcurve"; }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;
};

class Surface : public Geometry
{
public:
  static const char* typeName() { return "surface"; }
  static constexpr uint32_t kKind = 1u << 15;
  Surface() { addKind(kKind); }
  const char* defaultTypeName() const override { return "surface"; }
  const ParamRange& uRange() const { return m_range[0].get(); }
  const ParamRange& vRange() const { return m_range[1].get(); }
  // The surface as a new geometry object, or null when this library cannot evaluate it.
  virtual OdGeSurface* getGeSurface() const { return nullptr; }

  void read(io::Reader& r) override;
  void write(io::Writer& w) const override;

protected:
  virtual void readData(io::Reader& r);
  virtual void writeData(io::Writer& w) const;
  // Analytic surfaces end with the v direction flag before the ranges.
  virtual bool hasReverseV() const { return false; }
  // Whether this library knows the data of the record's kind (else everything after the pointers is kept whole).
  virtual bool knowsLayout() const { return false; }
  HeldRange m_range[2];

public:
  bool reverseV = false;
};

class PlaneSurface : public Surface
{
public:
  static const char* typeName() { return "plane-surface"; }
  const char* defaultTypeName() const override { return "plane-surface"; }
  OdGeSurface* getGeSurface() const override;
  double root[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
  double uDir[3] = {1, 0, 0};

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
  bool hasReverseV() const override { return true; }
};

// An elliptic cone or cylinder: base ellipse, and the half-angle as sine and cosine (sine 0: cylinder).
class ConeSurface : public Surface
{
public:
  static const char* typeName() { return "cone-surface"; }
  const char* defaultTypeName() const override { return "cone-surface"; }
  OdGeSurface* getGeSurface() const override;
  double centre[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
  double major[3] = {1, 0, 0};
  double ratio = 1.0;
  HeldRange ellipseRange;
  double sine = 0.0;
  double cosine = 1.0;
  double uScale = 1.0;
  // Read from data that has no u scale (some writers before 7.0): written back without one there. The scale is then
  // the major radius, as later versions write it.
  bool uScaleAbsent = false;
  // The u sense word; the surface's sense is the cosine's sign.
  bool reversedU = false;
  // Read from data of a version before the word's, where some writers put it: written back there.
  bool senseWordEarly = false;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
};

class SphereSurface : public Surface
{
public:
  static const char* typeName() { return "sphere-surface"; }
  const char* defaultTypeName() const override { return "sphere-surface"; }
  OdGeSurface* getGeSurface() const override;
  double centre[3] = {0, 0, 0};
  double radius = 1.0;  // negative: normals point inwards
  double uDir[3] = {1, 0, 0};
  double pole[3] = {0, 0, 1};

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
  bool hasReverseV() const override { return true; }
};

class TorusSurface : public Surface
{
public:
  static const char* typeName() { return "torus-surface"; }
  const char* defaultTypeName() const override { return "torus-surface"; }
  OdGeSurface* getGeSurface() const override;
  double centre[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
  double majorRadius = 2.0;
  double minorRadius = 1.0;  // negative: normals point inwards
  double uDir[3] = {1, 0, 0};

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
  bool hasReverseV() const override { return true; }
};

class SplineSurface : public Surface
{
public:
  static const char* typeName() { return "spline-surface"; }
  const char* defaultTypeName() const override { return "spline-surface"; }
  OdGeSurface* getGeSurface() const override;
  bool reversed = false;
  bool nurbs(NurbsSurfaceData& out) const;
  void setNurbs(const NurbsSurfaceData& data);
  // Why exact spline data ("exactsur") of a known form cannot be read; empty where it can, or is of another form.
  std::string exactDataProblem() const;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
  bool knowsLayout() const override { return true; }
  SubtypeData m_data;
};

} // namespace ACIS
