// The JSON value behind OdJson::Node handles.
#pragma once

#include "ReplayJson.h"

#include <nlohmann/json.hpp>

namespace OdJson
{
using json = nlohmann::json;

// A node handle is the address of its value.
inline Node* toNode(json* value)
{
  return reinterpret_cast<Node*>(value);
}
inline const Node* toNode(const json* value)
{
  return reinterpret_cast<const Node*>(value);
}
inline json& toJson(Node* node)
{
  return *reinterpret_cast<json*>(node);
}
inline const json& toJson(const Node* node)
{
  return *reinterpret_cast<const json*>(node);
}
}  // namespace OdJson
