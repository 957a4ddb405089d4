// The B-rep modeler's operators over planar profiles (extrusion, revolution) and between bodies (Boolean).
#pragma once

#include "Ge/GePoint3d.h"
#include "Ge/GeTol.h"
#include "Ge/GeVector3d.h"
#include "MdBodyProcessor.h"
#include "MdTopology.h"

#include <memory>

class OdGeCurve3d;
class OdGeSurface;

// A profile: loops of curves in order (not owned), on a planar surface.
typedef OdArray<OdArray<OdGeCurve3d*>> OdMdProfileLoops;

// Moves the profile's region (solid) or its loops (sheet) from start to end along the unit direction.
class OdMdExtrusion
{
public:
  OdMdExtrusion(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, const OdGeVector3d& direction, double start,
                double end, bool solid, bool flag, const OdGeTol& tol);
  // 0 with the new body (the caller owns it); 5 for a profile that does not make a region (no loops, open or
  // self-crossing loops, curves off the plane), 144 when the modeling fails.
  OdResult makeExtrusion(OdMdBody*& pBody);

private:
  const OdGeSurface* m_pPlane;
  OdMdProfileLoops m_loops;
  OdGeVector3d m_direction;
  double m_start, m_end;
  bool m_solid, m_flag;
  OdGeTol m_tol;
};

// Turns the profile about the axis from the start angle to the end angle (radians, counter-clockwise about the
// axis direction).
class OdMdRevolution
{
public:
  OdMdRevolution(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, const OdGePoint3d& axisPoint,
                 const OdGeVector3d& axisDir, double startAngle, double endAngle, int mode, const OdGeTol& tol);
  // As makeExtrusion.
  OdResult makeRevolution(OdMdBody*& pBody);

private:
  const OdGeSurface* m_pPlane;
  OdMdProfileLoops m_loops;
  OdGePoint3d m_axisPoint;
  OdGeVector3d m_axisDir;
  double m_startAngle, m_endAngle;
  int m_mode;
  OdGeTol m_tol;
};

// Validator options of the Boolean's bodies (kept for the record).
class OdMdTopologyValidatorOptions
{
public:
  explicit OdMdTopologyValidatorOptions(const OdGeTol& tol = OdGeTol()) : m_tol(tol) {}
  const OdGeTol& tolerance() const { return m_tol; }

private:
  OdGeTol m_tol;
};

// Operation types: 0 union, 1 subtraction (input 1 from input 0), 2 intersection.
class OdMdBooleanSettings
{
public:
  void setOperationType(int type) { m_type = type; }
  int operationType() const { return m_type; }
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  const OdGeTol& tolerance() const { return m_tol; }
  // A non-regularised intersection without faces answers the edges and vertices where the bodies meet.
  void setNonRegularized(bool on) { m_nonRegularized = on; }
  bool isNonRegularized() const { return m_nonRegularized; }
  void setInputBodyValidation(int index, bool on) { m_validateInput[index & 1] = on; }
  void setOutputBodyValidation(bool on, const OdMdTopologyValidatorOptions& options = OdMdTopologyValidatorOptions())
  {
    m_validateOutput = on;
    m_outputOptions = options;
  }
  void setSubdividedBodyValidation(bool on) { m_validateSubdivided = on; }

private:
  friend class OdMdBooleanSettingsImpl;
  friend class OdMdBoolean;
  int m_type = 0;
  OdGeTol m_tol;
  bool m_nonRegularized = false;
  bool m_validateInput[2] = {true, true};
  bool m_validateOutput = true;
  OdMdTopologyValidatorOptions m_outputOptions;
  bool m_validateSubdivided = true;
  bool m_validateGraph = true;
  int m_runMode = 0;
  OdMdBodyProcessorSettings m_pre[2];
  OdMdBodyProcessorSettings m_post;
};

// The settings the modeler keeps beyond the public ones: processing around the run, the run mode (0 two solids,
// 1 sheets in one plane, 3 a sheet and a solid), the intersection graph's validation.
class OdMdBooleanSettingsImpl
{
public:
  static void setPreProcessingSettings(OdMdBooleanSettings& s, int index, const OdMdBodyProcessorSettings& p)
  {
    s.m_pre[index & 1] = p;
  }
  static void setPostProcessingSettings(OdMdBooleanSettings& s, const OdMdBodyProcessorSettings& p) { s.m_post = p; }
  static void setRunMode(OdMdBooleanSettings& s, int mode) { s.m_runMode = mode; }
  static int runMode(const OdMdBooleanSettings& s) { return s.m_runMode; }
  static void setIntersectionGraphValidation(OdMdBooleanSettings& s, bool on) { s.m_validateGraph = on; }
};

// Called when pieces of the operands merge; the drawing's callbacks keep nothing of their own.
class OdMdArxMergerCallbacks
{
public:
  virtual ~OdMdArxMergerCallbacks() = default;
};

// Error codes of a failed run: 2 an operand missing or unusable, 5 geometry OpenCASCADE cannot take, 7 the
// operation failed, 8 an empty result where a body was needed.
class OdMdBoolean
{
public:
  explicit OdMdBoolean(const OdMdBooleanSettings& settings) : m_settings(settings) {}
  // Takes the body over; a body that is only lent (owned false) is read and left exactly as it was.
  void setInputBody(int index, OdMdBody* pBody, bool owned = true)
  {
    m_owned[index & 1].reset(owned ? pBody : nullptr);
    m_inputs[index & 1] = pBody;
  }
  void setCallbacks(OdMdArxMergerCallbacks* pCallbacks) { m_pCallbacks = pCallbacks; }
  bool run();
  int errorCode() const { return m_error; }
  const OdMdBody* getResult() const { return m_result.get(); }
  // The result (the caller owns it).
  OdMdBody* releaseResult() { return m_result.release(); }

private:
  OdMdBooleanSettings m_settings;
  std::unique_ptr<OdMdBody> m_owned[2];
  const OdMdBody* m_inputs[2] = {nullptr, nullptr};
  std::unique_ptr<OdMdBody> m_result;
  OdMdArxMergerCallbacks* m_pCallbacks = nullptr;
  int m_error = 0;
};

class OdMdBooleanImpl
{
public:
  static int getErrorCode(const OdMdBoolean& b) { return b.errorCode(); }
};

// What a sweep takes besides the profile and the path. The two origins are kept as pointers: the caller's points
// must outlive the sweep (or be cleared first).
class OdMdSweepInput
{
public:
  // How the profile turns as it travels: kind 0 keeps a fixed binormal (the vector), kind 1 (the default) follows
  // the path without rolling, kind 2 rolls with the path's curvature (banking). The profile is scaled by the end
  // scaling at the path's end and twisted by the end twist (radians), both growing linearly along the path; a
  // positive twist turns the profile counterclockwise seen against the path's direction, and replaces the kind.
  class InterpolationMethod
  {
  public:
    InterpolationMethod() = default;
    InterpolationMethod(int kind, const OdGeVector3d& vector = OdGeVector3d::kIdentity) : m_kind(kind), m_vector(vector)
    {
    }
    int kind() const { return m_kind; }
    const OdGeVector3d& vector() const { return m_vector; }
    void setEndScaling(double scale) { m_endScaling = scale; }
    double endScaling() const { return m_endScaling; }
    void setEndTwist(double angle) { m_endTwist = angle; }
    double endTwist() const { return m_endTwist; }
    void setIsKeepAngleMode(bool on) { m_keepAngle = on; }
    bool isKeepAngleMode() const { return m_keepAngle; }

  private:
    int m_kind = 1;
    OdGeVector3d m_vector;
    double m_endScaling = 1.0;
    double m_endTwist = 0.0;
    bool m_keepAngle = true;
  };

  explicit OdMdSweepInput(const OdGeTol& tol) : m_tol(tol) {}
  const OdGeTol& tolerance() const { return m_tol; }
  void setIsSolid(bool solid) { m_solid = solid; }
  bool isSolid() const { return m_solid; }
  // The profile's point that travels along the path, and where on the path it starts (null: the path's start).
  void setContourOrigin(const OdGePoint3d* pPoint) { m_pContourOrigin = pPoint; }
  const OdGePoint3d* contourOrigin() const { return m_pContourOrigin; }
  void setPathOrigin(const OdGePoint3d* pPoint) { m_pPathOrigin = pPoint; }
  const OdGePoint3d* pathOrigin() const { return m_pPathOrigin; }
  void setInterpolationMethod(const InterpolationMethod& method) { m_method = method; }
  const InterpolationMethod& interpolationMethod() const { return m_method; }

private:
  OdGeTol m_tol;
  bool m_solid = true;
  const OdGePoint3d* m_pContourOrigin = nullptr;
  const OdGePoint3d* m_pPathOrigin = nullptr;
  InterpolationMethod m_method;
};

// Moves the profile along the path (curves in order, end to start): the region's solid or the loops' sheet,
// its contour origin carried from the path origin.
class OdMdSweep
{
public:
  OdMdSweep(const OdGeSurface* pPlane, const OdMdProfileLoops& loops, const OdArray<OdGeCurve3d*>& path,
            const OdMdSweepInput& input);
  // As makeExtrusion; 5 also for a path that is missing, unbounded or does not chain.
  OdResult makeSweep(OdMdBody*& pBody);

private:
  const OdGeSurface* m_pPlane;
  OdMdProfileLoops m_loops;
  OdArray<OdGeCurve3d*> m_path;
  OdMdSweepInput m_input;
};
