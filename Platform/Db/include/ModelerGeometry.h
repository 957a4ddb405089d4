// OdModelerGeometry: the platform's interface of a solid-modeler body, 164 operations in a fixed order.
#ifndef OD_MODELER_GEOMETRY_H
#define OD_MODELER_GEOMETRY_H

#include "DbObjectId.h"
#include "DbSubentId.h"
#include "OdArray.h"
#include "OdResult.h"
#include "RxObject.h"
#include "SharedPtr.h"

#include <utility>

class OdAuditInfo;
class OdBrBrep;
class OdBrEntity;
class OdCmColor;
class OdCmEntityColor;
class OdDb3dSolid;
class OdDbBaseFullSubentPath;
class OdDbEntity;
class OdDbRegion;
class OdDbRevolveOptions;
class OdDbSection;
class OdDbSectionSettings;
class OdDbStub;
class OdDbSurface;
class OdDbSweepOptions;
class OdGeCurve3d;
class OdGeKnotVector;
class OdGeMatrix3d;
class OdGeNurbCurve3d;
class OdGeNurbSurface;
class OdGePlane;
class OdGePoint3d;
class OdGeVector3d;
class OdGiCommonDraw;
class OdGiFaceData;
class OdGiViewportDraw;
class OdMaterialResolver;
class OdStreamBuf;
struct SectionGeometryRequest;
namespace ACIS
{
class Body;
}

typedef OdSmartPtr<OdDbEntity> OdDbEntityPtr;
typedef OdSmartPtr<OdDb3dSolid> OdDb3dSolidPtr;
typedef OdSmartPtr<OdDbSurface> OdDbSurfacePtr;

// What attribute data evaluateAttributeIDs collects, and for which kind of element; passed through to the ACIS library.
enum AcisDataType
{
  kAcisDataColor = 0,
  kAcisDataMaterial = 1,
  kAcisDataMapper = 2
};
enum AcisDataTypeArrFirst
{
  kAcisArrFirstFace = 0,
  kAcisArrFirstEdge = 1,
  kAcisArrFirstVertex = 2
};

// The positions are fixed: hosts and drawing libraries call the operations by place. An operation that no
// class of the system implements keeps its place under the name reservedN, N being its position counted
// from the destructor (position 1, with the OdRxObject operations at 2 to 11).
class OdModelerGeometry : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometry);

  // Isoline counts handed to worldDraw.
  struct NumIsolines
  {
    OdUInt32 numU;
    OdUInt32 numV;
  };
  // Faceting settings of convertToMesh, read only.
  struct MeshFaceterSettings
  {
    double faceterDevSurface;
    double faceterDevNormal;
    double faceterGridRatio;
    double faceterMaxEdgeLength;
    OdUInt16 faceterMaxGrid;
  };
  // Answer of hasMaterials.
  enum MaterialState
  {
    kNoMaterials = 0,
    kHasMaterials = 1,
    kUnknownMaterials = 2
  };
  typedef std::pair<OdUInt64, OdGeNurbCurve3d> EdgeCurvePair;

  // 12, 13: restore from and write to an ACIS stream (the word: stream type and version).
  virtual OdResult in(OdStreamBuf* pStream, int* pTypeVer = nullptr, bool standardSaveFlag = true) = 0;
  virtual OdResult out(OdStreamBuf* pStream, int typeVer, bool standardSaveFlag = true) const = 0;
  // 14 to 16
  virtual bool brep(OdBrBrep& brep) const = 0;
  virtual OdResult getEdgeSubentityGeometry(OdArray<OdUInt32> indexes, OdGeCurve3d*& pCurve) const = 0;
  virtual OdResult setSubentPath(OdBrEntity& entity, OdDbBaseFullSubentPath& path) const;
  virtual OdResult reserved17();
  // 18 to 21: drawing
  virtual bool setDeviation(double deviation) = 0;
  virtual bool worldDraw(OdGiCommonDraw* pWd, OdUInt32 geomType, const NumIsolines* pNumIsolines = nullptr) = 0;
  virtual bool drawSilhouettes(OdGiViewportDraw* pVd) = 0;
  virtual OdResult getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >& silhouettes) const = 0;
  virtual OdResult reserved22() = 0;
  // 23 to 25
  virtual bool explode(OdArray<OdDbEntityPtr>& entities) const = 0;
  virtual bool getTransformation(OdGeMatrix3d& xform) const = 0;
  virtual void transformBy(const OdGeMatrix3d& xform) = 0;
  // 26 to 30: primitives
  virtual void createBox(double xLen, double yLen, double zLen) = 0;
  virtual void createFrustum(double height, double xRadius, double yRadius, double topXRadius) = 0;
  virtual void createSphere(double radius) = 0;
  virtual void createTorus(double majorRadius, double minorRadius) = 0;
  virtual void createWedge(double xLen, double yLen, double zLen) = 0;
  // 31, 32
  virtual OdResult extrude(const OdDbRegion* pRegion, double height, double taperAngle, bool isSolid = true) = 0;
  virtual OdResult revolve(const OdDbRegion* pRegion, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                           double angleOfRevolution, bool isSolid = true) = 0;
  // 33 to 41: whole-body attributes and properties
  virtual void clearColorAttributes() = 0;
  virtual void clearMaterialAttributes(const OdArray<OdDbSubentId>* pSubents = nullptr) = 0;
  virtual void clearMaterialMapperAttributes() = 0;
  virtual MaterialState hasMaterials() const;
  virtual bool hasColorAttributes() const = 0;
  virtual OdResult getPlane(OdGePlane& plane) const = 0;
  virtual bool setMMPerUnit(double mmPerUnit) = 0;
  virtual bool getMMPerUnit(double& mmPerUnit) const = 0;
  virtual int bodyType() const = 0;
  virtual void reserved42();
  // 43 to 47: Boolean operations and properties
  virtual OdResult booleanOperationToResult(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                                            int otherKind, OdSmartPtr<OdModelerGeometry>& pResult,
                                            OdArray<OdDbEntityPtr>* pResultEntities) = 0;
  virtual OdResult booleanOperation(OdRxObject* pDb, int operation, OdModelerGeometry* pOther, int kind,
                                    int otherKind) = 0;
  virtual OdResult checkInterference(OdRxObject* pDb, OdModelerGeometry* pOther, bool makeCommonSolid,
                                     bool& interferes, OdDb3dSolidPtr& pCommonSolid) = 0;
  virtual OdResult getRegionProperties(double& area) const = 0;
  virtual OdResult getPerimeter(double& perimeter) const = 0;
  virtual OdResult reserved48() = 0;
  // 49 to 51
  virtual OdResult clearBody() = 0;
  virtual OdResult extrudeAlongPath(const OdDbRegion* pRegion, const OdDbEntity* pPath, double draftAngle,
                                    bool isSolid = true) = 0;
  virtual OdResult imprintEntity(const OdDbEntity* pTool) = 0;
  virtual OdResult reserved52() = 0;
  virtual OdResult reserved53() = 0;
  // 54, 55: slicing of solids
  virtual OdResult sliceBySurface(OdDbSurface* pSurface, bool getNegHalf, OdDb3dSolidPtr& pNegHalf) = 0;
  virtual OdResult sliceByPlane(const OdGePlane& plane, bool getNegHalf, OdDb3dSolidPtr& pNegHalf) = 0;
  virtual OdResult reserved56() = 0;
  virtual OdResult reserved57() = 0;
  virtual OdResult reserved58() = 0;
  // 59
  virtual OdResult createExtrudedSolid(OdDbEntity* pProfile, const OdGeVector3d& extrusion,
                                       OdDbSweepOptions& options, bool isSolid = true) = 0;
  virtual OdResult reserved60() = 0;
  virtual OdResult reserved61() = 0;
  // 62 to 64
  virtual OdResult createPyramid(double height, int sides, double radius, double topRadius) = 0;
  virtual OdResult createRevolvedSolid(OdDbEntity* pProfile, const OdGePoint3d& axisPoint,
                                       const OdGeVector3d& axisDir, double revAngle, double startAngle,
                                       OdDbRevolveOptions& options, bool isSolid = true) = 0;
  virtual OdResult createSweptSolid(OdDbEntity* pProfile, OdDbEntity* pPath, OdDbSweepOptions& options,
                                    bool isSolid = true, bool notSupported = false) = 0;
  virtual OdResult reserved65() = 0;
  virtual OdResult reserved66() = 0;
  virtual OdResult reserved67() = 0;
  // 68, 69: sweep checks (the arguments after the entity are not read)
  virtual OdResult checkProfile(OdDbEntity* pProfile, int sweepType, bool displayErrors) = 0;
  virtual OdResult checkPath(OdDbEntity* pPath, int sweepType) = 0;
  virtual OdResult reserved70() = 0;
  // 71
  virtual OdResult initFromEntity(OdDbEntity* pEntity) = 0;
  virtual OdResult reserved72() = 0;
  virtual OdResult reserved73() = 0;
  virtual OdResult reserved74() = 0;
  virtual OdResult reserved75() = 0;
  // 76
  virtual OdResult copySubentity(const OdDbSubentId& subentId, OdDbEntityPtr& pEntity) const = 0;
  virtual OdResult reserved77() = 0;
  virtual OdResult reserved78() = 0;
  virtual OdResult reserved79() = 0;
  virtual OdResult reserved80() = 0;
  virtual OdResult reserved81() = 0;
  // 82 to 85: graphics-system markers
  virtual OdResult getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                            const OdGeMatrix3d& viewXform,
                                            OdArray<OdDbBaseFullSubentPath>& subentPaths,
                                            const OdArray<OdDbObjectId>* pEntAndInsertStack = nullptr) const = 0;
  virtual OdResult getGsMarkersAtSubentPath(const OdDbBaseFullSubentPath& subPath,
                                            OdArray<OdGsMarker>& gsMarkers) const = 0;
  virtual OdDbSubentId reserved84() const = 0;
  virtual OdResult reserved85() const = 0;
  // 86 to 88
  virtual bool getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >& curves) const;
  virtual OdResult reserved87();
  virtual ACIS::Body* body() const;
  // 89 to 94: sub-entity attributes
  virtual OdResult setSubentColor(const OdDbSubentId& subentId, const OdCmColor& color) = 0;
  virtual OdResult getSubentColor(const OdDbSubentId& subentId, OdCmColor& color) const = 0;
  virtual OdResult setSubentMaterial(const OdDbSubentId& subentId, OdDbObjectId matId) = 0;
  virtual OdResult getSubentMaterial(const OdDbSubentId& subentId, OdUInt64& matId) const = 0;
  virtual OdResult setSubentMaterialMapper(const OdDbSubentId& subentId, const OdGeMatrix3d& mx,
                                           const OdUInt8& projection, const OdUInt8& tiling,
                                           const OdUInt8& autoTransform) = 0;
  virtual OdResult getSubentMaterialMapper(const OdDbSubentId& subentId, OdGeMatrix3d& mx, OdUInt8& projection,
                                           OdUInt8& tiling, OdUInt8& autoTransform) const = 0;
  virtual OdResult reserved95() = 0;
  virtual OdResult reserved96() = 0;
  virtual OdResult reserved97() = 0;
  // 98, 99: slicing of regions and surfaces
  virtual OdResult sliceByPlaneBothSides(const OdGePlane& plane, OdDbSurfacePtr& pNegHalf,
                                         OdDbSurfacePtr& pPosHalf, bool keepThisBody) = 0;
  virtual OdResult sliceBySurfaceBothSides(OdDbSurfacePtr pSurface, OdDbSurfacePtr& pNegHalf,
                                           OdDbSurfacePtr& pPosHalf, bool keepThisBody) = 0;
  virtual OdResult reserved100() = 0;
  virtual OdResult reserved101() = 0;
  // 102
  virtual OdResult changeFacesDoubleSidedParam(bool isDoubleSided) = 0;
  virtual OdResult reserved103() = 0;
  // 104 to 119: the surface of a body with exactly one face
  virtual OdResult getSingleFaceSurfaceData(int& degreeInU, int& degreeInV, bool& rational,
                                            int& numControlPointsInU, int& numControlPointsInV,
                                            OdArray<OdGePoint3d>& controlPoints, OdArray<double>& weights,
                                            OdGeKnotVector& uKnots, OdGeKnotVector& vKnots) const = 0;
  virtual OdResult createNurbSurface(int degreeInU, int degreeInV, bool rational, int numControlPointsInU,
                                     int numControlPointsInV, const OdArray<OdGePoint3d>& controlPoints,
                                     const OdArray<double>& weights, const OdGeKnotVector& uKnots,
                                     const OdGeKnotVector& vKnots) = 0;
  virtual OdResult getSingleFaceFirstInteger(int& value) const = 0;
  virtual OdResult getSingleFaceSecondInteger(int& value) const = 0;
  virtual OdResult getSingleFaceThirdInteger(int& value) const = 0;
  virtual OdResult getSingleFaceFourthInteger(int& value) const = 0;
  virtual OdResult getSingleFaceFirstDirectionData(OdGeKnotVector& knots) const = 0;
  virtual OdResult getSingleFaceSecondDirectionData(OdGeKnotVector& knots) const = 0;
  virtual OdResult getSingleFaceFifthInteger(int& value) const = 0;
  virtual OdResult getSingleFaceSixthInteger(int& value) const = 0;
  virtual OdResult getSingleFaceSeventhFlag(bool& value) const = 0;
  virtual OdResult getSingleFaceEighthFlag(bool& value) const = 0;
  virtual OdResult getSingleFaceFirstDirectionFlag(bool& value) const = 0;
  virtual OdResult getSingleFaceSecondDirectionFlag(bool& value) const = 0;
  virtual OdResult getSingleFaceFirstDirectionValue(double& value) const = 0;
  virtual OdResult getSingleFaceSecondDirectionValue(double& value) const = 0;
  virtual OdResult reserved120() = 0;
  virtual OdResult reserved121() = 0;
  virtual OdResult reserved122() = 0;
  virtual OdResult reserved123() = 0;
  // 124
  virtual OdResult getSingleFaceControlPointFlag(bool& value) const = 0;
  virtual OdResult reserved125() = 0;
  virtual OdResult reserved126() = 0;
  virtual OdResult reserved127() = 0;
  virtual OdResult reserved128() = 0;
  virtual OdResult reserved129() = 0;
  virtual OdResult reserved130() = 0;
  virtual OdResult reserved131() = 0;
  virtual OdResult reserved132() = 0;
  virtual OdResult reserved133() = 0;
  virtual OdResult reserved134() = 0;
  virtual OdResult reserved135() = 0;
  virtual OdResult reserved136() = 0;
  virtual OdResult reserved137() = 0;
  virtual OdResult reserved138() = 0;
  virtual OdResult reserved139() = 0;
  // 140 to 143
  virtual OdResult getSingleFaceControlPoints(int& numInU, int& numInV, OdArray<OdGePoint3d>& points) const = 0;
  virtual OdResult reserved141() = 0;
  virtual OdResult getSingleFaceControlPointAt(int i, int j, OdGePoint3d& point, double& weight,
                                               bool& flag) const = 0;
  virtual OdResult reserved143() = 0;
  // 144 to 149: whole-body colour, material and mapper
  virtual OdResult setColor(const OdCmColor& color) = 0;
  virtual OdResult setMaterial(OdDbObjectId materialId) = 0;
  virtual OdResult setMaterialResolver(const OdMaterialResolver* pResolver);
  virtual OdResult setMaterialMapper(const OdGeMatrix3d& mx, OdUInt8& projection, OdUInt8& tiling,
                                     OdUInt8& autoTransform) = 0;
  virtual OdResult reserved148() = 0;
  virtual OdResult reserved149() = 0;
  // 150
  virtual OdResult createSculptedSolid(OdArray<OdDbEntityPtr>& limitingBodies,
                                       const OdArray<OdInt32>& limitingFlags) = 0;
  virtual OdResult reserved151() = 0;
  virtual OdResult reserved152() = 0;
  virtual OdResult reserved153() = 0;
  // 154 to 157
  virtual OdResult convertToMesh(const MeshFaceterSettings* pSettings, OdArray<OdGePoint3d>& vertices,
                                 OdArray<OdInt32>& faces, OdGiFaceData*& pFaceData) = 0;
  virtual OdResult reserved155() = 0;
  virtual OdResult generateSectionGeometry(SectionGeometryRequest& request, OdDbEntity* pEntity,
                                           bool* pFlag = nullptr) = 0;
  virtual OdResult reserved157() = 0;
  // 158 to 164
  virtual OdResult reloadWithSourceFile(const OdModelerGeometry* pSource) = 0;
  virtual OdResult evaluateAttributeIDs(AcisDataType dataType, AcisDataTypeArrFirst arrFirst,
                                        const OdDbSubentId& subentId, OdArray<OdUInt32>& ids) const = 0;
  virtual OdResult convertTo(const OdArray<OdArray<EdgeCurvePair> >& edges, const OdArray<OdGeNurbSurface>& surfaces,
                             const OdArray<OdCmEntityColor>& colors, const OdArray<OdDbStub*>& materials,
                             const OdArray<bool>& hasColor, const OdArray<bool>& hasMaterial, OdDbEntity* pTarget);
  virtual OdResult convertTo(const OdArray<OdGePoint3d>& vertices, const OdArray<OdInt32>& faces,
                             const OdArray<OdArray<OdInt32> >& faceLoops, OdGiFaceData& faceData,
                             OdArray<bool>& faceHasColor, OdArray<bool>& faceHasMaterial, OdDbEntity* pTarget) = 0;
  virtual bool forwardToRenderer(void* pArg1, void* pArg2, void* pArg3) = 0;
  virtual OdResult audit(OdAuditInfo* pAuditInfo, OdRxObject* pOwner);
  virtual void setAuditFixOnRead(bool fixOnRead) = 0;
};

typedef OdSmartPtr<OdModelerGeometry> OdModelerGeometryPtr;

// What the caller of generateSectionGeometry asks for and where the results go; the operation reads and appends
// through it and owns none of it. Settings geometries: 1 boundary curves, 2 fill, 4 part-2 entities, 8 part-1
// entities. Its two operations belong to the solid-modeler library, which defines them.
struct SectionGeometryRequest
{
  // The part of the body the Boolean with operation type 2 leaves (on the side the viewing direction points to).
  OdArray<OdDbEntityPtr>* m_pPart2Entities = nullptr;
  // The part the Boolean with operation type 1 leaves.
  OdArray<OdDbEntityPtr>* m_pPart1Entities = nullptr;
  OdArray<OdDbEntityPtr>* m_pBoundaryEntities = nullptr;
  OdArray<OdDbEntityPtr>* m_pFillEntities = nullptr;
  // Regions or surfaces that come with the request, turned into boundary curves and fills.
  OdArray<OdDbEntityPtr>* m_pIntersectionEntities = nullptr;
  bool m_bMakePart2 = false;
  bool m_bMakePart1 = false;
  bool m_bMakeBoundary = false;
  bool m_bMakeFill = false;
  OdDbSection* m_pSection = nullptr;
  // Its database is the target database of every result entity.
  OdSmartPtr<OdDbSectionSettings> m_pSettings;
  // Passed to every settings query; type 1 skips the layer and plot style and copies the source entity's
  // properties whatever its database.
  OdInt32 m_sectionType = 0;
  // The sectioned entity, whose properties result entities take.
  OdDbEntityPtr m_pSourceEntity;

  // Styles every entity of the array from the settings of the geometry.
  void applySectionSettings(int settingsGeometry, OdArray<OdDbEntityPtr>& entities);
  // Boundary curves and fills of the intersection entities.
  void makeBoundaryAndFill();
};

// The reserved positions that answer an OdResult and are pure here, for classes that give them one answer.
#define ODMG_PURE_RESERVED_RESULT_SLOTS(X)                                                                      \
  X(22) X(48) X(52) X(53) X(56) X(57) X(58) X(60) X(61) X(65) X(66) X(67) X(70) X(72) X(73) X(74) X(75) X(77) \
  X(78) X(79) X(80) X(81) X(95) X(96) X(97) X(100) X(101) X(103) X(120) X(121) X(122) X(123) X(125) X(126)   \
  X(127) X(128) X(129) X(130) X(131) X(132) X(133) X(134) X(135) X(136) X(137) X(138) X(139) X(141) X(143)   \
  X(148) X(149) X(151) X(152) X(153) X(155) X(157)

#endif
