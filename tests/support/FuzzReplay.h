// Replays a fuzz target over its kept inputs inside a test: the target's
// seeds (fuzz/<folder>/seeds/<target>/) and the inputs that once failed it
// (fuzz/<folder>/crashes/<target>/), no fuzzing. The test executables build
// every fuzz target of their folder into themselves for this; the test
// fails when the target stops, crashes, reports undefined behaviour or leaks
// on any of the inputs, or when it has no seeds.
#pragma once

#include <cstddef>
#include <cstdint>

using TFuzzTarget = int (*)(const uint8_t* Data, size_t Size);

// Runs Target over every file under the two folders of Folder (relative to
// the repository's root, e.g. "fuzz/platform/rtl") and Name, in a process
// of its own: a fuzz target may keep state for the rest of its process.
void ReplayFuzzInputs(const char* Folder, const char* Name, TFuzzTarget Target);
