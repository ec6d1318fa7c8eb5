// The peak memory of a piece of code (tests/support/ResidentMemory.h) as a
// benchmark's counters: input_KB, peak_MB and peak_per_byte, its multiple
// of the input's size. Measured once, before the timed runs; run such a
// benchmark in a process of its own (--benchmark_filter) for figures that
// memory freed by the benchmarks before it does not disturb.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "tests/support/ResidentMemory.h"

template <class TRun>
void CountPeak(benchmark::State& State, size_t Bytes, TRun Run) {
  const resident_memory::TPeak peak = resident_memory::PeakOf(Run);
  if (!peak.Reset) State.SkipWithError("the high-water mark could not be reset");
  State.counters["input_KB"] = static_cast<double>(Bytes) / 1024;
  State.counters["peak_MB"] = static_cast<double>(peak.Bytes) / (1 << 20);
  State.counters["peak_per_byte"] = static_cast<double>(peak.Bytes) / static_cast<double>(Bytes);
}
