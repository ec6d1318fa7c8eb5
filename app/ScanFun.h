// The scan window: scan mode, speed, dropout delay and priority channel
// (radio addresses 0x130-0x133), each through a fixed drop-down list. Mode
// and priority channel lie below the window's client area, so only speed and
// delay are seen; all four are loaded and stored alike.
#pragma once

#include "app/SettingsWindow.h"
#include "platform/forms/StaticCtrls.h"

class TcxComboBox;

class TfScanFun : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfScanFun)

 public:
  explicit TfScanFun(TComponent* AOwner);

  TLabel* L0 = nullptr;
  TLabel* L1 = nullptr;
  TLabel* L2 = nullptr;
  TLabel* L3 = nullptr;
  TLabel* L4 = nullptr;
  TcxComboBox* cxScanMode = nullptr;
  TcxComboBox* cxScanSpeed = nullptr;
  TcxComboBox* cxScanDely = nullptr;
  TcxComboBox* cxPriCh = nullptr;

  void LoadCombos() override;
  void StoreCombos() override;

 protected:
  void Loaded() override;

 private:
  // Bytes 0x130-0x133: mode, speed, dropout delay, priority channel.
  std::vector<TComboByte> ComboBytes() const;
};

void RegisterScanFunClasses();
