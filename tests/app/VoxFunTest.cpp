// The VOX window: the gain byte's own coding (bit 0 set is off), the delay
// list, and its two print rows in the current language.
#include "app/VoxFun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/SettingsWindowFixture.h"

namespace {

using VoxFunTest = SettingsWindowTest;
using VoxRows = std::vector<std::vector<std::string>>;

TEST_F(VoxFunTest, GainByteShowsBitZeroAsOffAndLevelsAsEvenBytes) {
  TfVoxFun& vox = Open<TfVoxFun>(13, fVoxFun);
  const struct {
    Byte Value;
    const char* Shown;
  } cases[] = {{0, "1"}, {2, "2"}, {8, "5"}, {16, "9"}, {1, "OFF"}, {9, "OFF"}, {17, "OFF"}};
  for (const auto& c : cases) {
    At(0x12D) = c.Value;
    vox.LoadSettings();
    EXPECT_EQ(vox.cxVox->GetText(), c.Shown) << int(c.Value);
  }
  // Byte 9 shows "OFF"; level 5 writes 8; "OFF" then sets bit 0 of 8.
  At(0x12D) = 9;
  vox.LoadSettings();
  Pick(vox.cxVox, 5);
  EXPECT_EQ(At(0x12D), 8);
  Pick(vox.cxVox, 0);
  EXPECT_EQ(At(0x12D), 9);
  // "OFF" keeps the level bits: from level 9 (16) it writes 17.
  Pick(vox.cxVox, 9);
  EXPECT_EQ(At(0x12D), 16);
  Pick(vox.cxVox, 0);
  EXPECT_EQ(At(0x12D), 17);

  // The delay list ends at 2.5 s, byte 4.
  EXPECT_EQ(Items(vox.cxVoxDely), (std::vector<std::string>{"0.5", "1.0", "1.5", "2.0", "2.5"}));
  Pick(vox.cxVoxDely, 4);
  EXPECT_EQ(At(0x12E), 4);
}

TEST_F(VoxFunTest, PrintRowsShowTheWindowsTextsOpenOrNot) {
  TfMainFrm& frame = Shown();
  // Not open: made for the rows from the image and freed again.
  UseWindowOnce(TfVoxFun::StaticClass(), fVoxFun, [](TForm& w) { static_cast<TfVoxFun&>(w).AppendPrintRows(); });
  Pump();
  EXPECT_EQ(fVoxFun, nullptr);
  EXPECT_EQ(frame.MDIChildCount(), 1);  // the channel table
  EXPECT_EQ(PrintRows(), (VoxRows{{"9", "Vox Function", "VOX Gain Level", "OFF", "", ""},
                               {"9", "Vox Function", "VOX Delay Time[s]", "1.0", "", ""}}));

  // Open: the rows follow the image, the window stays where it is.
  TfVoxFun& vox = Open<TfVoxFun>(13, fVoxFun);
  vox.SetBounds(120, 60, vox.Width(), vox.Height());
  At(0x12D) = 4;
  At(0x12E) = 3;
  UseWindowOnce(TfVoxFun::StaticClass(), fVoxFun, [](TForm& w) { static_cast<TfVoxFun&>(w).AppendPrintRows(); });
  Pump();
  EXPECT_EQ(fVoxFun, &vox);
  EXPECT_EQ(vox.Left(), 120);
  EXPECT_EQ(vox.Top(), 60);
  EXPECT_EQ(PrintRows().back(), (std::vector<std::string>{"9", "Vox Function", "VOX Delay Time[s]", "2.0", "", ""}));
  EXPECT_EQ(PrintRows()[2][3], "3");
}

TEST_F(VoxFunTest, PrintRowsInChineseAfterALanguageChange) {
  ChooseLanguage(1, "Chinese");
  Shown();
  UseWindowOnce(TfVoxFun::StaticClass(), fVoxFun, [](TForm& w) { static_cast<TfVoxFun&>(w).AppendPrintRows(); });
  EXPECT_EQ(PrintRows(), (VoxRows{{"9", "声控功能", "声控灵敏度", "关", "", ""},
                               {"9", "声控功能", "声控延迟时间[秒]", "1.0", "", ""}}));
}

}  // namespace
