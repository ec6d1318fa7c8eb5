// The key function window: the long-press time and the functions of a short
// and a long press of each programmable side key (radio addresses
// 0x137-0x13D). Its look follows the model: a three-key model shows the
// picture "Key_3" and offers no "Light"; a two-key model shows "Key_2" and
// disables the top key's lists, whose bytes are still rewritten with every
// change.
//
// A key byte is the function's index in the full hidden list (List_Short or
// List_Long), not its position in the combo: "Whisper" is 6 for a short
// press on every model, though a three-key model's combos lack "Light".
#pragma once

#include <string>
#include <vector>

#include "app/SettingsWindow.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/StaticCtrls.h"

class TcxComboBox;

class TfKeyFun : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfKeyFun)

 public:
  explicit TfKeyFun(TComponent* AOwner);
  ~TfKeyFun() override { TakeApart(); }

  TcxComboBox* cxLongTime = nullptr;
  TcxComboBox* cxKey3_S = nullptr;
  TcxComboBox* cxKey3_L = nullptr;
  TcxComboBox* cxKey1_S = nullptr;
  TcxComboBox* cxKey1_L = nullptr;
  TcxComboBox* cxKey2_S = nullptr;
  TcxComboBox* cxKey2_L = nullptr;
  TLabel* L1 = nullptr;
  TLabel* L7 = nullptr;
  TListBox* List_Short = nullptr;
  TListBox* List_Long = nullptr;
  TPanel* pImg = nullptr;
  TImage* Img_1 = nullptr;
  TImage* Img_2 = nullptr;
  TImage* Img_3 = nullptr;

  // The combos' enter handler: nothing to do.
  void Key_Enter(TObject* Sender);

  // Translation, the lists and the picture for the model, then the keys.
  void FillAndLoad() { LoadSettings(); }
  void LoadKeys();
  void StoreKeys();
  // The combo shows the function of that index in its hidden list; "Off"
  // when the combo does not offer it.
  void ShowFunction(TcxComboBox* Combo, Byte Value, bool LongPress);
  // The index of the first item of the hidden list equal to Text; the list's
  // item count when there is none.
  Integer FunctionIndex(const std::string& Text, bool LongPress) const;
  // The print's row: the short press of key 1 as the window shows it.
  void AppendPrintRow();

  void LoadCombos() override;
  void StoreCombos() override { StoreKeys(); }

 protected:
  void Loaded() override;

 private:
  struct TKeyByte {
    int RadioAddress;
    TcxComboBox* Combo;
    bool LongPress;
  };
  // Bytes 0x138-0x13D: key 1, key 2 and the top key, short then long.
  std::vector<TKeyByte> KeyBytes() const;
};

void RegisterKeyFunClasses();
