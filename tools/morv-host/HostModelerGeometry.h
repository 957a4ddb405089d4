// The host's modeler geometry: keeps the body that Solidane hands over as stream data in memory, counts the calls of
// the stream protocol, and has a switch that makes each host call fail. Primitives, moves and extrusions go to the
// implementation, or, while recording, into a log; explosions go to the implementation. The host stand-in and the
// tests use it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AcisFile.h"
#include "AcisTopology.h"
#include "Ge/GeMatrix3d.h"
#include "MemoryStream.h"
#include "ModelerGeometry/MvModelerGeometry.h"
#include "ModelerGeometry/MvModelerGeometryImpl.h"
#include "RxObjectImpl.h"

// A modeler geometry for the host whose stream protocol keeps the body in the memory stream
// `stored`. Geometry operations go to the implementation that modeler() returns when there is one;
// some fall back to the stored body, read again through ACIS::File. Most other overrides answer
// eOk or false and leave their out-parameters untouched.
class HostModelerGeometry : public MvModelerGeometry
{
public:
  // Made through OdRxObjectImpl, so the object is reference counted and the returned smart pointer
  // holds a reference to it.
  static OdSmartPtr<HostModelerGeometry> create() { return OdRxObjectImpl<HostModelerGeometry>::createObject(); }

  // The protected operations, as the host's own drawing object calls them.
  MvModelerGeometryImpl* implementation() const { return modeler(); }
  // These wrappers only forward to the base class's protected members, which the host could not
  // reach otherwise.
  OdResult callIn(OdStreamBuf* pStream, int* pTypeVer, bool flag) { return in(pStream, pTypeVer, flag); }
  OdResult callOut(OdStreamBuf* pStream, int typeVer, bool flag) const { return out(pStream, typeVer, flag); }
  OdResult callEdgeOut(OdStreamBuf* pStream, int typeVer, bool flag) const { return edgeOut(pStream, typeVer, flag); }
  OdResult callSetMaterialResolver(const OdMaterialResolver* pResolver) { return setMaterialResolver(pResolver); }
  void callPurgeCacheData() { purgeCacheData(); }
  // The host's audit of its drawing object runs the audit of the body that the implementation holds.
  OdResult auditBody(OdAuditInfo* pAuditInfo, OdRxObject* pOwner)
  {
    // When modeler() is null there is no body to audit, and the audit answers eOk.
    OdModelerGeometry* body = modeler();
    return body ? body->audit(pAuditInfo, pOwner) : eOk;
  }
  // Static wrappers of the base class's lock and unlock; they add nothing of their own.
  static void lockClass() { lock(); }
  static void unlockClass() { unlock(); }

  // The stored body: what the last accepted setStreamData handed over, and its type-and-version word.
  OdMemoryStreamPtr stored = OdMemoryStream::createNew();
  int storedTypeVer = 0;
  // getStreamDataVersion answers this field, but nothing in the class sets it; callers assign it
  // directly.
  int storedVersion = 0;

  // Switches: refuse the data; set the bool of setStreamData; hand back no stream; answer false for edge curves.
  bool acceptStreamData = true;
  // When set, an accepted setStreamData writes true through its pFlag argument; otherwise pFlag is
  // never touched.
  bool setFlagOnStreamData = false;
  bool giveNoStreamData = false;
  bool edgeCurvesAnswer = true;

  // Recording (process-wide): primitives, moves and extrusions are logged with their values (one line each,
  // numbers as %g) instead of run, and answer what is programmed; a primitive, or an extrusion answering eOk,
  // leaves a body of the programmed type, which bodyType answers.
  struct Recording
  {
    bool on = false;
    std::vector<std::string> calls;
    // The type left by a recorded primitive or successful extrusion; 2 is what kindText in
    // SolidText.h names a solid.
    int bodyType = 2;
    OdResult extrudeAnswer = eOk;
    OdResult extrudeAlongPathAnswer = eOk;
  };
  // The function-local static is built on first call and shared by every HostModelerGeometry in
  // the process, so the log collects calls from all instances.
  static Recording& recording()
  {
    static Recording r;
    return r;
  }

  // What the host saw of the protocol.
  int setStreamDataCalls = 0;
  // The stream position at hand-over, read before anything is copied, so a test can see whether
  // the caller rewound the stream.
  OdUInt64 lastHandedPosition = 0;
  int streamDataChangedCalls = 0;
  // These counters are mutable because the getters that bump them are const overrides.
  mutable int getStreamDataCalls = 0;
  mutable int getStreamDataVersionCalls = 0;
  mutable int getEdgeCurvesCalls = 0;

  bool setStreamData(OdStreamBuf* pStream, int typeVer, bool* pFlag) override
  {
    ++setStreamDataCalls;
    // The call is counted and its position recorded even when the data is then refused.
    lastHandedPosition = pStream->tell();
    // On refusal the earlier stored body, storedTypeVer and pFlag all stay as they were.
    if (!acceptStreamData)
      return false;
    // A fresh stream replaces the pointer rather than overwriting in place, so a stream handed out
    // earlier by getStreamData keeps its old contents.
    stored = OdMemoryStream::createNew();
    pStream->copyDataTo(stored);
    storedTypeVer = typeVer;
    if (setFlagOnStreamData)
      *pFlag = true;
    return true;
  }
  // The argument is ignored. The stored stream itself is returned, rewound, so every caller shares
  // one object and one read position.
  OdStreamBufPtr getStreamData(int) const override
  {
    ++getStreamDataCalls;
    if (giveNoStreamData)
      return OdStreamBufPtr();
    stored->rewind();
    return stored;
  }
  int getStreamDataVersion() const override
  {
    ++getStreamDataVersionCalls;
    return storedVersion;
  }
  void streamDataChanged() override { ++streamDataChangedCalls; }
  bool getEdgeCurves(OdArray<OdSharedPtr<OdGeCurve3d> >&) const override
  {
    ++getEdgeCurvesCalls;
    return edgeCurvesAnswer;
  }
  // Answers eOk without doing anything.
  OdResult reserved166() override { return eOk; }

  bool brep(OdBrBrep&) const override { return false; }
  // The body the implementation holds (its extents are the entity's).
  ACIS::Body* body() const override
  {
    // Without an implementation there is no body, whatever `stored` holds.
    const OdModelerGeometry* impl = modeler();
    return impl ? impl->body() : nullptr;
  }
  OdResult getEdgeSubentityGeometry(OdArray<OdUInt32>, OdGeCurve3d*&) const override { return eOk; }
  bool setDeviation(double) override { return false; }
  bool worldDraw(OdGiCommonDraw*, OdUInt32, const NumIsolines*) override { return false; }
  bool drawSilhouettes(OdGiViewportDraw*) override { return false; }
  OdResult getCachedSilhouettes(OdArray<OdSharedPtr<OdGeCurve3d> >&) const override { return eOk; }
  // Explodes as the implementation does, when it holds a body.
  bool explode(OdArray<OdDbEntityPtr>& entities) const override
  {
    const OdModelerGeometry* impl = modeler();
    // Answers false with the array untouched when there is no implementation.
    return impl && impl->explode(entities);
  }
  // The placement of the body the implementation holds, else of the body stored here, as a host keeps it.
  bool getTransformation(OdGeMatrix3d& xform) const override
  {
    const OdModelerGeometry* body = modeler();
    // A bodyType of 0 means the implementation holds nothing; the stored data is then parsed
    // afresh on every call, and an empty or unreadable store answers false.
    if (body && body->bodyType() != 0)
      return body->getTransformation(xform);
    std::unique_ptr<ACIS::File> file = storedFile();
    return file && file->brGetTransformation(xform);
  }
  void transformBy(const OdGeMatrix3d& xform) override
  {
    // Only the top three rows go to the log, row by row, so the identity logs "transformBy 1 0 0 0
    // 0 1 0 0 0 0 1 0". No answer is passed, so record's default of eNotApplicable leaves
    // recordedBody unchanged.
    if (record("transformBy", {xform(0, 0), xform(0, 1), xform(0, 2), xform(0, 3), xform(1, 0), xform(1, 1),
                               xform(1, 2), xform(1, 3), xform(2, 0), xform(2, 1), xform(2, 2), xform(2, 3)}))
      return;
    OdModelerGeometry* body = modeler();
    // A body held by the implementation is moved there, and `stored` is not touched.
    if (body && body->bodyType() != 0)
      return body->transformBy(xform);
    std::unique_ptr<ACIS::File> file = storedFile();
    if (!file || !file->GetBody())
      return;
    // Otherwise the stored body is moved, written back in its original type-and-version word, and
    // the new stream replaces `stored`; with no readable body nothing changes.
    file->transformBy(xform);
    OdMemoryStreamPtr moved = OdMemoryStream::createNew();
    file->Out(moved, storedTypeVer, true, nullptr);
    stored = moved;
  }
  void createBox(double xLen, double yLen, double zLen) override
  {
    // Recorded with eOk, so createBox(1, 2, 3) logs "createBox 1 2 3" and sets recordedBody to the
    // programmed bodyType.
    if (record("createBox", {xLen, yLen, zLen}, eOk))
      return;
    if (OdModelerGeometry* impl = modeler())
      impl->createBox(xLen, yLen, zLen);
  }
  void createFrustum(double height, double xRadius, double yRadius, double topXRadius) override
  {
    if (record("createFrustum", {height, xRadius, yRadius, topXRadius}, eOk))
      return;
    if (OdModelerGeometry* impl = modeler())
      impl->createFrustum(height, xRadius, yRadius, topXRadius);
  }
  // These three primitives do nothing and are never logged, even while recording is on.
  void createSphere(double) override {}
  void createTorus(double, double) override {}
  void createWedge(double, double, double) override {}
  OdResult extrude(const OdDbRegion* pRegion, double height, double taperAngle, bool isSolid) override
  {
    // Only height and taper angle are logged. A body is left only when extrudeAnswer is eOk, and
    // that same answer is returned.
    if (record("extrude", {height, taperAngle}, recording().extrudeAnswer))
      return recording().extrudeAnswer;
    OdModelerGeometry* impl = modeler();
    // Without an implementation the answer is eNotImplemented.
    return impl ? impl->extrude(pRegion, height, taperAngle, isSolid) : eNotImplemented;
  }
  // Like the stubs above, these answer eOk or false without reading or filling their arguments.
  OdResult revolve(const OdDbRegion*, const OdGePoint3d&, const OdGeVector3d&, double, bool) override { return eOk; }
  void clearColorAttributes() override {}
  void clearMaterialAttributes(const OdArray<OdDbSubentId>*) override {}
  void clearMaterialMapperAttributes() override {}
  bool hasColorAttributes() const override { return false; }
  OdResult getPlane(OdGePlane&) const override { return eOk; }
  bool setMMPerUnit(double) override { return false; }
  bool getMMPerUnit(double&) const override { return false; }
  // The kind of the body the implementation holds, else of the body stored here.
  int bodyType() const override
  {
    // A recorded body takes precedence over everything else, and nothing in the class resets it to
    // 0.
    if (recordedBody)
      return recordedBody;
    const OdModelerGeometry* body = modeler();
    // With no implementation the answer is 0 even when `stored` holds data; the stored body is
    // consulted only when the implementation reports type 0.
    if (!body)
      return 0;
    const int held = body->bodyType();
    if (held != 0)
      return held;
    std::unique_ptr<ACIS::File> file = storedFile();
    return file ? file->bodyType() : 0;
  }
  OdResult booleanOperationToResult(OdRxObject*, int, OdModelerGeometry*, int, int, OdSmartPtr<OdModelerGeometry>&,
                                    OdArray<OdDbEntityPtr>*) override
  {
    return eOk;
  }
  // Booleans, slices, sweeps and the single-face queries below are stubs answering eOk with
  // nothing computed.
  OdResult booleanOperation(OdRxObject*, int, OdModelerGeometry*, int, int) override { return eOk; }
  OdResult checkInterference(OdRxObject*, OdModelerGeometry*, bool, bool&, OdDb3dSolidPtr&) override { return eOk; }
  OdResult getRegionProperties(double&) const override { return eOk; }
  OdResult getPerimeter(double&) const override { return eOk; }
  OdResult clearBody() override { return eOk; }
  OdResult extrudeAlongPath(const OdDbRegion* pRegion, const OdDbEntity* pPath, double draftAngle,
                            bool isSolid) override
  {
    if (record("extrudeAlongPath", {draftAngle}, recording().extrudeAlongPathAnswer))
      return recording().extrudeAlongPathAnswer;
    OdModelerGeometry* impl = modeler();
    return impl ? impl->extrudeAlongPath(pRegion, pPath, draftAngle, isSolid) : eNotImplemented;
  }
  OdResult imprintEntity(const OdDbEntity*) override { return eOk; }
  OdResult sliceBySurface(OdDbSurface*, bool, OdDb3dSolidPtr&) override { return eOk; }
  OdResult sliceByPlane(const OdGePlane&, bool, OdDb3dSolidPtr&) override { return eOk; }
  OdResult createExtrudedSolid(OdDbEntity*, const OdGeVector3d&, OdDbSweepOptions&, bool) override { return eOk; }
  OdResult createPyramid(double, int, double, double) override { return eOk; }
  OdResult createRevolvedSolid(OdDbEntity*, const OdGePoint3d&, const OdGeVector3d&, double, double,
                               OdDbRevolveOptions&, bool) override
  {
    return eOk;
  }
  OdResult createSweptSolid(OdDbEntity*, OdDbEntity*, OdDbSweepOptions&, bool, bool) override { return eOk; }
  OdResult checkProfile(OdDbEntity*, int, bool) override { return eOk; }
  OdResult checkPath(OdDbEntity*, int) override { return eOk; }
  OdResult initFromEntity(OdDbEntity*) override { return eOk; }
  OdResult copySubentity(const OdDbSubentId&, OdDbEntityPtr&) const override { return eOk; }
  OdResult getSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker, const OdGePoint3d&, const OdGeMatrix3d&,
                                    OdArray<OdDbBaseFullSubentPath>&, const OdArray<OdDbObjectId>*) const override
  {
    return eOk;
  }
  OdResult getGsMarkersAtSubentPath(const OdDbBaseFullSubentPath&, OdArray<OdGsMarker>&) const override { return eOk; }
  // Answers a default-constructed subentity id.
  OdDbSubentId reserved84() const override { return OdDbSubentId(); }
  OdResult reserved85() const override { return eOk; }
  OdResult setSubentColor(const OdDbSubentId&, const OdCmColor&) override { return eOk; }
  OdResult getSubentColor(const OdDbSubentId&, OdCmColor&) const override { return eOk; }
  OdResult setSubentMaterial(const OdDbSubentId&, OdDbObjectId) override { return eOk; }
  OdResult getSubentMaterial(const OdDbSubentId&, OdUInt64&) const override { return eOk; }
  OdResult setSubentMaterialMapper(const OdDbSubentId&, const OdGeMatrix3d&, const OdUInt8&, const OdUInt8&,
                                   const OdUInt8&) override
  {
    return eOk;
  }
  OdResult getSubentMaterialMapper(const OdDbSubentId&, OdGeMatrix3d&, OdUInt8&, OdUInt8&, OdUInt8&) const override
  {
    return eOk;
  }
  OdResult sliceByPlaneBothSides(const OdGePlane&, OdDbSurfacePtr&, OdDbSurfacePtr&, bool) override { return eOk; }
  OdResult sliceBySurfaceBothSides(OdDbSurfacePtr, OdDbSurfacePtr&, OdDbSurfacePtr&, bool) override { return eOk; }
  OdResult changeFacesDoubleSidedParam(bool) override { return eOk; }
  OdResult getSingleFaceSurfaceData(int&, int&, bool&, int&, int&, OdArray<OdGePoint3d>&, OdArray<double>&,
                                    OdGeKnotVector&, OdGeKnotVector&) const override
  {
    return eOk;
  }
  OdResult createNurbSurface(int, int, bool, int, int, const OdArray<OdGePoint3d>&, const OdArray<double>&,
                             const OdGeKnotVector&, const OdGeKnotVector&) override
  {
    return eOk;
  }
  OdResult getSingleFaceFirstInteger(int&) const override { return eOk; }
  OdResult getSingleFaceSecondInteger(int&) const override { return eOk; }
  OdResult getSingleFaceThirdInteger(int&) const override { return eOk; }
  OdResult getSingleFaceFourthInteger(int&) const override { return eOk; }
  OdResult getSingleFaceFirstDirectionData(OdGeKnotVector&) const override { return eOk; }
  OdResult getSingleFaceSecondDirectionData(OdGeKnotVector&) const override { return eOk; }
  OdResult getSingleFaceFifthInteger(int&) const override { return eOk; }
  OdResult getSingleFaceSixthInteger(int&) const override { return eOk; }
  OdResult getSingleFaceSeventhFlag(bool&) const override { return eOk; }
  OdResult getSingleFaceEighthFlag(bool&) const override { return eOk; }
  OdResult getSingleFaceFirstDirectionFlag(bool&) const override { return eOk; }
  OdResult getSingleFaceSecondDirectionFlag(bool&) const override { return eOk; }
  OdResult getSingleFaceFirstDirectionValue(double&) const override { return eOk; }
  OdResult getSingleFaceSecondDirectionValue(double&) const override { return eOk; }
  OdResult getSingleFaceControlPointFlag(bool&) const override { return eOk; }
  OdResult getSingleFaceControlPoints(int&, int&, OdArray<OdGePoint3d>&) const override { return eOk; }
  OdResult getSingleFaceControlPointAt(int, int, OdGePoint3d&, double&, bool&) const override { return eOk; }
  OdResult setColor(const OdCmColor&) override { return eOk; }
  OdResult setMaterial(OdDbObjectId) override { return eOk; }
  OdResult setMaterialMapper(const OdGeMatrix3d&, OdUInt8&, OdUInt8&, OdUInt8&) override { return eOk; }
  OdResult createSculptedSolid(OdArray<OdDbEntityPtr>&, const OdArray<OdInt32>&) override { return eOk; }
  OdResult convertToMesh(const MeshFaceterSettings*, OdArray<OdGePoint3d>&, OdArray<OdInt32>&,
                         OdGiFaceData*&) override
  {
    return eOk;
  }
  OdResult generateSectionGeometry(SectionGeometryRequest&, OdDbEntity*, bool*) override { return eOk; }
  OdResult reloadWithSourceFile(const OdModelerGeometry*) override { return eOk; }
  OdResult evaluateAttributeIDs(AcisDataType, AcisDataTypeArrFirst, const OdDbSubentId&,
                                OdArray<OdUInt32>&) const override
  {
    return eOk;
  }
  // Answers false, so the caller is told nothing was forwarded.
  bool forwardToRenderer(void*, void*, void*) override { return false; }
  void setAuditFixOnRead(bool) override {}

  // The body type a recorded operation left; 0 when none did.
  int recordedBody = 0;

private:
  // Logs the call when recording (a body of the programmed type is left when the answer is eOk) and says so.
  bool record(const char* name, std::initializer_list<double> values, OdResult answer = eNotApplicable)
  {
    Recording& r = recording();
    // With recording off the caller runs the real operation instead.
    if (!r.on)
      return false;
    std::string line = name;
    char number[32];
    for (double v : values)
    {
      // %g gives at most six significant digits, so 0.5 logs " 0.5" and 1234567 logs "
      // 1.23457e+06"; 32 characters hold any such text for a double.
      std::snprintf(number, sizeof number, " %g", v);
      line += number;
    }
    r.calls.push_back(line);
    // The default answer eNotApplicable means a call that passes no answer never leaves a body.
    if (answer == eOk)
      recordedBody = r.bodyType;
    return true;
  }

public:
// HOST_RESERVED_RESULT(n) defines an override reservedn answering eOk. It is handed to
// ODMG_PURE_RESERVED_RESULT_SLOTS, then undefined so the name does not outlive this class.
#define HOST_RESERVED_RESULT(n) \
  OdResult reserved##n() override { return eOk; }
  ODMG_PURE_RESERVED_RESULT_SLOTS(HOST_RESERVED_RESULT)
#undef HOST_RESERVED_RESULT

private:
  // The stored body read back; null when none is stored or it does not read.
  std::unique_ptr<ACIS::File> storedFile() const
  {
    // An empty store answers null without building a File.
    if (stored->length() == 0)
      return nullptr;
    std::unique_ptr<ACIS::File> file(new ACIS::File);
    // This rewinds the same object that getStreamData hands out, so it also moves the position any
    // holder of that stream sees.
    stored->rewind();
    try
    {
      // The caller receives sole ownership of a newly parsed File; any exception thrown while
      // parsing is swallowed and becomes null.
      if (file->In(stored.get(), nullptr, true, nullptr, true))
        return file;
    }
    catch (...)
    {
    }
    return nullptr;
  }
};

// The smart-pointer type callers use to hold a HostModelerGeometry.
typedef OdSmartPtr<HostModelerGeometry> HostModelerGeometryPtr;
