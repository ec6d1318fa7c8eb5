#include "app/PassWord.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MeMode.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/app/SettingsWindowFixture.h"

namespace {

class PassWordTest : public SettingsWindowTest {
 protected:
  TfPassWord& Window() { return Open<TfPassWord>(16, fPassWord); }
  static std::string IndexBytes(int Index) {
    return std::string(reinterpret_cast<const char*>(&ALL->MemoryImage[static_cast<size_t>(Index)]), 8);
  }
  static void SetBytes(int Index, const std::string& Text) {
    for (size_t i = 0; i < Text.size(); ++i) ALL->MemoryImage[Index + i] = static_cast<Byte>(Text[i]);
  }
};

TEST_F(PassWordTest, ATypedPasswordIsStoredPaddedAndLeavesTheImageClean) {
  Shown();
  SetBytes(0, std::string(8, '\xFF'));
  TfPassWord& w = Window();
  EXPECT_EQ(w.cxoPasd->GetText(), "");
  EXPECT_FALSE(w.cxnPasd->Enabled());
  EXPECT_FALSE(w.cbNps->Checked());
  EXPECT_EQ(w.cxoPasd->TextProperties()->MaxLength(), 8);
  EXPECT_EQ(w.cxnPasd->TextProperties()->MaxLength(), 8);
  Type(w.cxoPasd, "abc");
  EXPECT_EQ(IndexBytes(0), "abc     ");
  EXPECT_FALSE(ALL->Dirty);

  // Closing the program asks only the exit question.
  AnswerNextBox(win::IDYES, "Do you wish to exit program?");
  fMainFrm->Close();
  Pump();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(PassWordTest, TheBoxSwitchesTheNewPasswordAndUncheckingKeepsItsBytes) {
  Shown();
  SetBytes(0, "old1    ");
  SetBytes(8, "keep    ");
  TfPassWord& w = Window();
  EXPECT_EQ(w.cxoPasd->GetText(), "old1");
  EXPECT_EQ(w.cxnPasd->GetText(), "") << "shown only while the new password is on";

  ClickOn(w.cbNps);
  EXPECT_TRUE(w.cbNps->Checked());
  EXPECT_TRUE(w.cxnPasd->Enabled());
  EXPECT_TRUE(ALL->NewPasswordOn);
  Type(w.cxnPasd, "new2");
  EXPECT_EQ(IndexBytes(8), "new2    ");

  ClickOn(w.cbNps);
  EXPECT_FALSE(w.cxnPasd->Enabled());
  EXPECT_FALSE(ALL->NewPasswordOn);
  Type(w.cxoPasd, "");
  Press(win::VK_END);
  win::InjectText("9");
  Pump();
  EXPECT_EQ(IndexBytes(0), "old19   ");
  EXPECT_EQ(IndexBytes(8), "new2    ");
  EXPECT_FALSE(ALL->Dirty);

  // Shown again with the new password on: both texts, trimmed, the box checked.
  ALL->NewPasswordOn = true;
  SetBytes(8, " x-y  \xFF ");
  w.LoadPasswords();
  EXPECT_TRUE(w.cbNps->Checked());
  EXPECT_TRUE(w.cxnPasd->Enabled());
  EXPECT_EQ(w.cxnPasd->GetText(), "x y");
  EXPECT_EQ(IndexBytes(8), std::string(" x-y  \xFF ")) << "showing stores nothing";
}

TEST_F(PassWordTest, AnOpenedDataFileShowsItsHeaderAsThePassword) {
  Shown();
  fMainFrm->FileName = ProgramPath("radio.dat");
  fMainFrm->WriteDatFile();
  SetBytes(0, "other   ");
  fMainFrm->ReadDatFile();
  TfPassWord& w = Window();
  // 'P', the model code "N41A", then the band 450-470 as BCD: 45 04 70.
  EXPECT_EQ(w.cxoPasd->GetText(), "PN41AE p");
}

}  // namespace
