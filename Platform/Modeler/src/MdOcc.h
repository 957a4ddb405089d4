// OdMdBody <-> OpenCASCADE shape, with the map between their elements. Private to the .cpp files of the modeler
// (and the tests that check the conversion).
#pragma once

#include "MdRefusal.h"
#include "MdTopology.h"

#include "OdError.h"

#include <NCollection_DataMap.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <memory>
#include <string>
#include <unordered_map>

// Faces, edges and vertices of a body and of its shape, both ways (the shape side ignores orientation). A map read
// one way only may keep that way alone: a Boolean reads its operands' elements towards OpenCASCADE and its result's
// back. mdBodyFromOcc needs the way back (it finds the vertices and edges it made by it).
struct MdOccMap
{
  std::unordered_map<const OdMdTopology*, TopoDS_Shape> toOcc;
  NCollection_DataMap<TopoDS_Shape, OdMdTopology*, TopTools_ShapeMapHasher> toMd;
  bool keepToOcc = true, keepToMd = true;

  void bind(const OdMdTopology* md, const TopoDS_Shape& shape);
  OdMdTopology* find(const TopoDS_Shape& shape) const;
};

// The body as a compound: a solid for each complex whose shells are all closed, else its shells; wire edges and
// free vertices. Seams and degenerate edges are made where the surfaces need them, and parameter curves are
// computed by OpenCASCADE. Throws OdError(eInvalidInput) for a face or edge without geometry or geometry that
// cannot be expressed.
TopoDS_Shape mdBodyToOcc(const OdMdBody& body, MdOccMap* map = nullptr, double tolerance = 1e-7);

// One face alone (its loops' edges and vertices made for it), healed as in a body.
TopoDS_Face mdFaceToOcc(const OdMdFace& face, double tol = 1e-7);

// A new body from the shape: solids become complexes, free shells and faces sheets, free edges wires. Seam and
// degenerate edges are left out and each wire split into the closed loops that remain; with joinSplits, faces of a
// shell that OpenCASCADE split at their surface's seam become one face (a Boolean's result); facesOfEdge, the
// shape's edges with their faces when already mapped, spares mapping them again; seams in seamsKept stay, as an
// edge the face's loop runs along both ways (an imprinted line along a seam). Internal edges of a face are run
// along out and back in the loop that reaches them, or in a loop of their own. Throws OdError for geometry that
// cannot be read.
std::unique_ptr<OdMdBody> mdBodyFromOcc(const TopoDS_Shape& shape, MdOccMap* map = nullptr, bool joinSplits = false,
                                        const TopTools_IndexedDataMapOfShapeListOfShape* facesOfEdge = nullptr,
                                        const TopTools_MapOfShape* seamsKept = nullptr);

// Runs an operator's OpenCASCADE step and answers its result; a failure sets the operator's code instead: 5 where
// our data was refused, 7 where OpenCASCADE failed.
// An operator with codes of its own gives them as refused and failed.
// Either says why (mdLastRefusal).
template <class Step> bool mdRunOccStep(int& error, const Step& step, int refused = 5, int failed = 7)
{
  try
  {
    return step();
  }
  catch (const OdError&)
  {
    error = refused;
    mdRefuse("the modeler cannot take the geometry of the body");
  }
  catch (const Standard_Failure& e)
  {
    error = failed;
    mdRefuse(std::string("OpenCASCADE failed: ") + (e.GetMessageString() ? e.GetMessageString() : "an exception"));
  }
  return false;
}
