/*
 * Provides the currency edit's properties and the rules the edit follows for typing, parsing,
 * validating and clamping. Each setter raises NotifyChanged, and NumberFormatSettings prefers the
 * optional fixed format settings over the defaults. ParseNumber removes thousand separators as the
 * given rule allows, then converts in long double and refuses values outside the double range. The
 * free functions apply these rules to the edit. They turn display text into an edit value and map
 * a typed separator. They also accept or refuse each keystroke by simulating it on the current
 * text, and read or clamp the numeric value.
 */
#include "suite/editors/cxCurrencyEditProperties.h"

#include <cmath>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxFormatController.h"
#include "suite/editors/cxThousandSeparators.h"
#include "suite/editors/PropertiesChangesScope.h"
#include "suite/foundation/cxControlRoutines.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
VXN_IMPLEMENT_CREATABLE_CLASS(TcxEditRepositoryCurrencyItem, TcxEditRepositoryItem)

VXN_PUBLISH(TcxCurrencyEditProperties) {
  using T = TcxCurrencyEditProperties;
  using B = TcxCustomEditProperties;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("DecimalPlaces", &T::DecimalPlaces, &T::SetDecimalPlaces).Default(2);
  P.Property("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("EditFormat", &T::EditFormat, &T::SetEditFormat).Stored(&T::IsEditFormatStored);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property("MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  P.Property("Nullable", &T::Nullable, &T::SetNullable).Default(true);
  P.Property("NullString", &T::NullString, &T::SetNullString);
  P.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("UseDisplayFormatWhenEditing", &T::UseDisplayFormatWhenEditing, &T::SetUseDisplayFormatWhenEditing)
      .Default(false);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Matches the published Default(true), so a fresh instance streams nothing for ValidateOnEnter.
  SetValidateOnEnter(true);
}

// These setters compare first, so assigning an unchanged value raises no NotifyChanged.
void TcxCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (Value == FNullable) return;
  FNullable = Value;
  NotifyChanged();
}

void TcxCustomCurrencyEditProperties::SetNullString(const std::string& Value) {
  if (Value == FNullString) return;
  FNullString = Value;
  NotifyChanged();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (Value == FUseThousandSeparator) return;
  FUseThousandSeparator = Value;
  NotifyChanged();
}

void TcxCustomCurrencyEditProperties::SetFixedFormatSettings(const TFormatSettings& Value) {
  // Always notifies, even when the settings are the same.
  FFixedFormatSettings = Value;
  NotifyChanged();
}

void TcxCustomCurrencyEditProperties::ClearFixedFormatSettings() {
  if (!FFixedFormatSettings) return;
  FFixedFormatSettings.reset();
  NotifyChanged();
}

const TFormatSettings& TcxCustomCurrencyEditProperties::NumberFormatSettings() {
  // Fixed settings, when set, win over DefaultFormatSettings for parsing and typing.
  return FFixedFormatSettings ? *FFixedFormatSettings : DefaultFormatSettings();
}

void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  if (!source) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // All copied values, the base class's included, are applied inside one changes scope, which
  // Unlock ends.
  editors::PropertiesChangesScope changes(this);
  TcxCustomTextEditProperties::Assign(Source);
  SetDecimalPlaces(source->DecimalPlaces());
  SetNullable(source->Nullable());
  SetNullString(source->NullString());
  SetUseThousandSeparator(source->UseThousandSeparator());
  // An absent fixed format in the source clears ours, so the copy matches exactly.
  if (source->FFixedFormatSettings)
    SetFixedFormatSettings(*source->FFixedFormatSettings);
  else
    ClearFixedFormatSettings();
  changes.Unlock();
}

TClass TcxCustomCurrencyEditProperties::EditClass() { return TcxCurrencyEdit::StaticClass(); }

std::string TcxCustomCurrencyEditProperties::DefaultDisplayFormat() { return FormatController()->CurrencyFormat(); }

Integer TcxCustomCurrencyEditProperties::EditValueSource(bool Focused) {
  // Focused editing always gives 0; unfocused, the provider's display format choice gives 1.
  if (Focused) return 0;
  return UsesProviderDisplayFormat(false) ? 1 : 0;
}

namespace {

// Takes the thousand separators out of Text's integer part as Rule allows;
// false when one stands where the rule does not let it.
bool TakeOutThousandSeparators(std::string& Text, TcxCustomCurrencyEditProperties::TThousandSeparators Rule,
                               const TFormatSettings& settings) {
  using Rule_ = TcxCustomCurrencyEditProperties::TThousandSeparators;
  const char separator = settings.ThousandSeparator;
  // Text is left untouched when there is no rule, no separator character, or a separator equal to
  // the decimal separator.
  if (Rule == Rule_::None || separator == '\0' || separator == settings.DecimalSeparator) return true;
  // The integer part ends at the first decimal separator or exponent mark.
  size_t end = Text.find_first_of(std::string{settings.DecimalSeparator, 'e', 'E'});
  if (end == std::string::npos) end = Text.size();
  // Example with ',' as separator: "1.2,5" fails here.
  if (Text.find(separator, end) != std::string::npos) return false;  // in the decimals or the exponent
  size_t begin = Text.find_first_not_of(" \t+-");
  // Leading blanks and signs stay outside the region that is checked.
  if (begin == std::string::npos || begin > end) begin = end;
  // Group sizes are checked only when a separator actually occurs in the integer part; find
  // returns npos, above end, when there is none.
  if (Rule == Rule_::Grouped && Text.find(separator, begin) < end) {
    // The first group takes one to three digits, every later one three.
    size_t groupStart = begin;
    bool first = true;
    for (size_t i = begin; i <= end; ++i) {
      if (i < end && Text[i] != separator) continue;
      const size_t digits = i - groupStart;
      // Example: "1,234,567" passes; "12,34" fails on a two-digit later group, and ",123" fails on
      // an empty first group.
      if (first ? (digits < 1 || digits > 3) : digits != 3) return false;
      first = false;
      groupStart = i + 1;
    }
  }
  // Any rule other than None and Grouped removes separators anywhere in the integer part without
  // checking positions.
  std::string out = Text.substr(0, begin);
  for (size_t i = begin; i < end; ++i)
    if (Text[i] != separator) out += Text[i];
  // Example: "-1,234.5" with '.' as decimal separator becomes "-1234.5".
  Text = out + Text.substr(end);
  return true;
}

}  // namespace

bool TcxCustomCurrencyEditProperties::ParseNumber(const std::string& Text, Double& Value,
                                                  TThousandSeparators Separators) {
  // Uses DefaultFormatSettings, not any properties' fixed settings.
  return ParseNumber(Text, Value, Separators, DefaultFormatSettings());
}

bool TcxCustomCurrencyEditProperties::ParseNumber(const std::string& Text, Double& Value,
                                                  TThousandSeparators Separators, const TFormatSettings& Settings) {
  // Value is zeroed first, so a failed parse leaves it at 0.
  Value = 0;
  std::string plain = Text;
  if (!TakeOutThousandSeparators(plain, Separators, Settings)) return false;
  // Mended: converted in 80 bits, where a text below the double's range
  // (1e-400) is a tiny number that the range refuses, not a 0 it accepts.
  long double x = 0;
  if (!TryStrToLongDouble(plain, x, Settings)) return false;
  const long double magnitude = std::fabs(x);
  // Zero passes; "1e400" fails as too large, and NaN fails because every comparison with it is
  // false.
  if (x != 0 && !(magnitude >= 5.0e-324L && magnitude <= 1.7e308L)) return false;
  Value = static_cast<Double>(x);
  return true;
}

bool TcxCustomCurrencyEditProperties::EditFormatInForce(IcxEditPropertiesEditor* Edit) {
  bool isCurrency = false;
  bool providerFormats = false;
  std::string format;
  EditFormatOf(isCurrency, providerFormats, format, Edit);
  // The edit format is in force when the provider supplies formats or a non-empty format string
  // exists.
  return providerFormats || !format.empty();
}

void TcxCustomCurrencyEditProperties::ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) {
  // An empty or clear value gives an empty string while focused, NullString when nullable, and
  // otherwise the base formatting of 0.
  if (VarIsClear(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) {
    if (Focused)
      EditValue = Variant(std::string());
    else if (FNullable)
      EditValue = Variant(FNullString);
    else
      TcxCustomTextEditProperties::ConvertToEditValue(Variant(0), EditValue, Focused);
    return;
  }
  try {
    TcxCustomTextEditProperties::ConvertToEditValue(Value, EditValue, Focused);
  } catch (const EConvertError&) {
    EditValue = Focused ? Variant(std::string()) : Value;
  } catch (const EVariantError&) {
    EditValue = Focused ? Variant(std::string()) : Value;
  }
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                                                           IcxEditPropertiesEditor* Edit) {
  // Error is reset before the base check runs.
  Error = false;
  TcxCustomTextEditProperties::ValidateDisplayValue(Value, ErrorText, Error, Edit);
}

bool TcxCustomCurrencyEditProperties::IsDisplayValueValid(Variant& Value, bool Focused) {
  // Unfocused values are always valid, and any text passes while an edit format is in force;
  // otherwise it must parse under the rule for finished text.
  if (!Focused) return true;
  try {
    if (EditFormatInForce()) return true;
    Double number = 0;
    return ParseNumber(VarToStr(Value), number, ThousandSeparatorRule(false), NumberFormatSettings());
  } catch (const EConvertError&) {
    return false;
  }
}

// --- the currency edit's rules ------------------------------------------------------------

Variant CurrencyDisplayValueToEditValue(TcxCustomCurrencyEditProperties* Properties, const Variant& DisplayValue) {
  const std::string text = VarToStr(DisplayValue);
  Double number = 0;
  if (!text.empty() && text != Properties->NullString() &&
      TcxCustomCurrencyEditProperties::ParseNumber(text, number, Properties->ThousandSeparatorRule(false),
                                                   Properties->NumberFormatSettings()))
    return Variant(number);
  // Empty text, the null string or unparsable text becomes Null when nullable, else 0.0.
  return Properties->Nullable() ? Null() : Variant(0.0);
}

char32_t CurrencyEditTypedChar(TcxCustomCurrencyEditProperties* Properties, char32_t Ch) {
  const TFormatSettings& settings = Properties->NumberFormatSettings();
  const bool groups = Properties->ThousandSeparatorRule(true) != TcxCustomCurrencyEditProperties::TThousandSeparators::None;
  // A typed thousand separator is kept only when the typing rule allows separators; otherwise '.'
  // or ',' turns into the decimal separator.
  if (groups && Ch == static_cast<unsigned char>(settings.ThousandSeparator)) return Ch;
  // Example: with ',' decimal and '.' thousand separators, '.' stays when grouping is allowed and
  // becomes ',' when the rule is None.
  if (Ch == U',' || Ch == U'.') return static_cast<unsigned char>(settings.DecimalSeparator);
  return Ch;
}

bool IsCurrencyEditAcceptableChar(TcxCustomCurrencyEditProperties* Properties, char32_t Ch, const std::string& Text,
                                  Integer SelStart, Integer SelLength, IcxEditPropertiesEditor* Edit) {
  const TFormatSettings& settings = Properties->NumberFormatSettings();
  const bool thousand = Properties->ThousandSeparatorRule(true) !=
                            TcxCustomCurrencyEditProperties::TThousandSeparators::None &&
                        Ch == static_cast<unsigned char>(settings.ThousandSeparator);
  const bool numeric = IsNumericInputChar(Ch, 0) || Ch == U'e' || Ch == U'E' ||
                       Ch == static_cast<unsigned char>(settings.DecimalSeparator);
  // Only digits, signs as IsNumericInputChar allows, exponent marks and separators get past this
  // filter.
  if (!numeric && !thousand) return false;
  if (Properties->EditFormatInForce(Edit)) return true;

  const size_t count = Utf8CharCount(Text);
  // Selection bounds are clamped to the text's character count, so negative or oversized values
  // cannot cut outside it.
  const size_t start = std::min<size_t>(SelStart < 0 ? 0 : static_cast<size_t>(SelStart), count);
  const size_t length = std::min<size_t>(SelLength < 0 ? 0 : static_cast<size_t>(SelLength), count - start);
  // The selected characters are removed first, as typing replaces a selection.
  std::string t = Utf8Copy(Text, 0, start) + Utf8Copy(Text, start + length, count - start - length);
  // A lone minus in emptied text is accepted before parsing, since "-" alone cannot parse.
  if (Ch == U'-' && t.empty()) return true;
  // The caret is a character index, so it is turned into a byte offset before inserting the UTF-8
  // bytes.
  t.insert(Utf8ByteOffset(t, start), Utf8Encode(Ch));

  const size_t decimal = t.find(settings.DecimalSeparator);
  if (decimal != std::string::npos) {
    const std::string upper = UpperCase(t);
    const size_t exponent = upper.find('E', decimal + 1);
    const size_t end = exponent == std::string::npos ? t.size() : exponent;
    Integer digits = 0;
    for (size_t i = decimal + 1; i < end; ++i)
      if (t[i] >= '0' && t[i] <= '9') ++digits;
    // Example: DecimalPlaces 2, text "1.23", typing '4' at the end gives three decimals and is
    // refused.
    if (digits > Properties->DecimalPlaces()) return false;
  }
  Double number = 0;
  return TcxCustomCurrencyEditProperties::ParseNumber(t, number, Properties->ThousandSeparatorRule(true), settings);
}

Double CurrencyEditValueOf(const Variant& EditValue) {
  if (VarIsClear(EditValue)) return 0;
  // A string whose StrToCurrDef result, with Currency() as fallback, has Value 0 yields 0 without
  // converting the variant.
  if (VarIsStr(EditValue) && StrToCurrDef(VarToStr(EditValue), Currency()).Value == 0) return 0;
  return EditValue.AsDouble();
}

Double ClampCurrencyValue(TcxCustomCurrencyEditProperties* Properties, Double Value) {
  // Each bound applies only when HasRangeBound reports it; example: with bounds 0 and 100, -5
  // gives 0 and 250 gives 100.
  if (Properties->HasRangeBound(0) && Value < Properties->MinValue()) return Properties->MinValue();
  // Written as !(Value <= Max), so a NaN value also becomes MaxValue.
  if (Properties->HasRangeBound(1) && !(Value <= Properties->MaxValue())) return Properties->MaxValue();
  return Value;
}

void RegisterCurrencyEditPropertiesClasses() {
  // Registers the streamable classes and lists the properties in the editor registry under a
  // translated caption.
  RegisterClasses({TcxCurrencyEditProperties::StaticClass(), TcxEditRepositoryCurrencyItem::StaticClass()});
  GetRegisteredEditProperties()->Register(TcxCurrencyEditProperties::StaticClass(),
                                          TranslateResourceString(scxSEditRepositoryCurrencyItem));
}
