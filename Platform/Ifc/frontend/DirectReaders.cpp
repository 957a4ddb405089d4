// The arguments of the most numerous kinds of entity (geometry, placements, shapes, properties, styles,
// materials, units and the common relations) read straight from the file's text: IFC++ reads every argument
// through wide strings and token lists, which costs more than all the rest of the parse.
#include "frontend/DirectReaders.h"

#include "frontend/EntityArena.h"
#include "frontend/ReadValues.h"
#include "frontend/StepFile.h"
#include "frontend/StepStrings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <memory>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ifcpp/IFC4/EntityFactory.h>

#include <ifcpp/IFC4/include/IfcActorRole.h>
#include <ifcpp/IFC4/include/IfcAddress.h>
#include <ifcpp/IFC4/include/IfcAddressTypeEnum.h>
#include <ifcpp/IFC4/include/IfcApplication.h>
#include <ifcpp/IFC4/include/IfcArbitraryClosedProfileDef.h>
#include <ifcpp/IFC4/include/IfcArbitraryOpenProfileDef.h>
#include <ifcpp/IFC4/include/IfcAreaMeasure.h>
#include <ifcpp/IFC4/include/IfcAssemblyPlaceEnum.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBeam.h>
#include <ifcpp/IFC4/include/IfcBeamTypeEnum.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcBooleanClippingResult.h>
#include <ifcpp/IFC4/include/IfcBooleanOperand.h>
#include <ifcpp/IFC4/include/IfcBooleanOperator.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcBuilding.h>
#include <ifcpp/IFC4/include/IfcBuildingElementProxy.h>
#include <ifcpp/IFC4/include/IfcBuildingElementProxyTypeEnum.h>
#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcCartesianTransformationOperator3D.h>
#include <ifcpp/IFC4/include/IfcChangeActionEnum.h>
#include <ifcpp/IFC4/include/IfcCircle.h>
#include <ifcpp/IFC4/include/IfcClosedShell.h>
#include <ifcpp/IFC4/include/IfcColour.h>
#include <ifcpp/IFC4/include/IfcColourOrFactor.h>
#include <ifcpp/IFC4/include/IfcColourRgb.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcColumnTypeEnum.h>
#include <ifcpp/IFC4/include/IfcCompositeCurve.h>
#include <ifcpp/IFC4/include/IfcCompositeCurveSegment.h>
#include <ifcpp/IFC4/include/IfcConnectedFaceSet.h>
#include <ifcpp/IFC4/include/IfcConnectionGeometry.h>
#include <ifcpp/IFC4/include/IfcConnectionSurfaceGeometry.h>
#include <ifcpp/IFC4/include/IfcConnectionTypeEnum.h>
#include <ifcpp/IFC4/include/IfcConversionBasedUnit.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCoveringTypeEnum.h>
#include <ifcpp/IFC4/include/IfcCurve.h>
#include <ifcpp/IFC4/include/IfcCurveBoundedPlane.h>
#include <ifcpp/IFC4/include/IfcCurveFontOrScaledCurveFontSelect.h>
#include <ifcpp/IFC4/include/IfcCurveStyle.h>
#include <ifcpp/IFC4/include/IfcCurveStyleFont.h>
#include <ifcpp/IFC4/include/IfcCurveStyleFontPattern.h>
#include <ifcpp/IFC4/include/IfcDefinitionSelect.h>
#include <ifcpp/IFC4/include/IfcDerivedUnit.h>
#include <ifcpp/IFC4/include/IfcDerivedUnitElement.h>
#include <ifcpp/IFC4/include/IfcDerivedUnitEnum.h>
#include <ifcpp/IFC4/include/IfcDimensionCount.h>
#include <ifcpp/IFC4/include/IfcDimensionalExponents.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcDirectionSenseEnum.h>
#include <ifcpp/IFC4/include/IfcDistributionElement.h>
#include <ifcpp/IFC4/include/IfcDistributionElementType.h>
#include <ifcpp/IFC4/include/IfcDistributionPort.h>
#include <ifcpp/IFC4/include/IfcDistributionPortTypeEnum.h>
#include <ifcpp/IFC4/include/IfcDistributionSystemEnum.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcDoorTypeEnum.h>
#include <ifcpp/IFC4/include/IfcDoorTypeOperationEnum.h>
#include <ifcpp/IFC4/include/IfcDraughtingPreDefinedCurveFont.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcElementAssembly.h>
#include <ifcpp/IFC4/include/IfcElementAssemblyTypeEnum.h>
#include <ifcpp/IFC4/include/IfcElementCompositionEnum.h>
#include <ifcpp/IFC4/include/IfcElementQuantity.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBasedSurfaceModel.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcFaceOuterBound.h>
#include <ifcpp/IFC4/include/IfcFacetedBrep.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcFillAreaStyle.h>
#include <ifcpp/IFC4/include/IfcFillAreaStyleHatching.h>
#include <ifcpp/IFC4/include/IfcFillStyleSelect.h>
#include <ifcpp/IFC4/include/IfcFlowDirectionEnum.h>
#include <ifcpp/IFC4/include/IfcFlowFitting.h>
#include <ifcpp/IFC4/include/IfcFlowSegment.h>
#include <ifcpp/IFC4/include/IfcFlowTerminal.h>
#include <ifcpp/IFC4/include/IfcFooting.h>
#include <ifcpp/IFC4/include/IfcFootingTypeEnum.h>
#include <ifcpp/IFC4/include/IfcFurnishingElement.h>
#include <ifcpp/IFC4/include/IfcGeometricCurveSet.h>
#include <ifcpp/IFC4/include/IfcGeometricProjectionEnum.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationContext.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationSubContext.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcHatchLineDistanceSelect.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFace.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcInternalOrExternalEnum.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLayerSetDirectionEnum.h>
#include <ifcpp/IFC4/include/IfcLayeredItem.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcLogical.h>
#include <ifcpp/IFC4/include/IfcLoop.h>
#include <ifcpp/IFC4/include/IfcMappedItem.h>
#include <ifcpp/IFC4/include/IfcMassMeasure.h>
#include <ifcpp/IFC4/include/IfcMaterial.h>
#include <ifcpp/IFC4/include/IfcMaterialDefinitionRepresentation.h>
#include <ifcpp/IFC4/include/IfcMaterialLayer.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSet.h>
#include <ifcpp/IFC4/include/IfcMaterialLayerSetUsage.h>
#include <ifcpp/IFC4/include/IfcMaterialList.h>
#include <ifcpp/IFC4/include/IfcMaterialSelect.h>
#include <ifcpp/IFC4/include/IfcMeasureWithUnit.h>
#include <ifcpp/IFC4/include/IfcMember.h>
#include <ifcpp/IFC4/include/IfcMemberTypeEnum.h>
#include <ifcpp/IFC4/include/IfcNonNegativeLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcNormalisedRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcObjectDefinition.h>
#include <ifcpp/IFC4/include/IfcObjectPlacement.h>
#include <ifcpp/IFC4/include/IfcOpenShell.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcOpeningElementTypeEnum.h>
#include <ifcpp/IFC4/include/IfcOrganization.h>
#include <ifcpp/IFC4/include/IfcOwnerHistory.h>
#include <ifcpp/IFC4/include/IfcParameterValue.h>
#include <ifcpp/IFC4/include/IfcPerson.h>
#include <ifcpp/IFC4/include/IfcPersonAndOrganization.h>
#include <ifcpp/IFC4/include/IfcPhysicalOrVirtualEnum.h>
#include <ifcpp/IFC4/include/IfcPlane.h>
#include <ifcpp/IFC4/include/IfcPlaneAngleMeasure.h>
#include <ifcpp/IFC4/include/IfcPlate.h>
#include <ifcpp/IFC4/include/IfcPlateTypeEnum.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPort.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPositiveRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcPostalAddress.h>
#include <ifcpp/IFC4/include/IfcPresentationLayerAssignment.h>
#include <ifcpp/IFC4/include/IfcPresentationStyleAssignment.h>
#include <ifcpp/IFC4/include/IfcPresentationStyleSelect.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcProfileDef.h>
#include <ifcpp/IFC4/include/IfcProfileTypeEnum.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcProperty.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcPropertySetDefinition.h>
#include <ifcpp/IFC4/include/IfcPropertySetDefinitionSelect.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcQuantityArea.h>
#include <ifcpp/IFC4/include/IfcQuantityLength.h>
#include <ifcpp/IFC4/include/IfcQuantityVolume.h>
#include <ifcpp/IFC4/include/IfcQuantityWeight.h>
#include <ifcpp/IFC4/include/IfcRailing.h>
#include <ifcpp/IFC4/include/IfcRailingTypeEnum.h>
#include <ifcpp/IFC4/include/IfcRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRectangleProfileDef.h>
#include <ifcpp/IFC4/include/IfcReflectanceMethodEnum.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelAssociatesMaterial.h>
#include <ifcpp/IFC4/include/IfcRelConnectsPathElements.h>
#include <ifcpp/IFC4/include/IfcRelConnectsPortToElement.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcRelSpaceBoundary.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcRepresentationContext.h>
#include <ifcpp/IFC4/include/IfcRepresentationItem.h>
#include <ifcpp/IFC4/include/IfcRepresentationMap.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcRoofTypeEnum.h>
#include <ifcpp/IFC4/include/IfcSIPrefix.h>
#include <ifcpp/IFC4/include/IfcSIUnit.h>
#include <ifcpp/IFC4/include/IfcSIUnitName.h>
#include <ifcpp/IFC4/include/IfcShapeRepresentation.h>
#include <ifcpp/IFC4/include/IfcSizeSelect.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcSpaceTypeEnum.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>
#include <ifcpp/IFC4/include/IfcSpecularExponent.h>
#include <ifcpp/IFC4/include/IfcSpecularHighlightSelect.h>
#include <ifcpp/IFC4/include/IfcSpecularRoughness.h>
#include <ifcpp/IFC4/include/IfcStair.h>
#include <ifcpp/IFC4/include/IfcStairFlight.h>
#include <ifcpp/IFC4/include/IfcStairFlightTypeEnum.h>
#include <ifcpp/IFC4/include/IfcStairTypeEnum.h>
#include <ifcpp/IFC4/include/IfcStateEnum.h>
#include <ifcpp/IFC4/include/IfcStyleAssignmentSelect.h>
#include <ifcpp/IFC4/include/IfcStyledItem.h>
#include <ifcpp/IFC4/include/IfcStyledRepresentation.h>
#include <ifcpp/IFC4/include/IfcSurface.h>
#include <ifcpp/IFC4/include/IfcSurfaceOfLinearExtrusion.h>
#include <ifcpp/IFC4/include/IfcSurfaceSide.h>
#include <ifcpp/IFC4/include/IfcSurfaceStyle.h>
#include <ifcpp/IFC4/include/IfcSurfaceStyleElementSelect.h>
#include <ifcpp/IFC4/include/IfcSurfaceStyleRendering.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcThermalTransmittanceMeasure.h>
#include <ifcpp/IFC4/include/IfcTimeStamp.h>
#include <ifcpp/IFC4/include/IfcTransitionCode.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcTrimmedCurve.h>
#include <ifcpp/IFC4/include/IfcTrimmingPreference.h>
#include <ifcpp/IFC4/include/IfcTrimmingSelect.h>
#include <ifcpp/IFC4/include/IfcTypeObject.h>
#include <ifcpp/IFC4/include/IfcUnit.h>
#include <ifcpp/IFC4/include/IfcUnitAssignment.h>
#include <ifcpp/IFC4/include/IfcUnitEnum.h>
#include <ifcpp/IFC4/include/IfcValue.h>
#include <ifcpp/IFC4/include/IfcVolumeMeasure.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWallStandardCase.h>
#include <ifcpp/IFC4/include/IfcWallType.h>
#include <ifcpp/IFC4/include/IfcWallTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWindow.h>
#include <ifcpp/IFC4/include/IfcWindowTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWindowTypePartitioningEnum.h>

namespace IfcFrontEnd {

namespace {

// Only space, tab, carriage return and line feed count as white space; any other byte, a form feed
// among them, is part of a value.
inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text from begin to end without white space at either end: values are trimmed by the thousand, and most
// have none.
inline std::string_view trimmed(const char* begin, const char* end) {
  while (begin != end && blank(*begin)) ++begin;
  while (end != begin && blank(end[-1])) --end;
  // An all-blank range gives an empty view, which the callers take as a missing value and refuse.
  return {begin, static_cast<size_t>(end - begin)};
}

// The values of "(a,b,...)", each non-empty, or of "()", or false. They are references and numbers of a few
// characters, whose commas a loop finds sooner than a call.
template <typename Each>
bool eachValue(std::string_view text, Each&& each) {
  // The list is trimmed first, so blanks around its parentheses are allowed; each value is trimmed
  // again before `each` sees it.
  const std::string_view list = trimmed(text.data(), text.data() + text.size());
  if (list.size() < 2 || list.front() != '(' || list.back() != ')') return false;
  const char* begin = list.data() + 1;
  const char* const end = list.data() + list.size() - 1;
  // For "()" `each` is never called and the list counts as read, so the caller stores an empty
  // list.
  if (begin == end) return true;
  for (;;) {
    const char* comma = begin;
    while (comma != end && *comma != ',') ++comma;
    // Values are cut at every comma, with parentheses and quotes not considered, so lists of lists
    // cannot be read here; the nested overload of attribute cuts them into inner lists first.
    const std::string_view value = trimmed(begin, comma);
    // An empty value, as in "(1,,2)" or "(1,)", fails the whole list, and so does any value `each`
    // refuses. Values before it have already gone to `each`, so callers collect into a local
    // vector and keep it only on success.
    if (value.empty() || !each(value)) return false;
    if (comma == end) return true;
    begin = comma + 1;
  }
}

// What the split of arguments stops at: commas, quotes, slashes and parentheses.
struct ArgumentStops {
  // Indexed by the byte as unsigned char, so bytes above 127 get their own entries, none of which
  // is a stop.
  bool of[256] = {};
  ArgumentStops() {
    for (const char c : {',', '\'', '"', '/', '(', ')'}) of[static_cast<unsigned char>(c)] = true;
  }
};

// Filled once, during static initialization, and only read afterwards.
const ArgumentStops kArgumentStops;

// The first of the split's stops at or after `at` (at most the text's size), the size for none. They lie a few
// characters apart.
inline size_t nextArgumentStop(std::string_view text, size_t at) {
  while (at < text.size() && !kArgumentStops.of[static_cast<unsigned char>(text[at])]) ++at;
  // Answers text.size() when no stop follows, which split treats like a final comma.
  return at;
}

// Exactly `count` values at the top level of the arguments, each non-empty, the first N of them kept; false for
// another count and for text with comments, binary strings, unclosed strings or unbalanced parentheses.
template <size_t N>
bool split(std::string_view text, std::array<std::string_view, N>& values, size_t count) {
  size_t found = 0;
  size_t begin = 0;
  int depth = 0;
  // Each step jumps straight to the next stop; the characters between stops, such as digits,
  // points and reference ids, are never looked at one by one here.
  for (size_t i = nextArgumentStop(text, 0);; i = nextArgumentStop(text, i + 1)) {
    // A value ends at a comma outside all parentheses or at the text's end: for "#1,(2.,3.),$" and
    // count 3 the values are "#1", "(2.,3.)" and "$".
    if (i == text.size() || (text[i] == ',' && depth == 0)) {
      const std::string_view value = trimmed(text.data() + begin, text.data() + i);
      // A value met when `count` are already found means there are too many. An empty value fails
      // too, and an empty argument text is one empty value, so a count of 0 never succeeds.
      if (found == count || value.empty()) return false;
      // Values past N are counted for the check but not stored, so the caller's array may be
      // shorter than count.
      if (found < N) values[found] = value;
      ++found;
      if (i == text.size()) break;
      begin = i + 1;
      continue;
    }
    const char c = text[i];
    if (c == '\'') {
      // To the closing quote; '' is a quote inside the string.
      const size_t past = SkipStringOrCommentAt(text, i, text.size());
      if (past == std::string_view::npos) return false;
      // past lies one beyond the closing quote; setting i to past - 1 makes the loop's i + 1
      // resume just after the string, so commas and parentheses inside strings are never taken as
      // stops. npos means the string is not closed.
      i = past - 1;
    } else if (c == '"' || c == '/') {
      // A double quote starts a binary string and a slash may start a comment; neither is handled
      // here, so the whole entity is left to IFC++.
      return false;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // The post-decrement tests depth before lowering it: a closing parenthesis at depth 0 has no
      // opener and fails.
      if (depth-- == 0) return false;
    }
  }
  // A parenthesis opened and never closed leaves depth above 0 and fails here, even when the count
  // of values matched.
  return found == count && depth == 0;
}

// Both $ and * count as no value; the readers below succeed on either and leave their target as it
// was.
inline bool unset(std::string_view value) { return value.size() == 1 && (value[0] == '$' || value[0] == '*'); }

// The powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A real of at most 15 digits whose power of ten a double holds, as files write their coordinates and measures:
// its digits and that power are exact doubles, so one multiplication or division rounds it correctly, as a
// full conversion would. False, with nothing read, for other text.
bool shortReal(std::string_view text, double& value) {
  const char* at = text.data();
  const char* const end = at + text.size();
  // The sign is noted before it is skipped; a lone "-" or "+" leaves count at 0 and fails below.
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  uint64_t digits = 0;
  int count = 0, scale = 0;
  // Integer digits and then fraction digits accumulate into one integer, each fraction digit
  // lowering scale by one: "12.345" gives digits 12345 and scale -3.
  for (; at != end && static_cast<unsigned>(*at - '0') < 10; ++at, ++count) digits = 10 * digits + static_cast<unsigned>(*at - '0');
  if (at != end && *at == '.') {
    for (++at; at != end && static_cast<unsigned>(*at - '0') < 10; ++at, ++count, --scale)
      digits = 10 * digits + static_cast<unsigned>(*at - '0');
  }
  // Leading zeros count as digits: "0.000000000000001" has 16 and goes to the full conversion.
  // Fifteen digits keep the integer below 2^53, where every integer is an exact double.
  if (count == 0 || count > 15) return false;
  if (at != end && (*at == 'E' || *at == 'e')) {
    ++at;
    const bool down = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+')) ++at;
    // The exponent needs one to three digits after its optional sign: "1E", "1E-" and "1E1234" all
    // fail.
    if (at == end || end - at > 3) return false;
    int exponent = 0;
    for (; at != end; ++at) {
      if (static_cast<unsigned>(*at - '0') >= 10) return false;
      exponent = 10 * exponent + (*at - '0');
    }
    // For "-12.345E2": digits 12345, scale -3 + 2 = -1, so magnitude is 12345 / 10 = 1234.5 and
    // the value -1234.5.
    scale += down ? -exponent : exponent;
  }
  // Any character left over fails, and scale must index kExactTens, whose 23 entries run from 10^0
  // to 10^22.
  if (at != end || scale < -22 || scale > 22) return false;
  // Dividing for negative scales, rather than multiplying by an inexact 10^-n, keeps both operands
  // exact, so the only rounding is that of the one operation.
  const double magnitude = scale < 0 ? static_cast<double>(digits) / kExactTens[-scale]
                                     : static_cast<double>(digits) * kExactTens[scale];
  value = negative ? -magnitude : magnitude;
  return true;
}

// A real as IFC++ reads one (correctly rounded, a point for the decimals, as the parse's locale has it), when
// the whole text is one. Values too small for full precision are left to IFC++, which reads them as 0.
bool real(std::string_view text, double& value) {
  // Short reals end here; the rest goes to from_chars, which rounds correctly but costs more.
  if (shortReal(text, value)) return true;
  // from_chars takes no leading '+', so it is dropped; a leading '-' is kept for from_chars to
  // read.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Only digits, a point, exponent letters and signs may appear, which keeps out words such as INF
  // or NAN that from_chars would read.
  for (char c : text)
    if ((c < '0' || c > '9') && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const int kind = std::fpclassify(value);
  // The whole text must be consumed and the result normal or zero: an out-of-range text sets an
  // error, and a subnormal result such as that of "1E-320" is refused.
  return error == std::errc() && end == text.data() + text.size() && (kind == FP_NORMAL || kind == FP_ZERO);
}

// An integer within an int's range (time stamps have ten digits), which IFC++'s reading takes as it stands.
bool integer(std::string_view text, int& value) {
  // The range is -INT_MAX to INT_MAX: the '-' is stripped and the magnitude, at most ten digits so
  // the long long cannot overflow, must not pass INT_MAX. A '+' sign fails as a non-digit.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return false;
  long long read = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return false;
    read = 10 * read + (digit - '0');
  }
  if (read > INT_MAX) return false;
  value = static_cast<int>(negative ? -read : read);
  return true;
}

// A quoted string, decoded; mostly printable ASCII, widened as it stands. False for a malformed directive.
bool plainString(std::string_view text, std::wstring& value) {
  // The text must be a whole quoted string; "''", the two quotes alone, gives an empty string. The
  // outer quotes are dropped before decoding.
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return false;
  text = text.substr(1, text.size() - 2);
  const size_t size = text.size();
  // Widened into a buffer and made from it at its length (sizing the string first would fill it only to be
  // overwritten); long strings are widened in place.
  constexpr size_t kBuffered = 256;
  // Strings of up to 256 characters are widened on the stack and copied once into value at their
  // final length.
  wchar_t buffer[kBuffered];
  // Longer strings are widened straight into value: it is grown to size, written through data(),
  // and cut to the decoded length at the end.
  if (size > kBuffered) {
    value.reserve(size);
    AdviseLargePages(value.data(), value.capacity() * sizeof(wchar_t));
  }
  wchar_t* const out = size <= kBuffered ? buffer : (value.resize(size), value.data());
  // Mostly printable ASCII without quotes or escapes, 16 characters of which are told and widened at once.
  size_t plain = 0;
#if defined(__SSE2__)
  // True only when all 16 bytes lie between 0x20 and 0x7E and none is a quote or backslash, the
  // same test the scalar loop below makes one byte at a time.
  const auto printable = [](__m128i bytes) {
    // Bytes past 127 compare as negative, below the space.
    const __m128i shown = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8(0x7F), bytes));
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    return _mm_movemask_epi8(_mm_andnot_si128(special, shown)) == 0xFFFF;
  };
  // Zero-extends 16 bytes to 16 four-byte characters: bytes to 16-bit lanes, then to 32-bit lanes,
  // stored as four groups of four.
  const auto widen = [](__m128i bytes, wchar_t* to) {
    static_assert(sizeof(wchar_t) == 4, "four bytes to a wide character");
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 12), _mm_unpackhi_epi16(high, zero));
  };
  bool clean = true;
  // Stops at the first block holding a special byte, leaving plain at that block's start for the
  // scalar loop.
  for (; size - plain >= 16; plain += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + plain));
    if (!(clean = printable(bytes))) break;
    widen(bytes, out + plain);
  }
  // The last few characters of a longer string as the last 16.
  if (clean && plain < size && size >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + size - 16));
    if (printable(bytes)) {
      widen(bytes, out + size - 16);
      plain = size;
    }
  }
#endif
  // Without SSE2, plain stays 0 and every character goes through this loop.
  size_t length = plain;
  for (size_t i = plain; i < size; ++i) {
    const char c = text[i];
    if (c >= 0x20 && c <= 0x7E && c != '\'' && c != '\\') {
      out[length++] = static_cast<wchar_t>(c);
      continue;
    }
    // Quotes, directives and other bytes: the rest decoded in full; a malformed directive leaves the entity to
    // IFC++'s reading, which names it.
    std::wstring rest;
    // text.substr(i) is the rest of the content from the first special byte; DecodeStepString
    // decodes it, doubled quotes and directives included, and its failure rejects the whole
    // string.
    if (!DecodeStepString(text.substr(i), rest)) return false;
    // The characters widened so far are copied from the buffer, or kept in value by cutting it to
    // length, and the decoded rest is appended after them.
    if (out == buffer) value.assign(buffer, buffer + length);
    else value.resize(length);
    value += rest;
    return true;
  }
  if (out == buffer) value = std::wstring(buffer, buffer + length);
  else value.resize(length);
  return true;
}

using Reading = DirectReading;

// Makes objects as ArenaAllocator does; those made without arguments are default-initialized, not zeroed first:
// IFC++'s classes default their constructors, so a value-initialized entity would be cleared before its members
// are made. Only objects whose members all have constructors or initializers are made so.
template <typename T>
struct DefaultingAllocator : ArenaAllocator<T> {
  using ArenaAllocator<T>::ArenaAllocator;
  // allocate_shared rebinds the allocator to its own block type; this conversion carries the arena
  // through that rebinding.
  template <typename U>
  DefaultingAllocator(const DefaultingAllocator<U>& other) noexcept : ArenaAllocator<T>(other.arena) {}
  template <typename U, typename... Args>
  void construct(U* object, Args&&... args) {
    // `new U` without parentheses default-initializes, so members are built once by their own
    // constructors and initializers, with no zeroing before them.
    if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(object)) U;
    else ::new (static_cast<void*>(object)) U(std::forward<Args>(args)...);
  }
};

// A shared object and its count of owners in one block, in the arena when there is one.
template <typename T, typename... Args>
shared_ptr<T> madeIn(EntityArena* arena, Args&&... args) {
  // With no arena the object comes from make_shared on the heap, as KindsByName's samples do.
  if (arena) return std::allocate_shared<T>(DefaultingAllocator<T>(arena), std::forward<Args>(args)...);
  return std::make_shared<T>(std::forward<Args>(args)...);
}

// A value object holding `value`. IFC++'s constructors take a string by value and copy it into the object: an
// allocation, a copy and a free more for each of a file's labels, names and ids; strings are moved in instead.
template <typename T, typename Value>
shared_ptr<T> madeValue(Reading& reading, Value&& value) {
  // Strings are moved into m_value after a default construction; other values, such as doubles and
  // ints, go through the class's constructor.
  if constexpr (std::is_same_v<std::decay_t<Value>, std::wstring>) {
    shared_ptr<T> made = madeIn<T>(reading.arena());
    made->m_value = std::forward<Value>(value);
    return made;
  } else {
    return madeIn<T>(reading.arena(), std::forward<Value>(value));
  }
}

template <typename Text>
bool text(std::string_view argument, Reading& reading, shared_ptr<Text>& target) {
  // Unset succeeds and leaves target as it was; a malformed string fails the whole entity.
  if (unset(argument)) return true;
  std::wstring value;
  if (!plainString(argument, value)) return false;
  target = madeValue<Text>(reading, std::move(value));
  return true;
}

// The entity a reference "#id" names, found in the map; false for other text and for missing entities.
bool entity(std::string_view text, const Reading& map, const shared_ptr<BuildingEntity>*& found) {
  // A reference is '#' and one to ten digits; longer or non-digit text fails before any lookup,
  // and find itself refuses ids above INT_MAX.
  if (text.size() < 2 || text.size() > 11 || text[0] != '#') return false;
  long long id = 0;
  for (char digit : text.substr(1)) {
    if (digit < '0' || digit > '9') return false;
    id = 10 * id + (digit - '0');
  }
  found = map.entities().find(id);
  return found != nullptr;
}

// What dynamic_pointer_cast<T> gives, found once per class on each thread: a cast through IFC++'s virtual bases
// costs more than reading the rest of the entity, and where T lies in an object depends on its class alone.
template <typename T, typename From>
shared_ptr<T> as(const shared_ptr<From>& entity) {
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  if (!entity) return nullptr;
  thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  char* const object = reinterpret_cast<char*>(entity.get());
  auto [found, fresh] = offsets.try_emplace(&typeid(*entity), kNone);
  if (fresh)
    if (T* cast = dynamic_cast<T*>(entity.get())) found->second = reinterpret_cast<char*>(cast) - object;
  if (found->second == kNone) return nullptr;
  return shared_ptr<T>(entity, reinterpret_cast<T*>(object + found->second));
}

// What as<T> gives, the class's place found once per class in the reading.
template <typename T, typename From>
shared_ptr<T> as(const shared_ptr<From>& object, Reading& reading) {
  if (!object) return nullptr;
  char* const base = reinterpret_cast<char*>(object.get());
  // The offset of T inside the object depends on T and on the object's dynamic class, both given
  // as keys; the lambda finds it with dynamic_cast, and kNoCast stands for a failed cast.
  const std::ptrdiff_t offset = reading.offset(typeid(T), typeid(*object), [&] {
    T* cast = dynamic_cast<T*>(object.get());
    return cast ? reinterpret_cast<char*>(cast) - base : Reading::kNoCast;
  });
  if (offset == Reading::kNoCast) return nullptr;
  // The aliasing constructor shares the object's ownership while pointing at its T part, as
  // dynamic_pointer_cast would.
  return shared_ptr<T>(object, reinterpret_cast<T*>(base + offset));
}

// An entity or select attribute: unset, or an entity of the map of the attribute's type; one of the wrong type
// leaves the entity to IFC++'s reading, whose loss is told.
template <typename T>
bool reference(std::string_view argument, Reading& map, shared_ptr<T>& target) {
  if (unset(argument)) return true;
  const shared_ptr<BuildingEntity>* found = nullptr;
  if (!entity(argument, map, found)) return false;
  // A reference to an entity of another class makes as<T> give null, which turns into a failure
  // rather than an empty member.
  target = as<T>(*found, map);
  return target != nullptr;
}

// Entities of the map of the list's type; one of the wrong type leaves the entity to IFC++'s reading.
template <typename T>
bool references(std::string_view arguments, Reading& map, std::vector<shared_ptr<T>>& target) {
  std::vector<shared_ptr<T>> items;
  // One item per comma plus one, the number of values a flat list of references holds.
  items.reserve(static_cast<size_t>(std::count(arguments.begin(), arguments.end(), ',')) + 1);
  const bool read = eachValue(arguments, [&](std::string_view text) {
    const shared_ptr<BuildingEntity>* found = nullptr;
    if (!entity(text, map, found)) return false;
    shared_ptr<T> item = as<T>(*found, map);
    if (!item) return false;
    items.push_back(std::move(item));
    return true;
  });
  // The target is replaced only when every item was read, so a failure leaves it as it was.
  if (read) target = std::move(items);
  return read;
}

// A list whose values `parse` reads, each made an item.
template <typename Item, typename Value>
bool listOf(std::string_view arguments, Reading& reading, std::vector<shared_ptr<Item>>& target,
            bool (*parse)(std::string_view, Value&)) {
  // Items gather in a local vector and replace the target only when every value parses:
  // "(0.,1.,0.)" read with real gives three items holding 0, 1 and 0.
  std::vector<shared_ptr<Item>> values;
  values.reserve(3);
  const bool read = eachValue(arguments, [&](std::string_view text) {
    Value value{};
    if (!parse(text, value)) return false;
    values.push_back(madeValue<Item>(reading, std::move(value)));
    return true;
  });
  if (read) target = std::move(values);
  return read;
}

// A string of a list keeps its quotes, as IFC++ reads it.
bool listedString(std::string_view text, std::wstring& value) {
  if (!plainString(text, value)) return false;
  value = L"'" + value + L"'";
  return true;
}

// The typed values properties most often hold, by the name files write them with.
template <typename Type>
bool textValue(std::string_view inner, Reading& reading, shared_ptr<IfcValue>& target) {
  std::wstring value;
  if (!plainString(inner, value)) return false;
  target = madeValue<Type>(reading, std::move(value));
  return true;
}

// A real typed value, made as Base, the select it stands for.
template <typename Type, typename Base = IfcValue>
bool realValue(std::string_view inner, Reading& reading, shared_ptr<Base>& target) {
  double value = 0;
  if (!real(inner, value)) return false;
  // Made as Type and stored as the select Base through shared_ptr's conversion to a base class.
  target = madeIn<Type>(reading.arena(), value);
  return true;
}

bool integerValue(std::string_view inner, Reading& reading, shared_ptr<IfcValue>& target) {
  int value = 0;
  if (!integer(inner, value)) return false;
  target = madeIn<IfcInteger>(reading.arena(), value);
  return true;
}

bool booleanValue(std::string_view inner, Reading& reading, shared_ptr<IfcValue>& target) {
  if (inner != ".T." && inner != ".F.") return false;
  target = madeIn<IfcBoolean>(reading.arena(), inner == ".T.");
  return true;
}

// Only the three dotted spellings are read, each to its own LogicalEnum value; any other text,
// unset included, fails.
bool logical(std::string_view text, LogicalEnum& value) {
  if (text == ".T.") value = LOGICAL_TRUE;
  else if (text == ".F.") value = LOGICAL_FALSE;
  else if (text == ".U.") value = LOGICAL_UNKNOWN;
  else return false;
  return true;
}

bool logicalValue(std::string_view inner, Reading& reading, shared_ptr<IfcValue>& target) {
  LogicalEnum value = LOGICAL_UNKNOWN;
  if (!logical(inner, value)) return false;
  target = madeIn<IfcLogical>(reading.arena(), value);
  return true;
}

// A count is a NUMBER, kept with its fraction.
bool countValue(std::string_view inner, Reading&, shared_ptr<IfcValue>& target) {
  double value = 0;
  if (!real(inner, value)) return false;
  target = MakeCountMeasure(value);
  return true;
}

// A table row: the name written before the parenthesis, and the reader given the text inside it.
template <typename Base>
struct Typed {
  std::string_view name;
  bool (*read)(std::string_view inner, Reading& reading, shared_ptr<Base>& target);
};

// Searched in order for the exact, upper-case name; a name not listed here, or written with a
// blank before its parenthesis, fails the entity.
constexpr Typed<IfcValue> kTypedValues[] = {
    {"IFCLABEL", &textValue<IfcLabel>},
    {"IFCTEXT", &textValue<IfcText>},
    {"IFCIDENTIFIER", &textValue<IfcIdentifier>},
    {"IFCLENGTHMEASURE", &realValue<IfcLengthMeasure>},
    {"IFCPOSITIVELENGTHMEASURE", &realValue<IfcPositiveLengthMeasure>},
    {"IFCAREAMEASURE", &realValue<IfcAreaMeasure>},
    {"IFCVOLUMEMEASURE", &realValue<IfcVolumeMeasure>},
    {"IFCPLANEANGLEMEASURE", &realValue<IfcPlaneAngleMeasure>},
    {"IFCREAL", &realValue<IfcReal>},
    {"IFCINTEGER", &integerValue},
    {"IFCCOUNTMEASURE", &countValue},
    {"IFCBOOLEAN", &booleanValue},
    {"IFCLOGICAL", &logicalValue},
    {"IFCRATIOMEASURE", &realValue<IfcRatioMeasure>},
    {"IFCPOSITIVERATIOMEASURE", &realValue<IfcPositiveRatioMeasure>},
    {"IFCNORMALISEDRATIOMEASURE", &realValue<IfcNormalisedRatioMeasure>},
    {"IFCTHERMALTRANSMITTANCEMEASURE", &realValue<IfcThermalTransmittanceMeasure>},
};

// A typed value such as IFCLABEL('a'), made by the reader the table has for its name; false for other text
// and for names the table lacks.
template <typename Base, size_t N>
bool typed(std::string_view argument, Reading& reading, const Typed<Base> (&table)[N], shared_ptr<Base>& target) {
  // The name is everything before the first '(' and the inner text everything between it and the
  // final ')': "IFCLENGTHMEASURE(2.5)" calls realValue with "2.5". The argument is never empty
  // here, since split and eachValue keep no empty values.
  const size_t open = argument.find('(');
  if (open == std::string_view::npos || argument.back() != ')') return false;
  const std::string_view name = argument.substr(0, open);
  for (const Typed<Base>& type : table)
    if (type.name == name) return type.read(argument.substr(open + 1, argument.size() - open - 2), reading, target);
  return false;
}

bool typedValue(std::string_view argument, Reading& reading, shared_ptr<IfcValue>& target) {
  // A bare number or reference in place of a typed value fails the entity; unset leaves the value
  // empty.
  return unset(argument) || typed(argument, reading, kTypedValues, target);
}

// Typed values that stand for selects other than IfcValue, such as the factors of a rendering's colours.
constexpr Typed<BuildingObject> kTypedObjects[] = {
    {"IFCNORMALISEDRATIOMEASURE", &realValue<IfcNormalisedRatioMeasure, BuildingObject>},
    {"IFCRATIOMEASURE", &realValue<IfcRatioMeasure, BuildingObject>},
    {"IFCPOSITIVERATIOMEASURE", &realValue<IfcPositiveRatioMeasure, BuildingObject>},
    {"IFCLENGTHMEASURE", &realValue<IfcLengthMeasure, BuildingObject>},
    {"IFCPOSITIVELENGTHMEASURE", &realValue<IfcPositiveLengthMeasure, BuildingObject>},
    {"IFCSPECULAREXPONENT", &realValue<IfcSpecularExponent, BuildingObject>},
    {"IFCSPECULARROUGHNESS", &realValue<IfcSpecularRoughness, BuildingObject>},
    {"IFCPARAMETERVALUE", &realValue<IfcParameterValue, BuildingObject>},
};

// A select: a reference, or a typed value, left empty when of another type, as IFC++ leaves it.
template <typename T>
bool selected(std::string_view argument, Reading& map, shared_ptr<T>& target) {
  // Unset and '#' both take the reference path, where unset succeeds with target untouched.
  if (unset(argument) || argument.front() == '#') return reference(argument, map, target);
  shared_ptr<BuildingObject> value;
  if (!typed(argument, map, kTypedObjects, value)) return false;
  // A typed value that is not a T leaves target null: the member reads as unset while true is
  // still returned.
  target = as<T>(value, map);
  return true;
}

// One attribute, read by the kind of its member: lists of reals or of entities, typed values, strings,
// booleans, and single entities or selects.
template <typename T, typename = void>
struct HoldsValue : std::false_type {};
template <typename T>
struct HoldsValue<T, std::void_t<decltype(std::declval<T&>().m_value)>> : std::true_type {};

template <typename T>
bool attribute(std::string_view argument, Reading& map, std::vector<shared_ptr<T>>& target) {
  // An unset list stays empty.
  if (unset(argument)) return true;
  // Lists of value objects are read by the type of their m_value: reals, quoted strings or ints;
  // any other value type fails the entity.
  if constexpr (HoldsValue<T>::value) {
    using Value = decltype(std::declval<T&>().m_value);
    if constexpr (std::is_same_v<Value, double>) return listOf(argument, map, target, &real);
    else if constexpr (std::is_same_v<Value, std::wstring>) return listOf(argument, map, target, &listedString);
    else if constexpr (std::is_same_v<Value, int>) return listOf(argument, map, target, &integer);
    else return false;
  } else if constexpr (std::is_same_v<T, IfcTrimmingSelect>) {
    // A curve's trims: points, or parameters written as typed values.
    std::vector<shared_ptr<T>> items;
    // Each trim must be a reference to a T, or a typed value that is one; unset entries, and those
    // selected leaves empty, fail the whole list.
    const bool read = eachValue(argument, [&](std::string_view text) {
      shared_ptr<T> item;
      if (unset(text) || !selected(text, map, item) || !item) return false;
      items.push_back(std::move(item));
      return true;
    });
    if (read) target = std::move(items);
    return read;
  } else {
    return references(argument, map, target);
  }
}

// A list of lists of numbers (the coordinates of a point list, the corners of a face set's faces): each inner list
// read as a member's list is; an unset list stays empty. Empty lists, inner ones and lists of other values are
// left to IFC++.
template <typename T>
bool attribute(std::string_view argument, Reading& map, std::vector<std::vector<shared_ptr<T>>>& target) {
  if (unset(argument)) return true;
  const std::string_view list = trimmed(argument.data(), argument.data() + argument.size());
  // At least "(())" is needed to go on; shorter text fails here, and the empty inner list just
  // after.
  if (list.size() < 4 || list.front() != '(' || list.back() != ')') return false;
  std::vector<std::vector<shared_ptr<T>>> lists;
  // One inner list per ')' other than the outer one: "((1,2,3),(4,5,6))" reserves two.
  lists.reserve(static_cast<size_t>(std::count(list.begin(), list.end(), ')')) - 1);
  const char* at = list.data() + 1;
  const char* const end = list.data() + list.size() - 1;
  for (;;) {
    while (at != end && blank(*at)) ++at;
    if (at == end || *at != '(') return false;
    const char* close = at + 1;
    while (close != end && *close != ')' && *close != '(') ++close;
    if (close == end || *close != ')' || close == at + 1) return false;
    // The inner text with its parentheses, such as "(1,2,3)", is read by the flat list overload
    // into a new last element; "((1,2,3),(4,5,6))" gives two lists of three.
    if (!attribute(std::string_view(at, static_cast<size_t>(close + 1 - at)), map, lists.emplace_back())) return false;
    at = close + 1;
    while (at != end && blank(*at)) ++at;
    if (at == end) break;
    // Inner lists must be separated by one comma, blanks allowed around it; anything else between
    // them fails.
    if (*at++ != ',') return false;
  }
  target = std::move(lists);
  return true;
}

bool attribute(std::string_view argument, Reading& map, shared_ptr<IfcValue>& target) {
  return typedValue(argument, map, target);
}

// Plain int members take no unset value: "$" fails the entity, since integer reads digits only.
bool attribute(std::string_view argument, Reading&, int& target) { return integer(argument, target); }

bool attribute(std::string_view argument, Reading& map, shared_ptr<IfcBoolean>& target) {
  if (unset(argument)) return true;
  if (argument != ".T." && argument != ".F.") return false;
  target = madeIn<IfcBoolean>(map.arena(), argument == ".T.");
  return true;
}

bool attribute(std::string_view argument, Reading& map, shared_ptr<IfcLogical>& target) {
  if (unset(argument)) return true;
  LogicalEnum value = LOGICAL_UNKNOWN;
  if (!logical(argument, value)) return false;
  target = madeIn<IfcLogical>(map.arena(), value);
  return true;
}

template <typename T, typename = void>
struct HoldsEnumeration : std::false_type {};
template <typename T>
struct HoldsEnumeration<T, std::void_t<decltype(std::declval<T&>().m_enum)>> : std::true_type {};

// An enumeration as IFC++ reads it, asked of IFC++ once per spelling on each thread: its reading compares the
// text with every name of the enumeration through the locale, which costs more than all the rest of the entity.
template <typename Enumeration>
bool enumeration(std::string_view argument, Reading& map, shared_ptr<Enumeration>& target) {
  if (unset(argument)) return true;
  // Only dotted names of upper-case letters, digits, underscores and dots, such as ".NOTDEFINED.",
  // reach the lookup; other text fails before IFC++ is asked.
  if (argument.size() < 3 || argument.front() != '.' || argument.back() != '.') return false;
  for (char c : argument)
    if ((c < 'A' || c > 'Z') && (c < '0' || c > '9') && c != '_' && c != '.') return false;
  using Value = decltype(std::declval<Enumeration&>().m_enum);
  // Each Enumeration class has its own cache, so the spelling alone is the key; key is one reused
  // string per thread, so a lookup allocates nothing once its capacity suffices.
  thread_local std::unordered_map<std::string, std::pair<bool, Value>> known;
  thread_local std::string key;
  key.assign(argument);
  auto found = known.find(key);
  if (found == known.end()) {
    shared_ptr<Enumeration> read;
    try {
      // An exception fails the entity without caching anything, so the same spelling is asked of
      // IFC++ again next time.
      read = Enumeration::createObjectFromSTEP(std::wstring(argument.begin(), argument.end()), map.entities().map());
    } catch (const std::exception&) {
      return false;
    }
    // Both outcomes are cached: a spelling IFC++ made nothing of is remembered as refused.
    found = known.emplace(key, std::make_pair(read != nullptr, read ? read->m_enum : Value())).first;
  }
  // Text IFC++ makes nothing of leaves the entity to it.
  if (!found->second.first) return false;
  target = madeIn<Enumeration>(map.arena(), found->second.second);
  return true;
}

// A measure or a count, read by `parse`.
template <typename Value, typename Number>
bool number(std::string_view argument, Reading& reading, shared_ptr<Number>& target,
            bool (*parse)(std::string_view, Value&)) {
  if (unset(argument)) return true;
  Value value = 0;
  if (!parse(argument, value)) return false;
  target = madeIn<Number>(reading.arena(), value);
  return true;
}

template <typename T>
bool attribute(std::string_view argument, Reading& map, shared_ptr<T>& target) {
  // Chosen at compile time by the member's type: value objects by m_value's type, where any other
  // value type takes only unset; enumerations by m_enum; other classes outside BuildingEntity as
  // selects; entities as references.
  if constexpr (HoldsValue<T>::value) {
    using Value = decltype(std::declval<T&>().m_value);
    if constexpr (std::is_same_v<Value, std::wstring>) return text(argument, map, target);
    else if constexpr (std::is_same_v<Value, double>) return number<double>(argument, map, target, &real);
    else if constexpr (std::is_same_v<Value, int>) return number<int>(argument, map, target, &integer);
    else return unset(argument);
  } else if constexpr (HoldsEnumeration<T>::value) {
    return enumeration(argument, map, target);
  } else if constexpr (!std::is_base_of_v<BuildingEntity, T>) {
    return selected(argument, map, target);
  } else {
    return reference(argument, map, target);
  }
}

// The reader of an entity whose arguments are the given members in order: every argument is read before any
// member is set, so that an entity left to IFC++ is as it was made.
template <typename Entity, auto... Members>
bool readMembers(BuildingEntity& base, std::string_view arguments, size_t count, bool fitCount, Reading& map) {
  constexpr size_t kCount = sizeof...(Members);
  // IFC++ names a colour written without its name otherwise.
  constexpr bool kFits = !std::is_same_v<Entity, IfcColourRgb>;
  std::array<std::string_view, kCount> values;
  // An entity may be written with more or fewer arguments than members only when fitCount allows
  // it, the class is not IfcColourRgb and there is at least one argument: an IfcWall written with
  // 8 of its 9 reads with its predefined type unset.
  if (count != kCount && (!fitCount || !kFits || count == 0)) return false;
  // split checks exactly count arguments and keeps the first kCount, so with fitCount extra
  // trailing arguments are dropped.
  if (!split(arguments, values, count)) return false;
  // Missing trailing arguments read as "$", that is, unset.
  for (size_t i = count; i < kCount; ++i) values[i] = "$";
  auto& entity = static_cast<Entity&>(base);
  // Fresh default members of the entity's member types; the entity itself is touched only after
  // all of them are read.
  std::tuple<std::remove_reference_t<decltype(entity.*Members)>...> read;
  const bool all = std::apply(
      [&](auto&... each) {
        size_t i = 0;
        // The fold over && reads members left to right, i advancing with each, and stops at the
        // first failure.
        return (attribute(values[i++], map, each) && ...);
      },
      read);
  if (!all) return false;
  std::apply([&](auto&... each) { ((entity.*Members = std::move(each)), ...); }, read);
  return true;
}

template <typename T>
bool emptyIn(const std::vector<shared_ptr<T>>& list) {
  // True when a list member holds a null item; non-list members never count.
  return std::any_of(list.begin(), list.end(), [](const shared_ptr<T>& item) { return !item; });
}

template <typename T>
bool emptyIn(const T&) {
  return false;
}

template <typename Entity, auto... Members>
bool emptyEntry(const BuildingEntity& base) {
  const auto& entity = static_cast<const Entity&>(base);
  // One list member holding a null item makes the whole entry count as empty.
  return (emptyIn(entity.*Members) || ...);
}

template <typename T>
void dropEmptyIn(std::vector<shared_ptr<T>>& list) {
  // Removes the null items of a list, keeping the rest in order; non-list members are left
  // untouched.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

template <typename T>
void dropEmptyIn(T&) {}

template <typename Entity, auto... Members>
void dropEmpty(BuildingEntity& base) {
  auto& entity = static_cast<Entity&>(base);
  (dropEmptyIn(entity.*Members), ...);
}

template <typename Entity>
shared_ptr<BuildingEntity> make(EntityArena* arena) {
  // With a null arena the entity is made on the heap; KindsByName makes its samples so.
  return madeIn<Entity>(arena);
}

// A class's reader and check, made from one list of its members.
template <typename Entity, auto... Members>
constexpr DirectKind kind() {
  // The four functions come from one member list, so reading, checking, dropping and making agree
  // on the members and their order.
  return {&readMembers<Entity, Members...>, &emptyEntry<Entity, Members...>, &dropEmpty<Entity, Members...>,
          &make<Entity>};
}

// Relations and other rooted classes: their id, owner history, name and description, then their own members.
template <typename Entity, auto... Members>
constexpr DirectKind rooted() {
  // IfcRelAggregates thus reads six arguments: id, owner history, name, description, relating
  // object and related objects.
  return kind<Entity, &Entity::m_GlobalId, &Entity::m_OwnerHistory, &Entity::m_Name, &Entity::m_Description,
              Members...>();
}

// Elements: what every product has, their tag, then their own members.
template <typename Entity, auto... Members>
constexpr DirectKind element() {
  // Eight arguments come before the class's own, so IfcWall reads nine and IfcWindow thirteen.
  return rooted<Entity, &Entity::m_ObjectType, &Entity::m_ObjectPlacement, &Entity::m_Representation, &Entity::m_Tag,
                Members...>();
}

// Storeys and buildings: what every product has, their long name and composition, then their own members.
template <typename Entity, auto... Members>
constexpr DirectKind spatial() {
  // Nine arguments come before the class's own, so IfcBuildingStorey reads ten.
  return rooted<Entity, &Entity::m_ObjectType, &Entity::m_ObjectPlacement, &Entity::m_Representation,
                &Entity::m_LongName, &Entity::m_CompositionType, Members...>();
}

// Types of elements: what every type object has, their tag and element type, then their own members.
template <typename Entity, auto... Members>
constexpr DirectKind elementType() {
  // Nine arguments come before the class's own, so IfcWallType reads ten.
  return rooted<Entity, &Entity::m_ApplicableOccurrence, &Entity::m_HasPropertySets, &Entity::m_RepresentationMaps,
                &Entity::m_Tag, &Entity::m_ElementType, Members...>();
}

// Simple quantities: their name, description and unit, then their value and formula.
template <typename Entity, auto Value>
constexpr DirectKind quantity() {
  // Five arguments: name, description, unit, the value member, then the formula.
  return kind<Entity, &Entity::m_Name, &Entity::m_Description, &Entity::m_Unit, Value, &Entity::m_Formula>();
}

using Kinds = std::vector<std::pair<const std::type_info*, DirectKind>>;

// Every class read straight from the text, with its kind.
const Kinds& kinds() {
  using Point = IfcCartesianPoint;
  using Placement = IfcAxis2Placement3D;
  using Shape = IfcShapeRepresentation;
  using Set = IfcPropertySet;
  using Relation = IfcRelDefinesByProperties;
  using Property = IfcPropertySingleValue;
  using Unit = IfcSIUnit;
  using Extrusion = IfcExtrudedAreaSolid;
  using Rectangle = IfcRectangleProfileDef;
  using ProductShape = IfcProductDefinitionShape;
  using Segment = IfcCompositeCurveSegment;
  using Colour = IfcColourRgb;
  using StyledItem = IfcStyledItem;
  using StyleAssignment = IfcPresentationStyleAssignment;
  using SurfaceStyle = IfcSurfaceStyle;
  using StyledShape = IfcStyledRepresentation;
  using MaterialShape = IfcMaterialDefinitionRepresentation;
  using Layers = IfcPresentationLayerAssignment;
  using FontPattern = IfcCurveStyleFontPattern;
  using DerivedUnit = IfcDerivedUnit;
  using UnitElement = IfcDerivedUnitElement;
  using Exponents = IfcDimensionalExponents;
  using ConvertedUnit = IfcConversionBasedUnit;
  using Context = IfcGeometricRepresentationContext;
  using SubContext = IfcGeometricRepresentationSubContext;
  using Aggregates = IfcRelAggregates;
  using Contained = IfcRelContainedInSpatialStructure;
  using Materials = IfcRelAssociatesMaterial;
  using PortToElement = IfcRelConnectsPortToElement;
  using Voids = IfcRelVoidsElement;
  using Fills = IfcRelFillsElement;
  using Map = IfcRepresentationMap;
  using Operator = IfcCartesianTransformationOperator3D;
  using Profile = IfcArbitraryClosedProfileDef;
  using Proxy = IfcBuildingElementProxy;
  using Opening = IfcOpeningElement;
  using Flight = IfcStairFlight;
  using Rendering = IfcSurfaceStyleRendering;
  using Hatching = IfcFillAreaStyleHatching;
  using Organization = IfcOrganization;
  using Person = IfcPerson;
  using Owner = IfcPersonAndOrganization;
  using Application = IfcApplication;
  using History = IfcOwnerHistory;
  using Address = IfcPostalAddress;
  using Port = IfcDistributionPort;
  using ByType = IfcRelDefinesByType;
  using Paths = IfcRelConnectsPathElements;
  using Layer = IfcMaterialLayer;
  using LayerSet = IfcMaterialLayerSet;
  using LayerUsage = IfcMaterialLayerSetUsage;
  using Clipping = IfcBooleanClippingResult;
  using PointList = IfcCartesianPointList3D;
  using Triangles = IfcTriangulatedFaceSet;
  using Polygons = IfcPolygonalFaceSet;
  using Polygon = IfcIndexedPolygonalFace;
  using PolygonWithVoids = IfcIndexedPolygonalFaceWithVoids;
  // Built on the first call and never changed, so the pointers DirectKindOf and KindsByName keep
  // to its entries stay valid. Each class is matched by its exact type: a subclass not listed is
  // not read directly even when its base is. IfcFaceOuterBound lists IfcFaceBound's members, which
  // apply to it once the entity is cast to IfcFaceOuterBound.
  static const Kinds kKinds = {
      {&typeid(Point), kind<Point, &Point::m_Coordinates>()},
      {&typeid(IfcDirection), kind<IfcDirection, &IfcDirection::m_DirectionRatios>()},
      {&typeid(IfcPolyLoop), kind<IfcPolyLoop, &IfcPolyLoop::m_Polygon>()},
      {&typeid(IfcPolyline), kind<IfcPolyline, &IfcPolyline::m_Points>()},
      {&typeid(IfcFace), kind<IfcFace, &IfcFace::m_Bounds>()},
      {&typeid(IfcFaceBound), kind<IfcFaceBound, &IfcFaceBound::m_Bound, &IfcFaceBound::m_Orientation>()},
      {&typeid(IfcFaceOuterBound), kind<IfcFaceOuterBound, &IfcFaceBound::m_Bound, &IfcFaceBound::m_Orientation>()},
      {&typeid(Placement),
       kind<Placement, &Placement::m_Location, &Placement::m_Axis, &Placement::m_RefDirection>()},
      {&typeid(IfcLocalPlacement),
       kind<IfcLocalPlacement, &IfcLocalPlacement::m_PlacementRelTo, &IfcLocalPlacement::m_RelativePlacement>()},
      {&typeid(Shape), kind<Shape, &Shape::m_ContextOfItems, &Shape::m_RepresentationIdentifier,
                                    &Shape::m_RepresentationType, &Shape::m_Items>()},
      {&typeid(Set), kind<Set, &Set::m_GlobalId, &Set::m_OwnerHistory, &Set::m_Name, &Set::m_Description,
                                  &Set::m_HasProperties>()},
      // A set of definitions in place of one is no reference and left to IFC++.
      {&typeid(Relation), kind<Relation, &Relation::m_GlobalId, &Relation::m_OwnerHistory, &Relation::m_Name,
                                       &Relation::m_Description, &Relation::m_RelatedObjects,
                                       &Relation::m_RelatingPropertyDefinition>()},
      {&typeid(Property), kind<Property, &Property::m_Name, &Property::m_Description,
                                       &Property::m_NominalValue, &Property::m_Unit>()},
      {&typeid(Unit), kind<Unit, &Unit::m_Dimensions, &Unit::m_UnitType, &Unit::m_Prefix, &Unit::m_Name>()},
      {&typeid(IfcAxis2Placement2D),
       kind<IfcAxis2Placement2D, &IfcAxis2Placement2D::m_Location, &IfcAxis2Placement2D::m_RefDirection>()},
      {&typeid(Extrusion), kind<Extrusion, &Extrusion::m_SweptArea, &Extrusion::m_Position,
                                        &Extrusion::m_ExtrudedDirection, &Extrusion::m_Depth>()},
      {&typeid(Rectangle), kind<Rectangle, &Rectangle::m_ProfileType, &Rectangle::m_ProfileName,
                                        &Rectangle::m_Position, &Rectangle::m_XDim, &Rectangle::m_YDim>()},
      {&typeid(ProductShape), kind<ProductShape, &ProductShape::m_Name, &ProductShape::m_Description,
                                           &ProductShape::m_Representations>()},
      {&typeid(Segment), kind<Segment, &Segment::m_Transition, &Segment::m_SameSense, &Segment::m_ParentCurve>()},
      {&typeid(IfcConnectedFaceSet), kind<IfcConnectedFaceSet, &IfcConnectedFaceSet::m_CfsFaces>()},
      {&typeid(IfcClosedShell), kind<IfcClosedShell, &IfcClosedShell::m_CfsFaces>()},
      {&typeid(IfcOpenShell), kind<IfcOpenShell, &IfcOpenShell::m_CfsFaces>()},
      {&typeid(Colour), kind<Colour, &Colour::m_Name, &Colour::m_Red, &Colour::m_Green, &Colour::m_Blue>()},
      // Styles, materials, units, contexts and the relations every file has a few of.
      {&typeid(StyledItem), kind<StyledItem, &StyledItem::m_Item, &StyledItem::m_Styles, &StyledItem::m_Name>()},
      {&typeid(StyleAssignment), kind<StyleAssignment, &StyleAssignment::m_Styles>()},
      {&typeid(SurfaceStyle),
       kind<SurfaceStyle, &SurfaceStyle::m_Name, &SurfaceStyle::m_Side, &SurfaceStyle::m_Styles>()},
      {&typeid(StyledShape), kind<StyledShape, &StyledShape::m_ContextOfItems,
                                          &StyledShape::m_RepresentationIdentifier, &StyledShape::m_RepresentationType,
                                          &StyledShape::m_Items>()},
      {&typeid(MaterialShape), kind<MaterialShape, &MaterialShape::m_Name, &MaterialShape::m_Description,
                                            &MaterialShape::m_Representations, &MaterialShape::m_RepresentedMaterial>()},
      {&typeid(Layers), kind<Layers, &Layers::m_Name, &Layers::m_Description, &Layers::m_AssignedItems,
                                     &Layers::m_Identifier>()},
      {&typeid(FontPattern),
       kind<FontPattern, &FontPattern::m_VisibleSegmentLength, &FontPattern::m_InvisibleSegmentLength>()},
      {&typeid(Rendering), kind<Rendering, &Rendering::m_SurfaceColour, &Rendering::m_Transparency,
                                &Rendering::m_DiffuseColour, &Rendering::m_TransmissionColour,
                                &Rendering::m_DiffuseTransmissionColour, &Rendering::m_ReflectionColour,
                                &Rendering::m_SpecularColour, &Rendering::m_SpecularHighlight,
                                &Rendering::m_ReflectanceMethod>()},
      {&typeid(Hatching), kind<Hatching, &Hatching::m_HatchLineAppearance, &Hatching::m_StartOfNextHatchLine,
                               &Hatching::m_PointOfReferenceHatchLine, &Hatching::m_PatternStart,
                               &Hatching::m_HatchLineAngle>()},
      {&typeid(IfcCurveStyle), kind<IfcCurveStyle, &IfcCurveStyle::m_Name, &IfcCurveStyle::m_CurveFont,
                                    &IfcCurveStyle::m_CurveWidth, &IfcCurveStyle::m_CurveColour,
                                    &IfcCurveStyle::m_ModelOrDraughting>()},
      {&typeid(IfcFillAreaStyle), kind<IfcFillAreaStyle, &IfcFillAreaStyle::m_Name, &IfcFillAreaStyle::m_FillStyles,
                                       &IfcFillAreaStyle::m_ModelorDraughting>()},
      {&typeid(IfcCurveStyleFont),
       kind<IfcCurveStyleFont, &IfcCurveStyleFont::m_Name, &IfcCurveStyleFont::m_PatternList>()},
      {&typeid(IfcMaterial),
       kind<IfcMaterial, &IfcMaterial::m_Name, &IfcMaterial::m_Description, &IfcMaterial::m_Category>()},
      {&typeid(IfcMaterialList), kind<IfcMaterialList, &IfcMaterialList::m_Materials>()},
      {&typeid(DerivedUnit),
       kind<DerivedUnit, &DerivedUnit::m_Elements, &DerivedUnit::m_UnitType, &DerivedUnit::m_UserDefinedType>()},
      {&typeid(UnitElement), kind<UnitElement, &UnitElement::m_Unit, &UnitElement::m_Exponent>()},
      {&typeid(Exponents), kind<Exponents, &Exponents::m_LengthExponent, &Exponents::m_MassExponent,
                                        &Exponents::m_TimeExponent, &Exponents::m_ElectricCurrentExponent,
                                        &Exponents::m_ThermodynamicTemperatureExponent,
                                        &Exponents::m_AmountOfSubstanceExponent, &Exponents::m_LuminousIntensityExponent>()},
      {&typeid(ConvertedUnit), kind<ConvertedUnit, &ConvertedUnit::m_Dimensions, &ConvertedUnit::m_UnitType,
                                            &ConvertedUnit::m_Name, &ConvertedUnit::m_ConversionFactor>()},
      {&typeid(IfcMeasureWithUnit), kind<IfcMeasureWithUnit, &IfcMeasureWithUnit::m_ValueComponent,
                                                 &IfcMeasureWithUnit::m_UnitComponent>()},
      {&typeid(IfcUnitAssignment), kind<IfcUnitAssignment, &IfcUnitAssignment::m_Units>()},
      {&typeid(Context), kind<Context, &Context::m_ContextIdentifier, &Context::m_ContextType,
                                      &Context::m_CoordinateSpaceDimension, &Context::m_Precision,
                                      &Context::m_WorldCoordinateSystem, &Context::m_TrueNorth>()},
      {&typeid(SubContext),
       kind<SubContext, &SubContext::m_ContextIdentifier, &SubContext::m_ContextType,
                    &SubContext::m_CoordinateSpaceDimension, &SubContext::m_Precision,
                    &SubContext::m_WorldCoordinateSystem, &SubContext::m_TrueNorth, &SubContext::m_ParentContext,
                    &SubContext::m_TargetScale, &SubContext::m_TargetView, &SubContext::m_UserDefinedTargetView>()},
      {&typeid(Aggregates), rooted<Aggregates, &Aggregates::m_RelatingObject, &Aggregates::m_RelatedObjects>()},
      {&typeid(Contained), rooted<Contained, &Contained::m_RelatedElements, &Contained::m_RelatingStructure>()},
      {&typeid(Materials), rooted<Materials, &Materials::m_RelatedObjects, &Materials::m_RelatingMaterial>()},
      {&typeid(PortToElement), rooted<PortToElement, &PortToElement::m_RelatingPort, &PortToElement::m_RelatedElement>()},
      {&typeid(Voids), rooted<Voids, &Voids::m_RelatingBuildingElement, &Voids::m_RelatedOpeningElement>()},
      {&typeid(Fills), rooted<Fills, &Fills::m_RelatingOpeningElement, &Fills::m_RelatedBuildingElement>()},
      // Mapped shapes.
      {&typeid(IfcMappedItem), kind<IfcMappedItem, &IfcMappedItem::m_MappingSource, &IfcMappedItem::m_MappingTarget>()},
      {&typeid(Map), kind<Map, &Map::m_MappingOrigin, &Map::m_MappedRepresentation>()},
      {&typeid(Operator), kind<Operator, &Operator::m_Axis1, &Operator::m_Axis2, &Operator::m_LocalOrigin,
                               &Operator::m_Scale, &Operator::m_Axis3>()},
      {&typeid(Profile), kind<Profile, &Profile::m_ProfileType, &Profile::m_ProfileName, &Profile::m_OuterCurve>()},
      // The products of buildings.
      {&typeid(IfcWall), element<IfcWall, &IfcWall::m_PredefinedType>()},
      {&typeid(IfcWallStandardCase), element<IfcWallStandardCase, &IfcWallStandardCase::m_PredefinedType>()},
      {&typeid(IfcSlab), element<IfcSlab, &IfcSlab::m_PredefinedType>()},
      {&typeid(IfcBeam), element<IfcBeam, &IfcBeam::m_PredefinedType>()},
      {&typeid(IfcColumn), element<IfcColumn, &IfcColumn::m_PredefinedType>()},
      {&typeid(IfcMember), element<IfcMember, &IfcMember::m_PredefinedType>()},
      {&typeid(IfcPlate), element<IfcPlate, &IfcPlate::m_PredefinedType>()},
      {&typeid(IfcCovering), element<IfcCovering, &IfcCovering::m_PredefinedType>()},
      {&typeid(IfcRailing), element<IfcRailing, &IfcRailing::m_PredefinedType>()},
      {&typeid(IfcRoof), element<IfcRoof, &IfcRoof::m_PredefinedType>()},
      {&typeid(IfcStair), element<IfcStair, &IfcStair::m_PredefinedType>()},
      {&typeid(IfcFooting), element<IfcFooting, &IfcFooting::m_PredefinedType>()},
      {&typeid(Proxy), element<Proxy, &Proxy::m_PredefinedType>()},
      {&typeid(Opening), element<Opening, &Opening::m_PredefinedType>()},
      {&typeid(IfcFurnishingElement), element<IfcFurnishingElement>()},
      {&typeid(IfcFlowSegment), element<IfcFlowSegment>()},
      {&typeid(IfcFlowTerminal), element<IfcFlowTerminal>()},
      {&typeid(IfcFlowFitting), element<IfcFlowFitting>()},
      {&typeid(IfcWindow), element<IfcWindow, &IfcWindow::m_OverallHeight, &IfcWindow::m_OverallWidth,
                                   &IfcWindow::m_PredefinedType, &IfcWindow::m_PartitioningType,
                                   &IfcWindow::m_UserDefinedPartitioningType>()},
      {&typeid(IfcDoor), element<IfcDoor, &IfcDoor::m_OverallHeight, &IfcDoor::m_OverallWidth, &IfcDoor::m_PredefinedType,
                                 &IfcDoor::m_OperationType, &IfcDoor::m_UserDefinedOperationType>()},
      {&typeid(Flight), element<Flight, &Flight::m_NumberOfRisers, &Flight::m_NumberOfTreads, &Flight::m_RiserHeight,
                                &Flight::m_TreadLength, &Flight::m_PredefinedType>()},
      {&typeid(IfcBuildingStorey), spatial<IfcBuildingStorey, &IfcBuildingStorey::m_Elevation>()},
      {&typeid(IfcBuilding), spatial<IfcBuilding, &IfcBuilding::m_ElevationOfRefHeight,
                                     &IfcBuilding::m_ElevationOfTerrain, &IfcBuilding::m_BuildingAddress>()},
      {&typeid(IfcSpace), spatial<IfcSpace, &IfcSpace::m_PredefinedType, &IfcSpace::m_ElevationWithFlooring>()},
      // The project, its owners and addresses, ports, types, material layers and clippings.
      {&typeid(IfcProject), rooted<IfcProject, &IfcProject::m_ObjectType, &IfcProject::m_LongName, &IfcProject::m_Phase,
                                   &IfcProject::m_RepresentationContexts, &IfcProject::m_UnitsInContext>()},
      {&typeid(Organization), kind<Organization, &Organization::m_Identification, &Organization::m_Name,
                                   &Organization::m_Description, &Organization::m_Roles, &Organization::m_Addresses>()},
      {&typeid(Person), kind<Person, &Person::m_Identification, &Person::m_FamilyName, &Person::m_GivenName,
                             &Person::m_MiddleNames, &Person::m_PrefixTitles, &Person::m_SuffixTitles, &Person::m_Roles,
                             &Person::m_Addresses>()},
      {&typeid(Owner), kind<Owner, &Owner::m_ThePerson, &Owner::m_TheOrganization, &Owner::m_Roles>()},
      {&typeid(Application), kind<Application, &Application::m_ApplicationDeveloper, &Application::m_Version,
                                  &Application::m_ApplicationFullName, &Application::m_ApplicationIdentifier>()},
      {&typeid(History), kind<History, &History::m_OwningUser, &History::m_OwningApplication, &History::m_State,
                              &History::m_ChangeAction, &History::m_LastModifiedDate, &History::m_LastModifyingUser,
                              &History::m_LastModifyingApplication, &History::m_CreationDate>()},
      {&typeid(Address), kind<Address, &Address::m_Purpose, &Address::m_Description, &Address::m_UserDefinedPurpose,
                              &Address::m_InternalLocation, &Address::m_AddressLines, &Address::m_PostalBox,
                              &Address::m_Town, &Address::m_Region, &Address::m_PostalCode, &Address::m_Country>()},
      {&typeid(Port), rooted<Port, &Port::m_ObjectType, &Port::m_ObjectPlacement, &Port::m_Representation,
                             &Port::m_FlowDirection, &Port::m_PredefinedType, &Port::m_SystemType>()},
      {&typeid(ByType), rooted<ByType, &ByType::m_RelatedObjects, &ByType::m_RelatingType>()},
      {&typeid(Paths), rooted<Paths, &Paths::m_ConnectionGeometry, &Paths::m_RelatingElement, &Paths::m_RelatedElement,
                              &Paths::m_RelatingPriorities, &Paths::m_RelatedPriorities, &Paths::m_RelatedConnectionType,
                              &Paths::m_RelatingConnectionType>()},
      {&typeid(IfcWallType), elementType<IfcWallType, &IfcWallType::m_PredefinedType>()},
      {&typeid(IfcDistributionElementType), elementType<IfcDistributionElementType>()},
      {&typeid(Layer), kind<Layer, &Layer::m_Material, &Layer::m_LayerThickness, &Layer::m_IsVentilated, &Layer::m_Name,
                            &Layer::m_Description, &Layer::m_Category, &Layer::m_Priority>()},
      {&typeid(LayerSet), kind<LayerSet, &LayerSet::m_MaterialLayers, &LayerSet::m_LayerSetName, &LayerSet::m_Description>()},
      {&typeid(LayerUsage), kind<LayerUsage, &LayerUsage::m_ForLayerSet, &LayerUsage::m_LayerSetDirection,
                                 &LayerUsage::m_DirectionSense, &LayerUsage::m_OffsetFromReferenceLine,
                                 &LayerUsage::m_ReferenceExtent>()},
      {&typeid(IfcFacetedBrep), kind<IfcFacetedBrep, &IfcFacetedBrep::m_Outer>()},
      {&typeid(IfcFaceBasedSurfaceModel), kind<IfcFaceBasedSurfaceModel, &IfcFaceBasedSurfaceModel::m_FbsmFaces>()},
      {&typeid(IfcDraughtingPreDefinedCurveFont),
       kind<IfcDraughtingPreDefinedCurveFont, &IfcDraughtingPreDefinedCurveFont::m_Name>()},
      {&typeid(IfcPlane), kind<IfcPlane, &IfcPlane::m_Position>()},
      {&typeid(IfcHalfSpaceSolid), kind<IfcHalfSpaceSolid, &IfcHalfSpaceSolid::m_BaseSurface, &IfcHalfSpaceSolid::m_AgreementFlag>()},
      {&typeid(Clipping), kind<Clipping, &Clipping::m_Operator, &Clipping::m_FirstOperand, &Clipping::m_SecondOperand>()},
      // Quantities, curves, profiles, Boolean results, space boundaries and assemblies.
      {&typeid(IfcQuantityLength), quantity<IfcQuantityLength, &IfcQuantityLength::m_LengthValue>()},
      {&typeid(IfcQuantityArea), quantity<IfcQuantityArea, &IfcQuantityArea::m_AreaValue>()},
      {&typeid(IfcQuantityVolume), quantity<IfcQuantityVolume, &IfcQuantityVolume::m_VolumeValue>()},
      {&typeid(IfcQuantityWeight), quantity<IfcQuantityWeight, &IfcQuantityWeight::m_WeightValue>()},
      {&typeid(IfcElementQuantity),
       rooted<IfcElementQuantity, &IfcElementQuantity::m_MethodOfMeasurement, &IfcElementQuantity::m_Quantities>()},
      {&typeid(IfcCircle), kind<IfcCircle, &IfcCircle::m_Position, &IfcCircle::m_Radius>()},
      {&typeid(IfcTrimmedCurve), kind<IfcTrimmedCurve, &IfcTrimmedCurve::m_BasisCurve, &IfcTrimmedCurve::m_Trim1,
                                      &IfcTrimmedCurve::m_Trim2, &IfcTrimmedCurve::m_SenseAgreement,
                                      &IfcTrimmedCurve::m_MasterRepresentation>()},
      {&typeid(IfcCompositeCurve),
       kind<IfcCompositeCurve, &IfcCompositeCurve::m_Segments, &IfcCompositeCurve::m_SelfIntersect>()},
      {&typeid(IfcGeometricCurveSet), kind<IfcGeometricCurveSet, &IfcGeometricCurveSet::m_Elements>()},
      {&typeid(IfcArbitraryOpenProfileDef),
       kind<IfcArbitraryOpenProfileDef, &IfcArbitraryOpenProfileDef::m_ProfileType,
            &IfcArbitraryOpenProfileDef::m_ProfileName, &IfcArbitraryOpenProfileDef::m_Curve>()},
      {&typeid(IfcSurfaceOfLinearExtrusion),
       kind<IfcSurfaceOfLinearExtrusion, &IfcSurfaceOfLinearExtrusion::m_SweptCurve,
            &IfcSurfaceOfLinearExtrusion::m_Position, &IfcSurfaceOfLinearExtrusion::m_ExtrudedDirection,
            &IfcSurfaceOfLinearExtrusion::m_Depth>()},
      {&typeid(IfcCurveBoundedPlane),
       kind<IfcCurveBoundedPlane, &IfcCurveBoundedPlane::m_BasisSurface, &IfcCurveBoundedPlane::m_OuterBoundary,
            &IfcCurveBoundedPlane::m_InnerBoundaries>()},
      {&typeid(IfcBooleanResult), kind<IfcBooleanResult, &IfcBooleanResult::m_Operator,
                                       &IfcBooleanResult::m_FirstOperand, &IfcBooleanResult::m_SecondOperand>()},
      {&typeid(IfcConnectionSurfaceGeometry),
       kind<IfcConnectionSurfaceGeometry, &IfcConnectionSurfaceGeometry::m_SurfaceOnRelatingElement,
            &IfcConnectionSurfaceGeometry::m_SurfaceOnRelatedElement>()},
      {&typeid(IfcRelSpaceBoundary),
       rooted<IfcRelSpaceBoundary, &IfcRelSpaceBoundary::m_RelatingSpace, &IfcRelSpaceBoundary::m_RelatedBuildingElement,
              &IfcRelSpaceBoundary::m_ConnectionGeometry, &IfcRelSpaceBoundary::m_PhysicalOrVirtualBoundary,
              &IfcRelSpaceBoundary::m_InternalOrExternalBoundary>()},
      {&typeid(IfcElementAssembly),
       element<IfcElementAssembly, &IfcElementAssembly::m_AssemblyPlace, &IfcElementAssembly::m_PredefinedType>()},
      // Face sets: few entities, but of many numbers each.
      {&typeid(PointList), kind<PointList, &PointList::m_CoordList>()},
      {&typeid(Triangles), kind<Triangles, &Triangles::m_Coordinates, &Triangles::m_Normals, &Triangles::m_Closed,
                                &Triangles::m_CoordIndex, &Triangles::m_PnIndex>()},
      {&typeid(Polygons),
       kind<Polygons, &Polygons::m_Coordinates, &Polygons::m_Closed, &Polygons::m_Faces, &Polygons::m_PnIndex>()},
      {&typeid(Polygon), kind<Polygon, &Polygon::m_CoordIndex>()},
      {&typeid(PolygonWithVoids), kind<PolygonWithVoids, &PolygonWithVoids::m_CoordIndex,
                                       &PolygonWithVoids::m_InnerCoordIndices>()},
  };
  return kKinds;
}

}  // namespace

// offsets_ is initialized from the table threadOffsets keeps for the calling thread.
DirectReading::DirectReading(const EntityIndex& entities, EntityArena* arena)
    : entities_(entities), arena_(arena), offsets_(threadOffsets()) {}

DirectReading::Offsets& DirectReading::threadOffsets() {
  // One table per thread, so readings on different threads never share it.
  thread_local Offsets offsets;
  return offsets;
}

EntityIndex::EntityIndex(const EntityMap& map) : map_(map) {
  // An empty map keeps no table, and find uses the map.
  if (map.empty()) return;
  const long long largest = map.rbegin()->first;
  // A direct table is built only for non-negative ids no larger than four times the entity count
  // plus 4096: 1000 entities with ids up to 8096 get 8097 slots, while one id of 100000 among them
  // leaves lookups to the map.
  if (map.begin()->first < 0 || static_cast<unsigned long long>(largest) > 4 * map.size() + 4096) return;
  byId_.assign(static_cast<size_t>(largest) + 1, nullptr);
  // Ids the map lacks keep null slots; the slots point at the map's own values, so the map must
  // outlive the index and keep those entries.
  for (const auto& entry : map) byId_[static_cast<size_t>(entry.first)] = &entry.second;
}

// Takes a table built elsewhere; an empty one sends every lookup to the map.
EntityIndex::EntityIndex(const EntityMap& map, std::vector<const shared_ptr<BuildingEntity>*> byId)
    : map_(map), byId_(std::move(byId)) {}

const shared_ptr<BuildingEntity>* EntityIndex::find(long long id) const {
  // Negative ids and ids beyond an int fail before either lookup, as the map lookup casts the id
  // to int.
  if (id < 0 || id > INT_MAX) return nullptr;
  // With a table, an id past its end or in a hole gives null without consulting the map.
  if (!byId_.empty()) return static_cast<unsigned long long>(id) < byId_.size() ? byId_[static_cast<size_t>(id)] : nullptr;
  const auto at = map_.find(static_cast<int>(id));
  return at == map_.end() ? nullptr : &at->second;
}

const DirectKind* DirectKindOf(const BuildingEntity& entity) {
  // Looked up by the class's type once per class and process: comparing type_info objects compares names.
  static const std::unordered_map<std::type_index, const DirectKind*> kByType = [] {
    std::unordered_map<std::type_index, const DirectKind*> byType;
    // The pointers lead into kinds()'s static vector.
    for (const auto& [type, kind] : kinds()) byType.emplace(*type, &kind);
    return byType;
  }();
  // Only the exact dynamic class is looked up; a subclass of a listed class gets null.
  const auto found = kByType.find(std::type_index(typeid(entity)));
  return found == kByType.end() ? nullptr : found->second;
}

namespace {

// The kinds by the names files write them with: an open table of four times as many slots as kinds, which finds a
// name in a step or two where a hash map's buckets took several times as long; it is asked at each change of
// type from instance to instance.
class KindsByName {
 public:
  KindsByName() {
    // Reserved for every kind so that no later emplace_back moves the strings: names short enough
    // to be kept inside the string object would move with it and leave the slots' views dangling.
    names_.reserve(kinds().size());
    for (const auto& [type, kind] : kinds()) {
      // A heap-made sample of each class gives the name IFC++ spells it with, then upper-cased to
      // match the names files write.
      const shared_ptr<BuildingEntity> made = kind.make(nullptr);
      std::string name = made->className();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // A class is found by the name IFC++'s factory makes it from, when that makes the same class.
      const std::unique_ptr<BuildingEntity> factoryMade(EntityFactory::createEntityObject(name));
      // Kinds past the table's room are left to IFC++.
      if (!factoryMade || typeid(*factoryMade) != typeid(*made) || names_.size() >= kSlots / 2) continue;
      // kept views the stored string; its hash picks the first slot, and linear probing moves past
      // occupied ones.
      const std::string_view kept = names_.emplace_back(std::move(name));
      size_t slot = StepTypeHash()(kept) & kMask;
      while (slots_[slot].kind) slot = (slot + 1) & kMask;
      slots_[slot] = {kept, &kind};
    }
  }

  // Probes from the name's hash until it meets the name, or an empty slot, which gives null; the
  // constructor fills at most half the slots, so an empty one is always reached.
  const DirectKind* find(std::string_view name) const {
    for (size_t slot = StepTypeHash()(name) & kMask;; slot = (slot + 1) & kMask) {
      const Slot& at = slots_[slot];
      if (!at.kind || at.name == name) return at.kind;
    }
  }

 private:
  // An empty slot has a null kind, which ends a probe.
  struct Slot {
    std::string_view name;
    const DirectKind* kind = nullptr;
  };
  // A power of two, so masking with kMask wraps slot indices.
  static constexpr size_t kSlots = 512;
  static constexpr size_t kMask = kSlots - 1;

  // Owns the names the slots' views point into.
  std::vector<std::string> names_;
  std::array<Slot, kSlots> slots_{};
};

}  // namespace

// The table is built on the first call; the name must match exactly in upper case, as files write
// it.
const DirectKind* DirectKindNamed(std::string_view upperName) {
  static const KindsByName kByName;
  return kByName.find(upperName);
}

}  // namespace IfcFrontEnd
