/*
 * Keeps the lookup state of a text editor: the current key (the item the editor's value points at)
 * and the item index (the item highlighted in the drop-down list). Both are positions in the
 * owner's lookup items, with -1 for none. Typed text is matched case-insensitively as a prefix of
 * the items, and the match becomes the current key. A changed key reaches the editor through the
 * select-item event. Navigate steps through the items; while the list is shown it moves only the
 * highlight, and CommitItemIndex turns the highlight into the current key. InitializeList creates
 * the list, and a free notificator clears the pointer when the list is destroyed elsewhere.
 */
#include "suite/editors/cxTextEditLookupData.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/UpdateBracket.h"
#include "platform/rtl/Utf8.h"
#include "suite/editors/cxContainerStyles.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner), FOwner(dynamic_cast<IcxTextEditLookupDataOwner*>(AOwner)) {
  // The notificator watches the list once InitializeList creates it, so ListFreed can drop the
  // pointer when the list is destroyed by its parent.
  FListNotificator.reset(new TcxFreeNotificator(nullptr));
  FListNotificator->OnFreeNotification = TNotifyEvent(this, &TcxCustomTextEditLookupData::ListFreed);
}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() {
  // Unhooks both the list and the notificator so neither calls back into this object after it is
  // gone.
  if (FList) FList->OnSelectionChanged = nullptr;
  FListNotificator->OnFreeNotification = nullptr;
}

void TcxCustomTextEditLookupData::ListFreed(TObject* Sender) {
  // Only the watched list clears FList; any other sender is ignored.
  if (Sender == FList) FList = nullptr;
}

TcxCustomTextEditProperties* TcxCustomTextEditLookupData::ActiveProperties() const {
  return FOwner ? FOwner->LookupProperties() : nullptr;
}

// --- items --------------------------------------------------------------------------------

void TcxCustomTextEditLookupData::ItemText(Integer Index, std::string& Text) {
  // No bounds check here: callers pass an index in 0..ItemCount()-1.
  Text = ActiveProperties()->LookupItems()->Strings(Index);
}

Integer TcxCustomTextEditLookupData::ItemCount() {
  TcxCustomTextEditProperties* properties = ActiveProperties();
  return properties ? properties->LookupItems()->Count() : 0;
}

// Compares through AnsiUpperCase, so "abc" finds "ABC". The first match wins, so with duplicates
// the lowest index is returned; -1 when nothing matches.
Integer TcxCustomTextEditLookupData::ItemIndexOfText(const std::string& Text) {
  const std::string upper = AnsiUpperCase(Text);
  std::string item;
  for (Integer i = 0; i < ItemCount(); ++i) {
    ItemText(i, item);
    if (AnsiUpperCase(item) == upper) return i;
  }
  return -1;
}

std::string TcxCustomTextEditLookupData::DisplayTextOfKey(const Variant& Key) {
  // Keys are item indices: a clear key, or one outside 0..ItemCount()-1, gives an empty text.
  if (VarIsClear(Key)) return {};
  const Integer index = Key.AsInteger();
  if (index < 0 || index >= ItemCount()) return {};
  std::string text;
  ItemText(index, text);
  return text;
}

// --- current key and highlight -----------------------------------------------------------

void TcxCustomTextEditLookupData::SetCurrentKey(Integer Index) {
  // Out-of-range indices are ignored and change nothing; -1 is accepted and means no current item.
  if (Index < -1 || Index >= ItemCount()) return;
  FCurrentKey = Index;
  SetItemIndex(Index);
}

void TcxCustomTextEditLookupData::SetItemIndex(Integer Index) {
  // Setting the same non-negative index again does nothing, but -1 always passes so the list is
  // reset even when FItemIndex is already -1.
  if (Index < -1 || Index >= ItemCount() || (Index == FItemIndex && Index != -1)) return;
  if (FList && ItemCount() > 0) {
    // Scrolled to the top first, then nothing selected.
    if (Index == -1) FList->ChangeItemIndex(0);
    FList->ChangeItemIndex(Index);
  }
  // Stored even without a list, so InitializeList can hand it to the list later.
  FItemIndex = Index;
}

void TcxCustomTextEditLookupData::ListItemIndexChanged(TObject*) {
  // Keeps FItemIndex following selections made in the list itself.
  if (FList) FItemIndex = FList->ItemIndex();
}

void TcxCustomTextEditLookupData::FireSelectItem() {
  if (FOnSelectItem) FOnSelectItem(this);
}

void TcxCustomTextEditLookupData::SetCurrentKeyValue(const Variant& Key) {
  // The old key tells whether SetCurrentKey changed anything; an out-of-range key leaves
  // FCurrentKey as it was.
  const Integer old = FCurrentKey;
  const Integer key = VarIsClear(Key) ? -1 : Key.AsInteger();
  SetCurrentKey(key);
  // The owner is flagged as lookup-changing for the whole notification, and ScopeExit clears the
  // flag even when a handler throws.
  if (FOwner) FOwner->SetLookupChanging(true);
  ScopeExit clear([this] {
    if (FOwner) FOwner->SetLookupChanging(false);
  });
  if (FCurrentKey != old) {
    FireSelectItem();
    return;
  }
  // The same item again: the editor hears of it when its text is not the
  // item's to the letter.
  if (key >= 0 && key < ItemCount() && FOwner) {
    std::string text;
    ItemText(key, text);
    if (FOwner->LookupOwnerText() != text) FireSelectItem();
  }
}

void TcxCustomTextEditLookupData::CommitItemIndex() {
  // Nothing highlighted means nothing to commit.
  if (FItemIndex == -1) return;
  const Integer old = FCurrentKey;
  SetCurrentKeyValue(Variant(FItemIndex));
  // A pick always reaches the editor, even of the current item.
  if (FCurrentKey == old) FireSelectItem();
}

// --- searching ----------------------------------------------------------------------------------

void TcxCustomTextEditLookupData::NotFound(const std::string& Text, bool WholeText) {
  // Decides whether a failed search clears the current key. esListText resets on a whole-text
  // search, or on empty text when no empty item exists. esListPick resets only on a whole-text
  // search. Every other style always resets.
  bool reset = true;
  switch (ActiveProperties()->EditingStyle()) {
    case esListText:
      reset = WholeText || (Text.empty() && ItemIndexOfText(std::string()) == -1);
      break;
    case esListPick:
      reset = WholeText;
      break;
    default:
      break;
  }
  if (reset) SetCurrentKey(-1);
}

// On a prefix match Text becomes the item's own spelling of that prefix, Tail the rest of the
// item, and the item becomes the current key. E.g. "ap" against "Banana","Apple" gives Text "Ap",
// Tail "ple", key 1.
bool TcxCustomTextEditLookupData::LocateTypedText(std::string& Text, std::string& Tail, bool WholeText,
                                                  bool FromCurrent) {
  if (ItemCount() == 0) {
    NotFound(Text, WholeText);
    return false;
  }
  // With MRU lookup a whole-text search needs an exact case-insensitive match, and Tail is always
  // empty.
  if (WholeText && ActiveProperties()->MRULookup()) {
    const Integer i = ItemIndexOfText(Text);
    if (i == -1) {
      SetCurrentKey(-1);
      return false;
    }
    Tail.clear();
    SetCurrentKey(i);
    return true;
  }
  // Counted in characters so multi-byte UTF-8 items are cut at a character boundary.
  const size_t length = Utf8CharCount(Text);
  const std::string upper = AnsiUpperCase(Text);
  std::string item;
  // FromCurrent starts after the highlighted item, so repeated searches move forward through the
  // matches; empty Text matches nothing and falls through to NotFound.
  for (Integer i = FromCurrent ? FItemIndex + 1 : 0; i < ItemCount() && !Text.empty(); ++i) {
    ItemText(i, item);
    const std::string prefix = Utf8Copy(item, 0, length);
    if (AnsiUpperCase(prefix) != upper) continue;
    Text = prefix;
    // Cut at the byte length of the item's own prefix, not of the typed text.
    Tail = item.substr(prefix.size());
    SetCurrentKey(i);
    return true;
  }
  NotFound(Text, WholeText);
  return false;
}

void TcxCustomTextEditLookupData::SyncItemIndexWithText() {
  if (!FOwner || FOwner->LookupQueryingEditing()) return;
  const std::string text = FOwner->LookupOwnerText();
  // When the highlighted item already reads as the owner's text, ignoring case, nothing changes;
  // otherwise a whole-text search picks the matching item or resets as NotFound decides.
  if (FItemIndex < ItemCount() && AnsiUpperCase(DisplayTextOfKey(Variant(FItemIndex))) == AnsiUpperCase(text))
    return;
  std::string typed = text;
  std::string tail;
  LocateTypedText(typed, tail, true, false);
}

// --- navigation -----------------------------------------------------------------------------------

void TcxCustomTextEditLookupData::Navigate(Integer Direction, bool Wrap) {
  const Integer n = ItemCount();
  if (n == 0) return;
  // The highlight, when there is one, is the base of the step; both may be -1.
  const Integer base = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  const Integer rows = ActiveProperties()->DropDownRowCount();
  Integer result = base;
  switch (Direction) {
    case lnFirst: result = 0; break;
    case lnLast: result = n - 1; break;
    case lnNext:
      // At the last item a step forward wraps to 0 or stays put.
      if (base != n - 1)
        result = base + 1;
      else
        result = Wrap ? 0 : base;
      break;
    case lnPrevious:
      // From the first item, or from -1 (giving -2), a step back wraps to the last item or keeps
      // the base.
      result = base - 1;
      if (result < 0) result = Wrap ? n - 1 : base;
      break;
    case lnPageUp:
      if (base != -1) {
        // A page moves rows-1 items. E.g. rows 8: base 10 gives 3; base 2 gives 0, and only base 0
        // with Wrap goes to the last item.
        result = base - rows + 1;
        if (result < 0) result = Wrap && base == 0 ? n - 1 : 0;
      } else {
        result = Wrap ? n - 1 : -1;
      }
      break;
    case lnPageDown:
      // From no item a page down lands on rows-1. E.g. n 5, rows 8, base -1: 7 clamps to 4; only
      // the last item with Wrap goes to 0.
      result = base == -1 ? rows - 1 : base + rows - 1;
      if (result >= n) result = Wrap && base == n - 1 ? 0 : n - 1;
      break;
    default: return;
  }
  const bool listShown = FList && FList->IsVisible();
  // With the list hidden, or with immediate update while the owner allows editing, the step sets
  // the current key and notifies; otherwise only the highlight moves.
  if (!listShown || (ActiveProperties()->ImmediateUpdateText() && FOwner && FOwner->LookupQueryEditing()))
    SetCurrentKeyValue(Variant(result));
  else
    SetItemIndex(result);
}

// --- the list ------------------------------------------------------------------------------------

void TcxCustomTextEditLookupData::SetListItemCount(Integer Count) {
  // Requires FList; UpdateListItemCount checks it first.
  TStrings* items = FList->Items();
  // The list's items are empty strings; only their count is kept equal to ItemCount().
  if (items->Count() == Count) return;
  // Mended: the update ends after the resize, not in a clean-up step, so a
  // change handler that raises reaches the caller.
  InUpdate(*items, [&] {
    while (items->Count() < Count) items->Add(std::string());
    while (items->Count() > Count) items->Delete(items->Count() - 1);
  });
}

void TcxCustomTextEditLookupData::UpdateListItemCount() {
  if (FList) SetListItemCount(ItemCount());
}

void TcxCustomTextEditLookupData::InitializeList(TWinControl* Parent) {
  // Created only once; later calls restyle, reparent and resync the existing list.
  if (!FList && ListBoxClass()) {
    TObject* made = CreateInstance(ListBoxClass(), Parent);
    FList = dynamic_cast<TcxCustomEditListBox*>(made);
    // An object that is not a list box is destroyed and reported as class-not-found.
    if (!FList) {
      delete made;
      throw EClassNotFound(SClassNotFound, {std::string(ListBoxClass()->Name)});
    }
    FListNotificator->AddSender(FList);
  }
  if (!FList) return;
  // When the owner has an active style, the list takes its color and font, on both the control and
  // its canvas.
  if (TcxContainerStyle* style = FOwner ? FOwner->LookupActiveStyle() : nullptr) {
    FList->SetColor(style->Color());
    FList->Font()->Assign(style->Font());
    FList->Canvas()->Font()->Assign(style->Font());
  }
  FList->SetParent(Parent);
  // Hooked on every call so selections in the list keep FItemIndex current.
  FList->OnSelectionChanged = TNotifyEvent(this, &TcxCustomTextEditLookupData::ListItemIndexChanged);
  SetListItemCount(ItemCount());
  FList->SetItemIndex(FItemIndex);
  FList->ApplyListSettings();
  // Runs last, so the highlight follows the editor's current text once the list is filled.
  SyncItemIndexWithText();
}

void TcxCustomTextEditLookupData::PositionList(const TRect& Rect) {
  if (FList) FList->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

bool TcxCustomTextEditLookupData::IsPointInList(TPoint ScreenPoint) {
  if (!FList) return false;
  const TPoint p = FList->ScreenToClient(ScreenPoint);
  const TRect bounds = FList->BoundsRect();
  // The point is tested in list client coordinates against the list's width and height.
  return p.X >= 0 && p.Y >= 0 && p.X < bounds.Right - bounds.Left && p.Y < bounds.Bottom - bounds.Top;
}

void RegisterTextEditLookupDataClasses() {
  RegisterClasses({TcxCustomTextEditLookupData::StaticClass()});
}
