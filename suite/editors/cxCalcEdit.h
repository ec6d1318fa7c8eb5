// The calc edit: a text editor for a floating-point value with a drop-down
// calculator. The calculator's display is the edit's own text, so each of
// its buttons edits the text in place as the user's change; closing the
// popup accepts or cancels as every drop-down editor does. Typed characters
// are kept only while the text stays a number (a lone minus may start a
// negative one); an unfocused edit shows its value in the general format,
// with thousand separators, in tidy exponent form or through a display
// format.
#pragma once

#include <memory>
#include <string>

#include "suite/editors/cxCalc.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxFilterEditHelpers.h"
#include "suite/editors/cxPopupEdit.h"

class TcxCustomCalcEdit;

// The calculator in the popup of a calc edit: its display is the edit's
// text, written only while the edit may be changed, and Enter, Escape, F4,
// Alt+Up and Alt+Down ask the edit to close the popup.
class TcxPopupCalculator : public TcxCustomCalculator {
  VXN_DECLARE_CLASS(TcxPopupCalculator)

 public:
  explicit TcxPopupCalculator(TComponent* AOwner);

  TcxCustomCalcEdit* OwnerEdit() const { return FOwnerEdit; }
  void SetOwnerEdit(TcxCustomCalcEdit* Value) { FOwnerEdit = Value; }

  TcxCustomLookAndFeelPainterClass ButtonPainter() override;
  std::string DisplayText() override;
  void AssignDisplayText(const std::string& Text) override;
  // A key held while the popup opened presses nothing when it goes up.
  virtual void ReleaseKeyButton() { SetKeyButton(cbNone); }
  // Takes the edit's font and lays the buttons out anew for it (which
  // resets the engine).
  void ApplyEditFont(TFont* AFont);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

 private:
  TcxCustomCalcEdit* FOwnerEdit = nullptr;
};

class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
  VXN_DECLARE_CLASS(TcxCalcEditPropertiesValues)

 public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;

  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;

  bool Precision() const { return FPrecision; }
  void SetPrecision(bool Value);

 private:
  bool FPrecision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  VXN_DECLARE_CLASS(TcxCustomCalcEditProperties)

 public:
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  TcxCustomEditPropertiesValuesClass AssignedValuesClass() override;
  TClass EditClass() override;
  bool IsEditValueValid(Variant& Value, bool Focused) override;
  void ConvertToEditValue(const Variant& Value, Variant& EditValue, bool Focused) override;
  void ValidateDisplayValue(Variant& Value, std::string& ErrorText, bool& Error,
                            IcxEditPropertiesEditor* Edit) override;
  Integer EditValueSource(bool Focused) override;
  bool UsesThousandSeparators(bool WhileTyping) override;
  bool IsDisplayValueValid(Variant& Value, bool Focused) override;
  bool PostAfterPopupClosed() override { return true; }
  bool CanFitPopupToWorkArea() override { return false; }

  TcxCalcEditPropertiesValues* AssignedValues() const {
    return static_cast<TcxCalcEditPropertiesValues*>(TcxCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TcxCalcEditPropertiesValues* Value) { AssignedValues()->Assign(Value); }

  // The own value when assigned, else the bound data's default precision
  // (15 without data); never above 15.
  Byte Precision();
  void SetPrecision(Byte Value);
  bool IsPrecisionStored() const { return AssignedValues()->Precision(); }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value) { SetAndNotify(FQuickClose, Value); }
  bool ScientificFormat() const { return FScientificFormat; }
  void SetScientificFormat(bool Value) { SetAndNotify(FScientificFormat, Value); }
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { SetAndNotify(FUseThousandSeparator, Value); }

  // A text as the edit value it stands for: Null for an empty text, else
  // the number; false (and Null) for a text that is no number.
  bool TextToEditValue(const std::string& Text, Variant& EditValue);

 private:
  template <typename T>
  void SetAndNotify(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    NotifyChanged();
  }

  Byte FPrecision = 15;
  bool FQuickClose = false;
  bool FScientificFormat = false;
  bool FUseThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  VXN_DECLARE_CLASS(TcxCalcEditProperties)

 public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
  VXN_DECLARE_CLASS(TcxCustomCalcEdit)

 public:
  explicit TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TcxCustomCalcEdit() override;

  TcxCustomCalcEditProperties* ActiveCalcProperties() {
    return static_cast<TcxCustomCalcEditProperties*>(ActiveProperties());
  }
  TcxPopupCalculator* Calculator() const { return FCalculator.get(); }

  // 0 for Null and the empty text.
  Double Value();
  void SetValue(Double Value);

  bool IsAcceptableChar(char32_t Ch) override;
  void EditKeyPress(char32_t& Key) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomPopupEdit::PropertiesChanged;
  void PasteFromClipboard() override;
  void DisplayValueToEditValue(const Variant& DisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void RefreshFromProperties() override;
  bool CanOpenPopup() override;
  void MakePopupWindow() override;
  void FireInitPopup() override;
  void ApplyPopupSettings() override;

 protected:
  TcxCustomCalcEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);

  void PopupWindowShown(TObject* Sender) override;
  void PopupWindowClosed(TObject* Sender) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  void InitializeCalcEdit();
  void CalculatorCloseRequest(TObject* Sender, Byte Reason);
  void SyncCalculator();

  std::unique_ptr<TcxPopupCalculator> FCalculator;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  VXN_DECLARE_CLASS(TcxCalcEdit)

 public:
  explicit TcxCalcEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCalcEditProperties* CalcProperties() const { return static_cast<TcxCalcEditProperties*>(Properties()); }
  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryCalcItem : public TcxEditRepositoryItemOf<TcxCalcEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryCalcItem)

 public:
  explicit TcxEditRepositoryCalcItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// A calc column's filter value is edited in a calc edit whose "=" closes the
// popup.
class TcxFilterCalcEditHelper : public TcxFilterMaskEditHelper {
  VXN_DECLARE_FILTER_EDIT_HELPER(TcxFilterCalcEditHelper)

 public:
  TClass FilterEditClass() const override;
  TcxFilterOperatorSet SupportedOperators(TcxCustomEditProperties* AProperties, const TObject* AValueTypeClass,
                                          bool AExtendedSet) const override;
  void InitializeProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;

 protected:
  TcxFilterCalcEditHelper() = default;
};

// A number text of the locale, its thousand separators ignored; 0 or a
// magnitude from 5.0e-324 to 1.7e308. Value is 0 when it is none.
bool CalcTextToFloat(const std::string& Text, long double& Value);
// Trailing zeros of the mantissa of an exponent text go ("1.50000E+3" is
// "1.5E+3", "2.000E-2" is "2E-2").
std::string TidyExponentText(const std::string& Text);

// Registers the classes, the editor kind and its filter helper.
void RegisterCalcEditClasses();
