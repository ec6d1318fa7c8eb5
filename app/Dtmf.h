// The DTMF window: the radio's DTMF encoder settings (speed, first-digit time
// and delay, side tone), its PTT ID mode, and the two digit strings sent at
// the begin and at the end of a transmission.
//
// Image bytes (radio addresses):
//   0x140  speed index: 4 + index digits per second
//   0x141  first-digit time index: 50 ms x index
//   0x142  first-digit delay index: 100 + 50 x index ms
//   0x143  side tone: 1 on, 0 off
//   0x144  PTT ID mode: 0 BOT, 1 EOT, 2 BOTH
//   0x145  begin string length (0-16)    0x146  end string length (0-16)
//   0x148-0x14F  begin string, 16 digits packed two a byte
//   0x150-0x157  end string, likewise
// Digit i lies in byte start + i div 2, the high nibble for an even i, the
// low nibble for an odd one; nibbles beyond the length keep what they hold.
// Digit codes: "0"-"9" 0-9, "A"-"D" 10-13, "#" 14, "*" 15.
#pragma once

#include <string>
#include <vector>

#include "app/SettingsWindow.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StaticCtrls.h"

class TcxButton;
class TcxCheckBox;
class TcxComboBox;
class TcxTextEdit;

class TfDtmf : public TSettingsWindow {
  VXN_DECLARE_CLASS(TfDtmf)

 public:
  explicit TfDtmf(TComponent* AOwner);

  // The components of the form file, found by name once it is read.
  TLabel* L0 = nullptr;
  TLabel* L1 = nullptr;
  TLabel* L2 = nullptr;
  TLabel* L3 = nullptr;
  TLabel* L4 = nullptr;
  TLabel* L5 = nullptr;
  TLabel* L6 = nullptr;
  TLabel* L7 = nullptr;
  TcxComboBox* cxSpeed = nullptr;
  TcxComboBox* cxFirstTime = nullptr;
  TcxComboBox* cxFirstDelay = nullptr;
  TcxCheckBox* cxSideTone = nullptr;
  TcxComboBox* cxPttID = nullptr;
  TcxTextEdit* cxEnt = nullptr;
  TcxTextEdit* cxEnd = nullptr;
  TcxButton* btnCancel = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;

  // Event handlers of the form file.
  void cxSpeedPropertiesChange(TObject* Sender);
  void cxPttIDPropertiesChange(TObject* Sender);
  void cxEntPropertiesEditValueChanged(TObject* Sender);
  void cxEntKeyPress(TObject* Sender, char32_t& Key);

  void LoadFields();
  void StoreTimings();
  // Both strings, on every change of either.
  void StoreDigits();

  // The character of a digit code; a blank for a code above 15.
  static std::string DigitChar(Byte Code);
  // The code of a digit character; 0 for any other character.
  static Byte DigitCode(char32_t Ch);

  // The window's fields from the image, and all of its bytes back.
  void LoadCombos() override { LoadFields(); }
  void StoreCombos() override;

 protected:
  void Loaded() override;

 private:
  // The combos whose bytes are their item indexes.
  std::vector<TComboByte> ComboBytes() const;
};

// Registers this module's classes by name; the folder's start-up calls it.
void RegisterDtmfClasses();
