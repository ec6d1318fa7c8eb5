/*
 * Holds the budgets that loads draw pictures from. CurrentBudget names the one in force on this
 * thread; each TGraphicLoad saves the pointer it found and puts it back when destroyed, so loads
 * must end in the reverse order they began.
 */
#include "platform/forms/GraphicBudget.h"

#include "platform/forms/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

thread_local TGraphicBudget* CurrentBudget = nullptr;

}  // namespace

TGraphicBudget::TGraphicBudget(int64_t Pixels, int64_t Work) : Pixels_(Pixels), Work_(Work) {}

void TGraphicBudget::DrawPicture(int64_t Width, int64_t Height, size_t Bytes, int64_t PixelsPerByte, int Buffers,
                                 int64_t ExtraBytes) {
  CheckGraphicDecodeSize(Width, Height, Bytes, PixelsPerByte, Buffers, ExtraBytes);
  const std::string oversized = GraphicSizeRefusal(Width, Height);
  if (!oversized.empty()) throw EInvalidGraphic(oversized);
  // Within the limits the product cannot overflow.
  const int64_t pixels = Width * Height;
  // If DrawWork then refuses, PixelsDrawn_ is not raised either, so a refused picture draws
  // nothing.
  if (pixels > PixelsLeft())
    throw EInvalidGraphic("The pictures of this file hold more than the " + IntToStr(Pixels_) +
                          " pixels that are read from one file in all; the rest are not read");
  DrawWork(pixels);
  PixelsDrawn_ += pixels;
}

bool TGraphicBudget::TryDrawWork(int64_t Units) {
  // A negative count is refused, so the work left can never grow.
  if (Units < 0 || Units > WorkLeft()) return false;
  WorkDrawn_ += Units;
  return true;
}

void TGraphicBudget::DrawWork(int64_t Units) {
  if (!TryDrawWork(Units)) throw EInvalidGraphic(WorkRefusal());
}

std::string TGraphicBudget::WorkRefusal() const {
  return "The pictures of this file take more decoding than " + IntToStr(Work_) +
         " pixels would, all that is done for one file; the rest are not read";
}

TGraphicLoad::TGraphicLoad() : Previous_(CurrentBudget) {
  if (Previous_) {
    Budget_ = Previous_;
  } else {
    // Only the outermost load owns a budget, and it lives as long as that load, so loads nested in
    // it must end first.
    Own_.emplace();
    Budget_ = &*Own_;
  }
  CurrentBudget = Budget_;
}

TGraphicLoad::TGraphicLoad(TGraphicBudget& Budget) : Budget_(&Budget), Previous_(CurrentBudget) {
  CurrentBudget = Budget_;
}

TGraphicLoad::~TGraphicLoad() { CurrentBudget = Previous_; }
