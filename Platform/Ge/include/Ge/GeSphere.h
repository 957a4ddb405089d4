// Sphere. The point at (u, v) is center + radius * (cos u * (cos v * refAxis + sin v * (northAxis x refAxis))
// + sin u * northAxis): u is the latitude in [-pi/2, pi/2], v the longitude. The normal points outwards unless reversed.
#pragma once
#include "Ge/GeSurface.h"

class OdGeSphere : public OdGeSurface
{
public:
  OdGeSphere(); // unit sphere about the origin, north along z
  OdGeSphere(double radius, const OdGePoint3d& center);
  // northAxis is normalised; refAxis is made perpendicular to it. Latitudes are clamped to [-pi/2, pi/2];
  // longitudes as the angles of OdGeCircArc3d.
  OdGeSphere(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis, const OdGeVector3d& refAxis,
             double startAngleU, double endAngleU, double startAngleV, double endAngleV);

  OdGeSphere& set(double radius, const OdGePoint3d& center);
  OdGeSphere& set(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                  const OdGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                  double endAngleV);

  double radius() const { return m_radius; }
  OdGePoint3d center() const { return m_center; }
  OdGeVector3d northAxis() const { return m_north; }
  OdGeVector3d refAxis() const { return m_refAxis; }
  OdGePoint3d northPole() const { return m_center + m_north * m_radius; }
  OdGePoint3d southPole() const { return m_center - m_north * m_radius; }
  void getAnglesInU(double& start, double& end) const { start = m_startU; end = m_endU; }
  void getAnglesInV(double& start, double& end) const { start = m_startV; end = m_endV; }
  bool isOuterNormal() const { return !m_reversed; }

  OdGeSphere& setRadius(double radius) { m_radius = radius; return *this; }
  OdGeSphere& setAnglesInU(double start, double end);
  OdGeSphere& setAnglesInV(double start, double end);

  OdGe::EntityId type() const override { return OdGe::kSphere; }
  OdGeEntity3d* copy() const override { return new OdGeSphere(*this); }
  bool isEqualTo(const OdGeEntity3d& other, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  void evaluate(double u, double v, int derivOrd, OdGePoint3d& point, OdGeVector3d* derivs) const override;
  void getEnvelopeImpl(OdGeInterval& intrvlU, OdGeInterval& intrvlV) const override;
  bool setEnvelopeImpl(const OdGeInterval& intrvlU, const OdGeInterval& intrvlV) override;
  OdGePoint2d paramOfImpl(const OdGePoint3d& point, const OdGeTol& tol) const override;
  bool leftHanded() const override { return true; }
  // Similarity transformations only; the parameterisation is kept: the new surface's point at (u, v) is the
  // image of the old one's.
  void transformByImpl(const OdGeMatrix3d& xfm) override;

private:
  double m_radius;
  OdGePoint3d m_center;
  OdGeVector3d m_north;
  OdGeVector3d m_refAxis;
  OdGeVector3d m_perp; // north x refAxis until a mirroring, which keeps the parameterisation
  double m_startU;
  double m_endU;
  double m_startV;
  double m_endV;
};
