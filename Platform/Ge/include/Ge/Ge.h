// Enumerations of the geometry library: entity kinds, error conditions, NURBS properties.
#pragma once

namespace OdGe
{
  // Entity kinds as the platform numbers them; callers compare with these values.
  enum EntityId
  {
    // Values are explicit and run without gaps from 0 to 80; any switch or lookup keyed on them
    // must allow for the jump before the last member.
    kEntity2d = 0,
    kEntity3d = 1,
    kPointEnt2d = 2,
    kPointEnt3d = 3,
    kPosition2d = 4,
    kPosition3d = 5,
    kPointOnCurve2d = 6,
    kPointOnCurve3d = 7,
    kPointOnSurface = 8,
    kBoundedPlane = 9,
    kCircArc2d = 10,
    kCircArc3d = 11,
    kConic2d = 12,
    kConic3d = 13,
    kCurve2d = 14,
    kCurve3d = 15,
    kEllipArc2d = 16,
    kEllipArc3d = 17,
    kLine2d = 18,
    kLine3d = 19,
    kLinearEnt2d = 20,
    kLinearEnt3d = 21,
    kLineSeg2d = 22,
    kLineSeg3d = 23,
    kPlanarEnt = 24,
    kPlane = 25,
    kRay2d = 26,
    kRay3d = 27,
    kSurface = 28,
    kSphere = 29,
    kCylinder = 30,
    kTorus = 31,
    kCone = 32,
    kSplineEnt2d = 33,
    kPolyline2d = 34,
    kAugPolyline2d = 35,
    kNurbCurve2d = 36,
    kDSpline2d = 37,
    kCubicSplineCurve2d = 38,
    kSplineEnt3d = 39,
    kPolyline3d = 40,
    kAugPolyline3d = 41,
    kNurbCurve3d = 42,
    kDSpline3d = 43,
    kCubicSplineCurve3d = 44,
    kTrimmedCrv2d = 45,
    kCompositeCrv2d = 46,
    kCompositeCrv3d = 47,
    kExternalSurface = 48,
    kNurbSurface = 49,
    kTrimmedSurface = 50,
    kOffsetSurface = 51,
    kEnvelope2d = 52,
    kCurveBoundedSurface = 53,
    kExternalCurve3d = 54,
    kExternalCurve2d = 55,
    kSurfaceCurve2dTo3d = 56,
    kSurfaceCurve3dTo2d = 57,
    kExternalBoundedSurface = 58,
    kCurveCurveInt2d = 59,
    kCurveCurveInt3d = 60,
    kBoundBlock2d = 61,
    kBoundBlock3d = 62,
    kOffsetCurve2d = 63,
    kOffsetCurve3d = 64,
    kPolynomCurve3d = 65,
    kBezierCurve3d = 66,
    kObject = 67,
    kFitData3d = 68,
    kHatch = 69,
    kTrimmedCurve2d = 70,
    kTrimmedCurve3d = 71,
    kCurveSampleData = 72,
    kEllipCone = 73,
    kEllipCylinder = 74,
    kIntervalBoundBlock = 75,
    kClipBoundary2d = 76,
    kExternalObject = 77,
    kCurveSurfaceInt = 78,
    kSurfaceSurfaceInt = 79,
    kHelix = 80,
    // kEdgeCurve is 85, not 81, so the largest value is 85 while there are 82 members; an array
    // sized by member count and indexed by value would be too short.
    kEdgeCurve = 85
  };

  enum ErrorCondition
  {
    // kOk is the only zero value, so any nonzero result is one of the other conditions, numbered 1
    // to 14 without gaps.
    kOk = 0,
    k0This = 1,
    k0Arg1 = 2,
    k0Arg2 = 3,
    kPerpendicularArg1Arg2 = 4,
    kEqualArg1Arg2 = 5,
    kEqualArg1Arg3 = 6,
    kEqualArg2Arg3 = 7,
    kLinearlyDependentArg1Arg2Arg3 = 8,
    kArg1TooBig = 9,
    kArg1OnThis = 10,
    kArg1InsideThis = 11,
    kNonCoplanarGeometry = 12,
    kDegenerateGeometry = 13,
    kSingularPoint = 14
  };

  // Boolean operations of the modeller.
  enum BooleanType
  {
    // Zero-based and consecutive, so these values can index a three-entry table directly.
    kUnion = 0,
    kSubtract = 1,
    kCommon = 2
  };

  // Properties of a NURBS surface in one parameter direction; the pole bits are the singularity answers.
  enum NurbSurfaceProperties
  {
    // Each value is a distinct power of two, so properties combine with bitwise OR and are tested
    // with AND; for example kClosed | kPeriodic | kRational gives 0x0E.
    kOpen = 0x01,
    kClosed = 0x02,
    kPeriodic = 0x04,
    kRational = 0x08,
    kNoPoles = 0x10,
    kPoleAtMin = 0x20,
    kPoleAtMax = 0x40,
    // kPoleAtBoth has its own bit: kPoleAtMin | kPoleAtMax is 0x60, not 0x80, so testing this bit
    // does not match a value holding only the other two pole bits.
    kPoleAtBoth = 0x80
  };
}
