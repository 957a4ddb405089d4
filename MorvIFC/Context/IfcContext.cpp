// The context factory and the module start-up of the IFC SDK.
#include "Context/IfcContext.h"

#include <stdexcept>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcSdk.h"
#include "OdaIfcBackend/MyServices.h"

namespace IFC {

void Init() { odIfcInitialize(false, true, 0); }

void Uninit() { odIfcUninitialize(); }

std::shared_ptr<Context> Context::CreateContext(Type type) {
  switch (type) {
    case IfcPlusPlus:
      return IFCPP::MakeContext();
    case OdaIfc:
      return ODAIFC::MakeContext();
  }
  throw std::invalid_argument("Incorrect IFC library setting");
}

}  // namespace IFC
