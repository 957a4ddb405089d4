// Paper-space viewports and their view extension: the view in world and eye coordinates, zooming.
#include <algorithm>
#include <cmath>

#include "AbstractViewPE.h"
#include "DbBlockTable.h"
#include "DbChecks.h"
#include "DbClassMembers.h"
#include "DbDatabase.h"
#include "DbViewport.h"
#include "GsView.h"
#include "RxObjectImpl.h"

DB_CONS_DEFINE_MEMBERS(OdDbViewport, OdDbEntity)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdAbstractViewPE, OdRxObject)

namespace
{
constexpr size_t kPreviousViews = 10;

using DbChecks::isFinite;
void checkInput(bool valid) { DbChecks::input(valid); }
void checkSize(double size) { DbChecks::size(size); }
}  // namespace

// The view extension of drawing viewports.
class OdDbViewportViewPE : public OdAbstractViewPE
{
public:
  OdGePoint3d target(const OdRxObject* pViewport) const override { return reading(pViewport).m_view.target; }
  OdGeVector3d direction(const OdRxObject* pViewport) const override { return reading(pViewport).m_view.direction; }
  OdGeVector3d upVector(const OdRxObject* pViewport) const override { return reading(pViewport).m_view.up; }
  double fieldWidth(const OdRxObject* pViewport) const override
  {
    const OdDbViewport& vp = reading(pViewport);
    return vp.m_view.height * vp.m_width / vp.m_height;
  }
  double fieldHeight(const OdRxObject* pViewport) const override { return reading(pViewport).m_view.height; }
  bool isPerspective(const OdRxObject* pViewport) const override { return reading(pViewport).m_view.perspective; }

  void setView(OdRxObject* pViewport, const OdGePoint3d& target, const OdGeVector3d& direction,
               const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool isPerspective,
               const OdGeVector2d& viewOffset) const override
  {
    OdDbViewport& vp = writing(pViewport);
    checkInput(std::isfinite(fieldWidth) && std::isfinite(fieldHeight) && fieldWidth >= 0.0 && fieldHeight >= 0.0);
    checkInput(std::isfinite(viewOffset.x) && std::isfinite(viewOffset.y));
    OdDbViewport::View view;
    view.target = target;
    view.direction = direction;
    view.up = upVector;
    view.height = std::max(fieldHeight, fieldWidth * vp.m_height / vp.m_width);
    view.perspective = isPerspective;
    view = OdDbViewport::checkedView(view);
    view.target = view.target + eyeAxes(view) * OdGeVector3d(viewOffset.x, viewOffset.y, 0.0);
    view = OdDbViewport::checkedView(view);
    vp.pushPreviousView();
    vp.m_view = view;
  }

  OdGeMatrix3d worldToEye(const OdRxObject* pViewport) const override
  {
    return eyeToWorld(pViewport).inverse();
  }
  OdGeMatrix3d eyeToWorld(const OdRxObject* pViewport) const override
  {
    const OdDbViewport::View& view = reading(pViewport).m_view;
    OdGeMatrix3d m = eyeAxes(view);
    m.setTranslation(view.target.asVector());
    return m;
  }

  bool zoomExtents(OdRxObject* pViewport, const OdGeBoundBlock3d* pExtents, double coef) const override
  {
    OdDbViewport& vp = writing(pViewport);
    checkInput(std::isfinite(coef) && coef > 0.0);
    OdGeExtents3d box;
    if (pExtents)
      box.set(pExtents->minPoint(), pExtents->maxPoint());
    else
      box = modelSpaceInEye(vp);
    if (!box.isValidExtents())
      return false;
    const OdGeVector3d size = box.diagonal();
    const double tol = OdGeContext::gTol.equalPoint();
    if (size.x <= tol && size.y <= tol)
      return false;
    const OdGePoint3d center = eyeToWorld(&vp) * box.center();
    setView(&vp, center, vp.m_view.direction, vp.m_view.up, size.x * coef, size.y * coef, vp.m_view.perspective,
            OdGeVector2d::kIdentity);
    return true;
  }

private:
  static const OdDbViewport& reading(const OdRxObject* pViewport)
  {
    const auto* vp = dynamic_cast<const OdDbViewport*>(pViewport);
    if (!vp)
      throw OdError_NotThatKindOfClass(pViewport ? pViewport->isA() : nullptr, OdDbViewport::desc());
    vp->assertReadEnabled();
    return *vp;
  }
  static OdDbViewport& writing(OdRxObject* pViewport)
  {
    auto* vp = dynamic_cast<OdDbViewport*>(pViewport);
    if (!vp)
      throw OdError_NotThatKindOfClass(pViewport ? pViewport->isA() : nullptr, OdDbViewport::desc());
    vp->assertWriteEnabled();
    return *vp;
  }

  // Rotation of eye axes into world axes.
  static OdGeMatrix3d eyeAxes(const OdDbViewport::View& view)
  {
    const OdGeVector3d z = view.direction.normal();
    const OdGeVector3d x = view.up.crossProduct(z);
    return OdGeMatrix3d(x, view.up, z, OdGePoint3d::kOrigin);
  }

  // The box around what model space holds, seen in eye coordinates; invalid when nothing there has extents.
  OdGeExtents3d modelSpaceInEye(const OdDbViewport& vp) const
  {
    OdGeExtents3d box;
    OdDbDatabase* db = vp.database();
    if (!db)
      return box;
    const OdGeMatrix3d toEye = worldToEye(&vp);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbObjectPtr object = it->objectId().openObject();
      auto* entity = dynamic_cast<OdDbEntity*>(object.get());
      OdGeExtents3d extents;
      if (entity && entity->getGeomExtents(extents) == eOk)
      {
        extents.transformBy(toEye);
        box.addExt(extents);
      }
    }
    return box;
  }
};

OdDbViewport::OdDbViewport()
{
  // The view extension rides on the class object of the loaded class.
  OdRxClass* cls = desc();
  if (cls && cls->getX(OdAbstractViewPE::desc()).isNull())
    cls->addX(OdAbstractViewPE::desc(), OdRxObjectImpl<OdDbViewportViewPE>::createObject().get());
}

OdDbViewport::View OdDbViewport::checkedView(const View& view)
{
  checkInput(isFinite(view.target) && isFinite(view.direction) && isFinite(view.up) && !view.direction.isZeroLength());
  checkSize(view.height);
  const OdGeVector3d z = view.direction.normal();
  const OdGeVector3d up = view.up - z * view.up.dotProduct(z);
  checkInput(!up.isZeroLength());
  View checked = view;
  checked.up = up.normal();
  return checked;
}

template <class Change>
void OdDbViewport::changeView(Change change)
{
  assertWriteEnabled();
  View view = m_view;
  change(view);
  m_view = checkedView(view);
}

void OdDbViewport::pushPreviousView()
{
  if (m_previous.size() == kPreviousViews)
    m_previous.erase(m_previous.begin());
  m_previous.push_back(m_view);
}

OdGePoint3d OdDbViewport::centerPoint() const
{
  assertReadEnabled();
  return m_center;
}

void OdDbViewport::setCenterPoint(const OdGePoint3d& center)
{
  assertWriteEnabled();
  checkInput(isFinite(center));
  m_center = center;
}

double OdDbViewport::width() const
{
  assertReadEnabled();
  return m_width;
}

void OdDbViewport::setWidth(double width)
{
  assertWriteEnabled();
  checkSize(width);
  m_width = width;
}

double OdDbViewport::height() const
{
  assertReadEnabled();
  return m_height;
}

void OdDbViewport::setHeight(double height)
{
  assertWriteEnabled();
  checkSize(height);
  m_height = height;
}

double OdDbViewport::customScale() const
{
  assertReadEnabled();
  return m_customScale;
}

void OdDbViewport::setCustomScale(double scale)
{
  assertWriteEnabled();
  checkSize(scale);
  m_customScale = scale;
}

OdGePoint3d OdDbViewport::viewTarget() const
{
  assertReadEnabled();
  return m_view.target;
}

void OdDbViewport::setViewTarget(const OdGePoint3d& target)
{
  changeView([&](View& view) { view.target = target; });
}

OdGeVector3d OdDbViewport::viewDirection() const
{
  assertReadEnabled();
  return m_view.direction;
}

void OdDbViewport::setViewDirection(const OdGeVector3d& direction)
{
  changeView([&](View& view) { view.direction = direction; });
}

OdGeVector3d OdDbViewport::viewUp() const
{
  assertReadEnabled();
  return m_view.up;
}

void OdDbViewport::setViewUp(const OdGeVector3d& up)
{
  changeView([&](View& view) { view.up = up; });
}

double OdDbViewport::viewHeight() const
{
  assertReadEnabled();
  return m_view.height;
}

void OdDbViewport::setViewHeight(double height)
{
  assertWriteEnabled();
  checkSize(height);
  m_view.height = height;
}

bool OdDbViewport::isPerspectiveOn() const
{
  assertReadEnabled();
  return m_view.perspective;
}

void OdDbViewport::setPerspectiveOn()
{
  assertWriteEnabled();
  m_view.perspective = true;
}

void OdDbViewport::setPerspectiveOff()
{
  assertWriteEnabled();
  m_view.perspective = false;
}

OdGsView* OdDbViewport::gsView() const
{
  assertReadEnabled();
  return m_pGsView;
}

void OdDbViewport::setGsView(OdGsView* pView)
{
  assertWriteEnabled();
  m_gsViewReference = pView;
  m_pGsView = pView;
}

int OdDbViewport::previousViewCount() const
{
  assertReadEnabled();
  return static_cast<int>(m_previous.size());
}

bool OdDbViewport::restorePreviousView()
{
  assertWriteEnabled();
  if (m_previous.empty())
    return false;
  m_view = m_previous.back();
  m_previous.pop_back();
  return true;
}

OdResult OdDbViewport::getGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  const OdGeVector3d half(m_width / 2.0, m_height / 2.0, 0.0);
  extents.set(m_center - half, m_center + half);
  return eOk;
}

OdResult OdDbViewport::transformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const double scale = xform.getCsXAxis().length();
  const OdGeVector3d x = xform.getCsXAxis(), y = xform.getCsYAxis(), z = xform.getCsZAxis();
  const OdGeTol& tol = OdGeContext::gTol;
  if (!(scale > tol.equalVector()) || !x.isEqualTo(OdGeVector3d(scale, 0.0, 0.0), tol) ||
      !y.isEqualTo(OdGeVector3d(0.0, scale, 0.0), tol) || !z.isEqualTo(OdGeVector3d(0.0, 0.0, scale), tol))
    return eNotApplicable;
  m_center.transformBy(xform);
  m_width *= scale;
  m_height *= scale;
  return eOk;
}

void OdDbViewport::copyFrom(const OdRxObject* pSource)
{
  OdDbEntity::copyFrom(pSource);
  const auto* source = static_cast<const OdDbViewport*>(pSource);
  m_center = source->m_center;
  m_width = source->m_width;
  m_height = source->m_height;
  m_customScale = source->m_customScale;
  m_view = source->m_view;
}
