/*
 * Registers the band kinds and the subreport view, publishes the properties each kind streams, and
 * implements the few behaviours bands carry themselves. Publication goes through PublishBandFlags,
 * which turns flag names declared on TfrxBand into properties, so each kind picks its own subset
 * and order between its own properties. BandKindNumber finds a band's kind from its class's
 * position in a static table. Bands whose parent is a character-grid page snap Left, Top and
 * Height to whole character cells. A data band keeps a built-in record counter sized by RowCount
 * and moves its Left with the current column, and a subreport and its page point at each other.
 */
#include "report/frxBands.h"

#include <cmath>

#include "report/frxDMPClass.h"
#include "report/frxDataSet.h"
#include "report/frxPages.h"
#include "report/frxRes.h"
#include "report/frxUtils.h"

// Each class is tied to its base here. The numbered data band kinds derive from TfrxDataBand and
// so carry its members and built-in counter. The subreport derives from TfrxView, not TfrxBand.
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxBand, TfrxReportComponent)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReportTitle, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxReportSummary, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPageHeader, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxPageFooter, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxHeader, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxFooter, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDataBand, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxMasterData, TfrxDataBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDetailData, TfrxDataBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxSubdetailData, TfrxDataBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDataBand4, TfrxDataBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDataBand5, TfrxDataBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxDataBand6, TfrxDataBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxGroupHeader, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxGroupFooter, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxChild, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxColumnHeader, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxColumnFooter, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxOverlay, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxNullBand, TfrxBand)
VXN_IMPLEMENT_CREATABLE_CLASS(TfrxSubreport, TfrxView)

namespace {

// The band properties a kind publishes, by name, in the order it lists them.
template <typename C>
void PublishBandFlags(TPublisher<C>& P, std::initializer_list<const char*> Names) {
  // Each name is compared with every branch. A name matching none publishes nothing, and the order
  // of Names is the order in which the properties are published.
  for (const char* name : Names) {
    const std::string n = name;
    // The boolean flags carry Default(0), which matches their false initial values in TfrxBand.
    // Child and OutlineText carry no default.
    if (n == "AllowSplit") P.Property("AllowSplit", &C::AllowSplit, &C::AllowSplit).Default(0);
    // Child is set through SetChild, so a child band assigned while reading also gets the free
    // notification that later clears the link.
    if (n == "Child") P.Property("Child", &C::Child, &C::SetChild);
    if (n == "KeepChild") P.Property("KeepChild", &C::KeepChild, &C::KeepChild).Default(0);
    if (n == "OutlineText") P.Property("OutlineText", &C::OutlineText, &C::OutlineText);
    if (n == "PrintChildIfInvisible")
      P.Property("PrintChildIfInvisible", &C::PrintChildIfInvisible, &C::PrintChildIfInvisible).Default(0);
    if (n == "StartNewPage") P.Property("StartNewPage", &C::StartNewPage, &C::StartNewPage).Default(0);
    if (n == "Stretched") P.Property("Stretched", &C::Stretched, &C::Stretched).Default(0);
  }
}

// The kinds that take the title's set.
template <typename C>
void PublishTitleFlags(TPublisher<C>& P) {
  // The title set is every flag except OutlineText. Report titles, summaries and child bands
  // publish it.
  PublishBandFlags(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}

// The band kind table: a band's kind is the position of its class.
const TClass* KindTable(Integer& Count) {
  // Built once, on the first call. A band's kind number is an index into this array, so inserting
  // or reordering entries renumbers the existing kinds. TfrxBand, TfrxDataBand and TfrxNullBand
  // are not in it.
  static const TClass table[] = {
      TfrxReportTitle::StaticClass(),  TfrxReportSummary::StaticClass(), TfrxPageHeader::StaticClass(),
      TfrxPageFooter::StaticClass(),   TfrxHeader::StaticClass(),        TfrxFooter::StaticClass(),
      TfrxMasterData::StaticClass(),   TfrxDetailData::StaticClass(),    TfrxSubdetailData::StaticClass(),
      TfrxDataBand4::StaticClass(),    TfrxDataBand5::StaticClass(),     TfrxDataBand6::StaticClass(),
      TfrxGroupHeader::StaticClass(),  TfrxGroupFooter::StaticClass(),   TfrxChild::StaticClass(),
      TfrxColumnHeader::StaticClass(), TfrxColumnFooter::StaticClass(),  TfrxOverlay::StaticClass()};
  // Count is an out parameter, refilled from the array size on every call.
  Count = static_cast<Integer>(std::size(table));
  return table;
}

// One character column and one line of a character-grid page, in report
// units.
constexpr double kCharWidth = 9.6;
constexpr double kCharHeight = 17;

// Value is converted to a number of steps, RoundToDevice makes that count whole, and the count is
// turned back into report units. For example, 20 on 9.6-wide columns is about 2.08 steps; a whole
// count of 2 gives 19.2.
double Snap(double Value, double Step) { return RoundToDevice(Value / Step) * Step; }

}  // namespace

// Every band streams these. Font is written only when IsFontStored agrees. ParentFont and Visible
// default to true, and Restrictions and Vertical default to 0.
VXN_PUBLISH(TfrxBand) {
  using C = TfrxBand;
  P.Property("Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  P.Property("ParentFont", &C::ParentFont, &C::SetParentFont).Default(1);
  P.Property("Left", &C::Left, &C::SetLeft);
  P.Property("Top", &C::Top, &C::SetTop);
  P.Property("Width", &C::Width, &C::SetWidth);
  P.Property("Height", &C::Height, &C::SetHeight);
  P.Property("Restrictions", &C::Restrictions, &C::Restrictions).Default(0);
  P.Property("Vertical", &C::Vertical, &C::Vertical).Default(0);
  P.Property("Visible", &C::Visible, &C::SetVisible).Default(1);
  P.Property("OnAfterCalcHeight", &C::OnAfterCalcHeight, &C::OnAfterCalcHeight);
  P.Property("OnAfterPrint", &C::OnAfterPrint, &C::OnAfterPrint);
  P.Property("OnBeforePrint", &C::OnBeforePrint, &C::OnBeforePrint);
}

VXN_PUBLISH(TfrxReportTitle) { PublishTitleFlags(P); }
VXN_PUBLISH(TfrxReportSummary) { PublishTitleFlags(P); }
VXN_PUBLISH(TfrxChild) { PublishTitleFlags(P); }

// PrintOnFirstPage is published between the two flag calls, so it lands in name order between
// PrintChildIfInvisible and Stretched.
VXN_PUBLISH(TfrxPageHeader) {
  using C = TfrxPageHeader;
  PublishBandFlags(P, {"Child", "PrintChildIfInvisible"});
  P.Property("PrintOnFirstPage", &C::PrintOnFirstPage, &C::PrintOnFirstPage).Default(1);
  PublishBandFlags(P, {"Stretched"});
}

// A page footer publishes none of TfrxBand's flags, only its two page options, which default to
// true like their initial values.
VXN_PUBLISH(TfrxPageFooter) {
  using C = TfrxPageFooter;
  P.Property("PrintOnFirstPage", &C::PrintOnFirstPage, &C::PrintOnFirstPage).Default(1);
  P.Property("PrintOnLastPage", &C::PrintOnLastPage, &C::PrintOnLastPage).Default(1);
}

// ReprintOnNewPage sits between the flag calls, so the names come out in alphabetical order.
VXN_PUBLISH(TfrxHeader) {
  using C = TfrxHeader;
  PublishBandFlags(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible"});
  P.Property("ReprintOnNewPage", &C::ReprintOnNewPage, &C::ReprintOnNewPage).Default(0);
  PublishBandFlags(P, {"StartNewPage", "Stretched"});
}

// Footers and group footers take the title set without StartNewPage.
VXN_PUBLISH(TfrxFooter) {
  PublishBandFlags(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"});
}
VXN_PUBLISH(TfrxGroupFooter) {
  PublishBandFlags(P, {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"});
}

// Condition and the two group options are interleaved with the flags. LastValue, the value the
// group last saw, is not published.
VXN_PUBLISH(TfrxGroupHeader) {
  using C = TfrxGroupHeader;
  PublishBandFlags(P, {"AllowSplit", "Child"});
  P.Property("Condition", &C::Condition, &C::Condition);
  PublishBandFlags(P, {"KeepChild"});
  P.Property("KeepTogether", &C::KeepTogether, &C::KeepTogether).Default(0);
  P.Property("ReprintOnNewPage", &C::ReprintOnNewPage, &C::ReprintOnNewPage).Default(0);
  PublishBandFlags(P, {"OutlineText", "PrintChildIfInvisible", "StartNewPage", "Stretched"});
}

// Page is set through SetPage, so a subreport read from a stream registers itself on its page as
// it is assigned.
VXN_PUBLISH(TfrxSubreport) {
  using C = TfrxSubreport;
  P.Property("Page", &C::Page, &C::SetPage);
  P.Property("PrintOnParent", &C::PrintOnParent, &C::PrintOnParent).Default(0);
}

// A column header publishes only the Stretched flag.
VXN_PUBLISH(TfrxColumnHeader) { PublishBandFlags(P, {"Stretched"}); }

VXN_PUBLISH(TfrxOverlay) {
  using C = TfrxOverlay;
  P.Property("PrintOnTop", &C::PrintOnTop, &C::PrintOnTop).Default(0);
}

// RowCount is set through SetRowCount, so a value read from a stream also sizes the built-in
// record counter. DataSet and DataSetName are written only when their Stored predicates agree.
VXN_PUBLISH(TfrxDataBand) {
  using C = TfrxDataBand;
  PublishBandFlags(P, {"AllowSplit", "Child"});
  P.Property("Columns", &C::Columns, &C::Columns).Default(0);
  P.Property("ColumnWidth", &C::ColumnWidth, &C::ColumnWidth);
  P.Property("ColumnGap", &C::ColumnGap, &C::ColumnGap);
  P.Property("DataSet", &C::DataSet, &C::SetDataSet).Stored(&C::IsDataSetStored);
  P.Property("DataSetName", &C::DataSetName, &C::SetDataSetName).Stored(&C::IsDataSetNameStored);
  P.Property("FooterAfterEach", &C::FooterAfterEach, &C::FooterAfterEach).Default(0);
  PublishBandFlags(P, {"KeepChild"});
  P.Property("KeepFooter", &C::KeepFooter, &C::KeepFooter).Default(0);
  P.Property("KeepHeader", &C::KeepHeader, &C::KeepHeader).Default(0);
  P.Property("KeepTogether", &C::KeepTogether, &C::KeepTogether).Default(0);
  PublishBandFlags(P, {"OutlineText", "PrintChildIfInvisible"});
  P.Property("PrintIfDetailEmpty", &C::PrintIfDetailEmpty, &C::PrintIfDetailEmpty).Default(0);
  P.Property("RowCount", &C::RowCount, &C::SetRowCount).Default(0);
  PublishBandFlags(P, {"StartNewPage", "Stretched"});
  P.Property("OnMasterDetail", &C::OnMasterDetail, &C::OnMasterDetail);
}

// Besides the 18 kinds in the kind table, this also registers TfrxBand, TfrxDataBand, TfrxNullBand
// and TfrxSubreport.
void RegisterBandClasses() {
  RegisterClasses({TfrxBand::StaticClass(), TfrxReportTitle::StaticClass(), TfrxReportSummary::StaticClass(),
                   TfrxPageHeader::StaticClass(), TfrxPageFooter::StaticClass(), TfrxHeader::StaticClass(),
                   TfrxFooter::StaticClass(), TfrxDataBand::StaticClass(), TfrxMasterData::StaticClass(),
                   TfrxDetailData::StaticClass(), TfrxSubdetailData::StaticClass(), TfrxDataBand4::StaticClass(),
                   TfrxDataBand5::StaticClass(), TfrxDataBand6::StaticClass(), TfrxGroupHeader::StaticClass(),
                   TfrxGroupFooter::StaticClass(), TfrxChild::StaticClass(), TfrxColumnHeader::StaticClass(),
                   TfrxColumnFooter::StaticClass(), TfrxOverlay::StaticClass(), TfrxNullBand::StaticClass(),
                   TfrxSubreport::StaticClass()});
}

// ---------------------------------------------------------------------------
// TfrxBand

TfrxBand::TfrxBand(TComponent* AOwner) : TfrxReportComponent(AOwner), EngineObjects(new TList) {}

TfrxBand::~TfrxBand() = default;

// The free notification lets Notification clear Child_ when the child band is removed. A null
// Value just clears the link.
void TfrxBand::SetChild(TfrxChild* Value) {
  Child_ = Value;
  if (Value) FreeNotification(Value);
}

void TfrxBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  // The base class handles the notice first. Then a removed child band is forgotten, so Child()
  // does not keep returning it.
  if (Operation == opRemove && AComponent == Child_) Child_ = nullptr;
}

// The loop keeps the last table entry the class inherits from. For example, a TfrxMasterData gives
// 6. A TfrxBand, TfrxDataBand or TfrxNullBand matches nothing and gives 0, the same as a report
// title.
Integer TfrxBand::BandKindNumber() const {
  Integer count = 0;
  const TClass* table = KindTable(count);
  Integer result = 0;
  for (Integer i = 0; i < count; ++i)
    if (InheritsFrom(table[i])) result = i;
  return result;
}

// Only the direct parent is checked: the band must sit on a TfrxDMPPage itself.
bool TfrxBand::OnCharacterGrid() const { return dynamic_cast<TfrxDMPPage*>(Parent()) != nullptr; }

// Left snaps to whole character columns; Top and Height snap to whole lines. Width is passed to
// the base setter unchanged.
void TfrxBand::SetLeft(double Value) {
  TfrxReportComponent::SetLeft(OnCharacterGrid() ? Snap(Value, kCharWidth) : Value);
}

void TfrxBand::SetTop(double Value) {
  TfrxReportComponent::SetTop(OnCharacterGrid() ? Snap(Value, kCharHeight) : Value);
}

void TfrxBand::SetHeight(double Value) {
  TfrxReportComponent::SetHeight(OnCharacterGrid() ? Snap(Value, kCharHeight) : Value);
}

std::string TfrxBand::DisplayTitle() { return frxResources()->Lookup("obBand"); }

// ---------------------------------------------------------------------------
// TfrxDataBand

TfrxDataBand::TfrxDataBand(TComponent* AOwner)
    : TfrxBand(AOwner), VirtualDataSet_(new TfrxUserDataSet(nullptr)) {
  // With RangeEnd set to reCount, the built-in dataset's end is given by RangeEndCount, which
  // SetRowCount keeps equal to RowCount.
  VirtualDataSet_->RangeEnd = reCount;
}

TfrxDataBand::~TfrxDataBand() = default;

void TfrxDataBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxBand::Notification(AComponent, Operation);
  // Every removal is passed to DataSetRemoved, which compares the removed component with the
  // band's dataset.
  if (Operation == opRemove) DataSetRemoved(AComponent);
}

void TfrxDataBand::SetRowCount(Integer Value) {
  RowCount_ = Value;
  VirtualDataSet_->RangeEndCount = Value;
}

void TfrxDataBand::SetCurrentColumn(Integer Value) {
  // Only values above Columns wrap back to 1. With Columns 3, asking for column 4 gives column 1.
  // With Columns 0, every positive value gives 1.
  if (Value > Columns) Value = 1;
  CurColumn_ = Value;
  // Starting a new row of columns clears the per-row bottom and counters the engine accumulates.
  if (CurColumn_ == 1) {
    MaxY = 0;
    ColumnsLine = 0;
    ColumnsTop = 0;
  }
  // Column n starts (n-1) column pitches from the left. For example, column 3 with ColumnWidth 50
  // and ColumnGap 10 gives Left 120. On a character-grid page SetLeft then snaps it.
  SetLeft((CurColumn_ - 1) * (ColumnWidth + ColumnGap));
}

std::string TfrxDataBand::DisplayTitle() { return frxResources()->Lookup("obDataBand"); }

// ---------------------------------------------------------------------------
// TfrxSubreport

TfrxSubreport::TfrxSubreport(TComponent* AOwner) : TfrxView(AOwner) {
  // A new subreport is framed on all four sides and labelled in Tahoma 8. SetFont copies the local
  // font by Assign, so the temporary may go when the constructor ends.
  Frame()->Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  SetFont(&font);
  Color = 12632256;
}

// Clears the page's back link before the subreport goes.
TfrxSubreport::~TfrxSubreport() { SetPage(nullptr); }

void TfrxSubreport::SetPage(TfrxReportPage* Value) {
  // The old page's link is cleared only if it still names this subreport, so a page another
  // subreport has since taken is left alone.
  if (Page_ && Page_->Subreport == this) Page_->Subreport = nullptr;
  Page_ = Value;
  if (!Page_) return;
  Page_->Subreport = this;
  FreeNotification(Page_);
}

void TfrxSubreport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxView::Notification(AComponent, Operation);
  // Only this side's pointer is dropped; the page being removed takes its own Subreport link with
  // it.
  if (Operation == opRemove && AComponent == Page_) Page_ = nullptr;
}

// Draws the view, then the component name 2 units inside its top-left corner on a transparent
// brush. The brush is set back to solid afterwards.
void TfrxSubreport::Render(TCanvas* ACanvas, double AScaleX, double AScaleY, double AOffsetX, double AOffsetY) {
  TfrxView::Render(ACanvas, AScaleX, AScaleY, AOffsetX, AOffsetY);
  ACanvas->Font()->Assign(Font());
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextOut(X() + 2, Y() + 2, Name());
  ACanvas->Brush()->SetStyle(bsSolid);
}

std::string TfrxSubreport::DisplayTitle() { return frxResources()->Lookup("obSubRep"); }
