// Replays a fuzz target over its kept inputs inside a test: the target's
// seeds (fuzz/<folder>/seeds/<target>/) and the inputs that once failed it
// (fuzz/<folder>/crashes/<target>/), no fuzzing. The test executables build
// every fuzz target of their folder into themselves for this; the test
// fails when the target stops, crashes, reports undefined behaviour or leaks
// on any of the inputs, when one input takes more than its time limit, or
// when it has no seeds.
#pragma once

#include <cstddef>
#include <cstdint>

using TFuzzTarget = int (*)(const uint8_t* Data, size_t Size);

// The processor time one input may take in the test build (sanitizers, no
// optimisation): a fuzz run would keep an input that takes many times this
// long as a finding.
inline constexpr double kFuzzReplaySecondsPerInput = 5;

// Runs Target over every file under the two folders of Folder (relative to
// the repository's root, e.g. "fuzz/platform/rtl", or a full path) and
// Name, in a process of its own: a fuzz target may keep state for the rest
// of its process. An input that takes more than SecondsPerInput of
// processor time fails the replay with the input's name.
void ReplayFuzzInputs(const char* Folder, const char* Name, TFuzzTarget Target,
                      double SecondsPerInput = kFuzzReplaySecondsPerInput);
