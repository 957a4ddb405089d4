// Attributes that carry a face's or edge's colour, and a face's material and material mapping.
#pragma once

#include "AcisEntity.h"
#include "OdaCommon.h"

namespace ACIS
{

// A true colour (type 3) or a colour index alone (type 1), with the index that goes with it.
class ColorAttrib : public Attrib
{
public:
  static const char* typeName() { return "truecolor-adesk-attrib"; }
  const char* defaultTypeName() const override { return "truecolor-adesk-attrib"; }
  // The packed colour: method 0xC2 and RGB for a true colour, 0 otherwise.
  OdUInt32 trueColor = 0;
  int colorIndex = 0;
  int colorType = 0;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
};

// The material by its 64-bit database handle.
class MaterialAttrib : public Attrib
{
public:
  static const char* typeName() { return "material-adesk-attrib"; }
  const char* defaultTypeName() const override { return "material-adesk-attrib"; }
  OdUInt64 materialId = 0;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
};

// How the material is mapped: the mapper's transform (rows of the affine part), projection, tiling and
// automatic transform as the graphics system numbers them.
class MapperAttrib : public Attrib
{
public:
  static const char* typeName() { return "mapper-adesk-attrib"; }
  const char* defaultTypeName() const override { return "mapper-adesk-attrib"; }
  double transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  int projection = 1;
  int tiling = 1;
  int autoTransform = 1;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
};

// The colour attribute of any entity, made when it has none; bodies keep their whole-body colour this way.
void setColorAttribute(Entity& owner, OdUInt32 trueColor, int colorIndex, int colorType);
// The entity's colour attribute: false when it has none.
bool colorAttribute(const Entity& owner, OdUInt32& trueColor, int& colorIndex, int& colorType);

} // namespace ACIS
