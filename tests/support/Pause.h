// A short pause of the calling thread between two looks at something another
// process or thread changes (a server coming up or going away, a window that
// has not answered yet); the caller looks again after it, so the pause bounds
// nothing.
#pragma once

#include <chrono>
#include <thread>

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
