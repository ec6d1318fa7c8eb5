// The optional function window: the voice byte's coding (bit 0 set is on),
// the transmit time-out list, the translation by the combos' tags, and the
// load the print asks for.
#include "app/OptFun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MeMode.h"
#include "tests/app/SettingsWindowFixture.h"

namespace {

using OptFunTest = SettingsWindowTest;

TEST_F(OptFunTest, VoiceByteKeepsItsOtherBitsWhenOff) {
  TfOptFun& opt = Open<TfOptFun>(14, fOptFun);
  const struct {
    Byte Value;
    const char* Shown;
  } cases[] = {{0, "Off"}, {1, "China"}, {2, "Off"}, {3, "English"}};
  for (const auto& c : cases) {
    At(0x125) = c.Value;
    opt.LoadSettings();
    EXPECT_EQ(opt.cxWavs->GetText(), c.Shown) << int(c.Value);
  }
  // A byte of 2 shows "Off" and stays 2 through any store of the window.
  At(0x125) = 2;
  opt.LoadSettings();
  Pick(opt.cxTone, 0);
  Pick(opt.cxTone, 1);
  EXPECT_EQ(At(0x125), 2);
  // "English" writes 3, "China" 1; "Off" clears bit 0 alone.
  Pick(opt.cxWavs, 2);
  EXPECT_EQ(At(0x125), 3);
  Pick(opt.cxWavs, 1);
  EXPECT_EQ(At(0x125), 1);
  Pick(opt.cxWavs, 2);
  Pick(opt.cxWavs, 0);
  EXPECT_EQ(At(0x125), 2);
}

// Mended: the list ends at 450 s (byte 30), the largest time-out the
// settings validation keeps.
TEST_F(OptFunTest, TxTimeOutOf450StoresThirtyAndComesBack) {
  TfMainFrm& frame = Shown();
  TfOptFun* opt = &Open<TfOptFun>(14, fOptFun);
  std::vector<std::string> expected{"Off"};
  for (int s = 15; s <= 450; s += 15) expected.push_back(std::to_string(s));
  EXPECT_EQ(Items(opt->cxTot), expected);
  opt->cxTot->SetFocus();
  Pump();
  Press(win::VK_END);
  EXPECT_EQ(opt->cxTot->GetText(), "450");
  EXPECT_EQ(At(0x128), 30);
  ValidateSettings();  // as after a read
  EXPECT_EQ(At(0x128), 30);
  frame.FileName = ProgramPath("tot.dat");
  ASSERT_TRUE(frame.SaveFile());
  At(0x128) = 0;
  frame.ReadDatFile();
  Pump();
  EXPECT_EQ(At(0x128), 30);
  opt = &Open<TfOptFun>(14, fOptFun);
  EXPECT_EQ(opt->cxTot->GetText(), "450");
}

TEST_F(OptFunTest, ChineseFollowsEachCombosTag) {
  ChooseLanguage(1, "Chinese");
  TfOptFun& opt = Open<TfOptFun>(14, fOptFun);
  EXPECT_EQ(opt.Caption(), "可选功能");
  EXPECT_EQ(opt.L1->Caption(), "静噪等级");
  EXPECT_EQ(Items(opt.cxWavs), (std::vector<std::string>{"关", "中文", "英文"}));
  EXPECT_EQ(opt.cxWavs->GetText(), "中文");  // the fresh image's voice byte 1
  // Tag -3: only the first entry is a word.
  EXPECT_EQ(Items(opt.cxTot)[0], "关");
  EXPECT_EQ(Items(opt.cxTot)[30], "450");
  // Tag -2: the entries stay.
  EXPECT_EQ(Items(opt.cxSQL)[0], "0");
  EXPECT_FALSE(ALL->Dirty);
}

TEST_F(OptFunTest, ThePrintLoadsTheWindowAndFreesOneItMade) {
  TfMainFrm& frame = Shown();
  std::string shown;
  UseWindowOnce(TfOptFun::StaticClass(), fOptFun, [&](TForm& w) {
    auto& opt = static_cast<TfOptFun&>(w);
    opt.PrepareForPrint();
    shown = opt.cxTot->GetText();
  });
  Pump();
  EXPECT_EQ(shown, "180");  // the fresh image's byte 12
  EXPECT_EQ(fOptFun, nullptr);
  EXPECT_EQ(frame.MDIChildCount(), 1);  // the channel table
  EXPECT_EQ(fMaindb->myAdo->RecordCount(), 0);

  // An open window stays open, where it is.
  TfOptFun& opt = Open<TfOptFun>(14, fOptFun);
  opt.SetBounds(90, 40, opt.Width(), opt.Height());
  UseWindowOnce(TfOptFun::StaticClass(), fOptFun, [](TForm& w) { static_cast<TfOptFun&>(w).PrepareForPrint(); });
  Pump();
  EXPECT_EQ(fOptFun, &opt);
  EXPECT_EQ(opt.Left(), 90);
  EXPECT_EQ(frame.MDIChildCount(), 2);
}

}  // namespace
