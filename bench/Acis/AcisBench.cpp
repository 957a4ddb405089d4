// SAT and SAB reading and writing speed (MB/s) and peak memory, on the largest corpus file and a 10,000-face body.
#include "AcisFile.h"
#include "MemoryStream.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
std::string largestCorpusFile()
{
  const char* env = std::getenv("MORV_CORPUS");
  std::string dir = std::string(env ? env : MORV_CORPUS_DIR) + "/sat";
  std::string best;
  size_t bestSize = 0;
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
      if (s.str().size() > bestSize)
      {
        bestSize = s.str().size();
        best = s.str();
      }
    }
    closedir(d);
  }
  return best;
}

OdStreamBufPtr streamOf(const std::string& bytes)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(2048);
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

// The body inputs: 0 the largest corpus file, n > 0 a pyramid of n faces (1,000, 10,000 and 100,000 show that time
// grows linearly with the records).
std::unique_ptr<ACIS::File> body(int which)
{
  std::unique_ptr<ACIS::File> f(new ACIS::File);
  if (which == 0)
  {
    std::string sat = largestCorpusFile();
    if (sat.empty() || !f->In(streamOf(sat).get(), nullptr, true, nullptr, true))
      return nullptr;
  }
  else
    f->CreatePyramid(10, which - 1, 5, 0);
  return f;
}

void peakMemory(benchmark::State& state)
{
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  state.counters["peakRSS_MB"] = double(u.ru_maxrss) / 1024.0;
}

void Read(benchmark::State& state, int word)
{
  auto f = body(int(state.range(0)));
  if (!f)
  {
    state.SkipWithError("no corpus");
    return;
  }
  std::string data = bytesOf(*f, word);
  for (auto _ : state)
  {
    ACIS::File g;
    OdStreamBufPtr s = streamOf(data);
    benchmark::DoNotOptimize(g.In(s.get(), nullptr, true, nullptr, true));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.counters["bytes"] = double(data.size());
  peakMemory(state);
}

void Write(benchmark::State& state, int word)
{
  auto f = body(int(state.range(0)));
  if (!f)
  {
    state.SkipWithError("no corpus");
    return;
  }
  size_t size = 0;
  for (auto _ : state)
  {
    OdMemoryStreamPtr s = OdMemoryStream::createNew(1 << 16);
    f->Out(s.get(), word, true, nullptr);
    size = size_t(s->length());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
  state.counters["bytes"] = double(size);
  peakMemory(state);
}

// Face, edge and vertex ids both ways on a body of 100,000 faces: constant time per query once numbered.
void SubentityIds(benchmark::State& state)
{
  auto f = body(int(state.range(0)));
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

void ReadSat(benchmark::State& s) { Read(s, 0x010002BC); }
void ReadSab(benchmark::State& s) { Read(s, 0x020002BC); }
void WriteSat(benchmark::State& s) { Write(s, 0x010002BC); }
void WriteSab(benchmark::State& s) { Write(s, 0x020002BC); }
} // namespace

BENCHMARK(ReadSat)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSab)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSat)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSab)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SubentityIds)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
