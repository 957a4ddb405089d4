// ACIS::ColoredEntity: what a face or an edge answers about its colour attributes, and the colour records of the
// standard attributes that older data carries.
#pragma once

#include "AcisEntity.h"
#include "OdaCommon.h"

namespace ACIS
{

// The three-bit colour of the standard attributes: bit 2 red, bit 1 green, bit 0 blue.
class ThreeBitColorAttrib : public Attrib
{
public:
  static const char* typeName() { return "colour-st-attrib"; }
  const char* defaultTypeName() const override { return "colour-st-attrib"; }
  int bits = 0;

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
};

// The RGB colour of the standard attributes, each component from 0 to 1.
class RgbColorAttrib : public Attrib
{
public:
  static const char* typeName() { return "rgb_color-st-attrib"; }
  const char* defaultTypeName() const override { return "rgb_color-st-attrib"; }
  double rgb[3] = {0, 0, 0};

protected:
  void readData(io::Reader& r) override;
  void writeData(io::Writer& w) const override;
};

// The colour queries and setters of an entity that carries colour attributes (faces and edges). A query answers
// false when the entity has no such attribute. The setters give the entity a true colour with the given colour index
// (its colour attribute, "truecolor-adesk-attrib"); the flag and the other numbers they take are the platform's,
// accepted and not kept.
class ColoredEntity
{
public:
  // Kinds of colour attribute, as bits, for removeColorAttributes.
  enum ColorAttributeKind
  {
    kColorKind = 1,          // the colour attribute (true colour or colour index)
    kRgbColorKind = 4,       // the standard RGB colour
    kThreeBitColorKind = 8   // the standard three-bit colour
  };

  virtual ~ColoredEntity() = default;

  virtual bool getThreeBitColor(int& bits) const;
  virtual bool getRgbColor(double& red, double& green, double& blue) const;
  // The true colour, packed by colour (0xC2 in the high byte), and the colour index of the colour attribute.
  virtual bool getTrueColor(OdUInt32& color) const = 0;
  virtual bool getColorIndex(OdUInt16& index) const = 0;

  // The true colour from the low 24 bits of the colour.
  virtual void setColorAttribute(OdUInt32 color, int colorIndex, int reserved, bool flag, int colorType, int origin);
  virtual void setTrueColor(OdUInt32 color, int colorIndex, int reserved, bool flag, int colorType);
  // Takes the attributes of the given kinds off (marked deleted for EraseDeletedEntities); true when there was one.
  virtual bool removeColorAttributes(int kinds);

private:
  Entity& self() const;
};

} // namespace ACIS
