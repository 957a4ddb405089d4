// IFC++'s steps around its reading of a file: the model it reads into, the entities' inverse attributes and the
// model's cache.
#pragma once

#include <vector>

#include <ifcpp/model/BuildingModel.h>

namespace IfcFrontEnd {

// A model as BuildingModel() makes it, with a unit converter of its own, but copied from one made once: the
// constructor stamps a file header with the time formatted through a locale, costing as much as setting the
// inverse attributes of a small file, and clearing the model for a load (clearIfcModel) empties that header.
shared_ptr<BuildingModel> NewBuildingModel();

// Does what BuildingModel::resolveInverseAttributes and then updateCache do: every inverse attribute list gets
// the same entries in the same order (each entity's step in the order of ids, its classes' steps from the base
// down), held by weak pointers that share the entities' own counts; the project, the 3D context and the unit
// converter are those updateCache finds, with its report of a second project. IFC++ sets inverse attributes by
// a virtual call per entity through each of its class's bases, with a cast at each, and finds the project by
// casting every entity: here each class's steps are told once, the classes whose steps set nothing are passed
// over, and the common ones are set directly; IFC++ itself sets those of the other classes.
// inIdOrder, when given, holds the model's entities in the order of its map, which is then not walked.
void ResolveReadModel(BuildingModel& model,
                      const std::vector<const shared_ptr<BuildingEntity>*>* inIdOrder = nullptr);

// Whether the class of the entity is one ResolveReadModel passes over, as one whose steps set nothing.
bool PassedOver(const BuildingEntity& entity);

}  // namespace IfcFrontEnd
