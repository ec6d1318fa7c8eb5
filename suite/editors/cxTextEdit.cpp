/*
 * Implements a one-line text editor on top of a generic edit base. An inner window control does
 * the typing. Its settings, font and colours are copied from the active properties and style, and
 * the editor paints the text itself whenever that window is hidden. Text and edit value are kept
 * in step by UpdateTextFromEditValue and UpdateEditValueFromText, and guard flags stop each from
 * triggering the other. Optional lookup data adds list editing: typed characters, Backspace,
 * navigation keys and the mouse wheel locate or step through items, with a selection highlight
 * marking the completed tail. Clipboard operations and window text messages are checked against
 * validation and MaxLength before the text changes.
 */
#include "suite/editors/cxTextEdit.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "suite/editors/ChangeEventsScope.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxTextEditViewData.h"
#include "suite/editors/cxThousandSeparators.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomTextEdit, TcxCustomEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxTextEdit, TcxCustomTextEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxTextEdit) {
  using C = TcxTextEdit;
  // Published properties with their stream defaults: AutoSize and BeepOnEnter default to true, and
  // the inherited TabStop is redeclared so it also streams with a default of true.
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Text", &C::GetText, &C::SetText);
  // Publishes the base editor events plus the editing, docking and mouse-enter groups chosen by
  // these flags.
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

using namespace win;
using editors::ChangeEventsScope;

// Pairs a properties class with the text view-info factory and the inner text edit factory. Both
// public constructors build their kind here, so the base and published editors differ only in the
// properties class.
TcxCustomEditKind TextEditKind(TcxCustomEditPropertiesClass APropertiesClass) {
  TcxCustomEditKind kind;
  kind.PropertiesClass = APropertiesClass;
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomTextEditViewInfo>;
  kind.InnerEditClass = &CreateInnerEditObject<TcxCustomInnerTextEdit>;
  return kind;
}

namespace {

// Clicks stay locked until the scope ends, however it ends.
auto ClicksLocked(TcxCustomEdit& Edit) {
  Edit.LockClick(true);
  return ScopeExit([&Edit] { Edit.LockClick(false); });
}

// Pushes the modified state and pops it when the returned guard leaves scope, even by exception.
// Changes made inside the scope therefore leave the modified flag as it was, so Push and Pop
// always nest.
auto ModifiedStatePushed(TcxCustomEdit& Edit) {
  Edit.PushModifiedState();
  return ScopeExit([&Edit] { Edit.PopModifiedState(); });
}

// Counts UTF-8 code points rather than bytes, because selection starts and lengths are character
// indices. For example "aé" is 3 bytes but 2 characters.
Integer CodePointCount(const std::string& Text) { return static_cast<Integer>(Utf8CharCount(Text)); }

// Characters [Start, Start + Count) of Text; Count < 0 runs to the end.
std::string Chars(const std::string& Text, Integer Start, Integer Count = -1) {
  // A negative start is clamped to 0, and a negative count becomes npos. Traced: Chars("abcdef",
  // 2, 3) gives "cde", and Chars("abc", -1) gives "abc".
  if (Start < 0) Start = 0;
  return Utf8Copy(Text, static_cast<size_t>(Start), Count < 0 ? std::string::npos : static_cast<size_t>(Count));
}

}  // namespace

// --- construction -------------------------------------------------------------------------------

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace, TextEditKind(TcxCustomTextEditProperties::StaticClass())) {}

// Target constructor that the other constructors delegate to. The constructing flag stays set
// while InitializeTextEdit runs and is cleared by the scope guard even if initialization throws.
TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomEdit(AOwner, AIsInplace, AKind) {
  SetConstructing(true);
  ScopeExit constructed([this] { SetConstructing(false); });
  InitializeTextEdit();
}

// Sets the defaults: beep on Enter, no highlight, window-coloured inner edit, and a size of 121 by
// 21 that keeps the current position. It creates lookup data only when the properties name a
// class, then registers for format notifications.
void TcxCustomTextEdit::InitializeTextEdit() {
  FBeepOnEnter = true;
  FSelectionHighlight = false;
  if (InnerEdit()) InnerEdit()->Control()->SetColor(clWindow);
  SetBounds(Left(), Top(), 121, 21);
  if (TClass lookupClass = ActiveTextProperties()->LookupDataClass()) {
    // The instance is owned by this editor. If it is not lookup data, it is deleted before
    // EClassNotFound is raised with the class name, so nothing leaks.
    TObject* made = CreateInstance(lookupClass, this);
    FLookupData.reset(dynamic_cast<TcxCustomTextEditLookupData*>(made));
    if (!FLookupData) {
      delete made;
      throw EClassNotFound(SClassNotFound, {std::string(lookupClass->Name)});
    }
    // Selecting an item in the lookup data routes to LookupItemSelected, which turns the item into
    // the edit value.
    FLookupData->SetOnSelectItem(TNotifyEvent(this, &TcxCustomTextEdit::LookupItemSelected));
  }
  FormatController()->AddFormatListener(this);
  // Records the registration so the destructor removes only a listener that was actually added.
  FFormatListening = true;
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // Asked for its text once its properties are gone, the editor answers
  // what it showed last.
  FSavedText = WindowText();
  FTextSaved = true;
  if (FFormatListening) FormatController()->RemoveFormatListener(this);
  // The select-item handler is detached first, and only then is the lookup data released.
  if (FLookupData) FLookupData->SetOnSelectItem(nullptr);
  FLookupData.reset();
}

// An owned lookup object alone is not enough; the active properties must also report lookup data,
// and that can change when they are replaced.
bool TcxCustomTextEdit::HasLookupData() { return FLookupData && ActiveTextProperties()->HasLookupData(); }

// The properties are notified first, then the text is rebuilt from the current edit value so it
// reflects any new format.
void TcxCustomTextEdit::RefreshFromProperties() {
  ActiveProperties()->NotifyChanged();
  UpdateTextFromEditValue();
}

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  // After streaming has finished, the view info is recalculated at the cursor position.
  RecalculateAtCursor(false);
}

void TcxCustomTextEdit::DoExit() {
  TcxCustomEdit::DoExit();
  // Leaving the editor removes any lookup selection highlight.
  ShowSelectionHighlight(false);
}

// --- inner edit -----------------------------------------------------------------------------------

bool TcxCustomTextEdit::InnerEditVisible() {
  // The inner window is used only for free text and list text styles, and never at design time.
  // Every other case is painted by the editor.
  const TcxEditingStyle style = ActiveTextProperties()->EditingStyle();
  if ((style != esFreeText && style != esListText) || !InnerEdit() || IsDesigning()) return false;
  // When the form's focus is elsewhere, only left-aligned text keeps the inner window visible. For
  // example, an unfocused right-aligned editor paints its text itself.
  return HasFocusInForm() || ActiveProperties()->Alignment()->Horz() == taLeftJustify;
}

TRect TcxCustomTextEdit::GetInnerControlBounds(const TRect& R, TControl* AControl, bool& AWholeVisible) {
  if (!InnerEditVisible()) {
    // The editor paints the text: nothing of the inner edit shows.
    AWholeVisible = false;
    return TRect{};
  }
  TRect result = TcxCustomEdit::GetInnerControlBounds(R, AControl, AWholeVisible);
  TcxCustomTextEditViewInfo* vi = TextViewInfo();
  // A native-drawn, combo-like, stand-alone editor whose inner edit is only partly visible loses
  // one pixel at the right and bottom.
  if (!AWholeVisible && !IsInplace() && vi->NativeDrawing && vi->IsComboLike) {
    result.Right -= 1;
    result.Bottom -= 1;
  }
  return result;
}

// Measures "Zg" in the inner edit's font so the height covers both tall letters and descenders.
// Returns 0 when there is no canvas or inner edit.
Integer TcxCustomTextEdit::InnerTextHeight() {
  TcxScreenCanvas* canvas = ContainerScreenCanvas();
  if (!canvas || !InnerEdit()) return 0;
  canvas->Font()->Assign(InnerEdit()->Control()->Font());
  return canvas->MeasureTextHeight("Zg");
}

void TcxCustomTextEdit::PositionInnerEdit() {
  // FPositioning blocks re-entry for the whole body and is reset by the scope guard.
  if (!InnerEdit() || FPositioning) return;
  auto positioning = SetForScope(FPositioning, true);
  const Integer h = InnerTextHeight();
  TRect client = EditViewInfo()->ClientRect;
  TRect offsets;
  CreateViewData()->ContentOffsets(offsets);
  Integer y = client.Top + offsets.Top;
  switch (ActiveProperties()->Alignment()->Vert()) {
    case taBottomJustify:
      // Bottom alignment places the line above the bottom offset.
      y = client.Bottom - h - offsets.Bottom;
      break;
    case taVCenter:
      // Centring example: client top 0, height 21, offsets 2 and 2, text height 13 gives y = 0 + 2
      // + (21 - 13 - 4) / 2 = 4.
      y = client.Top + offsets.Top + (client.Height() - h - offsets.Top - offsets.Bottom) / 2;
      break;
    default:
      break;
  }
  // The top never rises above the top offset, even when the text is taller than the client area.
  // The width is the client width less both side offsets plus one. For example, left 0, width 121
  // and offsets 2 and 2 give left 2 and right 120.
  const TRect bounds{client.Left + offsets.Left, std::max(y, client.Top + offsets.Top),
                     client.Left + offsets.Left + client.Width() - offsets.Left - offsets.Right + 1,
                     std::max(y, client.Top + offsets.Top) + h};
  TWinControl* inner = InnerEdit()->Control();
  // Bounds are set only when they differ, which avoids a resize when nothing moved.
  if (inner->BoundsRect() != bounds) inner->SetBoundsRect(bounds);
  if (IsInplace()) {
    // In-place editors trim one pixel from the top and bottom of the area the inner edit may show
    // in.
    client.Top += 1;
    client.Bottom -= 1;
  }
  // The part of the inner edit that shows follows the new place.
  AlignControls(inner, client);
}

void TcxCustomTextEdit::SyncInnerEdit() {
  // Skipped while streaming. LockBounds is held during the updates and is always released by the
  // scope guard.
  if (!InnerEdit() || ComponentState().Contains(csLoading)) return;
  IcxCustomInnerEdit* inner = InnerEdit();
  inner->LockBounds(true);
  ScopeExit unlock([inner] { inner->LockBounds(false); });
  TcxCustomEditViewInfo* vi = EditViewInfo();
  TWinControl* control = inner->Control();
  // The fill colour and text colour come from the calculated view info, so the inner window
  // matches the current state (hot, focused or disabled).
  control->SetColor(vi->FillColor);
  // The style's effective font carries its text style (a link's underline)
  // into the window that shows the text while editing.
  TFont font;
  font.Assign(ActiveStyle()->EffectiveFont());
  font.SetColor(vi->TextColor);
  control->Font()->Assign(&font);
}

bool TcxCustomTextEdit::RefreshState(const TPoint& P, Integer AButton, TShiftState Shift, bool AIsMouseEvent) {
  // Returns false with no window handle or during destruction. The inner edit is resynced only
  // when the base reports a state change.
  if (!HandleAllocated() || IsEditDestroying()) return false;
  const bool changed = TcxCustomEdit::RefreshState(P, AButton, Shift, AIsMouseEvent);
  if (changed) SyncInnerEdit();
  // Double buffering is used only while the editor paints the text itself.
  DoubleBuffered = !InnerEditVisible();
  return changed;
}

void TcxCustomTextEdit::AutoSizeMeasureLimits(TcxEditSizeLimits& ALimits) {
  // One line of text, as wide as it runs.
  if (ViewInfo())
    ALimits = {1, -1};
  else
    TcxCustomEdit::AutoSizeMeasureLimits(ALimits);
}

void TcxCustomTextEdit::CallInnerWindowProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS) {
    // Focused while hooked (activation by a host): the text is selected
    // here, and the window's own focus handling waits for the unhook.
    if (IcxInnerTextEdit* inner = InnerTextEdit(); inner && inner->AutoSelect()) SelectWholeText();
    // Result 0 with no base call means the inner window never sees this focus message while
    // hooked.
    Message.Result = 0;
    return;
  }
  TcxCustomEdit::CallInnerWindowProc(Message);
}

void TcxCustomTextEdit::RestoreInnerEditWindowProc() {
  TcxCustomEdit::RestoreInnerEditWindowProc();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // The focus message is replayed only when the inner window has a handle and currently holds the
  // focus.
  if (!inner || !inner->Control()->HandleAllocated() || GetFocus() != inner->Control()->Handle()) return;
  // The focus notice held back while hooked, without selecting again.
  const bool autoSelect = inner->AutoSelect();
  // CallInnerWindowProc already selected the text, so AutoSelect is switched off for the replay.
  // The scope guard restores it even if the send throws.
  inner->SetAutoSelect(false);
  ScopeExit restore([inner, autoSelect] { inner->SetAutoSelect(autoSelect); });
  SendMessage(inner->Control()->Handle(), WM_SETFOCUS, 0, 0);
}

void TcxCustomTextEdit::ActivateEditing(std::unique_ptr<TcxCustomEditData>& AEditData) {
  TcxCustomEdit::ActivateEditing(AEditData);
  if (!HandleAllocated()) return;
  // The caret goes to the start first, so with AutoSelect off a new edit session begins at
  // position 0.
  SetSelStart(0);
  if (ActiveProperties()->AutoSelect()) SelectWholeText();
}

// --- properties ------------------------------------------------------------------------------------

void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetAlignment(properties->Alignment()->Horz());
  // Lookup items are refreshed. The item index is resynced with the text, except when the change
  // comes from lookup typing, where FLookupChanging is set in EditKeyPress.
  if (HasLookupData()) {
    FLookupData->ItemsChanged();
    if (!FLookupChanging) FLookupData->SyncItemIndexWithText();
  }
  // A hidden inner edit means the painted text must be rebuilt before the properties are copied.
  if (inner && !InnerEditVisible()) RefreshDrawnText();
  if (!inner) return;
  inner->SetAlignment(properties->Alignment()->Horz());
  // In-place editors never auto-select through the window, whatever the property says.
  inner->SetAutoSelect(properties->AutoSelect() && !IsInplace());
  inner->SetCharCase(properties->CharCase());
  inner->SetEchoMode(properties->EchoMode());
  inner->SetHideSelection(properties->HideSelection());
  inner->SetImeMode(properties->ImeMode());
  inner->SetImeName(properties->ImeName());
  inner->SetMaxLength(properties->MaxLength());
  inner->SetOEMConvert(properties->OEMConvert());
  inner->SetPasswordChar(properties->PasswordChar());
  CheckValueRange();
  // Text that no longer matches the lookup is reverted, except while a value is being posted.
  if (!Posting()) RevertInvalidLookupText();
  RefreshDrawnText();
  // The base runs after the inner window is configured; the window is then invalidated to show the
  // new settings.
  TcxCustomEdit::PropertiesChanged(Sender);
  inner->Control()->Invalidate();
}

void TcxCustomTextEdit::CheckValueRange() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  // Clamping happens only when the data binding is in design mode, values are formatted, an inner
  // edit exists and the properties define a range.
  if (DataBinding()->IsDesigning() && properties->FormatsValues() && InnerEdit() && properties->HasValueRange())
    ClampValueToRange();
}

// A character is accepted if the base accepts it, or if it is below 256 and in the extra accepted
// set. Failing both, any character is accepted whenever the properties report an edit format or a
// format provider.
bool TcxCustomTextEdit::IsAcceptableChar(char32_t Ch) {
  if (TcxCustomEdit::IsAcceptableChar(Ch)) return true;
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  if (Ch < 256 && properties->ExtraAcceptedChars()[Ch]) return true;
  bool isCurrency = false, providerFormats = false;
  std::string format;
  properties->EditFormatOf(isCurrency, providerFormats, format, this);
  return !format.empty() || providerFormats;
}

bool TcxCustomTextEdit::IsEditingChar(char32_t Ch) {
  // Mended: a read-only editor's cut character reaches the window, whose cut
  // gives a copy there, as a cut message does.
  if (Ch == 24 && IsReadOnly()) return false;
  // Backspace (8), Ctrl+V (22), Ctrl+X (24) and every printable code from 32 count as editing.
  // Ctrl+C (3) does not, so copying never asks for editing.
  return Ch == 8 || Ch == 22 || Ch == 24 || Ch >= 32;
}

// --- selection ----------------------------------------------------------------------------------------

Integer TcxCustomTextEdit::SelStart() {
  const TcxEditingStyle style = ActiveTextProperties()->EditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // Callers see a collapsed selection at 0 when there is no inner edit, no text, or a list-pick
  // editor without its highlight.
  if (!inner || style == esNoText || (style == esListPick && !FSelectionHighlight)) return 0;
  return inner->SelStart();
}

Integer TcxCustomTextEdit::SelLength() {
  const TcxEditingStyle style = ActiveTextProperties()->EditingStyle();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || style == esNoText || (style == esListPick && !FSelectionHighlight)) return 0;
  return inner->SelLength();
}

// Taken from the displayed text by character position, so multi-byte characters are never split.
std::string TcxCustomTextEdit::SelText() { return Chars(CurrentDisplayText(), SelStart(), SelLength()); }

void TcxCustomTextEdit::AssignSelStart(Integer Value) {
  // Ignored for the no-text style, matching SelStart and SelLength, which report 0 there.
  if (IcxInnerTextEdit* inner = InnerTextEdit(); inner && !IsTextStyle(esNoText)) inner->SetSelStart(Value);
}

void TcxCustomTextEdit::AssignSelLength(Integer Value) {
  if (IcxInnerTextEdit* inner = InnerTextEdit(); inner && !IsTextStyle(esNoText)) inner->SetSelLength(Value);
}

void TcxCustomTextEdit::SetSelection(Integer AStart, Integer ALength) {
  SetSelStart(AStart);
  SetSelLength(ALength);
}

void TcxCustomTextEdit::SelectWholeText() {
  // Does nothing without an inner text edit.
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SelectAll();
}

Integer TcxCustomTextEdit::CaretCharIndex() {
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerControl());
  // Returns 0 when the inner control is not a TcxCustomInnerTextEdit. The global qualifier calls
  // the free function, not this method.
  return inner ? ::CaretCharIndex(inner) : 0;
}

void TcxCustomTextEdit::ShowSelectionHighlight(bool Value) {
  // Without a window handle the flag is left untouched. Otherwise the view info is recalculated
  // and redrawn only on an actual change.
  if (!HandleAllocated() || Value == FSelectionHighlight) return;
  FSelectionHighlight = Value;
  CalculateViewInfoAtCursor();
  RefreshDrawnText();
}

void TcxCustomTextEdit::ResetSelectionHighlight() {
  // Only lookup editors carry a highlight, so other editors skip the redraw.
  if (HasLookupData()) ShowSelectionHighlight(false);
}

// --- lookup and item index ------------------------------------------------------------------------------

Integer TcxCustomTextEdit::ValueToItemIndex(const Variant& Value) {
  // An unassigned key maps to item index -1, and any other key is read as an integer.
  if (VarIsClear(Value)) return -1;
  return Value.AsInteger();
}

// Without lookup data the index is always -1.
Integer TcxCustomTextEdit::ItemIndex() { return FLookupData ? ValueToItemIndex(FLookupData->CurrentKey()) : -1; }

Variant TcxCustomTextEdit::LookupValueOfIndex(const Variant& Key) {
  Variant value;
  // Key to display text to edit value, converted in unfocused mode. FLookupData must exist before
  // this is called.
  DisplayValueToEditValue(Variant(FLookupData->DisplayTextOfKey(Key)), value, false);
  return value;
}

void TcxCustomTextEdit::AssignItemIndex(Integer Value) {
  if (!FLookupData) return;
  const Integer old = ItemIndex();
  {
    // Clicks are locked while the key and edit value change, so SetEditValue raises no click of
    // its own.
    auto noClick = ClicksLocked(*this);
    FLookupData->SetCurrentKeyValue(ItemIndexToValue(Value));
    const Variant value = LookupValueOfIndex(FLookupData->CurrentKey());
    if (!VarEqualsSameType(value, EditValue())) SetEditValue(value);
  }
  // Click fires once, and the modified state is cleared, only if the index actually changed.
  // Setting index 2 when it is already 2 does neither.
  if (ItemIndex() == old) return;
  SetModifiedState(false);
  Click();
}

void TcxCustomTextEdit::LookupItemSelected(TObject*) {
  const Variant value = LookupValueOfIndex(FLookupData->CurrentKey());
  // An unchanged value proceeds without asking. A changed value is dropped if editing is refused.
  if (!VarEqualsSameType(value, EditValue()) && !QueryEditing()) return;
  bool changed = false;
  {
    // The modified state is saved around the assignment. The editing-modified mark below is set
    // only when the value really changed.
    auto pushed = ModifiedStatePushed(*this);
    const Variant old = EditValue();
    AssignEditValueAndClick(value);
    changed = !VarEqualsSameType(old, EditValue());
  }
  if (changed) SetEditingModified(true);
  SelectWholeText();
  RecalculateAtCursor(false);
}

void TcxCustomTextEdit::FireNewLookupDisplayText(const std::string& Text) {
  auto* own = static_cast<TcxCustomTextEditProperties*>(Properties());
  // The editor's own properties fire first. When a repository item supplies the active properties,
  // their handler fires as well.
  if (own->OnNewLookupDisplayText) own->OnNewLookupDisplayText(this, Text);
  if (RepositoryItem() && ActiveTextProperties()->OnNewLookupDisplayText)
    ActiveTextProperties()->OnNewLookupDisplayText(this, Text);
}

// In-place and data-aware editors get no lookup text check when their text is unmodified.
bool TcxCustomTextEdit::NeedsLookupTextCheck() { return !IsInplace() && !IsDataAware(); }

void TcxCustomTextEdit::RevertInvalidLookupText() {
  if (!InnerEdit()) return;
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditingStyle style = properties->EditingStyle();
  // For non-list styles an unmodified editor simply reloads its display value from the binding.
  if (style != esListText && style != esListPick) {
    if (!ModifiedAfterEnter()) DataBinding()->UpdateDisplayValue();
    return;
  }
  if (!ModifiedAfterEnter() && !NeedsLookupTextCheck()) {
    UpdateTextFromEditValue();
    return;
  }
  Variant shown(CurrentDisplayText());
  // Text the properties accept is left as it is.
  if (properties->IsDisplayValueValid(shown, IsEditFocused())) return;
  {
    auto pushed = ModifiedStatePushed(*this);
    // Invalid list text is replaced by the empty edit value without changing the modified state.
    // An unmodified editor then takes its edit value from the emptied text.
    DataBinding()->SetDisplayValue(properties->EmptyEditValue());
  }
  if (!ModifiedAfterEnter()) UpdateEditValueFromText();
}

// --- text and values --------------------------------------------------------------------------------------

void TcxCustomTextEdit::DisplayTextOfValue(std::string& Text) {
  // Reads the inner edit's current value as a string, or gives an empty string without an inner
  // edit.
  Text = InnerEdit() ? VarToStr(InnerEdit()->EditValue()) : std::string();
}

// Once the destructor has taken its snapshot, text requests return that snapshot instead of
// querying the window.
std::string TcxCustomTextEdit::SavedWindowText() { return FTextSaved ? FSavedText : WindowText(); }

// const_cast is needed because SavedWindowText is not const.
std::string TcxCustomTextEdit::GetText() const { return const_cast<TcxCustomTextEdit*>(this)->SavedWindowText(); }

void TcxCustomTextEdit::SetText(const std::string& Value) {
  // Goes through WM_SETTEXT so that WndProc applies it the same way as text set from outside.
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TcxCustomTextEdit::SetInnerEditValue(const Variant& Value) {
  if (InnerEdit()) InnerEdit()->AssignEditValue(Value);
}

void TcxCustomTextEdit::SetTextIfEditable(const std::string& Text) {
  // Refused editing leaves the text untouched and the modified mark unset.
  if (!QueryEditing()) return;
  SetText(Text);
  SetEditingModified(true);
}

void TcxCustomTextEdit::UpdateTextFromEditValue() {
  // The edit value is being taken from the text: the text stays.
  if (FUpdatingValueFromText) return;
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  Variant value = EditValue();
  const bool focused = IsEditFocused();
  Variant text;
  // With validating properties, a valid value is converted normally. An invalid one shows the
  // empty value while focused. Unfocused, it shows the raw value, with dates formatted by
  // DateTimeToStr; if the conversion fails, the text is empty.
  if (properties->ValidatesDisplayValue()) {
    if (properties->IsEditValueValid(value, focused)) {
      ConvertToEditValue(value, text, focused);
    } else if (focused) {
      text = properties->EmptyEditValue();
    } else {
      try {
        text = Variant(VarType(value) == varDate ? DateTimeToStr(VarToDateTime(value)) : VarToStr(value));
      } catch (const EVariantError&) {
        text = Variant(std::string());
      }
    }
  } else {
    ConvertToEditValue(EditValue(), text, focused);
  }
  // Declared first, so it runs last: the guard flag and modified state are restored before the
  // highlight is reset and the text redrawn.
  ScopeExit refresh([this] {
    ResetSelectionHighlight();
    RefreshDrawnText();
  });
  auto pushed = ModifiedStatePushed(*this);
  // InnerEditChanged reads this flag to tell text written from the value apart from text typed by
  // the user.
  auto updating = SetForScope(FUpdatingTextFromValue, true);
  DataBinding()->SetDisplayValue(text);
}

void TcxCustomTextEdit::UpdateEditValueFromText() {
  Variant value;
  // The value is built from the displayed text in focused mode when the editor has focus.
  DisplayValueToEditValue(Variant(CurrentDisplayText()), value, IsEditFocused());
  const bool user = UserChanging();
  {
    // The base's assignment compares, stores and notifies; it must neither
    // ask for editing again nor put the text back.
    auto updating = SetForScope(FUpdatingValueFromText, true);
    // Restored by the guard below before FUpdatingValueFromText is cleared, because guards unwind
    // in reverse order.
    SetUserChanging(false);
    ScopeExit restore([this, user] { SetUserChanging(user); });
    TcxCustomEdit::ApplyEditValue(value);
  }
  // Only a change that began as user input marks the editor as modified.
  if (user) SetEditingModified(true);
}

void TcxCustomTextEdit::ApplyDisplayValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  // While the user is typing, only the display changes here; the edit value waits.
  if (UserChanging()) return;
  ResetSelectionHighlight();
  UpdateEditValueFromText();
  SetModifiedState(false);
}

bool TcxCustomTextEdit::TrySetDisplayText(const std::string& Text) {
  Variant value(Text);
  // Validation comes first, so an invalid text never asks for editing. Either refusal returns
  // false.
  if (!ActiveTextProperties()->IsDisplayValueValid(value, IsEditFocused())) return false;
  if (UserChanging() && !QueryEditing()) return false;
  ApplyDisplayValue(value);
  return true;
}

void TcxCustomTextEdit::ApplyValidatedDisplayValue(const Variant& Value) {
  // A free-text value not among the lookup items fires the new-display-text event before the base
  // stores it.
  if (IsTextStyle(esFreeText) && HasLookupData()) {
    const std::string text = VarToStr(Value);
    if (!FLookupData->ContainsText(text)) FireNewLookupDisplayText(text);
  }
  TcxCustomEdit::ApplyValidatedDisplayValue(Value);
}

void TcxCustomTextEdit::InnerEditChanged(TObject* Sender) {
  // The change events are fired once at the end.
  ChangeEventsScope held(*this);
  TcxCustomEdit::InnerEditChanged(Sender);
  // Painted text must follow the change while the inner edit is hidden.
  if (!EditViewInfo()->InnerEditVisible) RefreshDrawnText();
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  // Digits the user types are regrouped; a text written from the value
  // stays as its format made it.
  if (Focused() && properties->FormatsValues() && properties->UsesThousandSeparators(!FUpdatingTextFromValue))
    RegroupThousandsWhileTyping();
  // Releases the held change events so they fire once.
  held.Unlock(true);
}

void TcxCustomTextEdit::RefreshDrawnText() {
  // View data is prepared even without a window handle. Layout, highlight and repaint need one.
  if (IsEditDestroying()) return;
  std::unique_ptr<TcxCustomEditViewData> viewData = CreateViewData();
  InitializeViewData(viewData.get());
  if (auto* textData = dynamic_cast<TcxCustomTextEditViewData*>(viewData.get()))
    textData->PrepareDisplayText(Variant(CurrentDisplayText()), TextViewInfo());
  if (!HandleAllocated()) return;
  CalculateViewInfoAtCursor();
  ApplyListPickHighlight();
  Invalidate();
}

void TcxCustomTextEdit::ApplyListPickHighlight() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditingStyle style = properties->EditingStyle();
  // Only list-pick and no-text editors draw their own selection; other styles use the window's.
  if (style != esListPick && style != esNoText) return;
  TcxCustomTextEditViewInfo* vi = TextViewInfo();
  // Marks the view info's rows as not prepared.
  vi->RowsPrepared = false;
  if (style == esNoText || !FSelectionHighlight || !properties->ListPickSelection()) {
    vi->SelStart = 0;
    vi->SelLength = 0;
  } else if (vi->DrawTextAsSelected) {
    // The typed part shows inverted inside the selected-looking text.
    vi->SelStart = 0;
    // Example: "Berlin" with the tail "rlin" selected gives 6 - 4 = 2, so "Be" is drawn with
    // swapped colours.
    vi->SelLength = CodePointCount(vi->Text) - SelLength();
    vi->SelBackgroundColor = clHighlightText;
    vi->SelTextColor = clHighlight;
  } else {
    vi->SelStart = SelStart();
    vi->SelLength = SelLength();
    vi->SelBackgroundColor = clHighlight;
    vi->SelTextColor = clHighlightText;
  }
}

// --- thousand separators ------------------------------------------------------------------------------------

bool RegroupThousands(std::string& Text, Integer& CaretChar) {
  std::string grouped = Text;
  InsertThousandSeparators(grouped);
  if (!IsNumberText(grouped)) return false;
  const std::string separator(1, DefaultFormatSettings().ThousandSeparator);
  Integer digits = 0;
  Integer index = 0;
  for (size_t pos = 0; pos < Text.size() && index < CaretChar; pos = Utf8NextCharPos(Text, pos), ++index)
    if (Text.compare(pos, separator.size(), separator) != 0) ++digits;
  Text = grouped;
  if (digits == 0) {
    // With no digit before the caret, -1 tells the caller to leave the caret alone.
    CaretChar = -1;
    return true;
  }
  Integer seen = 0;
  index = 0;
  for (size_t pos = 0; pos < grouped.size(); pos = Utf8NextCharPos(grouped, pos)) {
    ++index;
    if (grouped.compare(pos, separator.size(), separator) != 0 && ++seen == digits) break;
  }
  CaretChar = index;
  return true;
}

void TcxCustomTextEdit::RegroupThousandsWhileTyping() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  std::string text = CurrentDisplayText();
  Integer caret = inner->SelStart();
  // Nothing is written when the grouped text equals the current text, so already grouped text is
  // not rewritten again.
  if (!RegroupThousands(text, caret) || text == CurrentDisplayText()) return;
  SetInnerEditValue(Variant(text));
  if (caret >= 0) {
    inner->SetSelStart(caret);
    inner->SetSelLength(0);
  }
}

// --- clipboard and editing --------------------------------------------------------------------------------------

bool TcxCustomTextEdit::CheckInsertedText(const std::string& Text, std::string& NewText, Integer& NewCaret) {
  // Text stops at its first NUL character.
  const std::string text = Text.substr(0, Text.find('\0'));
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditingStyle style = properties->EditingStyle();
  const bool user = UserChanging();
  if (user && style == esNoText) return false;
  // List-pick and no-text editors select everything, so an insertion replaces the whole text.
  if (style == esListPick || style == esNoText) SelectWholeText();
  const std::string window = TextToInsertInto();
  const Integer selStart = SelStart();
  const Integer selLength = SelLength();
  const Integer maxLength = properties->MaxLength();
  if (user && style == esFreeText && maxLength > 0) {
    // The window's own paste keeps what fits of the text and no more.
    NewText = Chars(window, 0, selStart) + text;
    // Example with MaxLength 8: window "abcdef", caret 6, paste "xyz" gives NewCaret min(9, 8) = 8
    // and a result truncated to "abcdefxy". With caret 8 in an 8-character text, NewCaret 8 <= 8
    // rejects the paste.
    NewCaret = std::min(CodePointCount(NewText), maxLength);
    // Nothing of a non-empty text would fit.
    // Mended: a cut (empty text) removes the selection and always passes,
    // also where the selection starts past MaxLength.
    if (!text.empty() && NewCaret <= selStart) return false;
    NewText += Chars(window, selStart + selLength);
    if (CodePointCount(NewText) > maxLength) NewText = Chars(NewText, 0, maxLength);
  } else {
    // List pick replaces the whole text; other styles splice the text into the selection. The
    // caret lands after the inserted characters.
    if (style == esListPick)
      NewText = text;
    else
      NewText = Chars(window, 0, selStart) + text + Chars(window, selStart + selLength);
    NewCaret = selStart + CodePointCount(text);
  }
  Variant candidate(NewText);
  if (!properties->IsDisplayValueValid(candidate, IsEditFocused())) return false;
  if (user && !QueryEditing()) return false;
  // NewText is read back from the candidate after validation, so any change validation makes to it
  // is kept.
  NewText = VarToStr(candidate);
  return true;
}

void TcxCustomTextEdit::InsertText(const std::string& Text) {
  std::string newText;
  Integer newCaret = 0;
  if (!CheckInsertedText(Text, newText, newCaret)) return;
  // Non-user calls go through ApplyDisplayValue, which also updates the edit value.
  ApplyDisplayValue(Variant(newText));
  SetSelStart(newCaret);
}

void TcxCustomTextEdit::EraseSelection() {
  const Integer length = SelLength();
  // An empty selection leaves the text unchanged.
  if (length <= 0) return;
  const Integer start = SelStart();
  const std::string text = CurrentDisplayText();
  // The caret returns to where the selection began only when the shorter text is accepted.
  if (TrySetDisplayText(Chars(text, 0, start) + Chars(text, start + length))) SetSelStart(start);
}

void TcxCustomTextEdit::CopySelectionToClipboard() {
  // List-pick and no-text editors copy their whole text. SelLength is 0 without an inner edit, so
  // the copy call always has one.
  if (IsTextStyle(esListPick) || IsTextStyle(esNoText)) SelectWholeText();
  if (SelLength() > 0) InnerTextEdit()->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || SelLength() <= 0) return;
  // For user input the check only approves the cut; the window's default cut then performs the
  // edit itself.
  if (UserChanging()) {
    std::string newText;
    Integer newCaret = 0;
    if (CheckInsertedText(std::string(), newText, newCaret)) inner->CallDefaultWindowProc(WM_CUT, 0, 0);
    return;
  }
  inner->CopyToClipboard();
  // Programmatic cuts copy first, then insert an empty text, which removes the selection.
  InsertText(std::string());
}

void TcxCustomTextEdit::PasteFromClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  // Only text clipboard content is considered.
  if (!inner || !Clipboard()->HasFormat(CF_TEXT)) return;
  const std::string text = Clipboard()->AsText();
  if (UserChanging()) {
    std::string newText;
    Integer newCaret = 0;
    if (CheckInsertedText(text, newText, newCaret)) inner->CallDefaultWindowProc(WM_PASTE, 0, 0);
    return;
  }
  InsertText(text);
}

// --- window messages -----------------------------------------------------------------------------------------------

void TcxCustomTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      Message.Result = 0;
      // WParam is the buffer size including the terminator. A size below 1 or a null buffer copies
      // nothing and returns 0.
      if (static_cast<Integer>(Message.WParam) < 1 || !Message.LParam) return;
      const std::string text = SavedWindowText();
      // Cut to the buffer, never inside a character.
      size_t n = std::min(text.size(), static_cast<size_t>(Message.WParam) - 1);
      // Example: "aé" is 3 bytes; a buffer of 3 allows 2, which lands inside é, so 1 byte ("a") is
      // copied and 1 returned.
      if (n < text.size()) n = Utf8CharStart(text, n);
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_GETTEXTLENGTH:
      // The length is given in bytes, matching the bytes WM_GETTEXT copies.
      Message.Result = static_cast<LRESULT>(SavedWindowText().size());
      return;
    case WM_SETTEXT: {
      // A nested set during ApplyWindowText falls through to the base window procedure.
      if (FSettingWindowText) break;
      auto setting = SetForScope(FSettingWindowText, true);
      const char* text = reinterpret_cast<const char*>(Message.LParam);
      // A null pointer is treated as empty text. The result is 1 when the text was applied and 0
      // otherwise.
      Message.Result = ApplyWindowText(text ? text : "") ? 1 : 0;
      return;
    }
    case WM_CLEAR: {
      const bool user = UserChanging();
      // A clear message counts as user input for the erase and is never passed to the base.
      SetUserChanging(true);
      ScopeExit restore([this, user] { SetUserChanging(user); });
      if (!ActiveProperties()->ReadOnly() && DataBinding()->IsDataAvailable()) EraseSelection();
      return;
    }
    default:
      break;
  }
  TcxCustomEdit::WndProc(Message);
}

// --- keyboard ----------------------------------------------------------------------------------------------------------

bool TcxCustomTextEdit::IsIncrementalSearchUsed() {
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditingStyle style = properties->EditingStyle();
  // List styles always search incrementally; free text searches only when the properties ask for
  // it.
  return style == esListText || style == esListPick || (style == esFreeText && properties->IncrementalSearch());
}

bool TcxCustomTextEdit::IsEditingKey(Word Key, TShiftState Shift) {
  // Mended: Shift+Delete is the cut key; on a read-only editor it copies, as
  // a cut message does there.
  if (Key == VK_DELETE && Shift.Contains(ssShift) && IsReadOnly()) return false;
  // Delete always counts as editing, apart from Shift+Delete on a read-only editor.
  if (TcxCustomEdit::IsEditingKey(Key, Shift) || Key == VK_DELETE) return true;
  // Lookup navigation keys count only when items exist, navigation is allowed and the popup is
  // closed. Alt+Up and Alt+Down are excluded.
  if (!HasLookupData() || FLookupData->HasNoItems() || !CanNavigateLookup(false) || IsPopupShown()) return false;
  if (Key == VK_PRIOR || Key == VK_NEXT) return true;
  return (Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt);
}

void TcxCustomTextEdit::NavigateLookup(Integer Direction) {
  // The change events are fired once at the end.
  ChangeEventsScope held(*this);
  {
    // FLookupNavigating stays set across the step and the click.
    auto navigating = SetForScope(FLookupNavigating, true);
    const Variant old = FLookupData->CurrentKey();
    {
      auto noClick = ClicksLocked(*this);
      // Clicks are locked during the step, so the single click comes from MarkModifiedAndClick,
      // and only when the key changed.
      FLookupData->Navigate(Direction, false);
    }
    if (!VarEqualsSameType(old, FLookupData->CurrentKey())) {
      MarkModifiedAndClick();
      // With ImmediatePost, a changed and valid value is posted right away.
      if (CanPostEditValue() && ActiveProperties()->ImmediatePost() && ValidateDisplayText(true)) PostEditValue(false);
    }
  }
  held.Unlock(true);
}

void TcxCustomTextEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  const TcxEditingStyle style = ActiveTextProperties()->EditingStyle();
  // List-pick text is never edited piece by piece, so these keys are passed on and consumed here.
  if (style == esListPick && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    // Nothing of a picked text is edited piecewise.
    ShowSelectionHighlight(false);
    ForwardUnusedKey(Key, Shift);
    Key = 0;
  }
  // Marked handled up front; the mark is cleared at the end only if the key survives, so the inner
  // window acts only on unconsumed keys.
  if (inner) inner->SetKeyHandled(true);
  // The key and highlight are saved before the base can change or consume them.
  const Word key = Key;
  const bool highlighted = FSelectionHighlight;
  // A key already taken must not reach the base's key table (a missing
  // clear key would match it).
  if (Key != 0) TcxCustomEdit::EditKeyDown(Key, Shift);
  // Enter on a highlighted lookup text reselects all of it.
  if (key == VK_RETURN && highlighted) SelectWholeText();
  if (Key != 0) {
    switch (Key) {
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END: {
        const bool homeOrEnd = Key == VK_HOME || Key == VK_END;
        // Home and End navigate items only for list pick and otherwise move the caret.
        if (homeOrEnd && style != esListPick) break;
        if (HasLookupData() && CanNavigateLookup(false) && !FLookupData->HasNoItems()) {
          const bool ctrl = Shift.Contains(ssCtrl);
          Integer direction = lnNext;
          switch (Key) {
            // Ctrl+PgUp and Ctrl+PgDn jump to the first and last items; the plain keys page.
            case VK_PRIOR: direction = ctrl ? lnFirst : lnPageUp; break;
            case VK_NEXT: direction = ctrl ? lnLast : lnPageDown; break;
            case VK_END: direction = lnLast; break;
            case VK_HOME: direction = lnFirst; break;
            case VK_UP: direction = lnPrevious; break;
            default: direction = lnNext; break;
          }
          NavigateLookup(direction);
          Key = 0;
        }
        // Vertical keys that are still unused go to the parent unless the inner edit is
        // multi-line.
        if (!homeOrEnd && Key != 0 && !(inner && inner->IsMultiLine())) {
          ForwardUnusedKey(Key, Shift);
          Key = 0;
        }
        break;
      }
      case VK_LEFT:
      case VK_RIGHT:
        if (!Shift.Contains(ssShift) && SelLength() > 0) {
          // Without Shift, an existing selection collapses toward the arrow. Example: start 2,
          // length 3, Right gives caret 5.
          const Integer caret = Key == VK_RIGHT ? SelStart() + SelLength() : SelStart();
          SetSelStart(caret);
          SetSelLength(0);
          Key = 0;
        }
        ShowSelectionHighlight(false);
        break;
      case VK_DELETE:
        // List text cannot delete piecewise, so Delete is passed on.
        if (style == esListText) {
          ForwardUnusedKey(Key, Shift);
          Key = 0;
        } else {
          ShowSelectionHighlight(false);
        }
        break;
      default:
        break;
    }
  }
  // End on an empty selection clears the highlight outside list pick.
  if (Key == VK_END && SelLength() == 0 && style != esListPick) ShowSelectionHighlight(false);
  if (Key != 0 && inner) inner->SetKeyHandled(false);
}

bool TcxCustomTextEdit::CanTypeInto() {
  const TcxEditingStyle style = ActiveTextProperties()->EditingStyle();
  // List styles always take typed characters into the search.
  if (style == esListText || style == esListPick) return true;
  if (SelLength() > 0 || FSelectionHighlight) return true;
  // Typing inside a free text inserts without completing.
  return SelStart() == CodePointCount(CurrentDisplayText());
}

bool TcxCustomTextEdit::LocateAndApply(std::string& Text) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  std::string s = Text;
  // A pending IME character is part of the search string.
  const char pending = inner ? inner->ImeLastChar() : 0;
  if (pending) s += pending;
  std::string tail;
  const bool found = FLookupData->LocateText(s, tail, false);
  if (found) {
    Text = s;
    if (pending && !Text.empty()) {
      // The window inserts the pending character itself.
      const size_t last = Utf8PrevCharPos(Text, Text.size());
      tail = Text.substr(last) + tail;
      Text.erase(last);
    }
  }
  // A match turns the highlight on. Empty text turns it off and clears the value, except in list
  // pick.
  FSelectionHighlight = found;
  if (Text.empty()) {
    if (!IsTextStyle(esListPick)) ApplyDisplayValue(Variant(std::string()));
    FSelectionHighlight = false;
  }
  if (found) {
    // Example: "Be" matching "Berlin" shows "Berlin" with start 2 and length 4, so the completed
    // tail is selected.
    DataBinding()->SetDisplayValue(Variant(Text + tail));
    SetSelStart(CodePointCount(Text));
    SetSelLength(CodePointCount(tail));
  }
  RefreshDrawnText();
  return found;
}

void TcxCustomTextEdit::EditKeyPress(char32_t& Key) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetKeyHandled(true);
  // The base may consume the key, and then nothing else runs.
  TcxCustomEdit::EditKeyPress(Key);
  if (Key == 0) return;
  TcxCustomTextEditProperties* properties = ActiveTextProperties();
  const TcxEditingStyle style = properties->EditingStyle();
  // Reset on every press, so PropertiesChanged suppresses its item resync only during a lookup
  // search.
  FLookupChanging = false;
  const bool hasLookup = HasLookupData();
  const Variant oldKey = hasLookup ? FLookupData->CurrentKey() : Variant();
  bool found = false;
  {
    // User-changing and the click lock hold for the search and are released by the guard even on
    // exception; one click follows afterwards.
    SetUserChanging(true);
    LockClick(true);
    ScopeExit release([this] {
      LockClick(false);
      SetUserChanging(false);
    });
    // Backspace does nothing in list pick without ListPickSelection.
    if (style == esListPick && Key == 8 && !properties->ListPickSelection()) {
      Key = 0;
      ShowSelectionHighlight(false);
    }
    const bool highlighted = FSelectionHighlight;
    if (Key == 8 && hasLookup && IsIncrementalSearchUsed()) {
      // In list text, Backspace first selects from the caret to the end. Example: "Berlin", caret
      // 3, selects "lin"; "Ber" loses its last character and "Be" is searched.
      if (style == esListText && !CurrentDisplayText().empty() && !FSelectionHighlight) {
        const Integer start = SelStart();
        SetSelection(start, CodePointCount(CurrentDisplayText()) - start);
        ShowSelectionHighlight(true);
      }
      if (FSelectionHighlight) {
        std::string head = Chars(CurrentDisplayText(), 0, SelStart());
        if (!head.empty()) head.erase(Utf8PrevCharPos(head, head.size()));
        FLookupChanging = true;
        found = LocateAndApply(head);
      }
      if (style == esListPick) Key = 0;
    } else if (Key >= 32 && hasLookup) {
      const std::string ch = Utf8Encode(Key);
      if (IsIncrementalSearchUsed() && CanTypeInto()) {
        FLookupChanging = true;
        std::string t = CurrentDisplayText();
        const Integer start = SelStart();
        // A selection is replaced by the typed character. Otherwise free and list text insert at
        // the caret.
        if (SelLength() > 0) {
          t = Chars(t, 0, start) + ch;
        } else if (style != esListPick) {
          t = Chars(t, 0, start) + ch + Chars(t, start);
        } else if (FSelectionHighlight) {
          // Highlighted list pick extends the current text; if that finds nothing, the character
          // alone is searched.
          t += ch;
          found = LocateAndApply(t);
          if (!found) t = ch;
        } else {
          t = ch;
        }
        if (!found) found = LocateAndApply(t);
        // List pick without ListPickSelection retries the character alone.
        if (!found && style == esListPick && !properties->ListPickSelection()) {
          std::string alone = ch;
          found = LocateAndApply(alone);
        }
      }
      if ((style == esListText || style == esListPick) && !found) {
        // A character that matches no item goes nowhere.
        Key = 0;
        if (style == esListText && !CurrentDisplayText().empty()) ShowSelectionHighlight(true);
        if (style == esListPick && properties->ListPickSelection() && highlighted) ShowSelectionHighlight(true);
      }
    }
  }
  if (hasLookup && !VarEqualsSameType(oldKey, FLookupData->CurrentKey())) MarkModifiedAndClick();
  // A successful search has already written the text, so the key is consumed.
  if (found) Key = 0;
  if (Key != 0 && inner) inner->SetKeyHandled(false);
}

void TcxCustomTextEdit::KeyPress(char32_t& Key) {
  // Escape clears FPopupClosedKey only when escape is handled and no popup is shown.
  if (Key == 27 && EscapeHandled() && FPopupClosedKey && !IsPopupShown()) FPopupClosedKey = false;
  TcxCustomEdit::KeyPress(Key);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The wheel is reported handled whenever navigation is possible, even if editing is then
  // refused.
  const bool result = CanNavigateLookup(true) && !IsPopupShown() && HasLookupData() && !FLookupData->HasNoItems() &&
                      HandlesMouseWheel(Shift);
  // A positive delta (wheel up) steps to the previous item.
  if (result && QueryEditing()) NavigateLookup(WheelDelta >= 1 ? lnPrevious : lnNext);
  return result;
}

// --- the published editor -----------------------------------------------------------------------------------------------

TcxTextEdit::TcxTextEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomTextEdit(AOwner, AIsInplace, TextEditKind(TcxTextEditProperties::StaticClass())) {}

// Registers the base editor, the published editor and the repository item classes.
void RegisterTextEditClasses() {
  RegisterClasses({TcxCustomTextEdit::StaticClass(), TcxTextEdit::StaticClass(),
                   TcxEditRepositoryTextItem::StaticClass()});
}
