/*
 * Implements the lookup data that drives an editor's drop-down list. Each call reaches the editor,
 * its active lookup properties and the list data controller anew through FEditObject, and each
 * method tolerates their absence. Opening locks the list data and binds the list's events; closing
 * unbinds them and releases that lock only if the list was shown. Navigation, typed-text search
 * and incremental filtering move the controller's focused record, and the current key is kept as
 * that record's index. Most operations run inside a LookupBusy scope, so list-data changes they
 * cause raise no property change notice.
 */
#include "suite/data/cxLookupEditLookupData.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Utf8.h"
#include "suite/data/cxCustomDataController.h"
#include "suite/data/cxDataUtils.h"
#include "suite/data/cxLookupEdit.h"
#include "suite/editors/cxContainerStyles.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)

namespace {

// While a lookup runs, changes of the list data raise no change notice of
// the properties.
auto LookupBusy(TcxCustomLookupEditProperties* AProperties) {
  // Both the increment and the deferred decrement skip a null pointer. The decrement runs when the
  // returned ScopeExit is destroyed at the end of the caller's scope.
  if (AProperties) AProperties->BeginLookupBusy();
  return ScopeExit([AProperties] {
    if (AProperties) AProperties->EndLookupBusy();
  });
}

}  // namespace

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TPersistent* AOwner)
    : TcxCustomTextEditLookupData(AOwner), FEditObject(AOwner) {}

// The editor is still being made when it makes its lookup data: what it is
// is asked only when it is needed.
TcxCustomLookupEdit* TcxCustomLookupEditLookupData::LookupEdit() const {
  return dynamic_cast<TcxCustomLookupEdit*>(FEditObject);
}

TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::LookupProperties() const {
  TcxCustomLookupEdit* edit = LookupEdit();
  return edit ? edit->ActiveLookupProperties() : nullptr;
}

TcxCustomDataController* TcxCustomLookupEditLookupData::ListDataController() const {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  return properties ? properties->ListDataController() : nullptr;
}

// --- the interface ----------------------------------------------------------------------------

bool TcxCustomLookupEditLookupData::AdjustListSize(TSize& Size, Integer AMaxHeight) {
  // A positive AMaxHeight caps the height, so 300 with a cap of 200 becomes 200; 0 or less means
  // no cap. The properties may then fit the result to whole rows.
  if (AMaxHeight > 0 && AMaxHeight < Size.cy) Size.cy = AMaxHeight;
  TcxCustomLookupEditProperties* properties = LookupProperties();
  if (properties && properties->AdjustsListHeight()) Size.cy = properties->FitListHeight(Size.cy);
  // The size is always reported as adjusted.
  return true;
}

void TcxCustomLookupEditLookupData::CloseUp() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  // Without properties nothing is unbound or unlocked; the list is only marked hidden.
  if (!properties) {
    FListVisible = false;
    return;
  }
  auto busy = LookupBusy(properties);
  ResetIncrementalFilter();
  // The old visibility is read and cleared in one step, so a second CloseUp sees false and does
  // not unlock again.
  const bool wasVisible = std::exchange(FListVisible, false);
  // Null delegates unbind the handlers that BeforeDropDown bound.
  properties->BindListEvents(nullptr, nullptr, nullptr);
  properties->ReleaseListMouse();
  properties->ListClosedHook();
  // Only the lock the opening took is released.
  if (wasVisible) properties->UnlockListData();
}

void TcxCustomLookupEditLookupData::BeforeDropDown() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomLookupEdit* edit = LookupEdit();
  if (!properties || !edit) return;
  auto busy = LookupBusy(properties);
  // The list's changes stay unannounced for as long as it is shown.
  if (!FListVisible) properties->LockListData();
  properties->BeforeListDropDownHook();
  // A click commits the focused row, the item-chosen event closes the popup, and the hook handler
  // does nothing.
  properties->BindListEvents(TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListClickHandler),
                             TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListHookHandler),
                             TcxCustomLookupEditProperties::TcxListItemChosenEvent(
                                 this, &TcxCustomLookupEditLookupData::ListItemChosenHandler));
  TcxContainerStyle* style = edit->ActiveStyle();
  properties->ApplyListStyle(edit->PopupControlsLookAndFeel(), style->Color(), style->Font());
  properties->SuppressListMouseMove();
  // The flag is set before the two calls below because SyncWithEditText filters, and keeps a
  // matching focused row, only while the list is visible.
  FListVisible = true;
  ShowCurrentKey();
  SyncWithEditText();
}

void TcxCustomLookupEditLookupData::TypedTextChanged(const std::string& Text) {
  if (TcxCustomLookupEditProperties* properties = LookupProperties()) properties->TypedTextHook(Text);
}

bool TcxCustomLookupEditLookupData::ContainsText(const std::string& Text) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  return properties && properties->IsLookupItem(Text);
}

TWinControl* TcxCustomLookupEditLookupData::ListControl() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  return properties ? properties->LookupListControl() : nullptr;
}

std::string TcxCustomLookupEditLookupData::DisplayTextOfKey(const Variant& Key) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  return properties ? properties->DisplayTextOfKey(Key) : std::string();
}

TSize TcxCustomLookupEditLookupData::CalculateListSize() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  if (!properties) return TSize{0, 0};
  Integer rows = properties->DropDownRows();
  TcxCustomDataController* dc = properties->ListDataController();
  // Rows are the lesser of DropDownRows and the row count, at least 1. Eight drop-down rows over 3
  // rows give 3; over 0 rows they give 1.
  rows = std::min(rows, dc ? dc->GetRowCount() : 0);
  return TSize{properties->ListColumnsWidth(), properties->ListHeightForRows(std::max<Integer>(rows, 1))};
}

void TcxCustomLookupEditLookupData::Navigate(Integer Direction, bool Wrap) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = ListDataController();
  if (!properties || !dc || dc->GetRecordCount() == 0) return;
  auto busy = LookupBusy(properties);
  ResetIncrementalFilter();
  // The filter is cleared and the popup refitted to the unfiltered rows before any move.
  AdjustPopupHeight();
  {
    properties->LockListData();
    // The list data is locked only for the moves and unlocked when the block ends, also on an
    // exception.
    ScopeExit unlock([properties] { properties->UnlockListData(); });
    switch (Direction) {
      case lnFirst: dc->GotoFirst(); break;
      case lnLast: dc->GotoLast(); break;
      default: {
        // Relative moves start from the current key's row, so focus is put there first.
        ShowCurrentKey();
        const Integer rows = properties->DropDownRows();
        // Page moves go DropDownRows records, so with 8 rows Page Down is MoveBy(8). With Wrap,
        // moving forward at the end jumps to the first record, and moving back at the start jumps
        // to the last.
        if (Direction == lnNext || Direction == lnPageDown) {
          if (Wrap && dc->IsEOF())
            dc->GotoFirst();
          else if (Direction == lnNext)
            dc->GotoNext();
          else
            dc->MoveBy(rows);
        } else {
          if (Wrap && dc->IsBOF())
            dc->GotoLast();
          else if (Direction == lnPrevious)
            dc->GotoPrev();
          else
            dc->MoveBy(-rows);
        }
        break;
      }
    }
  }
  const Integer record = dc->GetFocusedRecordIndex();
  // The new key is the focused record index; with no focused record the key is -1 and the row is
  // shown unselected.
  SetCurrentKeyFromRecord(record);
  dc->ChangeFocusedRowSelected(record != -1);
  FireSelectItem();
}

void TcxCustomLookupEditLookupData::InitializeList(TWinControl* Parent) {
  if (TWinControl* list = ListControl()) list->SetParent(Parent);
}

bool TcxCustomLookupEditLookupData::HasNoItems() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = ListDataController();
  // True unless there are properties with a column to search, a controller, and at least one
  // record.
  return !(properties && properties->EffectiveListFieldIndex() != -1 && dc && dc->GetRecordCount() != 0);
}

bool TcxCustomLookupEditLookupData::IsPointInList(TPoint ScreenPoint) {
  TWinControl* list = ListControl();
  if (!list) return false;
  // The screen point is converted to the list's client coordinates before the properties test it
  // against a row.
  return LookupProperties()->IsPointOnListRow(list->ScreenToClient(ScreenPoint));
}

bool TcxCustomLookupEditLookupData::LocateText(std::string& Text, std::string& Tail, bool) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = ListDataController();
  if (!properties || !dc) return false;
  auto busy = LookupBusy(properties);
  const Integer item = properties->EffectiveListFieldIndex();
  if (item == -1) return false;
  // While the list is shown with incremental filtering, the list is filtered by the text;
  // otherwise a prefix search runs over all records.
  const Integer record = FListVisible && properties->UsesIncrementalFiltering()
                             ? FilterByText(item, Text)
                             : properties->FindRecordByText(item, Text, true);
  if (record == -1) {
    dc->ChangeFocusedRowSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(record);
  SetCurrentKeyFromRecord(record);
  // The typed text takes the list's letter case; the rest is the completion.
  const std::string shown = dc->GetDisplayText(record, item);
  // Counts are in UTF-8 characters: typing "ab" against "Abbey" gives Text "Ab" and Tail "bey".
  const size_t typed = Utf8CharCount(Text);
  Text = Utf8Copy(shown, 0, typed);
  Tail = Utf8Copy(shown, typed, Utf8CharCount(shown));
  dc->ChangeFocusedRowSelected(true);
  return true;
}

Integer TcxCustomLookupEditLookupData::FilterByText(Integer AItemIndex, const std::string& AText) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = ListDataController();
  Integer record = -1;
  if (!AText.empty()) {
    // The current filter is saved before it is changed, so a fixed list can return to it.
    const bool hadFilter = dc->HasIncrementalFilter();
    const std::string previous = dc->GetIncrementalFilterText();
    record = dc->ChangeIncrementalFilter(AItemIndex, AText);
    if (dc->GetRecordListCount() == 0) {
      // A free list shows that nothing matches; the fixed lists keep what
      // the previous text left.
      if (properties->DropDownListStyle() != lsEditList) {
        if (hadFilter)
          dc->ChangeIncrementalFilter(AItemIndex, previous);
        else
          dc->ResetIncrementalFilter();
      }
      // An empty result yields -1 whatever the list style.
      record = -1;
    }
  } else {
    dc->ResetIncrementalFilter();
    // Empty text removes the filter and falls back to a plain prefix search.
    record = properties->FindRecordByText(AItemIndex, AText, true);
  }
  // The popup height follows the filtered row count.
  AdjustPopupHeight();
  return record;
}

void TcxCustomLookupEditLookupData::PositionList(const TRect& Rect) {
  TWinControl* list = ListControl();
  if (!list) return;
  list->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  // The list's handle is created before its focused row is shown.
  list->HandleNeeded();
  LookupProperties()->ShowListFocusedRow();
}

void TcxCustomLookupEditLookupData::CommitItemIndex() {
  // Commits only when exactly one row is selected and it is the focused row.
  if (!IsFocusedRowSelected()) return;
  SetCurrentKeyFromRecord(ListDataController()->GetFocusedRecordIndex());
  FireSelectItem();
}

void TcxCustomLookupEditLookupData::SetCurrentKeyValue(const Variant& Key) {
  FCurrentKey = Key;
  // Setting the key also moves the list's focus to its row.
  ShowCurrentKey();
}

void TcxCustomLookupEditLookupData::SyncItemIndexWithText() {
  TcxCustomLookupEdit* edit = LookupEdit();
  // Acts only while the popup is shown.
  if (!edit || !edit->IsPopupShown()) return;
  auto busy = LookupBusy(LookupProperties());
  SyncWithEditText();
}

// --- own operations --------------------------------------------------------------------------

void TcxCustomLookupEditLookupData::FireCurrentKeyChanged() {
  if (FOnKeyValueChange) FOnKeyValueChange(this);
}

void TcxCustomLookupEditLookupData::FireSelectItem() {
  if (FOnListItemSelect) FOnListItemSelect(this);
}

void TcxCustomLookupEditLookupData::SetCurrentKeyFromRecord(Integer ARecordIndex) {
  // The key is the record index itself: record 4 gives key 4, and no record gives -1.
  FCurrentKey = Variant(ARecordIndex);
}

void TcxCustomLookupEditLookupData::SyncFocusWithKey() {
  TcxCustomDataController* dc = ListDataController();
  if (!dc) return;
  Integer record = -1;
  // Only a numeric key names a record. A key of 5 with 3 records, a negative key, or a clear or
  // non-numeric key all leave the list unfocused (-1).
  if (!VarIsClear(FCurrentKey) && VarIsNumeric(FCurrentKey)) record = FCurrentKey.AsInteger();
  if (record < 0 || record >= dc->GetRecordCount()) record = -1;
  dc->ChangeFocusedRecordIndex(record);
}

void TcxCustomLookupEditLookupData::ListClickHandler(TObject*) { CommitItemIndex(); }

void TcxCustomLookupEditLookupData::ListItemChosenHandler(TObject*, bool AAccepted) {
  // An accepted choice closes with accept, anything else with cancel.
  if (TcxCustomLookupEdit* edit = LookupEdit())
    edit->ClosePopup(AAccepted ? PopupCloseReasonAccept : PopupCloseReasonCancel);
}

// Bound in BeforeDropDown but does nothing.
void TcxCustomLookupEditLookupData::ListHookHandler(TObject*) {}

bool TcxCustomLookupEditLookupData::IsFocusedRowSelected() {
  TcxCustomDataController* dc = ListDataController();
  return dc && dc->GetSelectedCount() == 1 && dc->GetSelectedRowIndex(0) == dc->GetFocusedRowIndex();
}

bool TcxCustomLookupEditLookupData::LocateByDisplayText(const std::string& AText) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = ListDataController();
  if (!properties || !dc) return false;
  const Integer item = properties->EffectiveListFieldIndex();
  if (item == -1) return false;
  // Exact text, unlike the prefix search of LocateText.
  const Integer record = properties->FindRecordByText(item, AText, false);
  // A miss clears the selection but leaves the focus where it was.
  if (record == -1) {
    dc->ChangeFocusedRowSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(record);
  SetCurrentKeyFromRecord(record);
  dc->ChangeFocusedRowSelected(true);
  return true;
}

void TcxCustomLookupEditLookupData::ResetIncrementalFilter() {
  if (TcxCustomDataController* dc = ListDataController()) dc->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::ShowCurrentKey() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  if (!properties) return;
  SyncFocusWithKey();
  properties->ShowListFocusedRow();
}

void TcxCustomLookupEditLookupData::SyncWithEditText() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomLookupEdit* edit = LookupEdit();
  TcxCustomDataController* dc = ListDataController();
  // A list-data change being announced redisplays the editors anyway.
  if (!properties || !edit || !dc || properties->IsListDataChanging()) return;
  const std::string text = edit->CurrentDisplayText();
  // With the list open and filtering, a changed filter text refits the popup height.
  if (FListVisible && properties->UsesIncrementalFiltering() && dc->UpdateIncrementalFilterText(text))
    AdjustPopupHeight();
  const Integer item = properties->EffectiveListFieldIndex();
  bool matched = false;
  if (item != -1) {
    const Integer focused = dc->GetFocusedRecordIndex();
    // A focused row that already shows the text keeps its place, so among duplicate texts the one
    // chosen stays chosen rather than jumping to the first.
    if (FListVisible && focused >= 0 && TextMatches(dc->GetDisplayText(focused, item), text, false)) {
      matched = true;
    } else {
      const Integer record = properties->FindRecordByText(item, text, false);
      // Otherwise focus moves to the first exact match, or to no record (-1).
      dc->ChangeFocusedRecordIndex(record);
      if (record != -1) {
        SetCurrentKeyFromRecord(record);
        matched = true;
      }
    }
  }
  // The row is shown selected only after a match.
  dc->ChangeFocusedRowSelected(matched);
}

void TcxCustomLookupEditLookupData::AdjustPopupHeight() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomLookupEdit* edit = LookupEdit();
  TcxCustomDataController* dc = ListDataController();
  if (!FListVisible || !properties || !edit || !edit->IsPopupShown() || !dc) return;
  // Rows are DropDownRows capped by the row count, at least 1: 8 over 20 rows is 8, and over 0
  // rows is 1.
  const Integer rows = std::max<Integer>(std::min(dc->GetRowCount(), properties->DropDownRows()), 1);
  TWinControl* list = properties->LookupListControl();
  // Nothing is rearranged when the list's client height already equals the height for that many
  // rows.
  if (!list || properties->ListHeightForRows(rows) == list->ClientHeight()) return;
  // A popup the user has resized keeps its height; only the arrangement is redone.
  if (!edit->UserSized()) edit->ResetPopupHeight();
  edit->ArrangePopupWindow();
}

void RegisterLookupEditLookupDataClasses() { RegisterClasses({TcxCustomLookupEditLookupData::StaticClass()}); }
