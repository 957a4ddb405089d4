// Texts of IFC values and figures of a product's geometry, as the property groups give them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class BuildingObject;
class ProductShapeData;

namespace IfcFrontEnd {
class ModelConverter;
}

namespace IFCPP {

using ValueTextFunction = std::wstring (*)(const BuildingObject& value);

// The value classes that have a text of their own, by IFC++'s class name; made when the library is loaded.
extern const std::unordered_map<std::string, ValueTextFunction> ValueToText;

// Empty for a null value; the table's text for a class it holds; otherwise the value's STEP text.
std::wstring AttributeValueToText(const std::shared_ptr<BuildingObject>& value);

// The value's STEP parameter text as IFC++ writes it, widened; a list is written in parentheses, as in a
// STEP line, since IFC++ writes nothing for its list objects.
std::wstring StepParameterText(const BuildingObject& value);

// Fixed notation, four decimals, a point whatever the locale.
std::wstring FormatDouble(double value);

// The signed volume of every mesh of the product's own representations, as the load flattened them (meshes
// turned inside out and meshes without faces add nothing).
double ComputeProductVolume(const ProductShapeData& product, const IfcFrontEnd::ModelConverter& converter);

}  // namespace IFCPP
