// Reading a job back: parsing an A4 600-dpi colour job (raw and JBIG-coded)
// and decoding one coded page to planes.
#include <benchmark/benchmark.h>

#include "tests/tools/job_builder.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

using namespace vl::test;

// Sparse, text-like ink: short runs on a few lines in every 40.
Bytes textLikePlane(uint32_t width, uint32_t lines, uint32_t seed) {
  Bytes b(size_t(width / 8) * lines, 0);
  uint32_t x = seed * 2654435761u + 1;
  for (uint32_t y = 0; y < lines; ++y) {
    if (y % 40 >= 12) continue;
    for (uint32_t i = 0; i < width / 8; ++i) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      if (x % 5 == 0) b[size_t(y) * (width / 8) + i] = uint8_t(x >> 8);
    }
  }
  return b;
}

const Bytes& a4Job(bool coded) {
  static Bytes jobs[2];
  Bytes& job = jobs[coded];
  if (job.empty()) {
    PageSpec p;
    p.width = 4960;
    p.lines = 7016;
    p.height = 7168;
    p.coded = coded;
    p.order = coded ? Order::PlaneByPlane : Order::Interleaved;
    for (uint32_t i = 0; i < 4; ++i)
      p.planes.push_back({i, textLikePlane(p.width, p.lines, i + 1)});
    text(job, jobHeaderPjl(std::to_string(256 * (p.width / 8) + 20)));
    append(job, pageBlocks(p));
    text(job, endOfJobPjl("bench"));
  }
  return job;
}

void BM_ParseJob(benchmark::State& state) {
  const Bytes& job = a4Job(state.range(0) != 0);
  for (auto _ : state) {
    auto r = vl::jobfile::parseJob(job);
    if (!r.ok) state.SkipWithError(r.error.message().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(job.size()));
  state.SetLabel(state.range(0) ? "coded" : "raw");
}
BENCHMARK(BM_ParseJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeCodedPage(benchmark::State& state) {
  const auto r = vl::jobfile::parseJob(a4Job(true));
  if (!r.ok) {
    state.SkipWithError(r.error.message().c_str());
    return;
  }
  for (auto _ : state) {
    auto d = vl::jobfile::decodePage(r.job, r.job.pages[0]);
    if (!d.ok) state.SkipWithError(d.error.c_str());
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 4960 * 7168 * 4);
}
BENCHMARK(BM_DecodeCodedPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
