// The interfaces a B-rep data library implements so that OdBrBrep and its traversers can walk its bodies.
#pragma once

#include "OdArray.h"
#include "OdaCommon.h"

#include <vector>

class OdGeCurve3d;
class OdGeNurbCurve2d;
class OdGeMatrix3d;
class OdGePoint3d;
class OdGeSurface;
class OdIBrFace;
class OdIBrFile;
class OdIBrLoop;
class OdIBrEdge;
class OdIBrVertex;

class OdIBrEntity
{
public:
  virtual ~OdIBrEntity() {}
  // The sub-entity kind: 1 face, 2 edge, 3 vertex, 0 for anything else.
  virtual int brSubentType() const { return 0; }
  // The set of bodies the entity belongs to; handles take their brep from here.
  virtual OdIBrFile* brFile() const = 0;
};

// A whole set of bodies.
class OdIBrFile : public OdIBrEntity
{
public:
  OdIBrFile* brFile() const override { return const_cast<OdIBrFile*>(this); }
  // False when the bodies carry no placement, or none in common (each body's geometry then comes placed).
  virtual bool brGetTransformation(OdGeMatrix3d& xfm) const = 0;
  // Faces and edges in traversal order (the order of the sub-entity indices).
  virtual void brFaces(OdArray<OdIBrFace*>& faces) const = 0;
  virtual void brEdges(OdArray<OdIBrEdge*>& edges) const = 0;
  // The faces by shell in traversal order, with the number (from 0) of the complex (lump) each shell belongs to.
  // By default all faces form one shell of one complex.
  virtual void brShells(std::vector<OdArray<OdIBrFace*> >& shells, std::vector<int>& complexOf) const
  {
    shells.clear();
    complexOf.clear();
    OdArray<OdIBrFace*> faces;
    brFaces(faces);
    if (!faces.isEmpty())
    {
      shells.push_back(faces);
      complexOf.push_back(0);
    }
  }
  // Sub-entities by kind and index from 1; null when there is none.
  virtual OdIBrEntity* brSubEntity(int type, OdGsMarker index) const = 0;
  // The index from 1 of a face, edge or vertex of these bodies; 0 when it is not one.
  virtual OdGsMarker brSubIndex(const OdIBrEntity* pEntity) const = 0;
};

class OdIBrFace : public OdIBrEntity
{
public:
  int brSubentType() const override { return 1; }
  // Colour and material queries; each answers false when the face has none of it.
  // The true colour comes packed (method 0xC2 in the high byte), the index as the colour index.
  virtual bool getTrueColor(OdUInt32& color) const { return false; }
  virtual bool getColorIndex(OdUInt16& index) const { return false; }
  virtual bool getMaterial(OdUInt64& materialId) const { return false; }
  virtual bool getMaterialMapper(OdGeMatrix3d& transform, OdUInt8& projection, OdUInt8& tiling,
                                 OdUInt8& autoTransform) const
  {
    return false;
  }
  virtual void brLoops(OdArray<OdIBrLoop*>& loops) const = 0;
  // A new surface (the caller deletes it), or null.
  virtual OdGeSurface* brSurface() const = 0;
  // False when the face's normal is opposite to its surface's.
  virtual bool brOrientToSurface() const = 0;
};

class OdIBrLoop : public OdIBrEntity
{
public:
  virtual OdIBrFace* brFace() const = 0;
  // The edges around the loop, each with whether it runs with the loop.
  virtual void brEdges(OdArray<OdIBrEdge*>& edges, OdArray<bool>& orientToLoop) const = 0;
  // The curve in the face's parameters of the edge use at the index (as brEdges lists them), running with the loop:
  // a new curve the caller deletes, or null when the data keeps none.
  virtual OdGeNurbCurve2d* brParamCurve(unsigned index) const { return nullptr; }
};

class OdIBrEdge : public OdIBrEntity
{
public:
  int brSubentType() const override { return 2; }
  virtual bool getTrueColor(OdUInt32& color) const { return false; }
  virtual bool getColorIndex(OdUInt16& index) const { return false; }
  // A new curve bounded to the edge, running with the curve (the caller deletes it), or null.
  virtual OdGeCurve3d* brCurve() const = 0;
  // False when the edge runs against its curve.
  virtual bool brOrientToCurve() const = 0;
  // The vertex where the edge starts (true) or ends (false).
  virtual OdIBrVertex* brVertex(bool start) const = 0;
  // The loops that use the edge, once per use.
  virtual void brLoops(OdArray<OdIBrLoop*>& loops) const = 0;
};

class OdIBrVertex : public OdIBrEntity
{
public:
  int brSubentType() const override { return 3; }
  virtual bool brPoint(OdGePoint3d& point) const = 0;
};
