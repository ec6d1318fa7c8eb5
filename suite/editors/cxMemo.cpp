/*
 * Provides a multi-line text editor built on the text edit: its properties, the view data that
 * measures and draws it, the editor control, and the repository item and registration. Property
 * setters notify only on a real change, and PropertiesChanged copies the scroll bar, return, tab
 * and wrap settings into the inner memo. The editor places the inner memo, passes its scroll
 * requests to the inner window, and keeps its own scroll bars in step with that window. Cut, paste
 * and insertion keep line breaks as CR LF pairs and trim typed inserts to MaxLength. Each path
 * then ends in NotifyTextChanged, which updates the edit value from the text.
 */
#include "suite/editors/cxMemo.h"

#include <algorithm>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxEditDefaultValuesProvider.h"
#include "suite/editors/cxContainerViewInfo.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxControlRoutines.h"

using namespace win;

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
VXN_IMPLEMENT_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMemo, TcxCustomTextEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxMemo, TcxCustomMemo)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxMemoProperties) {
  using T = TcxMemoProperties;
  using B = TcxCustomEditProperties;
  // Properties with a Stored predicate are streamed only when the predicate allows; those with
  // Default are not streamed when they hold that value.
  P.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  P.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(ssNone);
  P.Property("VisibleLineCount", &T::VisibleLineCount, &T::SetVisibleLineCount).Default(0);
  P.Property("WantReturns", &T::WantReturns, &T::SetWantReturns).Default(true);
  P.Property("WantTabs", &T::WantTabs, &T::SetWantTabs).Default(false);
  P.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxMemo) {
  using C = TcxMemo;
  // Lines reads and writes the inner memo's lines.
  P.Property("Lines", &C::Lines, &C::SetLines);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Redeclare("TabStop").Default(true);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

// Gives the text up to its first CR or LF, within Max characters when Max is positive. Example:
// "ab\r\ncd" with Max 10 gives "ab". Text with no break that fits is returned as is.
std::string CutFirstLine(const std::string& Text, Integer Max) {
  const auto length = static_cast<Integer>(Utf8CharCount(Text));
  const Integer limit = Max > 0 && Max < length ? Max : length;
  const std::string head = Utf8Copy(Text, 0, static_cast<size_t>(limit));
  const size_t lineEnd = head.find_first_of("\r\n");
  if (lineEnd != std::string::npos) return head.substr(0, lineEnd);
  return limit < length ? head : Text;
}

// --- properties -------------------------------------------------------------------------------------------

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Memo text is top-aligned, and AutoSelect starts false to match its published default.
  Alignment()->SetVert(taTopJustify);
  SetAutoSelect(false);
}

TClass TcxCustomMemoProperties::EditClass() { return TcxMemo::StaticClass(); }

TcxCustomEditViewDataClass TcxCustomMemoProperties::ViewDataClass() {
  return EditViewDataClassOf<TcxCustomMemoViewData>();
}

TcxContainerViewInfoClass TcxCustomMemoProperties::ViewInfoClass() {
  return &CreateContainerViewInfo<TcxCustomMemoViewInfo>;
}

// A full text is returned whole; otherwise only the first line, at most cxMemoDisplayTextLength
// characters, is shown.
std::u16string TcxCustomMemoProperties::DisplayTextOf(const Variant& Value, bool FullText) {
  std::u16string text = TcxCustomTextEditProperties::DisplayTextOf(Value, FullText);
  if (FullText) return text;
  return Utf8ToUtf16(CutFirstLine(Utf16ToUtf8(text), cxMemoDisplayTextLength));
}

// Gives 0 when the default values provider reports blob data, and 1 otherwise or with no provider.
Integer TcxCustomMemoProperties::EditValueSource(bool) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->IsBlobData() ? 0 : 1;
}

template <typename T>
static void SetAndNotify(TcxCustomMemoProperties* AProperties, T& AField, T AValue) {
  if (AField == AValue) return;
  AField = AValue;
  AProperties->NotifyChanged();
}

void TcxCustomMemoProperties::SetScrollBars(TScrollStyle Value) { SetAndNotify(this, FScrollBars, Value); }
void TcxCustomMemoProperties::SetVisibleLineCount(Integer Value) {
  // Negative counts become 0; at 0, MaxLineCount falls back to the text edit's count.
  SetAndNotify(this, FVisibleLineCount, std::max<Integer>(Value, 0));
}
void TcxCustomMemoProperties::SetWantReturns(bool Value) { SetAndNotify(this, FWantReturns, Value); }
void TcxCustomMemoProperties::SetWantTabs(bool Value) { SetAndNotify(this, FWantTabs, Value); }
void TcxCustomMemoProperties::SetWordWrap(bool Value) { SetAndNotify(this, FWordWrap, Value); }

void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  // A source that is not memo properties is handled by the base Assign alone.
  auto* source = dynamic_cast<TcxCustomMemoProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // The scope covers the base assignment and the four memo setters, each of which notifies only on
  // a change; Unlock closes it.
  editors::PropertiesChangesScope changes(this);
  TcxCustomTextEditProperties::Assign(Source);
  SetScrollBars(source->ScrollBars());
  SetWantReturns(source->WantReturns());
  SetWantTabs(source->WantTabs());
  SetWordWrap(source->WordWrap());
  changes.Unlock();
}

// --- view data ----------------------------------------------------------------------------------------------

TcxCustomMemoProperties* TcxCustomMemoViewData::MemoProperties() const {
  return dynamic_cast<TcxCustomMemoProperties*>(Properties);
}

TcxTextRowsFlags TcxCustomMemoViewData::DrawTextFlags() {
  // Words break only when WordWrap is on and there is no horizontal scroll bar, since a horizontal
  // bar lets lines run wide.
  TcxTextRowsFlags flags = TextRowsWholeRowsOnly | TextRowsNotLeftOfRect | TextRowsExpandTabs;
  if (HorzAlignment == taRightJustify) flags |= TextRowsAlignRight;
  if (HorzAlignment == taCenter) flags |= TextRowsAlignCenter;
  TcxCustomMemoProperties* props = MemoProperties();
  if (props && props->WordWrap() && props->ScrollBars() != ssHorizontal && props->ScrollBars() != ssBoth)
    flags |= TextRowsWordBreak | TextRowsBreakInWords;
  return flags;
}

// A positive VisibleLineCount sets the line limit.
Integer TcxCustomMemoViewData::MaxLineCount() {
  TcxCustomMemoProperties* props = MemoProperties();
  return props && props->VisibleLineCount() > 0 ? props->VisibleLineCount()
                                                 : TcxCustomTextEditViewData::MaxLineCount();
}

void TcxCustomMemoViewData::TextBounds(TRect& AMargins) {
  // A standalone memo keeps 3 pixels below its text, and an in-place one keeps 1, with 1 on each
  // other side.
  AMargins = IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3};
}

void TcxCustomMemoViewData::TotalContentOffsets(TSize& ASize) {
  TRect margins;
  TextBounds(margins);
  // Sums opposite margins. For example, standalone margins {1,1,1,3} give 2 by 4.
  ASize = {margins.Left + margins.Right, margins.Top + margins.Bottom};
}

void TcxCustomMemoViewData::MeasureFixedPart(TcxCanvas* ACanvas, bool AIsInplace, const TcxEditSizeLimits& ALimits,
                                             TSize& AExtraSize, TcxCustomEditViewInfo* AViewInfo,
                                             TSize& AFixedSize) {
  TcxCustomTextEditViewData::MeasureFixedPart(ACanvas, AIsInplace, ALimits, AExtraSize, AViewInfo, AFixedSize);
  TcxCustomMemoProperties* props = MemoProperties();
  // Height for a horizontal scroll bar is added only for a real editor whose bar style includes
  // one.
  if (Edit && props && (props->ScrollBars() == ssHorizontal || props->ScrollBars() == ssBoth))
    AFixedSize.cy += GetSystemScrollBarSize().cy;
}

void TcxCustomMemoViewData::CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue,
                                              const TcxEditSizeLimits& ALimits, TSize& ASize) {
  std::string text;
  ValueDisplayText(AValue, text);
  TcxCustomMemoProperties* props = MemoProperties();
  // Without memo properties the visible line count passed is 0.
  CalculateEditTextSize(ACanvas, this, text, ASize, true, props ? props->VisibleLineCount() : 0, ALimits,
                        DrawTextFlags());
}

// --- the editor ---------------------------------------------------------------------------------------------

TcxCustomEditKind MemoKind(TcxCustomEditPropertiesClass APropertiesClass) {
  // Keeps the text edit's kind but uses the memo's view info and inner memo.
  TcxCustomEditKind kind = TextEditKind(APropertiesClass);
  kind.ViewInfoClass = &CreateContainerViewInfo<TcxCustomMemoViewInfo>;
  kind.InnerEditClass = &CreateInnerEditObject<TcxCustomInnerMemo>;
  return kind;
}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMemo(AOwner, AIsInplace, MemoKind(TcxCustomMemoProperties::StaticClass())) {}

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomTextEdit(AOwner, AIsInplace, AKind) {
  // A new memo starts at 185 by 89 pixels with auto size off.
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 89);
}

TcxCustomInnerMemo* TcxCustomMemo::InnerMemoControl() const {
  // Null when there is no inner edit or its control is not an inner memo.
  return InnerEdit() ? dynamic_cast<TcxCustomInnerMemo*>(InnerEdit()->Control()) : nullptr;
}

// Null without an inner memo, and SetLines then does nothing.
TStrings* TcxCustomMemo::Lines() { return InnerMemo() ? InnerMemo()->Lines() : nullptr; }

void TcxCustomMemo::SetLines(TStrings* Value) {
  if (InnerMemo()) InnerMemo()->Lines()->Assign(Value);
}

bool TcxCustomMemo::IsMemoEditingKey(Word Key, TShiftState Shift) {
  TcxCustomMemoProperties* props = ActiveMemoProperties();
  // Enter counts as editing with WantReturns or Ctrl held; Tab counts only with WantTabs.
  return (Key == VK_RETURN && (props->WantReturns() || Shift.Contains(ssCtrl))) ||
         (Key == VK_TAB && props->WantTabs());
}

bool TcxCustomMemo::IsEditingKey(Word Key, TShiftState Shift) {
  return TcxCustomTextEdit::IsEditingKey(Key, Shift) || IsMemoEditingKey(Key, Shift);
}

bool TcxCustomMemo::IsEditingChar(char32_t Ch) {
  return TcxCustomTextEdit::IsEditingChar(Ch) ||
         (Ch < 0x10000 && IsMemoEditingKey(static_cast<Word>(Ch), GetKeyboardShiftState()));
}

bool TcxCustomMemo::AutoSizeEnabled() {
  // Auto size needs a standalone memo with at least one visible line set.
  if (IsInplace() || ActiveMemoProperties()->VisibleLineCount() < 1) return false;
  return TcxCustomTextEdit::AutoSizeEnabled();
}

void TcxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  // In place, an Enter meant for the memo goes straight to the editing
  // step: the host must not take it for moving to the next cell.
  if (IsInplace() && Key == VK_RETURN && (Shift.Contains(ssCtrl) != ActiveMemoProperties()->WantReturns())) {
    // The condition means a plain Enter with WantReturns, or Ctrl+Enter without it.
    EditKeyDown(Key, Shift);
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::EditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEdit::EditKeyDown(Key, Shift);
  // Ctrl+A alone selects all non-empty text; the key is forwarded and then zeroed so nothing else
  // handles it.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) &&
      InnerTextEdit() && !CurrentDisplayText().empty()) {
    InnerTextEdit()->SelectAll();
    ForwardUnusedKey(Key, Shift);
    Key = 0;
  }
}

// The inner memo's own border lies outside the area that shows.
void TcxCustomMemo::PositionInnerEdit() {
  TWinControl* inner = InnerEdit() ? InnerEdit()->Control() : nullptr;
  if (!inner) return;
  TRect client = EditViewInfo()->ClientRect;
  // The inner control is 2 pixels larger than the client area on each side.
  const TRect bounds{client.Left - 2, client.Top - 2, client.Right + 2, client.Bottom + 2};
  if (inner->BoundsRect() != bounds) inner->SetBoundsRect(bounds);
  AlignControls(inner, client);
}

void TcxCustomMemo::AlignInnerControl() {
  // With a fixed line count the text edit's own alignment is used; otherwise the inner memo fills
  // the client area.
  if (ActiveMemoProperties()->VisibleLineCount() != 0)
    TcxCustomTextEdit::AlignInnerControl();
  else
    PositionInnerEdit();
}

// The editor's scroll bars stand over the inner memo's, inside the area
// the content takes: the view data must not reserve room for them.
void TcxCustomMemo::InitializeViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomTextEdit::InitializeViewData(AViewData);
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

void TcxCustomMemo::InnerEditChanged(TObject* Sender) {
  TcxCustomTextEdit::InnerEditChanged(Sender);
  // Each change of the inner text asks for the scroll bars to be updated.
  PostUpdateScrollBars();
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  if (!InnerEditPending()) {
    if (IcxInnerMemo* inner = InnerMemo()) {
      TcxCustomMemoProperties* props = ActiveMemoProperties();
      // Only a change of scroll bar style recreates the window, when it has one; the other
      // settings are copied every time.
      if (inner->ScrollBars() != props->ScrollBars()) {
        inner->SetScrollBars(props->ScrollBars());
        if (HandleAllocated()) RecreateWnd();
      }
      inner->SetWantReturns(props->WantReturns());
      inner->SetWantTabs(props->WantTabs());
      inner->SetWordWrap(props->WordWrap());
    }
  }
  // The base handling runs after the inner memo has the new settings.
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

// The lines a form file gave the inner memo make the value; the editor's
// own loading would otherwise put its empty value over them.
void TcxCustomMemo::Loaded() {
  // The inner value is read before the base Loaded runs; an empty one leaves the loaded value
  // alone.
  const Variant text = InnerEdit() ? InnerEdit()->EditValue() : Variant(std::string());
  TcxCustomTextEdit::Loaded();
  if (VarToStr(text).empty()) return;
  Variant value;
  DisplayValueToEditValue(text, value, Focused());
  SetEditValue(value);
}

void TcxCustomMemo::CreateParams(TCreateParams& Params) {
  TcxCustomTextEdit::CreateParams(Params);
  TcxCustomMemoProperties* props = ActiveMemoProperties();
  // Vertical redraw is always off; horizontal redraw is dropped when the lines do not wrap to the
  // width.
  Params.WindowClassStyle &= ~CS_VREDRAW;
  if (props->ScrollBars() == ssHorizontal || props->ScrollBars() == ssBoth || !props->WordWrap())
    Params.WindowClassStyle &= ~CS_HREDRAW;
}

void TcxCustomMemo::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  TWinControl* inner = InnerEdit() ? InnerEdit()->Control() : nullptr;
  if (!inner || !inner->HandleAllocated()) return;
  const bool vertical = AKind == sbVertical;
  // Line up and down scroll the inner memo by one line; other codes go to it as scroll messages
  // with the bar's handle, or 0.
  if (vertical && (ACode == scLineUp || ACode == scLineDown)) {
    SendMessage(inner->Handle(), EM_LINESCROLL, 0, ACode == scLineUp ? -1 : 1);
  } else {
    TcxControlScrollBar* bar = vertical ? VScrollBar() : HScrollBar();
    const LPARAM barHandle = bar && bar->HandleAllocated() ? reinterpret_cast<LPARAM>(bar->Handle()) : 0;
    SendMessage(inner->Handle(), vertical ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<Word>(ACode), static_cast<Word>(APosition)), barHandle);
  }
  // The position is read back from the inner window, and the editor's bars follow it.
  APosition = GetScrollPos(inner->Handle(), vertical ? SB_VERT : SB_HORZ);
  SyncScrollBarsFromInner(false);
}

void TcxCustomMemo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND: {
      const Word code = HIWORD(Message.WParam);
      TWinControl* inner = InnerEdit() ? InnerEdit()->Control() : nullptr;
      // Only scroll notices from the inner memo's own window sync the bars.
      if ((code == EN_HSCROLL || code == EN_VSCROLL) && inner && inner->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.LParam) == inner->Handle())
        SyncScrollBarsFromInner(false);
      break;
    }
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
      TcxCustomTextEdit::WndProc(Message);
      // The editor refreshes its frame while it takes the bars over, which
      // sends these again: only a new place or size asks for the bars anew.
      if (BoundsRect() != FScrollBarsPlacedFor) {
        // Remembers the bounds the bars were last placed for.
        FScrollBarsPlacedFor = BoundsRect();
        PostUpdateScrollBars();
      }
      return;
    case CM_WININICHANGE:
      TcxCustomTextEdit::WndProc(Message);
      // A change of system settings asks for the bars to be updated.
      PostUpdateScrollBars();
      return;
    default: break;
  }
  TcxCustomTextEdit::WndProc(Message);
}

void TcxCustomMemo::CMFontChanged(TMessage& Message) {
  TcxCustomTextEdit::CMFontChanged(Message);
  SyncScrollBarsFromInner(false);
}

void TcxCustomMemo::NotifyTextChanged() {
  // Inside a message of the inner memo, its own change notice follows.
  if (UserChanging()) return;
  // Refreshes the edit value from the text and clears the modified state.
  ResetSelectionHighlight();
  UpdateEditValueFromText();
  SetModifiedState(false);
}

void TcxCustomMemo::EraseSelection() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || SelLength() <= 0) return;
  // An edit made by the user goes ahead only if QueryEditing allows it.
  if (UserChanging() && !QueryEditing()) return;
  {
    // The flag is set only while the inner selection is cleared and is restored when the block
    // ends.
    auto erasing = SetForScope(FErasingSelection, true);
    inner->ClearSelection();
  }
  NotifyTextChanged();
}

void TcxCustomMemo::CutToClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || SelLength() <= 0) return;
  // The text is copied before EraseSelection applies its own checks.
  inner->CopyToClipboard();
  EraseSelection();
}

// A paste goes through the memo's own insertion, which keeps the text
// before the caret within MaxLength.
void TcxCustomMemo::PasteFromClipboard() {
  // Nothing is pasted unless the clipboard holds text.
  if (!InnerTextEdit() || !Clipboard()->HasFormat(CF_TEXT)) return;
  InsertText(Clipboard()->AsText());
}

void TcxCustomMemo::InsertText(const std::string& Text) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  // Mended: LF CR pairs repaired, every lone CR or LF becomes the CR LF
  // pair the value keeps, so that what the memo shows is what it stores and
  // the cut below counts the text as it will stand.
  std::string text = AdjustLineBreaks(FixLfCrPairs(Text));
  const Integer maxLength = ActiveTextProperties()->MaxLength();
  if (UserChanging() && maxLength > 0) {
    // Counted in wide characters, as the window counts its limit.
    const std::u16string before = Utf8ToUtf16(Utf8Copy(CurrentDisplayText(), 0, static_cast<size_t>(SelStart())));
    const std::u16string inserted = Utf8ToUtf16(text);
    // Room is counted in UTF-16 units. Example: MaxLength 10 with 7 units before the caret leaves
    // 3, so "abcd" becomes "abc". No room means nothing is inserted.
    const Integer room = maxLength - static_cast<Integer>(before.size());
    if (room <= 0) return;
    if (static_cast<Integer>(inserted.size()) > room) {
      size_t cut = static_cast<size_t>(room);
      // Never half of a surrogate pair.
      if (cut > 0 && inserted[cut - 1] >= 0xD800 && inserted[cut - 1] < 0xDC00) --cut;
      // Mended: never half of a line break either; a lone CR would show
      // as no break while the value read it as one.
      if (cut > 0 && inserted[cut - 1] == u'\r' && inserted[cut] == u'\n') --cut;
      // When the cut leaves nothing, nothing is inserted.
      if (cut == 0) return;
      text = Utf16ToUtf8(inserted.substr(0, cut));
    }
  }
  if (UserChanging() && !QueryEditing()) return;
  // Edits made by the user go straight to the window as an undoable EM_REPLACESEL and return
  // before NotifyTextChanged.
  if (UserChanging()) {
    // Mended: a paste by the user is one undo step of the window, like
    // typing, so that Ctrl+Z gives back exactly the text before it.
    TWinControl* control = inner->Control();
    if (control && control->HandleAllocated()) {
      SendMessage(control->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
      return;
    }
  }
  // Inserts made in code, and those with no window, set the selected text and then update the
  // value.
  inner->SetSelText(text);
  NotifyTextChanged();
}

TcxMemo::TcxMemo(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMemo(AOwner, AIsInplace, MemoKind(TcxMemoProperties::StaticClass())) {}

void RegisterMemoClasses() {
  // Registers the memo classes and the inner memo classes, then lists the memo properties in the
  // editor repository under the translated name.
  RegisterClasses({TcxCustomMemoProperties::StaticClass(), TcxMemoProperties::StaticClass(),
                   TcxCustomMemoViewData::StaticClass(), TcxCustomMemo::StaticClass(), TcxMemo::StaticClass(),
                   TcxEditRepositoryMemoItem::StaticClass()});
  RegisterCustomInnerMemoClasses();
  GetRegisteredEditProperties()->Register(TcxMemoProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryMemoItem));
}
