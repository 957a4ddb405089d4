// Colours, materials and material mappings of whole bodies and of single faces and edges, and their queries.
#include "AcisAttribChain.h"
#include "AcisAttribs.h"
#include "AcisFileImpl.h"
#include "CmColorBase.h"

#include "Ge/GeCurve3d.h"
#include "Ge/GeMatrix3d.h"

namespace ACIS
{
namespace
{

// Only a colour attribute of type 3 yields a true colour. With no attribute, or with another type,
// color is left as it was and the result is false.
bool trueColorOf(const Entity* e, OdUInt32& color)
{
  ColorAttrib* a = attribOf<ColorAttrib>(e);
  if (!a || a->colorType != 3)
    return false;
  color = a->trueColor;
  return true;
}

bool colorIndexOf(const Entity* e, OdUInt16& index)
{
  ColorAttrib* a = attribOf<ColorAttrib>(e);
  // The stored index is an int, and the output holds 16 bits. A value below 0 or above 0xFFFF
  // reports no index rather than being cut down to fit.
  if (!a || a->colorIndex < 0 || a->colorIndex > 0xFFFF)
    return false;
  index = OdUInt16(a->colorIndex);
  return true;
}

// The faces are those collectSubEntities gathers for the file, returned by value so callers can
// loop over them while giving faces new attributes.
std::vector<Face*> facesOf(const File& f)
{
  FileImpl::SubEntities subs;
  FileImpl::collectSubEntities(f, subs);
  return subs.faces;
}
} // namespace

bool Face::getTrueColor(OdUInt32& color) const
{
  return trueColorOf(this, color);
}

bool Face::getColorIndex(OdUInt16& index) const
{
  return colorIndexOf(this, index);
}

bool Face::getMaterial(OdUInt64& materialId) const
{
  MaterialAttrib* a = attribOf<MaterialAttrib>(this);
  if (!a)
    return false;
  materialId = a->materialId;
  return true;
}

bool Face::getMaterialMapper(OdGeMatrix3d& transform, OdUInt8& projection, OdUInt8& tiling,
                             OdUInt8& autoTransform) const
{
  MapperAttrib* a = attribOf<MapperAttrib>(this);
  if (!a)
    return false;
  // Starting from a default matrix leaves its fourth row at the default. Only the three rows of
  // four entries that the attribute holds are copied in.
  transform = OdGeMatrix3d();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      transform.entry[r][c] = a->transform[r][c];
  projection = OdUInt8(a->projection);
  tiling = OdUInt8(a->tiling);
  autoTransform = OdUInt8(a->autoTransform);
  return true;
}

bool Edge::getTrueColor(OdUInt32& color) const
{
  return trueColorOf(this, color);
}

bool Edge::getColorIndex(OdUInt16& index) const
{
  return colorIndexOf(this, index);
}

// ---------------------------------------------------------------------------------------------

void File::SetColor(OdUInt32 color, int colorIndex, int colorType, bool bOverride)
{
  // The colour the bodies had as a whole, which faces showing it follow when it changes.
  const std::vector<Body*> bodies = FileImpl::bodies(*this);
  OdUInt32 oldColor = 0;
  int oldIndex = 0, oldType = 0;
  // The first body's colour stands for the bodies as a whole. With no bodies, hadColor is false,
  // so no face counts as showing the body colour.
  const bool hadColor = !bodies.empty() && colorAttribute(*bodies.front(), oldColor, oldIndex, oldType);
  // Faces are handled before the bodies get the new colour, because the comparison needs the old
  // one. Suppose the old body colour is type 3 red and bOverride is true. A face whose own
  // attribute is that red is recoloured, a face with blue keeps it, and a face with no colour
  // attribute always takes the new colour.
  for (Face* f : facesOf(*this))
  {
    ColorAttrib* own = attribOf<ColorAttrib>(f);
    const bool showsBodyColor = own && hadColor && own->trueColor == oldColor && own->colorIndex == oldIndex &&
                                own->colorType == oldType;
    if (!own || (bOverride && showsBodyColor))
      f->setColor(color, colorIndex, colorType);
  }
  for (Body* b : bodies)
    setColorAttribute(*b, color, colorIndex, colorType);
}

void File::SetMaterial(OdUInt64 materialId, bool bOverride)
{
  // Without bOverride, only faces that have no material attribute get one.
  for (Face* f : facesOf(*this))
    if (bOverride || !attribOf<MaterialAttrib>(f))
      f->setMaterial(materialId);
}

void File::SetMaterialMapper(const OdGeMatrix3d& transform, OdUInt8& projection, OdUInt8& tiling,
                             OdUInt8& autoTransform, bool bOverride)
{
  for (Face* f : facesOf(*this))
    if (bOverride || !attribOf<MapperAttrib>(f))
      f->setMaterialMapper(transform, projection, tiling, autoTransform);
}

void File::ClearColorAttributes()
{
  bool removed = false;
  // Every live entity that is not itself an attribute is stripped, bodies and edges as well as
  // faces. removeAttribs is called before the ||, so it still runs after an earlier entity has had
  // something removed.
  for (Entity* e : m_entities)
    if (!e->isDeleted() && !dynamic_cast<Attrib*>(e))
      removed = removeAttribs<ColorAttrib>(e) || removed;
  // removeAttribs only marks attributes deleted. They are erased here in one pass, and only when
  // something was taken off.
  if (removed)
    EraseDeletedEntities();
}

void File::ClearMaterialAttributes(const OdArray<OdDbSubentId>* pFaces)
{
  bool removed = false;
  if (!pFaces)
  {
    for (Face* f : facesOf(*this))
      removed = removeAttribs<MaterialAttrib>(f) || removed;
  }
  else
  {
    // Only face subentity ids are used; ids of other types, and indexes that name no entity, are
    // passed over.
    for (const OdDbSubentId& id : *pFaces)
      if (id.type() == OdDb::kFaceSubentType)
        if (Face* f = static_cast<Face*>(GetEntBySubId(1, OdInt64(id.index()))))
          removed = removeAttribs<MaterialAttrib>(f) || removed;
  }
  if (removed)
    EraseDeletedEntities();
}

void File::ClearMaterialMapperAttributes()
{
  bool removed = false;
  for (Face* f : facesOf(*this))
    removed = removeAttribs<MapperAttrib>(f) || removed;
  if (removed)
    EraseDeletedEntities();
}

File::MaterialState File::hasMaterials() const
{
  // Without a body the answer is unknown rather than "none". Otherwise the first face carrying a
  // material settles it.
  if (!GetBody())
    return kUnknownMaterials;
  for (Face* f : facesOf(*this))
    if (attribOf<MaterialAttrib>(f))
      return kHasMaterials;
  return kNoMaterials;
}

bool File::SetSubentColor(Entity* pEntity, OdUInt32 color, int colorIndex, int colorType, bool)
{
  if (!pEntity || pEntity->file() != this)
    return false;
  // A packed colour of another method than by colour is kept as the index it stands for.
  const OdUInt32 method = color >> 24;
  // The top byte of a packed colour is its method. A type-3 colour whose method is neither 0 nor
  // kByColor is stored as type 1, with the index the packed value gives and a true colour of 0.
  if (colorType == 3 && method != 0 && method != OdUInt32(OdCmEntityColor::kByColor))
  {
    OdCmEntityColor packed;
    packed.setColor(color);
    colorIndex = packed.colorIndex();
    color = 0;
    colorType = 1;
  }
  if (Face* f = dynamic_cast<Face*>(pEntity))
    f->setColor(color, colorIndex, colorType);
  else if (Edge* e = dynamic_cast<Edge*>(pEntity))
    e->setColor(color, colorIndex, colorType);
  else
    return false;
  return true;
}

bool File::SetSubentMaterial(int type, OdGsMarker index, OdUInt64 materialId)
{
  // Only type 1 is looked up; any other type, or an index with no entity, returns false and
  // changes nothing.
  Face* f = type == 1 ? static_cast<Face*>(GetEntBySubId(1, OdInt64(index))) : nullptr;
  if (!f)
    return false;
  f->setMaterial(materialId);
  return true;
}

bool File::SetSubentMaterialMapper(int type, OdGsMarker index, const OdGeMatrix3d& transform, OdUInt8& projection,
                                   OdUInt8& tiling, OdUInt8& autoTransform)
{
  Face* f = type == 1 ? static_cast<Face*>(GetEntBySubId(1, OdInt64(index))) : nullptr;
  if (!f)
    return false;
  f->setMaterialMapper(transform, projection, tiling, autoTransform);
  return true;
}

bool File::ChangeFacesDoubleSidedParam(bool bDoubleSided)
{
  std::vector<Face*> faces = facesOf(*this);
  for (Face* f : faces)
    f->setDoubleSided(bDoubleSided);
  // The result only tells whether the file had any face to change.
  return !faces.empty();
}

OdResult File::evaluateAttributeIDs(const Entity* pEntity, int dataType, int arrFirst, OdArray<OdUInt32>& ids) const
{
  const bool isFace = dynamic_cast<const Face*>(pEntity) != nullptr;
  const bool isEdge = dynamic_cast<const Edge*>(pEntity) != nullptr;
  // arrFirst 0 asks for a face and 1 for an edge. Any other value, a null entity, or an entity of
  // the wrong kind is rejected before ids is cleared.
  if (!pEntity || (arrFirst == 0 && !isFace) || (arrFirst == 1 && !isEdge) || arrFirst < 0 || arrFirst > 1)
    return eInvalidInput;
  ids.clear();
  switch (dataType)
  {
  case 0:
    if (ColorAttrib* a = attribOf<ColorAttrib>(pEntity))
    {
      ids.push_back(a->trueColor);
      ids.push_back(OdUInt32(a->colorIndex));
      ids.push_back(OdUInt32(a->colorType));
      return eOk;
    }
    break;
  case 1:
    if (MaterialAttrib* a = attribOf<MaterialAttrib>(pEntity))
    {
      // The 64-bit id goes out as two halves, low first, the same order MaterialAttrib writes. For
      // example, 0x0000000200000007 gives {7, 2}.
      ids.push_back(OdUInt32(a->materialId));
      ids.push_back(OdUInt32(a->materialId >> 32));
      return eOk;
    }
    break;
  case 2:
    if (MapperAttrib* a = attribOf<MapperAttrib>(pEntity))
    {
      ids.push_back(OdUInt32(a->projection));
      ids.push_back(OdUInt32(a->tiling));
      ids.push_back(OdUInt32(a->autoTransform));
      return eOk;
    }
    break;
  default:
    return eInvalidInput;
  }
  // A valid request for an attribute the entity lacks gives eSubentityNotFound, which is distinct
  // from eInvalidInput. ids is then left empty.
  return eSubentityNotFound;
}

OdResult File::getEdgeSubentityGeometry(const OdArray<OdUInt32>& indexes, OdGeCurve3d*& pCurve) const
{
  pCurve = nullptr;
  if (indexes.isEmpty())
    return eInvalidInput;
  // Only the first index is used, looked up as an edge (sub-id type 2). An empty list, an unknown
  // edge or an edge with no curve each give eInvalidInput with pCurve null.
  Edge* e = static_cast<Edge*>(GetEntBySubId(2, OdInt64(indexes[0])));
  if (!e)
    return eInvalidInput;
  pCurve = e->brCurve();
  return pCurve ? eOk : eInvalidInput;
}

} // namespace ACIS
