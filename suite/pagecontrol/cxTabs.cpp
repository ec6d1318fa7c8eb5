/*
 * Implements the tab items of a tab control, the TStrings list that holds them (strings are
 * captions, objects are each tab's Data), and the sorted list of visible tab indexes. Each tab
 * keeps its position in FIndex, and every insert, delete or move renumbers the shifted tabs and
 * rebuilds the visible list. A tab's visible index is its position in that visible list, and the
 * control's hot, pressed, focus and main-tab marks are visible indexes. Property setters report
 * through TcxTab::Changed to TcxTabs::TabChanged. That call either recalculates the control's
 * layout or asks the painter to invalidate one tab, and it does nothing while the control is
 * loading or being destroyed.
 */
#include "suite/pagecontrol/cxTabs.h"

#include <algorithm>

#include "platform/forms/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/pagecontrol/cxCustomTabControl.h"
#include "suite/pagecontrol/cxPCConsts.h"
#include "suite/pagecontrol/cxPCGeometry.h"
#include "suite/pagecontrol/cxPCPainter.h"

VXN_IMPLEMENT_CLASS(TcxTab, TPersistent)
VXN_IMPLEMENT_CLASS(TcxTabs, TStrings)
VXN_IMPLEMENT_CLASS(TcxVisibleTabList, TObject)

VXN_PUBLISH(TcxTab) {
  P.Property("Caption", &TcxTab::Caption, &TcxTab::SetCaption);
  P.Property("Enabled", &TcxTab::Enabled, &TcxTab::SetEnabled).Default(1);
  P.Property("Highlighted", &TcxTab::Highlighted, &TcxTab::SetHighlighted).Default(0);
  // ImageIndex is streamed only when HasOwnImageIndex returns true.
  P.Property("ImageIndex", &TcxTab::ImageIndex, &TcxTab::SetImageIndex).Stored(&TcxTab::HasOwnImageIndex);
  P.Property("Selected", &TcxTab::Selected, &TcxTab::SetSelected).Default(0);
  P.Property("Visible", &TcxTab::Visible, &TcxTab::SetVisible).Default(1);
}

namespace {

// Any bitmap Slot already held is freed. The new 32-bit bitmap stays owned by Slot, and the
// returned pointer is only borrowed.
TBitmap* NewDeviceIndependentBitmap(std::unique_ptr<TBitmap>& Slot) {
  Slot = std::make_unique<TBitmap>();
  Slot->SetPixelFormat(pf32bit);
  return Slot.get();
}

}  // namespace

// TcxTab ------------------------------------------------------------------------

TcxTab::TcxTab(TcxTabs* AOwner, Integer AIndex) : FImageIndex(AIndex), FIndex(AIndex), FTabs(AOwner) {}

TcxTab::~TcxTab() {
  // RemoveDestroyedTab sets FNotifying, so Delete only releases this tab's slot rather than
  // deleting the tab a second time. Delete then erases the slot, renumbers the later tabs and
  // rebuilds the visible list.
  FTabs->RemoveDestroyedTab(FIndex, false);
  FTextBitmap.reset();
  FNativeBitmap.reset();
  TcxCustomTabControl* control = TabControl();
  if (control->FocusMark() == control->VisibleTabList()->VisibleIndexOf(FIndex)) control->SetFocusMarkValue(-1);
}

TcxCustomTabControl* TcxTab::TabControl() const { return FTabs->TabControl(); }

// With no window or a hidden tab, only the text is stored. Otherwise the tab is measured again:
// rotated tabs only matter through the row thickness, other tabs through their own width. A
// changed measurement means a new layout; an unchanged one, such as a width staying at 60, only
// repaints the tab when it is shown.
void TcxTab::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  TcxCustomTabControl* control = TabControl();
  if (!control->WindowExists() || !FVisible) {
    FCaption = Value;
    return;
  }
  const bool wasShown = IsShown();
  const Integer oldWidth = NormalWidth;
  const Integer oldThickness = control->RowThickness();
  FCaption = Value;
  control->CalculateTabNormalWidth(this);
  bool changed;
  if (control->Rotate()) {
    control->RecalculateRowThickness();
    changed = control->RowThickness() != oldThickness;
  } else {
    changed = NormalWidth != oldWidth;
  }
  if (changed)
    Changed(tckLayout);
  else if (wasShown)
    Changed(tckContent);
}

void TcxTab::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  const bool wasShown = IsShown();
  FEnabled = Value;
  // The change is reported if the tab is shown before or after the flag flips.
  if (wasShown || IsShown()) Changed(tckEnabled);
}

void TcxTab::SetHighlighted(bool Value) {
  if (Value == FHighlighted) return;
  const bool wasShown = IsShown();
  FHighlighted = Value;
  if (wasShown || IsShown()) Changed(tckHighlight);
}

// The value comes from the control's TabImageIndex for this position, not straight from
// FImageIndex.
Integer TcxTab::ImageIndex() const { return TabControl()->TabImageIndex(FIndex); }

void TcxTab::SetImageIndex(Integer Value) {
  // Every negative value collapses to -1, so setting -5 on a tab that has -1 changes nothing.
  if (Value < 0) Value = -1;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (IsShown()) Changed(tckLayout);
}

void TcxTab::SetSelected(bool Value) {
  if (Value == FSelected) return;
  TcxCustomTabControl* control = TabControl();
  if (control->IsLoading()) {
    FSelected = Value;
    return;
  }
  // With a multi-select painter, selecting this tab while another tab is already selected switches
  // the control into MultiSelect. Without one, only the main tab (TabIndex) can be selected; other
  // selections are dropped silently, and deselecting is always allowed.
  if (control->PainterClass()->AllowsMultiSelect()) {
    if (Value && !control->MultiSelect()) {
      for (Integer i = 0; i < FTabs->Count(); ++i)
        if (i != FIndex && FTabs->GetTab(i)->Selected()) {
          control->SetMultiSelect(true);
          break;
        }
    }
  } else if (Value && control->TabIndex() != FIndex) {
    return;
  }
  const bool wasShown = IsShown();
  FSelected = Value;
  if (wasShown || IsShown()) Changed(tckSelected);
}

void TcxTab::SetVisible(bool Value) {
  if (Value == FVisible) return;
  TcxCustomTabControl* control = TabControl();
  if (Value) {
    control->VisibleTabList()->AddTabIndex(FIndex);
    FVisible = true;
    Changed(tckLayout);
    return;
  }
  // Whether the selection must move is decided before the tab leaves the visible list.
  const bool moveSelection = control->StoredTabIndex() == FIndex && control->SelectionNeedsVisibleTab();
  const bool wasShown = IsShown();
  control->VisibleTabList()->RemoveTabIndex(FIndex);
  FVisible = false;
  if (wasShown || control->MultiLine())
    FTabs->TabChanged(-1, tckLayout);
  else
    control->CalculateLayout();
  // Mended: the main tab's visible index is taken again from the list without
  // this tab; the layout alone may leave it naming another tab.
  FTabs->SyncMainTab();
  // The tab now at the main visible index takes the selection. For visible tabs [0,2,5], hiding
  // main tab 2 leaves [0,5], and its index maps to position 1, so tab 5 is selected.
  if (moveSelection && control->MainVisibleIndex() != -1)
    control->SelectInPlaceOfHiddenTab(control->VisibleTabList()->TabIndexAt(control->MainVisibleIndex()));
}

Integer TcxTab::VisibleIndex() const { return TabControl()->VisibleTabList()->VisibleIndexOf(FIndex); }

bool TcxTab::IsMainTab() const { return TabControl()->TabIndex() == FIndex; }

bool TcxTab::IsHot() const {
  const Integer mark = TabControl()->HotTabVisibleIndex();
  // A hidden tab has visible index -1, and the mark != -1 test keeps it from matching an empty
  // mark.
  return mark != -1 && mark == VisibleIndex();
}

bool TcxTab::IsPressed() const {
  const Integer mark = TabControl()->PressedTabVisibleIndex();
  return mark != -1 && mark == VisibleIndex();
}

bool TcxTab::IsFocused() const {
  const Integer mark = TabControl()->FocusMark();
  return mark != -1 && mark == VisibleIndex();
}

bool TcxTab::IsEnabledNow() const { return TabControl()->Enabled() && FEnabled; }

// A tab is shown exactly when its clipped visible rectangle is non-empty.
bool TcxTab::IsShown() const { return !cxRectIsEmpty(VisibleRect()); }

Integer TcxTab::RowExtent() const { return TabControl()->Rotate() ? FTabs->CommonTabHeight : NormalWidth; }

// Position is the top-left corner. Rotated tabs take the row thickness as their length and others
// their own width; vertical text swaps the two sides.
TRect TcxTab::NormalRect() const {
  const TcxCustomTabControl* control = TabControl();
  const Integer along = control->Rotate() ? control->RowThickness() : NormalWidth;
  if (control->HasVerticalText())
    return Bounds(Position.X, Position.Y, FTabs->CommonTabHeight, along);
  return Bounds(Position.X, Position.Y, along, FTabs->CommonTabHeight);
}

TRect TcxTab::DisplayRect() const {
  TcxCustomTabControl* control = TabControl();
  // As a side effect, this stores the painter's correction for this tab in SizeCorrection.
  SizeCorrection = control->Painter()->TabSizeCorrection(VisibleIndex());
  return AddRectMargins(NormalRect(), SizeCorrection);
}

TRect TcxTab::VisibleRect() const {
  if (!FVisible) return {};
  const TcxCustomTabControl* control = TabControl();
  const Integer v = VisibleIndex();
  // In single-line mode, tabs scrolled outside FirstDisplayed..LastDisplayed have no visible area.
  if (!control->MultiLine() && (v < control->FirstDisplayed() || v > control->LastDisplayed())) return {};
  // DisplayedRow picks the leading or trailing row band, and the display rectangle is clipped to
  // it. For example, Left 90 and Right 130 against a band ending at 120 give 90..120.
  const TRect& band = DisplayedRow < control->LeadingRowCount() ? control->LeadingRowsRect()
                                                                 : control->TrailingRowsRect();
  const TRect display = DisplayRect();
  TRect result{std::max(display.Left, band.Left), std::max(display.Top, band.Top),
               std::min(display.Right, band.Right), std::min(display.Bottom, band.Bottom)};
  if (result.Right <= result.Left || result.Bottom <= result.Top) return {};
  return result;
}

Integer TcxTab::Side() const {
  const TcxCustomTabControl* control = TabControl();
  const bool sideways = control->TabPosition() == tpLeft || control->TabPosition() == tpRight;
  // The result is 0 or 1 for horizontal tab positions and 2 or 3 for tpLeft and tpRight, with the
  // lower value of each pair for tabs in the leading rows.
  if (DisplayedRow < control->LeadingRowCount()) return sideways ? 2 : 0;
  return sideways ? 3 : 1;
}

Integer TcxTab::Orientation() const {
  static constexpr Integer table[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
  // Side picks the row and TabTextRotation the column, so the rotation must lie in 0..2 to stay
  // inside the table.
  return table[Side()][TabControl()->TabTextRotation()];
}

// A tab that is not visible passes -1, which TabChanged turns into a full layout recalculation.
void TcxTab::Changed(TabChangeKind Kind) { FTabs->TabChanged(VisibleIndex(), Kind); }

void TcxTab::RepaintImage() {
  if (FImageIndex != -1 && IsShown()) Changed(tckContent);
}

TBitmap* TcxTab::NewNativeBitmap() {
  // The native bitmap is created once and reused, while NewTextBitmap replaces the text bitmap on
  // every call.
  if (!FNativeBitmap) NewDeviceIndependentBitmap(FNativeBitmap);
  return FNativeBitmap.get();
}

void TcxTab::FreeNativeBitmap() { FNativeBitmap.reset(); }

TBitmap* TcxTab::NewTextBitmap() { return NewDeviceIndependentBitmap(FTextBitmap); }

void TcxTab::FreeTextBitmap() { FTextBitmap.reset(); }

void TcxTab::AssignTo(TPersistent* Dest) {
  auto* tab = dynamic_cast<TcxTab*>(Dest);
  if (!tab) {
    TPersistent::AssignTo(Dest);
    return;
  }
  // Caption, enabled and highlight are copied without notifications. Image index, visibility and
  // selection go through the setters, so the destination's control updates its visible list and
  // selection rules.
  tab->FCaption = FCaption;
  tab->FEnabled = FEnabled;
  tab->FHighlighted = FHighlighted;
  tab->SetImageIndex(ImageIndex());
  tab->FData = FData;
  tab->SetVisible(FVisible);
  tab->SetSelected(FSelected);
}

// TcxTabs -----------------------------------------------------------------------

TcxTabs::TcxTabs(TcxCustomTabControl* AControl) : FControl(AControl) {}

// Each deleted tab erases its own slot through RemoveDestroyedTab, so the vector shrinks and the
// loop ends. Calling release first keeps the unique_ptr from deleting the tab again.
TcxTabs::~TcxTabs() {
  while (!FItems.empty()) delete FItems.back().release();
}

void TcxTabs::RaiseIndexError(const char* Method, Integer Index) const {
  throw Exception(std::string("TcxTabs.") + Method + ": " +
                  Format(TranslateResourceString(scxPCTabIndexError), {Index}));
}

void TcxTabs::CheckIndex(const char* Method, Integer Index, Integer Count) const {
  if (Index < 0 || Index >= Count) RaiseIndexError(Method, Index);
}

std::string TcxTabs::Get(Integer Index) const {
  CheckIndex("Get", Index, GetCount());
  return FItems[static_cast<size_t>(Index)]->FCaption;
}

// Writing a string goes through SetCaption, so layout and repaint follow; writing an object only
// stores Data.
void TcxTabs::Put(Integer Index, const std::string& S) { GetTab(Index)->SetCaption(S); }

TObject* TcxTabs::GetObject(Integer Index) const { return GetTab(Index)->FData; }

void TcxTabs::PutObject(Integer Index, TObject* AObject) { GetTab(Index)->FData = AObject; }

TcxTab* TcxTabs::GetTab(Integer Index) const {
  CheckIndex("GetTab", Index, GetCount());
  return FItems[static_cast<size_t>(Index)].get();
}

TcxTab* TcxTabs::GetVisibleTab(Integer VisibleIndex) const {
  const Integer count = VisibleCount();
  // The error reports the valid range as 0..count-1.
  if (VisibleIndex < 0 || VisibleIndex >= count)
    throw Exception(std::string("TcxTabs.GetVisibleTab: ") +
                    Format(TranslateResourceString(scxPCTabVisibleIndexOutsOfBounds), {VisibleIndex, count - 1}));
  return FControl->VisibleTabList()->GetTab(VisibleIndex);
}

Integer TcxTabs::VisibleCount() const { return FControl->VisibleTabList()->Count(); }

void TcxTabs::Insert(Integer Index, const std::string& S) {
  // Index equal to Count is allowed and appends.
  if (Index < 0 || Index > GetCount()) RaiseIndexError("Insert", Index);
  // The new tab's own image index starts equal to its position.
  FItems.insert(FItems.begin() + Index, std::make_unique<TcxTab>(this, Index));
  Renumber(Index + 1, GetCount() - 1);
  FItems[static_cast<size_t>(Index)]->FCaption = S;
  // Outside loading, the first tab added to a control with no stored tab index becomes tab 0.
  if (!FControl->IsLoading() && FControl->StoredTabIndex() == -1 && GetCount() == 1) FControl->StoreTabIndex(0);
  FControl->VisibleTabList()->Rebuild();
  TabChanged(-1, tckLayout);
}

void TcxTabs::Delete(Integer Index) {
  // This guard stops the nested Delete that the tab's destructor triggers while the outer Delete
  // is freeing it; the outer call then erases the slot.
  if (FDeleting) return;
  if (!FNotifying) {
    CheckIndex("Delete", Index, GetCount());
    auto deleting = SetForScope(FDeleting, true);
    delete FItems[static_cast<size_t>(Index)].release();
  } else {
    FItems[static_cast<size_t>(Index)].release();
  }
  FItems.erase(FItems.begin() + Index);
  Renumber(Index, GetCount() - 1);
  FControl->VisibleTabList()->Rebuild();
  TabChanged(-1, tckLayout);
}

void TcxTabs::Clear() {
  while (!FItems.empty()) delete FItems.back().release();
  TabChanged(-1, tckLayout);
}

void TcxTabs::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Mended: both indexes are checked, so a bad one raises the list's index
  // error instead of reaching outside the array.
  CheckIndex("Move", CurIndex, GetCount());
  CheckIndex("Move", NewIndex, GetCount());
  // NewIndex is a position in the final list. Move(1,3) on five tabs erases slot 1, inserts at 3,
  // and renumbers tabs 1 through 3.
  std::unique_ptr<TcxTab> tab = std::move(FItems[static_cast<size_t>(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(tab));
  Renumber(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
  FControl->VisibleTabList()->Rebuild();
  TabChanged(-1, tckLayout);
}

void TcxTabs::RemoveDestroyedTab(Integer Index, bool Keep) {
  // FNotifying stays set only for this call; with Keep true nothing else happens.
  auto notifying = SetForScope(FNotifying, true);
  if (!Keep) Delete(Index);
}

void TcxTabs::TabChanged(Integer VisibleIndex, TabChangeKind Kind) {
  if (FControl->IsLoading() || FControl->IsDestroying()) return;
  if (VisibleIndex == -1 || Kind == tckLayout)
    FControl->RecalculateLayout();
  else
    FControl->Painter()->InvalidateTab(VisibleIndex, Kind);
}

void TcxTabs::SetHotTab(Integer VisibleIndex) {
  const Integer old = FControl->HotTabVisibleIndex();
  if (old == VisibleIndex) return;
  FControl->SetHotTabMark(VisibleIndex);
  // Both the old and new hot tabs are repainted, so the highlight leaves one tab and lands on the
  // other.
  if (old != -1) TabChanged(old, tckHot);
  if (VisibleIndex != -1) TabChanged(VisibleIndex, tckHot);
}

void TcxTabs::SyncMainTab() {
  const Integer count = VisibleCount();
  Integer old = FControl->MainVisibleIndex();
  // A stale mark beyond the current visible count, left after tabs were removed, is treated as
  // none.
  if (old >= count) old = -1;
  const Integer main = FControl->VisibleTabList()->MainVisibleIndexFor(FControl->StoredTabIndex());
  FControl->SetMainVisibleIndex(main);
  if (main == old) return;
  if (old != -1) TabChanged(old, tckMainTab);
  if (main != -1) TabChanged(main, tckMainTab);
  // Navigator buttons are refreshed only when the main tab actually moved.
  FControl->UpdateNavigatorButtonStates();
}

void TcxTabs::SetFocusedTab(Integer VisibleIndex) {
  const Integer count = VisibleCount();
  Integer old = FControl->FocusMark();
  if (old >= count) old = -1;
  // Any out-of-range index clears the focus mark. The mark is stored before the comparison, so a
  // stale value is overwritten even when nothing repaints.
  if (VisibleIndex < 0 || VisibleIndex >= count) VisibleIndex = -1;
  FControl->SetFocusMarkValue(VisibleIndex);
  if (old == VisibleIndex) return;
  if (old != -1) TabChanged(old, tckFocusMark);
  if (VisibleIndex != -1) TabChanged(VisibleIndex, tckFocusMark);
  // In single-line mode, the newly focused tab is scrolled into view and the layout and hot
  // tracking are refreshed.
  if (VisibleIndex != -1 && !FControl->MultiLine()) {
    FControl->ScrollSelectedIntoView(VisibleIndex);
    FControl->RecalculateLayout();
    FControl->RefreshHotTrack();
  }
}

void TcxTabs::FreeTextBitmaps() {
  for (auto& tab : FItems) tab->FreeTextBitmap();
}

void TcxTabs::RepaintImages() {
  for (Integer i = 0; i < GetCount(); ++i) FItems[static_cast<size_t>(i)]->RepaintImage();
}

void TcxTabs::Renumber(Integer First, Integer Last) {
  // The range is inclusive, and an empty range such as deleting the last tab (First = Count) does
  // nothing.
  for (Integer i = First; i <= Last; ++i) FItems[static_cast<size_t>(i)]->FIndex = i;
}

// TcxVisibleTabList -------------------------------------------------------------

TcxTab* TcxVisibleTabList::GetTab(Integer VisibleIndex) const {
  const Integer count = Count();
  // An empty list raises its own error before the bounds check.
  if (count == 0)
    throw Exception(std::string("TcxVisibleTabList.GetTab: ") + TranslateResourceString(scxPCVisibleTabListEmpty));
  if (VisibleIndex < 0 || VisibleIndex >= count)
    throw Exception(std::string("TcxVisibleTabList.GetTab: ") +
                    Format(TranslateResourceString(scxPCTabVisibleIndexOutsOfBounds), {VisibleIndex, count - 1}));
  return FControl->Tabs()->GetTab(FItems[static_cast<size_t>(VisibleIndex)]);
}

// FItems holds visible tab indexes in ascending order. Position receives the match or the
// insertion point, with shortcuts at both ends.
bool TcxVisibleTabList::FindTabIndex(Integer TabIndex, Integer& Position) const {
  const Integer count = Count();
  Position = 0;
  if (count == 0) return false;
  if (TabIndex == FItems.front()) return true;
  if (TabIndex < FItems.front()) return false;
  if (TabIndex == FItems.back()) {
    Position = count - 1;
    return true;
  }
  if (TabIndex > FItems.back()) {
    Position = count;
    return false;
  }
  Integer low = 0;
  Integer high = count - 1;
  // The loop keeps FItems[low] < TabIndex < FItems[high] and stops when the two are adjacent.
  // Finding 5 in [1,4,7,9] moves low to 1 and high to 2, then returns Position 2.
  while (high - low > 1) {
    const Integer middle = (low + high) / 2;
    const Integer value = FItems[static_cast<size_t>(middle)];
    if (value == TabIndex) {
      Position = middle;
      return true;
    }
    if (TabIndex < value)
      high = middle;
    else
      low = middle;
  }
  Position = high;
  return false;
}

void TcxVisibleTabList::AddTabIndex(Integer TabIndex) {
  Integer position;
  // A tab index already present is not added twice, which keeps the list sorted and free of
  // duplicates.
  if (!FindTabIndex(TabIndex, position)) FItems.insert(FItems.begin() + position, TabIndex);
}

void TcxVisibleTabList::RemoveTabIndex(Integer TabIndex) {
  Integer position;
  if (FindTabIndex(TabIndex, position)) FItems.erase(FItems.begin() + position);
}

// A full rescan in tab order yields the ascending order FindTabIndex depends on.
void TcxVisibleTabList::Rebuild() {
  TcxTabs* tabs = FControl->Tabs();
  FItems.clear();
  for (Integer i = 0; i < tabs->Count(); ++i)
    if (tabs->GetTab(i)->Visible()) FItems.push_back(i);
}

Integer TcxVisibleTabList::VisibleIndexOf(Integer TabIndex) const {
  Integer position;
  return FindTabIndex(TabIndex, position) ? position : -1;
}

Integer TcxVisibleTabList::MainVisibleIndexFor(Integer TabIndex) const {
  if (TabIndex == -1) return -1;
  Integer position;
  // A tab index that is not visible maps to the next visible tab, or to the last one when it lies
  // past the end. For [0,2], index 5 maps to position 1.
  if (!FindTabIndex(TabIndex, position) && position == Count()) position = Count() - 1;
  return position;
}

// Only TcxTab is registered here.
void RegisterTabsClasses() { RegisterClasses({TcxTab::StaticClass()}); }
