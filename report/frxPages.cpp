/*
 * Implements the two kinds of report page. A report page keeps its paper size in millimetres,
 * together with its paper code, orientation and margins. Its setters keep the component's Width
 * and Height in report units through UpdateDimensions. Colour, back picture and frame live in a
 * picture view that is made on first use, as are the column, guide and sub-band lists. A dialog
 * page owns a dialog form and copies its caption, colour, bounds and font into it. It forwards the
 * form's events to the owning report's script handlers by name, and key and close answers come
 * back through a by-reference array.
 */
#include "report/frxPages.h"

#include <cmath>
#include <utility>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ObjectHandles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "report/frxBands.h"
#include "report/frxDialogForm.h"
#include "report/frxForms.h"
#include "report/frxPictureView.h"
#include "report/frxPrinter.h"
#include "report/frxReportOptions.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPage, TfrxComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReportPage, TfrxPage)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDialogPage, TfrxPage)

VXN_PUBLISH(TfrxPage) {
  using C = TfrxPage;
  // The page font is written only when IsFontStored says so.
  P.Property("Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  P.Property("Visible", &C::Visible, &C::SetVisible).Default(1);
}

// Orientation comes before the paper and the margins, and the paper code
// after its width and height, so that reading a page back gives the page
// that was written.
VXN_PUBLISH(TfrxReportPage) {
  using C = TfrxReportPage;
  P.Property("Orientation", &C::Orientation, &C::SetOrientation).Default(poPortrait);
  P.Property("PaperWidth", &C::PaperWidth, &C::SetPaperWidth);
  P.Property("PaperHeight", &C::PaperHeight, &C::SetPaperHeight);
  // PaperSize has no default, so a page's paper code is always written.
  P.Property("PaperSize", &C::PaperSize, &C::SetPaperSize).NoDefault();
  P.Property("LeftMargin", &C::LeftMargin, &C::LeftMargin);
  P.Property("RightMargin", &C::RightMargin, &C::RightMargin);
  P.Property("TopMargin", &C::TopMargin, &C::TopMargin);
  P.Property("BottomMargin", &C::BottomMargin, &C::BottomMargin);
  P.Property("MirrorMargins", &C::MirrorMargins, &C::MirrorMargins).Default(0);
  P.Property("Columns", &C::Columns, &C::SetColumns).Default(0);
  P.Property("ColumnWidth", &C::ColumnWidth, &C::ColumnWidth);
  P.Property("ColumnPositions", &C::ColumnPositions, &C::SetColumnPositions);
  P.Property("Bin", &C::Bin, &C::Bin).Default(7);
  P.Property("BinOtherPages", &C::BinOtherPages, &C::BinOtherPages).Default(7);
  P.Property("Duplex", &C::Duplex, &C::Duplex).Default(dmNone);
  P.Property("BackPicture", &C::BackPicture, &C::SetBackPicture);
  P.Property("Color", &C::Color, &C::SetColor).Type(TypeInfoColor()).Default(clTransparent);
  P.Property("Frame", &C::Frame, &C::SetFrame);
  P.Property("DataSet", &C::DataSet, &C::SetDataSet).Stored(&C::IsDataSetStored);
  P.Property("DataSetName", &C::DataSetName, &C::SetDataSetName).Stored(&C::IsDataSetNameStored);
  P.Property("LargeDesignHeight", &C::LargeDesignHeight, &C::LargeDesignHeight).Default(0);
  P.Property("OutlineText", &C::OutlineText, &C::OutlineText);
  P.Property("PrintIfEmpty", &C::PrintIfEmpty, &C::PrintIfEmpty).Default(1);
  P.Property("PrintOnPreviousPage", &C::PrintOnPreviousPage, &C::PrintOnPreviousPage).Default(0);
  P.Property("TitleBeforeHeader", &C::TitleBeforeHeader, &C::TitleBeforeHeader).Default(1);
  P.Property("HGuides", &C::HGuides, &C::SetHGuides);
  P.Property("VGuides", &C::VGuides, &C::SetVGuides);
  P.Property("OnAfterPrint", &C::OnAfterPrint, &C::OnAfterPrint);
  P.Property("OnBeforePrint", &C::OnBeforePrint, &C::OnBeforePrint);
  P.Property("OnManualBuild", &C::OnManualBuild, &C::OnManualBuild);
}

VXN_PUBLISH(TfrxDialogPage) {
  using C = TfrxDialogPage;
  P.Property("BorderStyle", &C::BorderStyle, &C::BorderStyle).Default(bsSizeable);
  P.Property("Caption", &C::Caption, &C::SetCaption);
  P.Property("Color", &C::Color, &C::SetColor).Type(TypeInfoColor()).Default(clBtnFace);
  P.Property("Left", &C::Left, &C::SetLeft);
  P.Property("Top", &C::Top, &C::SetTop);
  P.Property("Width", &C::Width, &C::SetWidth);
  P.Property("Height", &C::Height, &C::SetHeight);
  P.Property("Position", &C::Position, &C::Position).Default(poScreenCenter);
  P.Property("WindowState", &C::WindowState, &C::WindowState).Default(wsNormal);
  P.Property("OnActivate", &C::OnActivate, &C::OnActivate);
  P.Property("OnClick", &C::OnClick, &C::OnClick);
  P.Property("OnCloseQuery", &C::OnCloseQuery, &C::OnCloseQuery);
  P.Property("OnDeactivate", &C::OnDeactivate, &C::OnDeactivate);
  P.Property("OnHide", &C::OnHide, &C::OnHide);
  P.Property("OnKeyDown", &C::OnKeyDown, &C::OnKeyDown);
  P.Property("OnKeyPress", &C::OnKeyPress, &C::OnKeyPress);
  P.Property("OnKeyUp", &C::OnKeyUp, &C::OnKeyUp);
  P.Property("OnShow", &C::OnShow, &C::OnShow);
  P.Property("OnResize", &C::OnResize, &C::OnResize);
}

// Lets the report reader create these three classes from their stored names.
void RegisterPageClasses() {
  RegisterClasses({TfrxPage::StaticClass(), TfrxReportPage::StaticClass(), TfrxDialogPage::StaticClass()});
}

namespace {

// The member, made when it is first asked for.
template <class T>
T* MadeOnFirstUse(std::unique_ptr<T>& Member) {
  // The getters are const and the members mutable, so the first read of any of these lists creates
  // it.
  if (!Member) Member = std::make_unique<T>();
  return Member.get();
}

}  // namespace

// ---------------------------------------------------------------------------
// TfrxReportPage

TfrxReportPage::TfrxReportPage(TComponent* AOwner) : TfrxPage(AOwner) { UpdateDimensions(); }

// Mended: the objects on the page go while it is still a report page: a
// subreport among them that prints this page reads the page as it goes.
TfrxReportPage::~TfrxReportPage() { Clear(); }

// Paper sizes are kept in millimetres; the component size is that value times frxMmToUnits,
// rounded to device units.
void TfrxReportPage::UpdateDimensions() {
  SetWidth(RoundToDevice(PaperWidth_ * frxMmToUnits));
  SetHeight(RoundToDevice(PaperHeight_ * frxMmToUnits));
}

void TfrxReportPage::SetPaperDimensions(double AWidth, double AHeight) {
  PaperWidth_ = AWidth;
  PaperHeight_ = AHeight;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperSize(Integer Value) {
  PaperSize_ = Value;
  Extended w = 0, h = 0;
  // Only codes below 256 are looked up in the paper table. Any other code, or one the table lacks,
  // keeps the current sides but still stores the code. For example, a table entry of 210 x 297 on
  // a landscape page gives a width of 297 and a height of 210.
  if (Value < 256 && LookupPaperSize(Value, w, h)) {
    if (Orientation_ == poLandscape) std::swap(w, h);
    PaperWidth_ = w;
    PaperHeight_ = h;
  }
  UpdateDimensions();
}

void TfrxReportPage::SetPaperWidth(double Value) {
  PaperWidth_ = Value;
  // Any width set by hand marks the page as a custom size (code 256), and SetPaperHeight does the
  // same.
  PaperSize_ = 256;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperHeight(double Value) {
  PaperHeight_ = Value;
  PaperSize_ = 256;
  UpdateDimensions();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation Value) {
  // Setting the current orientation again changes nothing but the stored value.
  if (Value != Orientation_) {
    std::swap(PaperWidth_, PaperHeight_);
    // Turning the paper also turns the margins a quarter turn. For example, margins of left 10,
    // top 20, right 30 and bottom 40 become left 20, top 30, right 40 and bottom 10 in landscape.
    // The portrait branch undoes this, so a round trip gives the first margins back.
    const double left = LeftMargin, right = RightMargin, top = TopMargin, bottom = BottomMargin;
    if (Value == poLandscape) {
      LeftMargin = top;
      RightMargin = bottom;
      TopMargin = right;
      BottomMargin = left;
    } else {
      LeftMargin = bottom;
      RightMargin = top;
      TopMargin = left;
      BottomMargin = right;
    }
    UpdateDimensions();
  }
  Orientation_ = Value;
}

void TfrxReportPage::SetColumns(Integer Value) {
  Columns_ = Value;
  // The old positions are dropped even when the new count is zero or less. In that case
  // ColumnWidth keeps its last value.
  if (ColumnPositions_) ColumnPositions_->Clear();
  if (Value <= 0) return;
  // Columns split the printable width evenly: on 210 mm paper with 10 mm side margins, 3 columns
  // are 63.33 mm wide, at text positions 0, 63.33 and 126.67.
  ColumnWidth = (PaperWidth_ - LeftMargin - RightMargin) / Value;
  for (Integer i = 0; i < Value; ++i) ColumnPositions()->Add(FloatToStr(i * ColumnWidth));
}

TStrings* TfrxReportPage::ColumnPositions() const { return MadeOnFirstUse(ColumnPositions_); }
TStrings* TfrxReportPage::HGuides() const { return MadeOnFirstUse(HGuides_); }
TStrings* TfrxReportPage::VGuides() const { return MadeOnFirstUse(VGuides_); }
TList* TfrxReportPage::SubBands() const { return MadeOnFirstUse(SubBands_); }
TList* TfrxReportPage::VSubBands() const { return MadeOnFirstUse(VSubBands_); }

TfrxPictureView* TfrxReportPage::BackgroundView() const {
  // The view has no owner, and the page's unique_ptr frees it. It starts transparent and stretches
  // the picture without keeping its aspect ratio.
  if (!Background_) {
    Background_.reset(new TfrxPictureView(nullptr));
    Background_->Color = clTransparent;
    Background_->KeepAspectRatio = false;
  }
  return Background_.get();
}

TPicture* TfrxReportPage::BackPicture() const { return BackgroundView()->Picture(); }
void TfrxReportPage::SetBackPicture(TPicture* Value) { BackgroundView()->SetPicture(Value); }
// Reading the colour of a page that has no background view gives transparent and creates no view.
TColor TfrxReportPage::Color() const { return Background_ ? Background_->Color : clTransparent; }
void TfrxReportPage::SetColor(TColor Value) { BackgroundView()->Color = Value; }
TfrxFrame* TfrxReportPage::Frame() const { return BackgroundView()->Frame(); }
void TfrxReportPage::SetFrame(TfrxFrame* Value) { BackgroundView()->SetFrame(Value); }

void TfrxReportPage::SetDefaultsFromPrinter() {
  // The margins are always reset to 10 mm. The paper fields are written directly instead of
  // through the setters, so no margin turning or code reset happens. Without a current printer,
  // the earlier paper values stay.
  LeftMargin = RightMargin = TopMargin = BottomMargin = 10;
  if (TfrxCustomPrinter* printer = frxPrinterList()->CurrentPrinter()) {
    PaperSize_ = printer->Paper;
    PaperWidth_ = printer->PaperWidth;
    PaperHeight_ = printer->PaperHeight;
    Orientation_ = printer->Orientation ? poLandscape : poPortrait;
  }
  UpdateDimensions();
}

TfrxBand* TfrxReportPage::FindBand(TClass Class) const {
  // Returns the first object that inherits from Class and is a band, or nullptr when no object
  // qualifies.
  for (TfrxComponent* c : Objects())
    if (c->InheritsFrom(Class))
      if (auto* band = dynamic_cast<TfrxBand*>(c)) return band;
  return nullptr;
}

void TfrxReportPage::DrawPageBackground(TCanvas* Canvas, double ScaleX, double ScaleY, double OffsetX,
                                        double OffsetY) {
  // The background covers only the printable area, which is the paper minus the margins. It is
  // drawn from the top-left margin corner, scaled like the rest of the page.
  TfrxPictureView* background = BackgroundView();
  background->SetWidth((PaperWidth_ - LeftMargin - RightMargin) * frxMmToUnits);
  background->SetHeight((PaperHeight_ - TopMargin - BottomMargin) * frxMmToUnits);
  background->Render(Canvas, ScaleX, ScaleY, OffsetX + LeftMargin * frxMmToUnits * ScaleX,
                      OffsetY + TopMargin * frxMmToUnits * ScaleY);
}

void TfrxReportPage::ArrangeByAlign() {
  // The page is shrunk to its printable area while the aligned objects are arranged, so that they
  // line up inside the margins. ScopeExit restores the full paper size afterwards, even if
  // arranging throws.
  const double printableWidth = (PaperWidth_ - LeftMargin - RightMargin) * frxMmToUnits;
  const double printableHeight = (PaperHeight_ - TopMargin - BottomMargin) * frxMmToUnits;
  SetWidth(printableWidth);
  SetHeight(printableHeight);
  ScopeExit restore([this] { UpdateDimensions(); });
  TfrxPage::ArrangeByAlign();
  for (TfrxComponent* c : Objects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (!band) continue;
    // Vertical bands stretch down to the printable bottom and the others across to the printable
    // right edge. Each band then arranges its own objects.
    if (band->Vertical)
      band->SetHeight(printableHeight - band->Top());
    else
      band->SetWidth(printableWidth - band->Left());
    band->ArrangeByAlign();
  }
}

std::string TfrxReportPage::DisplayTitle() { return frxResources()->Lookup("obRepPage"); }

void TfrxReportPage::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxPage::Notification(AComponent, Operation);
  // Each removed component is passed on to DataSetRemoved.
  if (Operation == opRemove) DataSetRemoved(AComponent);
}

// ---------------------------------------------------------------------------
// TfrxDialogPage

TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {
  // The window reads no form file when the report reads under the lock.
  const Integer savedTag = Tag;
  // The tag is set only while the form is being created, so its construction sees it. ScopeExit
  // puts the saved tag back, even if creating the form throws.
  TfrxReport* report = OwnerReport();
  Tag = report && report->EngineOptions()->LockedLoading ? 318 : 0;
  {
    ScopeExit restoreTag([this, savedTag] { Tag = savedTag; });
    Form_.reset(new TfrxDialogForm(this));
  }
  // The form gets keys before its controls, so the key script handlers see keys pressed in any
  // control.
  Form_->KeyPreview = true;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  // The font and colour are set only after the form exists: FontUpdated and SetColor pass them on
  // to it, and SetColor uses Form_ without a check.
  SetFont(&font);
  SetColor(clBtnFace);
}

TfrxDialogPage::~TfrxDialogPage() {
  // Objects are cleared before the form is freed, with both steps under the report lock. ScopeExit
  // releases the lock even if clearing throws.
  frxCS()->Enter();
  ScopeExit unlock([] { frxCS()->Leave(); });
  Clear();
  Form_.reset();
}

void TfrxDialogPage::SetCaption(const std::string& Value) {
  Caption_ = Value;
  Form_->SetCaption(Value);
}

void TfrxDialogPage::SetColor(TColor Value) {
  Color_ = Value;
  Form_->SetColor(Value);
}

void TfrxDialogPage::UpdateBounds() {
  // Form_ is still null before the constructor has made it, so bounds set then are not passed to a
  // window. Design positions are rounded to device pixels.
  if (Form_) Form_->SetBounds(RoundToDevice(Left()), RoundToDevice(Top()), RoundToDevice(Width()), RoundToDevice(Height()));
}

void TfrxDialogPage::SetLeft(double Value) {
  TfrxPage::SetLeft(Value);
  UpdateBounds();
}

void TfrxDialogPage::SetTop(double Value) {
  TfrxPage::SetTop(Value);
  UpdateBounds();
}

void TfrxDialogPage::SetWidth(double Value) {
  TfrxPage::SetWidth(Value);
  UpdateBounds();
}

void TfrxDialogPage::SetHeight(double Value) {
  TfrxPage::SetHeight(Value);
  UpdateBounds();
}

void TfrxDialogPage::FontUpdated() {
  TfrxPage::FontUpdated();
  if (Form_) Form_->Font()->Assign(Font());
}

TModalResult TfrxDialogPage::ModalResult() const { return Form_->ModalResult(); }
void TfrxDialogPage::SetModalResult(TModalResult Value) { Form_->SetModalResult(Value); }

void TfrxDialogPage::PrepareForm() {
  TfrxDialogForm* f = Form_.get();
  // A visible form is hidden first, so the position and window state apply when it is next shown.
  // Each form event is then routed to this page's forwarding methods.
  if (f->Visible()) f->Hide();
  f->SetPosition(Position);
  f->SetWindowState(WindowState);
  f->OnActivate = TNotifyEvent(this, &TfrxDialogPage::FormActivate);
  f->OnClick = TNotifyEvent(this, &TfrxDialogPage::FormClick);
  f->OnCloseQuery = TCloseQueryEvent(this, &TfrxDialogPage::FormCloseQuery);
  f->OnDeactivate = TNotifyEvent(this, &TfrxDialogPage::FormDeactivate);
  f->OnHide = TNotifyEvent(this, &TfrxDialogPage::FormHide);
  f->OnKeyDown = TKeyEvent(this, &TfrxDialogPage::FormKeyDown);
  f->OnKeyPress = TKeyPressEvent(this, &TfrxDialogPage::FormKeyPress);
  f->OnKeyUp = TKeyEvent(this, &TfrxDialogPage::FormKeyUp);
  f->OnShow = TNotifyEvent(this, &TfrxDialogPage::FormShow);
  f->OnResize = TNotifyEvent(this, &TfrxDialogPage::FormResize);
}

TModalResult TfrxDialogPage::ShowModal() {
  PrepareForm();
  TfrxDialogForm* f = Form_.get();
  f->SetBorderStyle(BorderStyle);
  f->SetFormStyle(fsNormal);
  // The form runs in normal style while it is modal and is set to stay on top afterwards, whatever
  // the result.
  ScopeExit stayOnTop([f] { f->SetFormStyle(fsStayOnTop); });
  return frxShowModal(f);
}

std::string TfrxDialogPage::DisplayTitle() { return frxResources()->Lookup("obDlgPage"); }

void TfrxDialogPage::RunHandler(TObject* Sender, const std::string& Handler) {
  // Handler is the script procedure's name; a page with no owning report runs nothing.
  if (TfrxReport* report = OwnerReport()) report->RunScriptHandler(Sender, Handler);
}

void TfrxDialogPage::FormActivate(TObject* Sender) { RunHandler(Sender, OnActivate); }
void TfrxDialogPage::FormClick(TObject* Sender) { RunHandler(Sender, OnClick); }
void TfrxDialogPage::FormDeactivate(TObject* Sender) { RunHandler(Sender, OnDeactivate); }
void TfrxDialogPage::FormHide(TObject* Sender) { RunHandler(Sender, OnHide); }
void TfrxDialogPage::FormResize(TObject* Sender) { RunHandler(Sender, OnResize); }

void TfrxDialogPage::FormShow(TObject* Sender) {
  // The focus-change message names the form's active control, and it is sent before the OnShow
  // script runs.
  Form_->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<win::LPARAM>(Form_->ActiveControl()));
  RunHandler(Sender, OnShow);
}

void TfrxDialogPage::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrxReport* report = OwnerReport();
  if (!report) return;
  // The script gets the sender and CanClose in an array by reference. Element 1 is read back only
  // when a handler is named; otherwise the form's answer stands.
  Variant params = VarArrayOf({VarFromObject(Sender), CanClose});
  report->RunScriptHandlerByRef(OnCloseQuery, params);
  if (!OnCloseQuery.empty()) CanClose = VarArrayGet(params, {1}).AsBoolean();
}

void TfrxDialogPage::RunKeyHandler(TObject* Sender, const std::string& Handler, Word& Key, TShiftState Shift) {
  TfrxReport* report = OwnerReport();
  if (!report) return;
  // The script gets the sender, the key code and the shift bits. When a handler is named, element
  // 1 comes back as the key, so the script may replace the key code.
  Variant params = VarArrayOf({VarFromObject(Sender), Integer{Key}, static_cast<Integer>(Shift.Bits())});
  report->RunScriptHandlerByRef(Handler, params);
  if (!Handler.empty()) Key = static_cast<Word>(VarArrayGet(params, {1}).AsInteger());
}

void TfrxDialogPage::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  RunKeyHandler(Sender, OnKeyDown, Key, Shift);
}

void TfrxDialogPage::FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  RunKeyHandler(Sender, OnKeyUp, Key, Shift);
}

void TfrxDialogPage::FormKeyPress(TObject* Sender, char32_t& Key) {
  TfrxReport* report = OwnerReport();
  if (!report) return;
  // The character goes to the script as UTF-8 text. Only the first code point of the returned text
  // is kept: "ab" gives 'a', and an empty string gives U'\0'.
  Variant params = VarArrayOf({VarFromObject(Sender), Utf8Encode(Key)});
  report->RunScriptHandlerByRef(OnKeyPress, params);
  if (OnKeyPress.empty()) return;
  const std::string text = VarToStr(VarArrayGet(params, {1}));
  size_t at = 0;
  Key = text.empty() ? U'\0' : Utf8Decode(text, at);
}
