// Work spread over threads, for the steps of a load that handle many independent pieces.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace IfcFrontEnd {

// The cores the steps of a load spread over: those the process may run on (a host pinned to one core gains
// nothing from more threads, it only switches between them), at most 16; asked of the system once.
inline unsigned CoreCount() {
  static const unsigned cores = [] {
    unsigned count = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) count = static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::clamp(count, 1u, 16u);
  }();
  return cores;
}

// Calls work(worker, i) for every i below count on `threads` threads, worker being the thread's number from 0;
// the calling thread is worker 0, so with one thread everything runs on it. Items are handed out one at a time.
// The first exception a call throws stops the handing out and is rethrown once every thread has stopped.
template <typename Work>
void ForEachOnThreads(size_t count, unsigned threads, Work&& work) {
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&](unsigned worker) {
    try {
      for (size_t i = next++; i < count; i = next++) work(worker, i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  if (threads > count) threads = static_cast<unsigned>(count);
  if (threads <= 1) {
    run(0);
  } else {
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned worker = 1; worker < threads; ++worker) pool.emplace_back(run, worker);
    run(0);
    for (auto& thread : pool) thread.join();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace IfcFrontEnd
