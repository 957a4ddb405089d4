// Curves and surfaces as JSON objects: each kind by its defining data, so that reading builds the same geometry.
#include "ReplayJson.h"

#include "Ge/GeCircArc3d.h"
#include "Ge/GeCompositeCurve3d.h"
#include "Ge/GeCone.h"
#include "Ge/GeCylinder.h"
#include "Ge/GeEllipArc3d.h"
#include "Ge/GeEllipCone.h"
#include "Ge/GeEllipCylinder.h"
#include "Ge/GeLineSeg3d.h"
#include "Ge/GeNurbCurve2d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GeNurbSurface.h"
#include "Ge/GePlane.h"
#include "Ge/GePolyline3d.h"
#include "Ge/GeSphere.h"
#include "Ge/GeTorus.h"
#include "OdError.h"

#include <memory>

namespace
{

// Every writer switch ends here for a kind it has no branch for: the numeric Ge type goes into the
// message and eInvalidInput is thrown, so nothing more of that geometry is written. For example, a
// curve of a type other than the six handled ones ends the recording of its record.
[[noreturn]] void refuseKind(const char* what, int kind)
{
  OdString text;
  text.format(L"replay data: a %ls of kind %d cannot be recorded", OdString(what).c_str(), kind);
  throw OdError(eInvalidInput, text);
}

// Reading counterpart of refuseKind: a kind string none of the readers knows is damaged data, and
// the string is quoted in the message.
[[noreturn]] void refuseName(const OdString& kind)
{
  throw OdError(eInvalidInput, OdString(L"replay data: unknown geometry kind ") + kind);
}

// Geometry the Ge library refuses to build is damaged data.
template <class Make> auto built(Make make) -> decltype(make())
{
  // Any OdError the Ge library throws while building or changing geometry comes back out as
  // eInvalidInput with the library's description appended. Callers then see one kind of failure
  // for bad data whatever the library's own code was. Exceptions of other types pass through
  // unchanged.
  try
  {
    return make();
  }
  catch (const OdError& e)
  {
    throw OdError(eInvalidInput, OdString(L"replay data: geometry that cannot be built: ") + e.description());
  }
}

void writeKnots(OdSerializer& out, const char* key, const OdGeKnotVector& knots)
{
  // A knot vector is written as a plain array of its knots.
  out.writeDoubles(key, knots.getPtr(), unsigned(knots.length()));
}

OdGeKnotVector readKnots(OdDeserializer& in, const char* key)
{
  // Reading it back builds the knot vector from that array.
  return OdGeKnotVector(in.readDoubles(key));
}

void writeAngles(OdSerializer& out, const char* key, double start, double end)
{
  // An angle range is stored as a two-number array, start first.
  const double pair[] = {start, end};
  out.writeDoubles(key, pair, 2);
}

void readAngles(OdDeserializer& in, const char* key, double& start, double& end)
{
  OdGeDoubleArray pair = in.readDoubles(key);
  // Exactly two numbers are required. For example, [0, 3.14] gives start 0 and end 3.14, while [0]
  // or [0, 1, 2] throws before any geometry is built.
  if (pair.size() != 2)
    throw OdError(eInvalidInput, OdString(L"replay data: an angle range needs two numbers"));
  start = pair[0];
  end = pair[1];
}

// These are declared ahead because the member functions below call them. readCurveFields also
// calls itself for the pieces of a composite curve.
void writeCurveFields(OdSerializer& out, const OdGeCurve3d& curve);

OdGeCurve3d* readCurveFields(OdDeserializer& in);

}  // namespace

void OdSerializer::writeInterval(const char* key, const OdGeInterval& interval)
{
  // Only the bounds the interval has are written. An interval bounded on both sides gives
  // {"lower": a, "upper": b}, a half-bounded one gives one key, and an unbounded one gives an
  // empty object.
  startObject(key);
  if (interval.isBoundedBelow())
    writeDouble("lower", interval.lowerBound());
  if (interval.isBoundedAbove())
    writeDouble("upper", interval.upperBound());
  endObject();
}

OdGeInterval OdDeserializer::readInterval(const char* key)
{
  startObject(key);
  OdGeInterval interval;
  // The presence of each key decides the case. With both keys the interval is bounded on both
  // sides. With only lower it is bounded below, and with only upper it is bounded above. With
  // neither, it stays as default-constructed.
  const bool below = has("lower"), above = has("upper");
  if (below && above)
    interval.set(readDouble("lower"), readDouble("upper"));
  else if (below)
    interval.set(true, readDouble("lower"));
  else if (above)
    interval.set(false, readDouble("upper"));
  endObject();
  return interval;
}

void OdSerializer::writeCurve(const char* key, const OdGeCurve3d& curve)
{
  // The kind-specific fields are wrapped in one object under key, which readCurve3d opens again
  // before reading.
  startObject(key);
  writeCurveFields(*this, curve);
  endObject();
}

OdGeCurve3d* OdDeserializer::readCurve3d(const char* key)
{
  startObject(key);
  OdGeCurve3d* curve = readCurveFields(*this);
  endObject();
  return curve;
}

namespace
{

void writeCurveFields(OdSerializer& out, const OdGeCurve3d& curve)
{
  // The interval is taken before the switch and written after it, so every curve object, composite
  // pieces included, ends with an "interval" key that readCurveFields reads last.
  OdGeInterval interval;
  curve.getInterval(interval);
  switch (curve.type())
  {
  case OdGe::kLineSeg3d:
  {
    const OdGeLineSeg3d& line = static_cast<const OdGeLineSeg3d&>(curve);
    out.writeString("kind", L"LineSeg3d");
    // A line segment is stored as its pointOnLine and the point at parameter 1. Reading builds the
    // segment from these two points, and the recorded interval then restores the parameter range
    // if it differs.
    out.writePoint("point", line.pointOnLine());
    out.writePoint("unitPoint", line.evalPoint(1.0));
    break;
  }
  case OdGe::kCircArc3d:
  {
    const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(curve);
    out.writeString("kind", L"CircArc3d");
    out.writePoint("center", arc.center());
    out.writeVector("normal", arc.normal());
    out.writeVector("refVec", arc.refVec());
    out.writeDouble("radius", arc.radius());
    writeAngles(out, "angles", arc.startAng(), arc.endAng());
    break;
  }
  case OdGe::kEllipArc3d:
  {
    const OdGeEllipArc3d& arc = static_cast<const OdGeEllipArc3d&>(curve);
    out.writeString("kind", L"EllipArc3d");
    out.writePoint("center", arc.center());
    out.writeVector("majorAxis", arc.majorAxis());
    out.writeVector("minorAxis", arc.minorAxis());
    out.writeDouble("majorRadius", arc.majorRadius());
    out.writeDouble("minorRadius", arc.minorRadius());
    writeAngles(out, "angles", arc.startAng(), arc.endAng());
    break;
  }
  case OdGe::kNurbCurve3d:
  {
    const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(curve);
    int degree;
    bool rational, periodic;
    OdGeKnotVector knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    // The rational flag is fetched but not written. The weights array is written as given, and
    // reading passes it to the constructor with degree, knots, points and the periodic flag.
    nurbs.getDefinitionData(degree, rational, periodic, knots, points, weights);
    out.writeString("kind", L"NurbCurve3d");
    out.writeInt("degree", degree);
    out.writeBool("periodic", periodic);
    writeKnots(out, "knots", knots);
    out.writePoints("points", points);
    out.writeDoubles("weights", weights.getPtr(), weights.size());
    break;
  }
  case OdGe::kPolyline3d:
  {
    const OdGePolyline3d& polyline = static_cast<const OdGePolyline3d&>(curve);
    OdGePoint3dArray points;
    // A polyline is stored as its fit points with one knot each. readCurveFields refuses a record
    // where the two counts differ.
    polyline.getFitPoints(points);
    out.writeString("kind", L"Polyline3d");
    writeKnots(out, "knots", polyline.knots());
    out.writePoints("points", points);
    break;
  }
  case OdGe::kCompositeCrv3d:
  {
    OdGeCurve3dPtrArray pieces;
    // Each piece becomes an object in "curves" carrying its own kind and interval. Pieces of any
    // kind handled here can nest, and a refused piece refuses the whole composite.
    static_cast<const OdGeCompositeCurve3d&>(curve).getCurveList(pieces);
    out.writeString("kind", L"CompositeCurve3d");
    out.startArray("curves");
    for (const auto& piece : pieces)
    {
      out.startObject(nullptr);
      writeCurveFields(out, *piece);
      out.endObject();
    }
    out.endArray();
    break;
  }
  default:
    // refuseKind never returns, so no interval is written for a refused curve.
    refuseKind("curve", int(curve.type()));
  }
  out.writeInterval("interval", interval);
}

OdGeCurve3d* readCurveFields(OdDeserializer& in)
{
  const OdString kind = in.readString("kind");
  // The curve is held by unique_ptr until the end, so it is deleted if reading the interval or
  // setting it throws.
  std::unique_ptr<OdGeCurve3d> curve;
  if (kind == L"LineSeg3d")
  {
    OdGePoint3d point = in.readPoint3d("point");
    OdGePoint3d unitPoint = in.readPoint3d("unitPoint");
    curve.reset(built([&] { return new OdGeLineSeg3d(point, unitPoint); }));
  }
  else if (kind == L"CircArc3d")
  {
    OdGePoint3d center = in.readPoint3d("center");
    OdGeVector3d normal = in.readVector("normal"), refVec = in.readVector("refVec");
    double radius = in.readDouble("radius"), start, end;
    readAngles(in, "angles", start, end);
    curve.reset(built([&] { return new OdGeCircArc3d(center, normal, refVec, radius, start, end); }));
  }
  else if (kind == L"EllipArc3d")
  {
    OdGePoint3d center = in.readPoint3d("center");
    OdGeVector3d major = in.readVector("majorAxis"), minor = in.readVector("minorAxis");
    double majorRadius = in.readDouble("majorRadius"), minorRadius = in.readDouble("minorRadius"), start, end;
    readAngles(in, "angles", start, end);
    curve.reset(built([&] { return new OdGeEllipArc3d(center, major, minor, majorRadius, minorRadius, start, end); }));
  }
  else if (kind == L"NurbCurve3d")
  {
    OdInt64 degree = in.readInt("degree");
    bool periodic = in.readBool("periodic");
    OdGeKnotVector knots = readKnots(in, "knots");
    OdGePoint3dArray points = in.readPoints3d("points");
    OdGeDoubleArray weights = in.readDoubles("weights");
    // The degree is checked only after all fields are read, and the range 1 to 64 keeps the int
    // cast below exact. For example, a degree of 0 or 65 throws before the curve is built.
    if (degree < 1 || degree > 64)
      throw OdError(eInvalidInput, OdString(L"replay data: a NURBS degree out of range"));
    curve.reset(built([&] { return new OdGeNurbCurve3d(int(degree), knots, points, weights, periodic); }));
  }
  else if (kind == L"Polyline3d")
  {
    OdGeKnotVector knots = readKnots(in, "knots");
    OdGePoint3dArray points = in.readPoints3d("points");
    // One knot per point is required. For example, 3 points with 4 knots throws before
    // construction.
    if (knots.length() != int(points.size()))
      throw OdError(eInvalidInput, OdString(L"replay data: a polyline needs one knot per point"));
    curve.reset(built([&] { return new OdGePolyline3d(knots, points); }));
  }
  else if (kind == L"CompositeCurve3d")
  {
    unsigned count = in.startArray("curves");
    OdGeCurve3dPtrArray pieces;
    for (unsigned i = 0; i < count; ++i)
    {
      in.startObject(nullptr);
      // Each piece goes into an OdSharedPtr as soon as it is read, so the pieces already read are
      // released if a later piece throws.
      pieces.append(OdSharedPtr<OdGeCurve3d>(readCurveFields(in)));
      in.endObject();
    }
    in.endArray();
    curve.reset(built([&] { return new OdGeCompositeCurve3d(pieces); }));
  }
  else
    refuseName(kind);
  // The recorded interval is read after the kind-specific fields, in the order writeCurveFields
  // wrote them.
  OdGeInterval interval = in.readInterval("interval"), own;
  curve->getInterval(own);
  // The recorded interval is applied only when it is bounded and differs at either end from the
  // one the constructor gave. Otherwise the curve keeps its own range. A refusal by setInterval
  // becomes damaged data through built.
  if (interval.isBounded() && (!own.isEqualAtLower(interval.lowerBound()) || !own.isEqualAtUpper(interval.upperBound())))
    built([&] { return curve->setInterval(interval); });
  return curve.release();
}

}  // namespace

void OdSerializer::writeCurve(const char* key, const OdGeCurve2d& curve)
{
  // Only NURBS parametric curves can be recorded. A parametric curve of any other type throws, and
  // so does the whole record of the loop holding it.
  if (curve.type() != OdGe::kNurbCurve2d)
    refuseKind("parametric curve", int(curve.type()));
  const OdGeNurbCurve2d& nurbs = static_cast<const OdGeNurbCurve2d&>(curve);
  int degree;
  bool rational, periodic;
  OdGeKnotVector knots;
  OdGePoint2dArray points;
  OdGeDoubleArray weights;
  // As for 3D NURBS curves, the rational flag is not written, and the interval follows the
  // definition data inside the same object.
  nurbs.getDefinitionData(degree, rational, periodic, knots, points, weights);
  OdGeInterval interval;
  curve.getInterval(interval);
  startObject(key);
  writeString("kind", L"NurbCurve2d");
  writeInt("degree", degree);
  writeBool("periodic", periodic);
  writeKnots(*this, "knots", knots);
  writePoints("points", points);
  writeDoubles("weights", weights.getPtr(), weights.size());
  writeInterval("interval", interval);
  endObject();
}

OdGeCurve2d* OdDeserializer::readCurve2d(const char* key)
{
  startObject(key);
  const OdString kind = readString("kind");
  if (kind != L"NurbCurve2d")
    refuseName(kind);
  OdInt64 degree = readInt("degree");
  bool periodic = readBool("periodic");
  OdGeKnotVector knots = readKnots(*this, "knots");
  OdGePoint2dArray points = readPoints2d("points");
  OdGeDoubleArray weights = readDoubles("weights");
  // This check uses the same 1 to 64 degree range as the 3D reader.
  if (degree < 1 || degree > 64)
    throw OdError(eInvalidInput, OdString(L"replay data: a NURBS degree out of range"));
  std::unique_ptr<OdGeNurbCurve2d> curve(
      built([&] { return new OdGeNurbCurve2d(int(degree), knots, points, weights, periodic); }));
  // The interval sits inside the curve object, so it is read before endObject. It is applied under
  // the same rule as for 3D curves: only when bounded and different at an end.
  OdGeInterval interval = readInterval("interval"), own;
  curve->getInterval(own);
  if (interval.isBounded() && (!own.isEqualAtLower(interval.lowerBound()) || !own.isEqualAtUpper(interval.upperBound())))
    built([&] { return curve->setInterval(interval); });
  endObject();
  return curve.release();
}

void OdSerializer::writeSurface(const char* key, const OdGeSurface& surface)
{
  startObject(key);
  // Each branch writes a "kind" string and the data that kind's constructor takes on reading.
  // After the switch, the "reversed" flag is written for every kind.
  switch (surface.type())
  {
  case OdGe::kPlane:
  {
    OdGePoint3d origin;
    OdGeVector3d u, v;
    // A plane is stored as its coordinate system, origin and two axes, plus its envelope in u and
    // v. The reader builds the plane from the axes and then sets the envelope.
    static_cast<const OdGePlane&>(surface).getCoordSystem(origin, u, v);
    writeString("kind", L"Plane");
    writePoint("origin", origin);
    writeVector("uAxis", u);
    writeVector("vAxis", v);
    OdGeInterval envU, envV;
    surface.getEnvelope(envU, envV);
    writeInterval("envelopeU", envU);
    writeInterval("envelopeV", envV);
    break;
  }
  case OdGe::kCylinder:
  {
    const OdGeCylinder& cylinder = static_cast<const OdGeCylinder&>(surface);
    OdGeInterval height;
    double start, end;
    cylinder.getHeight(height);
    cylinder.getAngles(start, end);
    writeString("kind", L"Cylinder");
    writeDouble("radius", cylinder.radius());
    writePoint("origin", cylinder.origin());
    writeVector("axis", cylinder.axisOfSymmetry());
    writeVector("refAxis", cylinder.refAxis());
    writeInterval("height", height);
    writeAngles(*this, "angles", start, end);
    break;
  }
  case OdGe::kEllipCylinder:
  {
    const OdGeEllipCylinder& cylinder = static_cast<const OdGeEllipCylinder&>(surface);
    OdGeInterval height;
    double start, end;
    cylinder.getHeight(height);
    cylinder.getAngles(start, end);
    writeString("kind", L"EllipCylinder");
    writeDouble("minorRadius", cylinder.minorRadius());
    writeDouble("majorRadius", cylinder.majorRadius());
    writePoint("origin", cylinder.origin());
    writeVector("axis", cylinder.axisOfSymmetry());
    writeVector("majorAxis", cylinder.majorAxis());
    writeInterval("height", height);
    writeAngles(*this, "angles", start, end);
    break;
  }
  case OdGe::kCone:
  {
    const OdGeCone& cone = static_cast<const OdGeCone&>(surface);
    OdGeInterval height;
    double cosine, sine, start, end;
    // A cone's half angle is stored as its cosine and sine pair, the form the reading constructor
    // takes, so no angle is recomputed from them.
    cone.getHalfAngle(cosine, sine);
    cone.getHeight(height);
    cone.getAngles(start, end);
    writeString("kind", L"Cone");
    writeDouble("cos", cosine);
    writeDouble("sin", sine);
    writePoint("baseOrigin", cone.baseCenter());
    writeDouble("baseRadius", cone.baseRadius());
    writeVector("axis", cone.axisOfSymmetry());
    writeVector("refAxis", cone.refAxis());
    writeInterval("height", height);
    writeAngles(*this, "angles", start, end);
    break;
  }
  case OdGe::kEllipCone:
  {
    const OdGeEllipCone& cone = static_cast<const OdGeEllipCone&>(surface);
    OdGeInterval height;
    double cosine, sine, start, end;
    cone.getHalfAngle(cosine, sine);
    cone.getHeight(height);
    cone.getAngles(start, end);
    writeString("kind", L"EllipCone");
    writeDouble("cos", cosine);
    writeDouble("sin", sine);
    writePoint("baseOrigin", cone.baseCenter());
    writeDouble("minorRadius", cone.minorRadius());
    writeDouble("majorRadius", cone.majorRadius());
    writeVector("axis", cone.axisOfSymmetry());
    writeVector("majorAxis", cone.majorAxis());
    writeInterval("height", height);
    writeAngles(*this, "angles", start, end);
    break;
  }
  case OdGe::kSphere:
  {
    const OdGeSphere& sphere = static_cast<const OdGeSphere&>(surface);
    double u0, u1, v0, v1;
    sphere.getAnglesInU(u0, u1);
    sphere.getAnglesInV(v0, v1);
    writeString("kind", L"Sphere");
    writeDouble("radius", sphere.radius());
    writePoint("center", sphere.center());
    writeVector("northAxis", sphere.northAxis());
    writeVector("refAxis", sphere.refAxis());
    writeAngles(*this, "anglesU", u0, u1);
    writeAngles(*this, "anglesV", v0, v1);
    break;
  }
  case OdGe::kTorus:
  {
    const OdGeTorus& torus = static_cast<const OdGeTorus&>(surface);
    double u0, u1, v0, v1;
    torus.getAnglesInU(u0, u1);
    torus.getAnglesInV(v0, v1);
    writeString("kind", L"Torus");
    writeDouble("majorRadius", torus.majorRadius());
    writeDouble("minorRadius", torus.minorRadius());
    writePoint("center", torus.center());
    writeVector("axis", torus.axisOfSymmetry());
    writeVector("refAxis", torus.refAxis());
    writeAngles(*this, "anglesU", u0, u1);
    writeAngles(*this, "anglesV", v0, v1);
    break;
  }
  case OdGe::kNurbSurface:
  {
    int degreeU, degreeV, propsU, propsV, numU, numV;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    OdGeKnotVector uKnots, vKnots;
    // A NURBS surface is written with its degrees, property flags, control point counts, points,
    // weights and both knot vectors. All of these go to the constructor on reading.
    static_cast<const OdGeNurbSurface&>(surface).getDefinition(degreeU, degreeV, propsU, propsV, numU, numV, points,
                                                                weights, uKnots, vKnots);
    writeString("kind", L"NurbSurface");
    writeInt("degreeU", degreeU);
    writeInt("degreeV", degreeV);
    writeInt("propsU", propsU);
    writeInt("propsV", propsV);
    writeInt("numU", numU);
    writeInt("numV", numV);
    writePoints("points", points);
    writeDoubles("weights", weights.getPtr(), weights.size());
    writeKnots(*this, "knotsU", uKnots);
    writeKnots(*this, "knotsV", vKnots);
    break;
  }
  default:
    refuseKind("surface", int(surface.type()));
  }
  // The normal direction is written separately from the defining data, as constructors may give
  // either direction.
  writeBool("reversed", surface.isNormalReversed());
  endObject();
}

OdGeSurface* OdDeserializer::readSurface(const char* key)
{
  startObject(key);
  const OdString kind = readString("kind");
  std::unique_ptr<OdGeSurface> surface;
  // The surface is held by unique_ptr until returned, so any later throw deletes it.
  if (kind == L"Plane")
  {
    OdGePoint3d origin = readPoint3d("origin");
    OdGeVector3d u = readVector("uAxis"), v = readVector("vAxis");
    OdGeInterval envU = readInterval("envelopeU"), envV = readInterval("envelopeV");
    surface.reset(built([&] { return new OdGePlane(origin, u, v); }));
    // The envelope is set only when at least one of its four bounds was recorded. A fully
    // unbounded envelope leaves the constructed plane as it is.
    if (envU.isBoundedBelow() || envU.isBoundedAbove() || envV.isBoundedBelow() || envV.isBoundedAbove())
      built([&] { return surface->setEnvelope(envU, envV); });
  }
  else if (kind == L"Cylinder")
  {
    double radius = readDouble("radius"), start, end;
    OdGePoint3d origin = readPoint3d("origin");
    OdGeVector3d axis = readVector("axis"), ref = readVector("refAxis");
    OdGeInterval height = readInterval("height");
    readAngles(*this, "angles", start, end);
    surface.reset(built([&] { return new OdGeCylinder(radius, origin, axis, ref, height, start, end); }));
  }
  else if (kind == L"EllipCylinder")
  {
    double minor = readDouble("minorRadius"), major = readDouble("majorRadius"), start, end;
    OdGePoint3d origin = readPoint3d("origin");
    OdGeVector3d axis = readVector("axis"), majorAxis = readVector("majorAxis");
    OdGeInterval height = readInterval("height");
    readAngles(*this, "angles", start, end);
    surface.reset(
        built([&] { return new OdGeEllipCylinder(minor, major, origin, axis, majorAxis, height, start, end); }));
  }
  else if (kind == L"Cone")
  {
    double cosine = readDouble("cos"), sine = readDouble("sin"), start, end;
    OdGePoint3d base = readPoint3d("baseOrigin");
    double radius = readDouble("baseRadius");
    OdGeVector3d axis = readVector("axis"), ref = readVector("refAxis");
    OdGeInterval height = readInterval("height");
    readAngles(*this, "angles", start, end);
    surface.reset(built([&] { return new OdGeCone(cosine, sine, base, radius, axis, ref, height, start, end); }));
  }
  else if (kind == L"EllipCone")
  {
    double cosine = readDouble("cos"), sine = readDouble("sin"), start, end;
    OdGePoint3d base = readPoint3d("baseOrigin");
    double minor = readDouble("minorRadius"), major = readDouble("majorRadius");
    OdGeVector3d axis = readVector("axis"), majorAxis = readVector("majorAxis");
    OdGeInterval height = readInterval("height");
    readAngles(*this, "angles", start, end);
    surface.reset(built(
        [&] { return new OdGeEllipCone(cosine, sine, base, minor, major, axis, majorAxis, height, start, end); }));
  }
  else if (kind == L"Sphere")
  {
    double radius = readDouble("radius"), u0, u1, v0, v1;
    OdGePoint3d center = readPoint3d("center");
    OdGeVector3d north = readVector("northAxis"), ref = readVector("refAxis");
    readAngles(*this, "anglesU", u0, u1);
    readAngles(*this, "anglesV", v0, v1);
    surface.reset(built([&] { return new OdGeSphere(radius, center, north, ref, u0, u1, v0, v1); }));
  }
  else if (kind == L"Torus")
  {
    double major = readDouble("majorRadius"), minor = readDouble("minorRadius"), u0, u1, v0, v1;
    OdGePoint3d center = readPoint3d("center");
    OdGeVector3d axis = readVector("axis"), ref = readVector("refAxis");
    readAngles(*this, "anglesU", u0, u1);
    readAngles(*this, "anglesV", v0, v1);
    surface.reset(built([&] { return new OdGeTorus(major, minor, center, axis, ref, u0, u1, v0, v1); }));
  }
  else if (kind == L"NurbSurface")
  {
    OdInt64 degreeU = readInt("degreeU"), degreeV = readInt("degreeV"), propsU = readInt("propsU"),
            propsV = readInt("propsV"), numU = readInt("numU"), numV = readInt("numV");
    OdGePoint3dArray points = readPoints3d("points");
    OdGeDoubleArray weights = readDoubles("weights");
    OdGeKnotVector uKnots = readKnots(*this, "knotsU"), vKnots = readKnots(*this, "knotsV");
    // Each count must lie between 0 and 16777215, so that int casts are exact. With both counts
    // below 2^24, their product fits well within 64 bits.
    auto small = [](OdInt64 n) { return n >= 0 && n <= 0xFFFFFF; };
    // The control point grid must match the points read. For example, numU 3 and numV 4 need
    // exactly 12 points, and 11 or 13 throw before construction.
    if (!small(degreeU) || !small(degreeV) || !small(propsU) || !small(propsV) || !small(numU) || !small(numV) ||
        OdUInt64(numU) * OdUInt64(numV) != points.size())
      throw OdError(eInvalidInput, OdString(L"replay data: NURBS surface sizes that do not fit its points"));
    surface.reset(built([&] {
      return new OdGeNurbSurface(int(degreeU), int(degreeV), int(propsU), int(propsV), int(numU), int(numV), points,
                                 weights, uKnots, vKnots);
    }));
  }
  else
    refuseName(kind);
  // The recorded normal direction is compared with the one the constructor produced, and the
  // normal is reversed only when they differ. This way, writing and reading again give the same
  // flag.
  if (readBool("reversed") != surface->isNormalReversed())
    surface->reverseNormal();
  // The object is closed only after "reversed" is read, matching the order writeSurface wrote it
  // in.
  endObject();
  return surface.release();
}
