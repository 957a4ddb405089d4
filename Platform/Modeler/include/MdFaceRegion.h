// A face's region of its surface's parameters, for work kept to the face (silhouettes), and the edge operations
// such work asks for.
#pragma once

#include "Ge/GeSilhouetteBuilder.h"
#include "MdTopology.h"

#include <memory>

// Tells the parameter points inside the face's loops (on them included) from those outside; a face without loops
// holds its whole surface. Made once per face: the loops are laid out when first asked.
class OdMdFaceRegion : public OdGeUvRegion
{
public:
  explicit OdMdFaceRegion(const OdMdFace* pFace);
  ~OdMdFaceRegion() override;
  bool contains(const OdGePoint2d& uv) const override;

private:
  struct Impl;
  const OdMdFace* m_pFace;
  mutable std::unique_ptr<Impl> m_pImpl;
};

class OdMdEdgeExt
{
public:
  explicit OdMdEdgeExt(OdMdEdge* pEdge) : m_pEdge(pEdge) {}
  // Fixes the edge's curve as it is, so that later work does not refine (re-approximate) it. Edges here keep
  // their exact curves and are never refined, so nothing changes.
  void removeRefinability();

private:
  OdMdEdge* m_pEdge;
};
