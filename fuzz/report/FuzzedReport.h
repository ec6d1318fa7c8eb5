// The one silent report the prepared-report fuzz targets read into, made
// once: making a report declares every script module, which took half of
// each run. A prepared-report file can set only the report's three
// settings, which every input starts from afresh, with no error lines.
#pragma once

#include "report/frxClass.h"
#include "report/frxReportOptions.h"

inline TfrxReport& FuzzedReport() {
  static TfrxReport* report = [] {
    auto* made = new TfrxReport(nullptr);
    made->EngineOptions()->NewSilentMode = simSilent;
    return made;
  }();
  report->Errors()->Clear();
  report->DotMatrixReport = false;
  report->PreviewOptions()->Clear();
  return *report;
}
