// The handler through which IFC++'s reader and converter report errors and progress into a handle's record.
#pragma once

#include <memory>

#include <ifcpp/model/StatusCallback.h>

namespace IFCPP {

// user is the IFCPP::MessageWrapper of the running load.
void OnMessage(void* user, std::shared_ptr<StatusCallback::Message> message);

}  // namespace IFCPP
