// The program's print layout and its two print tables, built into a test
// report: the header table with one row and the detail table with the key
// and VOX rows and the rows of Channels programmed channels.
#pragma once

#include "tests/report/EngineTestReport.h"

void BuildProgramLayout(TEngineTestReport& R, int Channels);
