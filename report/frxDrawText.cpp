/*
 * Lays out and paints formatted text for report objects. Wrapping and measuring happen on a 1x1
 * reference bitmap whose font is sized at RefPPI, and the widths are scaled to the target canvas,
 * screen or printer, only when painting, so lines break the same way at every zoom and on paper.
 * AssignText uses the font size, rotation, bounds and spacing, so AssignFont, AssignOptions,
 * AssignSpacing and AssignBounds come before it. Tags_ holds per-character tag runs for each
 * wrapped line, which WrapLine, MeasureLine, TakeOverflow and PaintLine all read. One shared
 * instance is handed out, and BeginUse and EndUse let its users take turns.
 */
#include "report/frxDrawText.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "report/frxPrinter.h"
#include "report/frxUtils.h"

using namespace win;

VXN_IMPLEMENT_CLASS(TfrxDrawText, TObject)

namespace {

// Rounding with halves to the even neighbour.
Integer Rnd(Extended X) { return RoundToDevice(X); }

// Paragraph flags kept in each wrapped line's Objects slot: 1 marks a paragraph's first line,
// which gets the indent, and 2 its last line, which block alignment leaves unstretched; a one-line
// paragraph gets 3.
constexpr Integer kFirstOfParagraph = 1;
constexpr Integer kLastOfParagraph = 2;

// The flags are stored as the pointer value itself, so nothing is allocated or freed for them.
TObject* FlagsObject(Integer Flags) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Flags)); }
Integer ObjectFlags(TObject* Object) { return static_cast<Integer>(reinterpret_cast<intptr_t>(Object)); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Text as UTF-8 with, per UTF-16 unit, the position of the last byte of its
// character (a surrogate pair's first unit takes -1: it adds nothing).
std::string ToUtf8(const std::u16string& Text, std::vector<Integer>* LastByte, std::vector<Integer>* FirstByte) {
  std::string out;
  if (LastByte) LastByte->assign(Text.size(), -1);
  if (FirstByte) FirstByte->assign(Text.size(), -1);
  for (size_t i = 0; i < Text.size(); ++i) {
    char32_t cp = Text[i];
    size_t unit = i;
    if (IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) {
      cp = 0x10000 + ((static_cast<char32_t>(Text[i]) - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
      unit = ++i;
    }
    if (FirstByte) (*FirstByte)[unit] = static_cast<Integer>(out.size());
    out += Utf8Encode(cp);
    if (LastByte) (*LastByte)[unit] = static_cast<Integer>(out.size()) - 1;
  }
  return out;
}

// Cumulative extents of Text, per UTF-16 unit, in the canvas's font.
void Extents(TCanvas* Canvas, const std::u16string& Text, std::vector<Integer>& Out) {
  std::vector<Integer> last;
  std::string bytes = ToUtf8(Text, &last, nullptr);
  std::vector<INT> dx(bytes.size() + 1);
  // Brings the canvas's handle and font up to date before the raw handle is measured with.
  Canvas->RequiredState();
  INT fit = 0;
  SIZE size{};
  GetTextExtentExPoint(Canvas->Handle(), bytes.data(), static_cast<int>(bytes.size()), INT_MAX, &fit, dx.data(),
                       &size);
  Out.assign(Text.size(), 0);
  for (size_t i = 0; i < Text.size(); ++i)
    Out[i] = last[i] >= 0 ? dx[static_cast<size_t>(last[i])] : i > 0 ? Out[i - 1] : 0;
}

// The characters block alignment stretches: the space and the no-break space.
bool IsBlank(char16_t c) { return c == u' ' || c == 0xA0; }

// Upper case of Latin and Cyrillic letters.
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

// The letter classes of Russian syllables, over the capital letters.
bool IsVowel(char16_t c) { return std::u16string_view(u"АЕЁИОУЫЭЮЯ").find(c) != std::u16string_view::npos; }
bool IsConsonant(char16_t c) {
  return std::u16string_view(u"БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ").find(c) != std::u16string_view::npos;
}
bool IsSign(char16_t c) { return c == u'Ь' || c == u'Ъ'; }

bool HasVowel(std::u16string_view s) { return std::any_of(s.begin(), s.end(), IsVowel); }

}  // namespace

// The 1x1 bitmap only provides a device context for measuring in the reference font; nothing is
// drawn on it.
TfrxDrawText::TfrxDrawText() : RefBitmap_(new TBitmap), WrappedLines_(new TWideStrings) {
  RefBitmap_->SetSize(1, 1);
}

TfrxDrawText::~TfrxDrawText() = default;

TCanvas* TfrxDrawText::RefCanvas() const { return RefBitmap_->Canvas(); }

void TfrxDrawText::BeginUse() {
  // Another user (reached through message processing, a repaint while a
  // report is prepared) has it: wait, processing messages, until it is
  // given back. A program that is ending waits no longer.
  while (Busy_) {
    if (!Application || Application->Terminated())
      throw EInvalidOperation("The text drawer is in use and the program is ending");
    Application->HandleMessage();
  }
  // BeginUse and EndUse go in pairs, also when an exception comes between them; otherwise the next
  // BeginUse keeps waiting.
  Busy_ = true;
}

void TfrxDrawText::EndUse() { Busy_ = false; }

void TfrxDrawText::AssignFont(TFont* AFont) {
  FontSize_ = AFont->GetSize();
  TFont* f = RefCanvas()->Font();
  f->SetName(AFont->GetName());
  // The reference font gets its pixel height from the point size: 10 points at a RefPPI of 96
  // gives -Rnd(13.33) = -13. Each property is set only when it differs, so an unchanged font is
  // left alone.
  Integer height = -Rnd(FontSize_ * static_cast<Extended>(RefPPI) / 72);
  if (f->GetHeight() != height) f->SetHeight(height);
  if (f->GetStyle() != AFont->GetStyle()) f->SetStyle(AFont->GetStyle());
  if (f->GetCharset() != AFont->GetCharset()) f->SetCharset(AFont->GetCharset());
  if (f->GetColor() != AFont->GetColor()) f->SetColor(AFont->GetColor());
}

void TfrxDrawText::AssignOptions(bool AWordWrap, bool AHTMLTags, Integer ARotation, bool AClipped, bool AWordBreak,
                                 bool ARTLReading) {
  WordWrap_ = AWordWrap;
  Tags_.AllowTags = AHTMLTags;
  // Any number of turns, negative ones included, comes to 0..359.
  Rotation_ = ((ARotation % 360) + 360) % 360;
  WordBreak_ = AWordBreak;
  RTLReading_ = ARTLReading;
  // Passed to every text run: right-to-left reading, and clipping to DeviceRect_.
  TextOptions_ = (ARTLReading ? ETO_RTLREADING : 0) | (AClipped ? ETO_CLIPPED : 0);
}

void TfrxDrawText::AssignSpacing(Extended AParagraphGap, Extended ACharSpacing, Extended ALineSpacing) {
  ParagraphGap_ = AParagraphGap;
  CharSpacing_ = ACharSpacing;
  LineSpacing_ = ALineSpacing;
}

void TfrxDrawText::AssignBounds(const TRect& ABounds, const TRect& ADeviceRect, Extended AScaleX, Extended AScaleY) {
  Bounds_ = ABounds;
  DeviceRect_ = ADeviceRect;
  ScaleX_ = AScaleX;
  ScaleY_ = AScaleY;
}

// Layout -------------------------------------------------------------------------------

void TfrxDrawText::AssignText(TWideStrings* Lines) {
  // Starts over: the source text and the wrapped lines of earlier calls are dropped.
  SourceText_.clear();
  WrappedLines_->Clear();
  if (!Lines || Lines->Count() == 0) return;
  TFont* ref = RefCanvas()->Font();
  TFontStyles style = ref->GetStyle();
  Tags_.Reset(ref->GetColor(), FontSize_, style);
  // Lines are wrapped in reference pixels, so widths and spacing are scaled by f = RefPPI /
  // ScreenPPI; a paragraph's first line gets the width less the paragraph gap.
  const Extended f = static_cast<Extended>(RefPPI) / ScreenPPI;
  // Rotations from 90 to 179 and from 270 to 359 measure lines against the height of the bounds,
  // all others against the width.
  bool across = (Rotation_ >= 90 && Rotation_ <= 179) || (Rotation_ >= 270 && Rotation_ <= 359);
  Extended w = across ? Bounds_.Height() : Bounds_.Width();
  for (Integer n = 0; n < Lines->Count(); ++n) {
    std::u16string line = Lines->Strings(n);
    // An empty line becomes one space, so it still makes a wrapped line and a tag line and still
    // takes height.
    if (line.empty()) line.assign(1, u' ');
    // SourceText_ keeps every line followed by CRLF; TakeOverflow cuts it at a tag's source
    // position.
    SourceText_ += line + u"\r\n";
    Integer before = WrappedLines_->Count();
    WrapLine(line, Rnd(w * f), Rnd(CharSpacing_ * f), Rnd((w - ParagraphGap_) * f));
    Integer added = WrappedLines_->Count() - before;
    if (added == 1) {
      WrappedLines_->SetObjects(before, FlagsObject(kFirstOfParagraph | kLastOfParagraph));
    } else if (added > 1) {
      WrappedLines_->SetObjects(before, FlagsObject(kFirstOfParagraph));
      WrappedLines_->SetObjects(WrappedLines_->Count() - 1, FlagsObject(kLastOfParagraph));
    }
  }
  // Measuring changes the reference font's style from tag to tag, so the style it had before is
  // put back.
  ref->SetStyle(style);
}

// Greedy wrapping: d is the last space seen, c the cumulative width where the current line starts,
// and b the room for it (FirstWidth first, Width afterwards). When character i no longer fits, the
// line ends at the space d, plus a hyphenated part of the next word when WordBreak allows one. A
// line with no space is cut before i, or after a single character when even that does not fit.
void TfrxDrawText::WrapLine(std::u16string Line, Integer Width, Integer Spacing, Integer FirstWidth) {
  Tags_.NewLine();
  Tags_.ParseTags(Line);
  // Moves past the CRLF this line gets in SourceText_, keeping tag positions in step with the
  // source text.
  Tags_.CurPos += 2;
  const Integer len = static_cast<Integer>(Line.size());
  if (len <= 1 || !WordWrap_) {
    WrappedLines_->Add(Line);
    return;
  }
  TfrxHTMLTags& tags = Tags_.Line(Tags_.LineCount() - 1);
  std::vector<Integer> cum;
  Integer total = MeasureLine(tags, cum, Line, true, Spacing, RefCanvas());
  // A line narrower than the first-line room is kept whole; an exact fit still goes on to the
  // wrapping loop.
  if (total < FirstWidth) {
    WrappedLines_->Add(Line);
    return;
  }
  // 1-based positions as in the text: the cumulative width through i.
  auto through = [&](Integer i) { return i <= 0 ? 0 : cum[static_cast<size_t>(i - 1)]; };
  auto chars = [&](Integer from, Integer to) {  // from..to inclusive
    return to < from ? std::u16string() : Line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  };
  // Example, widths 10, no spacing, FirstWidth 35, "ab cd": i=4 reaches 40 > 35 with d=3, so "ab"
  // is emitted; the next line starts at 4 with c=30 and takes "cd".
  Integer start = 1, d = 1, c = 0, b = FirstWidth;
  Integer i = 1;
  while (i <= len) {
    if (Line[static_cast<size_t>(i - 1)] == u' ') d = i;
    // through(i) - c is the width from the line start through i, and it fits while it stays within
    // b.
    if (through(i) - c <= b) {
      ++i;
      continue;
    }
    if (d != start) {
      std::u16string part = WordBreak_ ? HyphenatePart(Line, static_cast<size_t>(d), static_cast<size_t>(i - 1))
                                       : std::u16string();
      if (!part.empty()) {
        WrappedLines_->Add(chars(start, d) + part + u"-");
        Tags_.SplitLastLine(d - start + 1 + static_cast<Integer>(part.size()), true);
        // d moves to the last character of the part, so the next line starts with the rest of the
        // word.
        d += static_cast<Integer>(part.size());
      } else {
        WrappedLines_->Add(chars(start, d - 1));
        Tags_.SplitLastLine(d - start + 1, false);
      }
    } else if (i == start) {
      WrappedLines_->Add(chars(i, i));
      Tags_.SplitLastLine(1, false);
      d = i;
    } else {
      std::u16string part = WordBreak_ ? HyphenatePart(Line, static_cast<size_t>(start - 1), static_cast<size_t>(i - 1))
                                       : std::u16string();
      if (!part.empty()) {
        WrappedLines_->Add(part + u"-");
        Tags_.SplitLastLine(static_cast<Integer>(part.size()), true);
        // As with a space, d marks the last character taken, and the next line starts after it.
        d = start + static_cast<Integer>(part.size()) - 1;
      } else {
        WrappedLines_->Add(chars(start, i - 1));
        Tags_.SplitLastLine(i - start, false);
        d = i - 1;
      }
    }
    start = d + 1;
    // The new line starts after d, and c takes the width through d, so the space that ended the
    // line is not counted in the next one.
    c = through(d);
    i = d + 1;
    b = Width;
    d = start;
  }
  // Whatever is left after the last break becomes the final line.
  if (start <= len) WrappedLines_->Add(chars(start, len));
}

// Runs from NoFit on to the next space or punctuation mark to get the whole word, then takes the
// largest hyphenation point that leaves fewer characters before the cut than fitted after
// WordStart. An empty result makes the caller break without a hyphen.
std::u16string TfrxDrawText::HyphenatePart(const std::u16string& Text, size_t WordStart, size_t NoFit) const {
  size_t end = NoFit;
  while (end < Text.size() && std::u16string_view(u" .,-;").find(Text[end]) == std::u16string_view::npos) ++end;
  if (end <= WordStart) return {};
  std::u16string word = Text.substr(WordStart, end - WordStart);
  std::u16string upper = word;
  for (char16_t& ch : upper) ch = Upper(ch);
  Integer fits = static_cast<Integer>(NoFit) - static_cast<Integer>(WordStart);
  Integer best = 0;
  for (Integer p : HyphenPoints(upper))
    if (p < fits) best = std::max(best, p);
  return best > 0 ? word.substr(0, static_cast<size_t>(best)) : std::u16string();
}

// Points count the letters before a cut and are found on capital letters. After a consonant, the
// next character must be neither a vowel nor Ь or Ъ. After a vowel, it must not be Й and must not
// begin a doubled consonant followed by a vowel. Both sides must be longer than one letter and
// hold a vowel. Example: "МАМА" gives {2}. Words of three letters or fewer get none.
std::vector<Integer> TfrxDrawText::HyphenPoints(const std::u16string& Word) {
  std::vector<Integer> points;
  const Integer len = static_cast<Integer>(Word.size());
  if (len <= 3) return points;
  auto at = [&](Integer k) { return k >= 1 && k <= len ? Word[static_cast<size_t>(k - 1)] : char16_t(0); };
  for (Integer k = 1; k < len; ++k) {
    char16_t x = at(k), y = at(k + 1);
    bool allowed = false;
    if (IsConsonant(x)) {
      allowed = !IsVowel(y) && !IsSign(y);
    } else if (IsVowel(x)) {
      bool doubled = k < len - 2 && IsConsonant(y) && at(k + 2) == y && IsVowel(at(k + 3));
      allowed = y != u'Й' && !doubled;
    }
    if (!allowed) continue;
    std::u16string_view before(Word.data(), static_cast<size_t>(k));
    std::u16string_view after(Word.data() + k, static_cast<size_t>(len - k));
    if (before.size() > 1 && after.size() > 1 && HasVowel(before) && HasVowel(after)) points.push_back(k);
  }
  return points;
}

// Per-character advances in Canvas's font: wherever a tag differs from the one before, the style
// changes and the whole text is measured again in it. Each advance is the difference between
// extents plus Spacing. Target gets running totals or single advances, and the sum is returned.
Integer TfrxDrawText::MeasureLine(TfrxHTMLTags& Line, std::vector<Integer>& Target, const std::u16string& Text,
                                  bool Cumulative, Integer Spacing, TCanvas* Canvas) {
  const size_t n = Text.size();
  Target.assign(n, 0);
  if (n == 0) return 0;
  // A buffer held by Tags_ is reused between calls, so no new vector is made for each measurement.
  std::vector<Integer>& extents = Tags_.ExtentBuffer;
  auto tagAt = [&](size_t i) -> TfrxHTMLTag* {
    if (Line.Count() == 0) return nullptr;
    return &Line.Items(std::min<Integer>(static_cast<Integer>(i), Line.Count() - 1));
  };
  if (TfrxHTMLTag* first = tagAt(0); first && !first->SameAsPrevious) Canvas->Font()->SetStyle(first->FontStyle);
  Extents(Canvas, Text, extents);
  Integer sum = 0;
  for (size_t i = 0; i < n; ++i) {
    TfrxHTMLTag* tag = i < static_cast<size_t>(Line.Count()) ? tagAt(i) : nullptr;
    if (i > 0 && tag && !tag->SameAsPrevious) {
      Canvas->Font()->SetStyle(tag->FontStyle);
      Extents(Canvas, Text, extents);
    }
    Integer advance = extents[i] + Spacing - (i > 0 ? extents[i - 1] : 0);
    // Example: an advance of 9 inside a reduced tag becomes Rnd(6) = 6.
    if (tag && tag->Reduced) advance = Rnd(advance / 1.5);
    sum += advance;
    Target[i] = Cumulative ? sum : advance;
  }
  return sum;
}

// Sizes --------------------------------------------------------------------------------

Extended TfrxDrawText::LineHeight() const {
  // The reference pixel height turned back into screen units: a height of -26 with RefPPI twice
  // ScreenPPI gives 13.
  return -RefCanvas()->Font()->GetHeight() / (static_cast<Extended>(RefPPI) / ScreenPPI);
}

Extended TfrxDrawText::LineStep() {
  Extended step = LineHeight() + LineSpacing_;
  // A negative line spacing larger than the line would put lines on top of
  // each other and stop the fitting of lines: one unit at least.
  return step > 0 ? step : 1;
}

Extended TfrxDrawText::TextHeight() {
  if (WrappedLines_->Count() == 0) return 0;
  // Every line counts a full step, its spacing included, the last one too.
  return LineStep() * WrappedLines_->Count();
}

// The widest wrapped line in screen units: its reference extent, plus CharSpacing for each
// character, plus the paragraph gap on a paragraph's first line, divided back by f.
Extended TfrxDrawText::TextWidth() {
  if (WrappedLines_->Count() == 0) return 0;
  const Extended f = static_cast<Extended>(RefPPI) / ScreenPPI;
  Integer widest = 0;
  std::vector<Integer> extents;
  for (Integer i = 0; i < WrappedLines_->Count(); ++i) {
    std::u16string line = WrappedLines_->Strings(i);
    Extents(RefCanvas(), line, extents);
    Integer w = (extents.empty() ? 0 : extents.back()) + Rnd(static_cast<Extended>(line.size()) * CharSpacing_ * f);
    if (ObjectFlags(WrappedLines_->Objects(i)) & kFirstOfParagraph) w += Rnd(ParagraphGap_ * f);
    widest = std::max(widest, w);
  }
  return widest / f;
}

Extended TfrxDrawText::FreeSpaceBelow() {
  // The room under the last whole line, with the height counted one unit more. Example: height 99,
  // step 15: h = 100, six lines fit, 10 is left.
  Extended h = Bounds_.Height() + 1;
  Extended s = LineStep();
  Int64 n = Trunc(h / s);
  if (n == 0) return 0;
  Extended rest = h - s * n;
  // An exact fit returns 0.0001 instead of 0, since 0 means that not even one line fits.
  return rest == 0 ? 0.0001 : rest;
}

std::u16string TfrxDrawText::TakeOverflow() {
  // Keeps the same number of lines FreeSpaceBelow counts, but never more than there are.
  Integer k = static_cast<Integer>(std::min<Int64>(Trunc((Bounds_.Height() + 1) / LineStep()), WrappedLines_->Count()));
  // Nothing overflows when every tag line fits.
  if (k < 0 || k >= Tags_.LineCount()) return {};
  while (WrappedLines_->Count() > k) WrappedLines_->Delete(WrappedLines_->Count() - 1);
  TfrxHTMLTags& line = Tags_.Line(k);
  if (line.Count() == 0) return {};
  const TfrxHTMLTag& first = line.Items(0);
  // SourcePos is 1-based, and the clamp keeps the cut inside the text.
  size_t p = static_cast<size_t>(std::max<Integer>(first.SourcePos, 1) - 1);
  if (p > SourceText_.size()) p = SourceText_.size();
  std::u16string result = SourceText_.substr(p);
  SourceText_.erase(p);
  // With tags allowed, frxReopeningTags is applied to the first tag of the cut and put in front,
  // so the rest starts with that tag's formatting.
  if (Tags_.AllowTags) result = frxReopeningTags(first) + result;
  return result;
}

// Painting -------------------------------------------------------------------------------

void TfrxDrawText::SpreadUnits(std::vector<Integer>& Values, Integer First, Integer Last, Integer Unit,
                               Integer Count) {
  // Adds Count units to the 1-based span First..Last by halving: a single unit lands on the last
  // element of the first half, and more are split between the halves, so rounding is spread out.
  // Example: two units over 1..5 land on elements 1 and 3.
  if (Count <= 0 || First > Last) return;
  Integer half = std::max<Integer>((Last - First + 1) / 2, 1);
  if (Count == 1) {
    Integer at = First + half - 1;
    if (at >= 1 && at <= static_cast<Integer>(Values.size())) Values[static_cast<size_t>(at - 1)] += Unit;
    return;
  }
  SpreadUnits(Values, First, First + half - 1, Unit, Count / 2);
  SpreadUnits(Values, First + half, Last, Unit, Count - Count / 2);
}

Integer TfrxDrawText::DeviceFontHeight(TCanvas* Canvas, Integer Size, bool AlongX) const {
  // On a printer the height comes from the device's own resolution along the axis asked for,
  // otherwise from ScaleY_ at ScreenPPI. Example: 10 points at 600 dpi gives -Rnd(83.33) = -83.
  if (dynamic_cast<TfrxPrinterCanvas*>(Canvas))
    return -Rnd(GetDeviceCaps(Canvas->Handle(), AlongX ? LOGPIXELSX : LOGPIXELSY) * static_cast<Extended>(Size) / 72);
  return -Rnd(Size * ScaleY_ * ScreenPPI / 72);
}

void TfrxDrawText::ApplyTagFont(TCanvas* Canvas, const TfrxHTMLTag& Tag) {
  TFont* f = Canvas->Font();
  f->SetHeight(DeviceFontHeight(Canvas, Tag.FontSize, true));
  f->SetStyle(Tag.FontStyle);
  f->SetColor(Tag.FontColor);
}

void TfrxDrawText::PaintText(TCanvas* Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign) {
  // Sets the canvas font from the reference font at device height and applies the first tag, works
  // out the device height H of all lines, places the first line with PlaceStart, then paints the
  // lines one by one and moves along the rotated direction between them.
  const Integer n = WrappedLines_->Count();
  if (n == 0 || Tags_.LineCount() == 0) return;
  auto* printer = dynamic_cast<TfrxPrinterCanvas*>(Canvas);
  TFont* font = Canvas->Font();
  font->Assign(RefCanvas()->Font());
  // The height set here is in device pixels: a printer canvas must not turn
  // it again as if it were a screen font.
  if (printer) font->SetPixelsPerInch(GetDeviceCaps(Canvas->Handle(), LOGPIXELSY));
  font->SetHeight(DeviceFontHeight(Canvas, FontSize_, false));
  if (Tags_.Line(0).Count() > 0) {
    TfrxHTMLTag& first = Tags_.Line(0).Items(0);
    if (!first.SameAsPrevious) {
      font->SetStyle(first.FontStyle);
      font->SetColor(first.FontColor);
      font->SetHeight(DeviceFontHeight(Canvas, first.FontSize, false));
      // Marks the tag as applied, so PaintLine does not apply it a second time.
      first.SameAsPrevious = true;
    }
  }

  const Extended F = -font->GetHeight();
  const Extended R = -RefCanvas()->Font()->GetHeight();
  const Extended L = LineSpacing_;
  Integer H;
  if (printer) {
    Extended g = static_cast<Extended>(RefPPI) / GetDeviceCaps(Canvas->Handle(), LOGPIXELSY);
    // H is the reference height of the n lines plus their spacing, scaled to the device: through g
    // = RefPPI / device resolution on a printer, through f and ScaleY_ on screen.
    H = Rnd((L * ScaleY_ * g * n + R * n) / g);
  } else {
    Extended f = static_cast<Extended>(RefPPI) / ScreenPPI;
    H = Rnd((L * f * n + R * n) / f * ScaleY_);
  }
  Integer X = 0, Y = 0, W = 0;
  PlaceStart(H, VAlign, X, Y, W);

  // Advances between lines, with the rounding difference spread over them.
  std::vector<Integer> advances(static_cast<size_t>(std::max<Integer>(n - 1, 0)),
                                Rnd(L * ScaleY_) + static_cast<Integer>(F));
  // Each gap starts as F plus the scaled spacing, and s is how far H differs from n such steps.
  // Example: n 4 and s 5: each of the three gaps gets 1, and SpreadUnits gives the last two units
  // to gaps 1 and 2.
  if (n > 1) {
    Integer s = H - n * (static_cast<Integer>(F) + Rnd(L * ScaleY_));
    Integer unit = s < 0 ? -1 : 1, units = std::abs(s);
    if (units >= n) {
      for (Integer& a : advances) a += unit * (units / (n - 1));
      units %= (n - 1);
    }
    SpreadUnits(advances, 1, n - 1, unit, std::min(units, n - 1));
  }

  // The canvas puts its brush's background mode on the DC when the brush
  // comes to it; that happens first, so that the runs stay transparent.
  Canvas->RequiredState();
  // The background mode is set after RequiredState and not before it.
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  const Extended angle = Rotation_ * M_PI / 180;
  const Extended cosA = std::cos(angle), sinA = std::sin(angle);
  for (Integer i = 0; i < n; ++i) {
    Integer flags = ObjectFlags(WrappedLines_->Objects(i));
    // Only a paragraph's first line is indented, and only for left and block alignment; its width
    // shrinks by the same amount.
    Integer indent =
        (flags & kFirstOfParagraph) && (HAlign == haLeft || HAlign == haBlock) ? Rnd(ParagraphGap_ * ScaleX_) : 0;
    TfrxHAlign align = HAlign;
    // A block paragraph's last line is not stretched: it goes left, or right when reading
    // right-to-left.
    if ((flags & kLastOfParagraph) && HAlign == haBlock) align = RTLReading_ ? haRight : haLeft;
    PaintLine(Canvas, WrappedLines_->Strings(i), X + indent, Y, W - indent, i, align);
    if (i < n - 1) {
      Integer advance = advances[static_cast<size_t>(i)];
      Y += Rnd(advance * cosA);
      X += Rnd(advance * sinA);
    }
  }
}

// Finds where the first line starts (X, Y) and how wide a line is (W) inside DeviceRect_ for the
// rotation. Right angles start at a corner with the width along an edge; other angles use the
// oblique width, the box width less s·H, divided by c. available is the room across the lines, and
// vaCenter or vaBottom move the start by half or all of available - H.
void TfrxDrawText::PlaceStart(Integer H, TfrxVAlign VAlign, Integer& X, Integer& Y, Integer& W) const {
  const Integer left = DeviceRect_.Left, top = DeviceRect_.Top, right = DeviceRect_.Right,
                bottom = DeviceRect_.Bottom;
  const Extended angle = Rotation_ * M_PI / 180;
  const Extended c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
  auto oblique = [&] { return c > 0 ? Rnd((right - left - s * H) / c) : 0; };
  Integer available = 0;
  Extended dirCos = std::cos(angle), dirSin = std::sin(angle);
  const Integer r = Rotation_;
  if (r == 0) {
    X = left, Y = top, W = right - left, available = bottom - top;
  } else if (r < 90) {
    W = oblique();
    X = left, Y = top + Rnd(W * s);
    available = H + bottom - Y - Rnd(c * H);
  } else if (r == 90) {
    X = left, Y = bottom, W = bottom - top, available = right - left;
  } else if (r < 180) {
    W = oblique();
    X = left + Rnd(c * W), Y = bottom;
    available = H + bottom - top - Rnd(c * H + s * W);
  } else if (r == 180) {
    X = right, Y = bottom, W = right - left, available = bottom - top;
  } else if (r < 270) {
    W = oblique();
    X = right, Y = bottom - Rnd(s * W);
    available = H + Y - top - Rnd(c * H);
  } else if (r == 270) {
    X = right, Y = top, W = bottom - top, available = right - left;
  } else {
    W = oblique();
    X = left + Rnd(s * H), Y = top;
    available = H + bottom - top - Rnd(s * W + c * H);
  }
  if (r % 90 != 0) {
    // Off the right angles the shift is vertical only: down for the rotations below 90 and above
    // 270, up for those in between.
    dirCos = r > 90 && r < 270 ? -1 : 1;
    dirSin = 0;
  }
  Extended room = available - H;
  if (VAlign == vaBottom) {
    Y += Rnd(room * dirCos);
    X += Rnd(room * dirSin);
  } else if (VAlign == vaCenter) {
    Y += Rnd(room / 2 * dirCos);
    X += Rnd(room / 2 * dirSin);
  }
}

void TfrxDrawText::PaintLine(TCanvas* Canvas, const std::u16string& Text, Integer X, Integer Y, Integer Length,
                             Integer Index, TfrxHAlign Align) {
  const Integer count = static_cast<Integer>(Text.size());
  if (count == 0 || Index >= Tags_.LineCount()) return;
  TfrxHTMLTags& tags = Tags_.Line(Index);
  auto* printer = dynamic_cast<TfrxPrinterCanvas*>(Canvas);
  TFont* font = Canvas->Font();
  const TFontStyles style = font->GetStyle();
  Tags_.DefStyle = style;
  RefCanvas()->Font()->SetStyle(style);
  const Extended f = static_cast<Extended>(RefPPI) / ScreenPPI;
  Integer refSpacing = Rnd(CharSpacing_ * f);
  // The spacing after the last character is not part of the reference width.
  Integer reference = MeasureLine(tags, CharWidths_, Text, false, refSpacing, RefCanvas()) - refSpacing;
  font->SetStyle(style);
  const Extended toDevice =
      printer ? GetDeviceCaps(Canvas->Handle(), LOGPIXELSX) / static_cast<Extended>(RefPPI) : ScaleX_ / f;
  // Mended: every character advances as far as on the reference layout,
  // scaled to the device and rounded from the running total, so the screen
  // spaces the letters as evenly as the page does; the device font's own
  // widths, with their rounding gathered at a few places, spaced some
  // letters apart and ran words together at small zooms.
  Extended total = 0;
  Integer placed = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    total += CharWidths_[i];
    // Example: reference widths 7, 7, 7 at toDevice 0.5 give positions 4, 7 and 10 (3.5 rounds to
    // 4, 10.5 to 10), so the advances are 4, 3 and 3.
    const Integer position = Rnd(total * toDevice);
    CharWidths_[i] = position - placed;
    placed = position;
  }
  Integer device = placed - Rnd(refSpacing * toDevice);

  Integer m = Rnd(reference * toDevice);
  Integer correction = m - device;
  const Extended angle = Rotation_ * M_PI / 180;
  const Extended cosA = std::cos(angle), sinA = std::sin(angle);
  Integer v = Length - m;
  std::vector<bool> blank;
  Integer blanks = 0;
  if (Align == haBlock) {
    blank.resize(Text.size());
    for (size_t i = 0; i < Text.size(); ++i)
      if (IsBlank(Text[i])) blank[i] = true, ++blanks;
    if (blanks == 0) Align = haLeft;
    else correction = std::abs(Length) - device;
  }
  if (Align == haRight) {
    Y -= Rnd((v + 1) * sinA);
    X += Rnd((v + 1) * cosA) - 1;
    // Unrotated bold or italic text aligned right starts one more pixel to the left.
    if ((style.Contains(fsBold) || style.Contains(fsItalic)) && Rotation_ == 0) --X;
  } else if (Align == haCenter) {
    Y -= Rnd(v / 2.0 * sinA);
    X += Rnd(v / 2.0 * cosA);
  }

  Integer unit = correction < 0 ? -1 : 1, units = std::abs(correction);
  if (Align == haBlock) {
    // Example: 7 units over 3 blanks give 3, 2 and 2.
    Integer each = units / blanks, extra = units % blanks;
    for (size_t i = 0; i < Text.size(); ++i) {
      if (!blank[i]) continue;
      CharWidths_[i] += unit * (each + (extra > 0 ? 1 : 0));
      if (extra > 0) --extra;
    }
  } else if (units < count) {
    SpreadUnits(CharWidths_, 1, count, unit, units);
  } else {
    for (Integer& w : CharWidths_) w += unit * (units / count);
    SpreadUnits(CharWidths_, 1, count, unit, units % count);
  }

  auto tagAt = [&](Integer i) -> TfrxHTMLTag* {
    return tags.Count() == 0 ? nullptr : &tags.Items(std::min(i, tags.Count() - 1));
  };
  Integer shift = 0;
  Integer j = 0;
  while (j < count) {
    TfrxHTMLTag* tag = tagAt(j);
    if (tag && !tag->SameAsPrevious) {
      // The font changes here.
      ApplyTagFont(Canvas, *tag);
      tag->SameAsPrevious = true;
    }
    if (tag) shift = Rnd(tag->BaselineShift * tag->FontSize * ScaleY_);
    Integer end = j + 1;
    while (end < count && (end >= tags.Count() || tags.Items(end).SameAsPrevious)) ++end;
    std::u16string run = Text.substr(static_cast<size_t>(j), static_cast<size_t>(end - j));
    std::vector<Integer> first;
    std::string bytes = ToUtf8(run, nullptr, &first);
    std::vector<Integer> advances(bytes.size(), 0);
    Integer sum = 0;
    Integer pending = 0;  // the first unit of a surrogate pair
    // Advances sit on each character's first byte, since the run takes them per byte. The first
    // unit of a surrogate pair has no byte of its own, so its width is carried over to the second
    // unit.
    for (Integer k = 0; k < end - j; ++k) {
      Integer a = CharWidths_[static_cast<size_t>(j + k)];
      sum += a;
      if (first[static_cast<size_t>(k)] < 0) {
        pending += a;
        continue;
      }
      advances[static_cast<size_t>(first[static_cast<size_t>(k)])] += a + pending;
      pending = 0;
    }
    // The baseline shift is applied across the direction of the line, scaled by the tag's font
    // size.
    Canvas->TextRun(X + Rnd(shift * sinA), Y + Rnd(shift * cosA), bytes, advances, static_cast<UINT>(TextOptions_),
                    &DeviceRect_, Rotation_ * 10);
    if (Rotation_ == 0) {
      X += sum;
    } else {
      Y -= Rnd(sum * sinA);
      X += Rnd(sum * cosA);
    }
    j = end;
  }
}

namespace {
std::unique_ptr<TfrxDrawText>& SharedInstance() {
  static std::unique_ptr<TfrxDrawText> instance;
  return instance;
}
}  // namespace

// Made on the first call; FinalizeDrawText frees it, and a later call makes a new one.
TfrxDrawText* SharedDrawText() {
  auto& instance = SharedInstance();
  if (!instance) instance = std::make_unique<TfrxDrawText>();
  return instance.get();
}

void FinalizeDrawText() { SharedInstance().reset(); }
