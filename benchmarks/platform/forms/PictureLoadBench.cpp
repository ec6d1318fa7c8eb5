// Loading the pictures that cost far more than their size, each at sizes
// around the budget of one load: a metafile of 1, 10 and 40 pictures of
// 4096 x 4096 blank pixels (2 KB each); a grey progressive JPEG in the 704
// scans the format allows at 1024, 2048 and 4096 pixels a side (and 8192 in
// 64 scans); a PNG of blank rows of 4096 and 8000 a side; a run-length
// coded bitmap of one colour of 1000, 4096 and 8000 a side. Each is loaded
// or refused (refused = 1) within 1 s and 512 MB (peak_MB, with input_KB
// and peak_per_byte).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "benchmarks/PeakCounters.h"
#include "platform/forms/FormsStartup.h"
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

void BM_MetafileOfPngs(benchmark::State& state) {
  const std::vector<std::pair<std::string, std::string>> records(static_cast<size_t>(state.range(0)),
                                                                  {"TPngImage", BlankPng(4096, 4096)});
  Measure<TMetafile>(state, MetafileOfPictures(records));
}

void BM_ProgressiveJpeg(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Measure<TJPEGImage>(state, GreyProgressiveJpeg(side, side, side > 4096 ? 64 : 0));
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
BENCHMARK(BM_BlankPng)->ArgName("side")->Arg(4096)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLengthBmp)->ArgName("side")->Arg(1000)->Arg(4096)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
