// The spatial hierarchy and the property groups of a product, read from IFC++'s model and the converter's
// geometry, with the texts of IFC values.
#include "IfcPlusPlusBackend/Properties.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <locale>
#include <sstream>
#include <vector>

#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDate.h>
#include <ifcpp/IFC4/include/IfcDateTime.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcDuration.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcProperty.h>
#include <ifcpp/IFC4/include/IfcPropertySet.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByProperties.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcTime.h>
#include <ifcpp/IFC4/include/IfcTimeStamp.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingModel.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "frontend/ModelConverter.h"
#include "IfcPlusPlusBackend/ProductLookup.h"

namespace IFCPP {

namespace {

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Fixed notation with the given decimals; std::to_chars ignores the locale.
std::wstring fixed(double value, int decimals) {
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return L"";
  return std::wstring(buffer, result.ptr);
}

template <typename T>
std::wstring stringValue(const BuildingObject& value) {
  auto* typed = dynamic_cast<const T*>(&value);
  return typed ? typed->m_value : std::wstring();
}

template <typename T>
std::wstring integerValue(const BuildingObject& value) {
  auto* typed = dynamic_cast<const T*>(&value);
  return typed ? std::to_wstring(typed->m_value) : std::wstring();
}

template <typename T>
std::wstring sixDecimals(const BuildingObject& value) {
  auto* typed = dynamic_cast<const T*>(&value);
  return typed ? fixed(typed->m_value, 6) : std::wstring();
}

std::wstring booleanValue(const BuildingObject& value) {
  auto* typed = dynamic_cast<const IfcBoolean*>(&value);
  return typed ? (typed->m_value ? L"1" : L"0") : std::wstring();
}

std::wstring ownText(const BuildingObject& value) { return value.toString(); }

std::wstring stepText(const BuildingObject& value) { return StepParameterText(value); }

std::wstring labelText(const shared_ptr<IfcLabel>& label) { return label ? label->m_value : std::wstring(); }

std::wstring typeName(const BuildingEntity& entity) { return widen(entity.className()); }

void walk(const IfcObjectDefinition& object, IFCDATA::HierarchyCallback callback, void* user);

// Reports the parts of whole, each followed by its own subtree; parentId is whole's id, 0 for the project.
void reportParts(const IfcObjectDefinition& whole, int parentId, IFCDATA::HierarchyCallback callback, void* user) {
  for (const auto& weakRelation : whole.m_IsDecomposedBy_inverse) {
    const shared_ptr<IfcRelAggregates> relation = weakRelation.lock();
    if (!relation) continue;
    for (const auto& child : relation->m_RelatedObjects) {
      if (!child) continue;
      callback(parentId, child->m_entity_id, typeName(*child), labelText(child->m_Name), user);
      walk(*child, callback, user);
    }
  }
}

// Parts first, then, for a spatial structure element, the elements it contains.
void walk(const IfcObjectDefinition& object, IFCDATA::HierarchyCallback callback, void* user) {
  reportParts(object, object.m_entity_id, callback, user);
  auto* structure = dynamic_cast<const IfcSpatialStructureElement*>(&object);
  if (!structure) return;
  for (const auto& weakRelation : structure->m_ContainsElements_inverse) {
    const shared_ptr<IfcRelContainedInSpatialStructure> relation = weakRelation.lock();
    if (!relation) continue;
    for (const auto& element : relation->m_RelatedElements) {
      if (!element) continue;
      // Only contained elements fall back to their ObjectType for a name.
      std::wstring name = element->m_Name ? element->m_Name->m_value : labelText(element->m_ObjectType);
      callback(object.m_entity_id, element->m_entity_id, typeName(*element), name, user);
      walk(*element, callback, user);
    }
  }
}

bool coordinate(const IfcCartesianPoint& point, size_t index, double& value) {
  if (index >= point.m_Coordinates.size() || !point.m_Coordinates[index]) return false;
  value = point.m_Coordinates[index]->m_value;
  return true;
}

bool ratio(const IfcDirection& direction, size_t index, double& value) {
  if (index >= direction.m_DirectionRatios.size() || !direction.m_DirectionRatios[index]) return false;
  value = direction.m_DirectionRatios[index]->m_value;
  return true;
}

void addDirection(std::map<std::wstring, std::wstring>& group, const wchar_t* prefix,
                  const shared_ptr<IfcDirection>& direction) {
  if (!direction) return;
  static const wchar_t* const kAxes[] = {L".x", L".y", L".z"};
  for (size_t i = 0; i < 3; ++i)
    if (double value; ratio(*direction, i, value)) group[std::wstring(prefix) + kAxes[i]] = FormatDouble(value);
}

std::map<std::wstring, std::wstring> placementGroup(const IfcAxis2Placement3D& placement) {
  std::map<std::wstring, std::wstring> group;
  static const wchar_t* const kCoordinates[] = {L"x", L"y", L"z"};
  if (placement.m_Location)
    for (size_t i = 0; i < 3; ++i)
      if (double value; coordinate(*placement.m_Location, i, value)) group[kCoordinates[i]] = FormatDouble(value);
  addDirection(group, L"Axis", placement.m_Axis);
  addDirection(group, L"Dir", placement.m_RefDirection);
  return group;
}

// The box IFC++ gives the product's own representations: of each item its points and polylines, then the boxes
// of its open and its closed mesh sets, which were kept when the sets were flattened.
carve::geom::aabb<3> boxOf(const ProductShapeData& shape, const ModelConverter& converter) {
  carve::geom::aabb<3> box;  // zero size at the origin while empty
  auto add = [&box](const carve::geom::aabb<3>& other) {
    if (box.isEmpty()) box = other;
    else box.unionAABB(other);
  };
  for (const auto& representation : shape.m_vec_representations) {
    if (!representation) continue;
    for (const auto& item : representation->m_vec_item_data) {
      if (!item) continue;
      item->computeBoundingBox(box);
      if (const IfcFrontEnd::FlatItem* flat = converter.flatItem(*item)) {
        for (const auto& setBox : flat->openBoxes) add(setBox);
        for (const auto& setBox : flat->closedBoxes) add(setBox);
      }
    }
  }
  return box;
}

std::map<std::wstring, std::wstring> representationGroup(const ProductShapeData& shape, const ModelConverter& converter,
                                                         const IfcProductDefinitionShape& definition) {
  const carve::geom::aabb<3> box = boxOf(shape, converter);
  std::map<std::wstring, std::wstring> group;
  group[L"Bounding Box (height)"] = FormatDouble(2.0 * box.extent.z);
  group[L"Bounding Box (width)"] = FormatDouble(2.0 * box.extent.x);
  group[L"Bounding Box (depth)"] = FormatDouble(2.0 * box.extent.y);
  group[L"Volume"] = FormatDouble(ComputeProductVolume(shape, converter));
  group[L"Z min"] = FormatDouble(box.pos.z - box.extent.z);
  group[L"Z max"] = FormatDouble(box.pos.z + box.extent.z);
  for (const auto& representation : definition.m_Representations) {
    if (!representation || !representation->m_RepresentationIdentifier || !representation->m_RepresentationType)
      continue;
    if (representation->m_RepresentationIdentifier->m_value == L"Body")
      group[L"Body"] = representation->m_RepresentationType->m_value;
  }
  return group;
}

// One group per property, named after it; a later property of the same name replaces the earlier one.
void addPropertyGroups(const IfcProduct& product, IFC::PropertyGroups& groups) {
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  for (const auto& weakRelation : product.m_IsDefinedBy_inverse) {
    const shared_ptr<IfcRelDefinesByProperties> relation = weakRelation.lock();
    if (!relation) continue;
    auto set = dynamic_pointer_cast<IfcPropertySet>(relation->m_RelatingPropertyDefinition);
    if (!set) continue;
    const std::wstring setName = labelText(set->m_Name);
    int index = 0;
    for (const auto& property : set->m_HasProperties) {
      if (!property) continue;
      attributes.clear();
      property->getAttributes(attributes);
      std::wstring groupName;
      std::map<std::wstring, std::wstring> entries;
      for (const auto& [name, value] : attributes) {
        if (name == "Name") groupName = AttributeValueToText(value);
        else entries[widen(name)] = AttributeValueToText(value);
      }
      entries[L"PropertySet"] = setName;
      entries[L"Index"] = std::to_wstring(index++);
      groups[groupName] = std::move(entries);
    }
  }
}

}  // namespace

const std::unordered_map<std::string, ValueTextFunction> ValueToText = {
    {"IfcLabel", &stringValue<IfcLabel>},
    {"IfcIdentifier", &stringValue<IfcIdentifier>},
    {"IfcBoolean", &booleanValue},
    {"IfcDate", &stringValue<IfcDate>},
    {"IfcDateTime", &stringValue<IfcDateTime>},
    {"IfcDuration", &stringValue<IfcDuration>},
    {"IfcInteger", &integerValue<IfcInteger>},
    {"IfcText", &ownText},
    {"IfcTime", &stringValue<IfcTime>},
    {"IfcTimeStamp", &integerValue<IfcTimeStamp>},
    {"IfcLengthMeasure", &sixDecimals<IfcLengthMeasure>},
    {"IfcPositiveLengthMeasure", &sixDecimals<IfcLengthMeasure>},
    {"IfcGloballyUniqueId", &ownText},
    {"IfcReal", &sixDecimals<IfcReal>},
    {"IfcSlabTypeEnum", &stepText},
};

std::wstring AttributeValueToText(const shared_ptr<BuildingObject>& value) {
  if (!value) return std::wstring();
  auto row = ValueToText.find(value->className());
  return row == ValueToText.end() ? StepParameterText(*value) : row->second(*value);
}

namespace {

// The STEP text IFC++ wrote with 17 significant digits, its reals in the shortest form that reads back to the
// same double: IFC++ writes six digits otherwise, and 17 digits show the binary noise of a decimal.
std::string shortestReals(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\'') {
      // A string, to its closing quote; '' is a quote inside it.
      size_t end = i + 1;
      while (end < text.size() && (text[end] != '\'' || (end + 1 < text.size() && text[end + 1] == '\'')))
        end += text[end] == '\'' ? 2 : 1;
      end = std::min(text.size(), end + 1);
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    const bool startsNumber = std::isdigit(static_cast<unsigned char>(c)) ||
                              ((c == '-' || c == '+') && i + 1 < text.size() &&
                               std::isdigit(static_cast<unsigned char>(text[i + 1])));
    // Digits after a letter, a '#' or a '.' belong to a name, a reference or an enumeration.
    const bool afterWord = i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '#' ||
                                     text[i - 1] == '_' || text[i - 1] == '.');
    if (!startsNumber || afterWord) {
      out += c;
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 text[end] == 'e' || text[end] == 'E' ||
                                 ((text[end] == '-' || text[end] == '+') && (text[end - 1] == 'e' || text[end - 1] == 'E'))))
      ++end;
    const std::string_view token(text.data() + i, end - i);
    double value = 0.0;
    const char* first = token.data() + (token.front() == '+' ? 1 : 0);
    const auto [past, error] = std::from_chars(first, token.data() + token.size(), value);
    char buffer[64];
    std::to_chars_result written{};
    if (token.find_first_of(".eE") != std::string_view::npos && error == std::errc() &&
        past == token.data() + token.size() &&
        (written = std::to_chars(buffer, buffer + sizeof buffer, value)).ec == std::errc())
      out.append(buffer, written.ptr);
    else
      out.append(token);
    i = end;
  }
  return out;
}

}  // namespace

std::wstring StepParameterText(const BuildingObject& value) {
  std::stringstream stream;
  stream.imbue(std::locale::classic());
  stream.precision(17);
  if (auto* list = dynamic_cast<const AttributeObjectVector*>(&value)) {
    std::wstring text = L"(";
    for (size_t i = 0; i < list->m_vec.size(); ++i) {
      if (i) text += L",";
      if (!list->m_vec[i]) {
        text += L"$";
        continue;
      }
      // Members of a list are written as in a STEP line: a value of a select with its type.
      if (dynamic_cast<const AttributeObjectVector*>(list->m_vec[i].get())) {
        text += StepParameterText(*list->m_vec[i]);
      } else {
        std::stringstream member;
        member.imbue(std::locale::classic());
        member.precision(17);
        list->m_vec[i]->getStepParameter(member, true);
        text += widen(shortestReals(member.str()));
      }
    }
    return text + L")";
  }
  value.getStepParameter(stream, false);
  return widen(shortestReals(stream.str()));
}

std::wstring FormatDouble(double value) { return fixed(value, 4); }

double ComputeProductVolume(const ProductShapeData& product, const ModelConverter& converter) {
  double volume = 0.0;
  for (const auto& representation : product.m_vec_representations) {
    if (!representation) continue;
    for (const auto& item : representation->m_vec_item_data) {
      const IfcFrontEnd::FlatItem* flat = item ? converter.flatItem(*item) : nullptr;
      if (!flat) continue;
      for (const IfcFrontEnd::FlatMesh& mesh : flat->meshes) {
        if (mesh.negative || mesh.faces.empty()) continue;
        auto point = [&](int vertex) {
          const double* p = &mesh.points[3 * static_cast<size_t>(vertex)];
          return carve::geom::VECTOR(p[0], p[1], p[2]);
        };
        // Each face as a fan from its first corner, against the first face's first corner of its carve mesh.
        carve::geom::vector<3> origin = point(mesh.faces[1]);
        size_t part = 0;
        for (size_t f = 0; f < mesh.faces.size(); f += static_cast<size_t>(mesh.faces[f]) + 1) {
          const int* corners = &mesh.faces[f + 1];
          if (part < mesh.parts.size() && static_cast<size_t>(mesh.parts[part]) == f) {
            origin = point(corners[0]);
            ++part;
          }
          const carve::geom::vector<3> a = point(corners[0]) - origin;
          for (int k = 1; k + 1 < mesh.faces[f]; ++k) {
            const carve::geom::vector<3> b = point(corners[k]) - origin;
            const carve::geom::vector<3> c = point(corners[k + 1]) - origin;
            volume += carve::geom::dot(a, carve::geom::cross(b, c)) / 6.0;
          }
        }
      }
    }
  }
  return volume;
}

void ExportHierarchy(void* handle, IFCDATA::HierarchyCallback callback, void* user) {
  auto* data = static_cast<ContextData*>(handle);
  if (!data || !data->model || !callback) return;
  const shared_ptr<IfcProject> project = data->model->getIfcProject();
  if (!project) return;
  // The load refuses cycles and nesting deeper than 1000, which bounds this recursion.
  reportParts(*project, 0, callback, user);
}

void GetProductProperties(void* handle, int id, std::map<std::wstring, std::map<std::wstring, std::wstring>>& groups) {
  const ProductLookup found = LookUpProduct(handle, id);
  if (!found.product) return;
  auto* data = static_cast<ContextData*>(handle);
  const auto& entities = data->model->getMapIfcEntities();
  if (entities.find(id) == entities.end()) return;

  // The figures are those of the placed geometry, which the load flattened.
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  found.product->getAttributes(attributes);
  for (const auto& [name, value] : attributes) {
    if (auto placement = dynamic_pointer_cast<IfcLocalPlacement>(value)) {
      if (auto relative = dynamic_pointer_cast<IfcAxis2Placement3D>(placement->m_RelativePlacement))
        groups[L"RelativePlacement"] = placementGroup(*relative);
    }
    if (name == "Representation") {
      if (auto definition = dynamic_pointer_cast<IfcProductDefinitionShape>(value))
        groups[L"Representation"] = representationGroup(*found.shape, *found.converter, *definition);
    }
  }
  addPropertyGroups(*found.product, groups);
}

}  // namespace IFCPP
