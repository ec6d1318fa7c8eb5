// The most-recently-used edit: a combo box whose list is its history. Every
// text the user commits moves to the top of the list, or is inserted there,
// and the list is cut to a maximum length; an entry matched in another
// letter case keeps its stored spelling. An optional ellipsis button raises
// an event for the application.
#pragma once

#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxEditRepository.h"

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  VXN_DECLARE_CLASS(TcxCustomMRUEditProperties)

 public:
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  TClass EditClass() override;
  // A repository item shares its history with the editors it serves.
  void CopyExtraDataTo(TcxCustomEditProperties* Properties) override;

  // Drops the last entries beyond MaxItemCount (0: no limit).
  void TrimItems();

  Integer MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(Integer Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);

  // The ellipsis button's click (Sender is the edit); the drop-down button
  // has none.
  TNotifyEvent OnButtonClick;

 private:
  Integer FMaxItemCount = 0;
  bool FShowEllipsis = true;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  VXN_DECLARE_CLASS(TcxMRUEditProperties)

 public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

// The classes of an MRU edit kind whose settings are APropertiesClass.
TcxCustomEditKind MRUEditKind(TcxCustomEditPropertiesClass APropertiesClass);

class TcxCustomMRUEdit : public TcxCustomComboBox {
  VXN_DECLARE_CLASS(TcxCustomMRUEdit)

 public:
  explicit TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomMRUEditProperties* ActiveMRUProperties() {
    return static_cast<TcxCustomMRUEditProperties*>(ActiveProperties());
  }

  // Puts Text at the top of the history: an entry equal to it ignoring
  // case moves there, else Text is inserted and the list trimmed. Nothing
  // for an empty text or when editing is refused.
  virtual void AddItem(const std::string& Text);

  void FireButtonClick(Integer AIndex) override;
  void EditKeyDown(Word& Key, TShiftState Shift) override;
  void LookupItemSelected(TObject* Sender) override;
  void ApplyValidatedDisplayValue(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomComboBox::PropertiesChanged;

 protected:
  TcxCustomMRUEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);
};

class TcxMRUEdit : public TcxCustomMRUEdit {
  VXN_DECLARE_CLASS(TcxMRUEdit)

 public:
  explicit TcxMRUEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryMRUItem : public TcxEditRepositoryItemOf<TcxMRUEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryMRUItem)

 public:
  explicit TcxEditRepositoryMRUItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

void RegisterMRUEditClasses();
