// Registration of the host stand-in's subcommands: each subcommand file registers itself.
#pragma once

#include <string>
#include <vector>

namespace morvhost {

using SubcommandMain = int (*)(const std::vector<std::string>& args);

struct Subcommand {
  const char* name;
  const char* usage;
  SubcommandMain run;
};

// Called from a static object in each subcommand's source file.
bool registerSubcommand(const Subcommand& command);

}  // namespace morvhost

#define MORV_HOST_SUBCOMMAND(name, usage, fn) \
  static const bool registered_##fn = ::morvhost::registerSubcommand({name, usage, fn})
