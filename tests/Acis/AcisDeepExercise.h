// Drives an accepted ACIS stream through everything after reading: audits, the B-rep traversal with its geometry
// queries, indexing, attributes, transform, explode, copyFace, and writing in both forms at several versions.
// The reader's fuzzer and the tests of the inputs it found share it.
#pragma once

#include "AcisTestSupport.h"
#include "BrTraversers.h"
#include "DbBaseFullSubentPath.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GeNurbCurve3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GeSurface.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace acistest
{

// What a broken promise is reported to: the fuzzer aborts, a test fails.
using DeepFailure = std::function<void(const std::string&)>;

namespace deep
{

inline std::string narrow(const OdString& text)
{
  std::string out;
  for (wchar_t c : text.str())
    out += (c >= 32 && c < 127) ? char(c) : '?';
  return out;
}

// A parameter inside the interval, or 0 when it has no finite bound on that side.
inline double pick(const OdGeInterval& i, double at)
{
  const bool lo = i.isBoundedBelow() && std::isfinite(i.lowerBound());
  const bool hi = i.isBoundedAbove() && std::isfinite(i.upperBound());
  if (lo && hi)
    return i.lowerBound() + at * (i.upperBound() - i.lowerBound());
  return lo ? i.lowerBound() : hi ? i.upperBound() : 0.0;
}

inline void queryCurve(const OdGeCurve3d* c)
{
  if (!c)
    return;
  OdGeInterval range;
  c->getInterval(range);
  OdGePoint3d p;
  for (double at : {0.0, 0.5, 1.0})
  {
    OdGeVector3dArray d;
    p = c->evalPoint(pick(range, at), 2, d);
  }
  c->hasStartPoint(p);
  c->hasEndPoint(p);
  c->isClosed();
  double period;
  c->isPeriodic(period);
  if (range.isBounded())
  {
    OdGePoint3dArray pts;
    c->getSamplePoints(5, pts);
    c->paramOf(p);
  }
}

inline void querySurface(const OdGeSurface* s, const OdGePoint3d* near)
{
  if (!s)
    return;
  OdGeInterval u, v;
  s->getEnvelope(u, v);
  OdGeVector3dArray d;
  s->evalPoint(OdGePoint2d(pick(u, 0.5), pick(v, 0.5)), 2, d);
  s->isClosedInU();
  s->isClosedInV();
  if (near)
    s->paramOf(*near);
}

inline void queryEdge(const OdBrEdge& e)
{
  std::unique_ptr<OdGeCurve3d> c(e.getCurve());
  queryCurve(c.get());
  OdGeNurbCurve3d nurb;
  e.getCurveAsNurb(nurb);
  e.getOrientToCurve();
  OdCmEntityColor colour;
  e.getColor(colour);
  OdBrVertex v1, v2;
  if (e.getVertex1(v1))
    v1.getPoint();
  if (e.getVertex2(v2))
    v2.getPoint();
  OdDbBaseFullSubentPath path;
  e.getSubentPath(path);
  OdBrEdgeLoopTraverser around;
  if (around.setEdge(e) == odbrOK)
    for (; !around.done(); around.next())
    {
      OdBrFace f;
      around.getLoop().getFace(f);
    }
}

// Every traverser and every query they offer, over the whole brep.
inline void traverse(ACIS::File& file)
{
  OdBrBrep brep;
  brep.set(&file);
  OdGeMatrix3d xfm;
  brep.getTransformation(xfm);
  OdBrBrepFaceTraverser faces;
  if (faces.setBrep(brep) == odbrOK)
    for (; !faces.done(); faces.next())
    {
      OdBrFace face = faces.getFace();
      std::unique_ptr<OdGeSurface> s(face.getSurface());
      OdGe::EntityId type;
      face.getSurfaceType(type);
      face.getOrientToSurface();
      OdCmEntityColor colour;
      face.getColor(colour);
      OdDbBaseFullSubentPath path;
      if (face.getSubentPath(path) == odbrOK)
      {
        OdBrFace again;
        again.setSubentPath(brep, path);
        again.isEqualTo(&face);
      }
      OdBrBrep owner;
      face.getBrep(owner);
      OdGePoint3d first;
      const OdGePoint3d* near = nullptr;
      OdBrFaceLoopTraverser loops;
      if (loops.setFace(face) == odbrOK)
        for (; !loops.done(); loops.next())
        {
          OdBrLoop loop = loops.getLoop();
          OdBrFace back;
          loop.getFace(back);
          OdBrLoopEdgeTraverser edges;
          if (edges.setLoop(loop) == odbrOK)
            for (; !edges.done(); edges.next())
            {
              OdBrEdge e = edges.getEdge();
              edges.getEdgeOrientToLoop();
              queryEdge(e);
              OdBrVertex v;
              if (!near && e.getVertex1(v))
                first = v.getPoint(), near = &first;
            }
        }
      querySurface(s.get(), near);
    }
  OdBrBrepEdgeTraverser edges;
  if (edges.setBrep(brep) == odbrOK)
    for (; !edges.done(); edges.next())
    {
      OdBrEdge e = edges.getEdge();
      queryEdge(e);
      OdDbBaseFullSubentPath path;
      if (e.getSubentPath(path) == odbrOK)
      {
        OdBrEdge again;
        again.setSubentPath(brep, path);
      }
    }
  for (int type : {0, 1, 2, 3})
    for (OdGsMarker index : {OdGsMarker(-1), OdGsMarker(0), OdGsMarker(1), OdGsMarker(1000000)})
    {
      OdDbBaseFullSubentPath path(OdDb::SubentType(type), index);
      OdBrVertex v;
      v.setSubentPath(brep, path);
    }
}

// Every indexing call, in and just past the range.
inline void index(ACIS::File& file)
{
  file.RestoreIndexing(false, 0);
  const int n = int(file.entities().size());
  for (int i : {-1, 0, 1, n / 2, n - 1, n, n + 1})
    file.GetEntityByIndex(i);
  file.RestoreIndexing(true, 5);
  file.GetEntityByIndex(5);
  for (int type = 0; type <= 4; ++type)
    for (OdInt64 i = -1; i < 64; ++i)
      if (!file.GetEntBySubId(type, i) && i > 0)
        break;
  OdArray<OdUInt32> ids;
  ids.push_back(1);
  OdGeCurve3d* c = nullptr;
  if (file.getEdgeSubentityGeometry(ids, c) == eOk)
    delete c;
  OdArray<OdUInt32> none;
  c = nullptr;
  if (file.getEdgeSubentityGeometry(none, c) == eOk)
    delete c;
  for (int type : {1, 2})
    for (OdInt64 i = 1; i < 64; ++i)
    {
      ACIS::Entity* e = file.GetEntBySubId(type, i);
      if (!e)
        break;
      for (int data = 0; data < 4; ++data)
        for (int arr : {0, 1})
        {
          OdArray<OdUInt32> out;
          file.evaluateAttributeIDs(e, data, arr, out);
        }
    }
}

// Colours, materials and mappings, whole-body and per face and edge, then the clearing calls.
inline void attributes(ACIS::File& file)
{
  file.hasMaterials();
  file.SetColor(0xC2112233, 5, 3, false);
  file.SetColor(0, 7, 1, true);
  file.SetMaterial(42, false);
  OdGeMatrix3d m;
  OdUInt8 projection = 1, tiling = 1, autoTransform = 1;
  file.SetMaterialMapper(m, projection, tiling, autoTransform, true);
  for (int type : {1, 2, 3})
    for (OdInt64 i : {OdInt64(1), OdInt64(2)})
      if (ACIS::Entity* e = file.GetEntBySubId(type, i))
        file.SetSubentColor(e, 0xC2445566, 3, 3, true);
  file.SetSubentMaterial(1, 1, 7);
  file.SetSubentMaterial(2, 1, 7);
  file.SetSubentMaterialMapper(1, 1, m, projection, tiling, autoTransform);
  file.ChangeFacesDoubleSidedParam(true);
  file.hasMaterials();
  OdArray<OdDbSubentId> first;
  first.push_back(OdDbSubentId(OdDb::kFaceSubentType, 1));
  file.ClearMaterialAttributes(&first);
  file.ClearColorAttributes();
  file.ClearMaterialAttributes(nullptr);
  file.ClearMaterialMapperAttributes();
  file.EraseDeletedEntities();
}

struct Run
{
  const std::string& bytes;
  DeepFailure fail;
  // The form new data (a piece, a copied face) must write in at its own version: SAB, unless the data read does
  // not write as SAB (SAT holds integers beyond SAB's 32 bits in other applications' fields), then the input's.
  mutable int newDataForm = 2;

  std::unique_ptr<ACIS::File> read() const
  {
    try
    {
      return readAll(bytes);
    }
    catch (const ACIS::ABException&)
    {
      fail("a stream read once failed to read again");
      return nullptr;
    }
  }

  // 1 SAT, 2 SAB: the form the input came in.
  int readForm() const
  {
    return bytes.compare(0, 15, "ACIS BinaryFile") == 0 || bytes.compare(0, 14, "ASM BinaryFile") == 0 ? 2 : 1;
  }

  // Written in each form, at its own version (and with allVersions at old and new ones), the data must read back;
  // at its own version it must read back equal, and so must what was read back when written again. A file read
  // from the input must write in the input's form; a new one (a piece) at least as SAB.
  void writeBack(const ACIS::File& file, const char* what, bool allVersions = false, bool fromInput = true) const
  {
    const int own = file.GetVersion();
    for (int form : {1, 2})
      for (int version : {own, 105, 700, 21800})
      {
        if (version != own && !allVersions)
          continue;
        const int word = ACIS::makeTypeAndVersion(form, version);
        std::string written;
        try
        {
          written = writeAll(file, word);
        }
        catch (const ACIS::ABException& e)
        {
          if (version == own && form == (fromInput ? readForm() : newDataForm))
            fail(std::string(what) + ": data cannot be written back in its own version: " + narrow(e.message()));
          continue;
        }
        const std::string where = std::string(what) + (form == 1 ? " SAT " : " SAB ") + std::to_string(version);
        std::unique_ptr<ACIS::File> back;
        try
        {
          back = readAll(written);
        }
        catch (const ACIS::ABException&)
        {
          fail(where + ": written data does not read back");
          continue;
        }
        if (!back)
        {
          fail(where + ": written data is not taken as ACIS");
          continue;
        }
        // SAT before 1.06 has no unit line and writes logicals as integers: SAB data of those versions
        // written as SAT keeps its values, not the kinds of the fields of unknown records.
        if (version < 106)
          back->setMMPerUnit(file.getMMPerUnit());
        const bool keepsKinds = version >= 106 || form == readForm();
        if (version == own && keepsKinds && !back->isEqualTo(&file))
          fail(where + ": read back differs");
        std::string again;
        try
        {
          again = writeAll(*back, word);
        }
        catch (const ACIS::ABException&)
        {
          fail(where + ": read-back data cannot be written again");
          continue;
        }
        if (version == own && again != written)
          fail(where + ": writing what was read back gives other bytes");
      }
  }

  void all() const
  {
    std::unique_ptr<ACIS::File> file;
    try
    {
      file = readAll(bytes);
    }
    catch (const ACIS::ABException&)
    {
      return;
    }
    if (!file)
      return;
    file->bodyType();
    file->GetBody();
    file->isEqualTo(file.get());

    // Audit that only reports, then one that fixes, on a copy.
    RecordingAuditInfo report;
    file->audit(&report);
    file->audit(nullptr);
    if (std::unique_ptr<ACIS::File> fixed = read())
    {
      RecordingAuditInfo info;
      info.fix = true;
      if (fixed->audit(&info))
      {
        RecordingAuditInfo second;
        second.fix = true;
        if (!fixed->audit(&second))
          fail("audit that answered clean fails on the second run");
      }
      traverse(*fixed);
      writeBack(*fixed, "fixed", true);
    }

    traverse(*file);
    index(*file);
    try
    {
      writeAll(*file, ACIS::makeTypeAndVersion(2, file->GetVersion()));
    }
    catch (const ACIS::ABException&)
    {
      newDataForm = readForm();
    }
    writeBack(*file, "read", true);
    if (std::unique_ptr<ACIS::File> other = read())
      if (!other->isEqualTo(file.get()) || !file->isEqualTo(other.get()))
        fail("the same stream read twice is not equal");

    // Pieces of the body.
    OdArray<ACIS::File*> pieces;
    OdArray<OdGeCurve3d*> curves;
    OdArray<OdGePoint3d> points;
    file->Explode(pieces, curves, points);
    for (ACIS::File* piece : pieces)
    {
      traverse(*piece);
      writeBack(*piece, "exploded", false, false);
      delete piece;
    }
    for (OdGeCurve3d* c : curves)
    {
      queryCurve(c);
      delete c;
    }
    for (OdGsMarker i = 0; i < 6; ++i)
    {
      ACIS::File* face = nullptr;
      if (file->copyFace(OdDbSubentId(OdDb::kFaceSubentType, i), face) && face)
      {
        std::unique_ptr<ACIS::File> held(face);
        traverse(*face);
        writeBack(*face, "copied face", false, false);
      }
    }

    if (std::unique_ptr<ACIS::File> moved = read())
    {
      OdGeMatrix3d m;
      m.setToRotation(0.5, OdGeVector3d(1, 2, 3), OdGePoint3d(4, 5, 6));
      m.setTranslation(OdGeVector3d(10, -20, 30));
      try
      {
        if (ACIS::Body* body = moved->GetBody())
          body->TransformBy(m);
      }
      catch (const ACIS::ABException& e)
      {
        // A placement that cannot be composed (a singular transform read) is refused as an invalid argument.
        if (e.getErrorCode() != ACIS::eABInvalidArgument)
          fail("TransformBy raised an unexpected code");
      }
      traverse(*moved);
      writeBack(*moved, "moved");
    }
    if (std::unique_ptr<ACIS::File> coloured = read())
    {
      attributes(*coloured);
      traverse(*coloured);
      writeBack(*coloured, "coloured");
    }
  }
};

} // namespace deep

// Runs an input through everything; any broken promise goes to fail. Exceptions other than ABException escape.
inline void exerciseDeep(const std::string& bytes, const DeepFailure& fail)
{
  deep::Run{bytes, fail}.all();
}

} // namespace acistest
