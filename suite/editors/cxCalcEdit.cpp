/*
 * Implements the calc edit's publishing, its number text helpers, the popup calculator that reads
 * and writes the edit's text, the properties that turn values into text and back, and the editor.
 * A value becomes text in ConvertToEditValue, typed characters are checked against CalcTextToFloat
 * in IsAcceptableChar, and text becomes a value again in TextToEditValue. The edit owns one
 * TcxPopupCalculator, made in InitializeCalcEdit and parented to the popup window. SyncCalculator
 * copies the beep and precision settings into it whenever properties change or the popup is
 * initialized. The calculator's close requests reach CloseWithReason through
 * CalculatorCloseRequest.
 */
#include "suite/editors/cxCalcEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/SysParams.h"
#include "platform/win/Windows.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxThousandSeparators.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxControlRoutines.h"
#include "suite/foundation/cxVariants.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxPopupCalculator, TcxCustomCalculator)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryCalcItem, TcxEditRepositoryItem)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)

VXN_PUBLISH(TcxCalcEditPropertiesValues) {
  using V = TcxCalcEditPropertiesValues;
  // The published Precision here is the flag saying whether the properties' own precision is
  // assigned; false, the default, means it is not assigned and is not written.
  P.Property("Precision", &V::Precision, &V::SetPrecision).Default(false);
}

// A property with a Stored predicate is written only when the predicate returns true; ButtonGlyph
// is written only when it holds an image.
VXN_PUBLISH(TcxCalcEditProperties) {
  using T = TcxCalcEditProperties;
  using B = TcxCustomEditProperties;
  using D = TcxCustomDropDownEditProperties;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(true);
  P.Property("ButtonGlyph", [](T& p) { return p.ButtonGlyph(); }, &T::SetButtonGlyph)
      .Stored([](T& p) { return !p.ButtonGlyph()->Empty(); });
  P.Property("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property("Precision", &T::Precision, &T::SetPrecision).Stored(&T::IsPrecisionStored);
  P.Property("QuickClose", &T::QuickClose, &T::SetQuickClose).Default(false);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("ScientificFormat", &T::ScientificFormat, &T::SetScientificFormat).Default(false);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // The events belong to the base property classes B and D, and the same member serves as both
  // reader and writer.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnCloseUp", &D::OnCloseUp, &D::OnCloseUp);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnInitPopup", &D::OnInitPopup, &D::OnInitPopup);
  P.Property("OnPopup", &D::OnPopup, &D::OnPopup);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

VXN_PUBLISH(TcxCalcEdit) {
  using C = TcxCalcEdit;
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // Value is not stored because it is read from EditValue, which carries the stored state.
  P.Property("EditValue", &C::EditValue, &C::SetEditValue).Stored(&C::MustStoreEditValue);
  P.Redeclare("ParentColor").Default(false);
  P.Redeclare("TabStop").Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Value", &C::Value, &C::SetValue).Stored(false);
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}

using namespace win;

namespace {

// Precision never exceeds this value, and it is used when neither the properties nor a default
// values provider give a precision.
constexpr Byte kMaxPrecision = 15;

// Only Shift, Alt and Ctrl are compared, so other states in the set, such as held mouse buttons,
// are ignored; Alt+Up with the left button held passes for ssAlt, while Ctrl+Alt+Up does not.
bool ShiftIsExactly(TShiftState Shift, TShiftStateItem Key) {
  TShiftState keys;
  for (TShiftStateItem item : {ssShift, ssAlt, ssCtrl})
    if (Shift.Contains(item)) keys += item;
  return keys == TShiftState{Key};
}

// The text is taken by value, so the caller's string keeps its separators while the copy is
// stripped.
std::string WithoutThousandSeparators(std::string Text) {
  RemoveThousandSeparators(Text);
  return Text;
}

}  // namespace

// Zero is always accepted; any other parsed value must lie within the bounds, so "2E308" gives
// false with Value 0 whether or not TryStrToFloat can parse it.
bool CalcTextToFloat(const std::string& Text, long double& Value) {
  Extended v = 0;
  if (TryStrToFloat(WithoutThousandSeparators(Text), v)) {
    const Extended magnitude = std::fabs(v);
    if (v == 0 || (magnitude >= 5.0e-324 && magnitude <= 1.7e308)) {
      Value = v;
      return true;
    }
  }
  // Reached both when the text does not parse and when it parses out of range.
  Value = 0;
  return false;
}

// SplitExponentPart leaves the mantissa and the exponent part apart, and zeros are trimmed only
// from the mantissa.
std::string TidyExponentText(const std::string& Text) {
  std::string mantissa = Text, exponent;
  SplitExponentPart(mantissa, exponent);
  const char separator = DefaultFormatSettings().DecimalSeparator;
  // Zeros are removed only when the mantissa has a decimal separator, so "100E+3" keeps both of
  // its zeros.
  if (mantissa.find(separator) != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == separator) mantissa.pop_back();
  }
  return mantissa + exponent;
}

// --- the popup calculator ------------------------------------------------------------------------

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { SetIsPopup(true); }

// Without an owner edit the base painter is used; with one the buttons follow the edit's popup
// look and feel.
TcxCustomLookAndFeelPainterClass TcxPopupCalculator::ButtonPainter() {
  if (!FOwnerEdit) return TcxCustomCalculator::ButtonPainter();
  return ButtonPainterClass(FOwnerEdit->PopupControlsLookAndFeel());
}

std::string TcxPopupCalculator::DisplayText() { return FOwnerEdit ? FOwnerEdit->CurrentDisplayText() : std::string(); }

// Nothing is written unless the edit grants editing, so a button press on a read-only or refused
// edit leaves the text as it was; after writing, the edit is marked as modified.
void TcxPopupCalculator::AssignDisplayText(const std::string& Text) {
  if (!FOwnerEdit || !FOwnerEdit->QueryEditing()) return;
  FOwnerEdit->InnerEdit()->AssignEditValue(Variant(Text));
  FOwnerEdit->SetEditingModified(true);
}

// The font listeners are told of the new font before Resize, so the layout is measured with the
// new font.
void TcxPopupCalculator::ApplyEditFont(TFont* AFont) {
  HandleNeeded();
  Font()->Assign(AFont);
  NotifyFontListeners();
  Resize();
}

void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  // The base handler runs first, so the key presses its calculator button before any closing or
  // edit action below.
  TcxCustomCalculator::KeyDown(Key, Shift);
  if (!FOwnerEdit) return;
  switch (Key) {
    // Tab goes to the edit's own key handling, with the calculator leaving focus moves to the
    // edit.
    case VK_TAB: FOwnerEdit->EditKeyDown(Key, Shift); break;
    case VK_RETURN: RequestClose(PopupCloseReasonAccept); break;
    case VK_ESCAPE: RequestClose(PopupCloseReasonCancel); break;
    case VK_F4: RequestClose(PopupCloseReasonToggle); break;
    case VK_UP:
    case VK_DOWN:
      // Only Alt alone toggles, so Alt+Shift+Down leaves the popup open.
      if (ShiftIsExactly(Shift, ssAlt)) RequestClose(PopupCloseReasonToggle);
      break;
    case VK_INSERT:
      // Shift+Insert pastes and Ctrl+Insert copies; Insert with any other modifier combination
      // does nothing.
      if (ShiftIsExactly(Shift, ssShift))
        PasteValue();
      else if (ShiftIsExactly(Shift, ssCtrl))
        CopyValue();
      break;
    default: break;
  }
}

void TcxPopupCalculator::KeyPress(char32_t& Key) {
  TcxCustomCalculator::KeyPress(Key);
  // Checked after the base handler, so "=" has already computed the result before QuickClose
  // accepts it and closes the popup.
  if (Key == U'=' && FOwnerEdit && FOwnerEdit->ActiveCalcProperties()->QuickClose())
    RequestClose(PopupCloseReasonAccept);
}

// --- assigned values -----------------------------------------------------------------------------

void TcxCalcEditPropertiesValues::SetPrecision(bool Value) {
  // An unchanged value returns early, so no change notification is sent.
  if (Value == FPrecision) return;
  FPrecision = Value;
  NotifyChanged();
}

// The scope is held across both the base reset and the Precision reset, so the two are taken
// together as one change of the properties.
void TcxCalcEditPropertiesValues::RestoreDefaults() {
  editors::PropertiesChangesScope changes(Properties());
  TcxTextEditPropertiesValues::RestoreDefaults();
  SetPrecision(false);
  changes.Unlock();
}

void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCalcEditPropertiesValues*>(Source);
  // A source of another class goes to the base without the changes scope and leaves the Precision
  // flag as it is.
  if (!source) {
    TcxTextEditPropertiesValues::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(Properties());
  TcxTextEditPropertiesValues::Assign(Source);
  SetPrecision(source->Precision());
  changes.Unlock();
}

// --- properties ----------------------------------------------------------------------------------

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  // RecreateAssignedValues builds the values object from AssignedValuesClass, so the static_cast
  // in AssignedValues() finds a TcxCalcEditPropertiesValues.
  RecreateAssignedValues();
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

TcxCustomEditPropertiesValuesClass TcxCustomCalcEditProperties::AssignedValuesClass() {
  return TcxCalcEditPropertiesValues::StaticClass();
}

TClass TcxCustomCalcEditProperties::EditClass() { return TcxCalcEdit::StaticClass(); }

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  if (!source) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  editors::PropertiesChangesScope changes(this);
  TcxCustomPopupEditProperties::Assign(Source);
  SetBeepOnError(source->BeepOnError());
  // The flag is cleared first and set again only through SetPrecision, so a source without its own
  // precision leaves this one unassigned and falling back to the provider default.
  AssignedValues()->SetPrecision(false);
  if (source->AssignedValues()->Precision()) SetPrecision(source->Precision());
  SetQuickClose(source->QuickClose());
  SetScientificFormat(source->ScientificFormat());
  SetUseThousandSeparator(source->UseThousandSeparator());
  changes.Unlock();
}

// For example, an unassigned precision with a provider default of 18 gives 15, and an own
// precision of 20 also gives 15.
Byte TcxCustomCalcEditProperties::Precision() {
  Integer precision = kMaxPrecision;
  if (AssignedValues()->Precision())
    precision = FPrecision;
  else if (DefaultValuesProvider())
    precision = DefaultValuesProvider()->DefaultPrecision();
  return static_cast<Byte>(std::clamp<Integer>(precision, 0, kMaxPrecision));
}

void TcxCustomCalcEditProperties::SetPrecision(Byte Value) {
  // The early return needs an already assigned flag, so setting 15 on fresh properties still marks
  // the precision as assigned and stored.
  if (Value == FPrecision && AssignedValues()->Precision()) return;
  FPrecision = Value;
  AssignedValues()->SetPrecision(true);
  NotifyChanged();
}

// Numbers, Null and the empty text are valid; a string is valid only when TryStrToFloat parses it.
bool TcxCustomCalcEditProperties::IsEditValueValid(Variant& Value, bool) {
  if (VarIsNumberKind(Value) || VarIsNullOrEmptyText(Value)) return true;
  Extended number = 0;
  return VarIsStr(Value) && TryStrToFloat(VarToStr(Value), number);
}

void TcxCustomCalcEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  // Null and empty text become the empty text and not "0".
  if (VarIsNullOrEmptyText(Value)) {
    EditValue = Variant(std::string());
    return;
  }
  const Extended number = VarIsStr(Value) ? StrToFloat(VarToStr(Value)) : Value.AsDouble();
  std::string text;
  // When the edit is focused, or no own display format is assigned, the text is built from
  // Precision digits; otherwise the display format decides it.
  if (Focused || !AssignedValues()->DisplayFormat()) {
    if (FScientificFormat) {
      // The exponent text carries Precision mantissa digits, and TidyExponentText removes the
      // padding zeros, so 1500 keeps only "1.5" before its exponent.
      text = TidyExponentText(FloatToStrF(number, ffExponent, Precision(), 0));
    } else {
      text = FloatToStrF(number, ffGeneral, Precision(), 0);
      // Separators are added only to the general format and never to the exponent form, which
      // matches UsesThousandSeparators.
      if (FUseThousandSeparator) InsertThousandSeparators(text);
    }
  } else {
    text = FormatFloat(DisplayFormat(), number);
  }
  EditValue = Variant(text);
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                       IcxEditPropertiesEditor* Edit) {
  // Error is reset first; the base validation then runs with any conversion error and its text
  // already set.
  Error = false;
  // Mended: a text that is no number (a lone minus) is refused with its
  // reason, so that the value stays as it was instead of becoming Null.
  Variant editValue;
  if (!TextToEditValue(VarToStr(Value), editValue)) {
    Error = true;
    ErrorText = TranslateResourceString(cxSEditNumericValueConvertError);
  }
  TcxCustomPopupEditProperties::ValidateDisplayValue(Value, ErrorText, Error, Edit);
}

Integer TcxCustomCalcEditProperties::EditValueSource(bool Focused) {
  // Returns 0 when focused, when an own display format is assigned or when there is no provider;
  // otherwise it returns 1 only if the provider defines a display format, asking for the currency
  // kind unless dfoNoCurrencyValue is set.
  if (Focused || AssignedValues()->DisplayFormat() || !DefaultValuesProvider()) return 0;
  return DefaultValuesProvider()->DefinesDisplayFormat(!(DisplayFormatOptions() & dfoNoCurrencyValue)) ? 1 : 0;
}

// WhileTyping is ignored, and in scientific format no separators are used at all.
bool TcxCustomCalcEditProperties::UsesThousandSeparators(bool) { return FUseThousandSeparator && !FScientificFormat; }

// Every display value passes here; a text that is no number is refused in ValidateDisplayValue
// instead.
bool TcxCustomCalcEditProperties::IsDisplayValueValid(Variant&, bool) { return true; }

bool TcxCustomCalcEditProperties::TextToEditValue(const std::string& Text, Variant& EditValue) {
  // Separators are stripped only while they are in use, so in scientific format a thousand
  // separator makes the text fail to parse.
  const std::string text = UsesThousandSeparators(false) ? WithoutThousandSeparators(Text) : Text;
  EditValue = Null();
  // A text of only spaces stands for Null and counts as success; "-" or "abc" returns false with
  // EditValue still Null.
  if (Trim(text).empty()) return true;
  Extended number = 0;
  if (!TryStrToFloat(text, number)) return false;
  EditValue = Variant(number);
  return true;
}

// --- the editor ----------------------------------------------------------------------------------

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCalcEdit(AOwner, AIsInplace, DropDownEditKind(TcxCustomCalcEditProperties::StaticClass())) {}

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind)
    : TcxCustomPopupEdit(AOwner, AIsInplace, AKind) {
  InitializeCalcEdit();
}

TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  // The calculator lives in the popup window, which goes after the edit.
  RestorePopupControl();
  // The popup control is given back before FCalculator deletes the calculator, so the popup no
  // longer shows a control that is being destroyed.
  FCalculator.reset();
}

void TcxCustomCalcEdit::InitializeCalcEdit() {
  // A new edit starts at 0.0 and not Null.
  SetEditValue(Variant(0.0));
  // The popup window was made before this kind's own steps could run.
  if (PopupWindow()) PopupWindow()->ModalLoop = false;
  // The calculator has no component owner; its lifetime rests on FCalculator alone.
  FCalculator = std::make_unique<TcxPopupCalculator>(nullptr);
  FCalculator->SetOwnerEdit(this);
  if (PopupWindow()) FCalculator->SetParent(PopupWindow());
  // The calculator's font comes from the edit through ApplyEditFont instead of being scaled by the
  // calculator itself.
  FCalculator->SetAutoScaleFont(false);
  FCalculator->OnCloseRequest = TcxCalcCloseRequestEvent(this, &TcxCustomCalcEdit::CalculatorCloseRequest);
  SyncCalculator();
}

void TcxCustomCalcEdit::CalculatorCloseRequest(TObject*, Byte Reason) { CloseWithReason(Reason); }

void TcxCustomCalcEdit::SyncCalculator() {
  // Does nothing while FCalculator is empty, as happens before it is made or after the destructor
  // resets it.
  if (!FCalculator) return;
  TcxCustomCalcEditProperties* properties = ActiveCalcProperties();
  FCalculator->SetBeepOnError(properties->BeepOnError());
  FCalculator->SetPrecision(properties->Precision());
  AssignOwnPopupControl(FCalculator.get());
}

Double TcxCustomCalcEdit::Value() {
  const Variant value = EditValue();
  // Null and the empty text read as 0, and so does a string that does not parse.
  if (VarIsNullOrEmptyText(value)) return 0;
  if (VarIsStr(value)) {
    Extended number = 0;
    return TryStrToFloat(VarToStr(value), number) ? number : 0;
  }
  return value.AsDouble();
}

void TcxCustomCalcEdit::SetValue(Double Value) { AssignEditValueAndClick(Variant(Value)); }

bool TcxCustomCalcEdit::IsAcceptableChar(char32_t Ch) {
  if (!IsNumericInputChar(Ch, 2)) return false;
  const std::string text = CurrentDisplayText();
  // SelStart and SelLength count characters, so they are turned into UTF-8 byte offsets before the
  // text is cut; the end offset is clamped to the text's size.
  const size_t start = Utf8ByteOffset(text, static_cast<size_t>(std::max<Integer>(0, SelStart())));
  const size_t end = Utf8ByteOffset(text, static_cast<size_t>(std::max<Integer>(0, SelStart() + SelLength())));
  // The candidate text is the current text with the selection replaced by the typed character; for
  // example, "12" with the caret at 0 and "-" typed gives "-12", which parses and is accepted.
  const std::string typed = text.substr(0, start) + Utf8Encode(Ch) + text.substr(std::min(end, text.size()));
  // A minus may start a negative number in an empty text.
  if (Ch == U'-' && (text.empty() || (start == 0 && end >= text.size()))) return true;
  long double value = 0;
  return CalcTextToFloat(typed, value);
}

void TcxCustomCalcEdit::EditKeyPress(char32_t& Key) {
  // Both "." and "," become the locale's separator; the unsigned char cast keeps a separator above
  // 127 from sign-extending into a negative code point.
  if (Key == U'.' || Key == U',') Key = static_cast<unsigned char>(DefaultFormatSettings().DecimalSeparator);
  if (IsTextInputChar(Key) && !IsAcceptableChar(Key)) {
    // Clearing Key keeps the base handler from inserting the refused character.
    Key = 0;
    if (ActiveCalcProperties()->BeepOnError()) MessageBeep(0);
    return;
  }
  TcxCustomPopupEdit::EditKeyPress(Key);
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  // While the properties announce a format, a change with a Sender is ignored; a null Sender still
  // goes through.
  if (Sender && ActiveCalcProperties()->FormatAnnouncing()) return;
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  if (!InnerEditPending()) SyncCalculator();
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // Pasting goes through the calculator only while editing is granted; otherwise nothing is
  // pasted.
  if (QueryEditing() && FCalculator) FCalculator->PasteValue();
}

void TcxCustomCalcEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool) {
  // The result of TextToEditValue is ignored, so a text that is no number yields Null here.
  ActiveCalcProperties()->TextToEditValue(VarToStr(DisplayValue), AEditValue);
}

void TcxCustomCalcEdit::RefreshFromProperties() {
  if (DataBinding() && InnerEdit()) DataBinding()->UpdateDisplayValue();
}

bool TcxCustomCalcEdit::CanOpenPopup() {
  // A read-only edit, or one whose data is not available, does not open its calculator.
  return !ActiveProperties()->ReadOnly() && DataBinding()->IsDataAvailable();
}

void TcxCustomCalcEdit::MakePopupWindow() {
  TcxCustomPopupEdit::MakePopupWindow();
  // The calculator takes the keys without a loop of its own: the edit's
  // text changes as the user presses them.
  PopupWindow()->ModalLoop = false;
}

void TcxCustomCalcEdit::FireInitPopup() {
  TcxCustomPopupEdit::FireInitPopup();
  // Synced after the base step, so property changes made during popup initialization reach the
  // calculator before it shows.
  SyncCalculator();
}

void TcxCustomCalcEdit::ApplyPopupSettings() {
  TcxCustomPopupEdit::ApplyPopupSettings();
  // Per ApplyEditFont this lays the buttons out anew for the style's effective font, which also
  // resets the engine.
  FCalculator->ApplyEditFont(ActiveStyle()->EffectiveFont());
}

void TcxCustomCalcEdit::PopupWindowShown(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShown(Sender);
  FCalculator->ReleaseKeyButton();
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  // An error left on the display is replaced by 0 before the text is selected and before the base
  // close handling.
  if (CurrentDisplayText() == TranslateResourceString(scxSCalcError)) AssignEditValueAndClick(Variant(0.0));
  if (ActiveProperties()->AutoSelect())
    SelectWholeText();
  else
    AssignSelStart(static_cast<Integer>(Utf8CharCount(CurrentDisplayText())));
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
}

void TcxCustomCalcEdit::DoEnter() {
  // The text is rebuilt from the edit value before the base enter handling; when focused,
  // ConvertToEditValue ignores the display format.
  UpdateTextFromEditValue();
  TcxCustomPopupEdit::DoEnter();
}

void TcxCustomCalcEdit::DoExit() {
  TcxCustomPopupEdit::DoExit();
  // A text refused by validation keeps the focus, and stays.
  if (!Focused() && DataBinding() && InnerEdit()) DataBinding()->UpdateDisplayValue();
}

TcxCalcEdit::TcxCalcEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomCalcEdit(AOwner, AIsInplace, DropDownEditKind(TcxCalcEditProperties::StaticClass())) {}

// --- the filter helper ---------------------------------------------------------------------------

TClass TcxFilterCalcEditHelper::FilterEditClass() const { return TcxCalcEdit::StaticClass(); }

TcxFilterOperatorSet TcxFilterCalcEditHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                 bool AExtendedSet) const {
  // Calc columns get the number filter operators, extended or not according to AExtendedSet.
  return NumberFilterOperators(AExtendedSet);
}

void TcxFilterCalcEditHelper::InitializeProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                                                   bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  // QuickClose is set only when the destination is calc properties; other property kinds get only
  // the base initialization.
  if (auto* dest = dynamic_cast<TcxCustomCalcEditProperties*>(ADest)) dest->SetQuickClose(true);
}

// Registers the classes for streaming, lists the properties under the repository item's translated
// name, and binds the filter helper to TcxCalcEditProperties.
void RegisterCalcEditClasses() {
  RegisterClasses({TcxPopupCalculator::StaticClass(), TcxCalcEditPropertiesValues::StaticClass(),
                   TcxCustomCalcEditProperties::StaticClass(), TcxCalcEditProperties::StaticClass(),
                   TcxCustomCalcEdit::StaticClass(), TcxCalcEdit::StaticClass(),
                   TcxEditRepositoryCalcItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxCalcEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryCalcItem));
  FilterEditsController()->Register(TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::Class());
}
