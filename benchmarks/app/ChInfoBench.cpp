// The channel table on the headless backend with 16 programmed channels: a
// full repaint of the grid (goal: under 2 ms) and a full reload from the
// image (DecodeAllRows), which paints the grid once. Both are measured in a
// child process that starts the program, so the start-up benchmark's
// children still start from nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "app/AllClass.h"
#include "app/ChInfo.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "app/ProgramStart.h"
#include "controls/CellGrid.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/UnitsStartup.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "benchmarks/app/MeasuredInChild.h"

namespace {

// Each benchmark replays these recorded times, one per iteration.
constexpr int Runs = 200;

// The figures travel back through MeasuredInChild's pipe, so they must be fixed-size and trivially
// copyable.
struct TTableTimes {
  std::array<double, Runs> Repaint{};
  std::array<double, Runs> Reload{};
  int PaintsPerReload = 0;
};

struct TDrawCounter {
  int Draws = 0;
  // Only cell (1, 2) is counted, so Draws / Runs gives how many times that one cell is painted per
  // reload.
  void Draw(TObject*, Integer Col, Integer Row, TRect, TCellGridDrawState) { Draws += Col == 1 && Row == 2; }
};

// Runs in the child process. It returns false when the channel window is not a TfChInfo, and the
// child then fails, which aborts the benchmark.
bool MeasureTheTable(TTableTimes& times) {
  InitializeUnits();
  StartProgram();
  fMainFrm->Show();
  Application->ProcessMessages();
  auto* table = dynamic_cast<TfChInfo*>(fChInfo);
  if (!table) return false;
  // Example: channel 1 gets 450.0125 and 455.0125 MHz with tones 88.5 and D754I. Even channels get
  // D023N and 250.3 instead.
  for (int n = 1; n <= 16; ++n) {
    StoreChannelField(n, cfRxFrequency, FormatMHz(450.0 + 0.0125 * n));
    StoreChannelField(n, cfTxFrequency, FormatMHz(455.0 + 0.0125 * n));
    StoreChannelField(n, cfRxTone, n % 2 ? "88.5" : "D023N");
    StoreChannelField(n, cfTxTone, n % 2 ? "D754I" : "250.3");
  }
  // The table is decoded and painted once before timing, so the first timed repaint does not
  // include the first fill.
  table->DecodeAllRows();
  Application->ProcessMessages();
  using Clock = std::chrono::steady_clock;
  const win::HWND grid = table->gvData->Handle();
  for (int i = 0; i < Runs; ++i) {
    const auto start = Clock::now();
    // The whole grid is invalidated, and UpdateWindow then paints it before it returns, so each
    // interval covers one complete repaint.
    win::InvalidateRect(grid, nullptr, win::FALSE);
    win::UpdateWindow(grid);
    times.Repaint[static_cast<size_t>(i)] = std::chrono::duration<double>(Clock::now() - start).count();
  }
  TDrawCounter counter;
  table->gvData->OnDrawCell = TDrawCellEvent(&counter, &TDrawCounter::Draw);
  for (int i = 0; i < Runs; ++i) {
    const auto start = Clock::now();
    table->DecodeAllRows();
    times.Reload[static_cast<size_t>(i)] = std::chrono::duration<double>(Clock::now() - start).count();
  }
  // Integer division, so 200 draws over 200 reloads gives 1.
  times.PaintsPerReload = counter.Draws / Runs;
  return true;
}

const TTableTimes& Measured() {
  // The static makes one child measure once per benchmark process, and both benchmarks share its
  // figures.
  static const TTableTimes times = MeasuredInChild(&MeasureTheTable);
  return times;
}

void BM_FullRepaintOfTheChannelTable(benchmark::State& state) {
  const TTableTimes& t = Measured();
  size_t i = 0;
  // Because of Iterations(Runs), each recorded repaint time is reported exactly once.
  for (auto _ : state) state.SetIterationTime(t.Repaint[i++ % Runs]);
}
BENCHMARK(BM_FullRepaintOfTheChannelTable)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(Runs);

void BM_ChannelTableDecodeAllRows(benchmark::State& state) {
  const TTableTimes& t = Measured();
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(t.Reload[i++ % Runs]);
  state.counters["paints_per_reload"] = t.PaintsPerReload;
}
BENCHMARK(BM_ChannelTableDecodeAllRows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(Runs);

}  // namespace
