// The program's message texts the tests wait for, as its English language
// file gives them.
#pragma once

#include <string>

inline const std::string kReadOk = "Reading Completed.";
inline const std::string kWriteOk = "Writing Completed.";
inline const std::string kComError = "Please check all connections and communication port settings.";
inline const std::string kModError = "Model Type Wrong.";
inline const std::string kPortError = "Cannot Open Communication Port.";
inline const char* const OutRangeText = "Frequecy is Out of range.";
inline const char* const ErrRangeText = "The frequecy number come amiss!";
