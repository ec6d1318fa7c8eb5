/*
 * Gives every settings window the same life cycle. It shows at a fixed place, with Loading set
 * while LoadCombos fills the controls, and stores through StoreCombos on each change. It frees
 * itself on close, and FormDestroy then empties the global reference bound at construction.
 * UseWindowOnce lets code borrow the open window or a temporary one.
 */
#include "app/SettingsWindow.h"

#include "app/AllClass.h"
#include "app/FormTranslation.h"
#include "app/ImageChangeScope.h"
#include "app/Maindb.h"
#include "platform/db/Field.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "suite/editors/cxComboBox.h"

VXN_IMPLEMENT_CLASS(TSettingsWindow, TForm)
VXN_PUBLISH(TSettingsWindow) {
  using C = TSettingsWindow;
  P.Handler("FormShow", &C::FormShow);
  P.Handler("FormClose", &C::FormClose);
  P.Handler("FormDestroy", &C::FormDestroy);
  P.Handler("btnCancelClick", &C::btnCancelClick);
  P.Handler("ComborPropertiesChange", &C::ComborPropertiesChange);
}

void RegisterSettingsWindowClasses() { RegisterClasses({TSettingsWindow::StaticClass()}); }

TSettingsWindow::TSettingsWindow(TComponent* AOwner, TForm*& Reference) : TForm(AOwner), Reference_(Reference) {}

TSettingsWindow::~TSettingsWindow() { TakeApart(); }

void TSettingsWindow::TakeApart() {
  // The handler is taken out before it runs, so nothing later during destruction calls it a second
  // time; Loading then silences change handlers while the components are freed.
  TNotifyEvent destroy = OnDestroy;
  OnDestroy = nullptr;
  destroy(this);
  Loading = true;
  DestroyComponents();
}

void TSettingsWindow::FormShow(TObject*) {
  SetLeft(20);
  SetTop(20);
  LoadSettings();
}

void TSettingsWindow::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TSettingsWindow::FormDestroy(TObject*) {
  // Acts only while the reference still names this window, so a newer instance stays referenced.
  if (Reference_ == this) Reference_ = nullptr;
}

void TSettingsWindow::btnCancelClick(TObject*) { Close(); }

void TSettingsWindow::ComborPropertiesChange(TObject*) {
  // Change events fired while LoadCombos sets indexes are ignored; otherwise loading would write
  // every byte back.
  if (Loading) return;
  ImageChangeScope change;
  StoreCombos();
}

void TSettingsWindow::LoadSettings() {
  Loading = true;
  // Loading is cleared on leaving, also when translation or LoadCombos raises.
  ScopeExit loaded([this] { Loading = false; });
  if (ALL->LangIndex > 0) TranslateForm(this, ALL->LangName, true);
  LoadCombos();
}

void TSettingsWindow::AppendSettingsPrintRow(const std::string& Field, const std::string& Value) {
  TADODataSet* rows = fMaindb->myAdo;
  rows->Append();
  rows->FieldByName("TypeID")->SetAsInteger(9);
  rows->FieldByName("TypeName")->SetAsString(Caption());
  rows->FieldByName("AField")->SetAsString(Field);
  rows->FieldByName("AValue")->SetAsString(Value);
  rows->FieldByName("BField")->SetAsString("");
  rows->FieldByName("BValue")->SetAsString("");
  rows->Post();
}

void TSettingsWindow::LoadIndexes(const std::vector<TComboByte>& Bytes) {
  for (const TComboByte& b : Bytes) b.Combo->SetItemIndex(ALL->AtRadio(b.RadioAddress));
}

void TSettingsWindow::StoreIndexes(const std::vector<TComboByte>& Bytes) {
  for (const TComboByte& b : Bytes)
    if (const Integer index = b.Combo->ItemIndex(); index >= 0) ALL->AtRadio(b.RadioAddress) = static_cast<Byte>(index);
}

void UseWindowOnce(TClass WindowClass, TForm*& Reference, const std::function<void(TForm&)>& Use) {
  // A reference without a window handle counts as no window, and a new one is made.
  if (Reference && Reference->HandleAllocated()) {
    Use(*Reference);
    return;
  }
  Application->CreateForm(WindowClass, Reference);
  TForm* made = Reference;
  // The window made here is deleted after Use, also when Use raises.
  ScopeExit freed([made] { delete made; });
  Use(*made);
}
