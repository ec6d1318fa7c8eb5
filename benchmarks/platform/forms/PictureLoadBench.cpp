// Loading the pictures that cost far more than their size, each at sizes
// around the budget of one load: a metafile of 1, 10 and 40 pictures of
// 4096 x 4096 blank pixels (2 KB each); a grey progressive JPEG in the 704
// scans the format allows at 1024, 2048 and 4096 pixels a side (and 8192 in
// 64 scans), and a colour one in 883 scans at 4096 and 8192; a PNG of blank rows of 4096 and 8000 a side; a run-length
// coded bitmap of one colour of 1000, 4096 and 8000 a side. Each is loaded
// or refused (refused = 1) within 1 s and 512 MB (peak_MB, with input_KB
// and peak_per_byte).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "benchmarks/PeakCounters.h"
#include "platform/forms/FormsStartup.h"
#include "platform/forms/GraphicBudget.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "platform/forms/PngImage.h"
#include "tests/support/JpegFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"

namespace {

// Loads Bytes as a T; true when it is refused.
template <class T>
bool Refused(const std::string& Bytes) {
  TCustomMemoryStream stream(Bytes.data(), static_cast<Int64>(Bytes.size()));
  T graphic;
  try {
    graphic.LoadFromStream(stream);
  } catch (const EInvalidGraphic&) {
    return true;
  }
  return false;
}

template <class T>
void Measure(benchmark::State& State, const std::string& Bytes) {
  InitializeForms();
  bool refused = false;
  CountPeak(State, Bytes.size(), [&] { refused = Refused<T>(Bytes); });
  for (auto _ : State) Refused<T>(Bytes);
  State.counters["refused"] = refused;
}

// A colour JPEG of Side x Side as the program writes it: baseline, or
// progressive in the encoder's ten scans.
std::string JpegOf(int Side, bool Progressive) {
  TJPEGImage jpeg;
  jpeg.ProgressiveEncoding = Progressive;
  jpeg.Bitmap()->SetSize(Side, Side);
  for (int y = 0; y < Side; ++y) {
    uint32_t* row = jpeg.Bitmap()->ScanLine(y);
    for (int x = 0; x < Side; ++x) row[x] = static_cast<uint32_t>((x * 7) ^ (y * 13)) & 0xFFFFFF;
  }
  return SavedGraphicBytes(jpeg);
}

void BM_MetafileOfPngs(benchmark::State& state) {
  const std::vector<std::pair<std::string, std::string>> records(static_cast<size_t>(state.range(0)),
                                                                  {"TPngImage", BlankPng(4096, 4096)});
  Measure<TMetafile>(state, MetafileOfPictures(records));
}

void BM_ProgressiveJpeg(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Measure<TJPEGImage>(state, GreyProgressiveJpeg(side, side, side > 4096 ? 64 : 0));
}

// The decoding work of one load, and how fast it is done, for the JPEG
// shapes the work budget (GraphicHeaders.h) is set from: a grey picture in
// 704 scans and a colour one in 883 at 256 to 4096 a side, one of ten
// scans (the encoder's own progression) and a baseline one of 4096, read
// with all the work they ask for (units, and units_per_s of CPU time).
void BM_JpegWork(benchmark::State& state) {
  InitializeForms();
  const int side = static_cast<int>(state.range(0));
  const std::string bytes = state.range(1) == 1 ? GreyProgressiveJpeg(side, side)
                            : state.range(1) == 3 ? ColourProgressiveJpeg(side, side, 883)
                                                  : JpegOf(side, state.range(1) == 10);
  constexpr int64_t kAll = int64_t{1} << 62;
  int64_t units = 0;
  for (auto _ : state) {
    TGraphicBudget budget(cMaxLoadPixels, kAll);
    TGraphicLoad load(budget);
    if (Refused<TJPEGImage>(bytes)) state.SkipWithError("refused");
    units = kAll - budget.WorkLeft();
  }
  state.counters["units"] = static_cast<double>(units);
  state.counters["units_per_s"] = benchmark::Counter(static_cast<double>(units), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["input_KB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_ColourProgressiveJpeg(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Measure<TJPEGImage>(state, ColourProgressiveJpeg(side, side, 883));
}

void BM_BlankPng(benchmark::State& state) {
  const auto side = static_cast<uint32_t>(state.range(0));
  Measure<TPngImage>(state, BlankPng(side, side));
}

void BM_RunLengthBmp(benchmark::State& state) {
  const auto side = static_cast<int32_t>(state.range(0));
  Measure<TBitmap>(state, RunLengthBmp(side, side, 8, {0xFFFFFF, 0x0080FF}, FlatRunLengths(side, side, 1)));
}

BENCHMARK(BM_MetafileOfPngs)->ArgName("records")->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressiveJpeg)->ArgName("side")->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_ColourProgressiveJpeg)->ArgName("side")->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegWork)
    ->ArgNames({"side", "scans"})
    ->ArgsProduct({{256, 1024, 2048, 4096}, {1, 3}})
    ->Args({4096, 10})
    ->Args({4096, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlankPng)->ArgName("side")->Arg(4096)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLengthBmp)->ArgName("side")->Arg(1000)->Arg(4096)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
