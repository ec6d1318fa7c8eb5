// The seeds and the step log of a seeded random-operation test. A seed count
// in VXN_RANDOM_SEEDS makes a longer run; VXN_RANDOM_FIRST_SEED starts it at
// another seed (with a count of 1: that seed alone). A failing check prints
// the seed and the steps so far, so that one seed can be replayed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace random_run {

// The seeds a random-operation test runs, First up to before End: from
// VXN_RANDOM_FIRST_SEED (else 0), VXN_RANDOM_SEEDS of them when set (a long
// run), else the given count.
struct TSeedRange {
  unsigned First = 0;
  unsigned End = 0;
};

inline TSeedRange RandomSeeds(unsigned ADefault) {
  auto number = [](const char* AName) {
    const char* text = std::getenv(AName);
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? static_cast<unsigned>(value) : 0u;
  };
  const unsigned count = number("VXN_RANDOM_SEEDS");
  const unsigned first = number("VXN_RANDOM_FIRST_SEED");
  return {first, first + (count > 0 ? count : ADefault)};
}

// Runs one seed's test for every seed of RandomSeeds(ADefault), stopping at
// the first seed whose run failed fatally (its step log already printed).
template <class TOneSeed>
void ForEachSeed(unsigned ADefault, TOneSeed AOneSeed) {
  const TSeedRange seeds = RandomSeeds(ADefault);
  for (unsigned seed = seeds.First; seed < seeds.End; ++seed) {
    AOneSeed(seed);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// The steps of one seed's run, printed with the seed when a check fails.
struct TStepLog {
  unsigned Seed = 0;
  std::vector<std::string> Steps;
  std::string Text() const {
    std::string text = "seed " + std::to_string(Seed) + ", steps:";
    for (size_t i = 0; i < Steps.size(); ++i) text += "\n  " + std::to_string(i) + ": " + Steps[i];
    return text;
  }
};

// One step of a random run: AOperation(what, fault) (an Exception it raises
// is the fault), then AAfter() (what the step queued runs); the step goes into
// the log, and the answer is the fault, or AMismatch()'s when the step itself
// found none ("" when all is well).
template <class TOperation, class TAfter, class TMismatch>
std::string RunStep(TStepLog& ALog, std::string AWhat, TOperation AOperation, TAfter AAfter,
                    TMismatch AMismatch) {
  std::string fault;
  try {
    AOperation(AWhat, fault);
  } catch (const Exception& e) {
    fault = "raised " + e.Message;
  }
  AAfter();
  ALog.Steps.push_back(AWhat);
  if (fault.empty()) fault = AMismatch();
  return fault;
}

}  // namespace random_run
