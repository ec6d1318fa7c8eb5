// The optional function window: volume, FM, voice, tone, squelch, transmit
// time-out, battery save, alarm, 1750 Hz time, whisper, channel voice and
// transmit inhibit (radio addresses 0x120-0x136), each through a fixed
// drop-down list; volume, FM, whisper and channel voice are hidden.
#pragma once

#include <vector>

#include "app/SettingsWindow.h"
#include "platform/forms/StaticCtrls.h"

class TcxComboBox;

class TfOptFun : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfOptFun)

 public:
  explicit TfOptFun(TComponent* AOwner);

  TLabel* L1 = nullptr;
  TLabel* L2 = nullptr;
  TLabel* L3 = nullptr;
  TLabel* L4 = nullptr;
  TLabel* L5 = nullptr;
  TLabel* L6 = nullptr;
  TLabel* L7 = nullptr;
  TLabel* L8 = nullptr;
  TLabel* L9 = nullptr;
  TLabel* L10 = nullptr;
  TLabel* L11 = nullptr;
  TLabel* L12 = nullptr;
  TLabel* L13 = nullptr;
  TcxComboBox* cxVol = nullptr;
  TcxComboBox* cxFMVol = nullptr;
  TcxComboBox* cxFM = nullptr;
  TcxComboBox* cxWavs = nullptr;
  TcxComboBox* cxTone = nullptr;
  TcxComboBox* cxSQL = nullptr;
  TcxComboBox* cxTot = nullptr;
  TcxComboBox* cxRate = nullptr;
  TcxComboBox* cxAlt = nullptr;
  TcxComboBox* cxSOS = nullptr;
  TcxComboBox* cxWhisper = nullptr;
  TcxComboBox* cxWavsChs = nullptr;
  TcxComboBox* cxTxInhibit = nullptr;

  void LoadCombos() override;
  void StoreCombos() override;
  // The print takes no rows of this window: it only loads it.
  void PrepareForPrint() { LoadSettings(); }

 protected:
  void Loaded() override;

 private:
  // The bytes that are their combos' item indexes, in load and store order.
  std::vector<TComboByte> ComboBytes() const;
};

void RegisterOptFunClasses();
