// OdModelerGeometryNRImpl: the modeler geometry that keeps one body as ACIS data.
#ifndef MODELER_GEOMETRY_NR_IMPL_H
#define MODELER_GEOMETRY_NR_IMPL_H

#include "MaterialResolver.h"
#include "ModelerGeometry.h"

namespace ACIS
{
class Face;
class File;
}
class ABAuditInfoImpl;
class OdDbSolid;

class OdModelerGeometryNRImpl : public OdModelerGeometry
{
public:
  OdModelerGeometryNRImpl() = default;
  ~OdModelerGeometryNRImpl() override;

  OdRxObjectPtr clone() const override;
  bool isEqualTo(const OdRxObject* pOther) const override;

  OdResult in(OdStreamBuf* pStream, int* pTypeVer = nullptr, bool standardSaveFlag = true) override;
  OdResult out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag = true) const override;
  bool brep(OdBrBrep& brep) const override;
  OdResult getEdgeSubentityGeometry(OdArray<OdUInt32> indexes, OdGeCurve3d*& pCurve) const override;
  OdResult setSubentPath(OdBrEntity& entity, OdDbBaseFullSubentPath& path) const override;
  bool setDeviation(double deviation) override;
  bool worldDraw(OdGiCommonDraw* pWd, OdUInt32 geomType, const NumIsolines* pNumIsolines = nullptr) override;
  bool drawSilhouettes(OdGiViewportDraw* pVd) override;
  bool explode(OdArray<OdDbEntityPtr>& entities) const override;
  bool getTransformation(OdGeMatrix3d& xform) const override;
  void transformBy(const OdGeMatrix3d& xform) override;
  void createBox(double xLen, double yLen, double zLen) override;
  void createFrustum(double height, double xRadius, double yRadius, double topXRadius) override;
  void createSphere(double radius) override;
  void createTorus(double majorRadius, double minorRadius) override;
  void createWedge(double xLen, double yLen, double zLen) override;
  OdResult extrude(const OdDbRegion* pRegion, double height, double taperAngle, bool isSolid = true) override;
  OdResult revolve(const OdDbRegion* pRegion, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                   double angleOfRevolution, bool isSolid = true) override;
  void clearColorAttributes() override;
  void clearMaterialAttributes(const OdArray<OdDbSubentId>* pSubents = nullptr) override;
  void clearMaterialMapperAttributes() override;
  MaterialState hasMaterials() const override;
  bool hasColorAttributes() const override;
  OdResult getPlane(OdGePlane& plane) const override;
  bool setMMPerUnit(double mmPerUnit) override;
  bool getMMPerUnit(double& mmPerUnit) const override;
  int bodyType() const override;
  OdResult checkInterference(OdRxObject* pDb, OdModelerGeometry* pOther, bool makeCommonSolid, bool& interferes,
                             OdDb3dSolidPtr& pCommonSolid) override;
  OdResult getRegionProperties(double& area) const override;
  OdResult getPerimeter(double& perimeter) const override;
  OdResult clearBody() override;
  OdResult extrudeAlongPath(const OdDbRegion* pRegion, const OdDbEntity* pPath, double draftAngle,
                            bool isSolid = true) override;
  OdResult imprintEntity(const OdDbEntity* pTool) override;
  OdResult sliceBySurface(OdDbSurface* pSurface, bool getNegHalf, OdDb3dSolidPtr& pNegHalf) override;
  OdResult sliceByPlane(const OdGePlane& plane, bool getNegHalf, OdDb3dSolidPtr& pNegHalf) override;
  OdResult createExtrudedSolid(OdDbEntity* pProfile, const OdGeVector3d& extrusion, OdDbSweepOptions& options,
                               bool isSolid = true) override;
  OdResult createPyramid(double height, int sides, double radius, double topRadius) override;
  OdResult createRevolvedSolid(OdDbEntity* pProfile, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                               double revAngle, double startAngle, OdDbRevolveOptions& options,
                               bool isSolid = true) override;
  OdResult createSweptSolid(OdDbEntity* pProfile, OdDbEntity* pPath, OdDbSweepOptions& options, bool isSolid = true,
                            bool notSupported = false) override;
  OdResult checkProfile(OdDbEntity* pProfile, int sweepType, bool displayErrors) override;
  OdResult checkPath(OdDbEntity* pPath, int sweepType) override;
  OdResult initFromEntity(OdDbEntity* pEntity) override;
  OdResult copySubentity(const OdDbSubentId& subentId, OdDbEntityPtr& pEntity) const override;
  OdResult getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                    const OdGeMatrix3d& viewXform, OdArray<OdDbBaseFullSubentPath>& subentPaths,
                                    const OdArray<OdDbObjectId>* pEntAndInsertStack = nullptr) const override;
  OdResult getGsMarkersAtSubentPath(const OdDbBaseFullSubentPath& subPath,
                                    OdArray<OdGsMarker>& gsMarkers) const override;
  OdDbSubentId reserved84() const override;
  OdResult reserved85() const override;
  bool getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >& curves) const override;
  ACIS::Body* body() const override;
  OdResult setSubentColor(const OdDbSubentId& subentId, const OdCmColor& color) override;
  OdResult getSubentColor(const OdDbSubentId& subentId, OdCmColor& color) const override;
  OdResult setSubentMaterial(const OdDbSubentId& subentId, OdDbObjectId matId) override;
  OdResult getSubentMaterial(const OdDbSubentId& subentId, OdUInt64& matId) const override;
  OdResult setSubentMaterialMapper(const OdDbSubentId& subentId, const OdGeMatrix3d& mx, const OdUInt8& projection,
                                   const OdUInt8& tiling, const OdUInt8& autoTransform) override;
  OdResult getSubentMaterialMapper(const OdDbSubentId& subentId, OdGeMatrix3d& mx, OdUInt8& projection,
                                   OdUInt8& tiling, OdUInt8& autoTransform) const override;
  OdResult sliceByPlaneBothSides(const OdGePlane& plane, OdDbSurfacePtr& pNegHalf, OdDbSurfacePtr& pPosHalf,
                                 bool keepThisBody) override;
  OdResult sliceBySurfaceBothSides(OdDbSurfacePtr pSurface, OdDbSurfacePtr& pNegHalf, OdDbSurfacePtr& pPosHalf,
                                   bool keepThisBody) override;
  OdResult changeFacesDoubleSidedParam(bool isDoubleSided) override;
  OdResult getSingleFaceSurfaceData(int& degreeInU, int& degreeInV, bool& rational, int& numControlPointsInU,
                                    int& numControlPointsInV, OdArray<OdGePoint3d>& controlPoints,
                                    OdArray<double>& weights, OdGeKnotVector& uKnots,
                                    OdGeKnotVector& vKnots) const override;
  OdResult createNurbSurface(int degreeInU, int degreeInV, bool rational, int numControlPointsInU,
                             int numControlPointsInV, const OdArray<OdGePoint3d>& controlPoints,
                             const OdArray<double>& weights, const OdGeKnotVector& uKnots,
                             const OdGeKnotVector& vKnots) override;
  OdResult getSingleFaceFirstInteger(int& value) const override;
  OdResult getSingleFaceSecondInteger(int& value) const override;
  OdResult getSingleFaceThirdInteger(int& value) const override;
  OdResult getSingleFaceFourthInteger(int& value) const override;
  OdResult getSingleFaceFirstDirectionData(OdGeKnotVector& knots) const override;
  OdResult getSingleFaceSecondDirectionData(OdGeKnotVector& knots) const override;
  OdResult getSingleFaceFifthInteger(int& value) const override;
  OdResult getSingleFaceSixthInteger(int& value) const override;
  OdResult getSingleFaceSeventhFlag(bool& value) const override;
  OdResult getSingleFaceEighthFlag(bool& value) const override;
  OdResult getSingleFaceFirstDirectionFlag(bool& value) const override;
  OdResult getSingleFaceSecondDirectionFlag(bool& value) const override;
  OdResult getSingleFaceFirstDirectionValue(double& value) const override;
  OdResult getSingleFaceSecondDirectionValue(double& value) const override;
  OdResult getSingleFaceControlPointFlag(bool& value) const override;
  OdResult getSingleFaceControlPoints(int& numInU, int& numInV, OdArray<OdGePoint3d>& points) const override;
  OdResult getSingleFaceControlPointAt(int i, int j, OdGePoint3d& point, double& weight, bool& flag) const override;
  OdResult setColor(const OdCmColor& color) override;
  OdResult setMaterial(OdDbObjectId materialId) override;
  OdResult setMaterialResolver(const OdMaterialResolver* pResolver) override;
  OdResult setMaterialMapper(const OdGeMatrix3d& mx, OdUInt8& projection, OdUInt8& tiling,
                             OdUInt8& autoTransform) override;
  OdResult createSculptedSolid(OdArray<OdDbEntityPtr>& limitingBodies, const OdArray<OdInt32>& limitingFlags) override;
  OdResult convertToMesh(const MeshFaceterSettings* pSettings, OdArray<OdGePoint3d>& vertices, OdArray<OdInt32>& faces,
                         OdGiFaceData*& pFaceData) override;
  OdResult generateSectionGeometry(SectionGeometryRequest& request, OdDbEntity* pEntity,
                                   bool* pFlag = nullptr) override;
  OdResult reloadWithSourceFile(const OdModelerGeometry* pSource) override;
  OdResult evaluateAttributeIDs(AcisDataType dataType, AcisDataTypeArrFirst arrFirst, const OdDbSubentId& subentId,
                                OdArray<OdUInt32>& ids) const override;
  OdResult convertTo(const OdArray<OdArray<EdgeCurvePair> >& edges, const OdArray<OdGeNurbSurface>& surfaces,
                     const OdArray<OdCmEntityColor>& colors, const OdArray<OdDbStub*>& materials,
                     const OdArray<bool>& hasColor, const OdArray<bool>& hasMaterial, OdDbEntity* pTarget) override;
  OdResult convertTo(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                     const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData, OdArray<bool>& faceHasColor,
                     OdArray<bool>& faceHasMaterial, OdDbEntity* pTarget) override;
  bool forwardToRenderer(void* pArg1, void* pArg2, void* pArg3) override;
  OdResult audit(OdAuditInfo* pAuditInfo, OdRxObject* pOwner) override;
  void setAuditFixOnRead(bool fixOnRead) override;

#define ODMG_DECLARE_RESERVED_RESULT(n) OdResult reserved##n() override;
  ODMG_PURE_RESERVED_RESULT_SLOTS(ODMG_DECLARE_RESERVED_RESULT)
#undef ODMG_DECLARE_RESERVED_RESULT

  // Operations this class adds, positions 165 to 173: the cache protocol and the ACIS data.
  virtual void purgeCacheData();
  virtual bool isNull() const;
  // Takes ownership of the file; null drops the body.
  virtual void setAcisFile(ACIS::File* pFile);
  virtual void setSourceFile(ACIS::File* pFile);
  virtual void enableCache();
  virtual void disableCache(bool clear);
  virtual bool isCacheEnabled() const;
  virtual void setAuditInfo(OdAuditInfo* pAuditInfo);
  virtual OdResult takeResultBodies(OdRxObjectPtr pResult);

  // Moves the other's body into this object; 5 when the other holds none.
  OdResult takeBodyFrom(OdModelerGeometryNRImpl* pOther);
  // The ACIS version of the held data; throws OdError(eInvalidInput) without a body.
  int acisVersion() const;

protected:
  // A new empty ACIS file, or null when none can be made.
  static ACIS::File* newAcisFile();
  // An operation helper's run, once its set-up answered setUp, with the bodies of its result taken over.
  template <class Helper>
  OdResult runHelper(OdResult setUp, Helper& helper)
  {
    if (setUp != eOk)
      return setUp;
    OdRxObjectPtr result;
    if (OdResult res = helper.run(result))
      return res;
    return takeResultBodies(result);
  }

  OdMaterialResolver m_materialResolver;
  OdAuditInfo* m_pAuditInfo = nullptr;
  bool m_bAuditFixOnRead = false;
  ACIS::File* m_pAcisFile = nullptr;
  ACIS::File* m_pSourceFile = nullptr;

protected:
  // The entity for a piece body: a region, a surface or a body by the piece's kind; null when none can be made.
  OdDbEntityPtr entityFromAcisBody(ACIS::File* pFile) const;
  OdResult initFromAcisSolid(OdDb3dSolid* pSolid, bool doubleSided);
  OdResult initFromCurveEntities(const OdArray<OdDbEntity*>& entities, bool flag);
  OdResult initFromSolid2d(OdDbSolid* pSolid);

private:
  // The face, edge or vertex of that type and index over the Br view made in local; false when there is none.
  bool brSubentity(OdBrBrep& local, OdDb::SubentType type, OdGsMarker index, OdBrEntity& entity) const;
  // Drops the body for a new empty file; false when none could be made.
  bool replaceBody();
  // The one face of a body with exactly one face; null otherwise.
  ACIS::Face* singleFace() const;
  OdResult restore(OdStreamBuf* pStream, int* pTypeVer, bool standardSaveFlag, ABAuditInfoImpl& auditRecord);
};

// The normal tolerance in degrees for a drawing deviation in [0.01, 10]; false outside that range.
bool deviationToNormalTolerance(double deviation, double& normalTolerance);

// The curve entity for a Ge curve (OdDbCurve::createFromOdGeCurve); null for none.
OdDbEntityPtr curveEntityFromGeCurve(const OdGeCurve3d* pCurve);

// Whole-body attributes of an ACIS file, for the geometry's setters and the stream creator; nothing for a null file,
// exceptions swallowed. A colour by colour goes as true colour with its index, by layer as index 256, by block as
// index 0, by ACI or DGN index as that index; other methods set nothing. A null material id sets nothing.
void setAcisBodyColor(ACIS::File* pFile, const OdCmColor& color, bool flag);
void setAcisBodyMaterial(ACIS::File* pFile, OdDbObjectId materialId, bool flag);
void setAcisBodyMaterialMapper(ACIS::File* pFile, const OdGeMatrix3d& transform, OdUInt8& projection,
                               OdUInt8& tiling, OdUInt8& autoTransform, bool flag);

// Turns the standard three-bit and RGB colour attributes of the file's coloured entities into true colours.
void upgradeAcisColorAttributes(ACIS::File* pFile, bool flag);
// Gives every coloured entity of the file the true colour it shows on the drawing entity: its own colour, or the
// colour of the entity's layer where it is coloured by layer. Releases the entity pointer.
void resolveAcisEntityColors(ACIS::File* pFile, OdDbEntityPtr& pEntity);

#endif
