// Building modeler bodies through OdBrepBuilder, and the object its finish gives.
#pragma once

#include "BrepBuilder.h"
#include "BrepType.h"
#include "Ge/GeTol.h"
#include "MdTopology.h"
#include "RxObject.h"

#include <memory>

// What a modeler builder's finish gives: the new body, owned until it is taken out.
class OdMdBodyHolder : public OdRxObject
{
  ODRX_DECLARE_MEMBERS(OdMdBodyHolder);

public:
  static OdSmartPtr<OdMdBodyHolder> create(std::unique_ptr<OdMdBody> body);
  OdMdBody* body() const { return m_body.get(); }
  // The body; the holder no longer owns it.
  OdMdBody* releaseBody() { return m_body.release(); }

private:
  std::unique_ptr<OdMdBody> m_body;
};
typedef OdSmartPtr<OdMdBodyHolder> OdMdBodyHolderPtr;

// Puts the builder's colours and materials on the body as attributes. Its three switches are the caller's
// (recorded, passed on; every switch setting keeps colours and materials).
class OdMdAttribSetter
{
public:
  OdMdAttribSetter(bool first, bool second, bool third) : m_switches{first, second, third} {}
  virtual ~OdMdAttribSetter() = default;
  bool switchAt(int i) const { return m_switches[i]; }
  virtual void setFaceColor(OdMdFace& face, const OdCmEntityColor& color);
  virtual void setEdgeColor(OdMdEdge& edge, const OdCmEntityColor& color);
  virtual void setFaceMaterial(OdMdFace& face, OdDbStub* material);

private:
  bool m_switches[3];
};

namespace OdMdBrepBuilderHelpers
{
  // A new setter (the caller owns it).
  OdMdAttribSetter* createDwgAttribSetter(bool first, bool second, bool third);
  // Gives the builder an implementation that makes an OdMdBody: edge ends within tol.equalPoint() of each other
  // (or given as one vertex) share a vertex; the setter, when given, must outlive the build. The flag is passed on.
  // Answers 0.
  OdResult initMDBrepBuilder(OdBrepBuilder& builder, BrepType type, OdMdAttribSetter* pSetter, bool flag,
                             const OdGeTol& tol);
}
