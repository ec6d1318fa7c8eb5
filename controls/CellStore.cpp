/*
 * Keeps a grid's per-cell records column by column in TCells, answers questions about merged
 * ranges and read-only cells over rectangles, and moves cells through a flat byte buffer. New
 * records take their values from the shared TCellDefaults through InitCellInfo, via NewRecord and
 * NewColumn, both at construction and whenever ResizeColumns or ResizeRows grows the grid. The
 * range queries reach records through At, which throws on coordinates outside the store. CopyRange
 * writes a header and then each cell with SerializeCell, and Paste reads the same layout back
 * through BufferReader and ReadCell, so both sides must keep the same field order and offsets.
 * ClipRanges returns the ranges it changed so that RestoreRanges can put them back later.
 */
#include "controls/CellStore.h"

#include <algorithm>
#include <cstring>

VXN_IMPLEMENT_CLASS(EInvalidGridOperation, Exception)

TGridRect GridRectOf(TGridCoord A, TGridCoord B) {
  // Normalises the corners. For example, A (5,1) and B (2,4) give {2,1,5,4}.
  return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

void CopyCellProperties(const TCellInfo& Source, TCellInfo& Target) {
  // Target's MergeRect is saved, the whole record is overwritten, and then the saved rectangle is
  // put back.
  TGridRect merge = Target.MergeRect;
  Target = Source;
  Target.MergeRect = merge;
}

// TCells -----------------------------------------------------------------------------------

TCells::TCells(const TCellDefaults& Defaults, Integer ColCount, Integer RowCount)
    : Defaults_(Defaults), RowCount_(RowCount) {
  // RowCount_ is already set here, so NewColumn gives every column RowCount_ records. Defaults_ is
  // a reference, so the defaults object must outlive the store, and later edits to it reach
  // records created afterwards.
  for (Integer c = 0; c < ColCount; ++c) Columns_.push_back(NewColumn(c));
}

// Every column holds exactly RowCount_ records because the resize operations keep them in step, so
// checking Row against RowCount_ is enough to index any column.
TCellInfo& TCells::At(Integer Col, Integer Row) {
  if (Col < 0 || Row < 0 || Col >= ColCount() || Row >= RowCount_)
    throw EInvalidGridOperation(SGridIndexOutOfRange);
  return Columns_[static_cast<size_t>(Col)]->Items(Row);
}

const TCellInfo& TCells::At(Integer Col, Integer Row) const {
  // Reuses the checked non-const lookup; nothing is modified through the cast.
  return const_cast<TCells*>(this)->At(Col, Row);
}

void TCells::InitCellInfo(TCellInfo& Record, Integer Col, Integer Row) const {
  const TCellDefaults& d = Defaults_;
  // Starts from TCellInfo's own initial values, so texts, lines and UserValue are cleared, and the
  // fields not set below keep those values.
  Record = TCellInfo{};
  Record.DataStyle = d.DataStyle;
  Record.AlignMode = d.AlignMode;
  // A fresh record is a one-cell range covering only itself.
  Record.MergeRect = {Col, Row, Col, Row};
  Record.ReadOnly = d.ReadOnly;
  Record.AutoWordBreak = d.AutoWordBreak;
  Record.ShowForeText = d.ShowForeText;
  // AllowNegative, TrailingZero, ZeroNull, ThousandSep and FontStyle keep
  // the record's own start values whatever the grid-level defaults say.
  Record.MaxLength = d.MaxLength;
  Record.IntLength = d.IntLength;
  Record.DecLength = d.DecLength;
  Record.LineWidth = d.LineWidth;
  Record.PenStyle = d.PenStyle;
  // Only cells in column 0 or row 0 get TitleColor. For example, (0,3) gets TitleColor and (2,3)
  // gets Color.
  Record.FillColor = (Col > 0 && Row > 0) ? d.Color : d.TitleColor;
  Record.FontSize = d.FontSize;
  Record.FontColor = d.FontColor;
  Record.FontName = d.FontName;
}

std::unique_ptr<TCellInfo> TCells::NewRecord(Integer Col, Integer Row) const {
  auto record = std::make_unique<TCellInfo>();
  InitCellInfo(*record, Col, Row);
  return record;
}

std::unique_ptr<TColCellInfoList> TCells::NewColumn(Integer Col) const {
  auto column = std::make_unique<TColCellInfoList>();
  for (Integer r = 0; r < RowCount_; ++r) column->Add(NewRecord(Col, r));
  return column;
}

void TCells::ResizeColumns(Integer NewColCount) {
  if (NewColCount <= 1) return;
  Integer old = ColCount();
  if (NewColCount > old) {
    std::vector<std::unique_ptr<TColCellInfoList>> added;
    // The new columns are built in a separate vector first, so Columns_ only changes after every
    // new record exists.
    for (Integer c = old; c < NewColCount; ++c) added.push_back(NewColumn(c));
    for (auto& column : added) Columns_.push_back(std::move(column));
  } else {
    Columns_.resize(static_cast<size_t>(NewColCount));
  }
}

void TCells::ResizeRows(Integer NewRowCount) {
  if (NewRowCount > RowCount_) {
    // Made aside first, so a failing allocation leaves every column as it was.
    std::vector<std::vector<std::unique_ptr<TCellInfo>>> added(Columns_.size());
    for (size_t c = 0; c < Columns_.size(); ++c)
      for (Integer r = RowCount_; r < NewRowCount; ++r)
        added[c].push_back(NewRecord(static_cast<Integer>(c), r));
    for (size_t c = 0; c < Columns_.size(); ++c)
      for (auto& record : added[c]) Columns_[c]->Add(std::move(record));
  } else if (NewRowCount < RowCount_) {
    // A negative count truncates to zero rows.
    for (auto& column : Columns_) column->TruncateTo(std::max(NewRowCount, 0));
  }
  // For example, growing from 3 to 5 rows gives every column records for rows 3 and 4, each a
  // one-cell range at its own coordinates.
  RowCount_ = std::max(NewRowCount, 0);
}

void TCells::Clear() {
  for (auto& column : Columns_) column->Clear();
  // ColCount becomes 0 while RowCount_ keeps its value, so a later ResizeColumns builds columns
  // with that many rows.
  Columns_.clear();
}

TGridRect TCells::ClipToCells(const TGridRect& Rect) const {
  // Column 0 and row 0 are excluded. For example, {0,0,10,10} on 5 columns and 4 rows gives
  // {1,1,4,3}. The result can be empty (Left > Right), and callers' loops then do nothing.
  return {std::max(Rect.Left, 1), std::max(Rect.Top, 1), std::min(Rect.Right, ColCount() - 1),
          std::min(Rect.Bottom, RowCount_ - 1)};
}

std::vector<TCells::TRangeChange> TCells::ClipRanges(Integer ACols, Integer ARows) {
  std::vector<TRangeChange> changes;
  const Integer cols = std::min(ACols, ColCount()), rows = std::min(ARows, RowCount_);
  for (Integer c = 0; c < cols; ++c)
    for (Integer r = 0; r < rows; ++r) {
      TGridRect& range = At(c, r).MergeRect;
      // For example, with ACols 3 and ARows 3, cell (2,1) with range {1,1,4,2} becomes {1,1,2,2},
      // and its old range is recorded.
      TGridRect clipped{std::max(range.Left, 0), std::max(range.Top, 0),
                        std::min(range.Right, ACols - 1), std::min(range.Bottom, ARows - 1)};
      // The cell falls back to a one-cell range when the clipped rectangle no longer holds it.
      if (!clipped.Contains(c, r)) clipped = {c, r, c, r};
      if (clipped == range) continue;
      changes.push_back({{c, r}, range});
      range = clipped;
    }
  return changes;
}

void TCells::RestoreRanges(const std::vector<TRangeChange>& Changes) {
  // Changes are applied in list order, and each one holds a cell's range from before ClipRanges.
  for (const TRangeChange& change : Changes) At(change.Cell.X, change.Cell.Y).MergeRect = change.Range;
}

TGridRect TCells::RangeOf(Integer Col, Integer Row) const {
  TGridRect r = At(Col, Row).MergeRect;
  // Unlike ClipToCells, this clamps to 0, so title cells stay inside the range.
  return {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, ColCount() - 1),
          std::min(r.Bottom, RowCount_ - 1)};
}

bool TCells::IsMergedCell(Integer Col, Integer Row) const {
  const TGridRect& r = At(Col, Row).MergeRect;
  // A cell counts as merged when its range spans more than one column or more than one row.
  return r.Right > r.Left || r.Bottom > r.Top;
}

bool TCells::RangeHasMergedCells(const TGridRect& Rect) const {
  for (Integer c = Rect.Left; c <= Rect.Right; ++c)
    for (Integer r = Rect.Top; r <= Rect.Bottom; ++r)
      if (IsMergedCell(c, r)) return true;
  return false;
}

bool TCells::RangeIsWhole(const TGridRect& Rect) const {
  // Only border cells are tested. A range that crosses the top edge shows up as a top-row cell
  // whose range starts above Rect.Top, and likewise for the other three edges.
  for (Integer c = Rect.Left; c <= Rect.Right; ++c)
    if (MergeRectOf(c, Rect.Top).Top != Rect.Top ||
        MergeRectOf(c, Rect.Bottom).Bottom != Rect.Bottom)
      return false;
  for (Integer r = Rect.Top; r <= Rect.Bottom; ++r)
    if (MergeRectOf(Rect.Left, r).Left != Rect.Left ||
        MergeRectOf(Rect.Right, r).Right != Rect.Right)
      return false;
  return true;
}

TGridRect TCells::ExpandToMergedRanges(TGridCoord A, TGridCoord B) const {
  TGridRect a = RangeOf(A.X, A.Y), b = RangeOf(B.X, B.Y);
  TGridRect rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
  // Each pass only grows the rectangle, and RangeOf keeps it inside the store, so the loop ends.
  // Only edge cells need checking, because any range crossing the border contains an edge cell.
  // For example, A (2,2) and B (3,2), where (3,2) has range {3,1,4,2}, start at {2,1,4,2}, and
  // passes continue until no edge cell reaches further.
  for (;;) {
    TGridRect next = rect;
    for (Integer c = rect.Left; c <= rect.Right; ++c) {
      next.Top = std::min(next.Top, RangeOf(c, rect.Top).Top);
      next.Bottom = std::max(next.Bottom, RangeOf(c, rect.Bottom).Bottom);
    }
    for (Integer r = rect.Top; r <= rect.Bottom; ++r) {
      next.Left = std::min(next.Left, RangeOf(rect.Left, r).Left);
      next.Right = std::max(next.Right, RangeOf(rect.Right, r).Right);
    }
    if (next == rect) return rect;
    rect = next;
  }
}

bool TCells::RangeCutsMergedRange(const TGridRect& Rect) const {
  // The expansion equals Rect only when no merged range crosses its border.
  return ExpandToMergedRanges(Rect.TopLeft(), Rect.BottomRight()) != Rect;
}

bool TCells::RangeHasReadOnlyCell(const TGridRect& Rect) const {
  // At throws if Rect reaches outside the store.
  for (Integer c = Rect.Left; c <= Rect.Right; ++c)
    for (Integer r = Rect.Top; r <= Rect.Bottom; ++r)
      if (At(c, r).ReadOnly) return true;
  return false;
}

TGridRect TCells::ResetRange(const TGridRect& Rect) {
  TGridRect clip = ClipToCells(Rect);
  for (Integer c = clip.Left; c <= clip.Right; ++c)
    for (Integer r = clip.Top; r <= clip.Bottom; ++r) InitCellInfo(At(c, r), c, r);
  return clip;
}

// The cell buffer ----------------------------------------------------------------------------
//
// Native byte order, 32-bit integers:
//   header   left, top (of the source), width, height (in cells)
//   cells    column by column from the left, each column from the top:
//     0  total length (88 + the three text lengths)
//     4  DataStyle (1) AlignMode (1) 0 0
//     8  MergeRect Left Top Right Bottom (4 x 4)
//    24  ReadOnly AutoWordBreak ShowForeText TopLine LeftLine BottomLine
//        RightLine AllowNegative TrailingZero ZeroNull ThousandSep (1 each) 0
//    36  MaxLength IntLength DecLength LineWidth (4 x 4)
//    52  PenStyle (1) 0 0 0
//    56  UserValue FillColor FontSize FontColor (4 x 4)
//    72  FontStyle (1) 0 0 0
//    76  FontName length, FontName, ForeText length, ForeText,
//        BackText length, BackText

namespace {

// This is the offset of the FontName length. Adding the three 4-byte text lengths to it gives the
// 88 in every cell's total.
constexpr size_t kFixedCellBytes = 76;
// The header is four 32-bit integers.
constexpr size_t kHeaderBytes = 16;

void PutInt(std::string& out, int32_t v) {
  // Writes the integer's raw memory, so a buffer can only be read back on a machine with the same
  // byte order.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
void PutByte(std::string& out, uint8_t v) {
  out.push_back(static_cast<char>(v));
}
void PutText(std::string& out, const std::string& s) {
  PutInt(out, static_cast<int32_t>(s.size()));
  out += s;
}

// Reads what CopyRange wrote; a short or damaged buffer ends the reading.
class BufferReader {
 public:
  explicit BufferReader(std::string_view data) : Data_(data) {}
  bool Int(int32_t& v) {
    // Pos_ never passes the end, so the subtraction does not wrap.
    if (Data_.size() - Pos_ < sizeof v) return false;
    std::memcpy(&v, Data_.data() + Pos_, sizeof v);
    Pos_ += sizeof v;
    return true;
  }
  // Byte and IntAt do no bounds check; ReadCell checks Left() before using them.
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(Data_[at]); }
  int32_t IntAt(size_t at) const {
    int32_t v;
    std::memcpy(&v, Data_.data() + at, sizeof v);
    return v;
  }
  bool Text(std::string& s) {
    int32_t n = 0;
    // Rejects a negative length and any length longer than the bytes that remain.
    if (!Int(n) || n < 0 || static_cast<size_t>(n) > Data_.size() - Pos_) return false;
    s.assign(Data_.data() + Pos_, static_cast<size_t>(n));
    Pos_ += static_cast<size_t>(n);
    return true;
  }
  size_t Pos() const { return Pos_; }
  size_t Left() const { return Data_.size() - Pos_; }

 private:
  std::string_view Data_;
  size_t Pos_ = 0;
};

// One buffered cell; false when the buffer ends or is damaged.
bool ReadCell(BufferReader& in, TCellInfo& cell) {
  // This guarantees that every fixed-offset read below, the last one at offset 72, stays inside
  // the buffer.
  if (in.Left() < kFixedCellBytes) return false;
  size_t at = in.Pos();
  int32_t total = in.IntAt(at);
  if (total < 88) return false;
  auto flag = [&](size_t offset) { return in.Byte(at + offset) != 0; };
  // Out-of-range enumeration bytes are clamped to the last known value; an AlignMode above 8
  // becomes taBottomRight.
  cell.DataStyle = static_cast<TDataStyle>(std::min<uint8_t>(in.Byte(at + 4), dsFormula));
  cell.AlignMode = static_cast<TAlignMode>(std::min<uint8_t>(in.Byte(at + 5), 8));
  cell.MergeRect = {in.IntAt(at + 8), in.IntAt(at + 12), in.IntAt(at + 16), in.IntAt(at + 20)};
  cell.ReadOnly = flag(24);
  cell.AutoWordBreak = flag(25);
  cell.ShowForeText = flag(26);
  cell.TopLine = flag(27);
  cell.LeftLine = flag(28);
  cell.BottomLine = flag(29);
  cell.RightLine = flag(30);
  cell.AllowNegative = flag(31);
  cell.TrailingZero = flag(32);
  cell.ZeroNull = flag(33);
  cell.ThousandSep = flag(34);
  cell.MaxLength = in.IntAt(at + 36);
  cell.IntLength = in.IntAt(at + 40);
  cell.DecLength = in.IntAt(at + 44);
  cell.LineWidth = in.IntAt(at + 48);
  cell.PenStyle = static_cast<TPenStyle>(std::min<uint8_t>(in.Byte(at + 52), psInsideFrame));
  cell.UserValue = in.IntAt(at + 56);
  cell.FillColor = in.IntAt(at + 60);
  cell.FontSize = in.IntAt(at + 64);
  cell.FontColor = in.IntAt(at + 68);
  // Only the low four style bits are kept.
  cell.FontStyle = TFontStyles::FromBits(in.Byte(at + 72) & 0x0F);
  int32_t skip;
  // The direct reads do not move the position, so it is advanced by 19 integers (76 bytes) here.
  // Left() was already checked, so the results need no test. The texts are then read by their own
  // lengths, and the total word is only checked against 88.
  for (size_t i = 0; i < kFixedCellBytes; i += 4) in.Int(skip);
  return in.Text(cell.FontName) && in.Text(cell.ForeText) && in.Text(cell.BackText);
}

}  // namespace

void SerializeCell(const TCellInfo& Cell, std::string& Out) {
  // The total length comes first, matching offset 0 of the layout above.
  PutInt(Out, static_cast<int32_t>(88 + Cell.FontName.size() + Cell.ForeText.size() +
                                   Cell.BackText.size()));
  PutByte(Out, static_cast<uint8_t>(Cell.DataStyle));
  PutByte(Out, static_cast<uint8_t>(Cell.AlignMode));
  PutByte(Out, 0);
  PutByte(Out, 0);
  PutInt(Out, Cell.MergeRect.Left);
  PutInt(Out, Cell.MergeRect.Top);
  PutInt(Out, Cell.MergeRect.Right);
  PutInt(Out, Cell.MergeRect.Bottom);
  // The 11 flags plus one padding byte fill offsets 24 to 35.
  for (bool b : {Cell.ReadOnly, Cell.AutoWordBreak, Cell.ShowForeText, Cell.TopLine, Cell.LeftLine,
                 Cell.BottomLine, Cell.RightLine, Cell.AllowNegative, Cell.TrailingZero,
                 Cell.ZeroNull, Cell.ThousandSep})
    PutByte(Out, b ? 1 : 0);
  PutByte(Out, 0);
  PutInt(Out, Cell.MaxLength);
  PutInt(Out, Cell.IntLength);
  PutInt(Out, Cell.DecLength);
  PutInt(Out, Cell.LineWidth);
  PutByte(Out, static_cast<uint8_t>(Cell.PenStyle));
  Out.append(3, '\0');
  PutInt(Out, Cell.UserValue);
  PutInt(Out, Cell.FillColor);
  PutInt(Out, Cell.FontSize);
  PutInt(Out, Cell.FontColor);
  PutByte(Out, static_cast<uint8_t>(Cell.FontStyle.Bits()));
  Out.append(3, '\0');
  PutText(Out, Cell.FontName);
  PutText(Out, Cell.ForeText);
  PutText(Out, Cell.BackText);
}

std::string TCells::CopyRange(const TGridRect& Rect) const {
  TGridRect clip = ClipToCells(Rect);
  // The exact size is summed first so that the string is allocated once.
  size_t size = kHeaderBytes;
  for (Integer c = clip.Left; c <= clip.Right; ++c)
    for (Integer r = clip.Top; r <= clip.Bottom; ++r) {
      const TCellInfo& cell = At(c, r);
      size += 88 + cell.FontName.size() + cell.ForeText.size() + cell.BackText.size();
    }
  std::string out;
  out.reserve(size);
  PutInt(out, clip.Left);
  PutInt(out, clip.Top);
  // An empty clipped rectangle gives width and height 0, and the buffer is then just the header.
  PutInt(out, std::max(clip.Right - clip.Left + 1, 0));
  PutInt(out, std::max(clip.Bottom - clip.Top + 1, 0));
  for (Integer c = clip.Left; c <= clip.Right; ++c)
    for (Integer r = clip.Top; r <= clip.Bottom; ++r) SerializeCell(At(c, r), out);
  return out;
}

void TCells::Paste(std::string_view Buffer, const TGridRect& Dest) {
  TGridRect clip = ClipToCells(Dest);
  BufferReader in(Buffer);
  int32_t left, top, width, height;
  // A buffer shorter than the header changes nothing.
  if (!in.Int(left) || !in.Int(top) || !in.Int(width) || !in.Int(height)) return;
  // dx and dy shift the source onto the clipped destination's top-left. For example, a source at
  // left 2, top 3 pasted where the clip starts at (5,1) gives dx 3 and dy -2, so cell (2,3) lands
  // at (5,1).
  const Integer dx = clip.Left - left, dy = clip.Top - top;
  for (int32_t i = 0; i < width; ++i)
    for (int32_t j = 0; j < height; ++j) {
      TCellInfo cell;
      // Reading stops at the first damaged cell; cells already written keep their new contents.
      if (!ReadCell(in, cell)) return;
      Integer col = left + i + dx, row = top + j + dy;
      // Cells outside the destination are still read, which keeps the reader aligned for the next
      // cell.
      if (!clip.Contains(col, row)) continue;
      TCellInfo& target = At(col, row);
      CopyCellProperties(cell, target);
      // With the example shift, a range {2,3,3,4} becomes {5,1,6,2}.
      target.MergeRect = {cell.MergeRect.Left + dx, cell.MergeRect.Top + dy,
                          cell.MergeRect.Right + dx, cell.MergeRect.Bottom + dy};
    }
}
