// Finding the product that a query names: one lookup for the property, wall and slab queries.
#pragma once

#include <memory>

class IfcProduct;
class ProductShapeData;

namespace IfcFrontEnd {
class ModelConverter;
}

namespace IFCPP {

using IfcFrontEnd::ModelConverter;

struct ProductLookup {
  // False for a null handle, a handle without a model or project, or an id the product map does not hold.
  bool known = false;
  ModelConverter* converter = nullptr;
  std::shared_ptr<ProductShapeData> shape;
  // The record's entity as a product; null when it is gone or is no product (the project, a type object).
  std::shared_ptr<IfcProduct> product;
};

ProductLookup LookUpProduct(void* handle, int id);

}  // namespace IFCPP
