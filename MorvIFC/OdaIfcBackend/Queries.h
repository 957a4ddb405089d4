// Wall, slab, opening and name queries of the backend on the IFC SDK, as the context answers them.
#pragma once

#include <string>
#include <vector>

#include "IfcData/IfcData.h"
#include "OdaIfcBackend/MyServices.h"
#include "OdaIfcBackend/Readers.h"

namespace ODAIFC {

// The model of the handle's file and one of its instances, held for one query.
struct QueryEntry {
  OdDAI::ModelPtr model;
  OdDAIObjectId id;
  OdDAI::ApplicationInstancePtr instance;  // null when the id names no instance that opens with a definition
};

QueryEntry EnterQuery(const MyServices& services, int id);

bool ResolveWall(OdDAI::ApplicationInstancePtr& instance, OdDAIObjectId& id);
bool GetWallData(const MyServices& services, int id, IFCDATA::SWallData& data);
bool ReadWallProfile(const OdDAIObjectId& representation, const OdDAIObjectId& wall, IFCDATA::SWallData& data);
bool GetThicknessProperty(const OdDAIObjectId& product, double& value);
bool GetProductTypeName(const OdDAI::ApplicationInstance& instance, std::wstring& text);
bool GetSlabData(const MyServices& services, int id, IFCDATA::SSlabData& data);
bool ReadSlabProfile(const OdDAIObjectId& representation, const OdDAIObjectId& slab, IFCDATA::SSlabData& data);
bool GetEntityTypeName(const MyServices& services, int id, std::wstring& text);
bool GetSchemaName(const MyServices& services, std::wstring& name);
bool GetWallOpenings(const MyServices& services, int id, std::vector<IFCDATA::opening2d>& openings);
bool ReadOpeningFilling(const OdDAIObjectId& representation, const OdDAIObjectId& opening, IFCDATA::opening2d& record);

}  // namespace ODAIFC
