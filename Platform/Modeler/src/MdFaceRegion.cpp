// Face regions classified by OpenCASCADE on the face alone, in the surface's parameters mapped to its own.
#include "MdFaceRegion.h"

#include "GeOccConvert.h"
#include "MdOcc.h"
#include "OdError.h"

#include <BRepTopAdaptor_FClass2d.hxx>
#include <Standard_Failure.hxx>

struct OdMdFaceRegion::Impl
{
  TopoDS_Face face;
  GeOcc::SurfaceMap map;
  std::unique_ptr<BRepTopAdaptor_FClass2d> classifier;
  bool failed = false;
};

OdMdFaceRegion::OdMdFaceRegion(const OdMdFace* pFace) : m_pFace(pFace) {}

OdMdFaceRegion::~OdMdFaceRegion() = default;

bool OdMdFaceRegion::contains(const OdGePoint2d& uv) const
{
  if (!m_pFace || !m_pFace->surface())
    return false;
  if (m_pFace->getLoops().isEmpty())
    return true;
  if (!m_pImpl)
  {
    m_pImpl.reset(new Impl);
    try
    {
      GeOcc::surfaceToOcc(*m_pFace->surface(), &m_pImpl->map);
      m_pImpl->face = mdFaceToOcc(*m_pFace);
      m_pImpl->classifier.reset(new BRepTopAdaptor_FClass2d(m_pImpl->face, 1e-9));
    }
    catch (const OdError&)
    {
      m_pImpl->failed = true;
    }
    catch (const Standard_Failure&)
    {
      m_pImpl->failed = true;
    }
  }
  // A face OpenCASCADE cannot take is held whole: its silhouettes are drawn rather than lost.
  if (m_pImpl->failed)
    return true;
  OdGePoint2d p = m_pImpl->map.toOcc(uv);
  try
  {
    TopAbs_State state = m_pImpl->classifier->Perform(gp_Pnt2d(p.x, p.y), Standard_True);
    return state == TopAbs_IN || state == TopAbs_ON;
  }
  catch (const Standard_Failure&)
  {
    return true;
  }
}

void OdMdEdgeExt::removeRefinability()
{
  // Edges keep the exact curves they were given; there is no approximation to freeze.
  (void)m_pEdge;
}
