/*
 * Records canvas drawing calls as a list of typed records, saves and loads them in a little-endian
 * binary format, and replays them scaled into any rectangle of another canvas. TMetafileCanvas
 * overrides the drawing methods of TCanvas, and each call becomes a TMetafileRecord appended to
 * its TMetafile. Pen, brush or font records are written before a drawing record only when those
 * tools changed since the last one recorded. The metafile and its canvas point at each other
 * through Recorder_ and Metafile_, so a metafile has at most one recording canvas, and each side
 * clears the other's pointer when destroyed. ReadPicture checks every size, count and value
 * against the kind's shape before replacing the records; Draw indexes points and values by that
 * same shape.
 */
#include "platform/forms/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/win/Gdi.h"
#include "platform/win/GdiRegions.h"
#include "platform/win/GdiScopes.h"
#include "platform/win/GdiShapes.h"

using namespace win;

namespace {

// The one message for every failed read, whichever check failed.
constexpr const char* SInvalidMetafile = "Metafile is not valid";

// The file (all numbers little-endian):
//
//   0   u32  1 (the header)
//   4   u32  header size, 100
//   8   i32  width, i32 height (pixels)
//  16   24 bytes of 0
//  40   u32  signature, the characters " EMF"
//  44   u32  format version, 1
//  48   u32  file size in bytes, header included
//  52   u32  record count
//  56   44 bytes of 0
// 100   the records, each:
//         u32 kind, u32 record size in bytes (this header included)
//         i32 bounds left, top, right, bottom
//         u32 point count, then i32 x, y per point
//         u32 value count, then i32 per value
//         u32 text size, then the UTF-8 bytes
//         u32 picture size, then (when not 0) u8 class-name size, the class
//             name and the picture as its class saves it
//
// The signature sits where picture loaders look for one.
constexpr uint32_t kHeaderSize = 100;
// Read as a little-endian u32 at offset 40; ReadPicture rejects any other value.
constexpr uint32_t kSignature = 0x464D4520;
constexpr uint32_t kVersion = 1;
// The largest width or height that SetWidth, SetHeight, ReadPicture and the size growth in Record
// accept (1048576).
constexpr Integer kMaxSide = 1 << 20;
// Coordinates are kept within this, so that replay at any scale stays far
// from the limits of Integer.
constexpr Integer kMaxCoordinate = 1 << 22;
// Bound on a recorded pen width, checked on load and applied to the scaled width on replay.
constexpr Integer kMaxPenWidth = 1 << 16;
// Bound, of either sign, on a font height, checked on load and applied again after scaling in
// Draw.
constexpr Integer kMaxFontHeight = 1 << 16;
// A picture inside a picture inside ... stops here.
constexpr int kMaxNesting = 8;
// Counts ReadPicture calls under way on this thread, since a record's picture is loaded while its
// metafile is still being read; thread_local keeps loads on other threads from sharing the count.
thread_local int Nesting = 0;

using Kind = TMetafileRecordKind;
// A kind read from a file must lie from kFirstKind to kLastKind inclusive.
constexpr uint32_t kFirstKind = static_cast<uint32_t>(Kind::Pen);
constexpr uint32_t kLastKind = static_cast<uint32_t>(Kind::TextRun);
// The values of a text run before its advances.
constexpr int kTextRunHead = 3;

// How many points and values a record of each kind has; -1 points: one or more.
struct KindShape {
  // The exact point count, or -1 for one or more, bounded by the bytes left in the record.
  int Points;
  // The exact value count, or -1 for any number; only TextRun uses -1, and CheckValues ties its
  // count to the text length.
  int Values;
};

// ReadPicture validates counts with this, and Draw reads p[...] and v[...] within these shapes;
// for example RoundRect has two corner points plus the corner size in p[2].
KindShape ShapeOf(Kind K) {
  switch (K) {
    case Kind::Pen: return {0, 4};
    case Kind::Brush: return {0, 2};
    case Kind::Font: return {0, 5};
    case Kind::MoveTo:
    case Kind::LineTo:
    case Kind::TextOut: return {1, 0};
    case Kind::Pixel: return {1, 1};
    case Kind::Rectangle:
    case Kind::Ellipse:
    case Kind::FillRect:
    case Kind::FrameRect:
    case Kind::FocusRect: return {2, 0};
    case Kind::Graphic: return {2, 1};
    case Kind::RoundRect:
    case Kind::TextRect: return {3, 0};
    case Kind::TextRun: return {3, -1};
    case Kind::Polygon:
    case Kind::Polyline: return {-1, 0};
  }
  return {0, 0};
}

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void PutDword(std::string& Out, uint32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((V >> (8 * i)) & 0xFF));
}

// A length-prefixed byte string with no terminator; the picture block uses the same form.
void PutText(std::string& Out, const std::string& Text) {
  PutDword(Out, static_cast<uint32_t>(Text.size()));
  Out += Text;
}

// A bounds-checked little-endian cursor over Data from At to End; every read throws
// EInvalidGraphic rather than pass End, and a Reader over a sub-range confines a record's fields
// to its declared size.
class Reader {
 public:
  Reader(const std::string& Data, size_t At, size_t End) : Data_(Data), At_(At), End_(End) {}
  uint32_t U32() {
    Need(4);
    uint32_t v = 0;
    // The uint8_t cast keeps bytes above 0x7F from sign-extending into the higher bytes.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(Data_[At_ + i])) << (8 * i);
    At_ += 4;
    return v;
  }
  // The same four bytes read as signed, so negative coordinates written by PutDword come back
  // negative.
  Integer I32() { return static_cast<Integer>(U32()); }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(Data_[At_++]);
  }
  std::string Bytes(size_t Count) {
    Need(Count);
    std::string s = Data_.substr(At_, Count);
    At_ += Count;
    return s;
  }
  void Skip(size_t Count) {
    Need(Count);
    At_ += Count;
  }
  size_t At() const { return At_; }
  // Never underflows, because Need runs before each advance.
  size_t Left() const { return End_ - At_; }

 private:
  void Need(size_t Count) const {
    // Written as a subtraction rather than At_ + Count, so a huge Count taken from the file cannot
    // overflow the sum.
    if (Count > End_ - At_) throw EInvalidGraphic(SInvalidMetafile);
  }
  const std::string& Data_;
  size_t At_;
  size_t End_;
};

// An unregistered name, or a class that is not a TGraphic, fails as an invalid metafile; the
// unique_ptr frees the object if the cast fails, and release hands it to the shared_ptr.
std::shared_ptr<TGraphic> NewGraphicNamed(const std::string& Name) {
  TClass cls = GetClass(Name);
  if (!cls || !cls->InheritsFrom(TGraphic::StaticClass())) throw EInvalidGraphic(SInvalidMetafile);
  std::unique_ptr<TObject> made(CreateInstance(cls));
  auto* g = dynamic_cast<TGraphic*>(made.get());
  if (!g) throw EInvalidGraphic(SInvalidMetafile);
  made.release();
  return std::shared_ptr<TGraphic>(g);
}

// A copy that the recording keeps, independent of the caller's picture.
std::shared_ptr<TGraphic> CopyOf(TGraphic* Graphic) {
  // Made by class name, so the copy has the picture's exact class; Assign then copies the content.
  std::shared_ptr<TGraphic> copy = NewGraphicNamed(Graphic->ClassName());
  copy->Assign(Graphic);
  return copy;
}

bool InRange(Integer V, Integer Low, Integer High) { return V >= Low && V <= High; }

// Keeps each coordinate within ±4194304.
Integer Clamped(Integer V) { return std::clamp(V, -kMaxCoordinate, kMaxCoordinate); }
TPoint Clamped(TPoint P) { return {Clamped(P.X), Clamped(P.Y)}; }
TRect Clamped(TRect R) { return {Clamped(R.Left), Clamped(R.Top), Clamped(R.Right), Clamped(R.Bottom)}; }

// A replayed coordinate, kept well inside Integer.
Integer Rounded(double V) {
  // Clamping to ±2^30 before the cast keeps huge scaled values from overflowing Integer.
  constexpr double far = 1 << 30;
  return static_cast<Integer>(std::clamp(std::round(V), -far, far));
}

// The values a record may carry, so that replay never meets a value its
// setters would refuse.
void CheckValues(const TMetafileRecord& R) {
  // ReadPicture has already matched the value counts to the kind, so these indices are in range.
  const std::vector<Integer>& v = R.Values;
  bool ok = true;
  switch (R.Kind) {
    case Kind::Pen:
      // v[0], the colour, is unchecked; v[1] style, v[2] mode and v[3] width are the four values
      // Record writes for a pen.
      ok = InRange(v[1], psSolid, psInsideFrame) && InRange(v[2], pmBlack, pmNotXor) && InRange(v[3], 0, kMaxPenWidth);
      break;
    case Kind::Brush:
      // A brush picture must be a bitmap, because Draw passes it to SetBitmap through a
      // static_cast.
      ok = InRange(v[1], bsSolid, bsDiagCross) && (!R.Graphic || dynamic_cast<TBitmap*>(R.Graphic.get()));
      break;
    case Kind::Font:
      // v[0] height, v[2] charset byte, v[3] pitch and v[4] style bits from 0 to 15; v[1], the
      // colour, is unchecked.
      ok = InRange(v[0], -kMaxFontHeight, kMaxFontHeight) && InRange(v[2], 0, 255) && InRange(v[3], fpDefault, fpFixed) &&
           InRange(v[4], 0, 15);
      break;
    case Kind::Graphic: ok = R.Graphic != nullptr; break;
    case Kind::TextRun:
      // One advance per text byte after three head values: options, escapement within ±3600, and a
      // 0 or 1 clip flag; text "abc" needs 6 values.
      ok = v.size() == kTextRunHead + R.Text.size() && InRange(v[1], -3600, 3600) && InRange(v[2], 0, 1) &&
           std::all_of(v.begin() + kTextRunHead, v.end(),
                       [](Integer a) { return InRange(a, -kMaxCoordinate, kMaxCoordinate); });
      break;
    default: break;
  }
  // Only Graphic and Brush records may carry a picture.
  if (R.Kind != Kind::Graphic && R.Kind != Kind::Brush && R.Graphic) ok = false;
  if (!ok) throw EInvalidGraphic(SInvalidMetafile);
}

// {10,5,2,8} becomes {2,5,10,8}.
TRect Normalized(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
}

// An inverted rectangle counts as empty, as does one of zero size.
bool IsEmptyRect(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

TRect Inflated(TRect R, Integer By) { return {R.Left - By, R.Top - By, R.Right + By, R.Bottom + By}; }

// Each point counts as a one-pixel cell: {(3,4),(1,9)} gives {1,4,4,10}; Points must not be empty,
// which the callers make sure of.
TRect BoundsOf(const std::vector<TPoint>& Points) {
  TRect r{Points[0].X, Points[0].Y, Points[0].X + 1, Points[0].Y + 1};
  for (const TPoint& p : Points) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X + 1);
    r.Bottom = std::max(r.Bottom, p.Y + 1);
  }
  return r;
}

// The target canvas's pen, brush, font and copy mode come back after a replay.
class CanvasStateGuard {
 public:
  // Copies the canvas's tools, so that the Pen, Brush, Font and Graphic records of a replay do not
  // stay on the caller's canvas.
  explicit CanvasStateGuard(TCanvas* C) : C_(C), Mode_(C->CopyMode) {
    Pen_.Assign(C->Pen());
    Brush_.Assign(C->Brush());
    Font_.Assign(C->Font());
  }
  // Restoring in the destructor brings the state back even when a replayed call throws.
  ~CanvasStateGuard() {
    C_->Pen()->Assign(&Pen_);
    C_->Brush()->Assign(&Brush_);
    C_->Font()->Assign(&Font_);
    C_->CopyMode = Mode_;
  }
  CanvasStateGuard(const CanvasStateGuard&) = delete;
  CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

 private:
  TCanvas* C_;
  TCopyMode Mode_;
  TPen Pen_;
  TBrush Brush_;
  TFont Font_;
};

}  // namespace

// Metafiles ---------------------------------------------------------------------------

VXN_IMPLEMENT_CREATABLE_CLASS(TMetafile, TGraphic)

TMetafile::~TMetafile() {
  // A canvas still recording into this metafile is told it is gone, so its Target throws instead
  // of writing here.
  if (Recorder_) Recorder_->Metafile_ = nullptr;
}

void TMetafile::SetWidth(Integer Value) {
  // The range check comes first, so a bad value throws even when it equals nothing; an unchanged
  // size fires no Changed.
  if (Value < 0 || Value > kMaxSide) throw EInvalidGraphicOperation("Invalid metafile size");
  if (Value == Width_) return;
  Width_ = Value;
  Changed();
}

void TMetafile::SetHeight(Integer Value) {
  if (Value < 0 || Value > kMaxSide) throw EInvalidGraphicOperation("Invalid metafile size");
  if (Value == Height_) return;
  Height_ = Value;
  Changed();
}

void TMetafile::Clear() {
  Records_.clear();
  Width_ = Height_ = 0;
  Changed();
}

// No Changed and no shape check; the recording canvas brackets its appends with Changing and
// Changed.
void TMetafile::Append(TMetafileRecord Record) { Records_.push_back(std::move(Record)); }

void TMetafile::CanvasChanged(TObject*) { Changed(); }

void TMetafile::SaveToStream(TStream& Stream) {
  // The header starts as 100 zero bytes and is filled in after the records, once the total size
  // and the count are known.
  std::string out(kHeaderSize, '\0');
  for (const TMetafileRecord& r : Records_) {
    std::string rec;
    PutDword(rec, static_cast<uint32_t>(r.Kind));
    // Each record's size is patched in after its body is built.
    PutDword(rec, 0);  // the size, filled in below
    // Negative numbers are written as their two's-complement bits.
    for (Integer v : {r.Bounds.Left, r.Bounds.Top, r.Bounds.Right, r.Bounds.Bottom}) PutDword(rec, static_cast<uint32_t>(v));
    PutDword(rec, static_cast<uint32_t>(r.Points.size()));
    for (const TPoint& p : r.Points) {
      PutDword(rec, static_cast<uint32_t>(p.X));
      PutDword(rec, static_cast<uint32_t>(p.Y));
    }
    PutDword(rec, static_cast<uint32_t>(r.Values.size()));
    for (Integer v : r.Values) PutDword(rec, static_cast<uint32_t>(v));
    PutText(rec, r.Text);
    std::string picture;
    if (r.Graphic) {
      std::string name = r.Graphic->ClassName();
      // The picture block is one length byte, the class name that NewGraphicNamed looks up on
      // load, then the bytes the picture saves.
      picture.push_back(static_cast<char>(name.size()));
      picture += name;
      TMemoryStream data;
      r.Graphic->SaveToStream(data);
      picture.append(static_cast<const char*>(data.Memory()), static_cast<size_t>(data.Size()));
    }
    PutText(rec, picture);
    uint32_t size = static_cast<uint32_t>(rec.size());
    // Patches bytes 4 to 7 with the full size, counting the kind and size fields, as ReadPicture's
    // size >= 8 check expects.
    for (int i = 0; i < 4; ++i) rec[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    out += rec;
  }
  std::string head;
  PutDword(head, 1);
  PutDword(head, kHeaderSize);
  PutDword(head, static_cast<uint32_t>(Width_));
  PutDword(head, static_cast<uint32_t>(Height_));
  // Fills the first 16 bytes with type 1, header size, width and height; bytes 16 to 39 stay zero.
  out.replace(0, head.size(), head);
  auto put = [&out](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) out[At + i] = static_cast<char>((V >> (8 * i)) & 0xFF);
  };
  // Offsets 40, 44, 48 and 52 as the layout gives; the size at 48 includes the header.
  put(40, kSignature);
  put(44, kVersion);
  put(48, static_cast<uint32_t>(out.size()));
  put(52, static_cast<uint32_t>(Records_.size()));
  Stream.WriteBuffer(out.data(), static_cast<Int64>(out.size()));
}

// Mended: the pictures a metafile holds are read within the budget of the
// load that reads the metafile (the entry of TGraphic::LoadFromStream joins
// it), so that their pixels and decoding work are summed, not each checked
// alone.
void TMetafile::ReadPicture(TStream& Stream, TGraphicBudget&) {
  // Stops after kMaxNesting metafiles inside metafiles; the Leave guard undoes the increment on
  // every exit, a throw included.
  if (Nesting >= kMaxNesting) throw EInvalidGraphic(SInvalidMetafile);
  ++Nesting;
  struct Leave {
    ~Leave() { --Nesting; }
  } leave;

  std::string data(kHeaderSize, '\0');
  // A stream shorter than the header fails here.
  if (Stream.Read(data.data(), kHeaderSize) != kHeaderSize) throw EInvalidGraphic(SInvalidMetafile);
  Reader head(data, 0, kHeaderSize);
  uint32_t type = head.U32(), headerSize = head.U32();
  Integer width = head.I32(), height = head.I32();
  Reader tail(data, 40, kHeaderSize);
  uint32_t signature = tail.U32(), version = tail.U32(), fileSize = tail.U32(), count = tail.U32();
  // The rest of the file must already be in the stream, so a file claiming a huge size fails
  // before data is resized; written as a subtraction to avoid overflow.
  if (type != 1 || headerSize != kHeaderSize || signature != kSignature || version != kVersion ||
      !InRange(width, 0, kMaxSide) || !InRange(height, 0, kMaxSide) || fileSize < kHeaderSize ||
      fileSize - kHeaderSize > Stream.Size() - Stream.Position())
    throw EInvalidGraphic(SInvalidMetafile);
  data.resize(fileSize);
  Stream.ReadBuffer(data.data() + kHeaderSize, fileSize - kHeaderSize);

  std::vector<TMetafileRecord> records;
  // Records are read only from bytes 100 up to fileSize.
  Reader in(data, kHeaderSize, fileSize);
  for (uint32_t n = 0; n < count; ++n) {
    size_t start = in.At();
    uint32_t kind = in.U32(), size = in.U32();
    // A size counts its own 8 header bytes; a size of 8 with room left passes here, and the
    // record's Reader then fails on reading the bounds.
    if (kind < kFirstKind || kind > kLastKind || size < 8 || size > in.Left() + 8) throw EInvalidGraphic(SInvalidMetafile);
    // This Reader spans exactly the record, so no field can read into the next one.
    Reader rec(data, in.At(), start + size);
    TMetafileRecord r;
    r.Kind = static_cast<Kind>(kind);
    r.Bounds.Left = rec.I32();
    r.Bounds.Top = rec.I32();
    r.Bounds.Right = rec.I32();
    r.Bounds.Bottom = rec.I32();
    KindShape shape = ShapeOf(r.Kind);
    uint32_t points = rec.U32();
    // Fixed kinds must match exactly; Polygon and Polyline need at least one point and no more
    // than the remaining bytes hold at 8 bytes a point, so a huge count cannot allocate before the
    // reads fail.
    if (shape.Points >= 0 ? points != static_cast<uint32_t>(shape.Points) : points == 0 || points > rec.Left() / 8)
      throw EInvalidGraphic(SInvalidMetafile);
    r.Points.resize(points);
    for (TPoint& p : r.Points) {
      p.X = rec.I32();
      p.Y = rec.I32();
      // Loaded points outside ±kMaxCoordinate are refused, not clamped, so a file holds only what
      // recording could produce.
      if (Clamped(p) != p) throw EInvalidGraphic(SInvalidMetafile);
    }
    uint32_t values = rec.U32();
    // A free value count is bounded by the remaining bytes at 4 each before any resize.
    if (shape.Values >= 0 ? values != static_cast<uint32_t>(shape.Values) : values > rec.Left() / 4)
      throw EInvalidGraphic(SInvalidMetafile);
    r.Values.resize(values);
    for (Integer& v : r.Values) v = rec.I32();
    r.Text = rec.Bytes(rec.U32());
    uint32_t pictureSize = rec.U32();
    // The picture block must fit in what is left of the record.
    if (pictureSize > rec.Left()) throw EInvalidGraphic(SInvalidMetafile);
    if (pictureSize > 0) {
      Reader picture(data, rec.At(), rec.At() + pictureSize);
      // The class-name length byte and the name; the rest of the block is the picture's own data.
      std::string name = picture.Bytes(picture.U8());
      r.Graphic = NewGraphicNamed(name);
      const size_t bytesAt = picture.At(), bytes = picture.Left();
      // The picture reads from a memory stream over its own bytes only, so it cannot consume the
      // following fields; a nested metafile comes back through ReadPicture.
      TCustomMemoryStream stream(data.data() + bytesAt, static_cast<Int64>(bytes));
      r.Graphic->LoadFromStream(stream);
      // rec is still at the block's start, since the picture used its own Reader.
      rec.Skip(pictureSize);
    }
    // Unused bytes at the end of a record fail the load.
    if (rec.Left() != 0) throw EInvalidGraphic(SInvalidMetafile);
    CheckValues(r);
    records.push_back(std::move(r));
    // Moves the outer reader past the body that rec consumed exactly.
    in.Skip(size - 8);
  }
  // The records must account for every byte up to fileSize.
  if (in.Left() != 0) throw EInvalidGraphic(SInvalidMetafile);
  // The records and size change only after the whole file has been read without a throw, so a
  // failed load leaves the metafile as it was.
  Records_ = std::move(records);
  Width_ = width;
  Height_ = height;
  Changed();
}

void TMetafile::Assign(TPersistent* Source) {
  // A null source empties the metafile.
  if (!Source) {
    Clear();
    return;
  }
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    if (m == this) return;
    // Records share their pictures, which nothing changes once recorded.
    Records_ = m->Records_;
    Width_ = m->Width_;
    Height_ = m->Height_;
    Transparent_ = m->Transparent_;
    Changed();
    return;
  }
  // Sources of other classes go to TGraphic's Assign.
  TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& R) {
  // A zero-width or zero-height target draws nothing.
  if (Empty() || R.Width() == 0 || R.Height() == 0) return;
  // A 100x50 picture drawn into a 200x200 rectangle gives sx 2 and sy 4; an inverted R gives a
  // negative scale, which mirrors the picture.
  const double sx = static_cast<double>(R.Width()) / Width_;
  const double sy = static_cast<double>(R.Height()) / Height_;
  auto mapX = [&](Integer X) { return Rounded(R.Left + X * sx); };
  auto mapY = [&](Integer Y) { return Rounded(R.Top + Y * sy); };
  auto map = [&](const TPoint& P) { return TPoint{mapX(P.X), mapY(P.Y)}; };
  auto mapRect = [&](const TPoint& A, const TPoint& B) { return TRect{mapX(A.X), mapY(A.Y), mapX(B.X), mapY(B.Y)}; };

  CanvasStateGuard state(ACanvas);
  HDC dc = ACanvas->Handle();
  SavedDc saved(dc);
  // Replay is clipped to the target rectangle, normalized so that an inverted R still clips to a
  // proper box.
  TRect clip = Normalized(R);
  IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  TPen* pen = ACanvas->Pen();
  TBrush* brush = ACanvas->Brush();
  TFont* font = ACanvas->Font();
  for (const TMetafileRecord& r : Records_) {
    const std::vector<TPoint>& p = r.Points;
    const std::vector<Integer>& v = r.Values;
    switch (r.Kind) {
      case Kind::Pen: {
        pen->SetColor(v[0]);
        pen->SetStyle(static_cast<TPenStyle>(v[1]));
        pen->SetMode(static_cast<TPenMode>(v[2]));
        // A one-pixel pen stays one pixel wide however small the picture.
        Integer width = v[3] == 0 ? 0 : std::clamp<Integer>(Rounded(v[3] * (sx + sy) / 2), 1, kMaxPenWidth);
        pen->SetWidth(width);
        break;
      }
      case Kind::Brush:
        // A null bitmap when the record holds no pattern.
        brush->SetBitmap(static_cast<TBitmap*>(r.Graphic.get()));
        brush->SetColor(v[0]);
        brush->SetStyle(static_cast<TBrushStyle>(v[1]));
        break;
      case Kind::Font: {
        font->SetName(r.Text);
        // Heights scale vertically only; a nonzero height that rounds to 0 becomes 1 or -1,
        // keeping its sign.
        Integer height = std::clamp<Integer>(Rounded(v[0] * sy), -kMaxFontHeight, kMaxFontHeight);
        if (height == 0 && v[0] != 0) height = v[0] < 0 ? -1 : 1;
        font->SetHeight(height);
        font->SetColor(v[1]);
        font->SetCharset(v[2]);
        font->SetPitch(static_cast<TFontPitch>(v[3]));
        font->SetStyle(TFontStyles::FromBits(static_cast<uint64_t>(v[4])));
        break;
      }
      case Kind::MoveTo: ACanvas->MoveTo(mapX(p[0].X), mapY(p[0].Y)); break;
      case Kind::LineTo: ACanvas->LineTo(mapX(p[0].X), mapY(p[0].Y)); break;
      case Kind::Rectangle: ACanvas->Rectangle(mapRect(p[0], p[1])); break;
      case Kind::Ellipse: ACanvas->Ellipse(mapRect(p[0], p[1])); break;
      case Kind::RoundRect: {
        TRect box = mapRect(p[0], p[1]);
        // The corner size in p[2] is scaled without an offset, since it is a size and not a
        // position.
        ACanvas->RoundRect(box.Left, box.Top, box.Right, box.Bottom, Rounded(p[2].X * sx), Rounded(p[2].Y * sy));
        break;
      }
      case Kind::Polygon:
      case Kind::Polyline: {
        std::vector<TPoint> mapped;
        mapped.reserve(p.size());
        for (const TPoint& q : p) mapped.push_back(map(q));
        if (r.Kind == Kind::Polygon)
          ACanvas->Polygon(mapped);
        else
          ACanvas->Polyline(mapped);
        break;
      }
      case Kind::FillRect: ACanvas->FillRect(mapRect(p[0], p[1])); break;
      case Kind::FrameRect: ACanvas->FrameRect(mapRect(p[0], p[1])); break;
      case Kind::FocusRect: ACanvas->DrawFocusRect(mapRect(p[0], p[1])); break;
      case Kind::Pixel: {
        // At 1:1 one pixel; larger, the cell the pixel scales to.
        TRect cell = mapRect(p[0], TPoint{p[0].X + 1, p[0].Y + 1});
        if (cell.Width() <= 1 && cell.Height() <= 1) {
          ACanvas->SetPixels(cell.Left, cell.Top, v[0]);
        } else {
          // The cell is filled with its own solid brush, so the canvas's brush set by earlier
          // records stays in force.
          OwnedGdiObject fill(CreateSolidBrush(ColorToRGB(v[0])));
          RECT rc{cell.Left, cell.Top, cell.Right, cell.Bottom};
          win::FillRect(dc, &rc, static_cast<HBRUSH>(fill.Get()));
        }
        break;
      }
      case Kind::TextOut: ACanvas->TextOut(mapX(p[0].X), mapY(p[0].Y), r.Text); break;
      case Kind::TextRect: ACanvas->TextRect(mapRect(p[0], p[1]), mapX(p[2].X), mapY(p[2].Y), r.Text); break;
      case Kind::TextRun: {
        // Each character keeps its place along the line at the new scale.
        double along = std::abs(v[1]) % 1800 == 900 ? sy : sx;
        std::vector<Integer> advances;
        advances.reserve(v.size() - kTextRunHead);
        Integer sum = 0, placed = 0;
        // Positions are rounded, not single advances, so errors do not add up: advances 3, 3, 3 at
        // scale 0.5 give positions 2, 3, 5 and advances 2, 1, 2.
        for (size_t i = kTextRunHead; i < v.size(); ++i) {
          sum += v[i];
          Integer next = Rounded(sum * along);
          advances.push_back(next - placed);
          placed = next;
        }
        // The clip takes effect only when the flag in v[2] is set.
        TRect clip = mapRect(p[1], p[2]);
        ACanvas->TextRun(mapX(p[0].X), mapY(p[0].Y), r.Text, advances, static_cast<UINT>(v[0]), v[2] ? &clip : nullptr,
                         v[1]);
        break;
      }
      case Kind::Graphic: {
        // Each graphic record carries its own copy mode; the guard restores the caller's
        // afterwards.
        ACanvas->CopyMode = static_cast<TCopyMode>(v[0]);
        ACanvas->StretchDraw(mapRect(p[0], p[1]), r.Graphic.get());
        break;
      }
    }
  }
}

// Recording canvas ------------------------------------------------------------------------

VXN_IMPLEMENT_CLASS(TMetafileCanvas, TCanvas)

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice) : Metafile_(AMetafile) {
  if (!AMetafile) throw EInvalidGraphicOperation("A metafile canvas needs a metafile");
  if (ReferenceDevice) {
    DWORD type = GetObjectType(ReferenceDevice);
    // The reference device must be a display or memory device context.
    if (type != OBJ_DC && type != OBJ_MEMDC) throw EInvalidGraphicOperation("Invalid reference device");
  }
  // A metafile can have only one recording canvas at a time.
  if (AMetafile->Recorder_) throw EInvalidGraphicOperation("The metafile is being recorded already");
  // A memory device context compatible with the reference, or with the screen when it is null,
  // gives TextExtent real measurements.
  DC_ = CreateCompatibleDC(ReferenceDevice);
  if (!DC_) throw EOutOfResources("Out of system resources");
  SetHandle(DC_);
  // Starting a recording discards the old records but keeps the size.
  AMetafile->Records_.clear();
  // A metafile with a zero side grows to cover what is drawn; one with a set size keeps that size.
  GrowSize_ = AMetafile->Width_ == 0 || AMetafile->Height_ == 0;
  AMetafile->Recorder_ = this;
  // The canvas's change notices become the metafile's.
  OnChange = TNotifyEvent(AMetafile, &TMetafile::CanvasChanged);
}

TMetafileCanvas::~TMetafileCanvas() {
  if (Metafile_) Metafile_->Recorder_ = nullptr;
  SetHandle(nullptr);
  DeleteDC(DC_);
}

TMetafile* TMetafileCanvas::Target() {
  // Throws once the metafile has been destroyed under a live canvas.
  if (!Metafile_) throw EInvalidGraphicOperation("The canvas's metafile is gone");
  return Metafile_;
}

// How far a wide pen reaches beyond the line it draws.
Integer TMetafileCanvas::PenMargin() const { return Pen()->GetWidth() / 2; }

void TMetafileCanvas::Record(TMetafileRecord R, bool WithPen, bool WithBrush, bool WithFont) {
  TMetafile* target = Target();
  Changing();
  if (WithPen) {
    TPen* p = Pen();
    // Pen_ holds the last written pen, so a run of lines in one pen writes one Pen record.
    std::vector<Integer> now{static_cast<Integer>(p->GetColor()), p->GetStyle(), p->GetMode(), p->GetWidth()};
    if (now != Pen_) {
      TMetafileRecord s;
      s.Kind = Kind::Pen;
      s.Values = now;
      target->Append(std::move(s));
      Pen_ = std::move(now);
    }
  }
  if (WithBrush) {
    TBrush* b = Brush();
    std::vector<Integer> now{static_cast<Integer>(b->GetColor()), b->GetStyle()};
    // A pattern goes in every time: comparing pictures costs more than it saves.
    if (now != Brush_ || b->GetBitmap()) {
      TMetafileRecord s;
      s.Kind = Kind::Brush;
      s.Values = now;
      if (b->GetBitmap()) s.Graphic = CopyOf(b->GetBitmap());
      target->Append(std::move(s));
      // After a pattern, Brush_ is emptied so the next solid brush is written even when its colour
      // and style match.
      Brush_ = b->GetBitmap() ? std::vector<Integer>{} : std::move(now);
    }
  }
  if (WithFont) {
    TFont* f = Font();
    std::vector<Integer> now{f->GetHeight(), static_cast<Integer>(f->GetColor()), f->GetCharset(), f->GetPitch(),
                             static_cast<Integer>(f->GetStyle().Bits())};
    // The name is compared separately because Values holds integers only.
    if (now != Font_ || f->GetName() != FontName_) {
      TMetafileRecord s;
      s.Kind = Kind::Font;
      s.Values = now;
      s.Text = f->GetName();
      target->Append(std::move(s));
      Font_ = std::move(now);
      FontName_ = f->GetName();
    }
  }
  // Drawing this far out is off any picture; clamping keeps the file loadable.
  for (TPoint& p : R.Points) p = Clamped(p);
  R.Bounds = Clamped(R.Bounds);
  // Only right and bottom grow the size: a rectangle 10,10 to 50,30 with pen width 4 has bounds
  // 8,8 to 52,32 and makes an empty metafile 52x32.
  if (GrowSize_ && !IsEmptyRect(R.Bounds)) {
    target->Width_ = std::clamp<Integer>(std::max(target->Width_, R.Bounds.Right), 0, kMaxSide);
    target->Height_ = std::clamp<Integer>(std::max(target->Height_, R.Bounds.Bottom), 0, kMaxSide);
  }
  target->Append(std::move(R));
  Changed();
}

void TMetafileCanvas::Record(TMetafileRecordKind K, std::vector<TPoint> Points, TRect Bounds) {
  TMetafileRecord r;
  r.Kind = K;
  r.Points = std::move(Points);
  r.Bounds = Bounds;
  // FillRect and FrameRect use the brush only; LineTo and Polyline use the pen only.
  bool pen = K == Kind::LineTo || K == Kind::Polyline || K == Kind::Rectangle || K == Kind::RoundRect ||
             K == Kind::Ellipse || K == Kind::Polygon;
  bool brush = K == Kind::Rectangle || K == Kind::RoundRect || K == Kind::Ellipse || K == Kind::Polygon ||
               K == Kind::FillRect || K == Kind::FrameRect;
  Record(std::move(r), pen, brush, false);
}

void TMetafileCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  TMetafileRecord r;
  r.Kind = Kind::Pixel;
  r.Points = {{X, Y}};
  r.Values = {static_cast<Integer>(Value)};
  r.Bounds = {X, Y, X + 1, Y + 1};
  Record(std::move(r), false, false, false);
}

void TMetafileCanvas::MoveTo(Integer X, Integer Y) {
  // Target is called first, so a canvas whose metafile is gone throws before the position moves.
  Target();
  // No Record call: no tool records, no size growth and no Changing or Changed.
  TCanvas::MoveTo(X, Y);
  TMetafileRecord r;
  r.Kind = Kind::MoveTo;
  r.Points = {Clamped(TPoint{X, Y})};
  Target()->Append(std::move(r));
}

void TMetafileCanvas::LineTo(Integer X, Integer Y) {
  TPoint from = PenPos();
  // Bounds from the pen position to the end point, widened by half the pen width.
  Record(Kind::LineTo, {{X, Y}}, Inflated(BoundsOf({from, {X, Y}}), PenMargin()));
  // Nothing is drawn on the device context, so its current position is moved as LineTo would move
  // it.
  MoveToEx(Handle(), X, Y, nullptr);
}

void TMetafileCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Record(Kind::Rectangle, {{X1, Y1}, {X2, Y2}}, Inflated(Normalized({X1, Y1, X2, Y2}), PenMargin()));
}

void TMetafileCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Record(Kind::RoundRect, {{X1, Y1}, {X2, Y2}, {X3, Y3}}, Inflated(Normalized({X1, Y1, X2, Y2}), PenMargin()));
}

void TMetafileCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Record(Kind::Ellipse, {{X1, Y1}, {X2, Y2}}, Inflated(Normalized({X1, Y1, X2, Y2}), PenMargin()));
}

void TMetafileCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  Record(Kind::Polygon, Points, Inflated(BoundsOf(Points), PenMargin()));
}

void TMetafileCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  Record(Kind::Polyline, Points, Inflated(BoundsOf(Points), PenMargin()));
}

void TMetafileCanvas::FillRect(const TRect& R) {
  Record(Kind::FillRect, {R.TopLeft(), R.BottomRight()}, Normalized(R));
}

void TMetafileCanvas::FrameRect(const TRect& R) {
  Record(Kind::FrameRect, {R.TopLeft(), R.BottomRight()}, Normalized(R));
}

void TMetafileCanvas::DrawFocusRect(const TRect& R) {
  Record(Kind::FocusRect, {R.TopLeft(), R.BottomRight()}, Normalized(R));
}

void TMetafileCanvas::TextOut(Integer X, Integer Y, const std::string& Text) {
  // Measured with the canvas's font in the reference device context.
  TSize size = TextExtent(Text);
  TMetafileRecord r;
  r.Kind = Kind::TextOut;
  r.Points = {{X, Y}};
  r.Text = Text;
  r.Bounds = {X, Y, X + size.cx, Y + size.cy};
  Record(std::move(r), false, true, true);
  // Leaves the current position at the end of the text, by the measured width.
  MoveToEx(Handle(), X + size.cx, Y, nullptr);
}

void TMetafileCanvas::TextRect(const TRect& R, Integer X, Integer Y, const std::string& Text) {
  TSize size = TextExtent(Text);
  TRect box = Normalized(R);
  TMetafileRecord r;
  r.Kind = Kind::TextRect;
  r.Points = {R.TopLeft(), R.BottomRight(), {X, Y}};
  r.Text = Text;
  // Opaque text fills the whole rectangle; the text itself is clipped to it.
  if (Brush()->GetStyle() == bsClear)
    r.Bounds = {std::max(box.Left, X), std::max(box.Top, Y), std::min(box.Right, X + size.cx),
                std::min(box.Bottom, Y + size.cy)};
  else
    r.Bounds = box;
  // Text clipped away entirely leaves empty bounds, which do not grow the size.
  if (IsEmptyRect(r.Bounds)) r.Bounds = {};
  Record(std::move(r), false, true, true);
}

void TMetafileCanvas::TextRun(Integer X, Integer Y, const std::string& Text, const std::vector<Integer>& Advances,
                              UINT Options, const TRect* Clip, Integer Escapement) {
  TMetafileRecord r;
  r.Kind = Kind::TextRun;
  TRect clip = Clip ? *Clip : TRect{};
  r.Points = {{X, Y}, clip.TopLeft(), clip.BottomRight()};
  // The escapement keeps its sign modulo 3600, so 4500 becomes 900 and -4500 becomes -900, within
  // CheckValues' range.
  r.Values = {static_cast<Integer>(Options), Escapement % 3600, Clip ? 1 : 0};
  Integer width = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    // Missing advances are 0, extra ones are ignored, and each is clamped so the file stays
    // loadable.
    Integer a = i < Advances.size() ? std::clamp(Advances[i], -kMaxCoordinate, kMaxCoordinate) : 0;
    r.Values.push_back(a);
    width += a;
  }
  r.Text = Text;
  // The box of the run, turned about its origin as the text is.
  Integer height = TextExtent(Text).cy;
  // Tenths of a degree to radians; y grows downward, so a positive angle turns the run upward
  // through the minus sign below.
  double angle = (Escapement % 3600) * M_PI / 1800;
  double c = std::cos(angle), s = std::sin(angle);
  r.Bounds = {X, Y, X, Y};
  // At escapement 900, a run 30 wide and 10 high at (100,100) has corners (100,70), (110,100) and
  // (110,70), giving bounds {100,70,110,100}.
  for (auto [u, w] : {std::pair{width, 0}, {0, height}, {width, height}}) {
    Integer x = Rounded(X + u * c + w * s), y = Rounded(Y - u * s + w * c);
    r.Bounds = {std::min(r.Bounds.Left, x), std::min(r.Bounds.Top, y), std::max(r.Bounds.Right, x),
                std::max(r.Bounds.Bottom, y)};
  }
  if (Clip) {
    TRect box = Normalized(*Clip);
    r.Bounds = {std::max(r.Bounds.Left, box.Left), std::max(r.Bounds.Top, box.Top),
                std::min(r.Bounds.Right, box.Right), std::min(r.Bounds.Bottom, box.Bottom)};
    // A run wholly outside its clip gets empty bounds.
    if (IsEmptyRect(r.Bounds)) r.Bounds = {};
  }
  Record(std::move(r), false, true, true);
}

void TMetafileCanvas::RecordGraphic(const TRect& R, std::shared_ptr<TGraphic> Graphic, TCopyMode Mode) {
  TMetafileRecord r;
  r.Kind = Kind::Graphic;
  r.Points = {R.TopLeft(), R.BottomRight()};
  r.Values = {static_cast<Integer>(Mode)};
  r.Graphic = std::move(Graphic);
  r.Bounds = Normalized(R);
  Record(std::move(r), false, false, false);
}

void TMetafileCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Recorded as a StretchDraw at the graphic's own size.
  StretchDraw(Rect(X, Y, X + Graphic->Width(), Y + Graphic->Height()), Graphic);
}

void TMetafileCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // A metafile cannot be drawn into its own recording.
  if (Graphic == Metafile_) throw EInvalidGraphicOperation("A metafile cannot draw itself");
  // The copy keeps later changes to the caller's picture out of the recording.
  RecordGraphic(R, CopyOf(Graphic), CopyMode);
}

void TMetafileCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (Source.Width() == 0 || Source.Height() == 0) return;
  // The source's pixels as they are now.
  TRect from = Normalized(Source);
  // A bitmap snapshot of the source pixels at the time of the call.
  auto copy = std::make_shared<TBitmap>();
  copy->SetSize(from.Width(), from.Height());
  copy->Canvas()->CopyRect(Rect(0, 0, from.Width(), from.Height()), Canvas, from);
  // A mirrored source or target mirrors the copy.
  TRect to = Normalized(Dest);
  // A source with Right < Left and a normal Dest swaps to's sides, so the replayed StretchDraw
  // flips the copy.
  if ((Source.Right < Source.Left) != (Dest.Right < Dest.Left)) std::swap(to.Left, to.Right);
  if ((Source.Bottom < Source.Top) != (Dest.Bottom < Dest.Top)) std::swap(to.Top, to.Bottom);
  RecordGraphic(to, std::move(copy), CopyMode);
}

void TMetafileCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty() || Source.Width() <= 0 || Source.Height() <= 0) return;
  auto copy = std::make_shared<TBitmap>();
  copy->SetSize(Source.Width(), Source.Height());
  // The copy's canvas takes this canvas's brush, which BrushCopy paints in place of the given
  // colour.
  copy->Canvas()->Brush()->Assign(Brush());
  copy->Canvas()->BrushCopy(Rect(0, 0, Source.Width(), Source.Height()), Bitmap, Source, Color);
  // Recorded with cmSrcCopy, since the copy already holds the final pixels.
  RecordGraphic(Dest, std::move(copy), cmSrcCopy);
}

// Registering the class by name lets NewGraphicNamed make a TMetafile for a picture nested in a
// file.
void RegisterMetafileClasses() { RegisterClasses({TMetafile::StaticClass()}); }
