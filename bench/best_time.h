#pragma once
// The benchmarks' stopwatch: the shortest of several runs of the same work,
// which is the run least disturbed by whatever else the machine did.
#include <chrono>
#include <functional>

// Seconds per run: the best of `repeats` runs.
inline double timeIt(int repeats, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}
