/*
 * Implements the character printer's page and its text, line and command objects, whose positions
 * and sizes are kept on a grid of frxCharWidth by frxCharHeight cells. Each setter converts a
 * value to cells with SnapX or SnapY and rounds it with NearestCells or WholeCells, depending on
 * the case; the page snaps its paper size the same way. Font styles go through SetDMPFont, which
 * fixes the typeface and size and turns the style bits into font styles. When the page's style
 * changes, the change reaches every object that follows the parent font. Objects write FontStyle
 * or Command into prepared pages only when it differs from a reference object of the same class.
 */
#include "report/frxDMPClass.h"

#include <cmath>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "report/frxAttributeText.h"
#include "report/frxRegistries.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDMPPage, TfrxReportPage)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDMPMemoView, TfrxCustomMemoView)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDMPLineView, TfrxCustomLineView)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDMPCommand, TfrxView)

VXN_PUBLISH(TfrxDMPPage) {
  using C = TfrxDMPPage;
  P.Property("FontStyle", &C::FontStyle, &C::SetFontStyle).Default(0);
}

VXN_PUBLISH(TfrxDMPMemoView) {
  using C = TfrxDMPMemoView;
  report::PublishMemo<C>(P, {"AutoWidth", "AllowExpressions", "DataField", "DataSet", "DataSetName",
                             "DisplayFormat", "ExpressionDelimiters", "FlowTo", "Frame", "HAlign", "HideZeros",
                             "Memo", "ParentFont", "RTLReading", "SuppressRepeated", "WordWrap", "VAlign"});
  P.Property("FontStyle", &C::FontStyle, &C::SetFontStyle).Stored(&C::IsFontStyleStored);
}

VXN_PUBLISH(TfrxDMPLineView) {
  using C = TfrxDMPLineView;
  P.Property("FontStyle", &C::FontStyle, &C::SetFontStyle).Stored(&C::IsFontStyleStored);
  P.Property("ParentFont", &C::ParentFont, &C::SetParentFont).Default(1);
}

VXN_PUBLISH(TfrxDMPCommand) {
  using C = TfrxDMPCommand;
  // Command is a plain field, used as both getter and setter.
  P.Property("Command", &C::Command, &C::Command);
}

// The page class is registered by name only; the three objects also go into the object registry
// with the numbers given.
void RegisterDMPClasses() {
  RegisterClasses({TfrxDMPPage::StaticClass()});
  RegisterObject(TfrxDMPMemoView::StaticClass(), nullptr, 2);
  RegisterObject(TfrxDMPLineView::StaticClass(), nullptr, 5);
  RegisterObject(TfrxDMPCommand::StaticClass(), nullptr, 53);
}

using report::Attr;

namespace {

// Whole cells: to the nearest (halves to the even cell) or cut down.
double NearestCells(double Value) { return RoundToDevice(Value); }
double WholeCells(double Value) { return std::trunc(Value); }

// Converts a value to cells, rounds it with Cells and converts it back. For example, X = 2.6 cells
// gives 3 cells with NearestCells and 2 cells with WholeCells.
double SnapX(double X, double (*Cells)(double)) { return Cells(X / frxCharWidth) * frxCharWidth; }
double SnapY(double Y, double (*Cells)(double)) { return Cells(Y / frxCharHeight) * frxCharHeight; }

// The page an object stands on, when it is a character printer's page.
TfrxDMPPage* DMPPageOf(TfrxComponent* Object) { return dynamic_cast<TfrxDMPPage*>(Object->Page()); }

// The font style bits as prepared pages write them.
std::string StyleText(TfrxDMPFontStyles Style) { return IntToStr(static_cast<Integer>(Style.Bits() & 0x1FF)); }

}  // namespace

void SetDMPFont(TFont* Font, TfrxDMPFontStyles Style) {
  // OnChange is detached for the four changes below, so listeners hear none of them. The ScopeExit
  // puts it back even if a setter throws.
  TNotifyEvent notify = Font->OnChange;
  Font->OnChange = TNotifyEvent();
  ScopeExit reattach([&] { Font->OnChange = notify; });
  Font->SetName("Courier New");
  Font->SetSize(12);
  TFontStyles styles;
  // Only bold, italic and underline become font styles; any other bits of Style change nothing
  // here.
  if (Style.Contains(fsxBold)) styles += TFontStyles{fsBold};
  if (Style.Contains(fsxItalic)) styles += TFontStyles{fsItalic};
  if (Style.Contains(fsxUnderline)) styles += TFontStyles{fsUnderline};
  Font->SetStyle(styles);
}

// ---------------------------------------------------------------------------
// TfrxDMPPage

void TfrxDMPPage::SetFontStyle(TfrxDMPFontStyles Value) {
  FontStyle_ = Value;
  SetDMPFont(Font(), Value);
  // Each object that follows the parent font gets SetParentFont(true) again; the DMP objects'
  // overrides then reread the page's style.
  for (TfrxComponent* c : AllObjects())
    if (c->ParentFont()) c->SetParentFont(true);
}

// Paper dimensions are in millimetres. They are converted to units, snapped to cells and converted
// back, so the paper is a whole number of cells.
void TfrxDMPPage::SnapPaper(double (*Cells)(double)) {
  SetPaperDimensions(SnapX(PaperWidth() * frxMmToUnits, Cells) / frxMmToUnits,
                     SnapY(PaperHeight() * frxMmToUnits, Cells) / frxMmToUnits);
}

void TfrxDMPPage::SetPaperSize(Integer Value) {
  TfrxReportPage::SetPaperSize(Value);
  // Every change of paper size ends on the nearest whole cells.
  SnapPaper(NearestCells);
}

void TfrxDMPPage::SetPaperWidth(double Value) {
  TfrxReportPage::SetPaperWidth(Value);
  SnapPaper(NearestCells);
}

void TfrxDMPPage::SetPaperHeight(double Value) {
  TfrxReportPage::SetPaperHeight(Value);
  SnapPaper(NearestCells);
}

void TfrxDMPPage::SetDefaultsFromPrinter() {
  TfrxReportPage::SetDefaultsFromPrinter();
  // Margins are one cell on every side. The printer's paper is cut down to whole cells, so for
  // positive sizes it never exceeds the printer's.
  LeftMargin = RightMargin = frxCharWidth / frxMmToUnits;
  TopMargin = BottomMargin = frxCharHeight / frxMmToUnits;
  SnapPaper(WholeCells);
}

// ---------------------------------------------------------------------------
// TfrxDMPMemoView

TfrxDMPMemoView::TfrxDMPMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {
  // An object made on a character printer's page (also one read from a
  // report file, whose style is then not written) follows the page's style.
  if (TfrxDMPPage* page = DMPPageOf(this)) FontStyle_ = page->FontStyle();
  SetDMPFont(Font(), FontStyle_);
  CharSpacing = 0;
  GapX = 0;
  GapY = 0;
  LineSpacing = 1;
}

void TfrxDMPMemoView::SetFontStyle(TfrxDMPFontStyles Value) {
  FontStyle_ = Value;
  // A style of its own stops the memo following the parent font.
  TfrxCustomMemoView::SetParentFont(false);
  SetDMPFont(Font(), Value);
}

void TfrxDMPMemoView::SetParentFont(bool Value) {
  TfrxCustomMemoView::SetParentFont(Value);
  if (!Value) return;
  // The style is taken from the page only on a character printer's page; elsewhere the memo keeps
  // its own.
  if (TfrxDMPPage* page = DMPPageOf(this)) FontStyle_ = page->FontStyle();
  // The parent's font is a typeface; this object draws in the printer's.
  SetDMPFont(Font(), FontStyle_);
}

void TfrxDMPMemoView::SetLeft(double Value) {
  // A right-aligned memo's left edge is cut down to whole cells, while other memos go to the
  // nearest cell. For example, 2.6 cells gives 2 with baRight and 3 otherwise.
  TfrxCustomMemoView::SetLeft(SnapX(Value, Align == baRight ? WholeCells : NearestCells));
}

void TfrxDMPMemoView::SetTop(double Value) { TfrxCustomMemoView::SetTop(SnapY(Value, NearestCells)); }
void TfrxDMPMemoView::SetWidth(double Value) { TfrxCustomMemoView::SetWidth(SnapX(Value, NearestCells)); }
void TfrxDMPMemoView::SetHeight(double Value) { TfrxCustomMemoView::SetHeight(SnapY(Value, NearestCells)); }

void TfrxDMPMemoView::ComputeDrawRect(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX,
                                      double AOffsetY) {
  TfrxCustomMemoView::ComputeDrawRect(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  // The draw rectangle grows by half a cell on every side and is rounded to device pixels. For
  // example, an object one cell wide covers two cell widths on the canvas.
  const double halfX = frxCharWidth / 2, halfY = frxCharHeight / 2;
  SetDrawRect(RoundToDevice((AbsLeft() - halfX) * AScaleX + AOffsetX), RoundToDevice((AbsTop() - halfY) * AScaleY + AOffsetY),
              RoundToDevice((AbsLeft() + Width() + halfX) * AScaleX + AOffsetX),
              RoundToDevice((AbsTop() + Height() + halfY) * AScaleY + AOffsetY));
}

// Measured sizes are snapped like set sizes, so objects that grow to fit stay on the grid.
double TfrxDMPMemoView::CalcHeight() { return SnapY(TfrxCustomMemoView::CalcHeight(), NearestCells); }
double TfrxDMPMemoView::CalcWidth() { return SnapX(TfrxCustomMemoView::CalcWidth(), NearestCells); }

std::string TfrxDMPMemoView::ChangedAttributes(TfrxComponent* Reference) {
  std::string s = TfrxCustomMemoView::ChangedAttributes(Reference);
  auto* r = dynamic_cast<TfrxDMPMemoView*>(Reference);
  // FontStyle is added only when it differs from a reference of this class; against any other
  // class nothing is added.
  if (r && FontStyle_ != r->FontStyle_) s += Attr("FontStyle", StyleText(FontStyle_));
  return s;
}

std::string TfrxDMPMemoView::DisplayTitle() { return frxResources()->Lookup("obDMPText"); }

// ---------------------------------------------------------------------------
// TfrxDMPLineView

TfrxDMPLineView::TfrxDMPLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {
  // A line on a character printer's page starts with the page's style.
  if (TfrxDMPPage* page = DMPPageOf(this)) FontStyle_ = page->FontStyle();
}

void TfrxDMPLineView::SetFontStyle(TfrxDMPFontStyles Value) {
  FontStyle_ = Value;
  TfrxCustomLineView::SetParentFont(false);
}

void TfrxDMPLineView::SetParentFont(bool Value) {
  TfrxCustomLineView::SetParentFont(Value);
  if (!Value) return;
  if (TfrxDMPPage* page = DMPPageOf(this)) FontStyle_ = page->FontStyle();
}

void TfrxDMPLineView::SetLeft(double Value) {
  // Lines sit on cell middles, half a cell off the grid. For example, 2.6 cells gives 2 + 0.5 =
  // 2.5 normally, 3 - 0.5 = 2.5 with baRight, and -2.6 gives -2 - 0.5 = -2.5.
  const double half = frxCharWidth / 2;
  double left;
  if (Value < 0)
    left = SnapX(Value, WholeCells) - half;
  else if (Align == baRight)
    left = SnapX(Value, NearestCells) - half;
  else
    left = SnapX(Value, WholeCells) + half;
  TfrxCustomLineView::SetLeft(left);
}

void TfrxDMPLineView::SetTop(double Value) {
  // The top is cut down to whole cells and then moved to the cell's middle; for example, 1.8 cells
  // gives 1.5.
  TfrxCustomLineView::SetTop(SnapY(Value, WholeCells) + frxCharHeight / 2);
}

void TfrxDMPLineView::SetWidth(double Value) {
  // A line stretched by baWidth is cut down to whole cells; other widths round to the nearest
  // cell.
  TfrxCustomLineView::SetWidth(SnapX(Value, Align == baWidth ? WholeCells : NearestCells));
}

std::string TfrxDMPLineView::ChangedAttributes(TfrxComponent* Reference) {
  std::string s = TfrxCustomLineView::ChangedAttributes(Reference);
  auto* r = dynamic_cast<TfrxDMPLineView*>(Reference);
  if (r && FontStyle_ != r->FontStyle_) s += Attr("FontStyle", StyleText(FontStyle_));
  return s;
}

std::string TfrxDMPLineView::DisplayTitle() { return frxResources()->Lookup("obDMPLine"); }

// ---------------------------------------------------------------------------
// TfrxDMPCommand

void TfrxDMPCommand::SetLeft(double Value) { TfrxView::SetLeft(SnapX(Value, NearestCells)); }
// Only the command's position is snapped here, to the nearest cell in both directions.
void TfrxDMPCommand::SetTop(double Value) { TfrxView::SetTop(SnapY(Value, NearestCells)); }

std::string TfrxDMPCommand::ChangedAttributes(TfrxComponent* Reference) {
  std::string s = TfrxView::ChangedAttributes(Reference);
  auto* r = dynamic_cast<TfrxDMPCommand*>(Reference);
  // The command text is added only when it differs from a reference command.
  if (r && Command != r->Command) s += Attr("Command", Command);
  return s;
}

std::string TfrxDMPCommand::DisplayTitle() { return frxResources()->Lookup("obDMPCmd"); }
