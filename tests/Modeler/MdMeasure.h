// Volume and area of modeler bodies, measured by OpenCASCADE.
#pragma once

#include "MdOcc.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

inline double volumeOf(const OdMdBody& b)
{
  GProp_GProps p;
  BRepGProp::VolumeProperties(mdBodyToOcc(b), p, 1e-9);
  return p.Mass();
}

inline double areaOf(const OdMdBody& b)
{
  GProp_GProps p;
  BRepGProp::SurfaceProperties(mdBodyToOcc(b), p, 1e-9);
  return p.Mass();
}
