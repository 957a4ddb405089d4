// Silhouettes of a surface seen along a direction: the curves where its normal is at right angles to the view,
// kept to a box of its parameters and to a region within it (a face's).
#pragma once

#include "Ge/GeRange.h"
#include "Ge/GeTol.h"
#include "Ge/GeUvBox.h"
#include "Ge/GeVector3d.h"
#include "OdArray.h"

#include <memory>
#include <vector>

class OdGeCurve3d;
class OdGeSurface;

// A region of a surface's parameter plane.
class OdGeUvRegion
{
public:
  virtual ~OdGeUvRegion() = default;
  // True when the parameter point lies in the region (its boundary included).
  virtual bool contains(const OdGePoint2d& uv) const = 0;
};

// One piece of a silhouette: a curve (several pieces may share one) and the range of it that is silhouette.
class OdGeSilhouette
{
public:
  OdGeSilhouette() = default;
  OdGeSilhouette(OdGeCurve3d* pCurve, const OdGeRange& range) : m_pCurve(pCurve), m_range(range) {}
  OdGeCurve3d* getCurve3d() const { return m_pCurve; }
  const OdGeRange& getRange3d() const { return m_range; }

private:
  OdGeCurve3d* m_pCurve = nullptr;
  OdGeRange m_range;
};

// Straight silhouettes come as line segments, circular ones as circular arcs (one circle shared by its pieces),
// the others as NURBS curves fitted through points that lie on the silhouette within the tolerance. The builder
// owns the curves of its result until they are released.
class OdGeSilhouetteBuilder
{
public:
  OdGeSilhouetteBuilder();
  ~OdGeSilhouetteBuilder();
  OdGeSilhouetteBuilder(const OdGeSilhouetteBuilder&) = delete;
  OdGeSilhouetteBuilder& operator=(const OdGeSilhouetteBuilder&) = delete;

  // Whether pieces lying along the surface's boundary are left out; kept for the caller, not used here.
  void setExcludeCoincidentEnable(bool on) { m_excludeCoincident = on; }
  bool excludeCoincidentEnable() const { return m_excludeCoincident; }
  void setViewDirection(const OdGeVector3d& direction) { m_viewDir = direction; }
  void setTolerance(const OdGeTol& tol) { m_tol = tol; }
  // The surface (not owned) within the box; the region (not owned, may be null) narrows the box.
  void setSurface(const OdGeSurface* pSurface, const OdGeUvBox& box, const OdGeUvRegion* pRegion);

  // False for a missing surface, an unbounded box, a null view direction, a surface OpenCASCADE cannot take or a
  // failed computation; a surface without silhouette gives true and no pieces.
  bool run();
  const OdArray<OdGeSilhouette>& getResult() const { return m_result; }
  // The caller takes over every curve of the result (each distinct curve once).
  void release();

private:
  void clear();

  bool m_excludeCoincident = true;
  OdGeVector3d m_viewDir;
  OdGeTol m_tol;
  const OdGeSurface* m_pSurface = nullptr;
  OdGeUvBox m_box;
  const OdGeUvRegion* m_pRegion = nullptr;
  OdArray<OdGeSilhouette> m_result;
  std::vector<std::unique_ptr<OdGeCurve3d>> m_owned;
};
