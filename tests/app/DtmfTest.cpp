/*
 * Checks the DTMF settings window against the memory image. The fixture opens the window, lists a
 * combo's entries in order, and seeds the begin string's length byte and packed code bytes. The
 * tests cover the default lists and texts, the mapping between digit codes and characters, and how
 * typed digits are packed two to a byte with the length written beside them. They also cover how
 * the PTT-ID mode byte enables the begin and end fields, that timings are stored as list indexes,
 * that a store with no change leaves the image clean, how a stored length above 16 is handled, and
 * that a translated window writes nothing.
 */
#include "app/Dtmf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MeMode.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxComboBox.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/app/SettingsWindowFixture.h"

namespace {

class DtmfTest : public SettingsWindowTest {
 protected:
  // The window opened by its command on the image as it stands.
  TfDtmf& Window() { return Open<TfDtmf>(17, fDtmf); }
  // Copies the combo's items in list order, so a whole list can be compared with one EXPECT_EQ.
  static std::vector<std::string> Entries(TcxComboBox* Combo) {
    std::vector<std::string> entries;
    TStrings* items = Combo->ComboProperties()->Items();
    for (Integer i = 0; i < items->Count(); ++i) entries.push_back(items->Strings(i));
    return entries;
  }
  // Builds Count decimal strings From, From+Step, and so on; for example Numbers(100, 50, 19)
  // gives "100" up to "1000".
  static std::vector<std::string> Numbers(int From, int Step, int Count) {
    std::vector<std::string> numbers;
    for (int i = 0; i < Count; ++i) numbers.push_back(std::to_string(From + Step * i));
    return numbers;
  }
  // The begin string of the image set to Length digits packed in Bytes.
  static void SetBeginString(Byte Length, const std::vector<Byte>& Bytes) {
    ALL->AtRadio(BotLengthAddress) = Length;
    // Writes only as many code bytes as given, one after another from BotCodeAddress; the bytes
    // after them keep their values.
    for (size_t i = 0; i < Bytes.size(); ++i) ALL->AtRadio(BotCodeAddress + static_cast<int>(i)) = Bytes[i];
  }
};

TEST_F(DtmfTest, AFreshImageShowsTheDefaultDigitsAndTheValidationDefaults) {
  Shown();
  TfDtmf& w = Window();
  // Speed offers 4 to 15, the first time 0 to 1000 in steps of 50, and the first delay 100 to 1000
  // in steps of 50.
  EXPECT_EQ(Entries(w.cxSpeed), Numbers(4, 1, 12));
  EXPECT_EQ(Entries(w.cxFirstTime), Numbers(0, 50, 21));
  EXPECT_EQ(Entries(w.cxFirstDelay), Numbers(100, 50, 19));
  EXPECT_EQ(Entries(w.cxPttID), (std::vector<std::string>{"BOT", "EOT", "BOTH"}));
  for (TcxComboBox* combo : {w.cxSpeed, w.cxFirstTime, w.cxFirstDelay}) EXPECT_EQ(combo->Tag, -2);
  // "6" is index 2 of the speed list (4, 5, 6).
  EXPECT_EQ(w.cxSpeed->GetText(), "6");
  EXPECT_EQ(w.cxFirstTime->GetText(), "0");
  EXPECT_EQ(w.cxFirstDelay->GetText(), "100");
  EXPECT_TRUE(w.cxSideTone->Checked());
  EXPECT_EQ(w.cxPttID->GetText(), "BOT");
  // The fresh image's begin string is six digits held in the bytes 0x12 0x34 0x56.
  EXPECT_EQ(w.cxEnt->GetText(), "123456");
  EXPECT_EQ(w.cxEnd->GetText(), "");
  // In BOT mode only the begin field can be edited.
  EXPECT_TRUE(w.cxEnt->Enabled());
  EXPECT_FALSE(w.cxEnd->Enabled());
  EXPECT_EQ(w.cxEnt->PopupMenu(), w.PopupMenu1);
  EXPECT_EQ(w.cxEnd->PopupMenu(), w.PopupMenu1);
  EXPECT_EQ(w.PopupMenu1->Items()->Count(), 0);
  EXPECT_FALSE(w.Loading);
  EXPECT_FALSE(ALL->Dirty);
}

// DigitChar turns codes 0 to 15 into "0" to "9", "A" to "D", "#" and "*". Any other code gives a
// blank, and DigitCode gives 0 for any character outside that set.
TEST_F(DtmfTest, DigitCodesAndCharactersAreInverse) {
  const std::string characters = "0123456789ABCD#*";
  for (Byte code = 0; code < 16; ++code) {
    EXPECT_EQ(TfDtmf::DigitChar(code), std::string(1, characters[code])) << int(code);
    EXPECT_EQ(TfDtmf::DigitCode(static_cast<char32_t>(characters[code])), code) << characters[code];
  }
  for (Byte code : {16, 0x80, 0xFF}) EXPECT_EQ(TfDtmf::DigitChar(code), " ");
  // DigitCode gives 0 even for lower-case 'a'; the upper-casing seen when typing happens in the
  // field, not here.
  for (char32_t ch : {U'E', U'a', U' ', U'x', U'\u4E2D', char32_t(0)}) EXPECT_EQ(TfDtmf::DigitCode(ch), 0);
}

// Typed into an empty "Begin of Tx" over known bytes: the length and the
// nibbles typed change, every other nibble keeps its value.
struct TTypedCase {
  // Typed is the key sequence, Shown the text expected in the field, and Before and After the code
  // bytes before and after typing.
  const char* Typed;
  const char* Shown;
  std::vector<Byte> Before;  // from 0x148
  std::vector<Byte> After;
};

class DtmfTypingTest : public DtmfTest, public ::testing::WithParamInterface<TTypedCase> {};

// For "12#*", the codes 1, 2, 14 and 15 pack into 0x12 and 0xEF. The two bytes after them, which
// were never typed over, keep 0x78 and 0x9A.
TEST_P(DtmfTypingTest, WritesTheLengthAndTheTypedNibblesOnly) {
  const TTypedCase& c = GetParam();
  Shown();
  SetBeginString(0, c.Before);
  // A non-empty end string is seeded so the test can show that storing the begin string rewrites
  // the end string unchanged.
  ALL->AtRadio(EotLengthAddress) = 3;
  ALL->AtRadio(EotCodeAddress) = 0x98;
  ALL->AtRadio(EotCodeAddress + 1) = 0x7F;
  const std::string endBytes = Bytes(EotCodeAddress, 8);
  TfDtmf& w = Window();
  ASSERT_EQ(w.cxEnt->GetText(), "");
  Type(w.cxEnt, c.Typed);
  EXPECT_EQ(w.cxEnt->GetText(), c.Shown);
  // The length byte holds the number of digits accepted, not the number of keys typed.
  EXPECT_EQ(ALL->AtRadio(BotLengthAddress), std::string(c.Shown).size());
  for (size_t i = 0; i < c.After.size(); ++i)
    EXPECT_EQ(ALL->AtRadio(BotCodeAddress + static_cast<int>(i)), c.After[i]) << i;
  // The end string is written too, as it stands.
  EXPECT_EQ(ALL->AtRadio(EotLengthAddress), 3);
  EXPECT_EQ(Bytes(EotCodeAddress, 8), endBytes);
  EXPECT_TRUE(ALL->Dirty);
}

// "9" writes only the high nibble, so 0x12 becomes 0x92. "123" turns 0xFF 0xFF into 0x12 0x3F. 'E'
// is refused even though it is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Dtmf, DtmfTypingTest,
    ::testing::Values(TTypedCase{"12#*", "12#*", {0x34, 0x56, 0x78, 0x9A}, {0x12, 0xEF, 0x78, 0x9A}},
                      // An odd length writes only the high nibble of its last byte.
                      TTypedCase{"9", "9", {0x12, 0x34}, {0x92, 0x34}},
                      TTypedCase{"123", "123", {0xFF, 0xFF, 0xFF}, {0x12, 0x3F, 0xFF}},
                      // Lower-case a to d come out upper-case; other keys do not pass.
                      TTypedCase{"abcd", "ABCD", {0x00, 0x00}, {0xAB, 0xCD}},
                      TTypedCase{"1x-E 2.", "12", {0x00, 0x00}, {0x12, 0x00}},
                      // At most 16 digits: the seventeenth key is refused.
                      TTypedCase{"12345678901234567", "1234567890123456",
                                 {0, 0, 0, 0, 0, 0, 0, 0},
                                 {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56}}));

// Six backspaces clear the default digits. Only the length drops to 0; the code bytes stay 0x12
// 0x34 0x56.
TEST_F(DtmfTest, EmptyingAFieldWritesLengthZeroAndKeepsTheDigits) {
  Shown();
  TfDtmf& w = Window();
  Type(w.cxEnt, "");
  Press(win::VK_END);
  for (int i = 0; i < 6; ++i) Press(win::VK_BACK);
  EXPECT_EQ(w.cxEnt->GetText(), "");
  EXPECT_EQ(ALL->AtRadio(BotLengthAddress), 0);
  EXPECT_EQ(Bytes(BotCodeAddress, 3), "\x12\x34\x56");
  EXPECT_TRUE(ALL->Dirty);
}

// The mode byte at 0x144 holds 0 for BOT, 1 for EOT and 2 for BOTH. Down steps through them in
// that order.
TEST_F(DtmfTest, ThePttIdModeEnablesItsFieldsAndKeepsTheirDigits) {
  Shown();
  TfDtmf& w = Window();
  // Snapshots the bytes from the begin length up to 0x158, so the test can show that changing the
  // mode leaves every digit byte as it was.
  const std::string digits = Bytes(BotLengthAddress, 0x158 - BotLengthAddress);
  Type(w.cxPttID, "");
  Press(win::VK_DOWN);
  EXPECT_EQ(w.cxPttID->GetText(), "EOT");
  EXPECT_EQ(ALL->AtRadio(0x144), 1);
  EXPECT_FALSE(w.cxEnt->Enabled());
  EXPECT_TRUE(w.cxEnd->Enabled());
  EXPECT_EQ(w.cxEnt->GetText(), "123456");
  EXPECT_EQ(Bytes(BotLengthAddress, 0x158 - BotLengthAddress), digits);
  EXPECT_TRUE(ALL->Dirty);

  Press(win::VK_DOWN);
  EXPECT_EQ(ALL->AtRadio(0x144), 2);
  EXPECT_TRUE(w.cxEnt->Enabled());
  EXPECT_TRUE(w.cxEnd->Enabled());

  // Loaded in EOT mode, the fields follow the stored mode.
  ALL->AtRadio(0x144) = 1;
  // Reloading reads the mode back into the fields and writes nothing to 0x144.
  w.LoadSettings();
  EXPECT_FALSE(w.cxEnt->Enabled());
  EXPECT_TRUE(w.cxEnd->Enabled());
  EXPECT_EQ(ALL->AtRadio(0x144), 1);
}

// Each combo stores its item index, not its value. Down from "6" stores 3, End on the first time
// stores 20 (1000), and End on the first delay stores 18 (1000).
TEST_F(DtmfTest, TimingsAndSideToneStoreTheirIndexes) {
  Shown();
  TfDtmf& w = Window();
  Type(w.cxSpeed, "");
  Press(win::VK_DOWN);
  EXPECT_EQ(ALL->AtRadio(0x140), 3);
  Type(w.cxFirstTime, "");
  Press(win::VK_END);
  EXPECT_EQ(ALL->AtRadio(0x141), 20);
  Type(w.cxFirstDelay, "");
  Press(win::VK_END);
  EXPECT_EQ(ALL->AtRadio(0x142), 18);
  ClickOn(w.cxSideTone);
  EXPECT_FALSE(w.cxSideTone->Checked());
  EXPECT_EQ(ALL->AtRadio(0x143), 0);
  EXPECT_TRUE(ALL->Dirty);

  // A side-tone byte other than 1 loads unchecked; the next store writes 0.
  ALL->AtRadio(0x143) = 2;
  w.LoadSettings();
  EXPECT_FALSE(w.cxSideTone->Checked());
}

// Both stores rewrite the values just loaded, so no byte differs and Dirty stays false.
TEST_F(DtmfTest, AStoreThatChangesNoByteLeavesTheImageClean) {
  Shown();
  TfDtmf& w = Window();
  ASSERT_FALSE(ALL->Dirty);
  w.StoreTimings();
  w.StoreDigits();
  EXPECT_FALSE(ALL->Dirty);
}

// Only 16 digits are shown from a stored length of 20. The 8 bytes read as 1 to 9, A to D, # (14),
// * (15) and 0.
TEST_F(DtmfTest, ALengthAboveSixteenShowsSixteenDigitsAndTheNextStoreWritesSixteen) {
  Shown();
  SetBeginString(20, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
  ALL->AtRadio(0x150) = 0x55;  // the nibbles after the begin string's 8 bytes
  // BOTH mode enables the end field so the test can type into it.
  ALL->AtRadio(0x144) = 2;
  TfDtmf& w = Window();
  EXPECT_EQ(w.cxEnt->GetText(), "123456789ABCD#*0");
  EXPECT_EQ(ALL->AtRadio(BotLengthAddress), 20) << "loading writes nothing";
  // Typing into the end field stores both strings, so the begin length is rewritten as 16.
  Type(w.cxEnd, "7");
  EXPECT_EQ(ALL->AtRadio(BotLengthAddress), 16);
  EXPECT_EQ(ALL->AtRadio(EotLengthAddress), 1);
  // 0x150 is the first end-code byte: the typed 7 sets its high nibble, and the low nibble 5 is
  // kept.
  EXPECT_EQ(ALL->AtRadio(0x150), 0x75);
}

TEST_F(DtmfTest, ATranslatedWindowKeepsItsSelectionAndStoresNothing) {
  ChooseLanguage(1, "Chinese");
  Shown();
  ALL->AtRadio(0x144) = 2;
  // Copies the whole image so the test can show that opening the translated window changes no byte
  // at all.
  const TMemoryImage image = ALL->MemoryImage;
  TfDtmf& w = Window();
  EXPECT_EQ(w.Caption(), "双音多频");
  EXPECT_EQ(w.L0->Caption(), "编码");
  EXPECT_EQ(w.cxSideTone->Caption(), "DTMF侧音");
  EXPECT_EQ(w.cxPttID->ItemIndex(), 2);
  EXPECT_EQ(w.cxPttID->GetText(), "开始和结束");
  EXPECT_EQ(w.cxSpeed->GetText(), "6") << "the number lists are never translated";
  EXPECT_EQ(ALL->MemoryImage, image);
  EXPECT_FALSE(ALL->Dirty);
}

}  // namespace
