// The published lists of the masked text editor, shared by the editors
// that publish everything it does (the button edit).
#pragma once

#include "platform/rtl/TypInfo.h"
#include "suite/editors/cxEditPublishing.h"
#include "suite/editors/cxMaskEdit.h"

// T: the masked text editor's settings or a descendant.
template <typename T>
void PublishMaskEditSettings(TPublisher<T>& P) {
  using B = TcxCustomEditProperties;
  // Alignment, EditMask, MaxLength, ReadOnly and UseLeftAlignmentOnEditing are tied to a Stored
  // predicate of T instead of a fixed Default. Whether each one is written therefore depends on
  // the object's state, not on a constant.
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property("AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  // AssignedValues, ImeName and LookupItems declare neither a Default nor a Stored predicate.
  P.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &T::ImeName, &T::SetImeName);
  P.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property("LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  // The property is published as EditMask but read through OwnEditMask, so T has to provide both
  // OwnEditMask and IsEditMaskStored.
  P.Property("EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  // The password character's default is 0.
  P.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  P.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // B is the base editor properties class. OnChange, OnEditValueChanged and OnValidate are bound
  // to its members, with one member serving as both getter and setter, while
  // OnNewLookupDisplayText must be a member of T itself.
  P.Property("OnChange", &B::OnChange, &B::OnChange);
  P.Property("OnEditValueChanged", &B::OnEditValueChanged, &B::OnEditValueChanged);
  P.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  P.Property("OnValidate", &B::OnValidate, &B::OnValidate);
}

// C: a masked text editor that exposes Properties and Style as objects.
template <typename C>
void PublishMaskEditControl(TPublisher<C>& P) {
  // C must provide AutoSize, BeepOnEnter, the style variants and the text accessors under exactly
  // these names.
  P.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
  P.Property("BeepOnEnter", &C::BeepOnEnter, &C::SetBeepOnEnter).Default(true);
  // TabStop is not declared again with accessors; only its default is changed to true.
  P.Redeclare("TabStop").Default(true);
  // The setters take the whole object (SetPropertiesObject, SetStyleObject), while the getters are
  // GetProperties and GetStyle.
  P.Property("Properties", &C::GetProperties, &C::SetPropertiesObject);
  P.Property("Style", &C::GetStyle, &C::SetStyleObject);
  P.Property("StyleDisabled", &C::StyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::StyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::StyleHot, &C::SetStyleHot);
  P.Property("Text", &C::GetText, &C::SetText);
  // The editing, dock and mouse-enter event groups are combined as flags into one call.
  PublishEditorEvents(P, cxpeEditing | cxpeDock | cxpeMouseEnter);
}
