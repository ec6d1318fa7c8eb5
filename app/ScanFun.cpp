/*
 * Binds the scan window's four drop-down lists to radio bytes 0x130 to 0x133 and lets the shared
 * settings window load and store them by item index.
 */
#include "app/ScanFun.h"

#include "app/FormParts.h"
#include "app/MainFrm.h"
#include "suite/editors/cxComboBox.h"

VXN_IMPLEMENT_CREATABLE_CLASS(TfScanFun, TSettingsWindow)

void RegisterScanFunClasses() { RegisterClasses({TfScanFun::StaticClass()}); }

TfScanFun::TfScanFun(TComponent* AOwner) : TSettingsWindow(AOwner, fScanFun) {}

void TfScanFun::Loaded() {
  TSettingsWindow::Loaded();
  L0 = FormPart<TLabel>(this, "L0");
  L1 = FormPart<TLabel>(this, "L1");
  L2 = FormPart<TLabel>(this, "L2");
  L3 = FormPart<TLabel>(this, "L3");
  L4 = FormPart<TLabel>(this, "L4");
  cxScanMode = FormPart<TcxComboBox>(this, "cxScanMode");
  cxScanSpeed = FormPart<TcxComboBox>(this, "cxScanSpeed");
  cxScanDely = FormPart<TcxComboBox>(this, "cxScanDely");
  cxPriCh = FormPart<TcxComboBox>(this, "cxPriCh");
}

std::vector<TSettingsWindow::TComboByte> TfScanFun::ComboBytes() const {
  // One list serves both load and store, so each combo maps to the same byte both ways, with the
  // item index as the byte value.
  return {{0x130, cxScanMode}, {0x131, cxScanSpeed}, {0x132, cxScanDely}, {0x133, cxPriCh}};
}

void TfScanFun::LoadCombos() { LoadIndexes(ComboBytes()); }

void TfScanFun::StoreCombos() { StoreIndexes(ComboBytes()); }
