// Side-by-side timing of two pieces of code doing the same job (ours and a
// reference library's, or a fast path and the plain one) on a shared, noisy
// machine: each Google Benchmark iteration times one interleaved pair in
// thread CPU time, the order within a pair alternating, and the benchmark
// reports the median ratio of the pairs with its spread. Ratios taken within
// a pair cancel most of the machine's drift; the times alone do not.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vlbench {

// Pairs timed per benchmark: an odd count has a true median.
inline constexpr int kPairs = 11;

inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class F>
double TimeOnce(F&& f) {
  const double t0 = ThreadSeconds();
  f();
  return ThreadSeconds() - t0;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// What one paired benchmark measured: per pair the seconds of each side.
struct PairTimes {
  std::vector<double> ours, theirs;
};

// Runs the benchmark's iterations as interleaved pairs of ours() and
// theirs(), each once untimed first, and sets the counters:
//   ratio, ratio_min, ratio_max  theirs / ours per pair (above 1: ours is faster)
//   <unit>_ours, <unit>_ref      work / median seconds of each side
// The benchmark's own time is ours (manual time).
template <class Ours, class Theirs>
PairTimes RunPairs(benchmark::State& state, double work, const std::string& unit, Ours&& ours,
                   Theirs&& theirs) {
  ours();
  theirs();
  PairTimes t;
  int i = 0;
  for (auto _ : state) {
    double a, b;
    if (i++ % 2 == 0) {
      a = TimeOnce(ours);
      b = TimeOnce(theirs);
    } else {
      b = TimeOnce(theirs);
      a = TimeOnce(ours);
    }
    t.ours.push_back(a);
    t.theirs.push_back(b);
    state.SetIterationTime(a);
  }
  std::vector<double> ratio;
  for (size_t k = 0; k < t.ours.size(); ++k) ratio.push_back(t.theirs[k] / t.ours[k]);
  if (ratio.empty()) return t;
  state.counters["ratio"] = Median(ratio);
  state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
  state.counters[unit + "_ours"] = work / Median(t.ours);
  state.counters[unit + "_ref"] = work / Median(t.theirs);
  return t;
}

// The settings every paired benchmark takes.
inline benchmark::internal::Benchmark* Paired(benchmark::internal::Benchmark* b) {
  return b->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace vlbench
