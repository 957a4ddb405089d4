// TessellationParams: the parameter record that the B-rep renderer tessellates and draws bodies with.
#ifndef TESSELLATION_PARAMS_H
#define TESSELLATION_PARAMS_H

#include "OdaCommon.h"

struct TessellationParams
{
  // The flag picks one of two sets of starting values: true for drawing with a facet resolution, false for plain
  // tessellation.
  explicit TessellationParams(bool flag)
    : maxGridLines(10000), maxFacetEdgeLength(flag ? 100000.0 : 0.0), normalTolerance(flag ? 360.0 : 15.0),
      surfaceTolerance(0.0), gridAspectRatio(0.0), auxCount(flag ? 0 : 2), auxFlags(0), facetResolutionEnabled(flag),
      reservedFlag(false), lazyDeviationMode(flag)
  {
  }

  OdUInt32 maxGridLines;
  double maxFacetEdgeLength;
  double normalTolerance;  // degrees
  double surfaceTolerance;
  double gridAspectRatio;
  OdInt16 auxCount;
  OdInt32 auxFlags;
  bool facetResolutionEnabled;
  bool reservedFlag;
  bool lazyDeviationMode;
};

#endif
