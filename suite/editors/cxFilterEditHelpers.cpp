/*
 * Each helper class's single instance is reached through Class(). RegisterFilterEditHelpers binds
 * column property classes to those instances. InitializeEdit copies a column's properties into the
 * filter editor's active properties through the InitializeProperties chain, where each override
 * first runs its parent's version and then changes what was copied. GetFilterValue and
 * SetFilterValue move a value between a filter condition and the editor. SupportedOperators builds
 * its sets from the constants in the anonymous namespace. The check-box and radio-group kinds skip
 * the copy entirely and fill a fixed-list combo box instead, so a picked item index stands for the
 * value.
 */
#include "suite/editors/cxFilterEditHelpers.h"

#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxCurrencyEditProperties.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxHyperLinkEdit.h"
#include "suite/editors/cxImageComboBox.h"
#include "suite/editors/cxMaskEdit.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxMRUEdit.h"
#include "suite/editors/cxRadioGroup.h"
#include "suite/editors/cxSpinEdit.h"
#include "suite/editors/cxSpinEditProperties.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/editors/cxTextEditProperties.h"
#include "platform/rtl/Utf8.h"

// Each line names the parent that matches the class's C++ base in the header. Class() returns a
// function-local static, so the instance is built on first use and later calls return the same
// object.
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxCustomFilterEditHelper, TObject)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterMemoHelper, TcxFilterTextEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
VXN_IMPLEMENT_FILTER_EDIT_HELPER(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)

namespace {

// The like and not-like pair, removed wherever the value type is not a string or the editor
// carries a mask.
constexpr TcxFilterOperatorSet PatternOperators = fosLike | fosNotLike;
// Equal through non-blanks; with the extended set also the ranges and lists.
constexpr TcxFilterOperatorSet BasicOperators = 0x7FE;
constexpr TcxFilterOperatorSet ExtendedOperators = 0x7FFE;
// The starting set of the masked kinds, and the whole set the number kinds offer without the
// extended set.
constexpr TcxFilterOperatorSet ComparisonOperators = BasicOperators & ~PatternOperators;  // 0x67E
// Added only when the caller asks for the extended set.
constexpr TcxFilterOperatorSet RangeAndListOperators = fosBetween | fosNotBetween | fosInList | fosNotInList;
// The set of the pick-list kinds (check box, radio group, image combo box), where a value is
// chosen rather than typed.
constexpr TcxFilterOperatorSet PickOperators = fosEqual | fosNotEqual | fosBlanks | fosNonBlanks;  // 0x606

// What a number column offers: comparisons, and with the extended set the
// ranges and lists.
constexpr TcxFilterOperatorSet NumberOperators(bool AExtendedSet) {
  // NumberOperators(false) is ComparisonOperators alone; NumberOperators(true) adds between, not
  // between, in list and not in list.
  return AExtendedSet ? ComparisonOperators | RangeAndListOperators : ComparisonOperators;
}

}  // namespace

// --- base ---------------------------------------------------------------------------------------

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const {
  // Only these four handlers are emptied; any other event on the properties keeps what it had.
  AProperties->OnButtonClick = {};
  AProperties->OnChange = {};
  AProperties->OnEditValueChanged = {};
  AProperties->OnValidate = {};
}

// The destination is the editor's active properties, and KeepsButtons is asked of them rather than
// of the source, so the filter editor's own kind decides whether buttons survive.
void TcxCustomFilterEditHelper::InitializeEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties) const {
  TcxCustomEditProperties* properties = AEdit->ActiveProperties();
  InitializeProperties(properties, ASourceProperties, KeepsButtons(properties));
}

bool TcxCustomFilterEditHelper::KeepsProviderLink(TcxCustomEditProperties*) const { return true; }

bool TcxCustomFilterEditHelper::KeepsButtons(TcxCustomEditProperties* AProperties) const {
  return AProperties->InheritsFrom(TcxCustomDropDownEditProperties::StaticClass()) ||
         AProperties->InheritsFrom(TcxCustomSpinEditProperties::StaticClass());
}

void TcxCustomFilterEditHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               Variant& AValue, std::u16string& ADisplayText) const {
  // The raw edit value is read as is, and its text comes from the passed properties with false as
  // the second argument of DisplayTextOf.
  AValue = AEdit->EditValue();
  ADisplayText = AProperties->DisplayTextOf(AValue, false);
}

TcxFilterOperatorSet TcxCustomFilterEditHelper::SupportedOperators(TcxCustomEditProperties*,
                                                                   const TObject* AValueTypeClass,
                                                                   bool AExtendedSet) const {
  // For example, a non-string value type without the extended set yields BasicOperators minus the
  // like and not-like pair.
  TcxFilterOperatorSet result = AExtendedSet ? ExtendedOperators : BasicOperators;
  if (!FilterValueTypeIsString(AValueTypeClass)) result &= ~PatternOperators;
  return result;
}

void TcxCustomFilterEditHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  // Assign comes first; every later step overwrites a value it copied, so moving any step above it
  // would undo that step.
  ADest->Assign(ASource);
  ADest->Alignment()->SetHorz(taLeftJustify);
  ADest->Alignment()->SetVert(taTopJustify);
  ADest->SetBeepOnError(false);
  // With AKeepButtons false, every button copied from the source is removed.
  if (!AKeepButtons) ADest->Buttons()->Clear();
  ADest->SetReadOnly(false);
  ADest->SetValidateOnEnter(true);
  // The question goes to the source properties, while KeepsButtons was asked of the destination.
  if (!KeepsProviderLink(ASource)) ADest->SetDefaultValuesProvider(nullptr);
  // This runs last so that no handler Assign brought over from the column survives.
  ClearPropertiesEvents(ADest);
}

bool TcxCustomFilterEditHelper::IsValueValid(const TObject* AValueTypeClass, Variant& AValue) const {
  return FilterValueTypeIsValueValid(AValueTypeClass, AValue);
}

// Kinds without an override leave the editor untouched when a filter value is set.
void TcxCustomFilterEditHelper::SetFilterValue(TcxCustomEdit*, TcxCustomEditProperties*, const Variant&) const {}

// --- text kinds ---------------------------------------------------------------------------------

TClass TcxFilterTextEditHelper::FilterEditClass() const { return TcxTextEdit::StaticClass(); }

void TcxFilterTextEditHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxCustomFilterEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  // This holds for every text kind; the mask helper sets AutoSelect again after this call.
  ADest->SetAutoSelect(true);
  // Properties that are not text-edit properties skip these two settings without error.
  if (auto* dest = dynamic_cast<TcxCustomTextEditProperties*>(ADest)) {
    dest->SetHideSelection(true);
    dest->SetViewStyle(vsNormal);
  }
}

void TcxFilterTextEditHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*,
                                             const Variant& AValue) const {
  // The filter value becomes the edit value directly, with no conversion through the properties.
  AEdit->SetEditValue(AValue);
}

TcxFilterOperatorSet TcxFilterMemoHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*, bool) const {
  // The memo's set is fixed: it ignores both the value type and the extended flag.
  return PatternOperators | fosBlanks | fosNonBlanks;
}

TClass TcxFilterHyperLinkEditHelper::FilterEditClass() const { return TcxHyperLinkEdit::StaticClass(); }

TClass TcxFilterCurrencyEditHelper::FilterEditClass() const { return TcxCurrencyEdit::StaticClass(); }

TcxFilterOperatorSet TcxFilterCurrencyEditHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                     bool AExtendedSet) const {
  return NumberOperators(AExtendedSet);
}

void TcxFilterCurrencyEditHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                       TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  // The text set-up runs first, so the range and null settings below replace whatever Assign
  // copied from the column.
  TcxFilterTextEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  if (auto* dest = dynamic_cast<TcxCustomTextEditProperties*>(ADest)) {
    dest->SetMinValue(0);
    dest->SetMaxValue(0);
  }
  if (auto* dest = dynamic_cast<TcxCustomCurrencyEditProperties*>(ADest)) {
    // The value may be left empty, and an empty value shows as an empty string.
    dest->SetNullable(true);
    dest->SetNullString({});
  }
}

// --- masked kinds -------------------------------------------------------------------------------

TClass TcxFilterMaskEditHelper::FilterEditClass() const { return TcxMaskEdit::StaticClass(); }

// Returns false both for non-mask properties and for mask properties with no mask set.
bool TcxFilterMaskEditHelper::HasEditMask(TcxCustomEditProperties* AProperties) {
  auto* properties = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  return properties && properties->IsMasked();
}

TcxFilterOperatorSet TcxFilterMaskEditHelper::SupportedOperators(TcxCustomEditProperties* AProperties,
                                                                 const TObject* AValueTypeClass,
                                                                 bool AExtendedSet) const {
  // For example, an unmasked string column without the extended set gets comparisons plus like and
  // not like; a masked string column with the extended set gets comparisons plus ranges and lists,
  // but no patterns.
  TcxFilterOperatorSet result = ComparisonOperators;
  if (!HasEditMask(AProperties) && FilterValueTypeIsString(AValueTypeClass)) result |= PatternOperators;
  if (AExtendedSet) result |= RangeAndListOperators;
  return result;
}

void TcxFilterMaskEditHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterTextEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  // A filter value may be typed in part: the extended expression mode lets
  // the user leave an expression unfinished.
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(ASource);
  auto* dest = dynamic_cast<TcxCustomMaskEditProperties*>(ADest);
  // Both sides must be mask properties, and only the regular-expression kind is changed; every
  // other mask kind stays as Assign copied it.
  if (source && dest && source->MaskKind() == emkRegExpr) dest->SetMaskKind(emkRegExprEx);
  // This replaces the AutoSelect of true set by the text helper: a masked editor does not
  // auto-select. The check reads ADest after the mask-kind change above.
  ADest->SetAutoSelect(!HasEditMask(ADest));
}

TClass TcxFilterSpinEditHelper::FilterEditClass() const { return TcxSpinEdit::StaticClass(); }

TcxFilterOperatorSet TcxFilterSpinEditHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                 bool AExtendedSet) const {
  return NumberOperators(AExtendedSet);
}

void TcxFilterSpinEditHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  // Runs after the whole mask set-up, so nothing copied earlier can turn editing off again.
  if (auto* dest = dynamic_cast<TcxCustomSpinEditProperties*>(ADest)) dest->SetCanEdit(true);
}

void TcxFilterSpinEditHelper::InitializeRangeProperties(TcxCustomEditProperties* ADest,
                                                        TcxCustomEditProperties* ASource, bool AKeepButtons,
                                                        Double AMin, Double AMax) const {
  // The qualified call runs the spin set-up itself, not a descendant's override of
  // InitializeProperties.
  TcxFilterSpinEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  ADest->Buttons()->Add();
  ADest->Buttons()->Add();
  // The range is applied only when the destination is a text-edit kind.
  if (auto* dest = dynamic_cast<TcxCustomTextEditProperties*>(ADest)) {
    dest->SetMinValue(AMin);
    dest->SetMaxValue(AMax);
  }
}

TClass TcxFilterComboBoxHelper::FilterEditClass() const { return TcxComboBox::StaticClass(); }

void TcxFilterComboBoxHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                   TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  auto* dest = dynamic_cast<TcxCustomComboBoxProperties*>(ADest);
  if (!dest) return;
  dest->SetButtonGlyph(nullptr);
  dest->SetDropDownRows(8);
  // The edit-list style lets the user type text freely while the items stay on offer; the image
  // combo helper replaces this with a fixed list.
  dest->SetDropDownListStyle(lsEditList);
  dest->SetImmediateDropDown(false);
  dest->SetPopupAlignment(taLeftJustify);
  dest->SetRevertable(false);
}

// --- pick-list kinds ----------------------------------------------------------------------------

namespace {

// The pick-list kinds edit their filter value in a fixed-list combo box
// whose items they fill themselves; nothing else of the column's settings
// applies to it.
TcxCustomComboBoxProperties* PickListOf(TcxCustomEditProperties* ADest, const TcxCustomFilterEditHelper& AHelper) {
  // Returns nil for non-combo properties, and callers then add no items.
  auto* dest = dynamic_cast<TcxCustomComboBoxProperties*>(ADest);
  if (!dest) return nullptr;
  // The pick-list callers never run the base set-up, so this function alone resets what they need:
  // the items, the style, the provider link and the handlers.
  dest->Items()->Clear();
  dest->SetDropDownListStyle(lsFixedList);
  dest->SetDefaultValuesProvider(nullptr);
  AHelper.ClearPropertiesEvents(dest);
  return dest;
}

Integer PickedIndex(TcxCustomEdit* AEdit) {
  auto* combo = dynamic_cast<TcxCustomComboBox*>(AEdit);
  // A non-combo editor reads as no pick (-1), which both GetFilterValue overrides treat as out of
  // range.
  return combo ? combo->ItemIndex() : -1;
}

void Pick(TcxCustomEdit* AEdit, Integer AIndex) {
  // A non-combo editor is left unchanged.
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(AEdit)) combo->SetItemIndex(AIndex);
}

}  // namespace

TClass TcxFilterCheckBoxHelper::FilterEditClass() const { return TcxComboBox::StaticClass(); }

void TcxFilterCheckBoxHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                   TcxCustomEditProperties* ASource, bool) const {
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(ASource);
  // No Assign from the source happens here, so ADest keeps its own settings apart from what
  // PickListOf resets.
  TcxCustomComboBoxProperties* dest = PickListOf(ADest, *this);
  if (!dest || !source) return;
  // The order of the two items is fixed: index 0 is the checked value and index 1 the unchecked
  // one. GetFilterValue and SetFilterValue both depend on it. DisplayTextOf gives UTF-16 text,
  // which the items take converted.
  dest->Items()->Add(Utf16ToUtf8(source->DisplayTextOf(source->ValueChecked(), false)));
  dest->Items()->Add(Utf16ToUtf8(source->DisplayTextOf(source->ValueUnchecked(), false)));
}

void TcxFilterCheckBoxHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                             Variant& AValue, std::u16string& ADisplayText) const {
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  const Integer index = PickedIndex(AEdit);
  // A missing properties object or any index outside 0 and 1 gives a Null value and empty text.
  if (!source || index < 0 || index > 1) {
    AValue = Null();
    ADisplayText.clear();
    return;
  }
  // For example, index 1 gives ValueUnchecked together with its display text.
  AValue = index == 0 ? source->ValueChecked() : source->ValueUnchecked();
  ADisplayText = source->DisplayTextOf(AValue, false);
}

void TcxFilterCheckBoxHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                             const Variant& AValue) const {
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  if (!source) return;
  Variant state;
  // The filter value becomes a check state through the properties, using the editor's focus.
  // Unchecked then picks item 1, checked picks item 0, and any other state clears the pick with
  // -1.
  source->ConvertToEditValue(AValue, state, AEdit->IsEditFocused());
  switch (static_cast<TcxCheckBoxState>(state.AsInteger())) {
    case cbsUnchecked: Pick(AEdit, 1); break;
    case cbsChecked: Pick(AEdit, 0); break;
    default: Pick(AEdit, -1); break;
  }
}

TClass TcxFilterRadioGroupHelper::FilterEditClass() const { return TcxComboBox::StaticClass(); }

void TcxFilterRadioGroupHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                     TcxCustomEditProperties* ASource, bool) const {
  auto* source = dynamic_cast<TcxCustomRadioGroupProperties*>(ASource);
  TcxCustomComboBoxProperties* dest = PickListOf(ADest, *this);
  if (!dest || !source) return;
  TcxRadioGroupItems* items = source->RadioItems();
  // One item is added per radio item, in the same order, so a combo index equals a radio item
  // index.
  for (Integer i = 0; i < items->Count(); ++i) dest->Items()->Add(items->ItemAt(i)->Caption());
}

void TcxFilterRadioGroupHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               Variant& AValue, std::u16string& ADisplayText) const {
  auto* source = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  // Unlike the check-box kind, a non-radio properties object leaves AValue and ADisplayText
  // exactly as the caller passed them.
  if (!source) return;
  const Integer index = PickedIndex(AEdit);
  // No pick, or an index past the last item, falls back to the properties' default value and
  // caption.
  if (index < 0 || index >= source->RadioItems()->Count()) {
    AValue = source->DefaultValue();
    ADisplayText = source->DefaultCaption();
    return;
  }
  TcxRadioGroupItem* item = source->RadioItems()->ItemAt(index);
  AValue = item->Value();
  // Captions are stored as UTF-8, and the display text is UTF-16.
  ADisplayText = Utf8ToUtf16(item->Caption());
}

void TcxFilterRadioGroupHelper::SetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                               const Variant& AValue) const {
  auto* source = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  if (!source) return;
  Variant index;
  // The converted edit value is taken as an item index and picked directly; this works because the
  // items match the radio items' order.
  source->ConvertToEditValue(AValue, index, AEdit->IsEditFocused());
  Pick(AEdit, index.AsInteger());
}

TClass TcxFilterImageComboBoxHelper::FilterEditClass() const { return TcxImageComboBox::StaticClass(); }

TcxFilterOperatorSet TcxFilterImageComboBoxHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                      bool AExtendedSet) const {
  return AExtendedSet ? PickOperators | fosInList | fosNotInList : PickOperators;
}

void TcxFilterImageComboBoxHelper::InitializeProperties(TcxCustomEditProperties* ADest,
                                                        TcxCustomEditProperties* ASource, bool AKeepButtons) const {
  // The full combo set-up runs first, and the settings below then override its edit-list style and
  // its false immediate drop-down.
  TcxFilterComboBoxHelper::InitializeProperties(ADest, ASource, AKeepButtons);
  auto* dest = dynamic_cast<TcxCustomImageComboBoxProperties*>(ADest);
  if (!dest) return;
  dest->SetDropDownListStyle(lsFixedList);
  dest->SetImmediateDropDown(true);
  dest->SetShowDescriptions(true);
}

TcxFilterOperatorSet TcxFilterCheckBoxHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                 bool) const {
  // The check-box kind ignores the extended flag, so it never offers list operators.
  return PickOperators;
}

TcxFilterOperatorSet TcxFilterRadioGroupHelper::SupportedOperators(TcxCustomEditProperties*, const TObject*,
                                                                   bool AExtendedSet) const {
  return AExtendedSet ? PickOperators | fosInList | fosNotInList : PickOperators;
}

// --- start-up -----------------------------------------------------------------------------------

void RegisterFilterEditHelpers() {
  // The controller must exist before FilterEditsController() is asked for it.
  InitializeFilterEditsController();
  TcxFilterEditsController* controller = FilterEditsController();
  // Each call binds a properties class to the one instance of its helper class.
  controller->Register(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Class());
  controller->Register(TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Class());
  controller->Register(TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Class());
  controller->Register(TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Class());
  controller->Register(TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::Class());
  controller->Register(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Class());
  controller->Register(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Class());
  // Popup and rich editors.
  controller->Register(TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::Class());
  controller->Register(TcxImageComboBoxProperties::StaticClass(), TcxFilterImageComboBoxHelper::Class());
  controller->Register(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Class());
  controller->Register(TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::Class());
}

// Exports the same constexpr set, so other units can offer what the currency and spin kinds offer.
TcxFilterOperatorSet NumberFilterOperators(bool AExtendedSet) { return NumberOperators(AExtendedSet); }
