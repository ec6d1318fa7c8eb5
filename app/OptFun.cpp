/*
 * Maps the option window's combo boxes onto settings bytes of the radio image. The plain combos go
 * through the base window's LoadIndexes and StoreIndexes with the ComboBytes table. The voice
 * combo at 0x125 is handled on its own because its byte packs an on bit with a language number.
 * Loaded must find every part by name before any load or store uses it.
 */
#include "app/OptFun.h"

#include <iterator>
#include <string>

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "suite/editors/cxComboBox.h"

namespace {

constexpr int VoiceAddress = 0x125;

// Voice byte: bit 0 set means voice on, bits 1 and up the language (item
// byte div 2 + 1); bit 0 clear shows "Off" (item 0). Storing "Off" clears
// bit 0 and keeps the others; item k writes 2(k - 1) + 1.
Integer VoiceItemOfByte(Byte Value) { return TestBit(Value, 0) ? Value / 2 + 1 : 0; }

// For example, byte 5 has bit 0 set and shows item 5 / 2 + 1 = 3, and item 3 writes 2 * 2 + 1 = 5
// back. Storing "Off" over 5 gives 4, which keeps the language bits.
Byte VoiceByteOfItem(Integer Item, Byte Current) {
  if (Item > 0) return static_cast<Byte>(2 * (Item - 1) + 1);
  ChangeBit(Current, 0, false);
  return Current;
}

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfOptFun, TSettingsWindow)

void RegisterOptFunClasses() { RegisterClasses({TfOptFun::StaticClass()}); }

TfOptFun::TfOptFun(TComponent* AOwner) : TSettingsWindow(AOwner, fOptFun) {}

void TfOptFun::Loaded() {
  TSettingsWindow::Loaded();
  // The label names are built from the position, so the first entry is found as "L1" and the
  // thirteenth as "L13".
  TLabel** labels[] = {&L1, &L2, &L3, &L4, &L5, &L6, &L7, &L8, &L9, &L10, &L11, &L12, &L13};
  for (size_t i = 0; i < std::size(labels); ++i)
    *labels[i] = FormPart<TLabel>(this, ("L" + std::to_string(i + 1)).c_str());
  cxVol = FormPart<TcxComboBox>(this, "cxVol");
  cxFMVol = FormPart<TcxComboBox>(this, "cxFMVol");
  cxFM = FormPart<TcxComboBox>(this, "cxFM");
  cxWavs = FormPart<TcxComboBox>(this, "cxWavs");
  cxTone = FormPart<TcxComboBox>(this, "cxTone");
  cxSQL = FormPart<TcxComboBox>(this, "cxSQL");
  cxTot = FormPart<TcxComboBox>(this, "cxTot");
  cxRate = FormPart<TcxComboBox>(this, "cxRate");
  cxAlt = FormPart<TcxComboBox>(this, "cxAlt");
  cxSOS = FormPart<TcxComboBox>(this, "cxSOS");
  cxWhisper = FormPart<TcxComboBox>(this, "cxWhisper");
  cxWavsChs = FormPart<TcxComboBox>(this, "cxWavsChs");
  cxTxInhibit = FormPart<TcxComboBox>(this, "cxTxInhibit");
}

// cxWavs is left out of this table because its byte is not a plain item index.
std::vector<TSettingsWindow::TComboByte> TfOptFun::ComboBytes() const {
  return {{0x120, cxVol}, {0x121, cxFMVol}, {0x122, cxFM},  {0x126, cxTone},        {0x127, cxSQL},     {0x128, cxTot},
          {0x12A, cxRate}, {0x12B, cxAlt},  {0x12C, cxSOS}, {0x136, cxTxInhibit}, {0x134, cxWhisper}, {0x135, cxWavsChs}};
}

// The voice byte comes last, after the plain ones.
void TfOptFun::LoadCombos() {
  LoadIndexes(ComboBytes());
  cxWavs->SetItemIndex(VoiceItemOfByte(ALL->AtRadio(VoiceAddress)));
}

void TfOptFun::StoreCombos() {
  StoreIndexes(ComboBytes());
  // With no item selected the index is negative, and the voice byte is left unchanged.
  if (cxWavs->ItemIndex() >= 0)
    ALL->AtRadio(VoiceAddress) = VoiceByteOfItem(cxWavs->ItemIndex(), ALL->AtRadio(VoiceAddress));
}
