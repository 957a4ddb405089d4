// SAT reading as a host reads drawings (MB/s of each corpus SAT file, corpus/sat and corpus/more/sat): every body
// read is kept, so each read lives in memory new to the process; the first read of a new process; and, to compare,
// reads dropped one after another, whose memory the next read takes again.
#include "AcisFile.h"
#include "MemoryStream.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
std::string fileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The SAT files of the corpus folders, by path.
std::vector<std::string> corpusFiles()
{
  const char* env = std::getenv("MORV_CORPUS");
  const std::string corpus = env ? env : MORV_CORPUS_DIR;
  std::vector<std::string> files;
  for (const std::string& dir : {corpus + "/sat", corpus + "/more/sat"})
    if (DIR* d = opendir(dir.c_str()))
    {
      std::vector<std::string> here;
      while (dirent* e = readdir(d))
      {
        const std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".sat") == 0)
          here.push_back(dir + "/" + n);
      }
      closedir(d);
      std::sort(here.begin(), here.end());
      files.insert(files.end(), here.begin(), here.end());
    }
  return files;
}

std::string shortName(const std::string& path)
{
  const size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash);
  return (dir.size() >= 9 && dir.compare(dir.size() - 9, 9, "/more/sat") == 0 ? "more/" : "") + path.substr(slash + 1);
}

OdMemoryStreamPtr streamOf(const std::string& bytes)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(1 << 16);
  s->putBytes(bytes.data(), OdUInt32(bytes.size()));
  s->rewind();
  return s;
}

// About this much data is read in a kept run: the bodies kept take a few times as much.
constexpr size_t kKeptBytes = size_t(32) << 20;

size_t keptReads(size_t size)
{
  return std::max<size_t>(8, kKeptBytes / std::max<size_t>(size, 1));
}

// Runs this program anew with the arguments given and answers the seconds it printed (processor time, then elapsed
// time); zeros when it failed.
std::pair<double, double> secondsOfChild(const std::vector<std::string>& args)
{
  int out[2];
  if (pipe(out) != 0)
    return {0, 0};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> words = args;
  words.insert(words.begin(), "/proc/self/exe");
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(&w[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char text[64] = {};
  size_t got = 0;
  for (ssize_t n; spawned == 0 && got + 1 < sizeof text && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0;)
    got += size_t(n);
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {0, 0};
  double processor = 0, elapsed = 0;
  if (std::sscanf(text, "%lf %lf", &processor, &elapsed) != 2)
    return {0, 0};
  return {processor, elapsed};
}

// A run in a process of its own, so that no run reads into memory an earlier one gave back: reads times, each
// body kept (as a host keeps the bodies of the drawings it opens), or the first read of the process (reads 1). The
// time is the processor's (the reading thread's, in the program and in the system for it), which other programs on
// the machine change less than the elapsed time; the elapsed time's rate is given beside it.
void ReadInNewProcess(benchmark::State& state, const std::string& path, size_t size, size_t reads)
{
  double elapsed = 0;
  for (auto _ : state)
  {
    const std::pair<double, double> seconds = secondsOfChild({"--read", path, std::to_string(reads)});
    if (seconds.first <= 0)
    {
      state.SkipWithError("the reading process failed");
      return;
    }
    state.SetIterationTime(seconds.first);
    elapsed += seconds.second;
  }
  const double bytes = double(state.iterations()) * double(size * reads);
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["elapsed_MB/s"] = elapsed > 0 ? bytes / elapsed / (1 << 20) : 0;
}

// Each read dropped before the next: the memory it gave back is what the next one reads into.
void ReadDropped(benchmark::State& state, const std::string& data)
{
  OdMemoryStreamPtr s = streamOf(data);
  for (auto _ : state)
  {
    s->rewind();
    ACIS::File f;
    if (!f.In(s.get(), nullptr, true, nullptr, true))
      state.SkipWithError("not read");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// In a process run for one measurement: reads the file the given times, keeping every body, and prints the seconds
// the reads took.
int readKeeping(const char* path, size_t reads)
{
  const std::string data = fileBytes(path);
  OdMemoryStreamPtr s = streamOf(data);
  std::vector<std::unique_ptr<ACIS::File>> kept;
  kept.reserve(reads);
  timespec processorStart;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &processorStart);
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < reads; ++i)
  {
    s->rewind();
    kept.emplace_back(new ACIS::File);
    if (!kept.back()->In(s.get(), nullptr, true, nullptr, true))
      return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  timespec processorEnd;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &processorEnd);
  const double processor =
      double(processorEnd.tv_sec - processorStart.tv_sec) + double(processorEnd.tv_nsec - processorStart.tv_nsec) * 1e-9;
  std::printf("%.9f %.9f\n", processor, took.count());
  std::fflush(stdout);
  // What a host keeps goes with the process.
  std::_Exit(0);
}
} // namespace

int main(int argc, char** argv)
{
  if (argc == 4 && std::strcmp(argv[1], "--read") == 0)
    return readKeeping(argv[2], size_t(std::atoll(argv[3])));
  benchmark::Initialize(&argc, argv);
  for (const std::string& path : corpusFiles())
  {
    const std::string data = fileBytes(path);
    const std::string name = shortName(path);
    const size_t size = data.size();
    benchmark::RegisterBenchmark(("ReadSatKept/" + name).c_str(),
                                 [path, size](benchmark::State& s) { ReadInNewProcess(s, path, size, keptReads(size)); })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadSatFirstOfProcess/" + name).c_str(),
                                 [path, size](benchmark::State& s) { ReadInNewProcess(s, path, size, 1); })
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ReadSatDropped/" + name).c_str(),
                                 [data](benchmark::State& s) { ReadDropped(s, data); })
        ->MinWarmUpTime(0.2)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
