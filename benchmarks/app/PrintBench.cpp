// The print of the image's summary on the headless backend, with 16
// programmed channels: the Print command as a whole (the print tables filled
// by the windows, the report prepared and written to a PDF file by the
// virtual printer; goal: under 100 ms), and its two report steps apart:
// preparing the pages, and printing the prepared pages to PDF. Measured in a
// child process that starts the program, so the start-up benchmark's
// children still start from nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ChInfo.h"
#include "app/MainFrm.h"
#include "app/Maindb.h"
#include "app/MeMode.h"
#include "app/ProgramStart.h"
#include "benchmarks/app/MeasuredInChild.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SystemCalls.h"
#include "platform/rtl/UnitsStartup.h"
#include "platform/win/PrintSystem.h"
#include "platform/win/WinSpool.h"
#include "report/frxClass.h"
#include "report/frxPreviewPages.h"
#include "report/frxReportOptions.h"
#include "tests/support/FakePrintSystem.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int Runs = 40;

struct TPrintTimes {
  std::array<double, Runs> Command{};
  std::array<double, Runs> Prepare{};
  std::array<double, Runs> Print{};
  int Pages = 0;
};

// Where the virtual printer writes; made by the parent, which removes it.
std::string g_folder;

// Every print writes its file: a job that failed or was cancelled must not
// pass for a fast one. The file is removed for the next print.
bool TakeWrittenPdf() {
  std::vector<std::string> names;
  sys::ListFolder(g_folder, names);
  if (names.size() != 1 || ExtractFileExt(names[0]) != ".pdf") {
    std::fprintf(stderr, "print benchmark: %zu files written, the last print failed: %s\n", names.size(),
                 win::GetLastPrintErrorText().c_str());
    return false;
  }
  return !sys::Unlink(IncludeTrailingPathDelimiter(g_folder) + names[0]).Failed();
}

bool MeasureThePrint(TPrintTimes& times) {
  InitializeUnits();
  // No printer: the virtual printer writes each job into the folder.
  win::SetPrintSystem(std::make_unique<FakePrintSystem>());
  win::SetVirtualPrinterFolder(g_folder);
  // The print dialog is answered with OK.
  SetDialogHook([](TForm*) { return mrOk; });
  StartProgram();
  // The virtual printer's file name is taken as proposed, as a person
  // pressing Save would take it; unanswered, the prompt cancelled every job
  // and nothing was written.
  win::SetPrintFilePrompt([](const std::string&, std::string&) { return true; });
  fMainFrm->Show();
  Application->ProcessMessages();
  for (int n = 1; n <= 16; ++n) {
    StoreChannelField(n, cfRxFrequency, FormatMHz(450.0 + 0.0125 * n));
    StoreChannelField(n, cfTxFrequency, FormatMHz(455.0 + 0.0125 * n));
    StoreChannelField(n, cfRxTone, n % 2 ? "88.5" : "D023N");
    StoreChannelField(n, cfTxTone, n % 2 ? "D754I" : "250.3");
  }
  fMainFrm->RefreshViews(1);
  Application->ProcessMessages();
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point Start) { return std::chrono::duration<double>(Clock::now() - Start).count(); };
  for (int i = 0; i < Runs; ++i) {
    const auto start = Clock::now();
    fMainFrm->PrintReport(false);
    times.Command[static_cast<size_t>(i)] = seconds(start);
    if (!TakeWrittenPdf()) return false;
  }
  TfrxReport* report = fMaindb->frxReport;
  report->PrintOptions()->ShowDialog = false;
  for (int i = 0; i < Runs; ++i) {
    auto start = Clock::now();
    if (!report->PrepareReportPages(true)) return false;
    times.Prepare[static_cast<size_t>(i)] = seconds(start);
    start = Clock::now();
    if (!report->PrintPrepared()) return false;
    times.Print[static_cast<size_t>(i)] = seconds(start);
    if (!TakeWrittenPdf()) return false;
  }
  times.Pages = report->PreviewPages()->PageCount();
  return true;
}

const TPrintTimes& Measured() {
  static const TPrintTimes times = [] {
    TempFolder folder("printbench");
    g_folder = folder.Path();
    return MeasuredInChild(&MeasureThePrint);
  }();
  return times;
}

void Report(benchmark::State& state, const std::array<double, Runs>& Times) {
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(Times[i++ % Runs]);
  state.counters["pages"] = Measured().Pages;
}

void BM_PrintCommandToPdf(benchmark::State& state) { Report(state, Measured().Command); }
BENCHMARK(BM_PrintCommandToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Runs);

void BM_PrintReportPrepare(benchmark::State& state) { Report(state, Measured().Prepare); }
BENCHMARK(BM_PrintReportPrepare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Runs);

void BM_PrintReportWritePdf(benchmark::State& state) { Report(state, Measured().Print); }
BENCHMARK(BM_PrintReportWritePdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Runs);

}  // namespace
