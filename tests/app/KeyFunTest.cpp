// The key function window on both models: the lists each key offers, the
// byte as the index in the full hidden list, a top key that is disabled but
// still rewritten, bytes that a combo does not offer, the picture per model,
// and the print row in the current language.
#include "app/KeyFun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MacType.h"
#include "app/MeMode.h"
#include "platform/win/Display.h"
#include "platform/win/GdiSurface.h"
#include "platform/win/Painting.h"
#include "platform/win/Windows.h"
#include "tests/app/SettingsWindowFixture.h"
#include "tests/support/Pictures.h"

namespace {

class KeyFunTest : public SettingsWindowTest {
 protected:
  // The key window of a model with that many side keys, opened from the menu.
  TfKeyFun& OpenFor(Integer SideKeys) {
    Shown();
    SelectModel(SideKeys == 3 ? "N41A" : "N42A", 0, false);
    EXPECT_EQ(ALL->SideKeys, SideKeys);
    dynamic_cast<TMenuItem*>(fMainFrm->FindComponent("nKeyFun"))->Click();
    Pump();
    EXPECT_NE(fKeyFun, nullptr);
    return *static_cast<TfKeyFun*>(fKeyFun);
  }
  static std::vector<TcxComboBox*> KeyCombos(TfKeyFun& k) {
    return {k.cxKey1_S, k.cxKey1_L, k.cxKey2_S, k.cxKey2_L, k.cxKey3_S, k.cxKey3_L};
  }
  static bool Offers(TcxComboBox* Combo, const std::string& Text) {
    return Combo->ComboProperties()->Items()->IndexOf(Text) >= 0;
  }
  static int Index(TcxComboBox* Combo, const std::string& Text) {
    return Combo->ComboProperties()->Items()->IndexOf(Text);
  }
  // The screen's pixel where the window shows pixel (X, Y) of its picture,
  // which stands centred at the top of the panel (our renderer).
  static TColor ScreenPixelOfPicture(TfKeyFun& Window, int X, int Y) {
    fMainFrm->Repaint();
    win::UpdateWindow(fMainFrm->Handle());
    int width = 0, height = 0;
    std::vector<uint32_t> screen = win::ComposeScreen(&width, &height);
    const TPoint at = Window.Img_3->ClientToScreen({(Window.Img_3->Width() - 212) / 2 + X, Y});
    const uint32_t px = screen[static_cast<size_t>(at.Y) * width + at.X];
    return static_cast<TColor>(((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF));
  }
  // The main window with the key window, for a person to look at.
  static void SaveFramePicture(const std::string& Name) {
    win::HDC dc = win::GetWindowDC(fMainFrm->Handle());
    EXPECT_TRUE(win::SaveDCToPng(dc, PicturePath(Name)));
    win::ReleaseDC(fMainFrm->Handle(), dc);
  }
};

TEST_F(KeyFunTest, ThreeKeysOfferNoLightAndStoreTheFullListsIndex) {
  TfKeyFun& k = OpenFor(3);
  EXPECT_EQ(k.Caption(), "Key Function");
  EXPECT_EQ(Items(k.cxLongTime), (std::vector<std::string>{"0.5", "1.0", "1.5", "2.0", "2.5"}));
  for (TcxComboBox* c : KeyCombos(k)) {
    EXPECT_FALSE(Offers(c, "Light")) << c->Name();
    EXPECT_TRUE(c->Enabled()) << c->Name();
  }
  EXPECT_EQ(k.cxKey1_S->ComboProperties()->Items()->Count(), 10);
  EXPECT_EQ(k.cxKey1_L->ComboProperties()->Items()->Count(), 12);
  EXPECT_TRUE(Offers(k.cxKey1_L, "SOS Tx"));
  EXPECT_FALSE(Offers(k.cxKey3_L, "SOS Tx"));
  EXPECT_EQ(k.cxKey3_L->ComboProperties()->Items()->Count(), 11);

  // "Whisper" stores 6 as a short press and 7 as a long press, whichever key.
  const struct {
    TcxComboBox* Combo;
    int Address;
    Byte Whisper;
  } keys[] = {{k.cxKey1_S, 0x138, 6}, {k.cxKey1_L, 0x139, 7}, {k.cxKey2_S, 0x13A, 6},
              {k.cxKey2_L, 0x13B, 7}, {k.cxKey3_S, 0x13C, 6}, {k.cxKey3_L, 0x13D, 7}};
  for (const auto& key : keys) {
    ALL->Dirty = false;
    Pick(key.Combo, Index(key.Combo, "Whisper"));
    EXPECT_EQ(At(key.Address), key.Whisper) << key.Combo->Name();
    EXPECT_TRUE(ALL->Dirty);
  }
  // Each combo's last function, through a save and an open.
  Pick(k.cxKey1_L, 11);
  Pick(k.cxKey3_L, 10);
  Pick(k.cxLongTime, 4);
  EXPECT_EQ(At(0x139), 12);  // "SOS Tx"
  EXPECT_EQ(At(0x13D), 11);  // "Electricity"
  EXPECT_EQ(At(0x137), 4);
  const TMemoryImage stored = ALL->MemoryImage;
  ValidateSettings();
  EXPECT_EQ(ALL->MemoryImage, stored);
  fMainFrm->FileName = ProgramPath("keys.dat");
  ASSERT_TRUE(fMainFrm->SaveFile());
  fMainFrm->ReadDatFile();
  Pump();
  TfKeyFun& again = OpenFor(3);
  EXPECT_EQ(again.cxKey1_L->GetText(), "SOS Tx");
  EXPECT_EQ(again.cxKey3_L->GetText(), "Electricity");
  EXPECT_EQ(again.cxLongTime->GetText(), "2.5");
}

TEST_F(KeyFunTest, TwoKeysDisableTheTopKeyButRewriteItsBytes) {
  Shown();
  At(0x13C) = 5;   // "Light", which a two-key model offers
  At(0x13D) = 11;  // "Electricity"
  TfKeyFun& k = OpenFor(2);
  EXPECT_FALSE(k.cxKey3_S->Enabled());
  EXPECT_FALSE(k.cxKey3_L->Enabled());
  EXPECT_TRUE(k.cxKey3_S->Visible());
  EXPECT_EQ(k.cxKey3_S->GetText(), "Light");
  EXPECT_EQ(k.cxKey3_L->GetText(), "Electricity");
  EXPECT_TRUE(Offers(k.cxKey1_S, "Light"));
  EXPECT_EQ(k.cxKey1_S->ComboProperties()->Items()->Count(), 11);
  EXPECT_EQ(k.cxKey1_L->ComboProperties()->Items()->Count(), 13);
  EXPECT_EQ(k.cxKey3_L->ComboProperties()->Items()->Count(), 12);
  // Another change writes every byte: the top key's come back as shown.
  At(0x13C) = 0;
  At(0x13D) = 0;
  Pick(k.cxKey2_S, Index(k.cxKey2_S, "Light"));
  EXPECT_EQ(At(0x13A), 5);
  EXPECT_EQ(At(0x13C), 5);
  EXPECT_EQ(At(0x13D), 11);
}

TEST_F(KeyFunTest, AFunctionTheComboLacksShowsOffUntilTheNextChange) {
  Shown();
  At(0x138) = 5;   // "Light" as key 1's short press on a three-key model
  At(0x13D) = 12;  // "SOS Tx" as the top key's long press
  At(0x139) = 40;  // beyond every list
  ALL->Dirty = false;
  TfKeyFun& k = OpenFor(3);
  EXPECT_EQ(k.cxKey1_S->GetText(), "Off");
  EXPECT_EQ(k.cxKey3_L->GetText(), "Off");
  EXPECT_EQ(k.cxKey1_L->GetText(), "Off");
  EXPECT_EQ(At(0x138), 5);  // loading writes nothing
  EXPECT_FALSE(ALL->Dirty);
  Pick(k.cxLongTime, 0);
  EXPECT_EQ(At(0x138), 0);
  EXPECT_EQ(At(0x13D), 0);
  EXPECT_EQ(At(0x139), 0);
}

TEST_F(KeyFunTest, ThePictureFollowsTheModel) {
  // A pixel of the top key's mark: coloured on the three-key picture, the
  // paper on the two-key one.
  TfKeyFun& three = OpenFor(3);
  EXPECT_FALSE(three.pImg->Enabled());
  EXPECT_FALSE(three.Img_1->Visible());
  EXPECT_FALSE(three.Img_2->Visible());
  ASSERT_TRUE(three.Img_3->Visible());
  TBitmap* picture = three.Img_3->Picture()->Bitmap();
  EXPECT_EQ(picture->Width(), 212);
  EXPECT_EQ(picture->Height(), 410);
  EXPECT_EQ(picture->PixelFormat(), pf24bit);
  const TColor topKey = picture->Canvas()->Pixels(96, 105);
  const TColor side = picture->Canvas()->Pixels(73, 250);
  // The JPEG the form file carries is there, though never shown.
  ASSERT_NE(three.Img_1->Picture()->Graphic(), nullptr);
  EXPECT_EQ(three.Img_1->Picture()->Graphic()->ClassName(), "TJPEGImage");
  EXPECT_EQ(ScreenPixelOfPicture(three, 96, 105), topKey);
  SaveFramePicture("key-function-3.png");
  three.Close();
  Pump();
  TfKeyFun& two = OpenFor(2);
  TBitmap* other = two.Img_3->Picture()->Bitmap();
  EXPECT_NE(other->Canvas()->Pixels(96, 105), topKey);
  EXPECT_EQ(other->Canvas()->Pixels(73, 250), side);  // key 1 is marked on both
  EXPECT_EQ(ScreenPixelOfPicture(two, 96, 105), other->Canvas()->Pixels(96, 105));
  SaveFramePicture("key-function-2.png");
}

TEST_F(KeyFunTest, PrintRowOfAWindowMadeForIt) {
  Shown();
  At(0x138) = 3;  // "Scan"
  UseWindowOnce(TfKeyFun::StaticClass(), fKeyFun, [](TForm& w) { static_cast<TfKeyFun&>(w).AppendPrintRow(); });
  Pump();
  EXPECT_EQ(fKeyFun, nullptr);
  EXPECT_EQ(PrintRows(), (std::vector<std::vector<std::string>>{{"9", "Key Function", "Short Press", "Scan", "", ""}}));
}

TEST_F(KeyFunTest, ChineseComesFromTheHiddenListsAndStoresTheSameBytes) {
  ChooseLanguage(1, "Chinese");
  Shown();
  At(0x138) = 3;
  TfKeyFun& k = OpenFor(3);
  EXPECT_EQ(k.Caption(), "按键功能");
  EXPECT_EQ(k.L7->Caption(), "长按时间[秒]");
  EXPECT_EQ(k.cxKey1_S->GetText(), "扫描");
  EXPECT_FALSE(Offers(k.cxKey1_L, "照明"));
  EXPECT_EQ(Items(k.cxLongTime)[0], "0.5");
  Pick(k.cxKey2_L, Index(k.cxKey2_L, "耳语"));
  EXPECT_EQ(At(0x13B), 7);
  k.AppendPrintRow();
  EXPECT_EQ(PrintRows().back(), (std::vector<std::string>{"9", "按键功能", "短按", "扫描", "", ""}));
}

}  // namespace
