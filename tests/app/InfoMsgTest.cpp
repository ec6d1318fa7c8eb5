/*
 * Checks the radio information window. The window shows model, band, serial number, write time and
 * factory time, and stores only the serial number. A fake clock is set before start, so the write
 * time shown is predictable. The tests cover how serial bytes map to shown characters and back,
 * that a store with no change leaves the image clean, and that the serial field locks when serial
 * editing is off. They also check that model and band follow a model change, and that the print
 * row copies the translated labels and shown texts into the header dataset.
 */
#include "app/InfoMsg.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MacType.h"
#include "app/Maindb.h"
#include "app/MeMode.h"
#include "platform/db/Field.h"
#include "suite/editors/cxButtons.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/app/SettingsWindowFixture.h"

namespace {

class InfoMsgTest : public SettingsWindowTest {
 protected:
  // 2024-03-05 09:07:02 on the program's clock.
  void BeforeStart() override { UseFakeClock(1000, EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 2, 0)); }
  TfInfoMsg& Window() { return Open<TfInfoMsg>(15, fInfoMsg); }
  // Writes the raw bytes from SerialNumberAddress onward, one per character, so unprintable values
  // such as 0xFF can be seeded.
  static void SetSerialBytes(const std::string& Bytes) {
    for (size_t i = 0; i < Bytes.size(); ++i)
      ALL->AtRadio(SerialNumberAddress + static_cast<int>(i)) = static_cast<Byte>(Bytes[i]);
  }
  static bool ReadOnlyOnButtonFace(TcxTextEdit* Edit) {
    return Edit->TextProperties()->ReadOnly() && Edit->Style()->Color() == clBtnFace;
  }
};

TEST_F(InfoMsgTest, AFreshImageShowsModelBandTheWriteTimeAndNoFactoryTime) {
  Shown();
  TfInfoMsg& w = Window();
  EXPECT_EQ(w.cxModel->GetText(), "N41(UHF)");
  EXPECT_EQ(w.cxFreq->GetText(), "450 - 470MHz");
  // A fresh image shows its serial number as 16 blanks, and there is no factory time.
  EXPECT_EQ(w.cxSerial->GetText(), std::string(16, ' '));
  EXPECT_EQ(w.cxRadioTime->GetText(), "2024-03-05 09:07:02");
  EXPECT_EQ(w.cxLeaveTime->GetText(), "");
  for (TcxTextEdit* edit : {w.cxModel, w.cxFreq, w.cxRadioTime, w.cxLeaveTime})
    EXPECT_TRUE(ReadOnlyOnButtonFace(edit)) << edit->Name();
  // The serial number is editable: the settings object allows it from start.
  EXPECT_FALSE(w.cxSerial->TextProperties()->ReadOnly());
  EXPECT_EQ(w.cxSerial->Style()->Color(), clWindow);
  EXPECT_EQ(w.cxSerial->TextProperties()->MaxLength(), 16);
  EXPECT_EQ(w.cxSerial->Tag, 2);
  EXPECT_FALSE(w.btnOk->Visible());
  EXPECT_FALSE(ALL->Dirty);
}

TEST_F(InfoMsgTest, SerialBytesShowAsPrintableCharactersAndStoreBackAsBlanks) {
  Shown();
  // The '-' and each 0xFF byte show as blanks, and opening the window writes nothing.
  SetSerialBytes("AB-12" + std::string(11, '\xFF'));
  TfInfoMsg& w = Window();
  EXPECT_EQ(w.cxSerial->GetText(), "AB 12" + std::string(11, ' '));
  EXPECT_FALSE(ALL->Dirty) << "showing stores nothing";

  // The next store: one blank less at the end, written padded to 16.
  Type(w.cxSerial, "");
  Press(win::VK_END);
  Press(win::VK_BACK);
  // The store writes what the field shows, padded to 16: the '-' and 0xFF bytes become blank
  // bytes.
  EXPECT_EQ(Bytes(SerialNumberAddress, 16), "AB 12" + std::string(11, ' '));
  EXPECT_TRUE(ALL->Dirty);

  // Typed letters come out upper-case.
  Press(win::VK_HOME);
  for (int i = 0; i < 2; ++i) Press(win::VK_DELETE);
  // Pumping messages after injecting the text lets the field's change reach the image.
  win::InjectText("xy");
  Pump();
  EXPECT_EQ(Bytes(SerialNumberAddress, 16), "XY 12" + std::string(11, ' '));
}

TEST_F(InfoMsgTest, AStoreThatChangesNoByteLeavesTheImageClean) {
  Shown();
  SetSerialBytes("ABCDEFGH12345678");
  TfInfoMsg& w = Window();
  // Storing the serial just loaded changes no byte, so Dirty stays false.
  w.StoreSerial();
  EXPECT_FALSE(ALL->Dirty);
  // Ok (a hidden button) stores and closes.
  w.cxSerial->Tag = 1;
  w.cxSerial->SetText("NEW");
  // A click on the hidden Ok button stores the new text padded with 13 blanks and closes the
  // window, which leaves fInfoMsg null.
  w.btnOk->Click();
  Pump();
  EXPECT_EQ(Bytes(SerialNumberAddress, 16), "NEW" + std::string(13, ' '));
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_EQ(fInfoMsg, nullptr);
}

TEST_F(InfoMsgTest, WithoutSerialEditingTheFieldIsReadOnlyAndAStoreWritesNothing) {
  Shown();
  // SerialEditable is cleared before the window opens. The field is then read-only, keys are
  // ignored, and StoreSerial writes nothing even after SetText.
  ALL->SerialEditable = false;
  SetSerialBytes("ABCDEFGH12345678");
  TfInfoMsg& w = Window();
  EXPECT_TRUE(ReadOnlyOnButtonFace(w.cxSerial));
  Type(w.cxSerial, "Z");
  Press(win::VK_BACK);
  EXPECT_EQ(w.cxSerial->GetText(), "ABCDEFGH12345678");
  w.cxSerial->SetText("OTHER");
  w.StoreSerial();
  EXPECT_EQ(Bytes(SerialNumberAddress, 16), "ABCDEFGH12345678");
  EXPECT_FALSE(ALL->Dirty);
}

TEST_F(InfoMsgTest, ModelAndBandFollowAModelChange) {
  Shown();
  // After a new model is selected and the image is initialised, a refresh shows the new model and
  // band in a newly opened window.
  SelectModel("N42A", 0xF0, false);
  InitMemoryImage();
  fMainFrm->RefreshViews(1);
  TfInfoMsg& w = Window();
  EXPECT_EQ(w.cxModel->GetText(), "N42(VHF)");
  EXPECT_EQ(w.cxFreq->GetText(), "150 - 174MHz");
}

TEST_F(InfoMsgTest, ThePrintRowHoldsTheShownTexts) {
  ChooseLanguage(1, "Chinese");
  Shown();
  SetSerialBytes("SN0042" + std::string(10, ' '));
  TfInfoMsg& w = Window();
  TADODataSet* header = fMaindb->myMain;
  const Integer rows = header->RecordCount();
  // AppendPrintRow adds one record to the header dataset. Each record pairs a translated label
  // with the text shown in its field.
  w.AppendPrintRow();
  ASSERT_EQ(header->RecordCount(), rows + 1);
  header->Last();
  const struct {
    const char* Field;
    std::string Value;
  } expected[] = {
      {"Title", ALL->WindowTitle},          {"AField", "机型"},
      {"AValue", "N41(UHF)"},               {"BField", "频率[MHz]"},
      {"BValue", "450 - 470MHz"},           {"CField", "序列号"},
      {"CValue", "SN0042" + std::string(10, ' ')},
  };
  for (const auto& e : expected) EXPECT_EQ(header->FieldByName(e.Field)->AsString(), e.Value) << e.Field;
  EXPECT_EQ(w.Label1->Caption(), "机型");
  EXPECT_EQ(w.Caption(), "对讲机信息");
}

}  // namespace
