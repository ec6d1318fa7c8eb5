#include "app/ChInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Maindb.h"
#include "app/Model.h"
#include "app/SetLanguage.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MessageDialogs.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/win/Display.h"
#include "platform/win/Painting.h"
#include "suite/editors/cxButtons.h"
#include "app/ToneCatalogue.h"
#include "app/ToneOption.h"
#include "platform/db/Field.h"
#include "app/UserPrompt.h"
#include "platform/rtl/IniFiles.h"
#include "suite/editors/cxTreeView.h"
#include "tests/app/AppGlobals.h"
#include "tests/app/ChInfoFixture.h"
#include "tests/app/ProgramTexts.h"
#include "tests/app/PickerSteps.h"
#include "tests/app/ProgramLoop.h"

namespace {

using ChInfoTest = ChInfoFixture;

const char* const FreshRow = "%d||||||||||||";

TEST_F(ChInfoTest, AFreshImageShowsTheNumbersOnlyAndOnlyColumnTwoTakesInput) {
  TfChInfo& table = Table();
  EXPECT_EQ(table.Caption(), "Channel Information");
  EXPECT_EQ(table.FormStyle(), fsMDIChild);
  EXPECT_EQ(table.Width(), 877);
  EXPECT_EQ(table.Left(), 20);
  EXPECT_EQ(table.Top(), 20);
  TCellGrid* grid = Grid();
  ASSERT_EQ(grid->RowCount(), 18);
  ASSERT_EQ(grid->ColCount(), 14);
  EXPECT_EQ(RowTexts(1),
            "No.|RX Frequency|TX Frequency|QT/DQT Dec|QT/DQT Enc|TX Power|W/N|Scan Add|Compander|Scrambler|Busy "
            "Lock|PTT ID|Epilogue");
  const Integer widths[] = {50, 80, 80, 80, 80, 60, 60, 60, 62, 60, 60, 55, 60};
  for (Integer c = 1; c <= 13; ++c) EXPECT_EQ(grid->GetColWidth(c), widths[c - 1]) << c;
  for (Integer r = 2; r <= 17; ++r) EXPECT_EQ(RowTexts(r), Format(FreshRow, {r - 1})) << r;
  EXPECT_EQ(table.cxRxDcts->ComboProperties()->Items()->Count(), 205);
  EXPECT_EQ(table.cxTxDcts->ComboProperties()->Items()->Strings(0), "None");

  // A click on any column but the receive frequency opens nothing.
  for (Integer c = 1; c <= 13; ++c) {
    if (c == 2) continue;
    SCOPED_TRACE(c);
    ClickCell(c, 3);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(ShownCombo(), nullptr);
  }
  ClickCell(2, 3);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_FALSE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
}

// Typing a frequency into an empty row shows the defaults and stores them
// all, busy lock, PTT ID and epilogue included; whatever the locale.
class NewChannelTest : public ChInfoFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(NewChannelTest, TypingAFrequencyStartsAChannelThatHoldsWhatItShows) {
  std::unique_ptr<CommaLocale> comma;
  if (GetParam()) comma = std::make_unique<CommaLocale>();
  UseModel("N41A", "136 - 174MHz");
  ASSERT_EQ(ALL->ModelName, "N41(VHF)");
  ALL->Dirty = false;
  TypeInto(2, 3, "146.52");
  EXPECT_EQ(RowTexts(3), "2|146.52000|146.52000|None|None|High|Wide|No|No|No|No|Off|ON");
  EXPECT_EQ(Record(2), "00 20 65 14 00 20 65 14 FF FF FF FF F6 FD FF FF");
  EXPECT_TRUE(ALL->Dirty);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Grid()->CellAt(3, 3)->ReadOnly, false) << "the TX cell takes input once the row holds a channel";

  // A record with no receive frequency but other bytes cleared: the new
  // channel's record decodes to exactly the row shown.
  SetRecord(3, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Table().DecodeRow(4);
  EXPECT_EQ(RowTexts(4), "3||||||||||||");
  TypeInto(2, 4, "146.52");
  const std::string shown = RowTexts(4);
  EXPECT_EQ(shown, "3|146.52000|146.52000|None|None|High|Wide|No|No|No|No|Off|ON");
  Table().DecodeRow(4);
  EXPECT_EQ(RowTexts(4), shown);
  EXPECT_EQ(Record(3), "00 20 65 14 00 20 65 14 FF FF FF FF F6 01 00 00");
}

INSTANTIATE_TEST_SUITE_P(ChInfo, NewChannelTest, ::testing::Values(false, true));

// What a typed frequency becomes: checked against the model's limits and
// the band, then snapped down onto the raster.
struct TFrequencyCase {
  const char* Model;
  const char* Band;
  const char* Typed;
  const char* Message;  // empty: no message
  const char* Shown;
};
class TypedFrequencyTest : public ChInfoFixture, public ::testing::WithParamInterface<TFrequencyCase> {};

TEST_P(TypedFrequencyTest, IsCheckedAndSnapped) {
  const TFrequencyCase& c = GetParam();
  UseModel("N41A", c.Band);
  ASSERT_EQ(ALL->ModelName, c.Model);
  if (*c.Message) AnswerNextBox(win::IDOK, c.Message);
  TypeInto(2, 2, c.Typed);
  EXPECT_EQ(Grid()->GetCellForeText(2, 2), c.Shown);
  EXPECT_EQ(Grid()->GetCellForeText(3, 2), c.Shown);
  if (*c.Message) {
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Caution");
    EXPECT_EQ(Boxes[0].Flags & 0xF, static_cast<win::UINT>(win::MB_OK));
  }
  DecodeChannel(&ALL->MemoryImage[ChannelRecordIndex(1)], *ChannelScratch);
  EXPECT_EQ(FormatMHz(ChannelScratch->RxMHz), c.Shown);
}


INSTANTIATE_TEST_SUITE_P(
    ChInfo, TypedFrequencyTest,
    ::testing::Values(TFrequencyCase{"N41(VHF)", "136 - 174MHz", "146.523", "", "146.52000"},
                      TFrequencyCase{"N41(VHF)", "136 - 174MHz", "14a6.5b2", "", "146.52000"},  // letters dropped
                      TFrequencyCase{"N41(VHF)", "136 - 174MHz", "1.2.3", OutRangeText, "174.00000"},
                      TFrequencyCase{"N41(VHF)", "136 - 174MHz", ".", OutRangeText, "174.00000"},
                      TFrequencyCase{"N41(VHF)", "136 - 174MHz", "400", ErrRangeText, "174.00000"},
                      TFrequencyCase{"N41(VHF)", "136 - 174MHz", "50", ErrRangeText, "136.00000"},
                      TFrequencyCase{"N41(VHF)", "136 - 174MHz", "180", OutRangeText, "180.00000"},
                      TFrequencyCase{"N41(UHF)", "450 - 470MHz", "480", OutRangeText, "480.00000"},
                      TFrequencyCase{"N41(UHF)", "450 - 470MHz", "462.563", "", "462.56250"}));

TEST_F(ChInfoTest, EmptyingRxDeletesTheChannelAndEmptyingTxLeavesItWithoutTxTone) {
  UseModel("N41A", "136 - 174MHz");
  StoreChannelField(3, cfRxFrequency, "150.00000");
  StoreChannelField(3, cfTxFrequency, "151.00000");
  StoreChannelField(3, cfTxTone, "88.5");
  StoreChannelField(5, cfRxFrequency, "150.00000");
  Table().DecodeAllRows();
  ALL->Dirty = false;
  EXPECT_EQ(Grid()->GetCellForeText(5, 4), "88.5");

  TypeInto(3, 4, "");
  EXPECT_EQ(Grid()->GetCellForeText(2, 4), "150.00000");
  EXPECT_EQ(Grid()->GetCellForeText(3, 4), "");
  EXPECT_EQ(Grid()->GetCellForeText(5, 4), "None");
  EXPECT_EQ(Record(3).substr(12, 11), "FF FF FF FF");  // TX frequency
  EXPECT_EQ(Record(3).substr(30, 5), "FF FF");         // TX tone
  EXPECT_TRUE(ALL->Dirty);
  ClickCell(5, 4);
  EXPECT_EQ(ShownCombo(), nullptr) << "no TX tone without a TX frequency";

  TypeInto(2, 6, "");
  EXPECT_EQ(RowTexts(6), "5||||||||||||");
  EXPECT_EQ(Record(5), "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
  EXPECT_TRUE(Grid()->CellAt(3, 6)->ReadOnly);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ChInfoTest, ADecodedRowShowsEveryFieldAndLowersADcsEpilogue) {
  UseModel("N41A", "450 - 470MHz");
  // 462.125 / 467.125, D023N / 88.5, low power, narrow, scan add yes,
  // compander no, scrambler yes, busy lock yes, PTT ID on, epilogue 2.
  SetRecord(1, {0x00, 0x25, 0x21, 0x46, 0x00, 0x25, 0x71, 0x46, 0x23, 0x80, 0x85, 0x08, 0x28, 0xFE, 0xFF, 0xFF});
  SetRecord(2, {0x00, 0x25, 0x21, 0x46, 0xFF, 0xFF, 0xFF, 0xFF, 0x23, 0x80, 0x23, 0xC0, 0x00, 0xFE, 0xFF, 0xFF});
  Table().DecodeAllRows();
  EXPECT_EQ(RowTexts(2), "1|462.12500|467.12500|D023N|88.5|Low|Narrow|Yes|No|Yes|Yes|On|Type-2");
  EXPECT_EQ(RowTexts(3), "2|462.12500||D023N|D023I|Low|Wide|Yes|Yes|Yes|Yes|On|ON");
  EXPECT_EQ(Grid()->GetCellBackText(13, 3), "1");
  EXPECT_EQ(ALL->MemoryImage[ChannelRecordIndex(2) + 13], 0xFE) << "the image keeps its byte";
  EXPECT_EQ(Grid()->GetCellBackText(1, 2), "1");
  EXPECT_FALSE(ALL->Dirty);
}

// Choosing a tone: a DCS TX tone turns a "Type-2" epilogue into "ON" and
// stores it; a CTCSS tone keeps the index; typed tones are normalised.
TEST_F(ChInfoTest, ToneCombosStoreNormalisedTonesAndFollowTheEpilogue) {
  UseModel("N41A", "450 - 470MHz");
  StoreChannelField(1, cfRxFrequency, "462.12500");
  StoreChannelField(1, cfTxFrequency, "462.12500");
  StoreChannelField(1, cfTxTone, "88.5");
  StoreChannelField(1, cfEpilogue, "2");
  Table().DecodeAllRows();
  ALL->Dirty = false;
  EXPECT_EQ(Grid()->GetCellForeText(13, 2), "Type-2");

  ClickCell(5, 2);
  TcxComboBox* combo = ShownCombo();
  ASSERT_EQ(combo, Table().cxTxDcts);
  EXPECT_EQ(combo->GetText(), "88.5");
  combo->SetText("100.0");
  EXPECT_EQ(Grid()->GetCellForeText(5, 2), "100.0");
  EXPECT_EQ(Grid()->GetCellForeText(13, 2), "Type-2");
  EXPECT_EQ(Record(1).substr(30, 5), "00 10");
  combo->SetText("D023N");
  EXPECT_EQ(Grid()->GetCellForeText(13, 2), "ON");
  EXPECT_EQ(Grid()->GetCellBackText(13, 2), "1");
  EXPECT_EQ(Record(1).substr(30, 5), "23 80");
  EXPECT_EQ(ALL->MemoryImage[ChannelRecordIndex(1) + 13] & 3, 1);
  EXPECT_TRUE(ALL->Dirty);

  // Typed into the RX tone combo: the key filter drops what no tone holds;
  // the list's own entries are found whatever their case.
  ClickCell(4, 2);
  ASSERT_EQ(ShownCombo(), Table().cxRxDcts);
  win::InjectKeyPress(win::VK_END);
  for (int i = 0; i < 6; ++i) win::InjectKeyPress(win::VK_BACK);
  win::InjectText("xd0x23n");
  win::InjectKeyPress(win::VK_RETURN);
  Pump();
  EXPECT_EQ(ShownCombo(), nullptr) << "Enter puts the combo away";
  EXPECT_EQ(Grid()->GetCellForeText(4, 2), "D023N");
  EXPECT_EQ(Record(1).substr(24, 5), "23 80");
  // A tone text that is none: a DCS code that does not begin with "D".
  ClickCell(4, 2);
  Table().cxRxDcts->SetText("d525N");
  EXPECT_EQ(Grid()->GetCellForeText(4, 2), "D777N");
  EXPECT_EQ(Record(1).substr(24, 5), "77 87");
  ClickCell(4, 2);
  Table().cxRxDcts->SetText("None");
  EXPECT_EQ(Record(1).substr(24, 5), "FF FF");
  EXPECT_TRUE(Boxes.empty());
}

// Opening and leaving every kind of editor without a change touches neither
// the image nor the dirty flag; a fixed-list pick stores its index.
TEST_F(ChInfoTest, EditorsOpenedAndLeftWithoutAChangeLeaveTheImageClean) {
  UseModel("N41A", "450 - 470MHz");
  StoreChannelField(1, cfRxFrequency, "462.12500");
  StoreChannelField(1, cfTxFrequency, "462.12500");
  StoreChannelField(2, cfRxFrequency, "462.12500");
  StoreChannelField(2, cfTxFrequency, "462.12500");
  StoreChannelField(2, cfTxTone, "88.5");
  Table().DecodeAllRows();
  ALL->Dirty = false;
  const TMemoryImage before = ALL->MemoryImage;
  for (Integer row : {2, 3}) {
    for (Integer col = 2; col <= 13; ++col) {
      SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
      if (col < 13) {
        ClickCell(col, row);
      } else {  // beyond the screen's edge: reached from column 12 by key
        ClickCell(12, row);
        win::InjectKeyPress(win::VK_RETURN);
        win::InjectKeyPress(win::VK_RIGHT);
        Pump();
      }
      if (col >= 4) {
        ASSERT_NE(ShownCombo(), nullptr);
      }
      if (col == 13) {
        EXPECT_EQ(ShownCombo(), row == 3 ? Table().cxCts : Table().cxDcs) << "by the TX tone";
      }
      win::InjectKeyPress(win::VK_RETURN);
      Pump();
      EXPECT_EQ(ALL->MemoryImage, before);
      EXPECT_FALSE(ALL->Dirty);
    }
  }
  EXPECT_EQ(ShownCombo(), nullptr);

  ClickCell(6, 2);
  ASSERT_EQ(ShownCombo(), Table().cxPower);
  Table().cxPower->SetItemIndex(0);
  EXPECT_EQ(Grid()->GetCellForeText(6, 2), "Low");
  EXPECT_EQ(Grid()->GetCellBackText(6, 2), "0");
  EXPECT_EQ(ALL->MemoryImage[ChannelRecordIndex(1) + 12] & 3, 0);
  EXPECT_TRUE(ALL->Dirty);
}

TEST_F(ChInfoTest, AColumnWidthThatIsNoNumberFallsBackToTheColumnsOwn) {
  // The user's language file turns a width and an alignment code into words.
  LangIndex = 1;
  LangName = "Chinese";
  TMemIniFile ini(ProgramPath("Chinese.Ini"));
  ini.WriteString("fChInfo", "BColText.13", "abc");
  ini.WriteString("fChInfo", "BColText.28", "x");
  ini.UpdateFile();
  TfChInfo& table = Table();
  EXPECT_EQ(Grid()->GetColWidth(1), 50);
  EXPECT_EQ(table.Width(), 877);
  EXPECT_EQ(Grid()->CellAt(3, 5)->AlignMode, TAlignMode::taRight);
  EXPECT_EQ(Grid()->GetCellForeText(1, 1), "序号");
  EXPECT_EQ(table.Caption(), "信道信息");
  EXPECT_EQ(table.cxRxDcts->ComboProperties()->Items()->Strings(0), "无");
  EXPECT_EQ(table.cxTxDcts->ComboProperties()->Items()->Strings(1), "67.0");
}

TEST_F(ChInfoTest, TheMainWindowFollowsTheTableAndPutsItsEditorsAway) {
  UseModel("N41A", "450 - 470MHz");
  StoreChannelField(4, cfRxFrequency, "462.12500");
  StoreChannelField(6, cfRxFrequency, "462.12500");
  Table().DecodeAllRows();
  // Selecting a row moves the tree's channel node.
  ClickCell(2, 5);
  EXPECT_EQ(ALL->CurrentChannel, 4);
  TTreeNode* channels = fMainFrm->cxTree->Items()->GetFirstNode()->Item(1);
  EXPECT_EQ(fMainFrm->cxTree->SelectedNode(), channels->Item(3));
  // The dispatcher closes the in-place editor and hides a combo first.
  EXPECT_TRUE(Grid()->EditorMode());
  fMainFrm->RunTaggedCommand(0);
  EXPECT_FALSE(Grid()->EditorMode());
  ClickCell(7, 5);
  ASSERT_EQ(ShownCombo(), Table().cxWn);
  fMainFrm->RunTaggedCommand(0);
  EXPECT_EQ(ShownCombo(), nullptr);

  // RefreshViews (0) redecodes the current channel's row, and only it.
  StoreChannelField(4, cfRxFrequency, "463.00000");
  StoreChannelField(6, cfRxFrequency, "464.00000");
  fMainFrm->RefreshViews(0);
  EXPECT_EQ(Grid()->GetCellForeText(2, 5), "463.00000");
  EXPECT_EQ(Grid()->GetCellForeText(2, 7), "462.12500");

  // Tag 10 shows the table again once it was closed.
  Table().Close();
  Pump();
  EXPECT_EQ(fChInfo, nullptr);
  fMainFrm->RunTaggedCommand(10);
  Pump();
  ASSERT_NE(dynamic_cast<TfChInfo*>(fChInfo), nullptr);
  EXPECT_EQ(Grid()->GetCellForeText(2, 7), "464.00000");
}

// The table on the screen is what a whole repaint of it gives: in the first
// frame, and after the focus went to the tree and back through the loop.
TEST_F(ChInfoTest, TheScreenShowsTheWholeTableInTheFirstFrameAndAfterFocusMoves) {
  TCellGrid* grid = Grid();
  auto seen = [grid] {
    int w = 0, h = 0;
    const std::vector<uint32_t> screen = win::ComposeScreen(&w, &h);
    const TPoint origin = grid->ClientToScreen({0, 0});
    std::vector<uint32_t> area;
    for (int y = origin.Y; y < origin.Y + grid->ClientHeight() && y < h; ++y)
      for (int x = origin.X; x < origin.X + grid->ClientWidth() && x < w; ++x)
        area.push_back(screen[static_cast<size_t>(y) * w + x]);
    return area;
  };
  auto differFromWhole = [&] {
    const std::vector<uint32_t> shown = seen();
    win::RedrawWindow(grid->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
    const std::vector<uint32_t> whole = seen();
    EXPECT_EQ(shown.size(), whole.size());
    size_t differ = 0;
    for (size_t i = 0; i < std::min(shown.size(), whole.size()); ++i) differ += shown[i] != whole[i];
    return differ;
  };
  EXPECT_EQ(differFromWhole(), 0u) << "first frame";
  win::InjectClick(NodePoint(fMainFrm->cxTree->Items()->GetFirstNode()));
  Pump();
  ASSERT_FALSE(grid->GridFocused());
  EXPECT_EQ(differFromWhole(), 0u) << "focus in the tree";
  ClickCell(3, 3);
  ASSERT_TRUE(grid->GridFocused());
  EXPECT_EQ(differFromWhole(), 0u) << "focus back in the table";
}

// A full reload paints the grid once, a row reload once.
TEST_F(ChInfoTest, ReloadsPaintOnce) {
  UseModel("N41A", "450 - 470MHz");
  Pump();
  struct Counter {
    int Draws = 0;
    void Draw(TObject*, Integer c, Integer r, TRect, TCellGridDrawState) { Draws += c == 1 && r == 2; }
  } counter;
  Grid()->OnDrawCell = TDrawCellEvent(&counter, &Counter::Draw);
  Table().DecodeAllRows();
  EXPECT_EQ(counter.Draws, 1);
  counter.Draws = 0;
  Table().DecodeRow(2);
  EXPECT_EQ(counter.Draws, 1);
}

}  // namespace

namespace {

// The rows of the print detail table as "TypeID|TypeName|A|AValue|B|BValue".
std::vector<std::string> PrintRows() {
  std::vector<std::string> rows;
  TADODataSet* t = fMaindb->myAdo;
  t->First();
  while (!t->Eof()) {
    std::string row = t->FieldByName("TypeID")->AsString();
    for (const char* f : {"TypeName", "AField", "AValue", "BField", "BValue"}) row += "|" + t->FieldByName(f)->AsString();
    rows.push_back(row);
    t->Next();
  }
  return rows;
}

void EmptyPrintRows() {
  TADODataSet* t = fMaindb->myAdo;
  while (t->RecordCount() > 0) {
    t->First();
    t->Delete();
  }
}

class PrintRowsTest : public ChInfoFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PrintRowsTest, HoldTheShownTextsOfEveryProgrammedChannel) {
  const bool chinese = GetParam();
  if (chinese) {
    LangIndex = 1;
    LangName = "Chinese";
  }
  UseModel("N41A", "450 - 470MHz");
  EmptyPrintRows();
  Table().AppendPrintRows();
  const std::string group = chinese ? "8|信道信息" : "8|Channel Information";
  EXPECT_EQ(PrintRows(), (std::vector<std::string>{group + "||||"}));

  EmptyPrintRows();
  StoreChannelField(2, cfRxFrequency, "462.12500");
  StoreChannelField(2, cfTxFrequency, "467.12500");
  StoreChannelField(2, cfRxTone, "D023N");
  StoreChannelField(5, cfRxFrequency, "450.00000");
  Table().DecodeAllRows();
  Table().AppendPrintRows();
  const std::vector<std::string> english{
      group + "||||",
      group + "|No.2|||",
      group + "|RX Frequency|462.12500|TX Frequency|467.12500",
      group + "|QT/DQT Dec|D023N|QT/DQT Enc|None",
      group + "|TX Power|High|W/N|Narrow",
      group + "|Scan Add|No|Compander|No",
      group + "|Scrambler|No|Busy Lock|No",
      group + "|No.5|||",
      group + "|RX Frequency|450.00000|TX Frequency|",
      group + "|QT/DQT Dec|None|QT/DQT Enc|None",
      group + "|TX Power|High|W/N|Narrow",
      group + "|Scan Add|No|Compander|No",
      group + "|Scrambler|No|Busy Lock|No"};
  const std::vector<std::string> chineseRows{
      group + "||||",
      group + "|序号2|||",
      group + "|接收频率|462.12500|发射频率|467.12500",
      group + "|接收亚音|D023N|发射亚音|无",
      group + "|发射功率|高|宽/窄带|窄带",
      group + "|扫描添加|否|压扩|否",
      group + "|加密|否|繁忙锁定|否",
      group + "|序号5|||",
      group + "|接收频率|450.00000|发射频率|",
      group + "|接收亚音|无|发射亚音|无",
      group + "|发射功率|高|宽/窄带|窄带",
      group + "|扫描添加|否|压扩|否",
      group + "|加密|否|繁忙锁定|否"};
  EXPECT_EQ(PrintRows(), chinese ? chineseRows : english);
}

INSTANTIATE_TEST_SUITE_P(ChInfo, PrintRowsTest, ::testing::Values(false, true));

}  // namespace

namespace {

TEST_F(ChInfoTest, ADoubleClickOnAToneComboStoresThePickedToneEvenOneTheListLacks) {
  UseModel("N41A", "450 - 470MHz");
  StoreChannelField(1, cfRxFrequency, "462.12500");
  StoreChannelField(1, cfTxFrequency, "462.12500");
  StoreChannelField(1, cfTxTone, "D023N");
  StoreChannelField(1, cfEpilogue, "1");
  Table().DecodeAllRows();
  ClickCell(5, 2);
  TcxComboBox* combo = ShownCombo();
  ASSERT_EQ(combo, Table().cxTxDcts);
  IdleSteps steps;
  steps.Steps = {DoubleClickCtcssCell(11, 7)};  // "206.5"
  Application->OnIdle = TIdleEvent(&steps, &IdleSteps::Idle);
  TPoint at = combo->ClientToScreen({combo->Width() / 3, combo->Height() / 2});
  win::InjectDoubleClick({at.X, at.Y});
  Pump();
  Application->OnIdle = TIdleEvent();
  EXPECT_EQ(Grid()->GetCellForeText(5, 2), "206.5");
  EXPECT_EQ(combo->GetText(), "206.5");
  EXPECT_EQ(Record(1).substr(30, 5), "65 20");
  EXPECT_EQ(Grid()->GetCellForeText(13, 2), "Type-1") << "a CTCSS tone offers the three epilogues";
  EXPECT_TRUE(ALL->Dirty);
}

// Rebuilding rows of the right count clears them, keeping the numbers.
TEST_F(ChInfoTest, BuildRowsClearsRowsOfTheRightCount) {
  UseModel("N41A", "450 - 470MHz");
  StoreChannelField(1, cfRxFrequency, "462.12500");
  Table().DecodeAllRows();
  ASSERT_FALSE(Grid()->CellAt(3, 2)->ReadOnly);
  Table().BuildRows();
  EXPECT_EQ(RowTexts(2), "1||||||||||||");
  EXPECT_EQ(Grid()->GetCellBackText(1, 2), "");
  EXPECT_TRUE(Grid()->CellAt(3, 2)->ReadOnly);
  EXPECT_EQ(Grid()->RowCount(), 18);
  Table().DecodeAllRows();
  EXPECT_EQ(Grid()->GetCellForeText(2, 2), "462.12500");
}


// ---------------------------------------------------------------------------
// The main window's commands given while channel 1's RX Frequency cell holds
// a value the band refuses (typed, its check not yet run, or waiting for
// its Caution box), as a person gives them: by the menu's keys (the arrows
// and Return), by a signal, or reaching the window while the box is up (a
// choice read in one batch with the key that brought the box). The program
// runs its own loop; every box and dialog is shown modal and answered by a
// key once it is up. Each command ends with the box answered, the checked
// value in the image before the command went on (so a save question offers
// it), and the program running, or ended by its usual way out; nothing runs
// in a freed window (the sanitizers watch).

constexpr win::UINT KeyYes = win::VK_RETURN;
constexpr win::UINT KeyNo = 'N';

class ChInfoCommandTest;

struct TCommandCase {
  const char* Name;
  // Arranges the command's steps and answers after the value is typed.
  std::function<void(ChInfoCommandTest&)> Command;
  // Looks at the outcome; Ended: the program ended itself.
  std::function<void(ChInfoCommandTest&, bool Ended)> Check;
};

class ChInfoCommandTest : public ChInfoFixture,
                          public ProgramLoop,
                          public ::testing::WithParamInterface<TCommandCase> {
 public:
  using ProgramLoop::Shown;
  void SetUp() override {
    ChInfoFixture::SetUp();
    win::InstallDisplay(std::make_unique<TSeenHeadless>());
  }
  void TearDown() override {
    ChInfoFixture::TearDown();
    win::InstallDisplay(nullptr);
  }

  // Return ends the cell's edit and brings its box; Act runs while the box
  // is up, which is answered a few idle turns later.
  void UnderTheBox(std::function<void()> Act) {
    Answer(ErrRangeText, 0);
    Press({{win::VK_RETURN}});
    WhenBoxUp("Caution", std::move(Act));
    AfterIdleTurns(3, [] { win::InjectKeyPress(win::VK_RETURN); });
  }
  // The program ended its usual way, after the boxes Boxes, having saved
  // the checked value into the file Name.
  void ExpectEndedSaving(bool Ended, const std::vector<std::string>& Boxes, const char* Name) {
    EXPECT_TRUE(Ended);
    EXPECT_EQ(Application->EndingSignal(), 0);
    EXPECT_EQ(Shown, Boxes);
    EXPECT_EQ(ChannelOneRxOfFile(File(Name)), "450.00000");
  }
  // The table closed after its box, the image holding the checked value.
  void ExpectClosedKeepingTheValue(bool Ended) {
    EXPECT_FALSE(Ended);
    EXPECT_EQ(Shown, std::vector<std::string>{Caution});
    EXPECT_EQ(fChInfo, nullptr);
    EXPECT_EQ(fMainFrm->MDIChildCount(), 0);
    EXPECT_EQ(ChannelOneRx(), "450.00000");
    EXPECT_TRUE(ALL->Dirty);
  }
  // The item's command reaches the main window as a chosen item's does.
  static void PostCommand(const char* Item) {
    auto* item = dynamic_cast<TMenuItem*>(fMainFrm->FindComponent(Item));
    ASSERT_NE(item, nullptr) << Item;
    win::PostMessage(fMainFrm->Handle(), win::WM_COMMAND, item->Command(), 0);
  }

  // The program's loop run with the channel table open.
  bool RunProgram() {
    Table();
    return ProgramLoop::RunProgram();
  }

  // Channel 1's receive frequency as the image, or a data file, holds it.
  static std::string ChannelOneRx(const Byte* Record) {
    TChannel channel;
    if (!DecodeChannel(Record, channel)) return "none";
    return FormatMHz(channel.RxMHz);
  }
  static std::string ChannelOneRx() { return ChannelOneRx(&ALL->MemoryImage[static_cast<size_t>(ChannelRecordIndex(1))]); }
  static std::string ChannelOneRxOfFile(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < static_cast<size_t>(ChannelRecordIndex(1) + 16)) return "no file";
    return ChannelOneRx(reinterpret_cast<const Byte*>(bytes.data() + ChannelRecordIndex(1)));
  }
  // The table open again, showing Rx in channel 1's cell.
  void ExpectTableShows(const std::string& Rx) {
    ASSERT_NE(dynamic_cast<TfChInfo*>(fChInfo), nullptr);
    EXPECT_EQ(Grid()->GetCellForeText(2, 2), Rx);
  }
  std::string File(const char* Name) const { return Program / Name; }

  // The next file dialog takes Path.
  void FileDialogTakes(const std::string& Path) { AnswerNextFileDialog(Path); }

  const std::string Caution = std::string("Caution: ") + ErrRangeText;
  const std::string ExitQuestion = "Confirmation: Do you wish to exit program?";
  const std::string SaveQuestion = "Confirmation: Do you wish to save the changes?";
  const std::string ClearQuestion = "Confirmation: Do you wish to Clear Data?";

};

TEST_P(ChInfoCommandTest, EndsWithTheBoxAnsweredAndTheValueKept) {
  UseModel("N41A", "450 - 470MHz");
  WriteDataFile(File("fresh.dat"));
  Answer(ErrRangeText, win::VK_RETURN);
  Then([this] {
    ClickCell(2, 2);
    win::InjectText("67.0");
  });
  GetParam().Command(*this);
  const bool ended = RunProgram();
  GetParam().Check(*this, ended);
}

// Yes to the save question (New, Open, leaving), the image saved as Name.
void SavedAs(ChInfoCommandTest& T, const char* Name) {
  T.Answer("Do you wish to save the changes?", KeyYes);
  T.FileDialogTakes(T.File(Name));
}
// Yes to the exit question, then SavedAs.
void LeftSaving(ChInfoCommandTest& T, const char* Name) {
  T.Answer("Do you wish to exit program?", KeyYes);
  SavedAs(T, Name);
}

INSTANTIATE_TEST_SUITE_P(
    ChInfo, ChInfoCommandTest,
    ::testing::Values(
        // Setup > Language File Setup (the last item: Up, Return), the
        // other language, OK: the box comes before the dialog; the new
        // table shows the checked value.
        TCommandCase{"LanguageByTheMenusKeys",
                     [](ChInfoCommandTest& T) {
                       T.Press({{'S', true}, {win::VK_UP}, {win::VK_RETURN}});
                       T.WhenDialogUp<TfSetLanguage>(fSetLanguage, [](TfSetLanguage& D) {
                         D.cbLanguage->SetItemIndex(1);
                         D.btnOk->Click();
                       });
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       EXPECT_FALSE(Ended);
                       EXPECT_EQ(T.Shown, std::vector<std::string>{T.Caution});
                       EXPECT_EQ(ALL->LangName, "Chinese");
                       EXPECT_EQ(T.ChannelOneRx(), "450.00000");
                       EXPECT_TRUE(ALL->Dirty);
                       T.ExpectTableShows("450.00000");
                     }},
        // File > New (the first item: Return): the save question offers
        // the checked value.
        TCommandCase{"NewByTheMenusKeys",
                     [](ChInfoCommandTest& T) {
                       SavedAs(T, "new.dat");
                       T.Press({{'F', true}, {win::VK_RETURN}});
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       EXPECT_FALSE(Ended);
                       EXPECT_EQ(T.Shown, (std::vector<std::string>{T.Caution, T.SaveQuestion}));
                       EXPECT_EQ(T.ChannelOneRxOfFile(T.File("new.dat")), "450.00000");
                       EXPECT_EQ(T.ChannelOneRx(), "none");
                       EXPECT_EQ(fMainFrm->FileName, "");
                       T.ExpectTableShows("");
                     }},
        // File > Open (Down, Return).
        TCommandCase{"OpenByTheMenusKeys",
                     [](ChInfoCommandTest& T) {
                       SavedAs(T, "open.dat");
                       T.FileDialogTakes(T.File("fresh.dat"));
                       T.Press({{'F', true}, {win::VK_DOWN}, {win::VK_RETURN}});
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       EXPECT_FALSE(Ended);
                       EXPECT_EQ(T.Shown, (std::vector<std::string>{T.Caution, T.SaveQuestion}));
                       EXPECT_EQ(T.ChannelOneRxOfFile(T.File("open.dat")), "450.00000");
                       EXPECT_EQ(fMainFrm->FileName, T.File("fresh.dat"));
                       EXPECT_EQ(T.ChannelOneRx(), "none");
                       T.ExpectTableShows("");
                     }},
        // Setup > Model Information (the first item: Return), another
        // model, OK; Clear Data Yes, save No.
        TCommandCase{"ModelChangeByTheMenusKeys",
                     [](ChInfoCommandTest& T) {
                       T.Answer("Do you wish to Clear Data?", KeyYes);
                       T.Answer("Do you wish to save the changes?", KeyNo);
                       T.Press({{'S', true}, {win::VK_RETURN}});
                       T.WhenDialogUp<TfModel>(fModel, [](TfModel& D) {
                         D.cbCopmut->SetItemIndex(D.cbCopmut->ComboProperties()->Items()->IndexOf("N42(VHF)"));
                         D.btnOk->Click();
                       });
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       EXPECT_FALSE(Ended);
                       EXPECT_EQ(T.Shown, (std::vector<std::string>{T.Caution, T.ClearQuestion, T.SaveQuestion}));
                       EXPECT_EQ(ALL->ModelName, "N42(VHF)");
                       EXPECT_EQ(T.ChannelOneRx(), "none");
                       T.ExpectTableShows("");
                     }},
        // File > Exit (the last item: Up, Return): the exit question takes
        // the focus from the cell, whose box comes over it; Yes, then the
        // save question offers the checked value.
        TCommandCase{"ExitByTheMenusKeys",
                     [](ChInfoCommandTest& T) {
                       LeftSaving(T, "exit.dat");
                       T.Press({{'F', true}, {win::VK_UP}, {win::VK_RETURN}});
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       T.ExpectEndedSaving(Ended, {T.ExitQuestion, T.Caution, T.SaveQuestion}, "exit.dat");
                     }},
        // SIGTERM while the typed value waits for its check: the same.
        TCommandCase{"SignalWhileTheValueIsTyped",
                     [](ChInfoCommandTest& T) {
                       LeftSaving(T, "signal.dat");
                       T.Then([] { ::raise(SIGTERM); });
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       T.ExpectEndedSaving(Ended, {T.ExitQuestion, T.Caution, T.SaveQuestion}, "signal.dat");
                     }},
        // Return in the cell brings the box; SIGTERM while it is up asks
        // once it is answered, and Yes, Yes save the checked value.
        TCommandCase{"SignalUnderTheBox",
                     [](ChInfoCommandTest& T) {
                       LeftSaving(T, "box.dat");
                       T.UnderTheBox([] { ::raise(SIGTERM); });
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       T.ExpectEndedSaving(Ended, {T.Caution, T.ExitQuestion, T.SaveQuestion}, "box.dat");
                     }},
        // Window > Close All Windows (its menu is hidden: its command as
        // the item gives it) and the table's own close (Ctrl+F4) while the
        // value is typed: the close takes the value first, its box comes,
        // and the table closes once the checked value is in the image.
        TCommandCase{"CloseAllWhileTheValueIsTyped",
                     [](ChInfoCommandTest& T) { T.Then([] { ChInfoCommandTest::PostCommand("nCloseAll"); }); },
                     [](ChInfoCommandTest& T, bool Ended) { T.ExpectClosedKeepingTheValue(Ended); }},
        TCommandCase{"TableClosedByCtrlF4",
                     [](ChInfoCommandTest& T) { T.Press({{win::VK_F4, false, true}}); },
                     [](ChInfoCommandTest& T, bool Ended) { T.ExpectClosedKeepingTheValue(Ended); }},
        // Window > Close All Windows and the language
        // change reaching the window while the box is up: they run once it
        // is answered.
        TCommandCase{"CloseAllUnderTheBox",
                     [](ChInfoCommandTest& T) { T.UnderTheBox([] { ChInfoCommandTest::PostCommand("nCloseAll"); }); },
                     [](ChInfoCommandTest& T, bool Ended) { T.ExpectClosedKeepingTheValue(Ended); }},
        TCommandCase{"LanguageUnderTheBox",
                     [](ChInfoCommandTest& T) {
                       T.UnderTheBox([] { ChInfoCommandTest::PostCommand("nLanguage"); });
                       T.WhenDialogUp<TfSetLanguage>(fSetLanguage, [](TfSetLanguage& D) {
                         D.cbLanguage->SetItemIndex(1);
                         D.btnOk->Click();
                       });
                     },
                     [](ChInfoCommandTest& T, bool Ended) {
                       EXPECT_FALSE(Ended);
                       EXPECT_EQ(T.Shown, std::vector<std::string>{T.Caution});
                       EXPECT_EQ(ALL->LangName, "Chinese");
                       EXPECT_EQ(T.ChannelOneRx(), "450.00000");
                       T.ExpectTableShows("450.00000");
                     }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
