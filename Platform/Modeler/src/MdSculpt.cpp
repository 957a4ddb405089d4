// Sculpting on OpenCASCADE: the bounding bodies split each other into cells (BOPAlgo_MakerVolume) and the closed
// cells are joined into one solid, whose faces on one surface are merged again.
#include "MdSculpt.h"

#include "MdOcc.h"
#include "MdSameDomain.h"
#include "MdTestHooks.h"
#include "OdError.h"

#include <BOPAlgo_MakerVolume.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>

#include <algorithm>

OdMdSculpt::~OdMdSculpt() = default;

// The body goes into m_inputs either way, and into m_owned as well only when takeOwnership is set,
// so a body passed without it is not held by m_owned.
void OdMdSculpt::addInputBody(OdMdBody* pBody, bool takeOwnership)
{
  m_inputs.push_back(pBody);
  if (takeOwnership)
    m_owned.emplace_back(pBody);
}

bool OdMdSculpt::run()
{
  MdTestHooks::record("sculpt", {m_settings.tolerance().equalPoint(), m_dbMode ? 1.0 : 0.0, m_validate ? 1.0 : 0.0,
                                 double(m_inputs.size())});
  // A code or body forced by the test hooks ends the run before the inputs are checked, and the
  // run then counts as done only when the forced code is 0.
  if (MdTestHooks::startRun("sculpt", m_error, m_result))
    return m_error == 0;
  // No input, or any null or empty one, is error 2.
  if (m_inputs.empty())
  {
    m_error = 2;
    return false;
  }
  for (const OdMdBody* body : m_inputs)
    if (!body || body->isEmpty())
    {
      m_error = 2;
      return false;
    }
  // A tenth of the equal-point tolerance, never below 1e-7: 1e-3 gives 1e-4, while 1e-10 gives
  // 1e-7.
  const double tol = std::max(m_settings.tolerance().equalPoint() * 0.1, 1e-7);
  return mdRunOccStep(m_error, [&] {
    TopTools_ListOfShape arguments;
    for (const OdMdBody* body : m_inputs)
      arguments.Append(mdBodyToOcc(*body, nullptr, tol));
    BOPAlgo_MakerVolume maker;
    maker.SetArguments(arguments);
    // The arguments are intersected with each other, so their crossing faces bound the cells;
    // internal shapes are left out of them.
    maker.SetIntersect(Standard_True);
    maker.SetAvoidInternalShapes(Standard_True);
    maker.Perform();
    if (maker.HasErrors())
    {
      m_error = 7;
      return false;
    }
    std::vector<TopoDS_Shape> cells;
    for (TopExp_Explorer ex(maker.Shape(), TopAbs_SOLID); ex.More(); ex.Next())
      cells.push_back(ex.Current());
    // A split that closes no cell is error 6, a failed OpenCASCADE step is error 7.
    if (cells.empty())
    {
      m_error = 6;
      return false;
    }
    // The cells are fused into the first one by one; with a single cell no fuse runs.
    TopoDS_Shape solid = cells.front();
    for (size_t i = 1; i < cells.size(); ++i)
    {
      BRepAlgoAPI_Fuse fuse(solid, cells[i]);
      if (!fuse.IsDone() || fuse.HasErrors())
      {
        m_error = 7;
        return false;
      }
      solid = fuse.Shape();
    }
    // The fuse leaves the faces the cells had on one surface apart, and this merges them.
    ShapeUpgrade_UnifySameDomain unify;
    mdUnifySameDomain(unify, solid);
    solid = unify.Shape();
    if (m_validate && !BRepCheck_Analyzer(solid).IsValid())
    {
      m_error = 7;
      return false;
    }
    m_result = mdBodyFromOcc(solid, nullptr, true);
    return true;
  });
}
