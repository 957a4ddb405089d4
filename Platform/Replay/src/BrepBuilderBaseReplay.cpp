// The input of a brep build as JSON: recorded from the builder's stored records, replayed through OdBrepBuilder.
#include "BrepBuilderBaseReplay.h"

#include "BrepBuilderBase.h"
#include "Ge/GeCurve2d.h"
#include "Ge/GeCurve3d.h"
#include "Ge/GeSurface.h"
#include "JsonValue.h"
#include "OdError.h"

#include <memory>

using OdJson::json;

OdBrepBuilderBaseReplay::OdBrepBuilderBaseReplay() = default;
OdBrepBuilderBaseReplay::~OdBrepBuilderBaseReplay() = default;

// The whole stored input is replaced with a copy of the record's input node, and any builder set
// by init is dropped. From then on, writeInput and initBB work from the JSON. An input that is not
// an object throws before anything changes.
void OdBrepBuilderBaseReplay::readInput(const OdJson::Node* input)
{
  if (!OdJson::Document::isObject(input))
    throw OdError(eInvalidInput, OdString(L"replay data: the input is no object"));
  OdJson::toJson(m_input.root()) = OdJson::toJson(input);
  m_pBuilder = nullptr;
  m_failure.empty();
}

OdJson::Node* OdBrepBuilderBaseReplay::writeInput(OdJson::Document& file)
{
  // A fresh object node is created in the file. It is filled either by serializing the builder
  // given to init on the spot, or from the JSON last read, so a recorded input and a replayed one
  // are written alike.
  OdJson::Node* node = file.createObject();
  if (m_pBuilder)
    writeBuilderInput(node);
  else
    OdJson::toJson(node) = OdJson::toJson(m_input.root());
  return node;
}

void OdBrepBuilderBaseReplay::customizeVisualInput(OdJson::Node* input)
{
  json& node = OdJson::toJson(input);
  // A counts object is added beside the recorded data for people reading the file. A key that is
  // missing or not an array counts as 0.
  json counts = json::object();
  for (const char* kind : {"complexes", "shells", "faces", "loops", "edges"})
    counts[kind] = node.contains(kind) && node[kind].is_array() ? node[kind].size() : 0;
  // Vertices are one flat array with three numbers per point, so its length is divided by 3. For
  // example, 12 numbers give 4 vertices.
  counts["vertices"] = node.contains("vertices") && node["vertices"].is_array() ? node["vertices"].size() / 3 : 0;
  node["counts"] = counts;
}

BrepType OdBrepBuilderBaseReplay::brepType() const
{
  // A live builder answers its own type; otherwise the recorded brepType is used.
  if (m_pBuilder)
    return m_pBuilder->getType();
  const OdJson::Node* type = OdJson::Document::get(const_cast<OdJson::Document&>(m_input).root(), "brepType");
  // Only an integer equal to kSolid gives kSolid. A missing, non-integer or other value falls back
  // to kOpenShell.
  return type && OdJson::toJson(type).is_number_integer() && OdJson::toJson(type).get<OdInt64>() == kSolid
             ? kSolid
             : kOpenShell;
}

namespace
{

void writeColor(OdSerializer& out, const OdCmEntityColor* pColor)
{
  // A face or edge without a colour gets no color key, and initBB tests for it with has.
  if (pColor)
    out.writeUInt("color", pColor->color());
}

}  // namespace

void OdBrepBuilderBaseReplay::init(const OdBrepBuilderBase& builder)
{
  // Only a pointer is kept, so the builder must stay alive until writeInput or initBB has
  // serialized it. The stored JSON is reset to an empty object.
  m_pBuilder = &builder;
  m_failure.empty();
  OdJson::toJson(m_input.root()) = json::object();
}

void OdBrepBuilderBaseReplay::writeBuilderInput(OdJson::Node* node) const
{
  const OdBrepBuilderBase& builder = *m_pBuilder;
  {
    OdSerializer out;
    out.setCursor(node);
    // The sections are written in the order initBB reads them. Each array follows the builder's
    // own numbering, so an index stored in one section (a shell's complex, a face's shell, a
    // coedge's edge) names the element at that position in another.
    out.writeInt("brepType", builder.getType());
    out.writeBool("validator", builder.isValidatorEnabled());

    out.startArray("complexes");
    for (unsigned i = 0; i < builder.numComplexes(); ++i)
    {
      out.startObject(nullptr);
      out.writeBool("finished", builder.getComplex(i).isFinished());
      out.endObject();
    }
    out.endArray();

    out.startArray("shells");
    for (unsigned i = 0; i < builder.numShells(); ++i)
    {
      const BldShell& shell = builder.getShell(i);
      out.startObject(nullptr);
      out.writeUInt("complex", shell.getComplexId());
      out.writeBool("finished", shell.isFinished());
      out.endObject();
    }
    out.endArray();

    out.startArray("faces");
    for (unsigned i = 0; i < builder.numFaces(); ++i)
    {
      const BldFace& face = builder.getFace(i);
      out.startObject(nullptr);
      out.writeUInt("shell", face.getShellId());
      out.writeSurface("surface", *face.getSurface());
      out.writeBool("reversed", face.getFaceIsReversed());
      out.writeBool("finished", face.isFinished());
      writeColor(out, face.getColor());
      if (OdDbStub* pMaterial = face.getMaterial())
        out.writeUInt("material", OdUInt64(reinterpret_cast<OdIntPtr>(pMaterial)));
      if (const OdGiMapper* pMapper = face.getMaterialMapping())
      {
        out.startObject("mapper");
        out.writeInt("projection", pMapper->projection());
        out.writeInt("uTiling", pMapper->uTiling());
        out.writeInt("vTiling", pMapper->vTiling());
        out.writeInt("autoTransform", pMapper->autoTransform());
        out.writeMatrix("transform", pMapper->transform());
        out.endObject();
      }
      out.endObject();
    }
    out.endArray();

    out.startArray("loops");
    for (unsigned i = 0; i < builder.numLoops(); ++i)
    {
      const BldLoop& loop = builder.getLoop(i);
      out.startObject(nullptr);
      out.writeUInt("face", loop.getFaceId());
      out.writeBool("finished", loop.isFinished());
      out.startArray("coedges");
      const OdArray<BRepBuilderGeometryId>& edges = loop.getArrCoedges();
      for (unsigned j = 0; j < edges.size(); ++j)
      {
        out.startObject(nullptr);
        out.writeUInt("edge", edges[j]);
        out.writeBool("reversed", loop.isReversedCoedge(j));
        if (const OdGeCurve2d* pParCur = loop.getParCur(j))
          out.writeCurve("curve", *pParCur);
        out.endObject();
      }
      out.endArray();
      out.endObject();
    }
    out.endArray();

    OdGePoint3dArray vertices;
    for (unsigned i = 0; i < builder.numVertices(); ++i)
      vertices.append(builder.getVertex(i));
    out.writePoints("vertices", vertices);

    out.startArray("edges");
    for (unsigned i = 0; i < builder.numEdges(); ++i)
    {
      const BldEdge& edge = builder.getEdge(i);
      out.startObject(nullptr);
      out.writeCurve("curve", *edge.getCurve());
      // An edge with a negative start vertex id is written without start and end, and initBB then
      // adds it with its curve only.
      if (edge.getStartVertexId() >= 0)
      {
        out.writeInt("start", edge.getStartVertexId());
        out.writeInt("end", edge.getEndVertexId());
      }
      writeColor(out, edge.getColor());
      out.endObject();
    }
    out.endArray();
    out.resolve();
  }
}

namespace
{

OdCmEntityColor readColor(OdDeserializer& in)
{
  // A colour is an unsigned number that must fit 32 bits, since setColor takes an OdUInt32. For
  // example, 0x100000000 throws as damaged data.
  OdUInt64 value = in.readUInt("color");
  if (value > 0xFFFFFFFFu)
    throw OdError(eInvalidInput, OdString(L"replay data: a colour out of range"));
  OdCmEntityColor color;
  color.setColor(OdUInt32(value));
  return color;
}

// An answer of the builder other than 0 ends the replay.
void check(OdResult result, const char* what)
{
  // The builder's own result code goes into the thrown error, so initBB returns that code rather
  // than eInvalidInput.
  if (result != eOk)
    throw OdError(result, OdString(L"replay: the builder refused ") + OdString(what));
}

}  // namespace

OdResult OdBrepBuilderBaseReplay::initBB(OdBrepBuilder& builder, bool bKeepValidator)
{
  m_failure.empty();
  try
  {
    // A builder given by init is first serialized into the stored input and then let go. Replay
    // thus always reads JSON, and a second call rebuilds from the same data.
    if (m_pBuilder)
    {
      writeBuilderInput(m_input.root());
      m_pBuilder = nullptr;
    }
    OdDeserializer in;
    in.setCursor(m_input.root());
    const bool validator = in.readBool("validator");
    // With bKeepValidator, the caller's validator setting stands and the recorded flag is read but
    // not applied.
    if (!bKeepValidator)
      builder.enableValidator(validator);

    // Topology is rebuilt in dependency order: complexes, shells, faces, loops, vertices, edges,
    // then coedges. Finishing flags and face and edge extras are collected on the way and applied
    // once everything exists.
    const unsigned numComplexes = in.startArray("complexes");
    std::vector<bool> complexFinished(numComplexes);
    for (unsigned i = 0; i < numComplexes; ++i)
    {
      in.startObject(nullptr);
      complexFinished[i] = in.readBool("finished");
      in.endObject();
      builder.addComplex();
    }
    in.endArray();

    const unsigned numShells = in.startArray("shells");
    std::vector<bool> shellFinished(numShells);
    for (unsigned i = 0; i < numShells; ++i)
    {
      in.startObject(nullptr);
      unsigned complex = in.readIndex("complex", numComplexes);
      shellFinished[i] = in.readBool("finished");
      in.endObject();
      builder.addShell(complex);
    }
    in.endArray();

    // A face's colour, material and mapping wait here until all topology is finished. They are
    // then set through builder calls whose results are checked.
    struct FaceExtras
    {
      bool finished = false;
      bool hasColor = false;
      OdCmEntityColor color;
      bool hasMaterial = false;
      OdUInt64 material = 0;
      bool hasMapper = false;
      OdGiMapper mapper;
    };
    const unsigned numFaces = in.startArray("faces");
    std::vector<FaceExtras> faces(numFaces);
    for (unsigned i = 0; i < numFaces; ++i)
    {
      in.startObject(nullptr);
      unsigned shell = in.readIndex("shell", numShells);
      // The surface is owned here and deleted when the iteration ends, also when a later read in
      // the same face throws.
      std::unique_ptr<OdGeSurface> surface(in.readSurface("surface"));
      bool reversed = in.readBool("reversed");
      FaceExtras& extras = faces[i];
      extras.finished = in.readBool("finished");
      if ((extras.hasColor = in.has("color")))
        extras.color = readColor(in);
      if ((extras.hasMaterial = in.has("material")))
        extras.material = in.readUInt("material");
      if ((extras.hasMapper = in.has("mapper")))
      {
        in.startObject("mapper");
        extras.mapper.setProjection(OdGiMapper::Projection(in.readIndex("projection", 5)));
        extras.mapper.setUTiling(OdGiMapper::Tiling(in.readIndex("uTiling", 5)));
        extras.mapper.setVTiling(OdGiMapper::Tiling(in.readIndex("vTiling", 5)));
        extras.mapper.setAutoTransform(OdGiMapper::AutoTransform(in.readIndex("autoTransform", 8)));
        extras.mapper.setTransform(in.readMatrix("transform"));
        in.endObject();
      }
      in.endObject();
      builder.addFace(surface.get(), reversed ? OdBrepBuilder::kReversed : OdBrepBuilder::kForward, shell);
    }
    in.endArray();

    // Loops now, their coedges once the edges exist.
    const unsigned numLoops = in.startArray("loops");
    std::vector<bool> loopFinished(numLoops);
    for (unsigned i = 0; i < numLoops; ++i)
    {
      in.startObject(nullptr);
      unsigned face = in.readIndex("face", numFaces);
      loopFinished[i] = in.readBool("finished");
      in.endObject();
      builder.addLoop(face);
    }
    in.endArray();

    // Vertices are added in array order, so the start and end indices of edges follow the
    // builder's vertex numbering.
    OdGePoint3dArray vertices = in.readPoints3d("vertices");
    for (const OdGePoint3d& vertex : vertices)
      builder.addVertex(vertex);

    const unsigned numEdges = in.startArray("edges");
    std::vector<std::pair<bool, OdCmEntityColor>> edgeColors(numEdges);
    for (unsigned i = 0; i < numEdges; ++i)
    {
      in.startObject(nullptr);
      std::unique_ptr<OdGeCurve3d> curve(in.readCurve3d("curve"));
      if (in.has("start"))
      {
        unsigned start = in.readIndex("start", vertices.size());
        unsigned end = in.readIndex("end", vertices.size());
        builder.addEdge(curve.get(), start, end);
      }
      else
        builder.addEdge(curve.get());
      if ((edgeColors[i].first = in.has("color")))
        edgeColors[i].second = readColor(in);
      in.endObject();
    }
    in.endArray();

    // The loops array is entered a second time, now for the coedges, because each coedge names an
    // edge that exists only after the edges section.
    in.startArray("loops");
    for (unsigned i = 0; i < numLoops; ++i)
    {
      in.startObject(nullptr);
      const unsigned numCoedges = in.startArray("coedges");
      for (unsigned j = 0; j < numCoedges; ++j)
      {
        in.startObject(nullptr);
        unsigned edge = in.readIndex("edge", numEdges);
        bool reversed = in.readBool("reversed");
        std::unique_ptr<OdGeCurve2d> curve(in.has("curve") ? in.readCurve2d("curve") : nullptr);
        in.endObject();
        // Coedges are added to loop i in recorded order. A coedge without a curve key passes a
        // null parametric curve.
        builder.addCoedge(i, edge, reversed ? OdBrepBuilder::kReversed : OdBrepBuilder::kForward, curve.get());
      }
      in.endArray();
      in.endObject();
    }
    in.endArray();
    in.resolve();

    // Finishing goes from the inside out, loops before faces before shells before complexes,
    // whatever order the recorded builder finished them in.
    for (unsigned i = 0; i < numLoops; ++i)
      if (loopFinished[i])
        builder.finishLoop(i);
    for (unsigned i = 0; i < numFaces; ++i)
      if (faces[i].finished)
        builder.finishFace(i);
    for (unsigned i = 0; i < numShells; ++i)
      if (shellFinished[i])
        builder.finishShell(i);
    for (unsigned i = 0; i < numComplexes; ++i)
      if (complexFinished[i])
        builder.finishComplex(i);

    // Extras are set only after finishing, and any builder refusal ends the replay through check.
    for (unsigned i = 0; i < numFaces; ++i)
    {
      if (faces[i].hasColor)
        check(builder.setFaceColor(i, faces[i].color), "a face colour");
      if (faces[i].hasMaterial)
        check(builder.setFacesMaterial(i, reinterpret_cast<OdDbStub*>(OdIntPtr(faces[i].material))),
              "a face material");
      if (faces[i].hasMapper)
        check(builder.setFaceMaterialMapping(i, faces[i].mapper), "a face mapping");
    }
    for (unsigned i = 0; i < numEdges; ++i)
      if (edgeColors[i].first)
        check(builder.setEdgeColor(i, edgeColors[i].second), "an edge colour");
    return eOk;
  }
  catch (const OdError& e)
  {
    m_failure = e.description();
    // An OdError carrying eOk is still reported as eInvalidInput, so a failed replay never returns
    // eOk. Its description is kept in m_failure.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  catch (...)
  {
    // Exceptions of any other type are reported as damaged input, with a fixed message in
    // m_failure.
    m_failure = L"replay: the builder's input could not be replayed";
    return eInvalidInput;
  }
}
