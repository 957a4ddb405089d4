// Curve entities made from Ge curves.
#include "Db3dPolyline.h"
#include "DbArc.h"
#include "DbCircle.h"
#include "DbEllipse.h"
#include "DbLine.h"
#include "DbSpline.h"
#include "Ge/GeCircArc3d.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePolyline3d.h"
#include "OdError.h"

#include <cmath>

namespace
{

const double kTwoPi = 6.28318530717958647692;

// The angle of the vector about the normal, from the normal's arbitrary x axis.
double angleAbout(const OdGeVector3d& normal, const OdGeVector3d& v)
{
  const OdGeVector3d x = normal.perpVector(), y = normal.crossProduct(x);
  return std::atan2(v.dotProduct(y), v.dotProduct(x));
}

// The entity, handed to the caller with its one reference.
template <class T> OdDbCurve* handOver(OdSmartPtr<T>& entity)
{
  T* p = entity.get();
  p->addReference();
  entity.release();
  return p;
}

OdDbCurve* curveOfCircArc(const OdGeCircArc3d& arc, const OdGeTol& tol)
{
  const OdGeVector3d normal = arc.normal().normal();
  if (arc.endAng() - arc.startAng() >= kTwoPi - tol.equalVector())
  {
    OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
    circle->setNormal(normal);
    circle->setCenter(arc.center());
    circle->setRadius(arc.radius());
    return handOver(circle);
  }
  OdSmartPtr<OdDbArc> dbArc = OdDbArc::createObject();
  dbArc->setNormal(normal);
  dbArc->setCenter(arc.center());
  dbArc->setRadius(arc.radius());
  dbArc->setStartAngle(angleAbout(normal, arc.startPoint() - arc.center()));
  dbArc->setEndAngle(angleAbout(normal, arc.endPoint() - arc.center()));
  return handOver(dbArc);
}

OdDbCurve* curveOfEllipArc(const OdGeEllipArc3d& arc)
{
  OdGeVector3d major = arc.majorAxis().normal() * arc.majorRadius();
  double ratio = arc.minorRadius() / arc.majorRadius();
  double start = arc.startAng(), end = arc.endAng();
  // The drawing's ellipse keeps the longer axis as its major one: the parameters move a quarter turn with it.
  if (ratio > 1.0)
  {
    major = arc.minorAxis().normal() * arc.minorRadius();
    ratio = 1.0 / ratio;
    start -= kTwoPi / 4;
    end -= kTwoPi / 4;
  }
  OdSmartPtr<OdDbEllipse> ellipse = OdDbEllipse::createObject();
  ellipse->set(arc.center(), arc.normal().normal(), major, ratio, start, end);
  return handOver(ellipse);
}

}  // namespace

OdResult OdDbCurve::createFromOdGeCurve(const OdGeCurve3d& geCurve, OdDbCurve*& pDbCurve, OdGeVector3d*,
                                        const OdGeTol& tol)
{
  pDbCurve = nullptr;
  try
  {
    switch (geCurve.type())
    {
    case OdGe::kLineSeg3d:
    {
      const OdGeLineSeg3d& segment = static_cast<const OdGeLineSeg3d&>(geCurve);
      OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
      line->setStartPoint(segment.startPoint());
      line->setEndPoint(segment.endPoint());
      pDbCurve = handOver(line);
      return eOk;
    }
    case OdGe::kCircArc3d:
      pDbCurve = curveOfCircArc(static_cast<const OdGeCircArc3d&>(geCurve), tol);
      return eOk;
    case OdGe::kEllipArc3d:
      pDbCurve = curveOfEllipArc(static_cast<const OdGeEllipArc3d&>(geCurve));
      return eOk;
    case OdGe::kNurbCurve3d:
    {
      OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
      if (!spline->dataObject())
        return eOutOfMemory;
      spline->dataObject()->m_curve = static_cast<const OdGeNurbCurve3d&>(geCurve);
      pDbCurve = handOver(spline);
      return eOk;
    }
    case OdGe::kPolyline3d:
    {
      const OdGePolyline3d& source = static_cast<const OdGePolyline3d&>(geCurve);
      OdSmartPtr<OdDb3dPolyline> polyline = OdDb3dPolyline::createObject();
      for (int i = 0; i < source.numFitPoints(); ++i)
      {
        OdSmartPtr<OdDb3dPolylineVertex> vertex = OdDb3dPolylineVertex::createObject();
        vertex->setPosition(source.fitPointAt(i));
        polyline->appendVertex(vertex);
      }
      pDbCurve = handOver(polyline);
      return eOk;
    }
    default:
      return eNotImplemented;
    }
  }
  catch (const OdError& e)
  {
    return e.code();
  }
}
