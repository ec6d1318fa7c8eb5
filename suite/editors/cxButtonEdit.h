// The masked text editor with embedded buttons: a new editor has one
// ellipsis button, and the program reacts to clicks through the settings'
// OnButtonClick. A form file that lists buttons replaces the default one.
#pragma once

#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxMaskEdit.h"

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  VXN_DECLARE_CLASS(TcxCustomButtonEditProperties)

 public:
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner);

  TClass EditClass() override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  VXN_DECLARE_CLASS(TcxButtonEditProperties)

 public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  VXN_DECLARE_CLASS(TcxCustomButtonEdit)

 public:
  explicit TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace = false);

  // The buttons' own style values are the user's and go to the form file.
  TcxContainerStyleValues GetUnstoredStyleValues() override;

 protected:
  TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  VXN_DECLARE_CLASS(TcxButtonEdit)

 public:
  explicit TcxButtonEdit(TComponent* AOwner, bool AIsInplace = false);

  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }

  // The buttons a form file lists replace the default ellipsis instead of
  // following it: the first read empties them.
  void ReadState(TReader& Reader) override;

 private:
  bool FButtonsReset = false;
};

class TcxEditRepositoryButtonItem : public TcxEditRepositoryItemOf<TcxButtonEditProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryButtonItem)

 public:
  explicit TcxEditRepositoryButtonItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

void RegisterButtonEditClasses();
