// Volume and area of modeler bodies, measured by OpenCASCADE, and the closed shells and chained loops of a solid.
#pragma once

#include "MdOcc.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gtest/gtest.h>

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

// Every shell closed, and within each loop every coedge ending where the next starts.
inline void expectClosedShellsAndChainedLoops(const OdMdBody& b)
{
  for (const OdMdShell* s : b.getShells())
    EXPECT_TRUE(s->isClosed());
  for (const OdMdFace* f : b.getFaces())
    for (const OdMdLoop* l : f->getLoops())
      for (unsigned i = 0; i < l->coedges().size(); ++i)
        EXPECT_EQ(l->coedges()[i]->endVertex(), l->coedges()[(i + 1) % l->coedges().size()]->startVertex());
}
