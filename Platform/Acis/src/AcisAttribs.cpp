// Colour, material and mapper attributes, and the setters of faces and edges that make them.
#include "AcisAttribs.h"
#include "AcisFile.h"
#include "AcisIO.h"

#include "Ge/GeMatrix3d.h"

namespace ACIS
{
using io::Reader;
using io::Writer;

namespace
{
// The attribute of type T on the entity, made (in the entity's file) when it has none.
template <class T> T* ownAttrib(Entity& owner)
{
  if (T* existing = dynamic_cast<T*>(owner.findAttrib(T::typeName())))
    return existing;
  T* made = new T;
  if (owner.file())
    owner.file()->add(made);
  owner.addAttrib(made);
  return made;
}

void setColorOf(Entity& owner, OdUInt32 trueColor, int colorIndex, int colorType)
{
  ColorAttrib* a = ownAttrib<ColorAttrib>(owner);
  a->trueColor = trueColor;
  a->colorIndex = colorIndex;
  a->colorType = colorType;
}
} // namespace

// SAB integers hold 32 bits: the RGB part of a true colour is written, its method follows from the type.
void ColorAttrib::readData(Reader& r)
{
  colorType = int(r.readInteger());
  OdUInt32 rgb = OdUInt32(r.readInteger()) & 0xFFFFFF;
  trueColor = colorType == 3 ? (0xC2000000u | rgb) : rgb;
  colorIndex = int(r.readInteger());
}

void ColorAttrib::writeData(Writer& w) const
{
  w.writeInteger(colorType);
  w.writeInteger(int64_t(trueColor & 0xFFFFFF));
  w.writeInteger(colorIndex);
}

// The 64-bit handle goes as two 32-bit halves, low first.
void MaterialAttrib::readData(Reader& r)
{
  OdUInt64 low = OdUInt32(r.readInteger());
  OdUInt64 high = OdUInt32(r.readInteger());
  materialId = low | (high << 32);
}

void MaterialAttrib::writeData(Writer& w) const
{
  w.writeInteger(int32_t(OdUInt32(materialId)));
  w.writeInteger(int32_t(OdUInt32(materialId >> 32)));
}

void MapperAttrib::readData(Reader& r)
{
  for (auto& row : transform)
    for (double& v : row)
      v = r.readDouble();
  projection = int(r.readInteger());
  tiling = int(r.readInteger());
  autoTransform = int(r.readInteger());
}

void MapperAttrib::writeData(Writer& w) const
{
  for (const auto& row : transform)
    for (double v : row)
      w.writeDouble(v);
  w.writeInteger(projection);
  w.writeInteger(tiling);
  w.writeInteger(autoTransform);
}

void setColorAttribute(Entity& owner, OdUInt32 trueColor, int colorIndex, int colorType)
{
  setColorOf(owner, trueColor, colorIndex, colorType);
}

bool colorAttribute(const Entity& owner, OdUInt32& trueColor, int& colorIndex, int& colorType)
{
  const ColorAttrib* a = dynamic_cast<const ColorAttrib*>(owner.findAttrib(ColorAttrib::typeName()));
  if (!a)
    return false;
  trueColor = a->trueColor;
  colorIndex = a->colorIndex;
  colorType = a->colorType;
  return true;
}

void Face::setColor(OdUInt32 trueColor, int colorIndex, int colorType)
{
  setColorOf(*this, trueColor, colorIndex, colorType);
}

void Edge::setColor(OdUInt32 trueColor, int colorIndex, int colorType)
{
  setColorOf(*this, trueColor, colorIndex, colorType);
}

void Face::setMaterial(OdUInt64 materialId)
{
  ownAttrib<MaterialAttrib>(*this)->materialId = materialId;
}

void Face::setMaterialMapper(const OdGeMatrix3d& transform, OdUInt8 projection, OdUInt8 tiling, OdUInt8 autoTransform)
{
  MapperAttrib* a = ownAttrib<MapperAttrib>(*this);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      a->transform[row][col] = transform.entry[row][col];
  a->projection = projection;
  a->tiling = tiling;
  a->autoTransform = autoTransform;
}

} // namespace ACIS
