// The VOX window: gain level, delay time and the hidden receive inhibit
// (radio addresses 0x12D-0x12F), each through a fixed drop-down list.
#pragma once

#include "app/SettingsWindow.h"
#include "platform/forms/StaticCtrls.h"

class TcxComboBox;

class TfVoxFun : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfVoxFun)

 public:
  explicit TfVoxFun(TComponent* AOwner);

  TLabel* L0 = nullptr;
  TLabel* L1 = nullptr;
  TLabel* L2 = nullptr;
  TLabel* L3 = nullptr;
  TcxComboBox* cxVox = nullptr;
  TcxComboBox* cxVoxDely = nullptr;
  TcxComboBox* cxRxDis = nullptr;

  void LoadCombos() override;
  void StoreCombos() override;
  // The two print rows, gain level and delay time, as the window shows them.
  void AppendPrintRows();

 protected:
  void Loaded() override;
};

void RegisterVoxFunClasses();
