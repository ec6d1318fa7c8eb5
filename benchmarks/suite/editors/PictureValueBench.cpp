// Reading picture values that cost far more than their size: a metafile of
// 1, 10 and 40 pictures of 4096 x 4096 blank pixels (2 KB each), and a
// progressive JPEG of 1024 and 4096 pixels a side, grey in 704 scans
// (colour = 0) or colour in 883 (colour = 1). Each is
// read or refused (refused = 1) within 1 s and 512 MB (peak_MB, with
// input_KB and peak_per_byte).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "benchmarks/PeakCounters.h"
#include "platform/forms/Jpeg.h"
#include "platform/forms/Metafile.h"
#include "suite/editors/EditorsStartup.h"
#include "suite/editors/cxPictureValue.h"
#include "tests/support/JpegFiles.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PngFiles.h"

namespace {

void Measure(benchmark::State& State, TGraphicClass Class, const std::string& Bytes) {
  InitializeEditors();
  const Variant value(Bytes);
  bool read = false;
  CountPeak(State, Bytes.size(), [&] {
    TPicture picture;
    read = LoadPictureFromValue(&picture, Class, value);
  });
  for (auto _ : State) {
    TPicture picture;
    LoadPictureFromValue(&picture, Class, value);
  }
  State.counters["refused"] = !read;
}

void BM_PictureValueMetafile(benchmark::State& state) {
  const std::vector<std::pair<std::string, std::string>> records(static_cast<size_t>(state.range(0)),
                                                                  {"TPngImage", BlankPng(4096, 4096)});
  Measure(state, TMetafile::StaticClass(), MetafileOfPictures(records));
}

void BM_PictureValueJpeg(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Measure(state, TJPEGImage::StaticClass(),
          state.range(1) != 0 ? ColourProgressiveJpeg(side, side, 883) : GreyProgressiveJpeg(side, side));
}

BENCHMARK(BM_PictureValueMetafile)->ArgName("records")->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureValueJpeg)
    ->ArgNames({"side", "colour"})
    ->ArgsProduct({{1024, 4096}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
