// The lookup combo box: a combo box whose drop-down is a lookup grid over a
// list data source, whose value is the key of the chosen record and whose
// text is the list field of that record. The properties own the grid and
// fill the lookup editor's list operations with it. Registered as the
// "LookupComboBox" editor kind, as the repository item of lookup fields and
// with the filter helper of its kind.
#pragma once

#include <memory>
#include <string>

#include "suite/data/cxDBLookupEdit.h"
#include "suite/data/cxLookupDBGrid.h"
#include "suite/editors/cxEditRepository.h"
#include "suite/editors/cxFilterEditHelpers.h"

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  VXN_DECLARE_CLASS(TcxLookupComboBoxProperties)

 public:
  explicit TcxLookupComboBoxProperties(TPersistent* AOwner);
  ~TcxLookupComboBoxProperties() override;

  void Assign(TPersistent* Source) override;
  TClass EditClass() override;

  // The list, filled with the grid.
  Integer ListColumnCount() override;
  TWinControl* ListGrid() override { return FGrid.get(); }
  TcxCustomDataController* ListDataController() override;
  Integer ListColumnsWidth() override;
  Integer FitListHeight(Integer AHeight) override;
  Integer ListHeightForRows(Integer ARowCount) override;
  bool IsPointOnListRow(const TPoint& P) override;
  void BindListEvents(const TNotifyEvent& AClick, const TNotifyEvent& AHook,
                      const TcxListItemChosenEvent& AChosen) override;
  void ApplyListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) override;
  void SuppressListMouseMove() override;
  void ShowListFocusedRow() override;
  void ReleaseListMouse() override;
  void BeginListColumnsUpdate() override;
  // The column joins at the front.
  void AddListColumn(const std::string& AFieldName) override;
  void CreateListColumns(const std::string& AFieldNames) override;
  void EndListColumnsUpdate() override;
  void CancelListColumnsUpdate() override;
  TField* ListColumnField(Integer AIndex) override;
  std::string ListColumnFieldName(Integer AIndex) override;
  Integer ListColumnIndexOf(const std::string& AFieldName) override;
  TcxDBDataController* ListDBDataController() override;
  // The grid's options changed.
  virtual void ListOptionsChanged(TObject* Sender);

  TcxLookupDBGrid* Grid() const { return FGrid.get(); }
  bool GridMode() const { return IsGridModeOn(); }
  TcxLookupDBGridColumns* ListColumns() const { return FGrid->DBColumns(); }
  void SetListColumns(TcxLookupDBGridColumns* Value);
  TcxLookupGridOptions* ListOptions() const { return FGrid->Options(); }
  void SetListOptions(TcxLookupGridOptions* Value) { FGrid->SetOptions(Value); }
  // Nil while a lookup field defines the list.
  TDataSource* ListSource();
  void SetListSource(TDataSource* Value);
  TNotifyEvent OnSortingChanged() const { return FGrid->DataController()->OnSortingChanged; }
  void SetOnSortingChanged(TNotifyEvent Value) { FGrid->DataController()->OnSortingChanged = Value; }

 private:
  std::unique_ptr<TcxLookupDBGrid> FGrid;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  VXN_DECLARE_CLASS(TcxCustomLookupComboBox)

 public:
  explicit TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace = false);

  TcxLookupComboBoxProperties* ActiveLookupComboProperties() {
    return dynamic_cast<TcxLookupComboBoxProperties*>(ActiveProperties());
  }

 protected:
  TcxCustomLookupComboBox(TComponent* AOwner, bool AIsInplace, const TcxCustomEditKind& AKind);
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  VXN_DECLARE_CLASS(TcxLookupComboBox)

 public:
  explicit TcxLookupComboBox(TComponent* AOwner, bool AIsInplace = false);

  TcxLookupComboBoxProperties* LookupComboProperties() const {
    return static_cast<TcxLookupComboBoxProperties*>(Properties());
  }
  TcxCustomEditProperties* GetProperties() const { return Properties(); }
  void SetPropertiesObject(TcxCustomEditProperties* Value) { SetProperties(Value); }
  TcxCustomEditStyle* GetStyle() const { return static_cast<TcxCustomEditStyle*>(Style()); }
  void SetStyleObject(TcxCustomEditStyle* Value) { SetStyle(Value); }
};

class TcxEditRepositoryLookupComboBoxItem : public TcxEditRepositoryItemOf<TcxLookupComboBoxProperties> {
  VXN_DECLARE_CLASS(TcxEditRepositoryLookupComboBoxItem)

 public:
  explicit TcxEditRepositoryLookupComboBoxItem(TComponent* AOwner) : TcxEditRepositoryItemOf(AOwner) {}
};

// The filter value of a lookup column is picked from the lookup list.
class TcxFilterLookupComboBoxHelper : public TcxFilterComboBoxHelper {
  VXN_DECLARE_FILTER_EDIT_HELPER(TcxFilterLookupComboBoxHelper)

 public:
  TClass FilterEditClass() const override;
  void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, Variant& AValue,
                      std::u16string& ADisplayText) const override;
  TcxFilterOperatorSet SupportedOperators(TcxCustomEditProperties* AProperties, const TObject* AValueTypeClass,
                                          bool AExtendedSet) const override;
  void InitializeProperties(TcxCustomEditProperties* ADest, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
  // A list that a lookup field defines keeps that field's provider.
  bool KeepsProviderLink(TcxCustomEditProperties* ASourceProperties) const override;
  bool IsValueValid(const TObject*, Variant&) const override { return true; }

 protected:
  TcxFilterLookupComboBoxHelper() = default;
};

// The lookup item of the field-type registry, made in the default
// repository the first time.
void RegisterLookupComboBoxRepositoryItem();
void RegisterDBLookupComboBoxClasses();
