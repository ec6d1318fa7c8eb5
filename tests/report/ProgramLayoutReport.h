// Report layouts several report tests use, built into a test report.
#pragma once

#include "tests/report/EngineTestReport.h"

// The program's print layout over its two print tables: the header table
// with one row and the detail table with the key and VOX rows and the rows
// of Channels programmed channels.
void BuildProgramLayout(TEngineTestReport& R, int Channels);

// Rows numbered 1 to Rows in 20-pixel master bands ("n Line Line#")
// between a 40-pixel page header and a 40-pixel page footer that reads
// "[Page#] of [TotalPages#]".
void BuildNumberedRows(TEngineTestReport& R, int Rows);
