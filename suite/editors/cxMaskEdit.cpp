/*
 * Implements a text editor whose optional edit mask is run by a mode object, chosen by the mask
 * kind. The properties hold the kind and the mask. They check a new mask by compiling it in a
 * throwaway mode, and they cache a separate conversion mode that turns values into masked texts.
 * The editor creates a standard mode at construction, and PropertiesChanged replaces it when the
 * kind differs. Key, paste, cut, caret and mouse handlers ask the mode first and fall through to
 * the text editor only when it answers true. While masked, the window text is FMaskedText,
 * recomputed from the inner edit's value on each change.
 */
#include "suite/editors/cxMaskEdit.h"

#include <algorithm>
#include <iterator>

#include "platform/forms/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/MaskEditPublishing.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxInnerTextEdit.h"
#include "suite/editors/cxMaskEditRegExprExMode.h"
#include "suite/editors/cxMaskEditStandardMode.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"

VXN_IMPLEMENT_CLASS(EcxMaskEditError, Exception)
VXN_IMPLEMENT_CLASS(TcxMaskEditCustomMode, TObject)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxMaskEditProperties) { PublishMaskEditSettings(P); }

VXN_PUBLISH(TcxMaskEdit) { PublishMaskEditControl(P); }

using namespace win;

// The cast to unsigned char keeps bytes above 127 non-negative for IsBlankChar; an empty string
// skips the loop and counts as empty.
bool IsMaskEmpty(const std::string& Mask) {
  for (unsigned char c : Mask)
    if (!IsBlankChar(c)) return false;
  return true;
}

// --- the mode interface ----------------------------------------------------------------------

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FOwnerEdit(AEdit), FOwnProperties(AEdit ? nullptr : AProperties) {}

// A mode bound to an editor reads the editor's active properties on each call, so it follows a
// properties swap; a detached mode (nil editor) uses the properties the constructor kept only in
// that case.
TcxCustomMaskEditProperties* TcxMaskEditCustomMode::Properties() const {
  return FOwnerEdit ? FOwnerEdit->ActiveMaskProperties() : FOwnProperties;
}

// SyncEditValueFromText returns early unless this holds, so detached conversion and probe modes
// never touch an editor.
bool TcxMaskEditCustomMode::EditReady() const {
  return FOwnerEdit && FOwnerEdit->InnerEdit() && !FOwnerEdit->ComponentState().Contains(csDestroying);
}

// MessageBeep(0) plays the default system sound, and only when BeepOnError is set.
void TcxMaskEditCustomMode::Beep() {
  if (Properties()->BeepOnError()) MessageBeep(0);
}

// Does nothing for a detached mode or an editor with no inner text edit.
void TcxMaskEditCustomMode::SetInnerSelStart(Integer Value) {
  if (IcxInnerTextEdit* inner = FOwnerEdit ? FOwnerEdit->InnerTextEdit() : nullptr) inner->SetSelStart(Value);
}

void TcxMaskEditCustomMode::SetInnerSelLength(Integer Value) {
  if (IcxInnerTextEdit* inner = FOwnerEdit ? FOwnerEdit->InnerTextEdit() : nullptr) inner->SetSelLength(Value);
}

// Empty for a detached mode or an editor without an inner edit.
std::string TcxMaskEditCustomMode::Text() const {
  return FOwnerEdit && FOwnerEdit->InnerEdit() ? VarToStr(FOwnerEdit->InnerEdit()->EditValue()) : std::string();
}

void TcxMaskEditCustomMode::SyncEditValueFromText() {
  if (!EditReady()) return;
  Variant text;
  // Once the user has changed the text since entering, the shown text is refitted to the current
  // mask, keeping what was typed; otherwise the stored edit value is converted afresh through the
  // properties for the current focus state.
  if (FOwnerEdit->ModifiedAfterEnter()) {
    std::string shown;
    FOwnerEdit->DisplayTextOfValue(shown);
    text = Variant(RefitShownText(shown));
  } else {
    Properties()->ConvertToEditValue(FOwnerEdit->EditValue(), text, FOwnerEdit->Focused());
  }
  // Either way the result goes straight into the inner edit.
  FOwnerEdit->SetInnerEditValue(text);
}

// --- properties -----------------------------------------------------------------------------------

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Mask properties validate on Enter by default.
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// Any kind other than the two regular-expression kinds, emkStandard included, gets the standard
// mode.
TcxMaskEditModeClass TcxCustomMaskEditProperties::ModeClass(TcxEditMaskKind Kind) {
  switch (Kind) {
    case emkRegExpr: return MaskEditModeClassOf<TcxMaskEditRegExprMode>();
    case emkRegExprEx: return MaskEditModeClassOf<TcxMaskEditRegExprExMode>();
    default: return MaskEditModeClassOf<TcxMaskEditStandardMode>();
  }
}

TClass TcxCustomMaskEditProperties::EditClass() { return TcxMaskEdit::StaticClass(); }

// Only a blank standard mask falls back to the provider's default, or to empty without a provider;
// a regular-expression kind returns its own mask even when blank.
std::string TcxCustomMaskEditProperties::EditMask() {
  if (FMaskKind == emkStandard && IsMaskEmpty(FEditMask))
    return DefaultValuesProvider() ? DefaultValuesProvider()->DefaultEditMask() : std::string();
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const std::string& Value) {
  // The comparison is against the effective mask, so setting a value equal to the provider's
  // default stores it as the own mask without compiling or notifying.
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  {
    // A mask the current syntax refuses raises here, before anything is kept.
    std::unique_ptr<TcxMaskEditCustomMode> probe = ModeClass(FMaskKind)->Create(nullptr, this);
    // The probe is detached and freed at the end of the block; it serves only as the check.
    probe->CompileMask(Value);
  }
  FEditMask = Value;
  // Only a mask that compiled reaches this notification.
  NotifyChanged();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (FMaskKind == Value) return;
  FMaskKind = Value;
  NotifyChanged();
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // While the char case is upper or lower, case insensitivity is forced on whatever Value says;
  // the notification is sent even when nothing changed.
  FCaseInsensitive = CharCase() != ecNormal ? true : Value;
  NotifyChanged();
}

void TcxCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(bool Value) {
  if (FAlwaysShowBlanksAndLiterals == Value) return;
  FAlwaysShowBlanksAndLiterals = Value;
  NotifyChanged();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Upper or lower case forces case insensitivity; going back to normal leaves it as it was.
  if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// Uses the effective mask, so a provider's default mask makes the properties masked.
bool TcxCustomMaskEditProperties::IsMasked() { return !IsMaskEmpty(EditMask()); }

void TcxCustomMaskEditProperties::MaxLengthChanged() {
  if (!IsMasked()) {
    TcxCustomTextEditProperties::MaxLengthChanged();
    return;
  }
  // Guards against re-entry while MaxLength is reset below.
  if (FMaxLengthChanging) return;
  auto guard = SetForScope(FMaxLengthChanging, true);
  // The mask fixes the length: a masked editor keeps MaxLength 0.
  editors::PropertiesChangesScope changes(this);
  SetMaxLength(0);
  changes.Unlock();
}

Byte TcxCustomMaskEditProperties::DisplayFormatOptions() {
  // A masked editor gets no display format options.
  return IsMasked() ? 0 : TcxCustomTextEditProperties::DisplayFormatOptions();
}

bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& Value, bool Focused) {
  // Any value passes here while masked; the mask test is in ValidateDisplayValue.
  return IsMasked() || TcxCustomTextEditProperties::IsEditValueValid(Value, Focused);
}

bool TcxCustomMaskEditProperties::HasLookupData() {
  // Lookup data is offered only without a mask.
  return !IsMasked() && TcxCustomTextEditProperties::HasLookupData();
}

std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateMode() {
  const std::string mask = EditMask();
  // A blank mask of any kind yields no mode, so callers must check for nullptr.
  if (IsMaskEmpty(mask)) return nullptr;
  std::unique_ptr<TcxMaskEditCustomMode> mode = ModeClass(FMaskKind)->Create(nullptr, this);
  // An EcxMaskEditError from compiling propagates to the caller, and the mode is freed.
  mode->CompileMask(mask);
  return mode;
}

void TcxCustomMaskEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  // The text editor's conversion is used when unmasked, or when an unfocused editor's provider
  // defines a display format, which then takes precedence over the mask.
  if (!IsMasked() || (!Focused && DefaultValuesProvider() && DefaultValuesProvider()->DefinesDisplayFormat(true))) {
    TcxCustomTextEditProperties::ConvertToEditValue(Value, EditValue, Focused);
    return;
  }
  const std::string s = VarIsNull(Value) ? std::string() : VarToStr(Value);
  const std::string mask = EditMask();
  TcxMaskEditModeClass modeClass = ModeClass(FMaskKind);
  // The cached mode is rebuilt only when missing, of another class than the current kind's, or
  // compiled with another mask, so repeated conversions reuse one compiled mode.
  if (!FConversionMode || !FConversionMode->InheritsFrom(modeClass->Class) ||
      FConversionMode->CompiledMask() != mask) {
    FConversionMode.reset();
    // IsMasked above proved the effective mask non-blank, so CreateMode returns a mode here.
    FConversionMode = CreateMode();
  }
  const bool standard = dynamic_cast<TcxMaskEditStandardMode*>(FConversionMode.get()) != nullptr;
  // A focused editor, a non-standard mode or AlwaysShowBlanksAndLiterals gets FormatText's form;
  // only an unfocused standard mode gets DisplayValueOf's form.
  if (Focused || !standard || FAlwaysShowBlanksAndLiterals)
    EditValue = Variant(FConversionMode->FormatText(s));
  else
    EditValue = Variant(FConversionMode->DisplayValueOf(s));
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                       IcxEditPropertiesEditor* Edit) {
  // An error already raised is kept, and the mask test is skipped.
  if (!Error) {
    auto* edit = dynamic_cast<TcxCustomMaskEdit*>(Edit);
    // Masked properties used by an editor of another class skip the mask test.
    if (IsMasked() && edit) {
      // A Null value is tested as an empty string against the editor's own mode.
      if (!edit->Mode()->IsTextValid(VarIsNull(Value) ? std::string() : VarToStr(Value))) {
        Error = true;
        ErrorText = TranslateResourceString(cxSMaskEditInvalidEditValue);
      }
    } else if (!IsMasked()) {
      Error = false;
    }
  }
  // The text editor's validation always runs afterwards with the Error state set here.
  TcxCustomTextEditProperties::ValidateDisplayValue(Value, ErrorText, Error, Edit);
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomTextEditProperties::Assign(Source);
  // The kind is set before the mask because SetEditMask compiles with the current kind; the
  // reverse order could reject a valid regular expression under the standard syntax.
  SetMaskKind(source->MaskKind());
  // This is the source's effective mask, so a provider default the source falls back on becomes an
  // own mask here.
  SetEditMask(source->EditMask());
  SetCaseInsensitive(source->CaseInsensitive());
  FIgnoreMaskBlank = source->IgnoreMaskBlank();
  SetAlwaysShowBlanksAndLiterals(source->AlwaysShowBlanksAndLiterals());
  changes.Unlock();
}

// --- the editor -------------------------------------------------------------------------------------------

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMaskEdit(AOwner, AIsInplace, TextEditKind(TcxCustomMaskEditProperties::StaticClass())) {}

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomTextEdit(AOwner, AIsInplace, AKind) {
  InitializeMaskEdit();
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

void TcxCustomMaskEdit::InitializeMaskEdit() {
  // Fresh properties are of the standard kind; a properties change replaces
  // the mode when the kind differs.
  FMode = std::make_unique<TcxMaskEditStandardMode>(this, ActiveMaskProperties());
  FShiftHeld = false;
  // Empty unless the effective mask is non-blank.
  ActiveMaskProperties()->SetEmptyMaskText(EmptyMaskedTextOfMode());
}

std::string TcxCustomMaskEdit::EmptyMaskedTextOfMode() { return IsMasked() ? FMode->EmptyMaskedText() : std::string(); }

// Pushes the current text back through ApplyDisplayValue so that it is refitted to the mask.
void TcxCustomMaskEdit::ReapplyText() { ApplyDisplayValue(Variant(GetText())); }

void TcxCustomMaskEdit::SendKey(Word Key) {
  // While FSendingKey is set, KeyDown, KeyPress and KeyUp skip the editor's handlers, so a key a
  // mode sends goes to the window unprocessed and never re-enters EditKeyDown.
  auto sending = SetForScope(FSendingKey, true);
  if (Key != VK_DELETE) {
    SendKeyDownToEdit(this, Key);
    return;
  }
  // Mended: a Delete a mode sends removes what the plain key removes. With
  // the Shift or Ctrl the user holds (Shift+Delete, a shifted character) the
  // window would take it for its cut, which comes back here without end, or
  // for a word's deletion.
  BYTE held[256];
  GetKeyboardState(held);
  BYTE plain[256];
  std::copy(std::begin(held), std::end(held), std::begin(plain));
  // Both the generic and the left and right Shift and Control entries are cleared, so the window
  // sees no modifier in any form.
  for (int key : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL}) plain[key] = 0;
  SetKeyboardState(plain);
  // The held state is put back when the scope ends, even if sending throws.
  ScopeExit restore([&held] { SetKeyboardState(held); });
  SendKeyDownToEdit(this, Key);
}

void TcxCustomMaskEdit::SendChar(char32_t Ch) {
  auto sending = SetForScope(FSendingKey, true);
  SendCharToEdit(this, Ch);
}

void TcxCustomMaskEdit::InnerEditChanged(TObject* Sender) {
  // Computed before the base handler runs, in DisplayValueOf's form.
  if (FMode && InnerEdit()) FMaskedText = FMode->DisplayValueOf(VarToStr(InnerEdit()->EditValue()));
  TcxCustomTextEdit::InnerEditChanged(Sender);
}

std::string TcxCustomMaskEdit::WindowText() {
  // Both a mode and a mask are needed, since the mode exists from construction on.
  return FMode && IsMasked() ? FMaskedText : TcxCustomTextEdit::WindowText();
}

std::string TcxCustomMaskEdit::TextToInsertInto() {
  // Mended: an insertion overwrites positions of the masked text the user
  // sees, not of the value text, which may lack the literals and holds
  // spaces for the blanks.
  return FMode && IsMasked() ? CurrentDisplayText() : TcxCustomTextEdit::TextToInsertInto();
}

bool TcxCustomMaskEdit::ApplyWindowText(const std::string& Text) {
  if (!IsMasked()) return TcxCustomTextEdit::ApplyWindowText(Text);
  // The window text goes in as the edit value first; it is then replaced by FMaskedText with
  // change events locked, so the second assignment raises no change event.
  AssignEditValueAndClick(Variant(Text));
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false, false); });
  AssignEditValue(Variant(FMaskedText));
  return true;
}

void TcxCustomMaskEdit::ApplyDisplayValue(const Variant& Value) {
  // During loading the text is stored unmasked; Loaded reapplies it once all properties are read.
  if (!FMode || !IsMasked() || ComponentState().Contains(csLoading)) {
    TcxCustomTextEdit::ApplyDisplayValue(Value);
    return;
  }
  const std::string s = VarIsNull(Value) ? std::string() : VarToStr(Value);
  const bool standard = dynamic_cast<TcxMaskEditStandardMode*>(FMode.get()) != nullptr;
  // This picks one of three forms. An unfocused standard mode without AlwaysShowBlanksAndLiterals
  // gets DisplayValueOf; text given during InsertText is refitted by RefitShownText; any other
  // text goes through FormatText. For example, a paste into a focused editor sets FInsertingText,
  // so the base insertion's value is refitted.
  const bool formatted = IsEditFocused() || !standard || ActiveMaskProperties()->AlwaysShowBlanksAndLiterals();
  TcxCustomTextEdit::ApplyDisplayValue(Variant(!formatted      ? FMode->DisplayValueOf(s)
                                                : FInsertingText ? FMode->RefitShownText(s)
                                                                 : FMode->FormatText(s)));
  // The mode is given the text actually shown after the base has applied it.
  FMode->SetModeText(GetText());
}

void TcxCustomMaskEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool AEditFocused) {
  if (!FMode || !IsMasked()) {
    TcxCustomTextEdit::DisplayValueToEditValue(DisplayValue, AEditValue, AEditFocused);
    return;
  }
  // A Null display value is converted as an empty string.
  AEditValue = Variant(FMode->DisplayValueOf(VarIsNull(DisplayValue) ? std::string() : VarToStr(DisplayValue)));
}

void TcxCustomMaskEdit::UpdateTextFromEditValue() {
  TcxCustomTextEdit::UpdateTextFromEditValue();
  // Keeps the mode's text in step with the window after each update from the edit value.
  if (FMode && IsMasked()) FMode->SetModeText(GetText());
}

void TcxCustomMaskEdit::AssignSelStart(Integer Value) {
  TcxCustomTextEdit::AssignSelStart(Value);
  // Each selection change made through the editor is taken up by the mode; modes move the caret
  // with SetInnerSelStart to avoid this round trip.
  if (FMode) FMode->UpdateCaretSelection();
}

void TcxCustomMaskEdit::AssignSelLength(Integer Value) {
  TcxCustomTextEdit::AssignSelLength(Value);
  if (FMode) FMode->UpdateCaretSelection();
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked()) {
    TcxCustomTextEdit::PasteFromClipboard();
    return;
  }
  // Only text on the clipboard is pasted; any other format does nothing.
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  InsertText(Clipboard()->AsText());
}

void TcxCustomMaskEdit::InsertText(const std::string& Text) {
  if (!IsMasked()) {
    TcxCustomTextEdit::InsertText(Text);
    return;
  }
  // The inserted run overwrites as many positions as it has characters.
  FMode->SetPastedLength(static_cast<Integer>(Utf8CharCount(Text.substr(0, Text.find('\0')))));
  // Mended: the length belongs to this insertion alone; one left over (an
  // insertion that left the text empty) placed the caret of the next text a
  // mode was given.
  ScopeExit over([this] { FMode->SetPastedLength(0); });
  // BeforePaste sees the pasted length set just above.
  FMode->BeforePaste();
  {
    // What the insertion gives is the shown text with a part replaced.
    auto inserting = SetForScope(FInsertingText, true);
    TcxCustomTextEdit::InsertText(Text);
  }
  // The mode remasks what the base insertion put in place; the scope guard then zeroes the pasted
  // length.
  FMode->RemaskPastedText();
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!IsMasked()) {
    TcxCustomTextEdit::CutToClipboard();
    return;
  }
  // Without a selection nothing is copied or erased.
  if (SelLength() <= 0) return;
  CopySelectionToClipboard();
  // A mode that leaves the deletion to the default handling gets it here: a
  // cut has no key whose default could remove the selection.
  if (FMode->EraseSelection()) SendKey(VK_DELETE);
}

void TcxCustomMaskEdit::DblClick() {
  // The mode is readied before the base double click selects the text.
  if (IsMasked()) FMode->PrepareForSelectAll();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::SelectWholeText() {
  TcxCustomTextEdit::SelectWholeText();
  // Mended: the window's select-all moves the caret past the mode (after
  // Escape, an invalid text, a lookup); the mode takes it from the window
  // again at its next step.
  if (FMode && IsMasked()) FMode->UpdateCaretSelection();
}

void TcxCustomMaskEdit::DoEnter() {
  // Prepared only when AutoSelect will select the whole text on entry.
  if (IsMasked() && ActiveProperties()->AutoSelect()) FMode->PrepareForSelectAll();
  TcxCustomTextEdit::DoEnter();
  // Mended: the inner edit, entered after the editor, selects its text only
  // then; the mode takes the caret from the window again at its next step
  // instead of working on the one it had before.
  if (IsMasked()) FMode->UpdateCaretSelection();
}

void TcxCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // See SendKey: keys sent by a mode skip the editor's handling, as in KeyPress and KeyUp below.
  if (!FSendingKey) TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(char32_t& Key) {
  if (!FSendingKey) TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (!FSendingKey) TcxCustomTextEdit::KeyUp(Key, Shift);
}

void TcxCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The mode takes the caret from the window before the base handler processes the left press.
  if (Button == mbLeft && IsMasked()) FMode->UpdateCaretSelection();
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
}

void TcxCustomMaskEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (Shift.Contains(ssLeft) && IsMasked()) {
    // During a left-button drag the mode sees FShiftHeld set while it takes the caret; the flag
    // reverts when the block ends.
    auto held = SetForScope(FShiftHeld, true);
    FMode->UpdateCaretSelection();
  }
  TcxCustomTextEdit::MouseMove(Shift, X, Y);
}

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  if (!IsMasked()) return;
  // Change events are locked so that reapplying the loaded text through the mask raises none.
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false, false); });
  ReapplyText();
}

// --- keys ------------------------------------------------------------------------------------------------------

void TcxCustomMaskEdit::EditKeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked()) {
    TcxCustomTextEdit::EditKeyDown(Key, Shift);
    return;
  }
  // A key the editor disallows is forwarded as unused and cleared, so nothing below handles it.
  if (!KeyDownAllowed(Key, Shift)) {
    ForwardUnusedKey(Key, Shift);
    Key = 0;
  }
  if (Key != 0 && Key != VK_TAB) {
    // Records Shift for the mode's caret operations on this key.
    FShiftHeld = Shift.Contains(ssShift);
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
      case VK_UP:
      case VK_DOWN:
        // Without an open popup, Up and Down are forwarded as unused and get no default handling.
        if (!IsPopupShown()) {
          ForwardUnusedKey(Key, Shift);
          Key = 0;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT: {
        const bool left = Key == VK_LEFT;
        if (ctrl) {
          // Home or End goes to the window first; the mode's MoveToStart or MoveToEnd then decides
          // whether the original key also gets the default handling.
          SendKey(left ? VK_HOME : VK_END);
          if (!(left ? FMode->MoveToStart() : FMode->MoveToEnd())) Key = 0;
        } else {
          // The border state is read before the move changes the caret; a refused move at a
          // border, such as Left at the first position, forwards the key as unused.
          const bool atBorder = left ? FMode->CaretAtFirstPosition() : FMode->CaretAtEnd();
          if (!(left ? FMode->MoveLeft() : FMode->MoveRight())) {
            if (atBorder) ForwardUnusedKey(Key, Shift);
            Key = 0;
          }
        }
        break;
      }
      case VK_DELETE:
        // A read-only editor's Shift+Delete is a copy: the default handling.
        if (Shift.Contains(ssShift) && IsReadOnly()) break;
        if (!Shift.Contains(ssShift)) {
          // For a plain Delete the mode erases, and only a true answer leaves the key to the
          // default deletion.
          if (!FMode->EraseSelection()) Key = 0;
        } else if (SelLength() == 0) {
          // Mended: Shift+Delete without a selection is a Backspace: its
          // Shift extends no selection, and what a mode leaves to the default
          // handling is a Backspace's deletion, not the window's cut.
          FShiftHeld = false;
          // SendChar delivers the Backspace with FSendingKey set, so EditKeyPress does not see it
          // a second time.
          if (FMode->Backspace()) SendChar(8);
          Key = 0;
        }
        break;
      case VK_HOME:
        if (!FMode->MoveToStart()) Key = 0;
        break;
      case VK_END:
        if (!FMode->MoveToEnd()) Key = 0;
        break;
      default:
        break;
    }
  }
  // Any key still non-zero, Tab included, reaches the text editor.
  if (Key != 0) TcxCustomTextEdit::EditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::EditKeyPress(char32_t& Key) {
  if (!IsMasked()) {
    TcxCustomTextEdit::EditKeyPress(Key);
    return;
  }
  // Tab (9) and Escape (27) never reach the masked text, and neither do keys the editor disallows.
  if (Key == 9 || Key == 27 || !KeyPressAllowed(Key)) {
    Key = 0;
    return;
  }
  // Enter (13) is left for the default handling without the mode.
  if (Key == 13) return;
  // The control codes for Ctrl+C (3), Ctrl+V (22) and Ctrl+X (24) go to the text editor's
  // handling, untouched by the mode.
  if (Key == 3 || Key == 22 || Key == 24) {
    TcxCustomTextEdit::EditKeyPress(Key);
    return;
  }
  // Backspace (8) goes to Backspace and any other character to TypeChar, which may change Key; a
  // false answer clears it so the window does nothing.
  const bool pass = Key == 8 ? FMode->Backspace() : FMode->TypeChar(Key);
  if (!pass) Key = 0;
}

// --- properties changes ---------------------------------------------------------------------------------------

void TcxCustomMaskEdit::CompileOrClearMask(const std::string& Mask) {
  try {
    FMode->CompileMask(Mask);
  } catch (const EcxMaskEditError&) {
    ActiveMaskProperties()->StoreEditMask(std::string());
    FMode->CompileMask(std::string());
  }
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  if (!FMode) {
    TcxCustomTextEdit::PropertiesChanged(Sender);
    return;
  }
  TcxCustomMaskEditProperties* properties = ActiveMaskProperties();
  bool kindChanged = false, maskChanged = false, caseChanged = false, echoChanged = false;
  Integer savedSelStart = 0, savedSelLength = 0;
  {
    // Keeps the properties changes made below, such as storing the mask, MaxLength and the empty
    // mask text, from raising notifications during this update.
    properties->SetChangeLock(true);
    // The lock goes whatever a mode raises, or the properties stay mute.
    ScopeExit unlock([properties] { properties->SetChangeLock(false); });
    const std::string mask = properties->EditMask();
    // All three differences are measured against the mode's state before anything changes.
    maskChanged = FMode->CompiledMask() != mask;
    kindChanged = FMode->MaskKindOfMode() != properties->MaskKind();
    caseChanged = properties->CharCase() != FMode->ModeCharCase();
    bool maskCleared = false;
    if (kindChanged) {
      const TcxEditMaskKind oldKind = FMode->MaskKindOfMode();
      // The new mode is created before the old one is freed, so a failed creation leaves the old
      // mode in place.
      std::unique_ptr<TcxMaskEditCustomMode> mode = properties->ModeClass(properties->MaskKind())->Create(this, properties);
      FMode.reset();
      // The mask is cleared only when the switch crosses between standard and a regular-expression
      // kind; emkRegExpr to emkRegExprEx keeps it.
      if ((oldKind == emkStandard) != (properties->MaskKind() == emkStandard)) {
        // A mask of one syntax means nothing in the other.
        properties->StoreEditMask(std::string());
        maskCleared = true;
      }
      FMode = std::move(mode);
      const std::string current = properties->EditMask();
      CompileOrClearMask(current);
      // Only a non-blank mask resyncs the value from the text.
      if (!IsMaskEmpty(current)) FMode->SyncEditValueFromText();
      properties->SetEmptyMaskText(EmptyMaskedTextOfMode());
    }
    if (maskChanged) {
      // Any mask change resets MaxLength to 0, as MaxLengthChanged does for a masked editor.
      properties->SetMaxLength(0);
      // An editor without a window has no caret to keep.
      const Integer oldSelStart = HandleAllocated() ? SelStart() : 0;
      bool compiled = true;
      try {
        FMode->CompileMask(mask);
      } catch (const EcxMaskEditError&) {
        // A mask set together with an earlier kind that this kind's syntax
        // refuses: drop it as the kind change itself would have.
        compiled = false;
        properties->StoreEditMask(std::string());
        FMode->CompileMask(std::string());
      }
      // Restores a mask the kind branch dropped once it compiles under the new syntax: a switch
      // from standard to a regular-expression kind, with a new mask set in the same batch, keeps
      // that new mask.
      if (compiled && maskCleared) properties->StoreEditMask(mask);
      if (compiled && !IsMaskEmpty(mask)) {
        FMode->SyncEditValueFromText();
      } else if (dynamic_cast<TcxMaskEditStandardMode*>(FMode.get()) && HandleAllocated() && SelLength() == 1) {
        // Unmasked again: no overwrite cursor.
        TcxCustomTextEdit::AssignSelLength(0);
        TcxCustomTextEdit::AssignSelStart(oldSelStart);
      }
      properties->SetEmptyMaskText(EmptyMaskedTextOfMode());
    }
    if (caseChanged) {
      // A return to normal case resets the inner edit's case and refits the value before the mode
      // records the new case.
      if (properties->CharCase() == ecNormal) {
        if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SetCharCase(ecNormal);
        FMode->SyncEditValueFromText();
      }
      FMode->SetModeCharCase(properties->CharCase());
    }
    echoChanged = properties->EchoMode() != FMode->ModeEchoMode();
    // The selection is saved only when a window exists, and it is put back after the base
    // PropertiesChanged below.
    if (echoChanged && HandleAllocated()) {
      savedSelStart = SelStart();
      savedSelLength = SelLength();
    }
    // Runs only when masked and either no inner edit exists yet or the value is not Null.
    if ((!InnerEdit() || !VarIsNull(EditValue())) && properties->IsMasked()) FMode->UpdateEditValueIfNeeded();
  }
  // Only regular-expression modes apply case insensitivity here, after the lock is released.
  if (auto* regExprMode = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get())) regExprMode->ApplyCaseInsensitive();
  TcxCustomTextEdit::PropertiesChanged(Sender);
  if (echoChanged) {
    if (HandleAllocated()) {
      AssignSelStart(savedSelStart);
      AssignSelLength(savedSelLength);
    }
    // The mode records the new echo mode only after the selection is back.
    FMode->SetModeEchoMode(properties->EchoMode());
  }
  // FMaskedText is refreshed once the mode has its final kind, mask and case.
  if ((kindChanged || maskChanged || caseChanged) && InnerEdit())
    FMaskedText = FMode->DisplayValueOf(VarToStr(InnerEdit()->EditValue()));
}

// --- the published editor -------------------------------------------------------------------------------------

TcxMaskEdit::TcxMaskEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomMaskEdit(AOwner, AIsInplace, TextEditKind(TcxMaskEditProperties::StaticClass())) {}

// Registers the four classes with the class registry, and the properties class in the edit
// properties registry under a translated caption.
void RegisterMaskEditClasses() {
  RegisterClasses({TcxMaskEditProperties::StaticClass(), TcxCustomMaskEdit::StaticClass(),
                   TcxMaskEdit::StaticClass(), TcxEditRepositoryMaskItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxMaskEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryMaskItem));
}
