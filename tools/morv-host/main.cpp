// morv-host: loads the project's libraries as the host application would and drives them from the command line.
#include "Subcommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace morvhost {

// A function-local static is built on first use, so registrations from other files' static
// initializers find it ready whatever their order.
static std::vector<Subcommand>& registry() {
  static std::vector<Subcommand> commands;
  return commands;
}

// Always returns true.
bool registerSubcommand(const Subcommand& command) {
  registry().push_back(command);
  return true;
}

}  // namespace morvhost

static int usage(FILE* out) {
  std::fprintf(out, "usage: morv-host COMMAND [ARGS...]\n\ncommands:\n");
  // Sorts a copy, so the registry's order used by main's lookup is left as it is.
  auto commands = morvhost::registry();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
  // Each registered usage string is printed on its own indented line.
  for (const auto& c : commands) std::fprintf(out, "  %s\n", c.usage);
  return out == stdout ? 0 : 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) return usage(stdout);
  // The first command whose name matches runs, with the arguments after its name; its return value
  // becomes the exit code.
  for (const auto& c : morvhost::registry()) {
    if (std::strcmp(c.name, argv[1]) == 0) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "morv-host: unknown command '%s'\n", argv[1]);
  return usage(stderr);
}
