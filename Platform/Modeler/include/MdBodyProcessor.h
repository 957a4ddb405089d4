// Body processing and body operations the transfers run, and the simple body generators.
#pragma once

#include "Ge/GeInterval.h"
#include "Ge/GePoint3dArray.h"
#include "Ge/GeTol.h"
#include "MdTopology.h"

#include <vector>

class OdGeCurve3d;
class OdGeSurface;
class OdGeMatrix3d;
class OdGeVector3d;

// The options of a processing run, by number, with the tolerance.
class OdMdBodyProcessorSettings
{
public:
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  const OdGeTol& tolerance() const { return m_tol; }
  void add(int option) { m_options.push_back(option); }
  bool has(int option) const;
  const std::vector<int>& options() const { return m_options; }

private:
  OdGeTol m_tol;
  std::vector<int> m_options;
};

// Checks and tidies a body by the settings' options (recorded for tests as "bodyProcessor": tolerance, then the
// options). Answers 0, or 5 when a face has no surface or an edge no curve.
class OdMdBodyProcessor
{
public:
  OdMdBodyProcessor(OdMdBody* pBody, const OdMdBodyProcessorSettings& settings) : m_pBody(pBody), m_settings(settings) {}
  OdResult run();

private:
  OdMdBody* m_pBody;
  OdMdBodyProcessorSettings m_settings;
};

class OdMdBodyExt
{
public:
  explicit OdMdBodyExt(OdMdBody* pBody) : m_pBody(pBody) {}
  // Every face's loops in the order the transfers want them: the outer loop (the one of largest extent) first.
  OdResult assembleFacesRegions();

private:
  OdMdBody* m_pBody;
};

// Bodies made directly: wires, single curves, boxes.
namespace OdMdSimpleBodyGenerator
{
  // A wire of line segments through the points (back to the first when closed); null with fewer than two points.
  OdMdBody* createWireBodyFromPoints(const OdGePoint3dArray& points, bool closed);
  // One free edge along the curve (taken over) over the interval (the curve's own where unbounded).
  OdMdBody* createBodyFromCurve(OdGeCurve3d* pCurve, bool flag, const OdGeInterval& interval, double tol);
  // One free edge per interval of the curve (taken over), consecutive edges sharing their vertices.
  OdMdBody* createBodyFromSplitCurve(OdGeCurve3d* pCurve, const OdArray<OdGeInterval>& intervals, bool flag,
                                     double tol);
  // A sheet of one face on the planar surface (taken over) over the box of its parameters, bounded by the box's
  // four lines (the surface's envelope becomes the box); its normal is the surface's, or turned to point along the
  // direction when one is given. Null for a surface that is not planar or a box that is not bounded and wide.
  OdMdBody* createBodyFromSurface(OdGeSurface* pSurface, bool flag, const OdGeUvBox& box, double tol,
                                  const OdGeVector3d* pDirection = nullptr);
  // A solid box about the centre (a world point) reaching the half sizes along the frame's x, y and z axes (the
  // frame's origin is not used); null when a half size is not positive or the axes are degenerate.
  OdMdBody* createBox(const OdGePoint3d& centre, const OdGeVector3d& halfSizes, const OdGeMatrix3d& frame);
}
