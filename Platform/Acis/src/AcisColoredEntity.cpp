// Colours of faces and edges: the records of the standard colour attributes and the coloured-entity operations.
#include "AcisColoredEntity.h"

#include "AcisAttribChain.h"
#include "AcisAttribs.h"
#include "AcisFile.h"
#include "AcisIO.h"

namespace ACIS
{

// The three-bit record is one integer; the RGB record is three doubles, red, green and blue in
// order.
void ThreeBitColorAttrib::readData(io::Reader& r)
{
  bits = r.readInt();
}

void ThreeBitColorAttrib::writeData(io::Writer& w) const
{
  w.writeInteger(bits);
}

void RgbColorAttrib::readData(io::Reader& r)
{
  for (double& c : rgb)
    c = r.readDouble();
}

void RgbColorAttrib::writeData(io::Writer& w) const
{
  for (double c : rgb)
    w.writeDouble(c);
}

// dynamic_cast to a reference throws std::bad_cast if the object is not an Entity.
Entity& ColoredEntity::self() const
{
  // Only entities derive from this class.
  return dynamic_cast<Entity&>(const_cast<ColoredEntity&>(*this));
}

// bits is left unchanged when there is no attribute.
bool ColoredEntity::getThreeBitColor(int& bits) const
{
  const ThreeBitColorAttrib* a = attribOf<ThreeBitColorAttrib>(&self());
  if (a)
    bits = a->bits;
  return a != nullptr;
}

bool ColoredEntity::getRgbColor(double& red, double& green, double& blue) const
{
  const RgbColorAttrib* a = attribOf<RgbColorAttrib>(&self());
  if (!a)
    return false;
  red = a->rgb[0];
  green = a->rgb[1];
  blue = a->rgb[2];
  return true;
}

void ColoredEntity::setColorAttribute(OdUInt32 color, int colorIndex, int, bool, int, int)
{
  Entity& e = self();
  if (!e.file())
    throw ABException(eABInvalidArgument, OdString("a colour needs an entity of a file"));
  // Only the low 24 bits of color are kept, with the top byte set to 0xC2; the reserved, flag and
  // type arguments are ignored.
  e.file()->SetSubentColor(&e, 0xC2000000u | (color & 0xFFFFFF), colorIndex, 3, true);
}

void ColoredEntity::setTrueColor(OdUInt32 color, int colorIndex, int reserved, bool flag, int colorType)
{
  // Forwards with 0 as the last argument.
  setColorAttribute(color, colorIndex, reserved, flag, colorType, 0);
}

bool ColoredEntity::removeColorAttributes(int kinds)
{
  Entity* e = &self();
  bool removed = false;
  // The call comes before || removed, so each requested kind is removed even once an earlier one
  // succeeded.
  if (kinds & kColorKind)
    removed = removeAttribs<ColorAttrib>(e) || removed;
  if (kinds & kRgbColorKind)
    removed = removeAttribs<RgbColorAttrib>(e) || removed;
  if (kinds & kThreeBitColorKind)
    removed = removeAttribs<ThreeBitColorAttrib>(e) || removed;
  return removed;
}

} // namespace ACIS
