// Attributes following OpenCASCADE's history: each face or edge of an operand hands its attributes to the pieces
// it became, as the attributes' split policy says; where pieces of several elements merged into one, the survivor
// keeps its own attribute of a class unless the attribute asks to keep both. Private to the modeler's .cpp files.
#pragma once

#include "MdOcc.h"

#include <TopTools_ListOfShape.hxx>

// Whether any face or edge of the body has attributes: without, a history has nothing to hand on from it.
inline bool mdHasAttributes(const OdMdBody& body)
{
  for (const OdMdEdge* e : body.getEdges())
    if (!e->attributes().isEmpty())
      return true;
  for (const OdMdFace* f : body.getFaces())
    if (!f->attributes().isEmpty())
      return true;
  return false;
}

// History: anything with Modified(shape) and IsDeleted(shape) (OpenCASCADE's shape makers and builders).
template <class History>
void mdCopyAttributesByHistory(const MdOccMap& input, History& history, const MdOccMap& output)
{
  for (const auto& entry : input.toOcc)
  {
    const OdMdTopology* from = entry.first;
    if (!(from->type() & (OdMdTopology::kFace | OdMdTopology::kEdge)) || from->attributes().isEmpty())
      continue;
    const TopoDS_Shape& shape = entry.second;
    if (history.IsDeleted(shape))
      continue;
    TopTools_ListOfShape pieces = history.Modified(shape);
    if (pieces.IsEmpty())
      pieces.Append(shape);
    int piece = 0;
    for (const TopoDS_Shape& p : pieces)
    {
      OdMdTopology* to = output.find(p);
      if (!to || to->type() != from->type())
        continue;
      for (const OdMdAttribPtr& a : from->attributes().all())
      {
        if (!(a->splitPolicy() == 0 || (a->splitPolicy() == 1 && piece == 0)))
          continue;
        OdMdAttribPtr held = to->attributes().find(a->isA());
        if (!held.isNull() && (a->mergePolicy() != 2 || held->isDuplicateOf(a.get())))
          continue;
        to->attributes().add(odMdCopyAttrib(a.get()));
      }
      ++piece;
    }
  }
}
