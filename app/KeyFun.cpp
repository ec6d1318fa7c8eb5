/*
 * Edits the side keys' functions in the image. LoadCombos fills every combo from the hidden lists
 * and adapts them and the picture to the model's key count, then LoadKeys shows the bytes.
 * ShowFunction maps a byte to the hidden list's text and then to that text's position in the
 * combo. StoreKeys goes back the other way, from combo text through FunctionIndex to the hidden
 * list's index. The key table from KeyBytes is rebuilt on each call from the current combo
 * pointers, so it must only be used after Loaded has found them.
 */
#include "app/KeyFun.h"

#include "app/AllClass.h"
#include "app/FormParts.h"
#include "app/MainFrm.h"
#include "suite/editors/cxComboBox.h"

namespace {
constexpr int LongPressTimeAddress = 0x137;
// The item "Light" in the short and the long list; a three-key model has no light.
constexpr Integer ShortLightItem = 5;
constexpr Integer LongLightItem = 6;
}  // namespace

VXN_IMPLEMENT_CREATABLE_CLASS(TfKeyFun, TSettingsWindow)
VXN_PUBLISH(TfKeyFun) { P.Handler("Key_Enter", &TfKeyFun::Key_Enter); }

void RegisterKeyFunClasses() { RegisterClasses({TfKeyFun::StaticClass()}); }

TfKeyFun::TfKeyFun(TComponent* AOwner) : TSettingsWindow(AOwner, fKeyFun) {}

void TfKeyFun::Loaded() {
  TSettingsWindow::Loaded();
  cxLongTime = FormPart<TcxComboBox>(this, "cxLongTime");
  cxKey3_S = FormPart<TcxComboBox>(this, "cxKey3_S");
  cxKey3_L = FormPart<TcxComboBox>(this, "cxKey3_L");
  cxKey1_S = FormPart<TcxComboBox>(this, "cxKey1_S");
  cxKey1_L = FormPart<TcxComboBox>(this, "cxKey1_L");
  cxKey2_S = FormPart<TcxComboBox>(this, "cxKey2_S");
  cxKey2_L = FormPart<TcxComboBox>(this, "cxKey2_L");
  L1 = FormPart<TLabel>(this, "L1");
  L7 = FormPart<TLabel>(this, "L7");
  List_Short = FormPart<TListBox>(this, "List_Short");
  List_Long = FormPart<TListBox>(this, "List_Long");
  pImg = FormPart<TPanel>(this, "pImg");
  Img_1 = FormPart<TImage>(this, "Img_1");
  Img_2 = FormPart<TImage>(this, "Img_2");
  Img_3 = FormPart<TImage>(this, "Img_3");
}

void TfKeyFun::Key_Enter(TObject*) {}

std::vector<TfKeyFun::TKeyByte> TfKeyFun::KeyBytes() const {
  return {{0x138, cxKey1_S, false}, {0x139, cxKey1_L, true}, {0x13A, cxKey2_S, false},
          {0x13B, cxKey2_L, true},  {0x13C, cxKey3_S, false}, {0x13D, cxKey3_L, true}};
}

void TfKeyFun::LoadCombos() {
  // Every short combo offers the whole short list; the long combos the long
  // list, the top key's without its last function, "SOS Tx".
  for (const TKeyByte& key : KeyBytes()) {
    TStrings* items = key.Combo->ComboProperties()->Items();
    items->Clear();
    TStrings* list = key.LongPress ? List_Long->Items() : List_Short->Items();
    const Integer count = key.Combo == cxKey3_L ? list->Count() - 1 : list->Count();
    for (Integer i = 0; i < count; ++i) items->Add(list->Strings(i));
  }
  Img_1->SetVisible(false);
  Img_2->SetVisible(false);
  Img_3->SetVisible(true);
  const bool threeKeys = ALL->SideKeys == 3;
  // Deleting by position holds only because each combo was just refilled in list order: "Light" is
  // item 5 of a short combo and item 6 of a long one.
  if (threeKeys)
    for (const TKeyByte& key : KeyBytes())
      key.Combo->ComboProperties()->Items()->Delete(key.LongPress ? LongLightItem : ShortLightItem);
  cxKey3_S->SetEnabled(threeKeys);
  cxKey3_L->SetEnabled(threeKeys);
  Img_3->Picture()->Bitmap()->LoadFromResourceName(threeKeys ? "Key_3" : "Key_2");
  LoadKeys();
}

void TfKeyFun::LoadKeys() {
  // The long-press time byte is used as the combo's item index directly, unlike the key bytes,
  // which go through the hidden lists.
  cxLongTime->SetItemIndex(ALL->AtRadio(LongPressTimeAddress));
  for (const TKeyByte& key : KeyBytes()) ShowFunction(key.Combo, ALL->AtRadio(key.RadioAddress), key.LongPress);
}

void TfKeyFun::ShowFunction(TcxComboBox* Combo, Byte Value, bool LongPress) {
  TStrings* list = LongPress ? List_Long->Items() : List_Short->Items();
  // For example, a byte of 200 gives an empty text, which no item matches, so item 0 is selected.
  // A function the combo lacks, such as "Light" on a three-key model, ends the same way.
  const std::string text = Value < list->Count() ? list->Strings(Value) : std::string();
  const Integer at = Combo->ComboProperties()->Items()->IndexOf(text);
  Combo->SetItemIndex(at >= 0 ? at : 0);
}

Integer TfKeyFun::FunctionIndex(const std::string& Text, bool LongPress) const {
  TStrings* list = LongPress ? List_Long->Items() : List_Short->Items();
  const Integer at = list->IndexOf(Text);
  // Text matching no function, such as an empty combo text, maps to the list's count, one past
  // every index. StoreKeys writes that count as the byte.
  return at >= 0 ? at : list->Count();
}

void TfKeyFun::StoreKeys() {
  // With no selection (index -1) the time byte is left unchanged.
  if (cxLongTime->ItemIndex() >= 0) ALL->AtRadio(LongPressTimeAddress) = static_cast<Byte>(cxLongTime->ItemIndex());
  for (const TKeyByte& key : KeyBytes())
    ALL->AtRadio(key.RadioAddress) = static_cast<Byte>(FunctionIndex(key.Combo->GetText(), key.LongPress));
}

void TfKeyFun::AppendPrintRow() {
  // Filling and loading first gives a window made only for printing translated lists and the
  // current keys before cxKey1_S's text is read.
  FillAndLoad();
  AppendSettingsPrintRow(L1->Caption(), cxKey1_S->GetText());
}
