/*
 * Report text objects: their text is fetched from data or expressions, measured, split over pages
 * and drawn. FetchData fills the memo either from a dataset field or by replacing each delimited
 * expression with its calculated and formatted value. It then applies the highlight, repeat
 * suppression and flow into FlowTo. Measuring and drawing set up the report's text drawer through
 * SetUpDrawer or SetUpWideArea inside a TDrawerUse scope. Page splitting calls BeginParts once,
 * then FitPart per piece, then TakeWholeRest. The total-pages placeholder survives expansion and
 * is filled when drawn or read.
 */
#include "report/frxMemoView.h"

#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxAttributeText.h"
#include "report/frxClass.h"
#include "report/frxDataSet.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"
#include "report/frxXML.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxCustomMemoView, TfrxStretcheable)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxMemoView, TfrxCustomMemoView)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxSysMemoView, TfrxCustomMemoView)

VXN_PUBLISH(TfrxCustomMemoView) {
  using C = TfrxCustomMemoView;
  P.Property("Cursor", &C::Cursor, &C::Cursor).Default(0);
  P.Property("TagStr", &C::TagStr, &C::TagStr);
  P.Property("URL", &C::URL, &C::URL);
}

using report::Attr;
using report::BoolText;
using report::Differs;

VXN_PUBLISH(TfrxMemoView) {
  // Each class publishes its own list of inherited properties; the system memo's list leaves out
  // data binding and expressions.
  report::PublishMemo<TfrxMemoView>(
      P, {"AllowExpressions", "AllowHTMLTags", "AutoWidth", "BrushStyle", "CharSpacing", "Clipped", "Color",
          "DataField", "DataSet", "DataSetName", "DisplayFormat", "ExpressionDelimiters", "FlowTo", "Font", "Frame",
          "GapX", "GapY", "HAlign", "HideZeros", "Highlight", "LineSpacing", "Memo", "ParagraphGap", "ParentFont",
          "Rotation", "RTLReading", "Style", "SuppressRepeated", "Underlines", "VAlign", "WordBreak", "WordWrap"});
}

VXN_PUBLISH(TfrxSysMemoView) {
  report::PublishMemo<TfrxSysMemoView>(
      P, {"AutoWidth", "BrushStyle", "CharSpacing", "Color", "DisplayFormat", "Font", "Frame", "GapX", "GapY",
          "HAlign", "HideZeros", "Highlight", "Memo", "ParentFont", "Rotation", "RTLReading", "Style",
          "SuppressRepeated", "VAlign", "WordWrap"});
}

void RegisterMemoViewClasses() {
  RegisterClasses(
      {TfrxCustomMemoView::StaticClass(), TfrxMemoView::StaticClass(), TfrxSysMemoView::StaticClass()});
}

namespace {

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The position of Needle (upper case) in Text, ignoring the letter case of
// Latin letters; npos when absent.
size_t FindIgnoringCase(const std::u16string& Text, std::u16string_view Needle) {
  // Needle must already be upper case; only Text is folded, and only for ASCII letters.
  if (Needle.size() > Text.size()) return std::u16string::npos;
  for (size_t i = 0; i + Needle.size() <= Text.size(); ++i) {
    size_t k = 0;
    while (k < Needle.size() && UpperAscii(Text[i + k]) == Needle[k]) ++k;
    if (k == Needle.size()) return i;
  }
  return std::u16string::npos;
}

constexpr std::u16string_view kTotalPagesMark = u"[TOTALPAGES#]";

// Replaces the first page-count placeholder of Text by Count.
bool FillTotalPages(std::u16string& Text, Integer Count) {
  // Only the first placeholder is replaced: "Page 1 of [TotalPages#]" with Count 5 becomes "Page 1
  // of 5".
  const size_t at = FindIgnoringCase(Text, kTotalPagesMark);
  if (at == std::u16string::npos) return false;
  Text.replace(at, kTotalPagesMark.size(), Utf8ToUtf16(IntToStr(Count)));
  return true;
}

// Comparisons of values of different kinds may raise; such values differ.
bool EqualsValue(const Variant& A, const Variant& B) {
  try {
    return VarCmpEq(A, B);
  } catch (const Exception&) {
    return false;
  }
}

// Strings and empty values are never zero, so a text "0" stays while a numeric 0 is hidden.
bool IsZeroNonText(const Variant& V) { return !VarIsStr(V) && !VarIsClear(V) && EqualsValue(V, Variant(0)); }

}  // namespace

// ---------------------------------------------------------------------------
// TfrxCustomMemoView

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner),
      Memo_(new TWideStrings) {
  FullDescription = false;
}

TfrxHighlight* TfrxCustomMemoView::Highlight() const {
  // The highlight is made on first use. FetchData tests Highlight_ itself, so a memo never asked
  // for its highlight skips the condition.
  if (!Highlight_) Highlight_ = std::make_unique<TfrxHighlight>();
  return Highlight_.get();
}

TfrxFormat* TfrxCustomMemoView::DisplayFormat() const {
  // The format is made on first use. FetchData tests DisplayFormat_ itself, so without one a bound
  // memo shows the dataset's display text.
  if (!DisplayFormat_) DisplayFormat_ = std::make_unique<TfrxFormat>();
  return DisplayFormat_.get();
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

std::u16string TfrxCustomMemoView::Text() const {
  std::u16string text = Memo_->Text();
  // A single trailing line break is dropped, so "a\r\nb\r\n" gives "a\r\nb".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

void TfrxCustomMemoView::SetStyle(const std::string& Value) {
  // The name is kept even when there is no report or no such style; a found style overwrites
  // colour, font and frame.
  Style_ = Value;
  TfrxReport* report = OwnerReport();
  if (!report) return;
  TfrxStyleItem* style = report->Styles()->FindStyle(Value);
  if (!style) return;
  Color = style->Color;
  SetFont(style->Font());
  SetFrame(style->Frame());
}

void TfrxCustomMemoView::SetFlowTo(TfrxCustomMemoView* Value) {
  FlowTo_ = Value;
  // FreeNotification makes the target report its removal, and Notification then clears FlowTo_.
  if (Value) FreeNotification(Value);
}

void TfrxCustomMemoView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxStretcheable::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FlowTo_) FlowTo_ = nullptr;
}

namespace {

// Both gaps, half the frame lines on the two sides (a line is drawn
// centred on the edge) and the shadow.
double GapTotal(double Gap, const TfrxFrame* F, TfrxFrameType Leading, TfrxFrameType Trailing) {
  // The leading side counts (Width - 1) / 2 and the trailing one Width / 2, matching how TextRect
  // insets the text.
  double gaps = Gap * 2;
  if (F->Typ.Contains(Leading)) gaps += (F->Width - 1) / 2;
  if (F->Typ.Contains(Trailing)) gaps += F->Width / 2;
  if (F->DropShadow) gaps += F->ShadowWidth;
  return gaps;
}

}  // namespace

double TfrxCustomMemoView::HorizontalGaps() const { return GapTotal(GapX, Frame(), ftLeft, ftRight); }

double TfrxCustomMemoView::VerticalGaps() const { return GapTotal(GapY, Frame(), ftTop, ftBottom); }

// ---------------------------------------------------------------------------
// Values and expressions

std::u16string TfrxCustomMemoView::FormatData(const Variant& V, TfrxFormat* Format) {
  if (VarIsClear(V)) return std::u16string();
  try {
    switch (Format->Kind) {
      case fkText:
        break;
      case fkNumeric: {
        const Extended number = V.AsDouble();
        // A format starting with "#" is a FormatFloat picture; any other is a Format pattern such
        // as "%2.2f".
        std::string text = !Format->FormatStr.empty() && Format->FormatStr[0] == '#'
                               ? FormatFloat(Format->FormatStr, number)
                               : ::Format(Format->FormatStr, {number});
        const char system = DefaultFormatSettings().DecimalSeparator;
        // Each system separator in the result becomes the format's one, e.g. "3.50" with "," gives
        // "3,50". Longer separator settings are ignored.
        if (Format->DecimalSeparator.size() == 1 && Format->DecimalSeparator[0] != system)
          for (char& c : text)
            if (c == system) c = Format->DecimalSeparator[0];
        return Utf8ToUtf16(text);
      }
      case fkDateTime:
        return Utf8ToUtf16(FormatDateTime(Format->FormatStr, VarToDateTime(V)));
      case fkBoolean: {
        // FormatStr holds "false text,true text": with "No,Yes" a true value gives "Yes". Without
        // a comma, true gives empty text and false gives the whole string.
        const size_t comma = Format->FormatStr.find(',');
        const std::string before = Format->FormatStr.substr(0, comma);
        const std::string after = comma == std::string::npos ? std::string() : Format->FormatStr.substr(comma + 1);
        return Utf8ToUtf16(VarCmpEq(V, Variant(true)) ? after : before);
      }
    }
  } catch (const Exception&) {
    // A value that does not fit its format is shown as plain text.
  }
  try {
    return VarToWideStr(V);
  } catch (const Exception&) {
    return std::u16string();
  }
}

std::u16string TfrxCustomMemoView::CalcAndFormat(const std::u16string& X) {
  std::u16string expression = X;
  TfrxFormat suffixFormat;
  TfrxFormat* format = DisplayFormat();
  const size_t mark = X.find(u" #");
  // A " #" suffix sets a format only when no ")" follows it, so a "#" inside a call's arguments
  // stays part of the expression.
  if (mark != std::u16string::npos && X.find(u')', mark + 2) == std::u16string::npos) {
    expression = X.substr(0, mark);
    std::string suffix = Utf16ToUtf8(X.substr(mark + 2));
    if (!suffix.empty()) {
      switch (suffix[0]) {
        case 'B':
        case 'b':
          suffixFormat.Kind = fkBoolean;
          break;
        case 'D':
        case 'd':
        case 'T':
        case 't':
          suffixFormat.Kind = fkDateTime;
          break;
        case 'N':
        case 'n':
          suffixFormat.Kind = fkNumeric;
          // Each "," or "-" becomes ".", and the last one seen becomes the separator to show.
          // "Price #N%2,2f" formats with "%2.2f" and shows a comma where the system uses a point.
          for (char& c : suffix)
            if (c == ',' || c == '-') {
              suffixFormat.DecimalSeparator = std::string(1, c);
              c = '.';
            }
          break;
        default:
          break;
      }
      // The first letter picks the kind; up to 255 characters after it form the format string.
      suffixFormat.FormatStr = suffix.substr(1, 255);
    }
    format = &suffixFormat;
  }

  const std::string text = Utf16ToUtf8(expression);
  // The page count is not known yet, so the expression yields its own placeholder, which
  // FillTotalPages fills later.
  if (SameText(text, "TOTALPAGES#")) {
    Value = Variant(std::string("[TotalPages#]"));
  } else {
    TfrxReport* report = OwnerReport();
    Value = report ? report->Calc(text) : Variant(Null());
  }
  if (HideZeros && IsZeroNonText(Value)) return std::u16string();
  return FormatData(Value, format);
}

// Mended: a setting with an empty part falls back to the square brackets
// instead of scanning for an empty delimiter.
void TfrxCustomMemoView::Delimiters(std::u16string& Open, std::u16string& Close) const {
  const std::string& setting = ExpressionDelimiters;
  const size_t comma = setting.find(',');
  std::string open = comma == std::string::npos ? setting : setting.substr(0, comma);
  std::string close = comma == std::string::npos ? std::string() : setting.substr(comma + 1, 255);
  // Example: "<%,%>" gives "<%" and "%>"; a setting without a comma or with an empty side gives
  // "[" and "]".
  if (open.empty() || close.empty()) {
    open = "[";
    close = "]";
  }
  Open = Utf8ToUtf16(open);
  Close = Utf8ToUtf16(close);
}

void TfrxCustomMemoView::ExpandExpressions() {
  std::u16string open, close;
  Delimiters(open, close);
  std::u16string s = Text();
  if (s.find(open) == std::u16string::npos) return;
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, open.size(), open) != 0) {
      ++i;
      continue;
    }
    Integer end = 0;
    bool closed = false;
    // ScanBrackets gets the 1-based position of the delimiter; the replace below treats End as the
    // index just past the closing delimiter.
    const std::u16string expression = ScanBrackets(s, open, close, static_cast<Integer>(i) + 1, end, &closed);
    // Mended: an opening delimiter without its closing one stays plain
    // text, and so does everything after it.
    if (!closed) break;
    const std::u16string value = CalcAndFormat(expression);
    s.replace(i, static_cast<size_t>(end) - i, value);
    // Scanning resumes after the inserted value, so a result is never expanded again, and a
    // "[TotalPages#]" result stays for FillTotalPages.
    i += value.size();
  }
  SetText(s);
}

void TfrxCustomMemoView::FetchData() {
  TfrxStretcheable::FetchData();
  TfrxReport* report = OwnerReport();
  if (IsDataBound()) {
    TfrxDataSet* ds = DataSet();
    // A blob is copied into the memo whole and leaves Value as it was.
    if (ds->IsBlobField(DataField)) {
      ds->CopyBlobTo(DataField, Memo_.get());
    } else {
      Value = ds->Value(DataField);
      // A non-text display format formats Value; otherwise the dataset supplies its own display
      // text.
      SetText(DisplayFormat_ && DisplayFormat_->Kind != fkText ? FormatData(Value, DisplayFormat_.get())
                                                              : ds->DisplayText(DataField));
      if (HideZeros && IsZeroNonText(Value)) SetText(u"");
    }
  } else if (AllowExpressions) {
    ExpandExpressions();
  }
  // Value is handed to the script before the highlight condition is evaluated.
  if (report) report->SetScriptValue(Value);

  // The highlight is reset on every fetch; a condition whose result is not a boolean leaves it
  // off.
  if (Highlight_) Highlight_->Active = false;
  if (Highlight_ && !Highlight_->Condition.empty() && report) {
    const Variant active = report->Calc(Highlight_->Condition);
    try {
      Highlight_->Active = active.AsBoolean();
    } catch (const Exception&) {
      Highlight_->Active = false;
    }
  }

  if (SuppressRepeated) {
    const Variant text(Utf16ToUtf8(Text()));
    // Only the previously shown text counts: a repeat is blanked, and any other text is stored for
    // the next comparison.
    if (VarIsStr(LastValue_) && VarToStr(LastValue_) == VarToStr(text))
      SetText(u"");
    else
      LastValue_ = text;
  }

  if (FlowTo_) {
    // This memo keeps what fits its own rectangle, and the overflow becomes the target's text. The
    // target's expressions are switched off so the flowed text is not expanded a second time.
    BeginParts();
    FitPart();
    FlowTo_->SetText(PartText_);
    FlowTo_->AllowExpressions = false;
  }
}

void TfrxCustomMemoView::RememberState() {
  TfrxStretcheable::RememberState();
  // Only unbound memos save their text; bound ones take it from the data again.
  if (!IsDataBound()) SavedText_ = Memo_->Text();
}

void TfrxCustomMemoView::RestoreState() {
  TfrxStretcheable::RestoreState();
  if (!IsDataBound()) Memo_->SetText(SavedText_);
}

std::string TfrxCustomMemoView::ContentText() {
  std::u16string text = Text();
  if (AllowExpressions) FillTotalPages(text, TotalPages);
  return Utf16ToUtf8(text);
}

// ---------------------------------------------------------------------------
// Measuring and drawing

TfrxDrawText* TfrxCustomMemoView::Drawer() {
  TfrxReport* report = OwnerReport();
  return report ? report->DrawText() : SharedDrawText();
}

TRect TfrxCustomMemoView::TextRect() const {
  const TfrxFrame* f = Frame();
  const Integer w = RoundToDevice(FrameWidth());
  const Integer gx = RoundToDevice(GapX * ScaleX()), gy = RoundToDevice(GapY * ScaleY());
  // The text area is the object's rectangle inside the scaled gaps, one pixel larger to the right
  // and bottom, then inset by the frame lines. With w 4, the left and top move by 1 and the right
  // and bottom by 2.
  TRect r{X() + gx, Y() + gy, X1() - gx + 1, Y1() - gy + 1};
  if (f->Typ.Contains(ftLeft)) r.Left += (w - 1) / 2;
  if (f->Typ.Contains(ftTop)) r.Top += (w - 1) / 2;
  if (f->Typ.Contains(ftRight)) r.Right -= w / 2;
  if (f->Typ.Contains(ftBottom)) r.Bottom -= w / 2;
  return r;
}

void TfrxCustomMemoView::SetUpDrawer(TfrxDrawText* D, TCanvas* ACanvas, double AScaleX, double AScaleY,
                                     double AOffsetX, double AOffsetY) {
  // An active highlight replaces the font and lends its colour to the memo; TDrawerUse gives the
  // colour back.
  if (HighlightShown()) {
    D->AssignFont(Highlight_->Font());
    Color = Highlight_->Color;
  } else {
    D->AssignFont(Font());
  }
  D->AssignOptions(WordWrap, AllowHTMLTags, Rotation_, Clipped, WordBreak, RTLReading);
  D->AssignSpacing(ParagraphGap, CharSpacing, LineSpacing);
  // The drawer gets both the unscaled text rectangle and the one for the canvas; the object is
  // left with the canvas one.
  ComputeDrawRect(nullptr, 1, 1, 0, 0);
  const TRect reference = TextRect();
  ComputeDrawRect(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  D->AssignBounds(reference, TextRect(), AScaleX, AScaleY);
  D->AssignText(Memo_.get());
}

void TfrxCustomMemoView::SetUpWideArea(TfrxDrawText* D) {
  D->AssignFont(HighlightShown() ? Highlight_->Font() : Font());
  D->AssignOptions(WordWrap, AllowHTMLTags, Rotation_, Clipped, WordBreak, RTLReading);
  D->AssignSpacing(ParagraphGap, CharSpacing, LineSpacing);
  // The object's own rectangle is replaced by a fixed 10000 by 10000 area, so the measured extent
  // is not limited to the object's size.
  const TRect area{0, 0, 10000, 10000};
  D->AssignBounds(area, area, 1, 1);
  D->AssignText(Memo_.get());
}

namespace {

// Holds the drawer for a scope and gives the memo its colour back at the
// end (an active highlight lends the memo its colour while it is set up).
class TDrawerUse {
 public:
  TDrawerUse(TfrxDrawText* Drawer, TColor& Color) : Drawer_(Drawer), Color_(Color), Saved_(Color) {
    Drawer_->BeginUse();
  }
  // EndUse and the colour restore run on every exit, including exceptions.
  ~TDrawerUse() {
    Drawer_->EndUse();
    Color_ = Saved_;
  }
  TDrawerUse(const TDrawerUse&) = delete;
  TDrawerUse& operator=(const TDrawerUse&) = delete;

 private:
  TfrxDrawText* Drawer_;
  TColor& Color_;
  TColor Saved_;
};

}  // namespace

double TfrxCustomMemoView::CalcHeight() {
  TfrxDrawText* d = Drawer();
  TDrawerUse use(d, Color);
  // An auto-width memo is measured in the wide area, since its width will follow the text.
  if (AutoWidth)
    SetUpWideArea(d);
  else
    SetUpDrawer(d, nullptr, 1, 1, 0, 0);
  return RoundToDevice(d->TextHeight() + VerticalGaps());
}

double TfrxCustomMemoView::CalcWidth() {
  TfrxDrawText* d = Drawer();
  TDrawerUse use(d, Color);
  SetUpWideArea(d);
  return RoundToDevice(d->TextWidth() + HorizontalGaps());
}

void TfrxCustomMemoView::BeginParts() { PartText_ = Memo_->Text(); }

// Each call lays the remaining text out in the memo's rectangle, keeps what fits in the memo and
// saves the overflow for the next call. BeginParts must run first to fill PartText_.
double TfrxCustomMemoView::FitPart() {
  TfrxDrawText* d = Drawer();
  TDrawerUse use(d, Color);
  Memo_->SetText(PartText_);
  SetUpDrawer(d, nullptr, 1, 1, 0, 0);
  PartText_ = d->TakeOverflow();
  Memo_->SetText(d->KeptText());
  const double free = d->FreeSpaceBelow();
  return free == 0 ? Height() : free;
}

void TfrxCustomMemoView::TakeWholeRest() {
  Memo_->SetText(PartText_);
  PartText_.clear();
}

void TfrxCustomMemoView::Render(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX,
                                double AOffsetY) {
  TfrxDrawText* d = Drawer();
  std::u16string designText;
  if (!IsDesigning()) {
    std::u16string text = Memo_->Text();
    // Outside the designer the placeholder is filled in the memo itself and stays filled.
    if (FillTotalPages(text, TotalPages)) Memo_->SetText(text);
  }
  // In the designer a bound memo shows what it is bound to, not its text.
  std::u16string savedText;
  const bool showBinding = IsDesigning() && IsDataBound();
  if (showBinding) {
    savedText = Memo_->Text();
    // Shows e.g. [Customers."Name"]; restoreText puts the real text back when drawing ends.
    Memo_->SetText(Utf8ToUtf16("[" + DataSet()->UserName() + ".\"" + DataField + "\"]"));
  }

  ScopeExit restoreText([&] {
    if (showBinding) Memo_->SetText(savedText);
  });
  // Declared after restoreText, so the drawer is released and the colour restored before the text
  // comes back.
  TDrawerUse use(d, Color);

  if (AutoWidth && !IsDesigning()) {
    SetUpWideArea(d);
    const double oldWidth = Width();
    const double newWidth = d->TextWidth() + HorizontalGaps();
    // The edge the alignment fixes stays put: when the width shrinks from 100 to 60, a
    // right-aligned memo moves 40 right and a centred one moves 20.
    if (HAlign == haRight)
      SetLeft(Left() + oldWidth - newWidth);
    else if (HAlign == haCenter)
      SetLeft(Left() + (oldWidth - newWidth) / 2);
    SetWidth(newWidth);
    if (Parent()) Parent()->ArrangeByAlign();
  }

  SetUpDrawer(d, ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  PaintBackground();
  PaintFrame();

  if (Underlines && Rotation_ == 0) {
    // Ruled lines exist only for unrotated text. There is one per line step scaled to the canvas,
    // drawn across the full object width down to its bottom.
    const double step = d->LineStep() * AScaleY;
    if (step > 0) {
      ACanvas->Pen()->SetStyle(psSolid);
      ACanvas->Pen()->SetColor(Frame()->Color);
      // The pen is at least one pixel wide and is set back to 1 after the lines.
      ACanvas->Pen()->SetWidth(std::max<Integer>(1, RoundToDevice(FrameWidth())));
      // Mended: the ruled lines are measured from the object's device
      // rectangle, not from its text rectangle inside the gaps.
      for (double y = Y() + step; y < Y1(); y += step) {
        ACanvas->MoveTo(X(), RoundToDevice(y));
        ACanvas->LineTo(X1(), RoundToDevice(y));
      }
      ACanvas->Pen()->SetWidth(1);
    }
  }
  d->PaintText(ACanvas, HAlign, VAlign);
}

// ---------------------------------------------------------------------------
// Descriptions

std::string TfrxCustomMemoView::ChangedAttributes(TfrxComponent* Reference) {
  // Only attributes that differ from Reference are written, except the text under "u", which
  // always is. A Reference of another class gets just the inherited ones.
  std::string s = TfrxStretcheable::ChangedAttributes(Reference);
  auto* r = dynamic_cast<TfrxCustomMemoView*>(Reference);
  if (!r) return s;
  if (AutoWidth != r->AutoWidth) s += Attr("AutoWidth", BoolText(AutoWidth));
  if (Differs(CharSpacing, r->CharSpacing)) s += Attr("CharSpacing", FloatToStr(CharSpacing));
  if (Differs(GapX, r->GapX)) s += Attr("GapX", FloatToStr(GapX));
  if (Differs(GapY, r->GapY)) s += Attr("GapY", FloatToStr(GapY));
  if (HAlign != r->HAlign) s += Attr("HAlign", GetEnumName(VxnTypeInfoOf(&HAlign), HAlign));
  if (HighlightShown() != r->HighlightShown()) s += Attr("Highlight.Active", BoolText(HighlightShown()));
  if (Differs(LineSpacing, r->LineSpacing)) s += Attr("LineSpacing", FloatToStr(LineSpacing));
  s += Attr("u", Utf16ToUtf8(Text()));
  if (Differs(ParagraphGap, r->ParagraphGap)) s += Attr("ParagraphGap", FloatToStr(ParagraphGap));
  if (Rotation_ != r->Rotation_) s += Attr("Rotation", IntToStr(Rotation_));
  if (RTLReading != r->RTLReading) s += Attr("RTLReading", BoolText(RTLReading));
  if (Underlines != r->Underlines) s += Attr("Underlines", BoolText(Underlines));
  if (VAlign != r->VAlign) s += Attr("VAlign", GetEnumName(VxnTypeInfoOf(&VAlign), VAlign));
  if (WordWrap != r->WordWrap) s += Attr("WordWrap", BoolText(WordWrap));
  return s;
}

std::string TfrxCustomMemoView::DisplayTitle() { return frxResources()->Lookup("obText"); }

std::string TfrxSysMemoView::DisplayTitle() { return frxResources()->Lookup("obSysText"); }
