// OdBrepBuilderFiller: fills a brep builder from the Br view of a body, with colours and materials from a helper.
#ifndef OD_BREP_BUILDER_FILLER_H
#define OD_BREP_BUILDER_FILLER_H

#include "BrBrep.h"
#include "BrEdge.h"
#include "BrFace.h"
#include "BrepBuilder.h"
#include "CmColorBase.h"
#include "GiMaterial.h"
#include "OdResult.h"
#include "SmartPtr.h"

class OdDbStub;

// Kinds of source and destination brep and the option flags of a fill.
class OdBrepBuilderFillerParams
{
public:
  // The kinds this system fills between: the drawing's ACIS bodies and the B-rep modeler's bodies.
  enum BrepType
  {
    kBrepUnknown = 0,
    kBrepAcisDwg = 2,
    kBrepMd = 5
  };
  // Flag bits that callers pass; the fill keeps them for the helper and the builder's own use.
  enum Flags
  {
    kSkipNullSurfaces = 0x200,
    kSkipWireEdges = 0x400,
    kKeepEdgeColors = 0x800
  };

  OdBrepBuilderFillerParams& setupFor(int sourceType, int destinationType);
  OdBrepBuilderFillerParams& setupFor(int sourceType, OdRxObject* pSourceDb, int destinationType,
                                      OdRxObject* pDestinationDb);
  int sourceBrepType() const { return m_source; }
  int destinationBrepType() const { return m_destination; }
  OdRxObject* sourceDatabase() const { return m_pSourceDb; }
  OdRxObject* destinationDatabase() const { return m_pDestinationDb; }
  OdUInt32 flags() const { return m_flags; }
  void setFlag(OdUInt32 bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
  bool isFlagSet(OdUInt32 bit) const { return (m_flags & bit) != 0; }

private:
  int m_source = kBrepUnknown;
  int m_destination = kBrepUnknown;
  OdRxObject* m_pSourceDb = nullptr;
  OdRxObject* m_pDestinationDb = nullptr;
  OdUInt32 m_flags = 0;
};

// Where a fill takes the colours and materials of faces and edges from.
class OdIMaterialAndColorHelper
{
public:
  virtual ~OdIMaterialAndColorHelper() = default;
  // Before a fill; a non-zero answer stops it.
  virtual OdResult init(const OdBrepBuilderFillerParams& params) = 0;
  // The material, its mapping (hasMapper set when the face has its own), the colour (hasColor set when there is
  // one) of a face.
  virtual OdResult getFaceVisualInfo(const OdBrFace& face, OdDbStub*& material, OdGiMapper& mapper, bool& hasMapper,
                                     OdCmEntityColor& color, bool& hasColor) = 0;
  virtual OdResult getEdgeColor(const OdBrEdge& edge, OdCmEntityColor& color, bool& hasColor) = 0;
  virtual void convertColor(OdCmEntityColor& color) = 0;
  virtual OdDbStub* findMaterialInUserCache(OdUInt64 materialId) = 0;
  virtual void addMaterialToUserCache(OdUInt64 materialId, OdDbStub* material) = 0;
};

// The helper that copies what the source body carries: face and edge colours, face materials and mappings.
class OdBaseMaterialAndColorHelper : public OdIMaterialAndColorHelper
{
public:
  explicit OdBaseMaterialAndColorHelper(OdDbStub* defaultMaterial = nullptr) : m_pDefaultMaterial(defaultMaterial) {}
  OdResult init(const OdBrepBuilderFillerParams& params) override;
  OdResult getFaceVisualInfo(const OdBrFace& face, OdDbStub*& material, OdGiMapper& mapper, bool& hasMapper,
                             OdCmEntityColor& color, bool& hasColor) override;
  OdResult getEdgeColor(const OdBrEdge& edge, OdCmEntityColor& color, bool& hasColor) override;
  void convertColor(OdCmEntityColor& color) override {}
  OdDbStub* findMaterialInUserCache(OdUInt64 materialId) override;
  void addMaterialToUserCache(OdUInt64 materialId, OdDbStub* material) override;

  // The colour the source face or edge carries; false without one (color unchanged).
  bool getSourceFaceColor(const OdBrFace& face, OdCmEntityColor& color) const;
  bool getSourceEdgeColor(const OdBrEdge& edge, OdCmEntityColor& color) const;

protected:
  OdDbStub* m_pDefaultMaterial;
  // A reference-counted object an earlier fill left (given back at the next preparation).
  OdRxObjectPtr m_pFillState;
  OdArray<std::pair<OdUInt64, OdDbStub*>> m_materialCache;
};

// Fills a builder with the faces, loops, edges and vertices of the Br view, geometry copied in the body's own
// coordinates (the view's transformation is not applied). Answers a code and never throws: 5 for a body without
// data or a face or edge without geometry, the helper's answer when its preparation fails, the code of an OdError
// the builder raises.
class OdBrepBuilderFiller
{
public:
  OdBrepBuilderFillerParams& params() { return m_params; }
  const OdBrepBuilderFillerParams& params() const { return m_params; }
  OdResult initFrom(OdBrepBuilder& builder, const OdBrBrep& brep, OdIMaterialAndColorHelper* pHelper = nullptr);

private:
  OdBrepBuilderFillerParams m_params;
};

#endif
