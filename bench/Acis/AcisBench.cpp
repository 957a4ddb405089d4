// SAT and SAB reading and writing speed (MB/s) and peak memory, on every corpus file and on bodies of 1,000 to
// 100,000 faces.
#include "AcisFile.h"
#include "MemoryStream.h"
#include "OdHugePages.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// Heap bytes in use and their peak, counted while a measurement asks for it.
namespace
{
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};

void count(int64_t bytes)
{
  if (g_counting.load(std::memory_order_relaxed))
  {
    int64_t now = g_inUse += bytes;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now))
    {
    }
  }
}

void* counted(void* p)
{
  if (!p)
    throw std::bad_alloc();
  count(int64_t(malloc_usable_size(p)));
  return p;
}

// Blocks on huge pages are mapped apart from the heap: counted as they are told.
void countHugePages(ptrdiff_t bytes)
{
  count(int64_t(bytes));
}

void uncounted(void* p)
{
  if (p && g_counting.load(std::memory_order_relaxed))
    g_inUse -= int64_t(malloc_usable_size(p));
  std::free(p);
}
} // namespace

void* operator new(size_t n) { return counted(std::malloc(n ? n : 1)); }
void* operator new[](size_t n) { return counted(std::malloc(n ? n : 1)); }
void* operator new(size_t n, std::align_val_t a)
{
  void* p = nullptr;
  return counted(posix_memalign(&p, size_t(a), n ? n : 1) == 0 ? p : nullptr);
}
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }

namespace
{
// The peak of heap bytes that fn holds at once beyond what was in use before it (memory freed inside fn that was
// taken before it lowers the count, which is what it frees).
template <class Fn> int64_t peakHeapOf(Fn fn)
{
  g_inUse = 0;
  g_peak = 0;
  g_counting = true;
  fn();
  g_counting = false;
  return g_peak.load();
}
// The corpus SAT files by name.
std::vector<std::pair<std::string, std::string>> corpusFiles()
{
  const char* env = std::getenv("MORV_CORPUS");
  std::string dir = std::string(env ? env : MORV_CORPUS_DIR) + "/sat";
  std::vector<std::pair<std::string, std::string>> files;
  if (DIR* d = opendir(dir.c_str()))
  {
    while (dirent* e = readdir(d))
    {
      std::string n = e->d_name;
      if (n.size() < 5 || n.substr(n.size() - 4) != ".sat")
        continue;
      std::ifstream in(dir + "/" + n, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      files.emplace_back(n, s.str());
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

OdMemoryStreamPtr streamOf(const std::string& bytes)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(1 << 16);
  s->putBytes(bytes.data(), OdUInt32(bytes.size()));
  s->rewind();
  return s;
}

std::string bytesOf(ACIS::File& f, int word)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(1 << 16);
  f.Out(s.get(), word, true, nullptr);
  std::string out(size_t(s->length()), '\0');
  s->rewind();
  s->getBytes(&out[0], OdUInt32(out.size()));
  return out;
}

// A corpus file's data, or a pyramid of n faces (1,000, 10,000 and 100,000 show that time grows linearly with the
// records).
std::unique_ptr<ACIS::File> corpusBody(const std::string& sat)
{
  std::unique_ptr<ACIS::File> f(new ACIS::File);
  if (!f->In(streamOf(sat).get(), nullptr, true, nullptr, true))
    return nullptr;
  return f;
}

std::unique_ptr<ACIS::File> pyramid(int faces)
{
  std::unique_ptr<ACIS::File> f(new ACIS::File);
  f->CreatePyramid(10, faces - 1, 5, 0);
  return f;
}

// Reading from a stream made beforehand (the caller's data). The files read are dropped outside the timing, a batch
// at a time: stopping the clock costs a system call each way, as much as reading a small file.
void Read(benchmark::State& state, ACIS::File& source, int word)
{
  std::string data = bytesOf(source, word);
  OdMemoryStreamPtr s = streamOf(data);
  const size_t batch = std::max<size_t>(1, std::min<size_t>(64, (size_t(8) << 20) / data.size()));
  std::vector<std::unique_ptr<ACIS::File>> read;
  read.reserve(batch);
  for (auto _ : state)
  {
    s->rewind();
    read.emplace_back(new ACIS::File);
    benchmark::DoNotOptimize(read.back()->In(s.get(), nullptr, true, nullptr, true));
    if (read.size() == batch)
    {
      state.PauseTiming();
      read.clear();
      state.ResumeTiming();
    }
  }
  read.clear();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.counters["bytes"] = double(data.size());
  // Peak heap while reading, and what the file keeps, per byte of data.
  int64_t kept = 0;
  std::unique_ptr<ACIS::File> g;
  int64_t peak = peakHeapOf([&] {
    s->rewind();
    g.reset(new ACIS::File);
    g->In(s.get(), nullptr, true, nullptr, true);
    kept = g_inUse.load();
  });
  state.counters["peakHeap/size"] = double(peak) / double(data.size());
  state.counters["kept/size"] = double(kept) / double(data.size());
}

void Write(benchmark::State& state, ACIS::File& f, int word)
{
  size_t size = 0;
  for (auto _ : state)
  {
    OdMemoryStreamPtr s = OdMemoryStream::createNew(1 << 16);
    f.Out(s.get(), word, true, nullptr);
    size = size_t(s->length());
    state.PauseTiming();
    s.release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
  state.counters["bytes"] = double(size);
  int64_t peak = peakHeapOf([&] {
    OdMemoryStreamPtr s = OdMemoryStream::createNew(1 << 16);
    f.Out(s.get(), word, true, nullptr);
  });
  state.counters["peakHeap/size"] = double(peak) / double(size);
}

// Face, edge and vertex ids both ways on a body of 100,000 faces: constant time per query once numbered.
void SubentityIds(benchmark::State& state)
{
  auto f = pyramid(int(state.range(0)));
  benchmark::DoNotOptimize(f->GetEntBySubId(1, 1));  // numbers the body once
  int64_t n = 0;
  for (auto _ : state)
    for (int type = 1; type <= 3; ++type)
      for (OdInt64 i = 1; i <= 1000; ++i)
      {
        ACIS::Entity* e = f->GetEntBySubId(type, i * 97);
        OdIBrEntity* br = f->brSubEntity(type, OdGsMarker(i * 97));
        benchmark::DoNotOptimize(f->brSubIndex(br));
        benchmark::DoNotOptimize(e);
        ++n;
      }
  state.SetItemsProcessed(n);
}

const int kSat = 0x01000000;  // at the data's own version
const int kSab = 0x02000000;

// The body a benchmark runs on, made when first asked for; one at a time is kept.
ACIS::File* bodyNamed(const std::string& name, const std::function<std::unique_ptr<ACIS::File>()>& make)
{
  static std::string current;
  static std::unique_ptr<ACIS::File> file;
  if (current != name)
  {
    file.reset();
    file = make();
    current = name;
  }
  return file.get();
}

// Registers reading and writing, SAT and SAB, of one source body.
void registerBody(const std::string& name, std::function<std::unique_ptr<ACIS::File>()> make)
{
  struct Case
  {
    const char* what;
    bool read;
    int word;
  };
  for (const Case& c : {Case{"ReadSat", true, kSat}, Case{"ReadSab", true, kSab}, Case{"WriteSat", false, kSat},
                        Case{"WriteSab", false, kSab}})
  {
    benchmark::RegisterBenchmark((std::string(c.what) + "/" + name).c_str(),
                                 [name, make, c](benchmark::State& s) {
                                   ACIS::File* f = bodyNamed(name, make);
                                   if (!f)
                                     s.SkipWithError("no body");
                                   else if (c.read)
                                     Read(s, *f, c.word);
                                   else
                                     Write(s, *f, c.word);
                                 })
        ->Unit(benchmark::kMillisecond);
  }
}
} // namespace

BENCHMARK(SubentityIds)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  // Memory freed between reads stays with the allocator, as in a long-running application: otherwise whether a
  // batch of dropped files goes back to the system (and its pages are cleared again for the next reads) depends on
  // the sizes of the allocations and on what ran before.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  odrxObserveHugePages(&countHugePages);
  // Blocks on huge pages are mapped apart from the heap: they stay with the process as well.
  odrxKeepHugePages(size_t(1) << 30);
  // Each benchmark runs a while before it is timed (unless the command line says otherwise): the first use of memory
  // new to the process costs the system far more on a virtual machine (tens of microseconds a small page) than the
  // reads and writes themselves, once per process, at any size.
  std::vector<char*> args(argv, argv + argc);
  char warmUp[] = "--benchmark_min_warmup_time=0.5";
  args.insert(args.begin() + 1, warmUp);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  for (const auto& c : corpusFiles())
  {
    std::string sat = c.second;
    registerBody(c.first, [sat] { return corpusBody(sat); });
  }
  for (int faces : {1000, 10000, 100000})
    registerBody(std::to_string(faces) + "faces", [faces] { return pyramid(faces); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
