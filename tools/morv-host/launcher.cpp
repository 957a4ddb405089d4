// morv-host: loads the project's libraries as the host application would and drives them from the command line.
// Each subcommand runs in the program of its library's module, beside this one, which maps that library alone: a
// sanitized process spends most of its start relocating the libraries it maps.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The module that serves each subcommand.
struct ModuleOf {
  const char* command;
  const char* module;
};
const ModuleOf kModules[] = {{"ifc", "ifc"},     {"solid", "solid"},  {"sat", "solid"},
                             {"model", "solid"}, {"replay", "solid"}, {"ax", "ax"}};

std::string programOf(const char* module) {
  std::string folder = ".";
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n > 0) {
    path[n] = '\0';
    if (const char* slash = std::strrchr(path, '/')) folder.assign(path, static_cast<size_t>(slash - path));
  }
  return folder + "/morv-host-" + module;
}

// The commands of every module that was built, as each module's program lists them.
int usage(FILE* out) {
  std::vector<std::string> lines;
  std::vector<std::string> asked;
  for (const ModuleOf& m : kModules) {
    if (std::find(asked.begin(), asked.end(), m.module) != asked.end()) continue;
    asked.push_back(m.module);
    const std::string program = programOf(m.module);
    if (access(program.c_str(), X_OK) != 0) continue;
    // Asked through a pipe, not a shell: the folder's name is taken as it is.
    int fds[2];
    if (pipe(fds) != 0) continue;
    const pid_t child = fork();
    if (child == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      char help[] = "--help";
      char* childArgs[] = {const_cast<char*>(program.c_str()), help, nullptr};
      execv(program.c_str(), childArgs);
      _exit(127);
    }
    close(fds[1]);
    if (child < 0) {
      close(fds[0]);
      continue;
    }
    FILE* help = fdopen(fds[0], "r");
    if (!help) {
      close(fds[0]);
      waitpid(child, nullptr, 0);
      continue;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), help)) {
      if (std::strncmp(buffer, "  ", 2) == 0) lines.push_back(buffer);
    }
    std::fclose(help);
    waitpid(child, nullptr, 0);
  }
  std::sort(lines.begin(), lines.end());
  std::fprintf(out, "usage: morv-host COMMAND [ARGS...]\n\ncommands:\n");
  for (const std::string& line : lines) std::fputs(line.c_str(), out);
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) return usage(stdout);
  for (const ModuleOf& m : kModules) {
    if (std::strcmp(m.command, argv[1]) != 0) continue;
    const std::string program = programOf(m.module);
    if (access(program.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "morv-host: the program of command '%s' is not there: %s\n", argv[1], program.c_str());
      return 2;
    }
    std::vector<char*> args(argv, argv + argc + 1);
    args[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), args.data());
    std::perror("morv-host");
    return 1;
  }
  std::fprintf(stderr, "morv-host: unknown command '%s'\n", argv[1]);
  return usage(stderr);
}
