// Options of sweeps along a path and of revolutions, as the modeler geometry reads and writes them.
#ifndef OD_DB_SWEEP_OPTIONS_H
#define OD_DB_SWEEP_OPTIONS_H

#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

// Defaults are our choice: no draft, twist or scaling, the profile aligned to the path at its start and checked
// for self-intersection (the only alignment and check the modeler geometry sweeps with).
class OdDbSweepOptions
{
public:
  enum AlignOption
  {
    kNoAlignment = 0,
    kAlignSweepEntityToPath = 1,
    kTranslateSweepEntityToPath = 2,
    kTranslatePathToSweepEntity = 3
  };

  double draftAngle() const { return m_draftAngle; }
  void setDraftAngle(double angle) { m_draftAngle = angle; }
  double startDraftDist() const { return m_startDraftDist; }
  void setStartDraftDist(double distance) { m_startDraftDist = distance; }
  double endDraftDist() const { return m_endDraftDist; }
  void setEndDraftDist(double distance) { m_endDraftDist = distance; }
  double twistAngle() const { return m_twistAngle; }
  void setTwistAngle(double angle) { m_twistAngle = angle; }
  double scaleFactor() const { return m_scaleFactor; }
  void setScaleFactor(double factor) { m_scaleFactor = factor; }
  double alignAngle() const { return m_alignAngle; }
  void setAlignAngle(double angle) { m_alignAngle = angle; }
  AlignOption align() const { return m_align; }
  void setAlign(AlignOption option) { m_align = option; }
  bool alignStart() const { return m_alignStart; }
  void setAlignStart(bool atStart) { m_alignStart = atStart; }
  bool bank() const { return m_bank; }
  void setBank(bool bank) { m_bank = bank; }
  bool checkIntersections() const { return m_checkIntersections; }
  void setCheckIntersections(bool check) { m_checkIntersections = check; }
  const OdGeVector3d& twistRefVec() const { return m_twistRefVec; }
  void setTwistRefVec(const OdGeVector3d& vector) { m_twistRefVec = vector; }

  // The point of the profile that travels along the path, when one was given.
  const OdGePoint3d& basePoint() const { return m_basePoint; }
  bool basePointSet() const { return m_basePointSet; }
  void setBasePoint(const OdGePoint3d& point, bool set = true)
  {
    m_basePoint = point;
    m_basePointSet = set;
  }

  // Where the sweep placed the profile and the path, each with the flag telling it was computed; a transform set
  // with the flag cleared is the identity.
  const OdGeMatrix3d& sweepEntityTransform() const { return m_sweepEntityTransform; }
  bool sweepEntityTransformComputed() const { return m_sweepEntityTransformComputed; }
  void setSweepEntityTransform(const OdGeMatrix3d& xform, bool computed = true)
  {
    m_sweepEntityTransform = computed ? xform : OdGeMatrix3d::kIdentity;
    m_sweepEntityTransformComputed = computed;
  }
  const OdGeMatrix3d& pathEntityTransform() const { return m_pathEntityTransform; }
  bool pathEntityTransformComputed() const { return m_pathEntityTransformComputed; }
  void setPathEntityTransform(const OdGeMatrix3d& xform, bool computed = true)
  {
    m_pathEntityTransform = computed ? xform : OdGeMatrix3d::kIdentity;
    m_pathEntityTransformComputed = computed;
  }

private:
  double m_draftAngle = 0.0;
  double m_startDraftDist = 0.0;
  double m_endDraftDist = 0.0;
  double m_twistAngle = 0.0;
  double m_scaleFactor = 1.0;
  double m_alignAngle = 0.0;
  AlignOption m_align = kAlignSweepEntityToPath;
  bool m_alignStart = true;
  bool m_bank = false;
  bool m_checkIntersections = true;
  OdGeVector3d m_twistRefVec;
  OdGePoint3d m_basePoint;
  bool m_basePointSet = false;
  OdGeMatrix3d m_sweepEntityTransform;
  bool m_sweepEntityTransformComputed = false;
  OdGeMatrix3d m_pathEntityTransform;
  bool m_pathEntityTransformComputed = false;
};

// The revolution reads none of its options.
class OdDbRevolveOptions
{
};

#endif
