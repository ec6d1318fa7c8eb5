/*
 * Moves the VOX window's three drop-downs to and from the radio bytes of the memory image. The
 * delay and receive-inhibit lists are plain item indexes, handled by LoadIndexes and StoreIndexes.
 * The level byte is translated by the two helpers below, because its item 0 is a flag bit rather
 * than a value.
 */
#include "app/VoxFun.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/MainFrm.h"
#include "app/MeMode.h"
#include "suite/editors/cxComboBox.h"

namespace {
constexpr int VoxLevelAddress = 0x12D;
constexpr int VoxDelayAddress = 0x12E;
constexpr int VoxRxInhibitAddress = 0x12F;

// VOX byte: bit 0 set means VOX off (item 0, "OFF"); level n (1-9) is
// 2(n - 1) with bit 0 clear. Storing "OFF" sets bit 0 and keeps the others.
Integer VoxItemOfByte(Byte Value) { return TestBit(Value, 0) ? 0 : Value / 2 + 1; }

// Example: item 3 gives byte 4, which VoxItemOfByte reads back as 4 / 2 + 1 = 3. Item 0 keeps the
// current byte and sets bit 0, so 4 becomes 5, which reads back as item 0.
Byte VoxByteOfItem(Integer Item, Byte Current) {
  if (Item > 0) return static_cast<Byte>(2 * Item - 2);
  ChangeBit(Current, 0, true);
  return Current;
}

}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfVoxFun, TSettingsWindow)

void RegisterVoxFunClasses() { RegisterClasses({TfVoxFun::StaticClass()}); }

TfVoxFun::TfVoxFun(TComponent* AOwner) : TSettingsWindow(AOwner, fVoxFun) {}

void TfVoxFun::Loaded() {
  TSettingsWindow::Loaded();
  L0 = FormPart<TLabel>(this, "L0");
  L1 = FormPart<TLabel>(this, "L1");
  L2 = FormPart<TLabel>(this, "L2");
  L3 = FormPart<TLabel>(this, "L3");
  cxVox = FormPart<TcxComboBox>(this, "cxVox");
  cxVoxDely = FormPart<TcxComboBox>(this, "cxVoxDely");
  cxRxDis = FormPart<TcxComboBox>(this, "cxRxDis");
}

void TfVoxFun::LoadCombos() {
  cxVox->SetItemIndex(VoxItemOfByte(ALL->AtRadio(VoxLevelAddress)));
  LoadIndexes({{VoxDelayAddress, cxVoxDely}, {VoxRxInhibitAddress, cxRxDis}});
}

void TfVoxFun::StoreCombos() {
  // A negative index (no item chosen) leaves the level byte as it is.
  if (cxVox->ItemIndex() >= 0)
    ALL->AtRadio(VoxLevelAddress) = VoxByteOfItem(cxVox->ItemIndex(), ALL->AtRadio(VoxLevelAddress));
  StoreIndexes({{VoxDelayAddress, cxVoxDely}, {VoxRxInhibitAddress, cxRxDis}});
}

void TfVoxFun::AppendPrintRows() {
  LoadSettings();
  AppendSettingsPrintRow(L1->Caption(), cxVox->GetText());
  AppendSettingsPrintRow(L2->Caption(), cxVoxDely->GetText());
}
