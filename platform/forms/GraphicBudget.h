// The budget one load decodes its pictures within (the amounts are in
// GraphicHeaders.h, beside the limits of one picture). A load is whatever
// reads pictures from outside in one go: a form file, a report definition,
// prepared pages and each page read from them, a picture value, a pasted
// picture, a picture file opened. Every picture it reads, and every picture
// nested in those (a metafile's), draws its pixels and its decoding work
// from the one budget before the work is done; when the budget is spent the
// rest is refused with one message.
//
// Every picture is read through TGraphic::LoadFromStream, which joins the
// load in progress on its thread or opens one for that picture alone, and
// hands the budget to the kind's reader (TGraphic::ReadPicture): a reader
// cannot be written without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/forms/GraphicHeaders.h"

class TGraphicBudget {
 public:
  explicit TGraphicBudget(int64_t Pixels = cMaxLoadPixels, int64_t Work = cMaxLoadWork);

  // Draws a picture of Width x Height pixels, read from Bytes bytes of its
  // file, before anything of it is made: its pixels, and as much work (each
  // pixel decoded is one unit). Raises EInvalidGraphic naming what is wrong
  // when the picture is larger than one picture may be, when decoding it
  // needs more memory than one picture may take (Buffers buffers of its
  // pixels and ExtraBytes of the decoder's), when its file cannot describe
  // that many pixels (PixelsPerByte, the most its format describes in a
  // byte; 0 for a format that can describe any number in a few bytes), or
  // when it does not fit what is left of the budget.
  void DrawPicture(int64_t Width, int64_t Height, size_t Bytes, int64_t PixelsPerByte, int Buffers = 1,
                   int64_t ExtraBytes = 0);
  // Draws Units of decoding work; false, drawing nothing, when fewer are
  // left (for readers that cannot raise where they count, inside a C
  // library's call).
  bool TryDrawWork(int64_t Units);
  // The same, raising WorkRefusal() when fewer are left.
  void DrawWork(int64_t Units);
  // Why decoding stops when the work is spent.
  std::string WorkRefusal() const;

  int64_t PixelsDrawn() const { return PixelsDrawn_; }
  int64_t PixelsLeft() const { return Pixels_ - PixelsDrawn_; }
  int64_t WorkLeft() const { return Work_ - WorkDrawn_; }

 private:
  int64_t Pixels_;
  int64_t Work_;
  int64_t PixelsDrawn_ = 0;
  int64_t WorkDrawn_ = 0;
};

// The load in progress on this thread, for as long as the object lives.
// Made where none is in progress it opens one with a budget of its own;
// made inside another it joins that one, so that what a load reads shares
// one budget however deeply it is nested. Made with a budget, that budget
// counts for what is read inside it (a page read from prepared pages).
class TGraphicLoad {
 public:
  TGraphicLoad();
  explicit TGraphicLoad(TGraphicBudget& Budget);
  ~TGraphicLoad();
  TGraphicLoad(const TGraphicLoad&) = delete;
  TGraphicLoad& operator=(const TGraphicLoad&) = delete;

  TGraphicBudget& Budget() const { return *Budget_; }

 private:
  std::optional<TGraphicBudget> Own_;
  TGraphicBudget* Budget_;
  TGraphicBudget* Previous_;
};
