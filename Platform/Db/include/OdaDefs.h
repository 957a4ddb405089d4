// Enumerations of the drawing database shared by the database and its entities.
#ifndef OD_DB_ODA_DEFS_H
#define OD_DB_ODA_DEFS_H

namespace OdDb
{
// Line weights in hundredths of a millimetre, with the three special values.
enum LineWeight
{
  kLnWt000 = 0,
  kLnWt005 = 5,
  kLnWt009 = 9,
  kLnWt013 = 13,
  kLnWt015 = 15,
  kLnWt018 = 18,
  kLnWt020 = 20,
  kLnWt025 = 25,
  kLnWt030 = 30,
  kLnWt035 = 35,
  kLnWt040 = 40,
  kLnWt050 = 50,
  kLnWt053 = 53,
  kLnWt060 = 60,
  kLnWt070 = 70,
  kLnWt080 = 80,
  kLnWt090 = 90,
  kLnWt100 = 100,
  kLnWt106 = 106,
  kLnWt120 = 120,
  kLnWt140 = 140,
  kLnWt158 = 158,
  kLnWt200 = 200,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3
};

enum Visibility
{
  kVisible = 0,
  kInvisible = 1
};

// Which of two curves an intersection may extend beyond its ends.
enum Intersect
{
  kOnBothOperands = 0,
  kExtendThis = 1,
  kExtendArg = 2,
  kExtendBoth = 3
};
// The drawing's measurement system (MEASUREMENT).
enum MeasurementValue
{
  kEnglish = 0,
  kMetric = 1
};

// What an entity's plane query found: no plane, a plane, or a line (any plane through it).
enum Planarity
{
  kNonPlanar = 0,
  kPlanar = 1,
  kLinear = 2
};

// Boolean operations between bodies, by the number the modeler geometry takes.
enum BoolOperType
{
  kBoolUnite = 0,
  kBoolIntersect = 1,
  kBoolSubtract = 2
};

}  // namespace OdDb

#endif
