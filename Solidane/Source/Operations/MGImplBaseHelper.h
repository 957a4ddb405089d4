// Bodies between the drawing's ACIS data and the B-rep modeler: the operand and result transfers, wire bodies of
// curve entities, and the colour helper of both directions.
#ifndef MGIMPL_BASE_HELPER_H
#define MGIMPL_BASE_HELPER_H

#include "BrepBuilderFiller.h"
#include "DbCurve.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3dArray.h"
#include "Ge/GeTol.h"
#include "SolidaneExport.h"

class OdBrBrep;
class OdMdBody;

// Colours of faces and edges as the source carries them, no materials; fills between ACIS (2) and modeler (5)
// bodies only.
class OdBaseColorHelper : public OdBaseMaterialAndColorHelper
{
public:
  OdBaseColorHelper() : OdBaseMaterialAndColorHelper(nullptr) {}
  OdResult init(const OdBrepBuilderFillerParams& params) override;
  OdResult getFaceVisualInfo(const OdBrFace& face, OdDbStub*& material, OdGiMapper& mapper, bool& further,
                             OdCmEntityColor& color, bool& hasColor) override;
};

// An operand seen through its Br view into a new modeler body (kind 2 to kind 5).
struct MdBodyFromBrep
{
  MdBodyFromBrep(const OdBrBrep* pBrep, bool bSolid, bool bUseColorHelper, OdRxObject* pDatabase,
                 const OdGeMatrix3d* pTransform)
    : m_pBrep(pBrep), m_bSolid(bSolid), m_bUseColorHelper(bUseColorHelper), m_pDatabase(pDatabase),
      m_pTransform(pTransform)
  {
  }
  // The new body (the caller owns it) in world coordinates: the brep's transformation, then the extra one.
  // Exported, with the opposite transfer, for hosts that carry bodies through the modeler themselves.
  SOLIDANE_EXPORT OdResult run(OdMdBody*& pBody);

  const OdBrBrep* m_pBrep;
  bool m_bSolid;
  bool m_bUseColorHelper;
  OdRxObject* m_pDatabase;
  bool m_bValidate = false;
  const OdGeMatrix3d* m_pTransform;
  OdInt32 m_flags = 0;
  OdIMaterialAndColorHelper* m_pColorHelper = nullptr;
};

// A result body into a new modeler geometry with ACIS data (kind 5 to kind 2).
struct MdBodyToGeometry
{
  MdBodyToGeometry(OdMdBody* pBody, bool bSolid, const OdGeTol& tol, bool bValidate, OdRxObject* pDatabase)
    : m_pBody(pBody), m_bSolid(bSolid), m_tol(tol), m_bValidate(bValidate), m_pDatabase(pDatabase)
  {
  }
  // An empty body gives a null result and 0.
  SOLIDANE_EXPORT OdResult run(OdRxObjectPtr& result);

  OdMdBody* m_pBody;
  bool m_bSolid;
  OdGeTol m_tol;
  bool m_bValidate;
  OdRxObject* m_pDatabase;
};

// Appends the point unless an equal one (OdGeContext::gTol) is there already.
bool appendUniquePoint(const OdGePoint3d& point, OdGePoint3dArray& points);

// A wire body of a curve entity: polylines of straight pieces as a wire through their distinct points, other
// curves as one edge, split where they cross themselves. 144 when the entity gives no curve or a piece without
// ends.
OdResult createBodyFromCurveEntity(const OdDbCurve* ipCurve, OdMdBody*& pBody);

// A closed wire through the distinct corners of a trace, 3D face or 2D solid (corners 0, 1, 2, 3 of a face;
// 0, 1, 3, 2 of the others); 5 for any other entity.
OdResult createBodyFromOutlineEntity(const OdDbEntity* pEntity, OdMdBody*& pBody);

#endif
