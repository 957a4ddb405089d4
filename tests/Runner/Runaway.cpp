// A program gone wrong: it takes memory, touching every page, far past what any test needs. The runner is to stop it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{
const size_t kStep = size_t(4) << 20;
const int kSteps = 512;
} // namespace

int main()
{
  std::vector<char*> taken;
  try
  {
    // 2 GB in steps of 4 MB, slowly enough for a watcher that looks a few times a second.
    for (int step = 0; step < kSteps; ++step)
    {
      char* p = new char[kStep];
      std::memset(p, step + 1, kStep);
      taken.push_back(p);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  catch (const std::bad_alloc&)
  {
    std::printf("memory refused after %zu MB\n", taken.size() * (kStep >> 20));
  }
  const bool stopped = taken.size() < size_t(kSteps);
  if (!stopped)
    std::printf("not stopped: %zu MB taken\n", taken.size() * (kStep >> 20));
  for (char* p : taken)
    delete[] p;
  return stopped ? 0 : 1;
}
