/*
 * Loads and stores the DTMF window's fields against the radio image. The four combos are stored as
 * their item indexes through the settings-window helpers, the side tone as a byte of 1 or 0, and
 * the two digit strings through ReadDigits and WriteDigits, which pack two digit codes into each
 * byte. Handlers write only while Loading is false, so filling the fields from the image writes
 * nothing back. Each write runs inside an ImageChangeScope, and StoreCombos writes every byte of
 * the window at once.
 */
#include "app/Dtmf.h"

#include <algorithm>
#include <vector>

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/ImageChangeScope.h"
#include "app/MainFrm.h"
#include "platform/rtl/Utf8.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxTextEdit.h"

namespace {

constexpr int SpeedAddress = 0x140;
constexpr int FirstTimeAddress = 0x141;
constexpr int FirstDelayAddress = 0x142;
constexpr int SideToneAddress = 0x143;
constexpr int PttIdAddress = 0x144;
// Two digits fit in each code byte; both reading and writing clamp the length to this.
constexpr int MaxDigits = 2 * DtmfCodeBytes;

// The digit characters by code.
constexpr char DigitCharacters[] = "0123456789ABCD#*";

// The string whose length byte is at LengthAddress and whose packed digits
// start at CodeAddress; a length above 16 shows the first 16 digits.
std::string ReadDigits(int LengthAddress, int CodeAddress) {
  // A length byte of 20 reads only 16 digits; digits past the length are never read.
  const int count = std::min<int>(ALL->AtRadio(LengthAddress), MaxDigits);
  std::string text;
  for (int i = 0; i < count; ++i) {
    const Byte packed = ALL->AtRadio(CodeAddress + i / 2);
    // Example: a byte of 0x1E gives digit "1" for an even i and "#" (code 14) for the odd i after
    // it.
    text += TfDtmf::DigitChar(i % 2 == 0 ? packed >> 4 : packed & 0x0F);
  }
  return text;
}

// Writes the length and the digits of Text; the other nibble of a byte and
// the nibbles beyond the length keep what they held. A text longer than 16
// characters writes its first 16, so the string never runs into the bytes
// after its own 8.
void WriteDigits(const std::string& Text, int LengthAddress, int CodeAddress) {
  int count = 0;
  // count rises once for each decoded character and stops at 16, so it ends as the number of
  // digits written.
  for (size_t pos = 0; pos < Text.size() && count < MaxDigits; ++count) {
    const Byte code = TfDtmf::DigitCode(Utf8Decode(Text, pos));
    Byte& packed = ALL->AtRadio(CodeAddress + count / 2);
    // Even counts fill the high nibble, odd counts the low one; writing code 5 at count 1 into a
    // byte of 0x3F gives 0x35.
    packed = count % 2 == 0 ? static_cast<Byte>((packed & 0x0F) | (code << 4))
                            : static_cast<Byte>((packed & 0xF0) | code);
  }
  ALL->AtRadio(LengthAddress) = static_cast<Byte>(count);
}

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfDtmf, TSettingsWindow)
VXN_PUBLISH(TfDtmf) {
  using C = TfDtmf;
  // Binds the event names of the form file to these methods.
  P.Handler("cxSpeedPropertiesChange", &C::cxSpeedPropertiesChange);
  P.Handler("cxPttIDPropertiesChange", &C::cxPttIDPropertiesChange);
  P.Handler("cxEntPropertiesEditValueChanged", &C::cxEntPropertiesEditValueChanged);
  P.Handler("cxEntKeyPress", &C::cxEntKeyPress);
}

void RegisterDtmfClasses() { RegisterClasses({TfDtmf::StaticClass()}); }

TfDtmf::TfDtmf(TComponent* AOwner) : TSettingsWindow(AOwner, fDtmf) {}

void TfDtmf::Loaded() {
  TSettingsWindow::Loaded();
  // Runs once the form file is read, after the base class has loaded its own parts.
  L0 = FormPart<TLabel>(this, "L0");
  L1 = FormPart<TLabel>(this, "L1");
  L2 = FormPart<TLabel>(this, "L2");
  L3 = FormPart<TLabel>(this, "L3");
  L4 = FormPart<TLabel>(this, "L4");
  L5 = FormPart<TLabel>(this, "L5");
  L6 = FormPart<TLabel>(this, "L6");
  L7 = FormPart<TLabel>(this, "L7");
  cxSpeed = FormPart<TcxComboBox>(this, "cxSpeed");
  cxFirstTime = FormPart<TcxComboBox>(this, "cxFirstTime");
  cxFirstDelay = FormPart<TcxComboBox>(this, "cxFirstDelay");
  cxSideTone = FormPart<TcxCheckBox>(this, "cxSideTone");
  cxPttID = FormPart<TcxComboBox>(this, "cxPttID");
  cxEnt = FormPart<TcxTextEdit>(this, "cxEnt");
  cxEnd = FormPart<TcxTextEdit>(this, "cxEnd");
  btnCancel = FormPart<TcxButton>(this, "btnCancel");
  PopupMenu1 = FormPart<TPopupMenu>(this, "PopupMenu1");
}

// Each address is paired with the combo whose item index it holds; the side tone is a check box
// and is handled apart.
std::vector<TSettingsWindow::TComboByte> TfDtmf::ComboBytes() const {
  return {{SpeedAddress, cxSpeed}, {FirstTimeAddress, cxFirstTime}, {FirstDelayAddress, cxFirstDelay},
          {PttIdAddress, cxPttID}};
}

void TfDtmf::LoadFields() {
  LoadIndexes(ComboBytes());
  // Any byte other than 1 shows the side tone off.
  cxSideTone->SetChecked(ALL->AtRadio(SideToneAddress) == 1);
  cxEnt->SetText(ReadDigits(BotLengthAddress, BotCodeAddress));
  cxEnd->SetText(ReadDigits(EotLengthAddress, EotCodeAddress));
}

std::string TfDtmf::DigitChar(Byte Code) {
  return Code < 16 ? std::string(1, DigitCharacters[Code]) : std::string(" ");
}

Byte TfDtmf::DigitCode(char32_t Ch) {
  for (Byte code = 0; code < 16; ++code)
    if (static_cast<char32_t>(DigitCharacters[code]) == Ch) return code;
  return 0;
}

void TfDtmf::cxPttIDPropertiesChange(TObject*) {
  // Mode 0 (BOT) disables the end string, mode 1 (EOT) the begin string, mode 2 enables both.
  const Integer mode = cxPttID->ItemIndex();
  cxEnt->SetEnabled(mode != 1);
  cxEnd->SetEnabled(mode != 0);
  // The edits are enabled or disabled during loading too, so they follow the loaded mode; only the
  // write is skipped.
  if (!Loading) StoreTimings();
}

void TfDtmf::cxSpeedPropertiesChange(TObject*) {
  if (!Loading) StoreTimings();
}

void TfDtmf::StoreTimings() {
  ImageChangeScope change;
  // No handler of this window is bound to the side-tone box, so its byte is written only when
  // StoreTimings runs.
  StoreIndexes(ComboBytes());
  ALL->AtRadio(SideToneAddress) = cxSideTone->Checked() ? 1 : 0;
}

void TfDtmf::cxEntPropertiesEditValueChanged(TObject*) {
  if (!Loading) StoreDigits();
}

void TfDtmf::StoreDigits() {
  ImageChangeScope change;
  // Each string is cut to 16 digits, so the begin string cannot spill into the end string's bytes.
  WriteDigits(cxEnt->GetText(), BotLengthAddress, BotCodeAddress);
  WriteDigits(cxEnd->GetText(), EotLengthAddress, EotCodeAddress);
}

void TfDtmf::StoreCombos() {
  StoreTimings();
  StoreDigits();
}

void TfDtmf::cxEntKeyPress(TObject*, char32_t& Key) {
  // 8 is backspace and 13 Enter; the letters A to D pass in either case.
  const bool passes = Key == 8 || Key == 13 || Key == U'#' || Key == U'*' || (Key >= U'0' && Key <= U'9') ||
                      (Key >= U'A' && Key <= U'D') || (Key >= U'a' && Key <= U'd');
  // A Key of 0 drops the keystroke.
  if (!passes) Key = 0;
}
