/*
 * Implements a tab strip that lays its tabs out either in one scrolling row with navigator buttons
 * or in several balanced rows, and keeps track of the selected tab. A painter from the painters
 * factory, picked by Style or by the look-and-feel, supplies every metric, hit test and drawing.
 * RecalculateLayout is the one entry point for layout; outside painting it measures on a borrowed
 * memory DC. Selection runs through ChangeSelection, which asks OnTabChanging, syncs the main tab
 * and fires OnChange unless events are silenced. Mouse, keyboard, wheel and go-dialog input all
 * end in SetTabIndex or ScrollTabs. While the control loads, both layout and selection wait for
 * Loaded.
 */
#include "suite/pagecontrol/cxCustomTabControl.h"

#include <algorithm>
#include <limits>

#include "platform/forms/CustomForms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/StaticCtrls.h"
#include "platform/rtl/ComponentStreams.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "suite/foundation/cxTimer.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "suite/foundation/cxClasses.h"
#include "suite/pagecontrol/cxPCConsts.h"
#include "suite/pagecontrol/cxPCGoDialog.h"
#include "suite/pagecontrol/cxPCGeometry.h"
#include "suite/pagecontrol/cxPCImageList.h"
#include "suite/pagecontrol/cxPCPainter.h"
#include "suite/pagecontrol/cxPCPaintersFactory.h"

VXN_IMPLEMENT_CLASS(TcxTabSlants, TPersistent)
VXN_IMPLEMENT_CLASS(TcxCustomTabControl, TcxControl)

VXN_PUBLISH(TcxTabSlants) {
  P.Property("Kind", &TcxTabSlants::Kind, &TcxTabSlants::SetKind).Default(skSlant);
  // By default only the left side is slanted.
  P.Property("Positions", &TcxTabSlants::Positions, &TcxTabSlants::SetPositions)
      .Default(static_cast<int64_t>(TcxTabSlantPositions{spLeft}.Bits()));
}

VXN_PUBLISH(TcxCustomTabControl) {
  P.Property("HideTabs", &TcxCustomTabControl::HideTabs, &TcxCustomTabControl::SetHideTabs).Default(0);
  P.Property("HotTrack", &TcxCustomTabControl::HotTrack, &TcxCustomTabControl::SetHotTrack).Default(0);
  P.Property("ImageBorder", &TcxCustomTabControl::ImageBorder, &TcxCustomTabControl::SetImageBorder).Default(0);
  P.Property("Images", &TcxCustomTabControl::Images, &TcxCustomTabControl::SetImages);
  P.Property("LookAndFeel", &TcxCustomTabControl::LookAndFeel, &TcxCustomTabControl::SetLookAndFeel);
  P.Property("MaxRotatedTabWidth", &TcxCustomTabControl::GetMaxRotatedTabWidthProp,
             &TcxCustomTabControl::SetMaxRotatedTabWidth)
      .Default(0);
  P.Property("MultiLine", &TcxCustomTabControl::MultiLine, &TcxCustomTabControl::SetMultiLine).Default(0);
  P.Property("NavigatorPosition", &TcxCustomTabControl::NavigatorPosition,
             &TcxCustomTabControl::SetNavigatorPosition)
      .Default(npRightTop);
  P.Property("Options", &TcxCustomTabControl::Options, &TcxCustomTabControl::SetOptions)
      .Default(static_cast<int64_t>(cxPCDefaultOptions.Bits()));
  P.Property("OwnerDraw", &TcxCustomTabControl::OwnerDraw, &TcxCustomTabControl::SetOwnerDraw).Default(0);
  P.Property("RaggedRight", &TcxCustomTabControl::RaggedRight, &TcxCustomTabControl::SetRaggedRight).Default(0);
  P.Property("Rotate", &TcxCustomTabControl::Rotate, &TcxCustomTabControl::SetRotate).Default(0);
  P.Property("ScrollOpposite", &TcxCustomTabControl::ScrollOpposite, &TcxCustomTabControl::SetScrollOpposite)
      .Default(0);
  P.Property("ShowFrame", &TcxCustomTabControl::ShowFrame, &TcxCustomTabControl::SetShowFrame).Default(0);
  P.Property("Style", &TcxCustomTabControl::Style, &TcxCustomTabControl::SetStyle).Default(cxPCDefaultStyle);
  P.Property("TabHeight", &TcxCustomTabControl::TabHeight, &TcxCustomTabControl::SetTabHeight).Default(0);
  P.Property("TabPosition", &TcxCustomTabControl::TabPosition, &TcxCustomTabControl::SetTabPosition)
      .Default(tpTop);
  P.Property("TabSlants", &TcxCustomTabControl::TabSlants, &TcxCustomTabControl::SetTabSlants);
  P.Property("TabWidth", &TcxCustomTabControl::TabWidth, &TcxCustomTabControl::SetTabWidth).Default(0);
  // TabStop defaults to true here, matching the constructor's SetTabStop(true).
  P.Redeclare("TabStop").Default(1);
  P.Event("OnCanClose", &TcxCustomTabControl::OnCanClose);
  P.Event("OnChange", &TcxCustomTabControl::OnChange);
  P.Event("OnDrawTab", &TcxCustomTabControl::OnDrawTab);
  P.Event("OnDrawTabEx", &TcxCustomTabControl::OnDrawTabEx);
  P.Event("OnGetImageIndex", &TcxCustomTabControl::OnGetImageIndex);
}

// TcxTabSlants ------------------------------------------------------------------

void TcxTabSlants::Assign(TPersistent* Source) {
  // Copying goes through the setters, so the owner relayouts once for each value that differs.
  if (auto* slants = dynamic_cast<TcxTabSlants*>(Source)) {
    SetKind(slants->Kind());
    SetPositions(slants->Positions());
    return;
  }
  TPersistent::Assign(Source);
}

void TcxTabSlants::SetKind(TcxTabSlantKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Changed();
}

void TcxTabSlants::SetPositions(TcxTabSlantPositions Value) {
  if (Value == FPositions) return;
  FPositions = Value;
  Changed();
}

TPersistent* TcxTabSlants::GetOwner() { return FOwner; }

void TcxTabSlants::Changed() {
  // An owned object asks its control for a full relayout; an unowned one only stores the values.
  if (FOwner) FOwner->RecalculateLayout();
}

// TcxCustomTabControl -----------------------------------------------------------

namespace {

// Lends the control's canvas a memory DC while it has none (outside
// painting): the painters measure captions and theme parts on it.
class MeasuringCanvasScope {
 public:
  // Only a canvas without a device context gets one. A scope nested inside another, or one made
  // while painting, finds a handle already there and does nothing.
  explicit MeasuringCanvasScope(TcxCanvas* ACanvas) : canvas_(ACanvas ? ACanvas->Canvas : nullptr) {
    if (!canvas_ || canvas_->HandleAllocated()) return;
    dc_ = win::CreateCompatibleDC(nullptr);
    canvas_->SetHandle(dc_);
  }
  ~MeasuringCanvasScope() {
    if (!dc_) return;
    // The canvas lets go of the DC before the DC is deleted, so it never holds a deleted handle.
    canvas_->SetHandle(nullptr);
    win::DeleteDC(dc_);
  }
  MeasuringCanvasScope(const MeasuringCanvasScope&) = delete;
  MeasuringCanvasScope& operator=(const MeasuringCanvasScope&) = delete;

 private:
  TCanvas* canvas_;
  win::HDC dc_ = nullptr;
};

const TcxPCPaintersFactory& Factory() {
  static const TcxPCPaintersFactory empty;
  // Without a registered factory, a default-built empty one answers instead.
  return PaintersFactory() ? *PaintersFactory() : empty;
}

}  // namespace

TcxCustomTabControl::TcxCustomTabControl(TComponent* AOwner)
    : TcxControl(AOwner),
      FImageList(std::make_unique<TcxPCImageList>(this)),
      FTabs(std::make_unique<TcxTabs>(this)),
      FTabSlants(std::make_unique<TcxTabSlants>(this)),
      FVisibleTabList(std::make_unique<TcxVisibleTabList>(this)) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  FImageList->OnChange = TNotifyEvent(this, &TcxCustomTabControl::ImagesChanged);
  FImageList->OnFillBitmapBackground =
      TcxPCBitmapBackgroundEvent(this, &TcxCustomTabControl::FillImageBackground);
  // The painter answers every metric, the size's included.
  SetStyle(cxPCDefaultStyle);
  // SetBounds runs after SetStyle, so FPainter exists when a layout asks it for metrics.
  SetBounds(Left(), Top(), 289, 193);
  SetColor(clBtnFace);
  SetTabStop(true);
  if (!IsDesigning()) {
    FGoDialog = new TcxPCGoDialog(this);  // owned by the control as a component
    FGoDialog->OnTabChosen = TcxPCGoDialogTabChosenEvent(this, &TcxCustomTabControl::GoDialogTabChosen);
  }
}

TcxCustomTabControl::~TcxCustomTabControl() {
  FDestroying = true;
  FTabSlants.reset();
  FRepeatTimer.reset();
  delete FGoDialog;
  FGoDialog = nullptr;
  FImageList.reset();
  FTabs->Clear();
  FTabs.reset();
  // The painter is handed back to the factory rather than deleted here.
  Factory().ReleasePainter(std::move(FPainter));
  FVisibleTabList.reset();
}

// Properties.

void TcxCustomTabControl::SetHideTabs(bool Value) {
  if (Value == FHideTabs) return;
  FHideTabs = Value;
  // Hiding tabs needs no new layout, only a repaint and a realign of the children.
  Invalidate();
  RealignChildren();
}

void TcxCustomTabControl::SetHotTrack(bool Value) {
  if (Value == FHotTrack) return;
  FHotTrack = Value;
  RefreshHotTrack();
}

void TcxCustomTabControl::RelayoutIfVisibleTabs() {
  // Without visible tabs nothing is measured, so a change that only affects tab sizes is skipped.
  if (FVisibleTabList->Count() > 0) RecalculateLayout();
}

void TcxCustomTabControl::SetImageBorder(Integer Value) {
  // Negative borders are ignored, not clamped.
  if (Value < 0 || Value == FImageBorder) return;
  FImageBorder = Value;
  RelayoutIfVisibleTabs();
}

TCustomImageList* TcxCustomTabControl::Images() const { return FImageList->BaseImages(); }

void TcxCustomTabControl::SetImages(TCustomImageList* Value) { FImageList->SetBaseImages(Value); }

Integer TcxCustomTabControl::MaxRotatedTabWidth() {
  // The value is clamped on read, so after a painter with a larger minimum width is chosen, the
  // value read is at least that minimum.
  ClampMaxRotatedTabWidth();
  return FMaxRotatedTabWidth;
}

void TcxCustomTabControl::SetMaxRotatedTabWidth(Integer Value) {
  if (Value < 0) Value = 0;
  // A positive width below the painter's minimum tab width is raised to that minimum; 0 means no
  // limit. The value only matters to rotated tabs.
  if (Value > 0) Value = std::max(Value, FPainter->MinTabNormalWidth());
  if (Value == FMaxRotatedTabWidth) return;
  FMaxRotatedTabWidth = Value;
  if (FRotate) RelayoutIfVisibleTabs();
}

void TcxCustomTabControl::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  RecalculateLayout();
}

void TcxCustomTabControl::SetNavigatorPosition(TcxPCNavigatorPosition Value) {
  if (Value == FNavigatorPosition) return;
  FNavigatorPosition = Value;
  RecalculateLayout();
}

void TcxCustomTabControl::SetOptions(TcxPCOptions Value) {
  if (Value == FOptions) return;
  // changed is the symmetric difference of the old and new options. When pcoSort alone changes, no
  // layout is needed: turning on only pcoSort leaves the tabs where they are.
  const TcxPCOptions changed = (Value - FOptions) + (FOptions - Value);
  FOptions = Value;
  if (!(changed - pcoSort).Empty()) RecalculateLayout();
}

void TcxCustomTabControl::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  Invalidate();
}

void TcxCustomTabControl::SetRaggedRight(bool Value) {
  if (Value == FRaggedRight) return;
  FRaggedRight = Value;
  // Ragged rows exist only in a multi-line layout.
  if (FMultiLine) RecalculateLayout();
}

void TcxCustomTabControl::SetRotate(bool Value) {
  // The throw comes before the comparison, so asking for rotation under a painter that cannot
  // rotate always fails.
  if (Value && !PainterClass()->AllowsRotation())
    throw Exception(Format(TranslateResourceString(scxPCStyleNameError), {PainterClass()->StyleName()}));
  if (Value == FRotate) return;
  FRotate = Value;
  RecalculateLayout();
}

void TcxCustomTabControl::SetShowFrame(bool Value) {
  if (Value == FShowFrame) return;
  FShowFrame = Value;
  RecalculateLayout();
}

void TcxCustomTabControl::SetStyle(TcxPCStyleID Value) {
  // The default style id means follow the look-and-feel: the id is stored as it is, and
  // ApplyDefaultStyle picks the painter.
  if (Value == cxPCDefaultStyle) {
    FStyle = cxPCDefaultStyle;
    ApplyDefaultStyle();
    return;
  }
  if (Value == FStyle) return;
  TcxPCCustomPainterClass painterClass = Factory().FindPainterClass(Value);
  // An id with no painter class is ignored, and the old style stays.
  if (!painterClass) return;
  FStyle = Value;
  // A new id served by the same painter class keeps the current painter instance.
  if (FPainter && FPainter->PainterClass() == painterClass) return;
  Factory().ReleasePainter(std::move(FPainter));
  FPainter = Factory().GetPainterInstance(painterClass, this);
  // Rotation is dropped for a painter that cannot rotate; SetRotate(false) runs its own relayout
  // before the one below.
  if (FRotate && !painterClass->AllowsRotation()) SetRotate(false);
  FTabs->FreeTextBitmaps();
  RecalculateLayout();
  RedrawWithChildren();
}

void TcxCustomTabControl::ApplyDefaultStyle() {
  if (FStyle != cxPCDefaultStyle) return;
  TcxPCStyleID id = Factory().GetStyleIDForLookAndFeel(LookAndFeel());
  // A look-and-feel without a style of its own falls back to the factory's default for it.
  if (id == -1) id = Factory().GetDefaultStyleID(LookAndFeel());
  // The write treats 0 as "follow the look-and-feel"; pretend another style
  // is stored so that the write runs.
  FStyle = -1;
  // The ScopeExit puts the default id back after SetStyle, so Style still reads as the default
  // while the painter follows the look-and-feel.
  ScopeExit restore([this] { FStyle = cxPCDefaultStyle; });
  SetStyle(id);
}

TcxPCCustomPainterClass TcxCustomTabControl::PainterClass() const { return FPainter->PainterClass(); }

Integer TcxCustomTabControl::TabIndex() const {
  // A selection written while loading waits for the end of loading; until
  // then the read gives the tab selected before.
  if (FTabIndexStoredWhileLoading)
    return FMainVisibleIndex == -1 || FMainVisibleIndex >= FVisibleTabList->Count()
               ? -1
               : FVisibleTabList->TabIndexAt(FMainVisibleIndex);
  // Mended: read through the visible tabs as they stand now, not through the
  // main visible index of the last layout, which a change of the tabs that
  // no layout followed (no window yet) leaves naming another tab.
  const Integer main = FVisibleTabList->MainVisibleIndexFor(FTabIndex);
  return main == -1 ? -1 : FVisibleTabList->TabIndexAt(main);
}

void TcxCustomTabControl::SetTabPosition(TcxTabPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  RecalculateLayout();
}

void TcxCustomTabControl::SetTabHeight(SmallInt Value) {
  if (Value == FTabHeight) return;
  FTabHeight = Value;
  RecalculateLayout();
}

void TcxCustomTabControl::SetTabWidth(SmallInt Value) {
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  RecalculateLayout();
}

Integer TcxCustomTabControl::TabImageIndex(Integer ATabIndex) {
  Integer index = FTabs->GetTab(ATabIndex)->OwnImageIndex();
  // OnGetImageIndex may replace the tab's own index. Negatives become -1, and -1 also comes back
  // when there is no image list, its images have no size, or the index is at or past the list's
  // count.
  if (OnGetImageIndex) OnGetImageIndex(this, ATabIndex, index);
  if (index < 0) index = -1;
  TCustomImageList* images = Images();
  if (!images || images->Width() <= 0 || images->Height() <= 0 || images->Count() <= index) return -1;
  return index;
}

void TcxCustomTabControl::FillImageBackground(TBitmap* Bitmap) {
  FPainter->FillContentBitmap(Bitmap, FPainter->ContentImageRect(), FPainter->ContentVisibleIndex());
}

void TcxCustomTabControl::ImagesChanged(TObject* Sender) {
  (void)Sender;
  RecalculateLayout();
}

void TcxCustomTabControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  ApplyDefaultStyle();
  RecalculateLayout();
  // The relayout runs on every change; the children are repainted only when the native style
  // changed.
  if (AChangedValues.Contains(lfvNativeStyle)) RedrawWithChildren();
}

// Orientation.

bool TcxCustomTabControl::HasVerticalText() const {
  const bool sideways = FTabPosition == tpLeft || FTabPosition == tpRight;
  // Text is vertical when tabs sit on a side or are rotated, but not both: side tabs turned by
  // Rotate read horizontally.
  return sideways != FRotate;
}

Integer TcxCustomTabControl::TabTextRotation() const {
  if (!HasVerticalText()) return 0;
  // 0 for horizontal text, 2 with pcoTopToBottomText, 1 otherwise; UpdateImageRotation passes the
  // painted value on to the image list.
  return FOptions.Contains(pcoTopToBottomText) ? 2 : 1;
}

Integer TcxCustomTabControl::PaintedTextRotation() const {
  // Native painting draws text unturned, so it reports no rotation.
  return FPainter->IsNativePainting() ? 0 : TabTextRotation();
}

bool TcxCustomTabControl::DrawsTurnedText() const { return HasVerticalText() && !FPainter->IsNativePainting(); }

bool TcxCustomTabControl::HasUpwardSideText() const {
  return (FTabPosition == tpLeft || FTabPosition == tpRight) && !FRotate && !FOptions.Contains(pcoTopToBottomText);
}

bool TcxCustomTabControl::HasDownwardTurnedText() const {
  return (FTabPosition == tpTop || FTabPosition == tpBottom) && FRotate && FOptions.Contains(pcoTopToBottomText);
}

// Layout.

void TcxCustomTabControl::RecalculateLayout() {
  // Nothing is laid out while loading (Loaded does it), during destruction, inside a layout
  // already running, or before a window exists (CreateWnd does it). FInLayout makes any call back
  // into this method from the steps below return at once.
  if (IsLoading() || IsDestroying() || FInLayout || !WindowExists()) return;
  auto inLayout = SetForScope(FInLayout, true);
  MeasuringCanvasScope measuring(Canvas());
  ClampMaxRotatedTabWidth();
  FTabs->FreeTextBitmaps();
  CalculateLayout();
  FTabs->RepaintImages();
  UpdateImageRotation();
  RealignChildren();
  Invalidate();
  // The main tab is synced and hot tracking refreshed last, because the tab under the cursor may
  // have moved.
  FTabs->SyncMainTab();
  RefreshHotTrack();
}

void TcxCustomTabControl::UpdateImageRotation() {
  if (HasImages(this)) FImageList->SetImageRotation(PaintedTextRotation());
}

void TcxCustomTabControl::CalculateLayout() {
  const Integer visibleCount = FVisibleTabList->Count();
  FLeadingRowsRect = {};
  FTrailingRowsRect = {};
  // Indices left from a larger list are pulled back into range: the first displayed tab into
  // 0..count-1, and the hot, main and pressed indices to -1 once they pass the end.
  if (FFirstDisplayed == -1 && visibleCount > 0) FFirstDisplayed = 0;
  if (FFirstDisplayed >= visibleCount) FFirstDisplayed = visibleCount - 1;
  FLastDisplayed = FFirstDisplayed;
  if (FHotTab >= visibleCount) FHotTab = -1;
  if (FMainVisibleIndex >= visibleCount) FMainVisibleIndex = -1;
  if (FPressedTab >= visibleCount) FPressedTab = -1;
  FRowCount = 0;
  // FTabIndex counts all tabs, not only the visible ones.
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  FLeadingRowCount = 0;
  // With no visible tabs, no navigator buttons show and the tabs area is computed for none.
  if (visibleCount == 0) {
    FShownNavigatorButtons = {};
    ReleaseNavigatorMarks();
    FPainter->CalculateTabsArea({}, FTabsArea);
    return;
  }
  // Normal widths are measured again each time, which undoes any row stretching from the last
  // multi-line layout.
  CalculateTabNormalSizes();
  if (FMultiLine) {
    CalculateMultiLineLayout();
    return;
  }
  FRowCount = 1;
  // The single row sits in the leading band for top and left tabs and in the trailing band for
  // bottom and right ones.
  FLeadingRowCount = FTabPosition == tpTop || FTabPosition == tpLeft ? 1 : 0;
  FitSingleRow();
  if (HasNoRoomForTabs()) return;
  for (Integer v = FFirstDisplayed; v <= FLastDisplayed; ++v) {
    TcxTab* tab = FVisibleTabList->GetTab(v);
    tab->PlacementRow = 0;
    tab->DisplayedRow = 0;
  }
  CalculateRowThickness();
  CalculateRowBands();
}

void TcxCustomTabControl::CalculateTabNormalSizes() {
  if (FTabs->Count() == 0)
    throw Exception(std::string("TcxCustomTabControl.CalculateTabNormalSizes: ") +
                    TranslateResourceString(scxPCNoTabs));
  MeasuringCanvasScope measuring(Canvas());
  // All tabs share one height. Each width is measured per tab, over every tab in FTabs.
  FTabs->CommonTabHeight = FPainter->TabNormalHeight();
  for (Integer i = 0; i < FTabs->Count(); ++i) CalculateTabNormalWidth(FTabs->GetTab(i));
}

void TcxCustomTabControl::CalculateTabNormalWidth(TcxTab* Tab) {
  MeasuringCanvasScope measuring(Canvas());
  Tab->NormalWidth = FPainter->TabNormalWidth(Tab);
}

void TcxCustomTabControl::RecalculateRowThickness() { CalculateRowThickness(); }

void TcxCustomTabControl::SetNavigatorButtons(TcxPCNavigatorButtons Value) {
  FShownNavigatorButtons = Value;
  // The tabs area depends on which buttons are shown, so it is recomputed with them.
  FPainter->CalculateTabsArea(Value, FTabsArea);
}

TcxPCNavigatorButtons TcxCustomTabControl::NavigatorButtonsWanted() const {
  TcxPCNavigatorButtons buttons;
  if (FOptions.Contains(pcoCloseButton)) buttons += nbClose;
  // Arrows are left out only when pcoNoArrows and pcoGoDialog are both set; pcoNoArrows alone
  // keeps them.
  if (!(FOptions.Contains(pcoNoArrows) && FOptions.Contains(pcoGoDialog))) {
    buttons += nbTopLeft;
    buttons += nbBottomRight;
  }
  if (FOptions.Contains(pcoGoDialog)) buttons += nbGoDialog;
  return buttons;
}

void TcxCustomTabControl::FitSingleRow() {
  const Integer last = FVisibleTabList->Count() - 1;
  const Integer kept = FFirstDisplayed;
  // First try: every tab from the first one, with only the close button, so arrows appear only
  // when the tabs do not all fit.
  FFirstDisplayed = 0;
  TcxPCNavigatorButtons fitAttempt;
  if (FOptions.Contains(pcoCloseButton)) fitAttempt += nbClose;
  SetNavigatorButtons(fitAttempt);
  if (HasNoRoomForTabs()) return;
  // KeepGoing places every tab, even past the end, so FLastFits tells whether the whole row fits.
  PlaceRow(0, last, true);
  if (!FLastFits) {
    FFirstDisplayed = kept;
    SetNavigatorButtons(NavigatorButtonsWanted());
    if (HasNoRoomForTabs()) return;
    // Otherwise the row starts at the kept first tab and shows all wanted buttons.
    PlaceRow(FFirstDisplayed, last, false);
    if (FLastFits) {
      // When the tail fits, the first tab is walked back while the row still fits, so no empty
      // room stays after the last tab: if tabs 6 to 9 fit, 5 to 9 fit and 4 to 9 do not, the row
      // starts at 5.
      while (FFirstDisplayed > 0) {
        --FFirstDisplayed;
        PlaceRow(FFirstDisplayed, last, false);
        if (!FLastFits) {
          ++FFirstDisplayed;
          PlaceRow(FFirstDisplayed, last, false);
          break;
        }
      }
    }
  }
  // Marks on buttons that are no longer shown are dropped before button states are refreshed.
  ReleaseNavigatorMarks();
  UpdateNavigatorButtonStates();
}

void TcxCustomTabControl::PlaceRow(Integer First, Integer Last, bool KeepGoing) {
  const bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
  const Integer start = PointCoordinate(FTabsArea.RowRect.TopLeft(), vertical);
  const IntegerPair spacingPair = FPainter->TabsSpacing();
  const Integer spacing = FRotate ? spacingPair.Second : spacingPair.First;
  Integer direction;
  Integer position;
  Integer limit;
  // A backward row is laid from its far end. The limit is negated so that direction * value >
  // limit tests against the row's start, and one comparison serves both directions.
  if (TabsRunBackwards()) {
    direction = -1;
    limit = -start;
    position = start + FTabsArea.RowLength - 1;
  } else {
    direction = 1;
    position = start;
    limit = start + FTabsArea.RowLength - 1;
  }
  Integer far = position;
  for (Integer v = First; v <= Last; ++v) {
    FLastDisplayed = v;
    TcxTab* tab = FVisibleTabList->GetTab(v);
    // far is the tab's last pixel along the row; the stored position is always the tab's smaller
    // coordinate.
    far = position + direction * (tab->RowExtent() - 1);
    SetPointCoordinate(tab->Position, vertical, direction > 0 ? position : far);
    // Forward from 0, with row length 100, spacing 2 and tabs 40 long: tab 0 runs from 0 to 39,
    // tab 1 from 42 to 81, tab 2 from 84 to 123. The next position, 126, passes the limit 99, so
    // without KeepGoing placing stops.
    position = far + direction * (spacing + 1);
    if (!KeepGoing && direction * position > limit) break;
  }
  // The row fits only when the last tab placed is Last and it ends inside the limit; in the trace
  // above, tab 2 ends at 123, so it does not.
  FLastFits = direction * far <= limit && FLastDisplayed == Last;
}

void TcxCustomTabControl::CalculateRowThickness() {
  if (!FRotate) {
    // Unrotated tabs share one height, and that height is the row thickness.
    FRowThickness = FTabs->CommonTabHeight;
    return;
  }
  Integer First;
  Integer Last;
  DisplayedTabRange(this, First, Last);
  Integer widest = 0;
  for (Integer v = First; v <= Last; ++v) widest = std::max(widest, FVisibleTabList->GetTab(v)->NormalWidth);
  FRowThickness = widest;
  // The widest displayed rotated tab sets the thickness. It is cut to MaxRotatedTabWidth only when
  // that value is set, is at least the painter's minimum width, and is narrower than the widest
  // tab.
  if (FMaxRotatedTabWidth > 0 && FMaxRotatedTabWidth >= FPainter->MinTabNormalWidth() &&
      FMaxRotatedTabWidth < widest)
    FRowThickness = FMaxRotatedTabWidth;
}

void TcxCustomTabControl::CalculateRowBands() {
  const bool acrossY = FTabPosition == tpTop || FTabPosition == tpBottom;
  const IntegerPair spacingPair = FPainter->TabsSpacing();
  // Rows stack with the spacing of the other axis from the one PlaceRow uses.
  const Integer rowSpacing = FRotate ? spacingPair.First : spacingPair.Second;
  const Integer areaStart = PointCoordinate(FTabsArea.RowRect.TopLeft(), acrossY);
  const Integer areaEnd = PointCoordinate(FTabsArea.RowRect.BottomRight(), acrossY);
  const Integer boundsStart = PointCoordinate(FTabsArea.Bounds.TopLeft(), acrossY);
  const Integer boundsEnd = PointCoordinate(FTabsArea.Bounds.BottomRight(), acrossY);
  const Integer thickness = FRowThickness;

  Integer First;
  Integer Last;
  DisplayedTabRange(this, First, Last);
  for (Integer v = First; v <= Last; ++v) {
    TcxTab* tab = FVisibleTabList->GetTab(v);
    const Integer r = tab->DisplayedRow;
    Integer cross;
    // Leading rows stack from the area's start, and trailing rows stack back from its end. With
    // thickness 20, spacing 2 and 3 rows, 1 of them leading, in an area from 0 to 100: row 0 is at
    // 0, row 1 at 58 and row 2 at 80.
    if (r < FLeadingRowCount)
      cross = areaStart + r * (thickness + rowSpacing);
    else
      cross = areaEnd - (FRowCount - r) * thickness - (FRowCount - r - 1) * rowSpacing;
    SetPointCoordinate(tab->Position, acrossY, cross);
  }

  // Each band ends one spacing short of its rows, is widened by the painter's extras and is kept
  // inside the bounds; in the example above, the leading band ends at 20 plus its extra.
  Integer leadingEnd = std::min(boundsEnd, areaStart + FLeadingRowCount * (thickness + rowSpacing) - rowSpacing +
                                               FTabsArea.LeadingBandExtra);
  Integer trailingStart =
      std::max(boundsStart, areaEnd - (FRowCount - FLeadingRowCount) * (thickness + rowSpacing) + rowSpacing +
                                FTabsArea.TrailingBandExtra);
  // When both bands hold rows, BandGap keeps them apart: for top and left tabs the trailing band
  // starts later, otherwise the leading band ends earlier.
  if (FLeadingRowCount > 0 && FLeadingRowCount < FRowCount) {
    if (FTabPosition == tpTop || FTabPosition == tpLeft) {
      const Integer candidate = std::min(boundsEnd, leadingEnd + FTabsArea.BandGap);
      if (candidate > trailingStart) trailingStart = candidate;
    } else {
      const Integer candidate = std::max(boundsStart, trailingStart - FTabsArea.BandGap);
      if (candidate < leadingEnd) leadingEnd = candidate;
    }
  }
  const TRect& bounds = FTabsArea.Bounds;
  if (acrossY) {
    FLeadingRowsRect = {bounds.Left, boundsStart, bounds.Right, leadingEnd};
    FTrailingRowsRect = {bounds.Left, trailingStart, bounds.Right, boundsEnd};
  } else {
    FLeadingRowsRect = {boundsStart, bounds.Top, leadingEnd, bounds.Bottom};
    FTrailingRowsRect = {trailingStart, bounds.Top, boundsEnd, bounds.Bottom};
  }
}

void TcxCustomTabControl::ScrollTabs(TcxPCNavigatorButton Button) {
  if (FNavigatorButtonStates[Button] == nbsDisabled) return;
  Integer step = Button == nbBottomRight ? 1 : -1;
  // A backward row swaps what the buttons mean. The following layout checks the new first tab and
  // pulls it back if the tail would leave room.
  if (TabsRunBackwards()) step = -step;
  FFirstDisplayed += step;
  RecalculateLayout();
}

void TcxCustomTabControl::ScrollTabsBy(Integer Steps) {
  if (FMultiLine) return;
  // Each step is its own scroll and relayout, so once an arrow is disabled at the row's end, the
  // remaining steps do nothing.
  for (Integer i = 0; i < std::abs(Steps); ++i) ScrollTabs(Steps > 0 ? nbBottomRight : nbTopLeft);
}

void TcxCustomTabControl::ScrollSelectedIntoView(Integer VisibleIndex) {
  // A tab before the first displayed one simply becomes the first; the caller's layout does the
  // rest.
  if (VisibleIndex < FFirstDisplayed) {
    FFirstDisplayed = VisibleIndex;
    return;
  }
  // A tab already shown in full needs nothing.
  if ((VisibleIndex == FLastDisplayed && FLastFits) || VisibleIndex < FLastDisplayed) return;
  FPainter->CalculateTabsArea(FShownNavigatorButtons, FTabsArea);
  const IntegerPair spacingPair = FPainter->TabsSpacing();
  const Integer spacing = FRotate ? spacingPair.Second : spacingPair.First;
  if (HasNoRoomForTabs()) {
    FFirstDisplayed = VisibleIndex;
    return;
  }
  Integer total = FVisibleTabList->GetTab(VisibleIndex)->RowExtent();
  FFirstDisplayed = VisibleIndex;
  // Otherwise the row is filled backwards from the tab. With row length 100, spacing 2 and tabs 40
  // long, the tab alone is 40 and one more makes 82; the next would make 124, so the row starts
  // one tab before the selected one.
  while (spacing + total < FTabsArea.RowLength && FFirstDisplayed > 0) {
    --FFirstDisplayed;
    total += spacing + FVisibleTabList->GetTab(FFirstDisplayed)->RowExtent();
    if (total > FTabsArea.RowLength) {
      ++FFirstDisplayed;
      break;
    }
  }
}

void TcxCustomTabControl::ClampMaxRotatedTabWidth() {
  if (FMaxRotatedTabWidth > 0 && FPainter && FMaxRotatedTabWidth < FPainter->MinTabNormalWidth())
    FMaxRotatedTabWidth = FPainter->MinTabNormalWidth();
}

void TcxCustomTabControl::TabRowsRectOf(Integer VisibleIndex, TRect& R) const {
  // Which band a tab lies in follows from its displayed row alone.
  R = FVisibleTabList->GetTab(VisibleIndex)->DisplayedRow < FLeadingRowCount ? FLeadingRowsRect
                                                                                 : FTrailingRowsRect;
}

// Selection.

namespace {

TShiftState CurrentShiftState() {
  // Built from the live key state, where a negative GetKeyState means the key is down, for callers
  // that get no shift state, such as dialog keys and hot tracking.
  TShiftState shift;
  if (win::GetKeyState(win::VK_SHIFT) < 0) shift += ssShift;
  if (win::GetKeyState(win::VK_CONTROL) < 0) shift += ssCtrl;
  if (win::GetKeyState(win::VK_MENU) < 0) shift += ssAlt;
  if (win::GetKeyState(win::VK_LBUTTON) < 0) shift += ssLeft;
  if (win::GetKeyState(win::VK_RBUTTON) < 0) shift += ssRight;
  if (win::GetKeyState(win::VK_MBUTTON) < 0) shift += ssMiddle;
  return shift;
}

TcxPCNavigatorButton LowestButton(TcxPCNavigatorButtons Buttons) {
  // Returns the first button of the set in a fixed order; an empty set gives nbTopLeft, so callers
  // check for empty first.
  for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose})
    if (Buttons.Contains(b)) return b;
  return nbTopLeft;
}

}  // namespace

void TcxCustomTabControl::SetScrollOpposite(bool Value) {
  if (Value == FScrollOpposite) return;
  FScrollOpposite = Value;
  // Opposite scrolling only changes the order of multiple rows.
  if (!FMultiLine) return;
  if (FMainVisibleIndex != -1 && PainterClass()->BringsSelectedRowToPage()) {
    OrderRows();
    RealignChildren();
    Invalidate();
  } else {
    RealignChildren();
  }
}

bool TcxCustomTabControl::IsEventSuppressed() const { return FSilentCount > 0 || IsLoading() || IsDesigning(); }

void TcxCustomTabControl::BeginSilent(bool Add) {
  // Calls nest: each true adds one, each false removes one, and the count never drops below zero.
  if (Add)
    ++FSilentCount;
  else if (FSilentCount > 0)
    --FSilentCount;
}

bool TcxCustomTabControl::CanChangeTab(Integer NewIndex) {
  (void)NewIndex;
  bool allow = true;
  // When events are suppressed, the change stays allowed.
  if (OnTabChanging && !IsEventSuppressed()) OnTabChanging(this, allow);
  return allow;
}

void TcxCustomTabControl::TabChanged() {
  if (!IsEventSuppressed()) OnChange(this);
}

void TcxCustomTabControl::SetTabIndex(Integer Value) {
  // While loading, the value is only stored and flagged; Loaded applies it.
  if (IsLoading()) {
    FTabIndex = Value;
    FTabIndexStoredWhileLoading = true;
    return;
  }
  ChangeSelection(Value, TabIndex());
}

// Compares with the stored index rather than the value TabIndex() reads through the visible tabs.
void TcxCustomTabControl::SelectInPlaceOfHiddenTab(Integer Value) { ChangeSelection(Value, FTabIndex); }

void TcxCustomTabControl::ChangeSelection(Integer Value, Integer ACurrent) {
  // Values out of range are ignored; -1 clears the selection.
  if (Value < -1 || Value >= FTabs->Count()) return;
  if (Value != -1 && SelectionNeedsVisibleTab() && !FTabs->GetTab(Value)->Visible()) Value = -1;
  if (Value == ACurrent) {
    // Mended: where the selection must be a visible tab, the stored value
    // follows the read one too, so a hidden tab cannot come back as the
    // selection when tabs change later.
    if (SelectionNeedsVisibleTab() && FTabIndex != Value) {
      FTabIndex = Value;
      FTabs->SyncMainTab();
    }
    return;
  }
  if (!CanChangeTab(Value)) return;
  // The old selection is cleared first, including every tab's selected flag and the focused tab,
  // so afterwards only the new main tab is marked.
  FTabIndex = -1;
  FTabs->SyncMainTab();
  for (Integer i = 0; i < FTabs->Count(); ++i) FTabs->GetTab(i)->SetSelected(false);
  FTabs->SetFocusedTab(-1);
  FTabIndex = Value;
  FTabs->SyncMainTab();
  TabChanged();
  // OnChange may start destroying the control; if so, nothing more is laid out.
  if (IsDestroying()) return;
  // A single row scrolls the new main tab into view and relayouts. Multiple rows are only
  // reordered, and only when the painter brings the selected row to the page.
  if (!FMultiLine && FMainVisibleIndex != -1) ScrollSelectedIntoView(FMainVisibleIndex);
  if (FMultiLine) {
    if (PainterClass()->BringsSelectedRowToPage()) {
      OrderRows();
      RealignChildren();
      Invalidate();
    }
  } else {
    RecalculateLayout();
  }
  UpdateNavigatorButtonStates();
  RefreshHotTrack();
}

bool TcxCustomTabControl::CanCloseTab() {
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, canClose);
  return canClose;
}

void TcxCustomTabControl::CloseTab() {
  const Integer index = TabIndex();
  // Deletes the selected tab; the OnCanClose check is made in CloseMainTab.
  if (index != -1) FTabs->Delete(index);
}

bool TcxCustomTabControl::IsTabSelectable(Integer ATabIndex) {
  TcxTab* tab = FTabs->GetTab(ATabIndex);
  return tab->Visible() && tab->IsEnabledNow();
}

void TcxCustomTabControl::GoDialogTabChosen(Integer ATabIndex) { ChooseFromGoDialog(ATabIndex); }

// Window side.

TColor TcxCustomTabControl::ParentBackgroundColor() const { return Parent() ? Parent()->Color() : clBtnFace; }

void TcxCustomTabControl::RealignChildren() { Realign(); }

void TcxCustomTabControl::RedrawWithChildren() {
  if (HandleAllocated())
    win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
}

TRect TcxCustomTabControl::DisplayClientRect() {
  // While loading, the rect streamed by DefineProperties is used once its top has been read;
  // before that, the whole control is used.
  if (IsLoading()) return FStreamedRectRead ? FStreamedClientRect : TRect{0, 0, Width(), Height()};
  MeasuringCanvasScope measuring(Canvas());
  TRect r = FPainter->PageClientRect();
  // The painter's rect is normalized so that Left <= Right and Top <= Bottom.
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

void TcxCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = DisplayClientRect(); }

void TcxCustomTabControl::DefineProperties(TFiler* Filer) {
  TcxControl::DefineProperties(Filer);
  const TRect r = DisplayClientRect();
  // Each side is written from the rect computed now and read back into FStreamedClientRect; only
  // reading ClientRectTop marks the streamed rect as present.
  auto side = [&](const char* name, Integer TRect::*field, bool hasData) {
    Filer->DefineProperty(
        name,
        [this, field, name](TReader& Reader) {
          FStreamedClientRect.*field = Reader.ReadInteger();
          if (std::string(name) == "ClientRectTop") FStreamedRectRead = true;
        },
        [value = r.*field](TWriter& Writer) { Writer.WriteInteger(value); }, hasData);
  };
  // Bottom and left are written only when not zero; right and top always are.
  side("ClientRectBottom", &TRect::Bottom, r.Bottom != 0);
  side("ClientRectLeft", &TRect::Left, r.Left != 0);
  side("ClientRectRight", &TRect::Right, true);
  side("ClientRectTop", &TRect::Top, true);
}

void TcxCustomTabControl::Loaded() {
  TcxControl::Loaded();
  // The layout skipped during loading runs first, and then a selection stored while loading is
  // applied.
  RecalculateLayout();
  if (!FTabIndexStoredWhileLoading) return;
  FTabIndexStoredWhileLoading = false;
  const Integer stored = FTabIndex;
  // FTabIndex is reset so that SetTabIndex sees a change, and events are silenced so that neither
  // OnTabChanging nor OnChange fires for the stored selection.
  FTabIndex = -1;
  FTabs->SyncMainTab();
  BeginSilent(true);
  // The ScopeExit ends the silence even when SetTabIndex throws.
  ScopeExit loud([this] { BeginSilent(false); });
  SetTabIndex(stored);
}

void TcxCustomTabControl::CreateWnd() {
  TcxControl::CreateWnd();
  // The first layout has to wait for a window, so it runs here.
  RecalculateLayout();
  RealignChildren();
}

void TcxCustomTabControl::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without the redraw class styles, a resize does not invalidate the whole window; Resize
  // repaints everything only when the painter asks.
  Params.WindowClassStyle &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TcxCustomTabControl::Resize() {
  TcxControl::Resize();
  RecalculateLayout();
  RealignChildren();
  if (FPainter->RepaintsAllOnResize()) RedrawWithChildren();
}

void TcxCustomTabControl::Paint() {
  FPainter->SaveClip();
  // The clip is restored even when painting throws.
  ScopeExit restore([this] { FPainter->RestoreClip(); });
  FPainter->Paint();
}

void TcxCustomTabControl::FocusChanged() {
  TcxControl::FocusChanged();
  // Only the main tab shows focus, and only while it is shown.
  if (FMainVisibleIndex != -1 && FVisibleTabList->GetTab(FMainVisibleIndex)->IsShown())
    FPainter->InvalidateTab(FMainVisibleIndex, tckFocus);
}

void TcxCustomTabControl::NotifyFontListeners() {
  TcxControl::NotifyFontListeners();
  // The canvas takes the new font before measuring, because tab widths are measured on it.
  Canvas()->Font()->Assign(Font());
  RecalculateLayout();
}

void TcxCustomTabControl::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  // While the go dialog is open, hot tracking is left as it is.
  if (!FGoDialogShown) UpdateHotTrack({});
}

void TcxCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_GETDLGCODE:
      TcxControl::Dispatch(Message);
      // The control keeps arrow keys instead of letting them move dialog focus, so KeyDown can
      // step through tabs.
      Message.Result |= win::DLGC_WANTARROWS;
      return;
    case win::WM_PRINTCLIENT:
      // When the client area is not printed, the message counts as handled and nothing is drawn.
      if (!PrintsClientArea()) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_DESIGNHITTEST:
      TcxControl::Dispatch(Message);
      // At design time, the control takes clicks on the arrow buttons and on tabs other than the
      // selected one.
      if (IsDesignHit(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam))) Message.Result = 1;
      return;
    default: break;
  }
  TcxControl::Dispatch(Message);
}

void TcxCustomTabControl::CMDialogChar(TMessage& Message) {
  // An accelerator character that matches a selectable tab selects it and consumes the key.
  if (SelectByAccelerator(static_cast<char32_t>(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  TcxControl::CMDialogChar(Message);
}

void TcxCustomTabControl::CMDialogKey(TMessage& Message) {
  const win::HWND focus = win::GetFocus();
  // Tab keys are handled only when focus is on this control or one of its children, so Ctrl+Tab
  // also works from inside a page.
  if (HandleAllocated() && focus && (focus == Handle() || win::IsChild(Handle(), focus))) {
    Word key = static_cast<Word>(Message.WParam);
    if (HandleTabKey(key, CurrentShiftState())) {
      Message.Result = 1;
      return;
    }
  }
  TcxControl::CMDialogKey(Message);
}

void TcxCustomTabControl::CMEnabledChanged(TMessage& Message) {
  TcxControl::CMEnabledChanged(Message);
  Invalidate();
}

void TcxCustomTabControl::CMParentColorChanged(TMessage& Message) {
  TcxControl::CMParentColorChanged(Message);
  Invalidate();
}

void TcxCustomTabControl::CMMouseLeave(TMessage& Message) {
  TcxControl::CMMouseLeave(Message);
  RefreshHotTrack();
}

void TcxCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  // The inherited handler runs first; the return value is not needed here.
  HandleTabKey(Key, Shift);
}

bool TcxCustomTabControl::IsPointOverTabRow(const TPoint& P) {
  // Only single-row layouts take wheel input; the row's extent across comes from the first
  // displayed tab.
  if (FMultiLine || FFirstDisplayed == -1 || FVisibleTabList->Count() == 0) return false;
  const TRect r = FVisibleTabList->GetTab(FFirstDisplayed)->DisplayRect();
  if (FTabPosition == tpTop || FTabPosition == tpBottom) return P.Y >= r.Top && P.Y < r.Bottom;
  return P.X >= r.Left && P.X < r.Right;
}

bool TcxCustomTabControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  win::POINT cursor;
  win::GetCursorPos(&cursor);
  if (HandleAllocated() && IsPointOverTabRow(ScreenToClient({cursor.x, cursor.y}))) {
    // The wheel counts whole notches, at least one: a delta of -240 scrolls two tabs forward, and
    // a small delta such as 40 still scrolls one back.
    const Integer notches = std::max<Integer>(1, std::abs(WheelDelta) / win::WHEEL_DELTA);
    ScrollTabsBy(WheelDelta < 0 ? notches : -notches);
    return true;
  }
  return TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TcxCustomTabControl::IsDesignHit(Integer X, Integer Y) {
  TcxPCNavigatorButton button;
  // Of the navigator buttons, only the arrows count as design hits.
  if (NavigatorButtonUnder(X, Y, button)) return button == nbTopLeft || button == nbBottomRight;
  const Integer v = TabAtPoint(X, Y);
  return v != -1 && v != FMainVisibleIndex;
}

// Navigator buttons, hot tracking and mouse.

Integer TcxCustomTabControl::TabAtPoint(Integer X, Integer Y) {
  MeasuringCanvasScope measuring(Canvas());
  Integer first;
  Integer last;
  DisplayedTabRange(this, first, last);
  for (Integer v = first; v <= last; ++v) {
    const TRect r = FVisibleTabList->GetTab(v)->VisibleRect();
    // A cheap rectangle test comes before the painter's exact shape test.
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom && FPainter->IsPointInTab(v, X, Y)) return v;
  }
  return -1;
}

bool TcxCustomTabControl::NavigatorButtonUnder(Integer X, Integer Y, TcxPCNavigatorButton& Button) {
  // The painter may report a button that is not shown; it counts only when it is shown.
  return !FShownNavigatorButtons.Empty() && FPainter->NavigatorButtonAt(X, Y, Button) &&
         FShownNavigatorButtons.Contains(Button);
}

bool TcxCustomTabControl::IsNavigatorButtonUsable(TcxPCNavigatorButton Button) const {
  // Which arrow moves forward depends on whether tabs run backwards.
  const TcxPCNavigatorButton forward = TabsRunBackwards() ? nbTopLeft : nbBottomRight;
  switch (Button) {
    case nbTopLeft:
    case nbBottomRight:
      // The forward arrow is disabled once the last visible tab is displayed and either fits or is
      // the only tab shown. For example, with 5 tabs, the first displayed being 3 and tab 4
      // fitting, it is disabled.
      if (Button == forward)
        return !(FLastDisplayed == FVisibleTabList->Count() - 1 &&
                 (FLastFits || FFirstDisplayed == FLastDisplayed));
      return FFirstDisplayed > 0;
    case nbClose: return FMainVisibleIndex != -1;
    case nbGoDialog: return true;
  }
  return true;
}

void TcxCustomTabControl::UpdateNavigatorButtonState(TcxPCNavigatorButton Button) {
  if (!FShownNavigatorButtons.Contains(Button)) return;
  const Integer old = FNavigatorButtonStates[Button];
  Integer state = old;
  if (!IsNavigatorButtonUsable(Button))
    state = nbsDisabled;
  else if (old == nbsDisabled)
    state = nbsNormal;
  if (state == old) return;
  // A disabled button drops all hot and pressed marks, which also ends a held arrow's repeat at
  // the row's end.
  if (state == nbsDisabled) {
    FHotNavigatorButtons = {};
    FPressedNavigatorButtons = {};
  }
  FNavigatorButtonStates[Button] = state;
  FPainter->InvalidateNavigatorButton(Button, old);
  RefreshHotTrack();
}

void TcxCustomTabControl::UpdateNavigatorButtonStates() {
  for (TcxPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbClose}) UpdateNavigatorButtonState(b);
}

void TcxCustomTabControl::ReleaseNavigatorMarks() {
  // A hot or pressed mark on a button that is no longer shown is reset to normal, so the button
  // does not come back marked.
  if (!FHotNavigatorButtons.Empty() && !FShownNavigatorButtons.Contains(LowestButton(FHotNavigatorButtons))) {
    FNavigatorButtonStates[LowestButton(FHotNavigatorButtons)] = nbsNormal;
    FHotNavigatorButtons = {};
  }
  if (!FPressedNavigatorButtons.Empty() &&
      !FShownNavigatorButtons.Contains(LowestButton(FPressedNavigatorButtons))) {
    FNavigatorButtonStates[LowestButton(FPressedNavigatorButtons)] = nbsNormal;
    FPressedNavigatorButtons = {};
  }
}

void TcxCustomTabControl::RepaintNavigatorButton(TcxPCNavigatorButton Button, Integer NewState) {
  const Integer old = FNavigatorButtonStates[Button];
  FNavigatorButtonStates[Button] = NewState;
  FPainter->InvalidateNavigatorButton(Button, old);
}

void TcxCustomTabControl::SetHotNavigatorButtons(TcxPCNavigatorButtons Value) {
  if (!FHotNavigatorButtons.Empty()) RepaintNavigatorButton(LowestButton(FHotNavigatorButtons), nbsNormal);
  FHotNavigatorButtons = Value;
  if (!Value.Empty()) RepaintNavigatorButton(LowestButton(Value), nbsHot);
}

void TcxCustomTabControl::UpdateHotTrack(TShiftState Shift) {
  // Nothing is tracked before a window exists, while loading, designing or destroying, or while
  // the go dialog is open.
  if (IsLoading() || IsDestroying() || IsDesigning() || !WindowExists() || FGoDialogShown) return;
  win::POINT cursor;
  win::GetCursorPos(&cursor);
  const TPoint p = ScreenToClient({cursor.x, cursor.y});
  TcxPCNavigatorButtons hot;
  Integer hotTab = FHotTab;
  // Native painting hot-tracks even with HotTrack off.
  if (!(FHotTrack || FPainter->IsNativePainting()) || !Enabled()) {
    hotTab = -1;
  } else {
    TcxPCNavigatorButton button;
    const Integer state = NavigatorButtonUnder(p.X, p.Y, button) ? FNavigatorButtonStates[button] : -1;
    // A navigator button under the cursor becomes hot unless the left button is down or the
    // navigator button is pressed or disabled; in that case no tab is hot.
    if (!Shift.Contains(ssLeft) && state != -1 && state != nbsPressed && state != nbsDisabled) {
      hot = {button};
      hotTab = -1;
    } else if (!(Shift.Contains(ssLeft) && PainterClass()->IsButtonStyle())) {
      hotTab = TabAtPoint(p.X, p.Y);
      if (hotTab != -1 && !FVisibleTabList->GetTab(hotTab)->Enabled()) hotTab = -1;
    }
  }
  if (hot != FHotNavigatorButtons) SetHotNavigatorButtons(hot);
  FTabs->SetHotTab(hotTab);
}

void TcxCustomTabControl::RefreshHotTrack() { UpdateHotTrack(CurrentShiftState()); }

void TcxCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The link shows whether the inherited handler, which runs user events, freed the control; if
  // link->Ref is cleared, nothing more is touched.
  TcxObjectLink* link = AddObjectLink(this);
  ScopeExit unlink([link] { RemoveObjectLink(link); });
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!link->Ref) return;
  // At design time any mouse button reaches tabs and navigator buttons; at run time only the left
  // one does, and only while tabs are shown.
  if (!IsDesigning() && (FHideTabs || Button != mbLeft)) return;
  UpdateHotTrack(Shift);
  TcxPCNavigatorButton button;
  if (NavigatorButtonUnder(X, Y, button)) {
    PressNavigatorButton(button);
    return;
  }
  const Integer v = TabAtPoint(X, Y);
  if (v != -1) PressTab(v, Shift);
}

void TcxCustomTabControl::PressNavigatorButton(TcxPCNavigatorButton Button) {
  const Integer state = FNavigatorButtonStates[Button];
  if (state == nbsPressed || state == nbsDisabled) return;
  FPressedNavigatorButtons = {Button};
  RepaintNavigatorButton(Button, nbsPressed);
  // Only the arrows act on press; close and go dialog wait for the release.
  if (Button != nbTopLeft && Button != nbBottomRight) return;
  ScrollTabs(Button);
  // The repeat starts only if the scroll left the button pressed; reaching the row's end disables
  // the button and clears the press.
  if (FPressedNavigatorButtons == TcxPCNavigatorButtons{Button}) StartNavigatorRepeat();
}

void TcxCustomTabControl::StartNavigatorRepeat() {
  if (!FRepeatTimer) {
    FRepeatTimer = std::make_unique<TcxTimer>(nullptr);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomTabControl::NavigatorRepeatTick));
  }
  FRepeatTimer->SetEnabled(false);
  // The first repeat waits 300; NavigatorRepeatTick sets 150 for the ones after it.
  FRepeatTimer->SetInterval(300);
  FRepeatTimer->SetEnabled(true);
}

void TcxCustomTabControl::StopNavigatorRepeat() {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TcxCustomTabControl::NavigatorRepeatTick(TObject* Sender) {
  (void)Sender;
  FRepeatTimer->SetInterval(150);
  if (!FPressedNavigatorButtons.Empty()) ScrollTabs(LowestButton(FPressedNavigatorButtons));
  // The repeat stops once the press has been cleared, by a disabled button or by the mouse leaving
  // it.
  if (FPressedNavigatorButtons.Empty()) StopNavigatorRepeat();
}

void TcxCustomTabControl::PressTab(Integer VisibleIndex, TShiftState Shift) {
  if (!IsDesigning() && !FVisibleTabList->GetTab(VisibleIndex)->IsEnabledNow()) return;
  // Button-style tabs are only drawn pressed here and are selected on release over the same tab;
  // other styles select at once.
  if (PainterClass()->IsButtonStyle() && !IsDesigning()) {
    FPressedTab = VisibleIndex;
    FTabs->TabChanged(VisibleIndex, tckPressed);
    return;
  }
  ClickTab(VisibleIndex, Shift.Contains(ssCtrl));
}

void TcxCustomTabControl::ClickTab(Integer VisibleIndex, bool Toggle) {
  TcxTab* tab = FVisibleTabList->GetTab(VisibleIndex);
  // Ctrl-click on a painter that allows multi-select toggles a tab's selected flag; on the main
  // tab it clears the selection instead.
  if (FMultiSelect && PainterClass()->AllowsMultiSelect() && Toggle) {
    if (tab->IsMainTab())
      SetTabIndex(-1);
    else
      tab->SetSelected(!tab->Selected());
    return;
  }
  SetTabIndex(tab->Index());
  // The designer is told of the change unless the control is loading.
  if (!IsLoading()) MarkDesignerModified();
}

void TcxCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (FHideTabs || FGoDialogShown) return;
  TcxPCNavigatorButton button;
  if (!FPressedNavigatorButtons.Empty()) {
    const TcxPCNavigatorButton pressed = LowestButton(FPressedNavigatorButtons);
    // Moving off a pressed navigator button cancels the press and its repeat; moving back does not
    // restore them.
    if (!NavigatorButtonUnder(X, Y, button) || button != pressed) {
      StopNavigatorRepeat();
      FPressedNavigatorButtons = {};
      RepaintNavigatorButton(pressed, nbsNormal);
    }
  }
  // Moving off a pressed button-style tab cancels its press the same way, so a later release does
  // not click it.
  if (FPressedTab != -1 && TabAtPoint(X, Y) != FPressedTab) {
    const Integer old = FPressedTab;
    FPressedTab = -1;
    FTabs->TabChanged(old, tckPressed);
  }
  UpdateHotTrack(Shift);
}

void TcxCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxObjectLink* link = AddObjectLink(this);
  ScopeExit unlink([link] { RemoveObjectLink(link); });
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!link->Ref) return;
  // Any left release stops the repeat, even when the rest of the handler returns early.
  if (Button == mbLeft) StopNavigatorRepeat();
  if (FHideTabs || Button != mbLeft || FGoDialogShown) return;
  TcxPCNavigatorButton button;
  if (NavigatorButtonUnder(X, Y, button)) {
    if (FNavigatorButtonStates[button] == nbsDisabled) return;
    const bool wasPressed = FPressedNavigatorButtons.Contains(button);
    // The go dialog opens only on a release over its own pressed button.
    if (!IsDesigning() && button == nbGoDialog && wasPressed) {
      ShowGoDialog();
      return;
    }
    // Closing waits until the button is repainted and hot tracking is updated, because closing may
    // delete the main tab.
    const bool closeDue = !IsDesigning() && button == nbClose && wasPressed;
    if (wasPressed) {
      FPressedNavigatorButtons = {};
      RepaintNavigatorButton(button, nbsNormal);
    }
    UpdateHotTrack(Shift);
    if (closeDue) CloseMainTab();
    return;
  }
  const Integer v = TabAtPoint(X, Y);
  // Outside design, an enabled button-style tab is clicked only when the release is over the tab
  // that was pressed.
  if (v != -1 && (IsDesigning() || FVisibleTabList->GetTab(v)->IsEnabledNow()) && !IsDesigning() &&
      PainterClass()->IsButtonStyle() && v == FPressedTab) {
    FPressedTab = -1;
    FTabs->TabChanged(v, tckPressed);
    ClickTab(v, Shift.Contains(ssCtrl));
    if (!link->Ref) return;
  }
  UpdateHotTrack(Shift);
}

void TcxCustomTabControl::ShowGoDialog() {
  FGoDialogShown = true;
  {
    // Whether the popup returns or throws, ChooseFromGoDialog(-1) clears the shown flag and the
    // pressed go button.
    ScopeExit closed([this] { ChooseFromGoDialog(-1); });
    FGoDialog->PopupForTabs(FOptions.Contains(pcoSort));
  }
}

void TcxCustomTabControl::ChooseFromGoDialog(Integer ATabIndex) {
  FGoDialogShown = false;
  FPressedNavigatorButtons = {};
  RepaintNavigatorButton(nbGoDialog, nbsNormal);
  if (ATabIndex != -1) SetTabIndex(ATabIndex);
  RefreshHotTrack();
}

void TcxCustomTabControl::CloseMainTab() {
  if (CanCloseTab()) CloseTab();
}

// Keyboard.

Integer TcxCustomTabControl::ScreenDirection(Integer Direction) const {
  const bool backwards = TabsRunBackwards();
  // Maps a logical step to an index step: -1 and 1 keep their sign unless tabs run backwards, in
  // which case they flip.
  return (backwards && Direction == -1) || (!backwards && Direction == 1) ? 1 : -1;
}

bool TcxCustomTabControl::HandleTabKey(Word& Key, TShiftState Shift) {
  const Integer n = FVisibleTabList->Count();
  // Alt and Shift+Alt combinations are not handled here.
  if (FHideTabs || n == 0 || Shift == TShiftState{ssAlt} || Shift == TShiftState{ssShift, ssAlt}) return false;
  Integer direction = 0;
  bool wrap = false;
  Integer start;
  switch (Key) {
    case win::VK_TAB:
      // Ctrl+Tab and Ctrl+Shift+Tab wrap around; arrows stop at the ends.
      if (!Shift.Contains(ssCtrl)) return false;
      wrap = true;
      direction = Shift.Contains(ssShift) ? -1 : 1;
      break;
    case win::VK_LEFT:
    case win::VK_UP: direction = -1; break;
    case win::VK_RIGHT:
    case win::VK_DOWN: direction = 1; break;
    case win::VK_RETURN:
    case win::VK_SPACE:
      // Enter and Space select the tab that carries the focus mark and do nothing without one.
      if (FFocusMark == -1) return false;
      SetTabIndex(FVisibleTabList->TabIndexAt(FFocusMark));
      return true;
    case win::VK_HOME:
    case win::VK_END: break;
    default: return false;
  }
  Integer d;
  if (Key == win::VK_HOME || Key == win::VK_END) {
    // Home and End start at the far end of their screen side and walk inward: Home on a forward
    // row starts at 0 and steps by 1.
    const Integer screen = ScreenDirection(Key == win::VK_HOME ? -1 : 1);
    start = screen == 1 ? n - 1 : 0;
    d = -screen;
  } else {
    d = ScreenDirection(direction);
    // Arrows step from the focus mark, or from the main tab when there is none; with neither, they
    // start at an end.
    const Integer mark = FFocusMark != -1 ? FFocusMark : FMainVisibleIndex;
    if (mark != -1)
      start = mark + d;
    else
      start = d == 1 ? 0 : n - 1;
    if (start < 0) {
      // At an end without wrapping, the key is still consumed and nothing changes.
      if (!wrap) return true;
      start = n - 1;
    } else if (start >= n) {
      if (!wrap) return true;
      start = 0;
    }
  }
  Integer target = start;
  // Disabled tabs are skipped in the same direction; coming all the way round to the start gives
  // up.
  while (!FVisibleTabList->GetTab(target)->IsEnabledNow()) {
    target += d;
    if (target < 0 || target >= n) {
      if (!wrap) return true;
      target = target < 0 ? n - 1 : 0;
    }
    if (target == start) return true;
  }
  // On button-style painters, arrows move only the focus mark, while Ctrl+Tab selects.
  if (PainterClass()->IsButtonStyle() && Key != win::VK_TAB) {
    FTabs->SetFocusedTab(target);
  } else if (target != FMainVisibleIndex) {
    SetTabIndex(FVisibleTabList->TabIndexAt(target));
  }
  return true;
}

bool TcxCustomTabControl::SelectByAccelerator(char32_t Character) {
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    // The first tab in index order whose caption holds the accelerator wins, provided the tab is
    // selectable and the control can take focus.
    if (IsAccel(static_cast<win::WPARAM>(Character), FTabs->GetTab(i)->Caption()) && IsTabSelectable(i) &&
        CanFocus()) {
      SetTabIndex(i);
      return true;
    }
  }
  return false;
}

// Multi-line rows.

Integer TcxCustomTabControl::RowWidth(const TcxPCLineIndexBounds& Bounds, Integer Spacing) const {
  // Spacing counts only between tabs: three tabs 40 long with spacing 2 give 124.
  Integer width = Spacing * (Bounds.Last - Bounds.First);
  for (Integer v = Bounds.First; v <= Bounds.Last; ++v) width += FVisibleTabList->GetTab(v)->RowExtent();
  return width;
}

void TcxCustomTabControl::CalculateMultiLineLayout() {
  // A multi-line layout shows no navigator buttons.
  FShownNavigatorButtons = {};
  ReleaseNavigatorMarks();
  FPainter->CalculateTabsArea({}, FTabsArea);
  const Integer rowLength = FTabsArea.RowLength;
  if (rowLength < 1) return;
  const IntegerPair spacingPair = FPainter->TabsSpacing();
  const Integer spacing = FRotate ? spacingPair.Second : spacingPair.First;
  BalanceRows();
  if (FRowCount == 1) {
    FLeadingRowCount = FTabPosition == tpTop || FTabPosition == tpLeft ? 1 : 0;
    FitSingleRow();
    if (HasNoRoomForTabs()) return;
  } else {
    FPainter->CalculateTabsArea({}, FTabsArea);
    if (HasNoRoomForTabs()) return;
    TcxPCLineIndexBoundsArray rows(static_cast<size_t>(FRowCount));
    // Rows are rebuilt from each tab's placement row, which BalanceRows assigns in increasing
    // order.
    for (Integer v = 0; v < FVisibleTabList->Count(); ++v) {
      TcxPCLineIndexBounds& row = rows[static_cast<size_t>(FVisibleTabList->GetTab(v)->PlacementRow)];
      if (row.First == -1) row.First = v;
      row.Last = v;
    }
    for (const TcxPCLineIndexBounds& row : rows) {
      // Unrotated rows are stretched to the full row length unless RaggedRight is on.
      if (!FRotate && !FRaggedRight && RowWidth(row, spacing) < FTabsArea.RowLength)
        StretchRow(row, FTabsArea.RowLength, spacing);
      PlaceRow(row.First, row.Last, false);
    }
  }
  CalculateRowThickness();
  OrderRows();
}

void TcxCustomTabControl::BalanceRows() {
  const Integer n = FVisibleTabList->Count();
  const Integer rowLength = FTabsArea.RowLength;
  const IntegerPair spacingPair = FPainter->TabsSpacing();
  const Integer spacing = FRotate ? spacingPair.Second : spacingPair.First;
  FRowCount = 1;
  Integer used = 0;
  Integer groupStart = 0;
  auto spansRows = [this](Integer first, Integer last) {
    return FVisibleTabList->GetTab(last)->PlacementRow > FVisibleTabList->GetTab(first)->PlacementRow;
  };
  for (Integer v = 0; v < n; ++v) {
    TcxTab* tab = FVisibleTabList->GetTab(v);
    const Integer w = tab->RowExtent();
    if (w < rowLength) {
      // Greedy filling, where used includes each tab's trailing spacing. With row length 100,
      // spacing 2 and three tabs 40 long, used becomes 42, then 84, and the third tab would need
      // 124, so it opens row 2.
      if (w + used > rowLength) {
        ++FRowCount;
        used = w + spacing;
      } else {
        used += w + spacing;
      }
      tab->PlacementRow = FRowCount - 1;
      continue;
    }
    // A tab at least as long as the row gets a row of its own, and the greedy group before it is
    // balanced if that group spans several rows.
    if (used != 0) {
      ++FRowCount;
      used = 0;
    }
    if (groupStart < v && spansRows(groupStart, v - 1))
      BalanceGroup(groupStart, v - 1, FVisibleTabList->GetTab(groupStart)->PlacementRow, rowLength, spacing);
    groupStart = v + 1;
    // An unrotated tab like that is widened to the row length when the painter's minimum width is
    // below it.
    if (!FRotate && FPainter->MinTabNormalWidth() < rowLength) tab->NormalWidth = rowLength;
    tab->PlacementRow = FRowCount - 1;
    // The next tab starts a new row, except after the last tab.
    if (v != n - 1) ++FRowCount;
  }
  // The group after the last lone tab is balanced too.
  if (n - groupStart >= 2 && spansRows(groupStart, n - 1))
    BalanceGroup(groupStart, n - 1, FVisibleTabList->GetTab(groupStart)->PlacementRow, rowLength, spacing);
}

void TcxCustomTabControl::BalanceGroup(Integer First, Integer Last, Integer FirstRow, Integer RowLength,
                                       Integer Spacing) {
  // Rotated ragged rows keep the greedy split.
  if (FRotate && FRaggedRight) return;
  // The greedy rows of the group; a row may only give tabs to the next one,
  // so no row starts later than here.
  TcxPCLineIndexBoundsArray greedy;
  for (Integer v = First; v <= Last; ++v) {
    const Integer r = FVisibleTabList->GetTab(v)->PlacementRow - FirstRow;
    if (r >= static_cast<Integer>(greedy.size())) greedy.push_back({v, v});
    greedy[static_cast<size_t>(r)].Last = v;
  }
  const size_t rowCount = greedy.size();
  const size_t n = static_cast<size_t>(Last - First + 1);
  constexpr Integer kNone = std::numeric_limits<Integer>::max();
  auto freeSpace = [&](Integer from, Integer to) { return RowLength - RowWidth({from, to}, Spacing); };
  // worst[j][e]: the smallest largest free space of rows 0..j when row j
  // ends at tab First + e; start[j][e]: where row j then starts. Each row
  // is searched from its greedy start towards the front, and a split that
  // is only as good as one found before is not taken.
  std::vector<std::vector<Integer>> worst(rowCount, std::vector<Integer>(n, kNone));
  std::vector<std::vector<Integer>> start(rowCount, std::vector<Integer>(n, -1));
  // Row 0 may end anywhere up to its greedy end.
  for (Integer e = First; e <= greedy[0].Last; ++e) {
    worst[0][static_cast<size_t>(e - First)] = freeSpace(First, e);
    start[0][static_cast<size_t>(e - First)] = First;
  }
  for (size_t j = 1; j < rowCount; ++j) {
    for (Integer e = First; e <= greedy[j].Last; ++e) {
      Integer& best = worst[j][static_cast<size_t>(e - First)];
      // Row j starts at most at its greedy start and after tab First. A start that overflows the
      // row stops the search, because an earlier start only adds tabs.
      for (Integer s = std::min(greedy[j].First, e); s > First; --s) {
        const Integer space = freeSpace(s, e);
        if (space < 0) break;
        const Integer before = worst[j - 1][static_cast<size_t>(s - 1 - First)];
        if (before == kNone) continue;
        const Integer value = std::max(before, space);
        if (value < best) {
          best = value;
          start[j][static_cast<size_t>(e - First)] = s;
        }
      }
    }
  }
  // The greedy split is always possible, so the last row has its answer.
  Integer end = Last;
  // The split is read back from the last tab, one row at a time. With row length 100, spacing 0
  // and tabs 50, 20, 20, 40, the greedy rows 0-2 and 3 leave 10 and 60 free, worst 60; rows 0-1
  // and 2-3 leave 30 and 40, worst 40, so tab 2 moves down a row.
  for (size_t j = rowCount; j-- > 0;) {
    const Integer from = start[j][static_cast<size_t>(end - First)];
    for (Integer v = from; v <= end; ++v)
      FVisibleTabList->GetTab(v)->PlacementRow = FirstRow + static_cast<Integer>(j);
    end = from - 1;
  }
}

// Rows keep their stretched widths until the normal widths are taken anew.
void TcxCustomTabControl::StretchRow(const TcxPCLineIndexBounds& Bounds, Integer RowLength, Integer Spacing) {
  // extra is the room left in the row. Each tab but the last gets a share proportional to its
  // width, rounded down, and the last takes the rest: extra 10 over widths 30, 30 and 40 gives 3,
  // 3 and 4.
  const Integer extra = RowLength - RowWidth(Bounds, Spacing);
  Integer total = 0;
  for (Integer v = Bounds.First; v <= Bounds.Last; ++v) total += FVisibleTabList->GetTab(v)->NormalWidth;
  Integer left = extra;
  for (Integer v = Bounds.First; v < Bounds.Last; ++v) {
    TcxTab* tab = FVisibleTabList->GetTab(v);
    // A row of zero-width tabs gives all the room to its last tab.
    const Integer share = total > 0 ? tab->NormalWidth * extra / total : 0;
    tab->NormalWidth += share;
    left -= share;
  }
  FVisibleTabList->GetTab(Bounds.Last)->NormalWidth += left;
}

void TcxCustomTabControl::OrderRows() {
  if (FRowCount <= 0 || FVisibleTabList->Count() == 0) return;
  const bool topToBottom = FOptions.Contains(pcoTopToBottomText);
  // Whether placement row 0 is shown first or last depends on the tab side, rotation and text
  // direction.
  const bool rotatedDown = FRotate && !topToBottom;
  const bool sideUp = !FRotate && topToBottom;
  bool backwards = false;
  switch (FTabPosition) {
    case tpTop: backwards = rotatedDown; break;
    case tpBottom: backwards = !rotatedDown; break;
    case tpLeft: backwards = sideUp; break;
    case tpRight: backwards = !sideUp; break;
  }
  const Integer count = FVisibleTabList->Count();
  for (Integer v = 0; v < count; ++v) {
    TcxTab* tab = FVisibleTabList->GetTab(v);
    tab->DisplayedRow = backwards ? FRowCount - 1 - tab->PlacementRow : tab->PlacementRow;
  }
  FLeadingRowCount = FRowCount;
  // With a selection and a painter that brings its row to the page: with ScrollOpposite, rows up
  // to the main row stay leading and the rest move to the trailing band. Otherwise the rows turn
  // round so the main row becomes the last displayed row; of 3 rows with the main tab in row 0,
  // row 0 goes to 2, row 1 to 0 and row 2 to 1.
  if (FMainVisibleIndex != -1 && PainterClass()->BringsSelectedRowToPage()) {
    const Integer mainRow = FVisibleTabList->GetTab(FMainVisibleIndex)->DisplayedRow;
    if (FScrollOpposite) {
      FLeadingRowCount = mainRow + 1;
    } else {
      for (Integer v = 0; v < count; ++v) {
        TcxTab* tab = FVisibleTabList->GetTab(v);
        tab->DisplayedRow = (tab->DisplayedRow + FRowCount - 1 - mainRow) % FRowCount;
      }
    }
  }
  // Bottom and right tabs count rows from the other side, so the rows and the leading count are
  // mirrored.
  if (FTabPosition == tpBottom || FTabPosition == tpRight) {
    for (Integer v = 0; v < count; ++v) {
      TcxTab* tab = FVisibleTabList->GetTab(v);
      tab->DisplayedRow = FRowCount - 1 - tab->DisplayedRow;
    }
    FLeadingRowCount = FRowCount - FLeadingRowCount;
  }
  CalculateRowBands();
}

// Free routines.

TRect ControlBoundsRect(const TcxCustomTabControl* AControl) {
  return {0, 0, AControl->Width(), AControl->Height()};
}

void DisplayedTabRange(const TcxCustomTabControl* AControl, Integer& First, Integer& Last) {
  // A multi-line layout shows every visible tab. With nothing displayed, the range is -1 to -2, so
  // loops over it never run.
  if (AControl->MultiLine()) {
    First = 0;
    Last = AControl->VisibleTabList()->Count() - 1;
  } else if (AControl->FirstDisplayed() == -1) {
    First = -1;
    Last = -2;
  } else {
    First = AControl->FirstDisplayed();
    Last = AControl->LastDisplayed();
  }
}

void GetRowTabBounds(const TcxCustomTabControl* AControl, TcxPCLineIndexBoundsArray& Bounds) {
  // Each row's entry holds its lowest and highest visible index, or stays as constructed when the
  // row has none; tabs whose row lies outside 0..RowCount-1 are skipped.
  Bounds.assign(static_cast<size_t>(std::max(AControl->RowCount(), 0)), TcxPCLineIndexBounds{});
  Integer First;
  Integer Last;
  DisplayedTabRange(AControl, First, Last);
  for (Integer v = First; v <= Last; ++v) {
    const Integer row = AControl->VisibleTabList()->GetTab(v)->DisplayedRow;
    if (row < 0 || row >= static_cast<Integer>(Bounds.size())) continue;
    TcxPCLineIndexBounds& entry = Bounds[static_cast<size_t>(row)];
    if (entry.First == -1) {
      entry.First = v;
      entry.Last = v;
    } else {
      entry.First = std::min(entry.First, v);
      entry.Last = std::max(entry.Last, v);
    }
  }
}

bool HasImages(const TcxCustomTabControl* AControl) {
  TCustomImageList* images = AControl->Images();
  return images && images->Count() > 0;
}

// Registers the slants class with the class registry used for streaming.
void RegisterCustomTabControlClasses() { RegisterClasses({TcxTabSlants::StaticClass()}); }
