// morv-host model: restores ACIS bodies into the B-rep modeler geometry (the class registered and the creator
// making its objects, as a host that uses it does), runs one operation of the table on them (a copy, a draw, or a
// modeling operation through the entities a host hands it) and prints what came out: the operation's code, the
// kind of body, its counts, and the volume and area of its mesh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "AcisFile.h"
#include "AcisTopology.h"
#include "BrBrep.h"
#include "BrepRenderer.h"
#include "DbArc.h"
#include "DbBlockTable.h"
#include "DbCurve.h"
#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbHatch.h"
#include "DbHelix.h"
#include "DbHostAppServices.h"
#include "DbLayerTable.h"
#include "DbLine.h"
#include "DbLinetypeTable.h"
#include "DbModelerEntities.h"
#include "DbSection.h"
#include "DbSweepOptions.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeInterval.h"
#include "Ge/GePlane.h"
#include "GiDummyGeometry.h"
#include "GiPrimitiveData.h"
#include "RxObjectImpl.h"
#include "MdRefusal.h"
#include "MdTopology.h"
#include "HostModelerGeometryCreator.h"
#include "ModelerGeometryNR/ModelerGeometryImpl.h"
#include "Operations/MGImplBaseHelper.h"
#include "Solidane.h"
#include "SolidText.h"
#include "Subcommand.h"

namespace {

using morvhost::entityHolding;
using morvhost::kindText;
using morvhost::readWhole;
using morvhost::resultText;
using morvhost::streamOf;
using morvhost::writeWhole;

// Geometries are reached through the modeler-geometry interface only: the class's own members stay inside the
// library, save the registration and making ones it exports.
typedef OdModelerGeometryPtr ImplPtr;

ImplPtr newGeometry() { return ImplPtr(OdModelerGeometryImpl::pseudoConstructor()); }

struct Options {
  std::vector<std::string> files;
  std::string op;
  std::string word;          // a kind named after the operation, before its numbers
  std::vector<double> args;
  std::vector<double> line;  // --line: the ends of a line
  std::string out;
  std::string obj;
  std::string neg;
  bool both = false;
  bool parts = false, boundary = false, fill = false;  // the section's outputs asked for
  bool solid = false;                                   // --solid: a mesh made a solid
};

// What an operation works on and hands back.
struct Run {
  const Options* options = nullptr;
  ImplPtr geometry;
  ImplPtr other;                // the second file's body, for operations of two bodies
  std::vector<ImplPtr> bodies;  // each body of the second file, for operations of many
  std::string word;             // a kind named after the operation, or the file of an operation without bodies
  std::vector<double> args;
  bool objWritten = false;  // the operation wrote the --obj file itself
  bool outWritten = false;  // the operation wrote its results under the --out name instead of the body
  int status = 0;           // 1 when something the operation wrote failed
};

const double kDegree = 3.14159265358979323846 / 180;

// The body through the B-rep modeler and back, as every operation carries its operands and result; the result
// geometry takes the body's place.
OdResult copyOp(Run& run) {
  OdBrBrep brep;
  if (!run.geometry->brep(brep)) return eInvalidInput;
  const bool solid = run.geometry->bodyType() == 2;
  OdMdBody* body = nullptr;
  OdResult res = MdBodyFromBrep(&brep, solid, true, nullptr, nullptr).run(body);
  if (res != eOk) return res;
  std::unique_ptr<OdMdBody> owned(body);
  OdRxObjectPtr result;
  res = MdBodyToGeometry(owned.get(), solid, OdGeTol(1e-10, 1e-6), false, nullptr).run(result);
  if (res != eOk) return res;
  ImplPtr copy(result);
  if (copy.isNull()) return eNotThatKindOfClass;
  run.geometry = copy;
  return eOk;
}

// A draw of everything (faces shaded, edges, isolines), counted.
OdResult drawOp(Run& run) {
  OdGiCaptureDraw draw;
  const bool drawn = run.geometry->worldDraw(&draw, 0x1 | 0x2 | 0x4);
  size_t triangles = 0;
  for (const OdGiCaptureDraw::Shell& s : draw.shells) triangles += s.faces.size() / 4;
  std::printf("draw:    %zu shell(s), %zu triangle(s), %zu polyline(s)\n", draw.shells.size(), triangles,
              draw.curves.size());
  return drawn ? eOk : eDegenerateGeometry;
}

OdResult areaOp(Run& run) {
  double area = 0;
  const OdResult res = run.geometry->getRegionProperties(area);
  if (res == eOk) std::printf("area:    region %.9g\n", area);
  return res;
}

// The merged mesh of a shaded draw with each face's colour and material, freeing the face data it comes with.
struct Mesh {
  OdArray<OdGePoint3d> vertices;
  OdArray<OdInt32> faces;
  std::vector<OdCmEntityColor> colors;  // per face, when the faces have colours
  std::vector<OdDbStub*> materials;     // per face, when the faces have materials
  OdResult res;

  explicit Mesh(OdModelerGeometry& g) {
    OdGiFaceData* data = nullptr;
    res = g.convertToMesh(nullptr, vertices, faces, data);
    const size_t count = faceCount();
    if (data) {
      if (data->trueColors()) colors.assign(data->trueColors(), data->trueColors() + count);
      if (data->materials()) materials.assign(data->materials(), data->materials() + count);
      delete[] data->trueColors();
      delete[] data->materials();
      delete[] data->mappers();
      delete data;
    }
  }
  size_t faceCount() const {
    size_t n = 0;
    for (unsigned i = 0; i < faces.size(); i += faces[i] + 1) ++n;
    return n;
  }
  template <class F> void eachTriangle(F f) const {
    for (unsigned i = 0; i + 3 < faces.size(); i += faces[i] + 1)
      if (faces[i] == 3) f(vertices[faces[i + 1]], vertices[faces[i + 2]], vertices[faces[i + 3]]);
  }
  double volume() const {
    double v = 0;
    eachTriangle([&](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
      v += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6;
    });
    return v;
  }
  double area() const {
    double s = 0;
    eachTriangle([&](const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
      s += (b - a).crossProduct(c - a).length() / 2;
    });
    return s;
  }
  // One material per colour and material of the faces, written beside the OBJ as its MTL file.
  bool writeObj(const std::string& path) const {
    const std::string mtlPath = path.substr(0, path.rfind('.')) + ".mtl";
    std::map<std::pair<OdUInt32, OdDbStub*>, std::string> names;
    std::ofstream out(path);
    out.precision(17);
    out << "mtllib " << mtlPath.substr(mtlPath.rfind('/') + 1) << '\n';
    for (const OdGePoint3d& p : vertices) out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
    std::string current;
    size_t face = 0;
    for (unsigned i = 0; i + 1 < faces.size(); i += faces[i] + 1, ++face) {
      const auto key = std::make_pair(face < colors.size() ? colors[face].color() : OdUInt32(0),
                                      face < materials.size() ? materials[face] : nullptr);
      auto found = names.find(key);
      if (found == names.end()) found = names.emplace(key, "material" + std::to_string(names.size())).first;
      if (found->second != current) out << "usemtl " << (current = found->second) << '\n';
      out << 'f';
      for (int k = 1; k <= faces[i] && i + k < faces.size(); ++k) out << ' ' << faces[i + k] + 1;
      out << '\n';
    }
    out.close();
    std::ofstream mtl(mtlPath);
    mtl.precision(6);
    for (const auto& [key, name] : names) {
      OdCmEntityColor color;
      color.setColor(key.first);
      // Faces without a colour of their own are drawn light grey.
      OdUInt32 rgb = 0xCCCCCC;
      if (color.isByColor()) rgb = (OdUInt32(color.red()) << 16) | (OdUInt32(color.green()) << 8) | color.blue();
      else if (color.isByACI()) rgb = OdCmEntityColor::lookUpRGB(OdUInt8(color.colorIndex()));
      const double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
      mtl << "# colour " << std::hex << key.first << std::dec << (key.second ? ", with a material" : "")
          << "\nnewmtl " << name << "\nKa " << r << ' ' << g << ' ' << b << "\nKd " << r << ' ' << g << ' ' << b
          << "\nKs 0 0 0\nd 1\nillum 1\n\n";
    }
    mtl.close();
    return out && mtl;
  }
};

// The ends of a line given as six numbers.
OdDbEntityPtr lineEntity(const std::vector<double>& ends) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(ends[0], ends[1], ends[2]));
  line->setEndPoint(OdGePoint3d(ends[3], ends[4], ends[5]));
  return line;
}

// The tool imprinted: the second file's body as an entity of its kind, or the line of --line.
OdResult imprintOp(Run& run) {
  const OdDbEntityPtr tool =
      run.other.isNull() ? lineEntity(run.options->line) : OdDbEntityPtr(entityHolding(run.other));
  return run.geometry->imprintEntity(tool.get());
}

// Prints a body's kind, counts and mesh, and writes the mesh as OBJ when a path is given; false when that fails.
bool describe(const char* name, OdModelerGeometry& g, const std::string& objPath);

// The body keeps the part on the side the plane's normal points to; the other part comes out as a new entity
// (a solid's only with --neg), written to --neg.
OdResult sliceOp(Run& run) {
  const std::vector<double>& a = run.args;
  const OdGeVector3d normal(a[3], a[4], a[5]);
  if (normal.isZeroLength()) return eInvalidInput;
  const OdGePlane plane(OdGePoint3d(a[0], a[1], a[2]), normal);
  const Options& options = *run.options;
  OdSmartPtr<OdDbModelerGeometryEntity> negative;
  OdResult res;
  if (options.both) {
    OdDbSurfacePtr negativeHalf, positiveHalf;
    res = run.geometry->sliceByPlaneBothSides(plane, negativeHalf, positiveHalf, false);
    negative = negativeHalf;
  } else {
    OdDb3dSolidPtr negativeHalf;
    res = run.geometry->sliceByPlane(plane, !options.neg.empty(), negativeHalf);
    negative = negativeHalf;
  }
  if (res != eOk) return res;
  if (negative.isNull() || negative->body().isNull()) {
    std::printf("negative: none\n");
    return res;
  }
  describe("negative", *negative->body(), std::string());
  if (!options.neg.empty()) {
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    if (negative->body()->out(out, (1 << 24) | 700, true) != eOk || !writeWhole("model", options.neg, out))
      run.status = 1;
  }
  return res;
}

// Silhouettes seen along the direction, computed face by face (as the drawing's host services ask), counted by
// kind; the curves drawn go to --obj as polylines.
OdResult silhouettesOp(Run& run) {
  OdSmartPtr<OdDbHostAppServices> services = OdRxObjectImpl<OdDbHostAppServices>::createObject();
  services->setSilhouetteMode(1);
  OdDbDatabasePtr drawing = OdDbDatabase::createObject();
  drawing->setAppServices(services.get());
  OdGiCaptureViewportDraw draw;
  draw.capture.pDatabase = drawing.get();
  draw.viewDirection = OdGeVector3d(run.args[0], run.args[1], run.args[2]);
  if (draw.viewDirection.isZeroLength()) return eInvalidInput;
  const bool drawn = run.geometry->drawSilhouettes(&draw);
  OdArray<OdSharedPtr<OdGeCurve3d> > cached;
  run.geometry->getCachedSilhouettes(cached);
  int kinds[5] = {0, 0, 0, 0, 0};
  for (const OdGiCaptureDraw::Curve& c : draw.capture.curves)
    if (c.kind >= 0 && c.kind < 5) ++kinds[c.kind];
  std::printf("curves:  %zu drawn (%d polyline(s), %d circle(s), %d arc(s), %d elliptical arc(s), "
              "%d NURBS), %u cached\n",
              draw.capture.curves.size(), kinds[0], kinds[1], kinds[2], kinds[3], kinds[4], cached.size());
  const std::string& path = run.options->obj;
  if (!path.empty()) {
    run.objWritten = true;
    std::ofstream obj(path);
    obj.precision(17);
    size_t written = 0;
    for (const OdGiCaptureDraw::Curve& c : draw.capture.curves) {
      for (const OdGePoint3d& p : c.points) obj << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
      obj << 'l';
      for (unsigned k = 0; k < c.points.size(); ++k) obj << ' ' << written + k + 1;
      obj << '\n';
      written += c.points.size();
    }
    obj.close();
    if (!obj) {
      std::fprintf(stderr, "morv-host model: cannot write %s\n", path.c_str());
      run.status = 1;
    }
  }
  return drawn ? eOk : eInvalidInput;
}

// Where the shaded mesh of each body does not close. Bodies of one file that touch or nest share the points of their
// meeting edges, so the mesh is looked at body by body: a hole is an edge of a body's triangle that no other triangle
// of that body uses the other way; an overlap is an edge that more than one triangle uses the same way (bodies
// meeting there, or faces of one body lying over each other).
struct Closure {
  size_t bodies = 0, holes = 0, overlaps = 0;
};

Closure closureOf(OdModelerGeometry& g) {
  Closure out;
  OdGiCaptureDraw draw;
  const ACIS::Body* body = g.body();
  if (!body || !body->file() || !g.worldDraw(&draw, OdBrepRendererImpl::kShaded)) return out;
  OdArray<OdIBrFace*> faces;
  body->file()->brFaces(faces);
  std::map<const ACIS::Body*, size_t> bodyIds;
  std::map<std::tuple<double, double, double>, OdInt32> points;
  std::map<std::tuple<size_t, OdInt32, OdInt32>, int> uses;  // per body, edge of a triangle as it runs
  std::map<std::pair<OdInt32, OdInt32>, int> overall;
  for (const OdGiCaptureDraw::Shell& s : draw.shells) {
    // The marker names the face (index x 4 + 1), the face its body.
    const OdGsMarker index = s.marker / 4;
    const ACIS::Face* face = index >= 1 && index <= OdGsMarker(faces.size())
                                 ? dynamic_cast<const ACIS::Face*>(faces[unsigned(index - 1)]) : nullptr;
    const ACIS::Body* owner = face && face->GetShell() && face->GetShell()->GetLump()
                                  ? face->GetShell()->GetLump()->GetBody() : nullptr;
    const size_t bodyId = bodyIds.emplace(owner, bodyIds.size()).first->second;
    std::vector<OdInt32> ids;
    for (const OdGePoint3d& p : s.vertices)
      ids.push_back(points.emplace(std::make_tuple(p.x, p.y, p.z), OdInt32(points.size())).first->second);
    for (unsigned i = 0; i + 3 < s.faces.size(); i += s.faces[i] + 1) {
      if (s.faces[i] != 3) continue;
      const OdInt32 t[3] = {ids[s.faces[i + 1]], ids[s.faces[i + 2]], ids[s.faces[i + 3]]};
      if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) continue;
      for (int k = 0; k < 3; ++k) {
        ++uses[std::make_tuple(bodyId, t[k], t[(k + 1) % 3])];
        ++overall[std::make_pair(t[k], t[(k + 1) % 3])];
      }
    }
  }
  out.bodies = bodyIds.size();
  for (const auto& u : uses)
    if (!uses.count(std::make_tuple(std::get<0>(u.first), std::get<2>(u.first), std::get<1>(u.first))))
      out.holes += size_t(u.second);
  for (const auto& u : overall)
    if (u.second > 1) ++out.overlaps;
  return out;
}

// The mesh with its faces' colours and materials, and whether each body's mesh closes.
OdResult meshOp(Run& run) {
  const Mesh mesh(*run.geometry);
  if (mesh.res != eOk) return mesh.res;
  size_t triangles = 0;
  mesh.eachTriangle([&](const OdGePoint3d&, const OdGePoint3d&, const OdGePoint3d&) { ++triangles; });
  std::set<OdUInt32> colors;
  for (const OdCmEntityColor& c : mesh.colors) colors.insert(c.color());
  std::set<OdDbStub*> materials(mesh.materials.begin(), mesh.materials.end());
  materials.erase(nullptr);
  const Closure closure = closureOf(*run.geometry);
  std::printf("faces:   %zu (%zu triangle(s)), %zu colour(s), %zu material(s), %zu hole(s) in %zu body(ies), "
              "%zu overlap(s)\n",
              mesh.faceCount(), triangles, colors.size(), materials.size(), closure.holes, closure.bodies,
              closure.overlaps);
  // Faces the renderer could not mesh are named, not left out without a word.
  OdUInt32 query = OdBrepRendererImpl::kQueryUnmeshedFaces;
  OdUInt64 unmeshed = 0;
  OdGsMarker first = 0;
  if (run.geometry->forwardToRenderer(&query, &unmeshed, &first) && unmeshed > 0) {
    std::printf("unmeshed: %llu face(s) without triangles, the first face %lld\n",
                static_cast<unsigned long long>(unmeshed), static_cast<long long>(first));
    return eDegenerateGeometry;
  }
  return eOk;
}

// The section's drawing: the body in model space held by the entity of its kind, a plane section through the
// point viewed along the direction, and settings that style each kind of result its own way (the cut on a layer
// of its own, the fill hatched).
struct SectionDrawing {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  OdDbSectionSettingsPtr settings = OdDbSectionSettings::createObject();
  OdDbSectionPtr section = OdDbSection::createObject();
  OdSmartPtr<OdDbModelerGeometryEntity> entity;

  SectionDrawing(const ImplPtr& geometry, const OdGePoint3d& point, const OdGeVector3d& direction) {
    OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr cutLayer = OdDbLayerTableRecord::createObject();
    cutLayer->setName(L"SECTION");
    layers->add(cutLayer.get());
    OdDbDictionaryPtr named = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    named->setAt(L"SECTION_SETTINGS", settings.get());
    const int type = OdDbSectionSettings::k2dSection;
    const struct {
      int geometry;
      OdInt16 color;
      const wchar_t* layer;
    } styles[] = {{OdDbSectionSettings::kIntersectionBoundary, 1, L"SECTION"},
                  {OdDbSectionSettings::kIntersectionFill, 3, L"SECTION"},
                  {OdDbSectionSettings::kBackgroundGeometry, 8, L"0"},
                  {OdDbSectionSettings::kForegroundGeometry, 5, L"0"}};
    for (const auto& style : styles) {
      OdCmColor color;
      color.setColorIndex(style.color);
      settings->setColor(type, style.geometry, color);
      settings->setLayer(type, style.geometry, style.layer);
    }
    settings->setHatchPattern(type, OdDbSectionSettings::kIntersectionFill, OdDbHatch::kPreDefined, L"ANSI31");

    entity = entityHolding(geometry);
    entity->setDatabaseDefaults(db);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(entity);
    section->setVertices(OdGePoint3dArray{point, point + direction.perpVector()});
    section->setViewingDirection(direction);
    section->setDatabaseDefaults(db);
    space->appendOdDbEntity(section);
  }
};

std::string recordName(const OdDbObjectId& id) {
  if (id.isNull()) return "none";
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(id.openObject().get());
  return record.isNull() ? "?" : morvhost::narrow(record->getName());
}

std::string colorText(const OdCmColor& color) {
  if (color.isByLayer()) return "ByLayer";
  if (color.isByBlock()) return "ByBlock";
  if (color.isByACI()) return std::to_string(color.colorIndex());
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", color.red(), color.green(), color.blue());
  return rgb;
}

void printStyles(const char* what, const OdDbEntity& e) {
  std::printf("styles:  %s colour %s, layer %s, linetype %s, scale %g, weight %d, plot style %s\n", what,
              colorText(e.color()).c_str(), recordName(e.layerId()).c_str(), recordName(e.linetypeId()).c_str(),
              e.linetypeScale(), int(e.lineWeight()), morvhost::narrow(e.plotStyleName()).c_str());
}

// The cut drawn in the section plane's coordinates: x along the viewing direction's perpVector, y along the
// direction times x (the axes a hatch of that normal takes), SVG's y pointing down.
struct CutSvg {
  OdGeVector3d xAxis, yAxis;
  std::vector<std::string> fills, strokes;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};

  explicit CutSvg(const OdGeVector3d& direction) {
    const OdGeVector3d normal = direction.normal();
    xAxis = normal.perpVector().normal();
    yAxis = normal.crossProduct(xAxis);
  }
  void point(std::string& d, char command, const OdGePoint3d& p) {
    const double x = p.asVector().dotProduct(xAxis), y = -p.asVector().dotProduct(yAxis);
    lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y), hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
    char text[80];
    std::snprintf(text, sizeof text, "%c%.9g %.9g ", command, x, y);
    d += text;
  }
  void addCurve(const OdDbCurve& curve) {
    double start = 0, end = 0;
    if (curve.getStartParam(start) != eOk || curve.getEndParam(end) != eOk) return;
    std::string d;
    for (int i = 0; i <= 64; ++i) {
      OdGePoint3d p;
      if (curve.getPointAtParam(start + (end - start) * i / 64, p) == eOk) point(d, d.empty() ? 'M' : 'L', p);
    }
    strokes.push_back("<path d=\"" + d + "\" fill=\"none\" stroke=\"black\" class=\"boundary\"/>");
  }
  void addHatch(const OdDbHatch& hatch) {
    OdGePlane plane;
    OdDb::Planarity planarity;
    if (hatch.getPlane(plane, planarity) != eOk) return;
    std::string d;
    for (int loop = 0; loop < hatch.numLoops(); ++loop) {
      OdInt32 type = 0;
      OdDbHatch::EdgeArray curves;
      hatch.getLoopAt(loop, type, curves);
      char command = 'M';
      for (const OdGeCurve2d* c : curves) {
        OdGeInterval range;
        c->getInterval(range);
        const int steps = c->type() == OdGe::kLineSeg2d ? 1 : 64;
        for (int i = command == 'M' ? 0 : 1; i <= steps; ++i) {
          point(d, command, plane.evalPoint(c->evalPoint(range.lowerBound() + range.length() * i / steps)));
          command = 'L';
        }
      }
      d += "Z ";
    }
    fills.push_back("<path d=\"" + d + "\" fill=\"gray\" fill-rule=\"evenodd\" class=\"fill\"/>");
  }
  bool write(const std::string& path) const {
    const double margin = std::max(std::max(hi[0] - lo[0], hi[1] - lo[1]) * 0.05, 1e-3);
    std::ofstream out(path);
    char header[256];
    std::snprintf(header, sizeof header,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%.9g %.9g %.9g %.9g\" stroke-width=\"%.6g\">\n",
                  lo[0] - margin, lo[1] - margin, hi[0] - lo[0] + 2 * margin, hi[1] - lo[1] + 2 * margin,
                  margin * 0.1);
    out << (lo[0] > hi[0] ? "<svg xmlns=\"http://www.w3.org/2000/svg\">\n" : header);
    for (const std::string& p : fills) out << p << '\n';
    for (const std::string& p : strokes) out << p << '\n';
    out << "</svg>\n";
    out.close();
    return static_cast<bool>(out);
  }
};

// The base of the result names: the output's name without its ".sat".
std::string resultBase(const std::string& out) {
  return out.size() > 4 && out.compare(out.size() - 4, 4, ".sat") == 0 ? out.substr(0, out.size() - 4) : out;
}

OdResult sectionOp(Run& run) {
  const OdGePoint3d point(run.args[0], run.args[1], run.args[2]);
  const OdGeVector3d direction(run.args[3], run.args[4], run.args[5]);
  if (direction.isZeroLength()) return eInvalidInput;
  SectionDrawing drawing(run.geometry, point, direction);
  OdArray<OdDbEntityPtr> part2, part1, boundary, fill;
  SectionGeometryRequest request;
  request.m_pPart2Entities = &part2;
  request.m_pPart1Entities = &part1;
  request.m_pBoundaryEntities = &boundary;
  request.m_pFillEntities = &fill;
  // Without a choice the section makes everything.
  const Options& options = *run.options;
  const bool all = !options.parts && !options.boundary && !options.fill;
  const bool makeParts = all || options.parts, makeBoundary = all || options.boundary;
  const bool makeFill = all || options.fill;
  request.m_bMakePart2 = request.m_bMakePart1 = makeParts;
  request.m_bMakeBoundary = makeBoundary;
  request.m_bMakeFill = makeFill;
  request.m_pSection = drawing.section.get();
  request.m_pSettings = drawing.settings;
  request.m_sectionType = OdDbSectionSettings::k2dSection;
  request.m_pSourceEntity = drawing.entity;
  const OdResult res = run.geometry->generateSectionGeometry(request, drawing.entity.get());

  run.outWritten = true;
  const std::string base = resultBase(options.out);
  const struct {
    const char* name;
    const char* label;
    const OdArray<OdDbEntityPtr>& entities;
  } parts[] = {{"part2", "part 2", part2}, {"part1", "part 1", part1}};
  for (const auto& part : parts) {
    if (makeParts && part.entities.isEmpty()) std::printf("%s:  none\n", part.label);
    for (unsigned i = 0; i < part.entities.size(); ++i) {
      OdModelerGeometryPtr g = getModelerGeometry(part.entities[i].get());
      if (g.isNull()) continue;
      Mesh mesh(*g);
      std::printf("%s:  %s, volume %.9g, area %.9g\n", part.label, kindText(g->bodyType()), mesh.volume(),
                  mesh.area());
      if (i == 0) printStyles(part.label, *part.entities[i]);
      if (base.empty()) continue;
      const std::string name = base + "-" + part.name + (i ? "-" + std::to_string(i + 1) : "") + ".sat";
      OdMemoryStreamPtr out = OdMemoryStream::createNew();
      if (g->out(out, (1 << 24) | 700, true) != eOk || !writeWhole("model", name, out)) run.status = 1;
    }
  }
  CutSvg svg(direction);
  double length = 0;
  for (const OdDbEntityPtr& e : boundary) {
    const OdDbCurve* curve = OdDbCurve::cast(e.get()).get();
    double end = 0, at = 0;
    if (!curve || curve->getEndParam(end) != eOk || curve->getDistAtParam(end, at) != eOk) continue;
    length += at;
    svg.addCurve(*curve);
  }
  if (makeBoundary) {
    std::printf("boundary: %u curve(s), length %.9g\n", boundary.size(), length);
    if (!boundary.isEmpty()) printStyles("boundary", *boundary[0]);
  }
  for (unsigned i = 0; i < fill.size(); ++i) {
    const OdDbHatch* hatch = OdDbHatch::cast(fill[i].get()).get();
    if (!hatch) continue;
    double area = 0;
    hatch->getArea(area);
    std::string loops;
    for (int loop = 0; loop < hatch->numLoops(); ++loop) {
      OdInt32 type = 0;
      OdDbHatch::EdgeArray curves;
      hatch->getLoopAt(loop, type, curves);
      loops += (loops.empty() ? "" : ", ") + std::to_string(curves.size()) + " curve(s) type " + std::to_string(type);
    }
    std::printf("hatch %u: %d loop(s) (%s), area %.9g\n", i + 1, hatch->numLoops(), loops.c_str(), area);
    if (i == 0) {
      printStyles("fill", *hatch);
      std::printf("pattern: %s \"%s\", angle %g, scale %g, spacing %g\n",
                  hatch->patternType() == OdDbHatch::kUserDefined  ? "user-defined"
                  : hatch->patternType() == OdDbHatch::kPreDefined ? "predefined"
                                                                   : "custom",
                  morvhost::narrow(hatch->patternName()).c_str(), hatch->patternAngle(), hatch->patternScale(),
                  hatch->patternSpace());
    }
    svg.addHatch(*hatch);
  }
  if (makeFill && fill.isEmpty()) std::printf("hatch:   none\n");
  if (!base.empty() && (makeBoundary || makeFill) && !svg.write(base + "-cut.svg")) {
    std::fprintf(stderr, "morv-host model: cannot write %s-cut.svg\n", base.c_str());
    run.status = 1;
  }
  return res;
}

// ---- modeling operations, on the entities a host would hand them

template <class Entity> OdSmartPtr<Entity> holding(const ImplPtr& g) {
  OdSmartPtr<Entity> entity = odDbCreateObject<Entity>();
  entity->setBody(g);
  return entity;
}

// The operation's result made by a new geometry, which takes the body's place when it succeeds.
template <class F> OdResult intoNew(Run& run, F operation) {
  ImplPtr result = newGeometry();
  const OdResult res = operation(*result);
  if (res == eOk) run.geometry = result;
  return res;
}

OdResult extrudeOp(Run& run) {
  OdDbRegionPtr region = holding<OdDbRegion>(run.geometry);
  const double taper = run.args.size() > 1 ? run.args[1] * kDegree : 0.0;
  return intoNew(run, [&](OdModelerGeometry& g) { return g.extrude(region, run.args[0], taper, true); });
}

OdResult revolveOp(Run& run) {
  OdDbRegionPtr region = holding<OdDbRegion>(run.geometry);
  const std::vector<double>& a = run.args;
  return intoNew(run, [&](OdModelerGeometry& g) {
    return g.revolve(region, OdGePoint3d(a[0], a[1], a[2]), OdGeVector3d(a[3], a[4], a[5]), a[6] * kDegree, true);
  });
}

OdDbEntityPtr arcPath(const std::vector<double>& a) {
  OdDbArcPtr arc = odDbCreateObject<OdDbArc>();
  arc->setCenter(OdGePoint3d(a[0], a[1], a[2]));
  arc->setRadius(a[3]);
  arc->setStartAngle(a[4] * kDegree);
  arc->setEndAngle(a[5] * kDegree);
  return arc;
}

OdDbEntityPtr helixPath(const std::vector<double>& a) {
  OdSmartPtr<OdDbHelix> helix = odDbCreateObject<OdDbHelix>();
  helix->setAxisPoint(OdGePoint3d(a[0], a[1], a[2]));
  helix->setStartPoint(OdGePoint3d(a[0] + a[3], a[1], a[2]));
  helix->setTurns(a[4]);
  helix->setHeight(a[5]);
  return helix;
}

struct PathKind {
  const char* name;
  int args;
  OdDbEntityPtr (*make)(const std::vector<double>&);
  const char* help;
};

const PathKind kPathKinds[] = {
    {"line", 6, lineEntity, "line X0 Y0 Z0 X1 Y1 Z1"},
    {"arc", 6, arcPath, "arc CX CY CZ R START END (degrees, about Z)"},
    {"helix", 6, helixPath, "helix X Y Z R TURNS HEIGHT (about Z from X Y Z)"},
};

const PathKind* findPathKind(const std::string& name) {
  for (const PathKind& kind : kPathKinds)
    if (name == kind.name) return &kind;
  return nullptr;
}

// The region swept along the path as a solid; the profile is carried to the path's start.
OdResult sweepOp(Run& run) {
  OdDbRegionPtr profile = holding<OdDbRegion>(run.geometry);
  OdDbEntityPtr path = findPathKind(run.word)->make(run.args);
  OdDbSweepOptions options;
  return intoNew(run, [&](OdModelerGeometry& g) { return g.createSweptSolid(profile, path, options, true, false); });
}

template <int Operation> OdResult booleanOp(Run& run) {
  return run.geometry->booleanOperation(nullptr, Operation, run.other.get(), run.geometry->bodyType(),
                                        run.other->bodyType());
}

// The first body replaced by the solid the second file's bodies enclose (solids as solids, others as surfaces).
OdResult sculptOp(Run& run) {
  OdArray<OdDbEntityPtr> limits;
  for (const ImplPtr& body : run.bodies) {
    if (body->bodyType() == 2)
      limits.append(holding<OdDb3dSolid>(body));
    else
      limits.append(holding<OdDbSurface>(body));
  }
  return run.geometry->createSculptedSolid(limits, OdArray<OdInt32>());
}

// The vertices and faces of an OBJ file ("v" and "f" records, other records left out): corners counted from 1,
// negative ones back from the last vertex read, their texture and normal indices after '/' ignored. False for a
// file that cannot be read, a vertex without three numbers or a corner that is not a vertex index.
bool readObj(const std::string& path, OdArray<OdGePoint3d>& points, OdArray<OdArray<OdInt32> >& faceLoops) {
  std::string data;
  if (!readWhole(path, data)) return false;
  std::istringstream in(data);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "v") {
      double x, y, z;
      if (!(fields >> x >> y >> z)) return false;
      points.append(OdGePoint3d(x, y, z));
    } else if (kind == "f") {
      OdArray<OdInt32> loop;
      loop.append(0);
      std::string corner;
      while (fields >> corner) {
        char* end = nullptr;
        const long index = std::strtol(corner.c_str(), &end, 10);
        if (end == corner.c_str() || (*end && *end != '/') || index == 0) return false;
        const long at = index > 0 ? index - 1 : long(points.size()) + index;
        if (at < 0 || at > 0x7FFFFFFF) return false;
        loop.append(OdInt32(at));
      }
      loop[0] = OdInt32(loop.size() - 1);
      faceLoops.append(loop);
    }
  }
  return true;
}

// The polygon mesh of the OBJ file made a body by the mesh conversion, a solid with --solid. The conversion
// builds through the creator's own brep builder, whose result is a geometry of the host's own class: the creator
// makes one of those for the call, and the body goes on into a geometry of the registered class through SAT, as
// the host stores it.
OdResult fromMeshOp(Run& run) {
  OdArray<OdGePoint3d> points;
  OdArray<OdArray<OdInt32> > faceLoops;
  if (!readObj(run.word, points, faceLoops)) {
    std::fprintf(stderr, "morv-host model: cannot read %s as OBJ\n", run.word.c_str());
    return eInvalidInput;
  }
  std::printf("read:    %s, %u vertices, %u face(s)\n", run.word.c_str(), points.size(), faceLoops.size());
  OdDbEntityPtr target = run.options->solid ? OdDbEntityPtr(odDbCreateObject<OdDb3dSolid>())
                                            : OdDbEntityPtr(odDbCreateObject<OdDbSurface>());
  OdGiFaceData faceData;
  OdArray<bool> hasColor, hasMaterial;
  hasColor.resize(faceLoops.size(), false);
  hasMaterial.resize(faceLoops.size(), false);
  HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kOneGeometry;
  const OdResult res =
      newGeometry()->convertTo(points, OdArray<OdInt32>(), faceLoops, faceData, hasColor, hasMaterial, target.get());
  HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
  if (res != eOk) return res;
  const OdModelerGeometryPtr built = static_cast<OdDbModelerGeometryEntity*>(target.get())->body();
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  if (built.isNull()) return eInvalidInput;
  if (const OdResult written = built->out(stream, (1 << 24) | 700, true)) return written;
  stream->rewind();
  ImplPtr g = newGeometry();
  int version = 0;
  if (const OdResult read = g->in(stream, &version, true)) return read;
  run.geometry = g;
  return eOk;
}

// The options an operation takes besides --out and --obj.
enum OptionFlags { kLine = 1, kNeg = 2, kBoth = 4, kParts = 8, kBoundary = 16, kFill = 32, kSolid = 64 };

struct Operation {
  const char* name;
  int files;             // bodies it takes (--line stands for the second); none: it reads the file named after it
  bool each;             // the second file's bodies one by one
  int minArgs, maxArgs;  // numbers after its name; -1: as the path kind named first says
  unsigned options;
  OdResult (*run)(Run&);
  const char* help;
};

const Operation kOperations[] = {
    {"copy", 1, false, 0, 0, 0, copyOp, "the body to the modeler and back"},
    {"draw", 1, false, 0, 0, 0, drawOp, "a draw of faces, edges and isolines"},
    {"area", 1, false, 0, 0, 0, areaOp, "the area of a region"},
    {"extrude", 1, false, 1, 2, 0, extrudeOp, "H [TAPER]: the region extruded by H along its normal (taper in degrees)"},
    {"revolve", 1, false, 7, 7, 0, revolveOp, "X Y Z DX DY DZ ANGLE: the region revolved about the axis (degrees)"},
    {"sweep", 1, false, -1, -1, 0, sweepOp, "line|arc|helix ARGS: the region swept along the path"},
    {"union", 2, false, 0, 0, 0, booleanOp<OdDb::kBoolUnite>, "the two bodies united"},
    {"subtract", 2, false, 0, 0, 0, booleanOp<OdDb::kBoolSubtract>, "the second body taken from the first"},
    {"intersect", 2, false, 0, 0, 0, booleanOp<OdDb::kBoolIntersect>, "what the two bodies share"},
    {"sculpt", 2, true, 0, 0, 0, sculptOp, "the first body replaced by what the second file's bodies enclose"},
    {"imprint", 2, false, 0, 0, kLine, imprintOp,
     "the second body, or --line X1 Y1 Z1 X2 Y2 Z2, imprinted on the body"},
    {"slice", 1, false, 6, 6, kNeg | kBoth, sliceOp,
     "PX PY PZ NX NY NZ: the solid sliced by the plane [--neg N.sat] (regions, surfaces: --both)"},
    {"silhouettes", 1, false, 3, 3, 0, silhouettesOp,
     "DX DY DZ: silhouettes seen along the direction (--obj: the curves)"},
    {"mesh", 1, false, 0, 0, 0, meshOp, "the mesh's faces, colours and materials (--obj: with its materials)"},
    {"section", 1, false, 6, 6, kParts | kBoundary | kFill, sectionOp,
     "X Y Z DX DY DZ: the parts, boundary and fill of a plane section [--parts] [--boundary] [--fill] (--out R.sat: "
     "R-part2.sat, R-part1.sat, R-cut.svg)"},
    {"frommesh", 0, false, 0, 0, kSolid, fromMeshOp, "FILE.obj: the OBJ file's polygon mesh made a surface (--solid: a solid)"},
};

const Operation* findOperation(const std::string& name) {
  for (const Operation& op : kOperations)
    if (name == op.name) return &op;
  return nullptr;
}

bool isBodyFile(const std::string& name) {
  return name.size() > 4 && (name.compare(name.size() - 4, 4, ".sat") == 0 || name.compare(name.size() - 4, 4, ".sab") == 0);
}

bool isNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && !*end && std::isfinite(value);
}

bool parse(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    double value = 0;
    if (args[i] == "--out" && i + 1 < args.size()) {
      options.out = args[++i];
    } else if (args[i] == "--obj" && i + 1 < args.size()) {
      options.obj = args[++i];
    } else if (args[i] == "--neg" && i + 1 < args.size()) {
      options.neg = args[++i];
    } else if (args[i] == "--both") {
      options.both = true;
    } else if (args[i] == "--parts") {
      options.parts = true;
    } else if (args[i] == "--boundary") {
      options.boundary = true;
    } else if (args[i] == "--fill") {
      options.fill = true;
    } else if (args[i] == "--solid") {
      options.solid = true;
    } else if (args[i] == "--line" && options.line.empty()) {
      for (int k = 0; k < 6; ++k)
        if (++i >= args.size() || !isNumber(args[i], value)) return false;
        else options.line.push_back(value);
    } else if (options.op.empty() && isBodyFile(args[i]) && options.files.size() < 2) {
      options.files.push_back(args[i]);
    } else if (options.op.empty() && !args[i].empty() && args[i][0] != '-') {
      options.op = args[i];
    } else if (!options.op.empty() && isNumber(args[i], value)) {
      options.args.push_back(value);
    } else if (!options.op.empty() && options.word.empty() && options.args.empty() && !args[i].empty() &&
               args[i][0] != '-') {
      options.word = args[i];
    } else {
      return false;
    }
  }
  return !options.op.empty();
}

// The options match what the operation takes: its bodies (--line standing for a second one), the kind it names,
// numbers and options.
bool fits(const Options& options, const Operation& op) {
  const unsigned given = (options.line.empty() ? 0 : kLine) | (options.neg.empty() ? 0 : kNeg) |
                         (options.both ? kBoth : 0) | (options.parts ? kParts : 0) |
                         (options.boundary ? kBoundary : 0) | (options.fill ? kFill : 0) |
                         (options.solid ? kSolid : 0);
  if ((given & ~op.options) != 0 || int(options.files.size() + options.line.size() / 6) != op.files) return false;
  const int args = int(options.args.size());
  if (op.files == 0) return !options.word.empty() && args == 0;
  if (op.minArgs < 0) {
    const PathKind* kind = findPathKind(options.word);
    return kind && args == kind->args;
  }
  return options.word.empty() && args >= op.minArgs && args <= op.maxArgs;
}

// The body of the file as the host restores it into a new geometry; null (with a message) when it cannot.
ImplPtr restore(const std::string& path) {
  std::string data;
  if (!readWhole(path, data)) {
    std::fprintf(stderr, "morv-host model: cannot read %s\n", path.c_str());
    return ImplPtr();
  }
  ImplPtr g = newGeometry();
  int version = 0;
  morvhost::RestoreText text(g.get());
  const OdResult res = g->in(streamOf(data), &version, true);
  std::printf("restore: %s %s%s, %s\n", path.c_str(), resultText(res).c_str(), text.suffix().c_str(),
              kindText(g->bodyType()));
  return res == eOk ? g : ImplPtr();
}

// Each body of the file restored into a geometry of its own; empty (with a message) when none can be.
std::vector<ImplPtr> restoreEach(const std::string& path) {
  std::string data;
  std::vector<ImplPtr> out;
  if (!readWhole(path, data)) {
    std::fprintf(stderr, "morv-host model: cannot read %s\n", path.c_str());
    return out;
  }
  std::string error;
  const std::vector<OdMemoryStreamPtr> bodies = morvhost::bodyStreams(data, error);
  if (!error.empty()) std::printf("restore: %s %s\n", path.c_str(), error.c_str());
  for (size_t i = 0; i < bodies.size(); ++i) {
    ImplPtr g = newGeometry();
    int version = 0;
    morvhost::RestoreText text(g.get());
    const OdResult res = g->in(bodies[i], &version, true);
    std::printf("restore: %s body %zu %s%s, %s\n", path.c_str(), i + 1, resultText(res).c_str(), text.suffix().c_str(),
                kindText(g->bodyType()));
    if (res != eOk) return std::vector<ImplPtr>();
    out.push_back(g);
  }
  if (out.empty()) std::printf("restore: %s holds no body\n", path.c_str());
  return out;
}

int countOf(const ACIS::File& file, int type) {
  int n = 0;
  while (file.GetEntBySubId(type, n + 1)) ++n;
  return n;
}

// A label and its colon, padded to the width of the values' column.
void label(const std::string& text) {
  std::printf("%s:%*s", text.c_str(), std::max(1, 8 - int(text.size())), "");
}

bool describe(const char* name, OdModelerGeometry& g, const std::string& objPath) {
  ACIS::Body* body = g.body();
  const ACIS::File* file = body ? body->file() : nullptr;
  label(name);
  std::printf("%s, %d face(s), %d edge(s), %d vertex(es)\n", kindText(g.bodyType()), file ? countOf(*file, 1) : 0,
              file ? countOf(*file, 2) : 0, file ? countOf(*file, 3) : 0);
  const Mesh mesh(g);
  label(std::string(name) == "body" ? "mesh" : std::string(name, 3) + " mesh");
  if (mesh.res == eOk)
    std::printf("%u vertices, volume %.9g, area %.9g\n", mesh.vertices.size(), mesh.volume(), mesh.area());
  else
    std::printf("%s\n", resultText(mesh.res).c_str());
  if (!objPath.empty() && (mesh.res != eOk || !mesh.writeObj(objPath))) {
    std::fprintf(stderr, "morv-host model: cannot write %s\n", objPath.c_str());
    return false;
  }
  return true;
}

int report(OdModelerGeometry& g, const Options& options, bool objWritten, bool outWritten) {
  int status = describe("body", g, objWritten ? std::string() : options.obj) ? 0 : 1;
  if (!outWritten && !options.out.empty()) {
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    const OdResult written = g.out(out, (1 << 24) | 700, true);
    if (written != eOk || !writeWhole("model", options.out, out)) {
      std::printf("write:   %s\n", resultText(written).c_str());
      status = 1;
    }
  }
  return status;
}

int runModel(const Options& options, const Operation& op) {
  Run run;
  run.options = &options;
  run.args = options.args;
  run.word = options.word;
  if (op.files > 0) {
    run.geometry = restore(options.files[0]);
    if (run.geometry.isNull()) return 1;
  }
  if (op.each) {
    run.bodies = restoreEach(options.files[1]);
    if (run.bodies.empty()) return 1;
  } else if (options.files.size() > 1) {
    run.other = restore(options.files[1]);
    if (run.other.isNull()) return 1;
  }
  const OdResult res = op.run(run);
  label(op.name);
  std::printf("%s\n", resultText(res).c_str());
  if (res != eOk && !mdLastRefusal().empty()) std::printf("refused: %s\n", mdLastRefusal().c_str());
  if (run.geometry.isNull()) return 1;
  const int status = report(*run.geometry, options, run.objWritten, run.outWritten);
  return res == eOk ? std::max(status, run.status) : 1;
}

int modelCommand(const std::vector<std::string>& args) {
  Options options;
  const Operation* op = nullptr;
  if (!parse(args, options) || !(op = findOperation(options.op)) || !fits(options, *op)) {
    std::fprintf(stderr, "usage: morv-host model FILE.sat [FILE2.sat] OP [ARGS] [OPTIONS] [--out R.sat] "
                         "[--obj R.obj]\n       morv-host model frommesh FILE.obj [--solid] [--out R.sat] "
                         "[--obj R.obj]\noperations:\n");
    for (const Operation& o : kOperations) std::fprintf(stderr, "  %-11s %s\n", o.name, o.help);
    std::fprintf(stderr, "paths of sweep:\n");
    for (const PathKind& k : kPathKinds) std::fprintf(stderr, "  %s\n", k.help);
    return 2;
  }
  Solidane::initialize();
  HostModelerGeometryCreator::registerService();
  OdModelerGeometryImpl::rxInit();
  // The brep builder's results are geometries of the registered class.
  HostModelerGeometryCreator::switches().noStream = HostModelerGeometryCreator::kForeignGeometry;
  HostModelerGeometryCreator::switches().makeForeign = []() -> OdModelerGeometryPtr { return newGeometry(); };
  int status = 0;
  try {
    status = runModel(options, *op);
  } catch (const OdError& e) {
    std::printf("error:   %s\n", resultText(e.code()).c_str());
    status = 1;
  }
  HostModelerGeometryCreator::switches() = HostModelerGeometryCreator::Switches();
  OdModelerGeometryImpl::rxUninit();
  HostModelerGeometryCreator::unregisterService();
  Solidane::uninitialize();
  return status;
}

}  // namespace

MORV_HOST_SUBCOMMAND("model", "model FILE.sat [FILE2.sat] OP [ARGS] [OPTIONS] [--out R.sat] [--obj R.obj]",
                     modelCommand);
